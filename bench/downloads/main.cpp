// Downloads and installs a 300-page sample book, and one four times its
// size, from the local sample publisher through the issue downloader, and
// times the transfer and the unpacking apart; beside it, in turn, curl
// fetches the same six packages from the same server onto the same disk and
// unzip extracts them (six at once), as the reference. The program unpacks
// each package while the next one downloads, so its unpacking column is
// what is left of it once the last package is in. The goal: the install
// within 0.8 of the reference at both sizes. The RESULT lines come last.
//
//   bench_downloads [--pages N] [--runs N]

#include "benchsupport.h"
#include "content_routes.h"
#include "downloads/downloadmanager.h"
#include "downloads/issuedownloadmanager.h"
#include "downloads/webserviceapi.h"
#include "foundation/editionconfig.h"
#include "foundation/filemanager.h"
#include "samplebook/samplebook.h"
#include "samplepublisher.h"
#include "testsupport_user.h"

#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QTimer>

#include <algorithm>

namespace {

struct Times {
    double transferMs = 0;
    double unpackMs = 0;
};

using BenchSupport::median;

// The program's issue downloader and its package downloader, each on the
// thread of its own that the program gives them, kept for every run.
class Installer
{
public:
    Installer()
    {
        m_downloader = new DownloadManager;
        m_downloader->moveToThread(&m_downloaderThread);
        QObject::connect(&m_downloaderThread, &QThread::started, m_downloader, &DownloadManager::init);
        QObject::connect(&m_downloaderThread, &QThread::finished, m_downloader, &QObject::deleteLater);
        m_downloaderThread.start();
        m_manager = new IssueDownloadManager;
        m_manager->setDownloadManager(m_downloader);
        m_manager->moveToThread(&m_managerThread);
        QObject::connect(&m_managerThread, &QThread::finished, m_manager, &QObject::deleteLater);
        m_managerThread.start();
    }
    ~Installer()
    {
        m_managerThread.quit();
        m_managerThread.wait();
        m_downloaderThread.quit();
        m_downloaderThread.wait();
    }

    // One install; false on failure. Transfer: from the request to the last
    // package in (sizes included); unpacking: from there to the install
    // (the unpacking of the packages before the last runs meanwhile).
    bool install(const QString &code, Times *times)
    {
        QElapsedTimer clock;
        qint64 unzipping = -1;
        qint64 done = -1;
        bool ok = false;
        QEventLoop loop;
        QObject context;
        QObject::connect(m_manager, &IssueDownloadManager::unzipping, &context,
                         [&](const QString &) { unzipping = clock.elapsed(); });
        QObject::connect(m_manager, &IssueDownloadManager::downloadComplete, &context, [&](const QString &) {
            done = clock.elapsed();
            ok = true;
            loop.quit();
        });
        QObject::connect(m_manager, &IssueDownloadManager::downloadFailed, &context,
                         [&](const QString &) { loop.quit(); });
        QTimer::singleShot(300000, &loop, &QEventLoop::quit);
        clock.start();
        QMetaObject::invokeMethod(m_manager, "downloadIssue", Q_ARG(QString, code));
        loop.exec();
        if (!ok || unzipping < 0)
            return false;
        times->transferMs = double(unzipping);
        times->unpackMs = double(done - unzipping);
        return true;
    }

private:
    QThread m_downloaderThread;
    QThread m_managerThread;
    DownloadManager *m_downloader = nullptr;
    IssueDownloadManager *m_manager = nullptr;
};

bool run(const QString &program, const QStringList &args)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, args);
    return process.waitForFinished(300000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// The same six packages with curl (sizes, then bodies) and unzip.
bool referenceOnce(const QString &code, const QString &dir, Times *times)
{
    WebserviceAPI *api = WebserviceAPI::getInstance();
    const QList<QPair<QString, QString>> packages = {
        {api->getIssueDescriptorUrl(code), "issue.zip"}, {api->getArticlesUrl(code), "articles.zip"},
        {api->getExtrasUrl(code), "extras.zip"},         {api->getPdfPackUrl(code), "pdf.zip"},
        {api->getRasterUrl(code, 20), "thumbs.zip"},     {api->getSearchDataUrl(code), "searchdata.zip"}};
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    QElapsedTimer clock;
    clock.start();
    QStringList headArgs = {"-s", "-f", "-I"};
    for (const auto &p : packages)
        headArgs << p.first << "-o"
                 << "/dev/null";
    if (!run("curl", headArgs))
        return false;
    QStringList getArgs = {"-s", "-f"};
    for (const auto &p : packages)
        getArgs << p.first << "-o" << dir + "/" + p.second;
    if (!run("curl", getArgs))
        return false;
    times->transferMs = double(clock.elapsed());
    clock.restart();
    QList<QProcess *> unzips;
    for (const auto &p : packages) {
        auto *process = new QProcess;
        const QString target = p.second == "thumbs.zip" ? dir + "/thumbs" : dir;
        process->start("unzip", {"-q", "-o", dir + "/" + p.second, "-d", target});
        unzips << process;
    }
    bool ok = true;
    for (QProcess *process : unzips) {
        ok = ok && process->waitForFinished(300000) && process->exitCode() == 0;
        delete process;
    }
    times->unpackMs = double(clock.elapsed());
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    QCommandLineOption pagesOption("pages", "Pages of the sample book.", "n", "300");
    QCommandLineOption runsOption("runs", "Runs of each side.", "n", "3");
    parser.addOptions({pagesOption, runsOption});
    parser.addHelpOption();
    parser.process(app);
    const int pages = qMax(1, parser.value(pagesOption).toInt());
    const int runs = qMax(1, parser.value(runsOption).toInt());
    QTextStream out(stdout);

    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    UserTestAccess::setUsername("bench");
    SamplePublisher publisher;
    if (!publisher.start()) {
        out << "bench_downloads: the sample publisher did not start\n";
        return 1;
    }
    EditionConfig::loadForTests(publisher.editionSettings());
    ContentRoutes::clearBooks(publisher);
    if (QStandardPaths::findExecutable("curl").isEmpty() || QStandardPaths::findExecutable("unzip").isEmpty())
        out << "curl or unzip is missing: the reference column stays empty\n";
    // The settings store is first opened on the GUI thread, as in the program.
    WebserviceAPI::getInstance()->getCatalogUrl();
    Installer installer;
    BenchSupport::Results results(out);
    auto cell = [](const QList<double> &v) {
        return v.isEmpty() ? QString("-").rightJustified(12)
                           : QString::number(median(v), 'f', 0).rightJustified(9) + " ms";
    };

    for (const int bookPages : {pages, 4 * pages}) {
        SampleBook::IssueSpec spec;
        spec.code = QStringLiteral("BENCH%1").arg(bookPages);
        spec.pages = bookPages;
        spec.seed = 300;
        QElapsedTimer making;
        making.start();
        ContentRoutes::addBook(publisher, spec);
        const QString packages = ContentRoutes::packageFolder(publisher, spec.code);
        qint64 bytes = 0;
        for (const QFileInfo &info : QDir(packages).entryInfoList({"*.zip"}, QDir::Files))
            bytes += info.size();
        out << "\nSample book: " << bookPages << " pages, six packages " << QString::number(bytes / 1048576.0, 'f', 1)
            << " MiB (made in " << making.elapsed() << " ms)\n";
        out.flush();

        QList<double> ourTransfer, ourUnpack, refTransfer, refUnpack;
        std::vector<double> ourTotal, refTotal;
        for (int i = 0; i < runs; ++i) {
            QDir(FileManager::getIssuesFolder()).removeRecursively();
            Times ours;
            if (installer.install(spec.code, &ours)) {
                ourTransfer << ours.transferMs;
                ourUnpack << ours.unpackMs;
                ourTotal.push_back(ours.transferMs + ours.unpackMs);
            } else {
                results.failedSample(QStringLiteral("install of %1 pages, run %2").arg(bookPages).arg(i + 1));
            }
            Times reference;
            if (referenceOnce(spec.code, home.path() + "/reference", &reference)) {
                refTransfer << reference.transferMs;
                refUnpack << reference.unpackMs;
                refTotal.push_back(reference.transferMs + reference.unpackMs);
            } else {
                results.failedSample(QStringLiteral("curl and unzip of %1 pages, run %2").arg(bookPages).arg(i + 1));
            }
        }
        QDir(home.path() + "/reference").removeRecursively();
        QDir(FileManager::getIssuesFolder()).removeRecursively();

        out << "Median of " << runs << " runs     program         curl/unzip\n";
        out << "transfer (HEAD+GET)  " << cell(ourTransfer) << "   " << cell(refTransfer) << "\n";
        out << "unpacking (6 zips)   " << cell(ourUnpack) << "   " << cell(refUnpack) << "\n";
        out << "total                " << cell(QList<double>(ourTotal.cbegin(), ourTotal.cend())) << "   "
            << cell(QList<double>(refTotal.cbegin(), refTotal.cend())) << "\n";
        out.flush();
        results.ratio(QStringLiteral("downloads_%1_pages").arg(bookPages), ourTotal, refTotal, 0.8);
    }
    publisher.stop();
    return results.print();
}
