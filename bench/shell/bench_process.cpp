// bench_shell_process: the program as a whole process on an X server of its
// own (Xvfb), the screen watched through the server's damage reports, so
// that a figure ends at the last change of the screen a person would see.
// The data: the demo library of an in-process sample publisher with the
// large sample book (500 pages) as the student's third purchase, the second
// one made of 100 pages and the first of 2000 (as many areas and terms a
// page), the student logged in and the books downloaded once beforehand.
//
//   1. Start: from starting the program to the last paint of its dashboard
//      with the user's books (the screen then still for 1.5 s), with the
//      catalogue downloaded anew and with a copy younger than five minutes
//      (kept). The reference: a bare Qt program that shows one window, to
//      the last paint of that window, with the program's one application
//      setting (windows drawn in memory, no GL); Qt's default window is shown
//      beside. Goal: at most 2.0 times the reference.
//   2. Open: from the click on the large book's read button ("Leggi") to the
//      last paint of its first page. Beside it: the PDF viewer mupdf from its
//      start to the last paint of the same page file. Goal: 60 ms. Clicked
//      once the dashboard has been still for 1.5 s, the reader's screen is
//      already made in the dashboard's quiet moments; a person who clicks
//      as soon as the button shows meets it still to be made. So the click
//      also comes as soon as the dashboard's first drawing covers the button
//      (the pointer waiting there from the start, the login kept): from that
//      click to the page's last paint (goal 40 ms), and from the program's
//      start, through that drawing and the click, to the page's last paint
//      (goal 110 ms; the same for the book of 2000 pages, goal 125 ms).
//   3. Memory: the program's resident memory with the first page shown,
//      after that prompt click and nothing touched since (beside it, the
//      viewer's with its page shown; goal 64 MB), the same for the books of
//      100 and 2000 pages (goal: the larger within 5 MB of the smaller, in
//      one run), and, from the click after the dashboard's 1.5 s (the
//      dashboard's web area is built by then), the peak while zooming to
//      600 % with the reader's zoom buttons (goal 160 MB) and what it keeps
//      after zooming back (goal: within 10 MB), each step left to draw. A
//      reading of the memory that fails is a failed sample, never a figure.
//   4. Page turn: after the prompt click, the pointer comes to the reader's
//      next-page button and clicks it; from each click to the last paint of
//      the next spread (the screen then still for 400 ms). Goal: 5 ms.
//
// Every timed program is spawned, not forked from the bench, whose memory
// would otherwise count in its start (see spawnedprocess.h).
//
// The start figures are the program itself (the build's calvise). The open
// and memory figures run the bench's copy of it, the program's own main and
// code with a listener on standard input that, asked by the bench, tells
// where the read and next-page buttons are and presses the zoom buttons;
// the clicks themselves are the server's, as a person's.
//
//   bench_shell_process [--runs N] [--start-only]
//
// With --start-only each run times the bare window and the two starts
// alone (about 20 s a run instead of a minute), for comparing builds.
//
// With BENCH_TRACE set, each zoom step tells the resident memory, the
// allocator's figures and the page images on the screen, and the largest
// anonymous mappings at 600 %.
//
// Figures are medians in milliseconds (memory in MB). A run that did not
// settle or report is told and left out (a failed sample); the RESULT lines
// come last. Needs Xvfb, the window manager openbox (started on the server
// first, as on a desktop) and the viewers mupdf, zathura and qpdfview, each
// started in turn on the first page's file in every run (the run script
// installs them all); the bench
// itself draws nothing and runs with any QT_QPA_PLATFORM.

#include "benchsupport.h"
#include "shellchild.h"
#include "spawnedprocess.h"
#include "xwatch.h"

#include "samplebook/samplebook.h"
#include "samplepublisher/content_routes.h"
#include "samplepublisher/samplepublisher.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QMap>
#include <QPair>
#include <QPoint>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include <unistd.h>

namespace {

const char *const LARGE_CODE = "DURN0003"; // 500 pages
const char *const SMALL_CODE = "DURN0002"; // 100 pages
const char *const HUGE_CODE = "DURN0001";  // 2000 pages
const int TURNS = 3;                       // page turns a run
const int QUIET_MS = 1500;                 // a figure ends when the screen has been still this long
const int ZOOM_QUIET_MS = 400;             // between zoom steps
const int CAP_MS = 40000;

// The resident memory of process pid, MB; -1 when unknown.
double residentMb(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return -1;
}

// Where the resident memory of process pid lies, for a traced run: the
// largest parts, each file's mappings summed, anonymous ones as one.
QString residentParts(qint64 pid)
{
    QFile smaps(QStringLiteral("/proc/%1/smaps").arg(pid));
    if (!smaps.open(QIODevice::ReadOnly))
        return QStringLiteral("(no smaps)");
    QMap<QString, double> parts;
    QString name;
    for (const QByteArray &line : smaps.readAll().split('\n')) {
        const QList<QByteArray> words = line.simplified().split(' ');
        if (words.value(0).contains('-') && !words.value(0).endsWith(':')) {
            name = words.size() > 5 ? QString::fromUtf8(words.mid(5).join(' ')) : QStringLiteral("[anonymous]");
        } else if (words.value(0) == "Rss:") {
            parts[name] += words.value(1).toDouble() / 1024.0;
        }
    }
    QList<QPair<double, QString>> sorted;
    for (auto it = parts.cbegin(); it != parts.cend(); ++it)
        sorted.append({it.value(), it.key()});
    std::sort(sorted.begin(), sorted.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    QString text;
    for (int i = 0; i < qMin(25, sorted.size()); ++i)
        text += QStringLiteral("    %1 MB %2\n").arg(sorted.at(i).first, 0, 'f', 1).arg(sorted.at(i).second);
    return text;
}

// The anonymous mappings of process pid with at least 1 MB resident, for a
// traced run: each one's resident part and size (a page image of a few MB
// is one of them).
QString largeAnonymousMappings(qint64 pid)
{
    QFile smaps(QStringLiteral("/proc/%1/smaps").arg(pid));
    if (!smaps.open(QIODevice::ReadOnly))
        return QStringLiteral("(no smaps)");
    QString text;
    bool anonymous = false;
    QByteArray range;
    double size = 0;
    for (const QByteArray &line : smaps.readAll().split('\n')) {
        const QList<QByteArray> words = line.simplified().split(' ');
        if (words.value(0).contains('-') && !words.value(0).endsWith(':')) {
            anonymous = words.size() <= 5;
            range = words.value(0);
        } else if (words.value(0) == "Size:") {
            size = words.value(1).toDouble() / 1024.0;
        } else if (words.value(0) == "Rss:" && anonymous && words.value(1).toDouble() >= 1024) {
            text += QStringLiteral("    %1 MB of %2 MB at %3\n")
                        .arg(words.value(1).toDouble() / 1024.0, 0, 'f', 1)
                        .arg(size, 0, 'f', 1)
                        .arg(QString::fromLatin1(range));
        }
    }
    return text;
}

// A program placed in a folder of its own with the files it reads from
// beside itself (its edition, its Italian, its fonts): the same file, linked
// when it can be, copied otherwise.
bool placeProgram(const QString &from, const QString &folder)
{
    const QString to = folder + QLatin1Char('/') + QFileInfo(from).fileName();
    QFile::remove(to);
    if (::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    return QFile::copy(from, to);
}

class Bench
{
public:
    Bench(QTextStream &out, XWatch &x, QProcessEnvironment env, QString log)
        : m_out(out)
        , m_x(x)
        , m_env(std::move(env))
        , m_log(std::move(log))
    {}

    // Starts program; the moment it was started is origin. Spawned, not
    // forked (see SpawnedProcess): the figure is the program's start alone.
    std::unique_ptr<SpawnedProcess> launch(const QString &program, const QStringList &arguments,
                                           XWatch::Clock::time_point &origin)
    {
        settle();
        auto process = std::make_unique<SpawnedProcess>();
        origin = XWatch::Clock::now();
        // The program keeps its device id in its working folder.
        if (!process->start(program, arguments, m_env, m_env.value(QStringLiteral("HOME")), m_log))
            m_out << "  " << QFileInfo(program).fileName() << " does not start: " << process->errorString() << "\n";
        return process;
    }

    // Ends a process and waits until the screen has taken its window away.
    void end(std::unique_ptr<SpawnedProcess> &process)
    {
        if (!process)
            return;
        process->kill();
        process.reset();
        settle();
    }

    // From the start of program to the last paint of the screen; -1 when it
    // did not settle.
    double untilStill(const QString &program, const QStringList &arguments, double *rss = nullptr)
    {
        // The pointer waits in the screen's corner, away from every window:
        // where the bench's click left it (or the server's centre) it would
        // lie on a button of the dashboard, which then lights up under it,
        // a paint of the pointer's and not of the start.
        m_x.move(0, 0);
        XWatch::Clock::time_point origin;
        const qint64 logAt = QFileInfo(m_log).size();
        std::unique_ptr<SpawnedProcess> process = launch(program, arguments, origin);
        const XWatch::Quiet q = m_x.waitQuiet(origin, QUIET_MS, CAP_MS);
        if (rss)
            *rss = residentMb(process->processId());
        const bool running = process->isRunning();
        end(process);
        if (q.capped || q.lastMs < 0 || !running) {
            m_out << "  " << QFileInfo(program).fileName() << ": " << (running ? "did not settle" : "ended early")
                  << " (" << q.events << " damage reports)\n";
            // What it told meanwhile, when traced.
            QFile told(m_log);
            if (qEnvironmentVariableIsSet("BENCH_TRACE") && told.open(QIODevice::ReadOnly) && told.seek(logAt))
                m_out << told.read(3000) << "\n";
            m_out.flush();
            return -1;
        }
        if (qEnvironmentVariableIsSet("BENCH_TRACE")) {
            m_out << "  " << QFileInfo(program).fileName() << " damage, ms:";
            for (double t : q.times)
                m_out << " " << QString::number(t, 'f', 0);
            m_out << "\n";
        }
        return q.lastMs;
    }

    // A question to the bench's copy of the program; its answer line, empty
    // for none.
    static QString ask(SpawnedProcess &process, const QString &question)
    {
        process.readAvailable();
        process.write((question + QLatin1Char('\n')).toUtf8());
        QByteArray answer;
        QElapsedTimer clock;
        clock.start();
        while (!answer.contains('\n') && clock.elapsed() < 10000 && process.waitForReadyRead(10000))
            answer += process.readAvailable();
        return QString::fromUtf8(answer).section(QLatin1Char('\n'), 0, 0).trimmed();
    }

private:
    // Each program starts with nothing left for the disk to write: what the
    // bench and the runs before it wrote (a removed catalogue, a downloaded
    // one) would otherwise land on the first program that waits for a
    // write of its own.
    void settle()
    {
        ::sync();
        m_x.waitQuiet(XWatch::Clock::now(), 200, 5000);
        m_x.drain();
    }

    QTextStream &m_out;
    XWatch &m_x;
    QProcessEnvironment m_env;
    QString m_log;
};

struct OpenRun {
    double openMs = -1;
    double rssMb = -1;
    double zoomPeakMb = -1;
    double zoomKeptMb = 0;
    bool zoomKeptKnown = false; // what is kept may be less than nothing
    int zoomPeak = 0;
    int zoomFit = 0;
    int zoomBack = 0;
    QString pdf;
    QMap<QString, QPoint> readButtons; // where each book's read button was
    QStringList failedReadings;        // memory readings taken that failed
};

// One run of the bench's copy: the dashboard left to settle, the click on
// the read button, the first page left to settle, then the zoom to 600 %
// and back.
OpenRun openRun(Bench &bench, XWatch &x, const QString &program, QTextStream &out)
{
    OpenRun run;
    XWatch::Clock::time_point origin;
    std::unique_ptr<SpawnedProcess> process = bench.launch(program, {}, origin);
    const auto fail = [&](const QString &why) {
        out << "  open: " << why << "\n";
        out.flush();
        bench.end(process);
        return run;
    };
    if (x.waitQuiet(origin, QUIET_MS, CAP_MS).capped)
        return fail(QStringLiteral("the dashboard did not settle"));
    run.pdf = Bench::ask(*process, QStringLiteral("pdf %1").arg(LARGE_CODE)).section(QLatin1Char(' '), 1);
    for (const char *code : {LARGE_CODE, SMALL_CODE, HUGE_CODE}) {
        const QString where = Bench::ask(*process, QStringLiteral("where %1").arg(QLatin1String(code)));
        const QStringList at = where.split(QLatin1Char(' '));
        if (at.value(0) != QLatin1String("at"))
            return fail(QStringLiteral("no read button of %1 on the dashboard (%2)")
                            .arg(QLatin1String(code), where.isEmpty() ? "no answer" : where));
        run.readButtons[QLatin1String(code)] = QPoint(at.value(1).toInt(), at.value(2).toInt());
    }
    const QPoint button = run.readButtons.value(QLatin1String(LARGE_CODE));
    const QStringList at{QStringLiteral("at"), QString::number(button.x()), QString::number(button.y())};
    // The pointer comes to the button first (its hover drawn), then clicks.
    x.move(at.value(1).toInt(), at.value(2).toInt());
    x.waitQuiet(XWatch::Clock::now(), 300, 5000);
    x.drain();
    const XWatch::Clock::time_point pressed = x.click();
    const XWatch::Quiet page = x.waitQuiet(pressed, QUIET_MS, CAP_MS);
    if (page.capped || page.lastMs < 0)
        return fail(QStringLiteral("the first page did not settle"));
    if (qEnvironmentVariableIsSet("BENCH_TRACE")) {
        out << "  damage after the click, ms:";
        for (double t : page.times)
            out << " " << QString::number(t, 'f', 0);
        out << "\n";
    }
    run.openMs = page.lastMs;
    run.rssMb = residentMb(process->processId());
    if (run.rssMb < 0)
        run.failedReadings << QStringLiteral("the resident memory at the first page");

    int zoom = 0;
    int fit = -1;
    double peak = 0;
    bool peakRead = true;
    const auto step = [&](const char *direction) {
        const QString answer = Bench::ask(*process, QStringLiteral("zoom %1").arg(QLatin1String(direction)));
        if (!answer.startsWith(QLatin1String("zoom ")))
            return false;
        x.waitQuiet(XWatch::Clock::now(), ZOOM_QUIET_MS, CAP_MS);
        // The zoom after the step (the answer tells the one before its paint).
        zoom = Bench::ask(*process, QStringLiteral("zoom none")).section(QLatin1Char(' '), 1).toInt();
        const double mb = residentMb(process->processId());
        peakRead = peakRead && mb >= 0;
        peak = qMax(peak, mb);
        if (qEnvironmentVariableIsSet("BENCH_TRACE"))
            out << "  zoom " << direction << " to " << zoom << " %: " << QString::number(mb, 'f', 1) << " MB "
                << Bench::ask(*process, QStringLiteral("memory")) << "\n"
                << (zoom >= 600 ? largeAnonymousMappings(process->processId()) : QString());
        return true;
    };
    // "zoom none" presses nothing and tells the zoom.
    fit = Bench::ask(*process, QStringLiteral("zoom none")).section(QLatin1Char(' '), 1).toInt();
    zoom = fit;
    for (int i = 0; i < 40 && zoom < 600; ++i) {
        if (!step("up"))
            return fail(QStringLiteral("no zoom buttons in the reader"));
    }
    run.zoomPeak = zoom;
    for (int i = 0; i < 40 && zoom > fit; ++i) {
        if (!step("down"))
            return fail(QStringLiteral("no zoom buttons in the reader"));
    }
    // The buttons' steps need not meet the fit zoom on the way back: the
    // figure is taken at the first zoom at or below it, as the reader bench's.
    x.waitQuiet(XWatch::Clock::now(), QUIET_MS, CAP_MS);
    if (zoom > fit || run.zoomPeak < 600)
        return fail(QStringLiteral("the zoom went from %1 to %2 and back to %3").arg(fit).arg(run.zoomPeak).arg(zoom));
    run.zoomFit = fit;
    run.zoomBack = zoom;
    if (peakRead)
        run.zoomPeakMb = peak;
    else
        run.failedReadings << QStringLiteral("the resident memory while zooming");
    const double back = residentMb(process->processId());
    if (back >= 0 && run.rssMb >= 0) {
        run.zoomKeptMb = back - run.rssMb;
        run.zoomKeptKnown = true;
    } else {
        run.failedReadings << QStringLiteral("the resident memory kept after the zoom");
    }
    bench.end(process);
    return run;
}

struct PromptRun {
    double clickMs = -1;        // from the click to the first page's last paint
    double launchMs = -1;       // from the program's start to the same paint
    double rssMb = -1;          // the resident memory then; -1 when not read
    std::vector<double> turnMs; // from a click on the next-page button to the last paint
    QString failure;
};

// One run of the bench's copy clicked at once: the pointer waits at the read
// button's place (from a run before, the window lies where it lay then);
// the click is sent as soon as a drawing of the dashboard covers that place,
// and the first page is left to settle. Then the reader's zoom is asked, to
// tell that the click opened the book.
PromptRun promptRun(Bench &bench, XWatch &x, const QString &program, QPoint button, bool turns, QTextStream &out)
{
    PromptRun run;
    x.move(button.x(), button.y());
    XWatch::Clock::time_point origin;
    std::unique_ptr<SpawnedProcess> process = bench.launch(program, {}, origin);
    const auto fail = [&](const QString &why) {
        run.failure = why;
        bench.end(process);
        return run;
    };
    const double drawn = x.waitDrawnAt(origin, button.x(), button.y(), CAP_MS);
    if (drawn < 0)
        return fail(QStringLiteral("the dashboard did not draw the read button's place"));
    // What the dashboard drew before the click is not the page's.
    x.drain();
    const XWatch::Clock::time_point pressed = x.click();
    const XWatch::Quiet page = x.waitQuiet(pressed, QUIET_MS, CAP_MS);
    if (page.capped || page.lastMs < 0)
        return fail(QStringLiteral("the first page did not settle"));
    const QString zoom = Bench::ask(*process, QStringLiteral("zoom none"));
    if (!zoom.startsWith(QLatin1String("zoom ")))
        return fail(QStringLiteral("the click opened no book (%1)").arg(zoom.isEmpty() ? "no answer" : zoom));
    if (qEnvironmentVariableIsSet("BENCH_TRACE")) {
        out << "  prompt click " << QString::number(drawn, 'f', 0) << " ms after the start, damage after it, ms:";
        for (double t : page.times)
            out << " " << QString::number(t, 'f', 0);
        out << "\n";
    }
    run.clickMs = page.lastMs;
    run.launchMs = std::chrono::duration<double, std::milli>(pressed - origin).count() + page.lastMs;
    // The page shown and nothing touched since the click.
    run.rssMb = residentMb(process->processId());
    if (qEnvironmentVariableIsSet("BENCH_TRACE"))
        out << "  resident at the first page (" << run.rssMb << " MB):\n"
            << residentParts(process->processId()) << "  " << Bench::ask(*process, QStringLiteral("memory")) << "\n"
            << largeAnonymousMappings(process->processId());
    if (turns) {
        // The pointer goes to the next-page button (its hover drawn), then
        // clicks it, each turn left to settle.
        const QStringList next = Bench::ask(*process, QStringLiteral("where next")).split(QLatin1Char(' '));
        if (next.value(0) == QLatin1String("at")) {
            x.move(next.value(1).toInt(), next.value(2).toInt());
            x.waitQuiet(XWatch::Clock::now(), ZOOM_QUIET_MS, 5000);
            x.drain();
            for (int i = 0; i < TURNS; ++i) {
                const XWatch::Clock::time_point turned = x.click();
                const XWatch::Quiet q = x.waitQuiet(turned, ZOOM_QUIET_MS, CAP_MS);
                if (!q.capped && q.lastMs >= 0)
                    run.turnMs.push_back(q.lastMs);
                if (qEnvironmentVariableIsSet("BENCH_TRACE")) {
                    out << "  turn " << i + 1 << ", damage, ms (x,y width x height):";
                    for (size_t k = 0; k < q.times.size(); ++k) {
                        const XWatch::Quiet::Area &a = q.areas[k];
                        out << " " << QString::number(q.times[k], 'f', 1)
                            << QStringLiteral(" (%1,%2 %3x%4)").arg(a.x).arg(a.y).arg(a.width).arg(a.height);
                    }
                    out << "\n";
                }
            }
        }
    }
    bench.end(process);
    return run;
}

} // namespace

int main(int argc, char **argv)
{
    BenchSupport::useOffscreenByDefault();
    QApplication app(argc, argv);
    if (app.arguments().contains(QStringLiteral("--child")))
        return runShellChild(app.arguments());

    const int runs = qMax(1, BenchSupport::intOption(app.arguments(), QStringLiteral("--runs"), 7));
    const bool startOnly = app.arguments().contains(QStringLiteral("--start-only"));
    QTextStream out(stdout);
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    const QString mupdf = QStandardPaths::findExecutable(QStringLiteral("mupdf"));
    // The viewers a student could read the same pages with: one of X's own
    // (mupdf), a GTK one (zathura) and a Qt one (qpdfview).
    const QString zathura = QStandardPaths::findExecutable(QStringLiteral("zathura"));
    const QString qpdfview = QStandardPaths::findExecutable(QStringLiteral("qpdfview"));
    if (xvfb.isEmpty() || mupdf.isEmpty() || zathura.isEmpty() || qpdfview.isEmpty()) {
        out << "bench_shell_process: needs Xvfb, mupdf, zathura and qpdfview (./run deps installs them)\n";
        return 1;
    }

    QTemporaryDir home;
    // Traced, the folder stays for its log.
    if (qEnvironmentVariableIsSet("BENCH_TRACE")) {
        home.setAutoRemove(false);
        out << "data folder and log: " << home.path() << "\n";
    }
    qputenv("HOME", home.path().toUtf8());
    const QString log = home.filePath(QStringLiteral("children.log"));

    // The X server: its display number comes on its standard output.
    QProcess server;
    server.setStandardErrorFile(log, QIODevice::Append);
    server.start(xvfb,
                 {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                  QStringLiteral("1600x1000x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                  QStringLiteral("-noreset")});
    QByteArray number;
    while (!number.contains('\n') && server.waitForReadyRead(20000))
        number += server.readAllStandardOutput();
    const QString display = QLatin1Char(':') + QString::fromLatin1(number).trimmed();
    XWatch x;
    if (number.trimmed().isEmpty() || !x.open(display.toStdString())) {
        out << "bench_shell_process: no X server (" << QString::fromStdString(x.error()) << ")\n";
        return 1;
    }
    // A window manager on the display, as on a desktop: every window is
    // framed and placed by it before it shows.
    const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    if (openbox.isEmpty()) {
        out << "bench_shell_process: needs the window manager openbox (./run deps installs it)\n";
        return 1;
    }
    QProcess windowManager;
    {
        QProcessEnvironment wmEnv = QProcessEnvironment::systemEnvironment();
        wmEnv.insert(QStringLiteral("DISPLAY"), display);
        wmEnv.insert(QStringLiteral("HOME"), home.path());
        windowManager.setProcessEnvironment(wmEnv);
        windowManager.setStandardOutputFile(log, QIODevice::Append);
        windowManager.setStandardErrorFile(log, QIODevice::Append);
        windowManager.start(openbox, {QStringLiteral("--sm-disable")});
        if (!windowManager.waitForStarted(10000)) {
            out << "bench_shell_process: the window manager does not start\n";
            return 1;
        }
        // Its start draws nothing; what it sets up on the server is done
        // once the display has been still a while.
        x.waitQuiet(XWatch::Clock::now(), 500, 5000);
        x.drain();
    }

    SamplePublisher publisher;
    if (!publisher.start()) {
        out << "bench_shell_process: the sample publisher does not start\n";
        return 1;
    }
    // The large book and, for how the memory grows with the pages, one of
    // 100 and one of 2000 pages with as many areas and terms a page.
    for (const SampleBook::DemoBook &b : SampleBook::demoLibrary()) {
        if (b.spec.code == QLatin1String(LARGE_CODE)) {
            ContentRoutes::addBook(publisher, BenchSupport::largeBook(b.spec.code), b.entry);
        } else if (b.spec.code == QLatin1String(HUGE_CODE)) {
            SampleBook::IssueSpec spec = BenchSupport::largeBook(b.spec.code);
            spec.pages = 2000;
            ContentRoutes::addBook(publisher, spec, b.entry);
        } else if (b.spec.code == QLatin1String(SMALL_CODE)) {
            SampleBook::IssueSpec spec = b.spec;
            spec.pages = 100;
            spec.areas = 4 * spec.pages;
            spec.terms = 40 * spec.pages;
            ContentRoutes::addBook(publisher, spec, b.entry);
        }
    }
    const QByteArray edition = QJsonDocument(publisher.editionSettings()).toJson();

    // The programs in a folder of their own beside their edition (they read
    // it from there), the Italian, the fonts and the modules beside them as
    // in the build.
    const QString buildBin = QCoreApplication::applicationDirPath() + QStringLiteral("/../../bin");
    const QString benchDir = QCoreApplication::applicationDirPath();
    const QString folder = home.filePath(QStringLiteral("program"));
    QDir().mkpath(folder);
    QFile editionFile(folder + QStringLiteral("/edition.json"));
    if (!editionFile.open(QIODevice::WriteOnly) || editionFile.write(edition) <= 0) {
        out << "bench_shell_process: cannot write the edition file\n";
        return 1;
    }
    editionFile.close();
    if (!placeProgram(buildBin + QStringLiteral("/calvise"), folder)
        || !placeProgram(benchDir + QStringLiteral("/shellbench_program"), folder)
        || !placeProgram(buildBin + QStringLiteral("/calvise_it.qm"), folder)
        || !placeProgram(buildBin + QStringLiteral("/libcalvise_webkit.so"), folder)
        || !placeProgram(buildBin + QStringLiteral("/libcalvise_multimedia.so"), folder)
        || !placeProgram(buildBin + QStringLiteral("/libcalvise_keychain.so"), folder)
        || !placeProgram(buildBin + QStringLiteral("/libcalvise_crypto.so"), folder)
        || !QFile::link(QFileInfo(buildBin + QStringLiteral("/fonts")).canonicalFilePath(),
                        folder + QStringLiteral("/fonts"))) {
        out << "bench_shell_process: cannot place the program beside its edition\n";
        return 1;
    }
    const QString program = folder + QStringLiteral("/calvise");
    const QString probed = folder + QStringLiteral("/shellbench_program");
    const QString bare = benchDir + QStringLiteral("/shellbench_barewindow");

    // Once, untimed: the login (which stores the credentials) and the
    // download of the large book, by the in-process pass of the shell bench.
    const QString editionPath = folder + QStringLiteral("/edition.json");
    const ChildRun setup = runChild(QCoreApplication::applicationFilePath(),
                                    {QStringLiteral("--child"), QStringLiteral("setup"),
                                     QStringList{LARGE_CODE, SMALL_CODE, HUGE_CODE}.join(QLatin1Char(',')),
                                     QStringLiteral("--edition"), editionPath},
                                    {"ready", "timeout", "no edition"}, log, 600000);
    if (!setup.ok || setup.line != QLatin1String("ready")) {
        out << "bench_shell_process: the setup pass failed (" << setup.line << "), see " << log << "\n";
        return 1;
    }
    out << "X server " << display << ", the student logged in and the books " << LARGE_CODE << " (500 pages), "
        << SMALL_CODE << " (100) and " << HUGE_CODE << " (2000) downloaded\n";
    out.flush();

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("DISPLAY"), display);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    Bench bench(out, x, env, log);

    std::vector<double> bareTimes, bareGlTimes, bareRss, bareGlRss, freshTimes, keptTimes, openTimes, promptTimes,
        promptLaunchTimes, hugeLaunchTimes, viewerTimes, rss, settledRss, viewerRss, zoomKept, zoomPeak, turnTimes,
        smallRss, hugeRss, growth, zathuraTimes, zathuraRss, qpdfviewTimes, qpdfviewRss;
    BenchSupport::Results results(out);
    const auto add = [](std::vector<double> &v, double value) {
        if (value >= 0)
            v.push_back(value);
    };
    // A reading of the memory that failed is no figure.
    const auto addMemory = [&results](std::vector<double> &v, double mb, const QString &what) {
        if (mb >= 0)
            v.push_back(mb);
        else
            results.failedSample(what);
    };
    QString pdf;
    QMap<QString, QPoint> readButtons;
    // The program's two starts: the catalogue downloaded again, then kept.
    const auto timeStarts = [&] {
        removeCatalogues(home.path());
        add(freshTimes, bench.untilStill(program, {}));
        add(keptTimes, bench.untilStill(program, {}));
    };
    for (int i = 0; i < runs && startOnly; ++i) {
        add(bareTimes, bench.untilStill(bare, {QStringLiteral("--stay"), QStringLiteral("--raster")}));
        timeStarts();
        out << "  run " << i + 1 << ": bare " << (bareTimes.empty() ? -1 : bareTimes.back())
            << " ms, catalogue downloaded " << (freshTimes.empty() ? -1 : freshTimes.back()) << " ms, kept "
            << (keptTimes.empty() ? -1 : keptTimes.back()) << " ms\n";
        out.flush();
    }
    for (int i = 0; i < runs && !startOnly; ++i) {
        // The bench's copy first: it tells where the page file and the read
        // button are.
        const OpenRun open = openRun(bench, x, probed, out);
        add(openTimes, open.openMs);
        add(settledRss, open.rssMb);
        add(zoomPeak, open.zoomPeakMb);
        if (open.zoomKeptKnown)
            zoomKept.push_back(open.zoomKeptMb);
        for (const QString &reading : open.failedReadings)
            results.failedSample(reading + QStringLiteral(", run %1").arg(i + 1));
        if (!open.pdf.isEmpty())
            pdf = open.pdf;
        if (!open.readButtons.isEmpty())
            readButtons = open.readButtons;
        // Each book clicked at once: the large one timed, its memory read
        // and its pages turned; the small and the huge one for their memory.
        double sizes[2] = {-1, -1};
        for (const char *code : {LARGE_CODE, SMALL_CODE, HUGE_CODE}) {
            const QString name = QLatin1String(code);
            if (!readButtons.contains(name)) {
                results.failedSample(
                    QStringLiteral("the prompt click on %1, run %2: the read button's place is not known")
                        .arg(name)
                        .arg(i + 1));
                continue;
            }
            const bool large = name == QLatin1String(LARGE_CODE);
            const PromptRun prompt = promptRun(bench, x, probed, readButtons.value(name), large, out);
            if (!prompt.failure.isEmpty()) {
                results.failedSample(
                    QStringLiteral("the prompt click on %1, run %2: %3").arg(name).arg(i + 1).arg(prompt.failure));
                continue;
            }
            if (large) {
                promptTimes.push_back(prompt.clickMs);
                promptLaunchTimes.push_back(prompt.launchMs);
                turnTimes.insert(turnTimes.end(), prompt.turnMs.begin(), prompt.turnMs.end());
                if (prompt.turnMs.size() < size_t(TURNS))
                    results.failedSample(QStringLiteral("page turns that did not settle, run %1").arg(i + 1));
            } else if (name == QLatin1String(HUGE_CODE)) {
                hugeLaunchTimes.push_back(prompt.launchMs);
            }
            addMemory(large                                   ? rss
                          : name == QLatin1String(SMALL_CODE) ? smallRss
                                                              : hugeRss,
                      prompt.rssMb,
                      QStringLiteral("the resident memory at the first page of %1, run %2").arg(name).arg(i + 1));
            if (!large)
                sizes[name == QLatin1String(SMALL_CODE) ? 0 : 1] = prompt.rssMb;
        }
        // The growth from 100 to 2000 pages within one run.
        if (sizes[0] >= 0 && sizes[1] >= 0)
            growth.push_back(sizes[1] - sizes[0]);
        double mb = -1;
        add(bareTimes, bench.untilStill(bare, {QStringLiteral("--stay"), QStringLiteral("--raster")}, &mb));
        addMemory(bareRss, mb, QStringLiteral("the bare window's resident memory, run %1").arg(i + 1));
        add(bareGlTimes, bench.untilStill(bare, {QStringLiteral("--stay")}, &mb));
        addMemory(bareGlRss, mb, QStringLiteral("the GL-capable window's resident memory, run %1").arg(i + 1));
        timeStarts();
        if (!pdf.isEmpty()) {
            double viewerMb = -1;
            add(viewerTimes, bench.untilStill(mupdf, {pdf, QStringLiteral("1")}, &viewerMb));
            addMemory(viewerRss, viewerMb, QStringLiteral("mupdf's resident memory, run %1").arg(i + 1));
            add(zathuraTimes, bench.untilStill(zathura, {pdf}, &viewerMb));
            addMemory(zathuraRss, viewerMb, QStringLiteral("zathura's resident memory, run %1").arg(i + 1));
            add(qpdfviewTimes, bench.untilStill(qpdfview, {pdf}, &viewerMb));
            addMemory(qpdfviewRss, viewerMb, QStringLiteral("qpdfview's resident memory, run %1").arg(i + 1));
        }
        if (open.zoomPeakMb >= 0 && open.zoomKeptKnown)
            out << "  zoom " << open.zoomFit << " % -> " << open.zoomPeak << " % -> " << open.zoomBack
                << " %: " << open.rssMb << " MB -> " << open.zoomPeakMb << " MB -> " << open.rssMb + open.zoomKeptMb
                << " MB\n";
        out << "  run " << i + 1 << ": bare " << (bareTimes.empty() ? -1 : bareTimes.back()) << " ms, starts "
            << (freshTimes.empty() ? -1 : freshTimes.back()) << " and " << (keptTimes.empty() ? -1 : keptTimes.back())
            << " ms, open " << open.openMs << " ms, first page RSS "
            << (open.rssMb >= 0 ? QString::number(open.rssMb) : QStringLiteral("not read")) << " MB\n";
        out.flush();
    }

    const auto figure = [](const std::vector<double> &v) {
        return v.empty() ? QStringLiteral("-") : QString::number(BenchSupport::median(v), 'f', 1);
    };
    out << "median of " << runs << " runs (the screen still " << QUIET_MS << " ms ends a figure)\n";
    out << "  bare Qt window, start to last paint (reference)    " << figure(bareTimes) << " ms, " << figure(bareRss)
        << " MB\n";
    if (!startOnly)
        out << "    the same with Qt's default GL-capable window      " << figure(bareGlTimes) << " ms, "
            << figure(bareGlRss) << " MB\n";
    out << "  dashboard, catalogue downloaded, to last paint     " << figure(freshTimes)
        << " ms   goal <= 2.0 x bare\n";
    out << "  dashboard, catalogue kept (<5min), to last paint   " << figure(keptTimes) << " ms   goal <= 2.0 x bare\n";
    if (!startOnly) {
        out << "  click on \"Leggi\" to the first page's last paint    " << figure(openTimes) << " ms   goal <= 60\n";
        out << "  \"Leggi\" clicked as soon as the dashboard is drawn   " << figure(promptTimes)
            << " ms   goal <= 40\n";
        out << "  launch to the first page drawn, prompt click       " << figure(promptLaunchTimes)
            << " ms   goal <= 110\n";
        out << "    the same at 2000 pages                           " << figure(hugeLaunchTimes)
            << " ms   goal <= 125\n";
        out << "  mupdf, start to the same page's last paint         " << figure(viewerTimes) << " ms, "
            << figure(viewerRss) << " MB\n";
        out << "  zathura, the same                                  " << figure(zathuraTimes) << " ms, "
            << figure(zathuraRss) << " MB\n";
        out << "  qpdfview, the same                                 " << figure(qpdfviewTimes) << " ms, "
            << figure(qpdfviewRss) << " MB\n";
        out << "  resident memory at the first page, prompt click    " << figure(rss) << " MB   goal <= 64 (mupdf "
            << figure(viewerRss) << ")\n";
        out << "    the same at 100 and at 2000 pages                " << figure(smallRss) << " and " << figure(hugeRss)
            << " MB, " << figure(growth) << " MB apart   goal <= 5\n";
        out << "    the same after the dashboard's 1.5 s, web area built " << figure(settledRss) << " MB\n";
        out << "  resident memory at 600 %                           " << figure(zoomPeak) << " MB   goal <= 160\n";
        out << "  kept after 600 % and back                          " << figure(zoomKept) << " MB   goal <= 10\n";
        out << "  page turn, next-page button to the last paint      " << figure(turnTimes) << " ms   goal <= 5\n";
    }
    results.ratio(QStringLiteral("process_start_catalogue_downloaded"), freshTimes, bareTimes, 2.0);
    results.ratio(QStringLiteral("process_start_catalogue_kept"), keptTimes, bareTimes, 2.0);
    if (!startOnly) {
        results.time(QStringLiteral("process_open_first_page_drawn"), openTimes, viewerTimes, 60);
        results.time(QStringLiteral("process_open_prompt_click_first_page_drawn"), promptTimes, viewerTimes, 40);
        results.time(QStringLiteral("process_launch_prompt_click_first_page_drawn"), promptLaunchTimes, viewerTimes,
                     110);
        results.time(QStringLiteral("process_launch_prompt_click_first_page_drawn_2000_pages"), hugeLaunchTimes,
                     viewerTimes, 125);
        results.time(QStringLiteral("process_rss_first_page"), rss, viewerRss, 64, QStringLiteral("MB"));
        results.time(QStringLiteral("process_rss_first_page_2000_over_100_pages"), growth, {}, 5, QStringLiteral("MB"));
        results.time(QStringLiteral("process_zoom_600_rss_peak"), zoomPeak, {}, 160, QStringLiteral("MB"));
        results.time(QStringLiteral("process_zoom_600_back_rss_kept"), zoomKept, {}, 10, QStringLiteral("MB"));
        results.time(QStringLiteral("process_page_turn_last_paint"), turnTimes, {}, 5);
    }
    const int result = results.print();
    x.close();
    windowManager.terminate();
    windowManager.waitForFinished(5000);
    server.terminate();
    server.waitForFinished(5000);
    return result;
}
