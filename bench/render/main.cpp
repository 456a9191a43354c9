// Page rendering speed: every page of a 30-page sample textbook at 100 % and
// 200 %, drawn by our renderer, beside a reference that draws the same page
// files at the same resolution; then the whole large sample book (500 pages)
// through the renderer's queue and thread beside one reference process for all
// its pages. The two sides are timed in turn. The goal: the book through the
// renderer with the reader's window of kept images no slower than the
// reference.
//
// The reference is MuPDF's own `mutool draw -c rgb` doing equal work: our
// renderer reads a page file through a stream that keeps the blocks it read,
// and takes the fonts' maps to Unicode text out of a page before drawing it
// (drawing never reads them, and loading one may cost more than drawing the
// page), so the reference, renderbench_reference beside the bench, calls
// MuPDF as `mutool draw -D -c rgb` calls it, with both done as ours does
// them. Its pixels, ours and mutool's are checked byte for byte on every page
// of both books at both zooms; mutool itself, with the text maps, is timed
// beside for comparison.
//
// Usage: bench_render [--repeats N] [--pages-dir DIR] [--renderer-only ZOOM [--window]]
//
// With --pages-dir the page files stay in DIR, and the large book's files
// (DIR/large/pdf) are made only when missing.

#include "benchsupport.h"

#include "reader/pagerasteriser.h"
#include "reader/pagerenderer.h"
#include "reader/renderqueueelement.h"
#include "samplebook/samplebook.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <algorithm>
#include <cstdio>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char **environ;

namespace {

const int Zooms[] = {100, 200};
// Ours over the reference, at most.
constexpr double Goal = 1.0;

double median(QVector<double> values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    const int n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double cpuMs(clockid_t clock)
{
    timespec t;
    clock_gettime(clock, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

struct Timing {
    double cpu = -1;  // user + system time, ms
    double wall = -1; // ms
};

// One process of mutool or of the reference, started with an argument list,
// its output and notes thrown away; its CPU time comes from the kernel's
// accounting of the child.
Timing runProgram(const QString &program, const QStringList &args)
{
    Timing timing;
    QList<QByteArray> storage;
    storage << program.toLocal8Bit();
    for (const QString &a : args)
        storage << a.toLocal8Bit();
    QVector<char *> argv;
    for (QByteArray &b : storage)
        argv << b.data();
    argv << nullptr;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const double start = cpuMs(CLOCK_MONOTONIC);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return timing;
    int status = 0;
    rusage usage;
    // A run that ends with an error has drawn nothing to compare with.
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return timing;
    timing.wall = cpuMs(CLOCK_MONOTONIC) - start;
    timing.cpu = usage.ru_utime.tv_sec * 1e3 + usage.ru_utime.tv_usec / 1e3 + usage.ru_stime.tv_sec * 1e3
        + usage.ru_stime.tv_usec / 1e3;
    return timing;
}

QStringList mutoolArgs(int zoom, const QString &output = QStringLiteral("/dev/null"))
{
    // -D: draw straight into the pixmap as we do (no display list);
    // -c rgb: the colour raster we draw (by default a PNM is grey);
    // -F pnm -o /dev/null: the raster is made in full and thrown away.
    return {"draw", "-q", "-D", "-c", "rgb", "-F", "pnm", "-o", output, "-r", QString::number(72 * zoom / 100)};
}

bool valid(const Timing &t) { return t.cpu >= 0 && t.wall >= 0; }

// The rasters of a stream of binary PPMs, one after another ("P6", width,
// height, 255, then the pixels); empty when the stream is not such.
QVector<QByteArray> splitPpms(const QByteArray &ppm, QVector<QSize> *sizes)
{
    QVector<QByteArray> rasters;
    int at = 0;
    while (at < ppm.size()) {
        if (ppm.mid(at, 2) != "P6")
            return {};
        at += 2;
        int fields[3] = {0, 0, 0};
        for (int &field : fields) {
            while (at < ppm.size() && QChar::isSpace(uchar(ppm.at(at))))
                ++at;
            const int start = at;
            while (at < ppm.size() && ppm.at(at) >= '0' && ppm.at(at) <= '9')
                ++at;
            field = ppm.mid(start, at - start).toInt();
        }
        ++at;
        const qint64 bytes = qint64(fields[0]) * fields[1] * 3;
        if (fields[2] != 255 || bytes <= 0 || at + bytes > ppm.size())
            return {};
        rasters << ppm.mid(at, int(bytes));
        *sizes << QSize(fields[0], fields[1]);
        at += int(bytes);
    }
    return rasters;
}

// Our raster of a page as RGB bytes, rows one after another; empty when the
// render failed.
QByteArray ourRaster(const QString &page, int zoom, QSize *size)
{
    RenderQueueElement request;
    request.filePath = page;
    request.renderId = RenderId::forPage(1, zoom);
    request.zoom = zoom;
    request.type = zoom == 100 ? 0 : 2;
    const PageRasteriser::Result ours = PageRasteriser::render(request, zoom);
    if (ours.image.isNull())
        return {};
    const QImage rgb = ours.image.convertToFormat(QImage::Format_RGB888);
    *size = rgb.size();
    QByteArray bytes;
    bytes.reserve(rgb.width() * rgb.height() * 3);
    for (int y = 0; y < rgb.height(); ++y)
        bytes.append(reinterpret_cast<const char *>(rgb.constScanLine(y)), rgb.width() * 3);
    return bytes;
}

// The pages whose raster, drawn by each of programs (mutool, the reference),
// holds byte for byte the pixels of ours, at zoom; every page that differs
// is told, with how. The programs draw the pages a few at a time into
// scratch.
int identicalPages(const QStringList &programs, const QStringList &files, int zoom, const QString &scratch,
                   QTextStream &out)
{
    const int chunk = 10;
    int same = 0;
    for (int first = 0; first < files.size(); first += chunk) {
        const QStringList pages = files.mid(first, chunk);
        QVector<QVector<QByteArray>> theirs;
        QVector<QVector<QSize>> theirSizes;
        for (const QString &program : programs) {
            QFile::remove(scratch);
            QVector<QSize> sizes;
            QVector<QByteArray> rasters;
            if (valid(runProgram(program, mutoolArgs(zoom, scratch) + pages))) {
                QFile f(scratch);
                if (f.open(QIODevice::ReadOnly))
                    rasters = splitPpms(f.readAll(), &sizes);
            }
            if (rasters.size() != pages.size())
                out << QFileInfo(program).fileName() << " drew no raster of every page from "
                    << QFileInfo(pages.first()).fileName() << " at " << zoom << " %\n";
            theirs << rasters;
            theirSizes << sizes;
        }
        QFile::remove(scratch);
        for (int i = 0; i < pages.size(); ++i) {
            QSize size;
            const QByteArray ours = ourRaster(pages.at(i), zoom, &size);
            bool all = !ours.isEmpty();
            if (ours.isEmpty())
                out << "our render of " << QFileInfo(pages.at(i)).fileName() << " at " << zoom << " % failed\n";
            for (int p = 0; p < programs.size() && !ours.isEmpty(); ++p) {
                if (i >= theirs[p].size()) {
                    all = false;
                    continue;
                }
                const QByteArray &raster = theirs[p][i];
                QString why;
                if (theirSizes[p][i] != size) {
                    why = QStringLiteral("size %1 x %2 against ours %3 x %4")
                              .arg(theirSizes[p][i].width())
                              .arg(theirSizes[p][i].height())
                              .arg(size.width())
                              .arg(size.height());
                } else {
                    qint64 differing = 0;
                    for (int b = 0; b < raster.size(); ++b)
                        differing += raster.at(b) != ours.at(b);
                    if (differing)
                        why = QStringLiteral("%1 bytes differ").arg(differing);
                }
                if (!why.isEmpty()) {
                    all = false;
                    out << "pixels of " << QFileInfo(pages.at(i)).fileName() << " at " << zoom << " % differ from "
                        << QFileInfo(programs.at(p)).fileName() << "'s: " << why << "\n";
                }
            }
            same += all ? 1 : 0;
        }
        out.flush();
    }
    return same;
}

// Our side of one page: exactly the renderer's rasterising step (the thread's
// engine context, open, load, draw, QImage copy), in milliseconds. The file
// the engine keeps for a next request of the same file is let go within the
// timing, so that every repeat reads the page file afresh, as the reference does.
Timing runOurs(const QString &path, int zoom, QSize *size)
{
    RenderQueueElement request;
    request.filePath = path;
    request.renderId = RenderId::forPage(1, zoom);
    request.zoom = zoom;
    request.type = zoom == 100 ? 0 : 2;
    Timing timing;
    const double wall = cpuMs(CLOCK_MONOTONIC);
    const double cpu = cpuMs(CLOCK_THREAD_CPUTIME_ID);
    const PageRasteriser::Result result = PageRasteriser::render(request, zoom);
    PageRasteriser::releaseThreadEngine();
    timing.cpu = cpuMs(CLOCK_THREAD_CPUTIME_ID) - cpu;
    timing.wall = cpuMs(CLOCK_MONOTONIC) - wall;
    if (result.image.isNull())
        return Timing();
    if (size)
        *size = result.image.size();
    return timing;
}

// The whole book through the renderer on its own thread: from queueing all
// requests to the last renderComplete, per page. With keepAll false the GUI
// side drops each image two pages later, as the reader's window does;
// otherwise the GUI side drops nothing and the cache keeps every image its
// budget allows.
Timing runThroughRenderer(const QStringList &files, int zoom, bool keepAll)
{
    QThread thread;
    PageRenderer *renderer = new PageRenderer;
    renderer->moveToThread(&thread);
    QObject::connect(&thread, &QThread::started, renderer, &PageRenderer::init);
    QObject::connect(&thread, &QThread::finished, renderer, &QObject::deleteLater);
    int done = 0;
    int failed = 0;
    QEventLoop loop;
    QObject::connect(renderer, &PageRenderer::renderComplete, &loop, [&](const QString &id) {
        const int page = RenderId::page(id);
        if (!keepAll && page > 2)
            renderer->removeImage(RenderId::forPage(page - 2, zoom));
        if (++done == files.size())
            loop.quit();
    });
    // A page that could not be drawn spoils the run.
    QObject::connect(renderer, &PageRenderer::renderUnavaiable, &loop, [&](const QString &) {
        ++failed;
        if (++done == files.size())
            loop.quit();
    });
    thread.start();
    QThread::msleep(20);

    QList<RenderQueueElement> list;
    for (int i = 0; i < files.size(); ++i) {
        RenderQueueElement e;
        e.filePath = files.at(i);
        e.renderId = RenderId::forPage(i + 1, zoom);
        e.zoom = zoom;
        e.type = zoom == 100 ? 0 : 2;
        list << e;
    }
    const double wall = cpuMs(CLOCK_MONOTONIC);
    const double cpu = cpuMs(CLOCK_PROCESS_CPUTIME_ID);
    renderer->addToRenderQueue(list, true);
    loop.exec();
    Timing timing;
    timing.cpu = (cpuMs(CLOCK_PROCESS_CPUTIME_ID) - cpu) / files.size();
    timing.wall = (cpuMs(CLOCK_MONOTONIC) - wall) / files.size();
    thread.quit();
    thread.wait();
    return failed ? Timing() : timing;
}

} // namespace

int main(int argc, char **argv)
{
    BenchSupport::useOffscreenByDefault();
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    QCommandLineOption repeatsOption("repeats", "Runs per measurement (median is shown).", "n", "7");
    QCommandLineOption dirOption("pages-dir", "Write the page files here instead of a temporary folder.", "dir");
    QCommandLineOption onlyOption(
        "renderer-only", "Only draw the book through the renderer at this zoom, all images kept (for profilers).",
        "zoom");
    parser.addOption(repeatsOption);
    parser.addOption(dirOption);
    QCommandLineOption windowOption("window",
                                    "With --renderer-only: drop each image two pages later, as the reader does.");
    parser.addOption(onlyOption);
    parser.addOption(windowOption);
    parser.process(app);
    const int repeats = qMax(1, parser.value(repeatsOption).toInt());

    QTextStream out(stdout);
    const QString mutool = QStandardPaths::findExecutable("mutool");
    const QString reference = QCoreApplication::applicationDirPath() + QStringLiteral("/renderbench_reference");
    if (!QFileInfo(reference).isExecutable()) {
        fprintf(stderr, "the reference %s is not built\n", qPrintable(reference));
        return 1;
    }

    // The sample textbook's page files.
    QTemporaryDir temp;
    const QString dir = parser.isSet(dirOption) ? parser.value(dirOption) : temp.path();
    QDir().mkpath(dir);
    SampleBook::IssueSpec spec;
    spec.code = "BENCH30";
    spec.seed = 30;
    spec.pages = 30;
    spec.textbook = true;
    QStringList files;
    for (int p = 1; p <= spec.pages; ++p) {
        const QByteArray pdf = SampleBook::pageFile(spec, p);
        const QString path = QDir(dir).filePath(QString("%1.pdf").arg(p, 4, 10, QChar('0')));
        QFile f(path);
        if (pdf.isEmpty() || !f.open(QIODevice::WriteOnly) || f.write(pdf) != pdf.size()) {
            fprintf(stderr, "cannot write page %d\n", p);
            return 1;
        }
        files << path;
    }

    // The large sample book's page files, made once into DIR/large.
    const QString largeDir = QDir(dir).filePath("large");
    const QString largePdf = QDir(largeDir).filePath("pdf");
    if (!QFile::exists(QDir(largePdf).filePath("0500.pdf"))) {
        out << "making the large sample book ...\n";
        out.flush();
        if (!SampleBook::writeIssueFolder(BenchSupport::largeBook("BENCHLARGE"), largeDir)) {
            fprintf(stderr, "cannot write the large sample book\n");
            return 1;
        }
    }
    QStringList largeFiles;
    for (const QString &name : QDir(largePdf).entryList({"*.pdf"}, QDir::Files, QDir::Name))
        largeFiles << QDir(largePdf).filePath(name);
    if (largeFiles.isEmpty()) {
        fprintf(stderr, "no pages in %s\n", qPrintable(largePdf));
        return 1;
    }

    if (parser.isSet(onlyOption)) {
        const bool window = parser.isSet(windowOption);
        const Timing t = runThroughRenderer(largeFiles, parser.value(onlyOption).toInt(), !window);
        out << (window ? "renderer, window: " : "renderer, all kept: ") << t.cpu << " ms CPU, " << t.wall
            << " ms wall per page\n";
        return 0;
    }

    out << "Page rendering: " << files.size() << "-page sample textbook, median of " << repeats << " runs\n\n"
        << "Method\n"
        << "  ours:   the renderer's rasterising step for one request, in process: the thread's engine\n"
        << "          context (kept, as mutool keeps one), open the page file over our stream (which keeps\n"
        << "          the blocks it read), load the page, take the fonts' text maps out of it, draw it into\n"
        << "          the cached QImage, close the file (each repeat reads the file afresh).\n"
        << "  ref:    `renderbench_reference draw -q -D -c rgb -F pnm -o /dev/null -r <dpi> <page> ...`, MuPDF\n"
        << "          called as `mutool draw` with these options calls it, each file read through our\n"
        << "          stream and the fonts' text maps taken out of each page before it is drawn, as ours\n"
        << "          does both; the page file named " << repeats << " times\n"
        << "          (72 dpi = 100 %, 144 dpi = 200 %; -D draws without a display list, as we do; -c rgb\n"
        << "          makes the colour raster we make, checked byte for byte below, against mutool's too;\n"
        << "          the PNM is made in full and written to /dev/null). Each named file is opened as a\n"
        << "          new document. The process's time, less that of a process of it that only starts\n"
        << "          and ends (`-v`), is divided by the number of copies.\n"
        << "  mutool: `mutool draw` itself, with the text maps, is timed beside on the whole large book.\n"
        << "  The sides are timed in turn: one render of ours, then one reference process, per run.\n"
        << "  Both sides open the file afresh for every page and keep one engine context per thread\n"
        << "  or process. Times are CPU time (user + system) of the\n"
        << "  drawing thread or process, which a loaded machine disturbs far less than wall time;\n"
        << "  wall-time means follow the table. A failed render or reference run is told and left out.\n"
        << "  ratio:  ours / ref.\n\n";
    out.flush();
    BenchSupport::Results results(out);
    if (mutool.isEmpty()) {
        out << "mutool not found: install mupdf-tools for mutool's pixels and times beside\n";
        out.flush();
    }

    // Warm the file cache and the code.
    for (const QString &f : files)
        runOurs(f, 100, nullptr);

    // The reference (and mutool) draws what we draw: every page of both
    // books at both zooms.
    QStringList drawers{reference};
    if (!mutool.isEmpty())
        drawers << mutool;
    const QString drawn =
        drawers.size() > 1 ? QStringLiteral("the reference's and mutool -c rgb's") : QStringLiteral("the reference's");
    bool identical = true;
    for (const QStringList *book : {&files, &largeFiles}) {
        int same = 0;
        for (int zoom : Zooms)
            same += identicalPages(drawers, *book, zoom, QDir(dir).filePath("check.ppm"), out);
        identical = identical && same == 2 * book->size();
        // Every page image at both zooms, the large book's too, as a goal.
        results.time(QStringLiteral("render_pixels_differing_%1").arg(book == &files ? "textbook" : "large_book"),
                     {double(2 * book->size() - same)}, {}, 0, QStringLiteral(" images"));
        out << "pixels: " << same << " of " << 2 * book->size() << " page images of the "
            << (book == &files ? "textbook" : "large book") << " byte-identical to " << drawn << "\n";
        out.flush();
    }

    // A process that only starts and ends.
    const auto startAndEnd = [&](const QString &program) {
        QVector<double> cpu, wall;
        for (int r = 0; r < repeats * 3; ++r) {
            const Timing t = runProgram(program, {"-v"});
            if (!valid(t))
                continue;
            cpu << t.cpu;
            wall << t.wall;
        }
        Timing timing;
        timing.cpu = median(cpu);
        timing.wall = median(wall);
        return timing;
    };
    const Timing baseline = startAndEnd(reference);
    const Timing mutoolBaseline = mutool.isEmpty() ? Timing() : startAndEnd(mutool);

    // [zoom index][page] -> cpu, wall
    QVector<double> oursCpu[2], oursWall[2], refCpu[2], refWall[2];
    QSize sizes[2];
    for (int z = 0; z < 2; ++z) {
        const int zoom = Zooms[z];
        for (int i = 0; i < files.size(); ++i) {
            QVector<double> cpu, wall, mcpu, mwall;
            QStringList copies;
            for (int r = 0; r < repeats; ++r)
                copies << files.at(i);
            for (int r = 0; r < repeats; ++r) {
                const Timing t = runOurs(files.at(i), zoom, i == 0 ? &sizes[z] : nullptr);
                if (valid(t)) {
                    cpu << t.cpu;
                    wall << t.wall;
                } else {
                    results.failedSample(QStringLiteral("our render of page %1 at %2 %").arg(i + 1).arg(zoom));
                }
                const Timing m = runProgram(reference, mutoolArgs(zoom) + copies);
                if (valid(m)) {
                    mcpu << (m.cpu - baseline.cpu) / repeats;
                    mwall << (m.wall - baseline.wall) / repeats;
                } else {
                    results.failedSample(QStringLiteral("the reference on page %1 at %2 %").arg(i + 1).arg(zoom));
                }
            }
            // A page without samples on a side has no figure there.
            oursCpu[z] << (cpu.isEmpty() ? -1 : median(cpu));
            oursWall[z] << (wall.isEmpty() ? -1 : median(wall));
            refCpu[z] << (mcpu.isEmpty() ? -1 : median(mcpu));
            refWall[z] << (mwall.isEmpty() ? -1 : median(mwall));
        }
    }

    auto fmt = [](double v, int width = 8, int prec = 2) {
        return v < 0 ? QString("-").rightJustified(width) : QString::number(v, 'f', prec).rightJustified(width);
    };
    auto ratio = [&](double a, double b) { return a >= 0 && b > 0 ? fmt(a / b, 6) : QString("     -"); };
    // The mean over the pages measured on both sides.
    auto mean = [](const QVector<double> &v, const QVector<double> &other) {
        double sum = 0;
        int n = 0;
        for (int i = 0; i < v.size(); ++i) {
            if (v.at(i) >= 0 && other.value(i) >= 0) {
                sum += v.at(i);
                ++n;
            }
        }
        return n ? sum / n : -1.0;
    };

    out << "reference process start and exit: " << fmt(baseline.cpu, 0) << " ms CPU, " << fmt(baseline.wall, 0)
        << " ms wall (subtracted); mutool's: " << fmt(mutoolBaseline.cpu, 0) << " ms CPU, "
        << fmt(mutoolBaseline.wall, 0) << " ms wall\n";
    out << "page 1 image: " << sizes[0].width() << " x " << sizes[0].height() << " at 100 %, " << sizes[1].width()
        << " x " << sizes[1].height() << " at 200 %\n\n";
    out << "CPU ms per page\n";
    out << "page |   ours 100 |    ref 100 | ratio |   ours 200 |    ref 200 | ratio\n";
    out << "-----+------------+------------+-------+------------+------------+------\n";
    for (int i = 0; i < files.size(); ++i) {
        out << QString::number(i + 1).rightJustified(4) << " |";
        for (int z = 0; z < 2; ++z)
            out << fmt(oursCpu[z].at(i), 11) << " |" << fmt(refCpu[z].at(i), 11) << " |"
                << ratio(oursCpu[z].at(i), refCpu[z].at(i)) << (z == 0 ? " |" : "");
        out << "\n";
    }
    out << "-----+------------+------------+-------+------------+------------+------\n";
    out << "mean |";
    for (int z = 0; z < 2; ++z)
        out << fmt(mean(oursCpu[z], refCpu[z]), 11) << " |" << fmt(mean(refCpu[z], oursCpu[z]), 11) << " |"
            << ratio(mean(oursCpu[z], refCpu[z]), mean(refCpu[z], oursCpu[z])) << (z == 0 ? " |" : "");
    out << "\n\nwall-time means per page:";
    for (int z = 0; z < 2; ++z)
        out << "  " << Zooms[z] << " %: ours " << fmt(mean(oursWall[z], refWall[z]), 0) << " ms, ref "
            << fmt(mean(refWall[z], oursWall[z]), 0) << " ms, ratio "
            << ratio(mean(oursWall[z], refWall[z]), mean(refWall[z], oursWall[z])).trimmed() << (z == 0 ? ";" : "");
    out << "\n\n";
    out.flush();

    // The whole large book in one reference process (its start spread over
    // the pages), and through the renderer's queue and thread: with the
    // reader's window of images (the goal), and with every image kept in the
    // cache (which lets go of the farthest ones beyond its budget); mutool
    // itself beside. In turn, per run: the reference, the window, all kept,
    // mutool.
    out << "whole large book (" << largeFiles.size() << " pages), per page (CPU / wall ms):\n";
    out.flush();
    for (int zoom : Zooms) {
        std::vector<double> wholeCpu, wholeWall, windowCpu, windowWall, keptCpu, keptWall, mutoolCpu, mutoolWall;
        for (int r = 0; r < qMin(repeats, 3); ++r) {
            const Timing t = runProgram(reference, mutoolArgs(zoom) + largeFiles);
            if (valid(t)) {
                wholeCpu.push_back((t.cpu - baseline.cpu) / largeFiles.size());
                wholeWall.push_back((t.wall - baseline.wall) / largeFiles.size());
            } else {
                results.failedSample(QStringLiteral("the reference on the large book at %1 %").arg(zoom));
            }
            Timing q = runThroughRenderer(largeFiles, zoom, false);
            if (valid(q)) {
                windowCpu.push_back(q.cpu);
                windowWall.push_back(q.wall);
            } else {
                results.failedSample(QStringLiteral("the large book through the renderer at %1 %, window").arg(zoom));
            }
            q = runThroughRenderer(largeFiles, zoom, true);
            if (valid(q)) {
                keptCpu.push_back(q.cpu);
                keptWall.push_back(q.wall);
            } else {
                results.failedSample(QStringLiteral("the large book through the renderer at %1 %, all kept").arg(zoom));
            }
            if (!mutool.isEmpty()) {
                const Timing mt = runProgram(mutool, mutoolArgs(zoom) + largeFiles);
                if (valid(mt)) {
                    mutoolCpu.push_back((mt.cpu - mutoolBaseline.cpu) / largeFiles.size());
                    mutoolWall.push_back((mt.wall - mutoolBaseline.wall) / largeFiles.size());
                } else {
                    results.failedSample(QStringLiteral("mutool on the large book at %1 %").arg(zoom));
                }
            }
        }
        auto m = [&](const std::vector<double> &v) { return v.empty() ? -1.0 : BenchSupport::median(v); };
        const QString z = QString::number(zoom).rightJustified(3);
        out << "  " << z << " %: one reference process for all pages " << fmt(m(wholeCpu), 6) << " / "
            << fmt(m(wholeWall), 6) << "\n"
            << "  " << z << " %: renderer queue and thread, window   " << fmt(m(windowCpu), 6) << " / "
            << fmt(m(windowWall), 6) << "  CPU ratio " << ratio(m(windowCpu), m(wholeCpu)).trimmed() << "\n"
            << "  " << z << " %: renderer queue and thread, all kept " << fmt(m(keptCpu), 6) << " / "
            << fmt(m(keptWall), 6) << "  CPU ratio " << ratio(m(keptCpu), m(wholeCpu)).trimmed() << "\n";
        if (!mutool.isEmpty())
            out << "  " << z << " %: mutool draw, text maps kept          " << fmt(m(mutoolCpu), 6) << " / "
                << fmt(m(mutoolWall), 6) << "  (window over it: CPU ratio "
                << ratio(m(windowCpu), m(mutoolCpu)).trimmed() << ")\n";
        out.flush();
        results.ratio(QStringLiteral("render_book_%1_window_cpu").arg(zoom), windowCpu, wholeCpu, Goal);
    }

    // Paging through eight pages at 600 %, asking as the reader does for the
    // page and its next one at 100 % and at the zoom, nothing dropped by the
    // GUI side: the cache itself stays bounded.
    {
        QThread thread;
        PageRenderer *renderer = new PageRenderer;
        renderer->moveToThread(&thread);
        QObject::connect(&thread, &QThread::started, renderer, &PageRenderer::init);
        QObject::connect(&thread, &QThread::finished, renderer, &QObject::deleteLater);
        thread.start();
        qint64 peak = 0;
        out << "\nimage cache while paging at 600 % (MB held after each page):";
        for (int page = 1; page <= 8 && page < files.size(); ++page) {
            QList<RenderQueueElement> list;
            for (int p : {page, page + 1}) {
                for (int zoom : {100, 600}) {
                    RenderQueueElement e;
                    e.filePath = files.at(p - 1);
                    e.renderId = RenderId::forPage(p, zoom);
                    e.zoom = zoom;
                    e.type = zoom == 100 ? 0 : 2;
                    list << e;
                }
            }
            int done = 0;
            QEventLoop loop;
            QObject::connect(renderer, &PageRenderer::renderComplete, &loop, [&] {
                if (++done == list.size())
                    loop.quit();
            });
            renderer->addToRenderQueue(list, true);
            loop.exec();
            const qint64 held = renderer->cachedBytes();
            peak = qMax(peak, held);
            out << " " << held / (1024 * 1024);
        }
        out << "\n  peak " << peak / (1024 * 1024) << " MB (bound: " << PageRenderer::CacheBudget / (1024 * 1024)
            << " MB, or the current page and " << PageRenderer::NeighbourPages << " pages either side if more)\n";
        out.flush();
        thread.quit();
        thread.wait();
    }

    if (!identical) {
        out << "the reference does not draw the same pixels as ours: no fair comparison\n";
        results.print();
        return 1;
    }
    return results.print();
}
