// bench_shell: the program's start and the opening of a book, each run in a
// child process of its own against an in-process sample publisher that
// serves the demo library with the large sample book (500 pages) as the
// student's third purchase.
//
//   1. From the start of the process to the first paint of the dashboard
//      with the user's books, the student logged in from stored credentials:
//      with the catalogue downloaded anew (no copy on disk) and with a copy
//      younger than five minutes (kept). Beside it, the reference: a bare Qt
//      program from its start to the first paint of its one window.
//   2. From pressing the read button of the downloaded large book on the
//      dashboard to the first paint of the reader with its first page.
//
//   bench_shell [--runs N]
//
// Figures are medians in milliseconds; the goals: the start at most 2.5 times
// the bare window's, the book's first page drawn 60 ms after the press, the
// process then at most 120 MB resident. A child run that did not report is
// told and left out; the RESULT lines come last. Run with
// QT_QPA_PLATFORM=offscreen.

#include "benchsupport.h"
#include "shellchild.h"

#include "samplebook/samplebook.h"
#include "samplepublisher/content_routes.h"
#include "samplepublisher/samplepublisher.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <vector>

namespace {

const char *const LARGE_CODE = "DURN0003";

} // namespace

int main(int argc, char **argv)
{
    BenchSupport::useOffscreenByDefault();
    QApplication app(argc, argv);
    if (app.arguments().contains(QStringLiteral("--child")))
        return runShellChild(app.arguments());

    const int runs = qMax(1, BenchSupport::intOption(app.arguments(), QStringLiteral("--runs"), 5));
    QTextStream out(stdout);

    // The children's data folder (HOME, inherited) and their edition.
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    const QString log = home.filePath(QStringLiteral("children.log"));

    SamplePublisher publisher;
    if (!publisher.start()) {
        out << "bench_shell: the sample publisher does not start\n";
        return 1;
    }
    QElapsedTimer making;
    making.start();
    for (const SampleBook::DemoBook &b : SampleBook::demoLibrary()) {
        if (b.spec.code == QLatin1String(LARGE_CODE))
            ContentRoutes::addBook(publisher, BenchSupport::largeBook(b.spec.code), b.entry);
    }
    out << "large sample book served as " << LARGE_CODE << ", made in " << making.elapsed() << " ms\n";
    out.flush();

    const QString edition = home.filePath(QStringLiteral("edition.json"));
    {
        QFile f(edition);
        if (!f.open(QIODevice::WriteOnly) || f.write(QJsonDocument(publisher.editionSettings()).toJson()) <= 0) {
            out << "bench_shell: cannot write the edition file\n";
            return 1;
        }
    }
    const QString self = QCoreApplication::applicationFilePath();
    const QString bare = QCoreApplication::applicationDirPath() + QStringLiteral("/shellbench_barewindow");
    const QStringList editionArgs{QStringLiteral("--edition"), edition};

    // Once, untimed: the login (which stores the credentials) and the
    // download of the large book.
    making.restart();
    const ChildRun setup = runChild(self, QStringList{"--child", "setup", LARGE_CODE} + editionArgs,
                                    {"ready", "timeout", "no edition"}, log, 600000);
    if (!setup.ok || setup.line != QLatin1String("ready")) {
        out << "bench_shell: the setup pass failed (" << setup.line << "), see " << log << "\n";
        QFile l(log);
        if (l.open(QIODevice::ReadOnly))
            out << l.readAll().right(3000) << "\n";
        return 1;
    }
    out << "login and download of the large book: " << making.elapsed() << " ms\n";
    out.flush();

    std::vector<double> bareTimes, freshTimes, keptTimes, openTimes, openSwitch, openProcess, openRss;
    int failures = 0;
    // A child run that did not give its line is counted and shown.
    const auto failed = [&](const char *what, const ChildRun &run) {
        ++failures;
        out << "  " << what << ": " << (run.ok ? run.line : QStringLiteral("no answer")) << "\n";
        out.flush();
    };
    const QStringList start = QStringList{"--child", "start"} + editionArgs;
    for (int i = 0; i < runs; ++i) {
        const ChildRun b = runChild(bare, {}, {"shown"}, log, 30000);
        if (b.ok)
            bareTimes.push_back(b.untilLineMs);
        else
            failed("bare window", b);
        removeCatalogues(home.path());
        const ChildRun fresh = runChild(self, start, {"shown", "timeout"}, log, 70000);
        if (fresh.ok && fresh.line == QLatin1String("shown"))
            freshTimes.push_back(fresh.untilLineMs);
        else
            failed("start, catalogue downloaded", fresh);
        const ChildRun kept = runChild(self, start, {"shown", "timeout"}, log, 70000);
        if (kept.ok && kept.line == QLatin1String("shown"))
            keptTimes.push_back(kept.untilLineMs);
        else
            failed("start, catalogue kept", kept);
        const ChildRun open =
            runChild(self, QStringList{"--child", "open", LARGE_CODE} + editionArgs, {"opened", "timeout"}, log, 70000);
        if (open.ok && open.line.startsWith(QLatin1String("opened "))) {
            const QStringList figures = open.line.split(QLatin1Char(' '));
            openTimes.push_back(figures.value(1).toDouble());
            openSwitch.push_back(figures.value(2).toDouble());
            openProcess.push_back(open.untilLineMs);
            if (figures.value(3).toDouble() > 0)
                openRss.push_back(figures.value(3).toDouble());
        } else {
            failed("open", open);
        }
    }

    const auto figure = [](const std::vector<double> &v) {
        return v.empty() ? QStringLiteral("-") : QString::number(BenchSupport::median(v), 'f', 1);
    };
    out << "median of " << runs << " runs, ms\n";
    out << "  bare Qt window shown (reference)        " << figure(bareTimes) << "\n";
    out << "  dashboard shown, catalogue downloaded   " << figure(freshTimes) << "   goal <= 2.5 x bare\n";
    out << "  dashboard shown, catalogue kept (<5min) " << figure(keptTimes) << "   goal <= 2.5 x bare\n";
    out << "  large book opened, first page drawn     " << figure(openTimes) << "   goal <= 60\n";
    out << "    of which the press handled            " << figure(openSwitch) << "\n";
    out << "    (its process, start to first page     " << figure(openProcess) << ")\n";
    out << "  resident memory at the first page, MB   " << figure(openRss) << "   goal <= 120\n";
    if (failures)
        out << "  (" << failures << " child runs did not report; left out)\n";
    BenchSupport::Results results(out);
    results.ratio(QStringLiteral("shell_start_catalogue_downloaded"), freshTimes, bareTimes, 2.5);
    results.ratio(QStringLiteral("shell_start_catalogue_kept"), keptTimes, bareTimes, 2.5);
    results.time(QStringLiteral("shell_open_first_page_drawn"), openTimes, {}, 60);
    results.time(QStringLiteral("shell_rss_first_page"), openRss, {}, 120, QStringLiteral("MB"));
    return results.print();
}
