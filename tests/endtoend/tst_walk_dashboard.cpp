// The walk's first start, login and dashboard, the downloads on the tiles,
// and at the end of the day the archive of what the user made.

#include "walksupport.h"

#include "downloads/issuedownloadmanager.h"
#include "foundation/filemanager.h"
#include "issuedata/catalogmanager.h"
#include "samplebook/samplebook.h"
#include "samplepublisher/content_routes.h"
#include "samplepublisher/demodata.h"
#include "shell/appmainwindow.h"
#include "shell/archive/archivecontroller.h"
#include "shell/archive/archiveelementscontainer.h"
#include "shell/archive/archivemainwidget.h"
#include "shell/archive/noteelement.h"
#include "shell/archive/notewidget.h"
#include "shell/dashboard/barbutton.h"
#include "shell/dashboard/bookbutton.h"
#include "shell/dashboard/bookgridwidget.h"
#include "shell/dashboard/bookthumb.h"
#include "shell/dashboard/dashboardcontroller.h"
#include "shell/dashboard/dashboardmainwidget.h"
#include "shell/dashboard/mainbar.h"
#include "shell/dashboard/userspace.h"
#include "shell/mastercontroller.h"
#include "testsupport/publisher.h"
#include "testsupport/testsupport.h"

#include <QDirIterator>
#include <QLabel>
#include <QProgressBar>
#include <QStackedWidget>
#include <QTextEdit>
#include <QTimer>

#include <functional>

using namespace WalkSupport;

namespace {

const QString kTextbook = QString::fromLatin1(DemoData::ISSUE_CODES[0]); // the book read all day
const QString kCancelled = QString::fromLatin1(DemoData::ISSUE_CODES[1]);
const QString kTruncated = QString::fromLatin1(DemoData::ISSUE_CODES[2]);

DashboardMainWidget *dashboardPage(WalkDay &day)
{
    return day.controller->dashboard() ? day.controller->dashboard()->getMainWidget() : nullptr;
}

BookThumb *tileOf(WalkDay &day, const QString &code)
{
    DashboardMainWidget *w = dashboardPage(day);
    return w ? w->dashGrid()->tile(code) : nullptr;
}

bool tileOn(WalkDay &day, const QString &code, BookThumb::Page page)
{
    BookThumb *tile = tileOf(day, code);
    return tile && tile->currentPage() == int(page);
}

SampleBook::IssueSpec specOf(const QString &code)
{
    for (const SampleBook::DemoBook &b : SampleBook::demoLibrary())
        if (b.spec.code == code)
            return b.spec;
    return SampleBook::IssueSpec();
}

// The files below the issue folder, relative to it (empty when there is no
// folder). Before a download it holds the book's descriptor only.
QStringList filesOfIssue(const QString &code)
{
    QStringList files;
    const QString folder = FileManager::getIssueFolder(code);
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    return files;
}

std::string packagePath(const QString &code, const char *package)
{
    return std::string(ContentRoutes::BASE_PATH) + "issue/" + code.toStdString() + package;
}

// Clicks the tile's download button and waits for the book's download to
// begin on its tile.
bool startDownload(WalkDay &day, const QString &code)
{
    BookThumb *tile = tileOf(day, code);
    if (!tile || tile->currentPage() != int(BookThumb::DownloadPage))
        return false;
    QTest::mouseClick(tile->downloadButton(), Qt::LeftButton);
    return TestSupport::waitUntil([&] { return tileOn(day, code, BookThumb::ProgressPage); }, 10000);
}

} // namespace

void walkFirstStartAndLogin(WalkDay &day)
{
    // Before the login: the popup alone, no window, no worker.
    QVERIFY(TestSupport::waitUntil([&] { return day.controller->loginPopup() != nullptr; }, 15000));
    LoginPopup *popup = day.controller->loginPopup();
    QVERIFY(TestSupport::waitUntil([&] { return popup->isVisible(); }, 5000));
    QVERIFY(!day.window->isVisible());
    QVERIFY(!day.controller->threadsStarted());
    QCOMPARE(popup->currentPage(), int(LoginPopup::InsertPage));
    const QImage loginShot = takeShot(popup, QStringLiteral("login.png"));
    QVERIFY(coloursIn(loginShot, loginShot.rect()) > 4);
    // It speaks Italian: the walk runs with the program's translation.
    QVERIFY(buttonWithText(popup, QStringLiteral("Accedi"), true));
    QVERIFY(buttonWithText(popup, QStringLiteral("Esci"), true));
    QStringList links;
    for (QLabel *label : popup->findChildren<QLabel *>())
        if (label->isVisibleTo(popup))
            links << label->text();
    QVERIFY2(links.join(' ').contains(QStringLiteral("Registrati")), qPrintable(links.join(' ')));
    QVERIFY(loginField(popup, QStringLiteral("Nome utente")));
    // The fields stand where the popup draws them, on a lighter ground.
    for (QLineEdit *e :
         {loginField(popup, QStringLiteral("Username")), loginField(popup, QStringLiteral("Password"))}) {
        QVERIFY(e && e->isVisible());
        const QPoint centre = e->mapTo(popup, e->rect().center());
        QVERIFY(qGray(loginShot.pixel(centre.x() + e->width() / 3, centre.y())) > 180);
    }

    // A wrong password: the login service's answer, as the popup shows it.
    QVERIFY(tryLogin(popup, QString::fromUtf8(DemoData::STUDENT.username), QStringLiteral("wrong-password")));
    QVERIFY(TestSupport::waitUntil([&] { return popup->currentPage() == LoginPopup::ErrorPage; }, 15000));
    const QString denied = QCoreApplication::translate("LoginPopup", DemoData::ACCESS_DENIED);
    QCOMPARE(denied, QStringLiteral("Accesso negato"));
    QCOMPARE(popup->errorText(), denied);
    bool shown = false;
    for (QLabel *label : popup->findChildren<QLabel *>())
        shown = shown || (label->isVisible() && label->text().contains(denied));
    QVERIFY2(shown, "the refusal is not on the screen");
    QVERIFY(!day.controller->threadsStarted());

    // Back to the fields; the student's own password.
    QTest::keyClick(popup, Qt::Key_Return);
    QVERIFY(TestSupport::waitUntil([&] { return popup->currentPage() == LoginPopup::InsertPage; }, 5000));
    QVERIFY(
        tryLogin(popup, QString::fromUtf8(DemoData::STUDENT.username), QString::fromUtf8(DemoData::STUDENT.password)));
    QVERIFY(TestSupport::waitUntil([&] { return day.controller->dashboard() != nullptr; }, 30000));
    QVERIFY(day.controller->loginPopup() == nullptr);
    QVERIFY(day.window->isVisible());
    QVERIFY(FileManager::getUserFolder().contains(QString::fromUtf8(DemoData::STUDENT.username)));
    // The offscreen screen is small: the window of a desktop instead.
    day.window->showNormal();
    day.window->setGeometry(0, 0, 1200, 760);

    // The dashboard lists the student's books, with their titles and covers.
    DashboardMainWidget *w = dashboardPage(day);
    QCOMPARE(day.controller->screens()->currentWidget(), static_cast<QWidget *>(w));
    QVERIFY(TestSupport::waitUntil([&] { return !w->dashGrid()->codes().isEmpty(); }, 15000));
    const QStringList codes = w->dashGrid()->codes();
    for (const char *owned : DemoData::STUDENT.releases) {
        if (!owned)
            break;
        QVERIFY2(codes.contains(QString::fromLatin1(owned)), qPrintable(codes.join(' ')));
        BookThumb *tile = tileOf(day, QString::fromLatin1(owned));
        QVERIFY(tile);
        QCOMPARE(tile->getTitle(), SampleBook::bookTitle(specOf(QString::fromLatin1(owned))));
        QCOMPARE(tile->currentPage(), int(BookThumb::DownloadPage));
    }
    QVERIFY(!codes.contains(QString::fromLatin1(DemoData::TEACHER.releases[3]))); // the teacher's only
    BookThumb *first = tileOf(day, kTextbook);
    QVERIFY(TestSupport::waitUntil(
        [&] {
            for (const char *owned : DemoData::STUDENT.releases) {
                BookThumb *tile = owned ? tileOf(day, QString::fromLatin1(owned)) : nullptr;
                if (tile && tile->thumbnailLabel()->pixmap(Qt::ReturnByValue).isNull())
                    return false;
            }
            return true;
        },
        15000));
    const QImage dashShot = takeShot(day.window, QStringLiteral("dashboard.png"));
    const QRect coverRect(first->thumbnailLabel()->mapTo(day.window, QPoint(0, 0)), first->thumbnailLabel()->size());
    QVERIFY2(coloursIn(dashShot, coverRect) > 6, "the cover is not drawn on the dashboard");
    QCOMPARE(w->mainBar()->userSpace()->greetingLabel()->text(), QStringLiteral("Ciao"));
    QCOMPARE(first->downloadButton()->text(), QStringLiteral("Scarica"));
}

void walkDownloads(WalkDay &day)
{
    IssueDownloadManager *downloads = day.controller->issueDownloader();
    SamplePublisher &publisher = TestSupport::publisher();

    // The textbook: the tile's progress runs to its end, then the book is
    // installed and offers Read.
    QVERIFY(!downloads->isDownloaded(kTextbook));
    // Each of the download's reports is looked at on the tile once the
    // dashboard has had it (this connection comes after the dashboard's).
    // The dashboard may make its tiles anew meanwhile (the catalogue or the
    // tabs' contents coming in): the report is then on the new tile.
    QVERIFY(tileOf(day, kTextbook));
    bool full = false;
    QObject watcher;
    QObject::connect(downloads, &IssueDownloadManager::downloadProgress, &watcher,
                     [&](const QString &code, qlonglong, qlonglong) {
                         BookThumb *tile = code == kTextbook ? tileOf(day, kTextbook) : nullptr;
                         QProgressBar *bar = tile ? tile->progressBar() : nullptr;
                         full = full || (bar && bar->maximum() > 0 && bar->value() == bar->maximum());
                     });
    QVERIFY(startDownload(day, kTextbook));
    QVERIFY(TestSupport::waitUntil([&] { return downloads->isDownloaded(kTextbook); }, 60000));
    QVERIFY(TestSupport::waitUntil([&] { return tileOn(day, kTextbook, BookThumb::InstalledPage); }, 10000));
    QVERIFY2(full, "the tile's progress never reached 100 %");
    QVERIFY(QFile::exists(FileManager::getIssueInstalledMarkerPath(kTextbook)));
    QVERIFY(QFile::exists(FileManager::getPageFilePath(kTextbook, 1)));
    day.book = kTextbook;

    // The second book: its page package hangs, the user cancels while the
    // first package is in; nothing of the book stays.
    ContentRoutes::setDownloadStallLimitMs(publisher, 3000);
    SamplePublisher::Fault stall;
    stall.stall = true;
    ContentRoutes::setDownloadFault(publisher, packagePath(kCancelled, "/pages/pdf"), stall);
    QVERIFY(startDownload(day, kCancelled));
    QVERIFY(TestSupport::waitUntil(
        [&] {
            BookThumb *tile = tileOf(day, kCancelled);
            return tile && tile->progressBar()->value() > 0
                && publisher.requestCount(packagePath(kCancelled, "/pages/pdf")) > 0;
        },
        20000));
    QTest::mouseClick(tileOf(day, kCancelled)->cancelButton(), Qt::LeftButton);
    QVERIFY(TestSupport::waitUntil([&] { return tileOn(day, kCancelled, BookThumb::DownloadPage); }, 10000));
    QVERIFY(TestSupport::waitUntil([&] { return !downloads->isBusy(); }, 10000));
    ContentRoutes::clearDownloadFaults(publisher);
    QVERIFY(!downloads->isDownloaded(kCancelled));
    QVERIFY(!QFile::exists(FileManager::getIssueInstalledMarkerPath(kCancelled)));
    // The packages received stay as they came (a later download reuses
    // nothing of them); nothing of them is unpacked into the book.
    QStringList unpacked;
    for (const QString &file : filesOfIssue(kCancelled))
        if (file.contains(QLatin1Char('/')))
            unpacked << file;
    QVERIFY2(unpacked.isEmpty(), qPrintable(unpacked.join(' ')));

    // The third book: the publisher cuts its page package short once. The
    // tile ends as not installed; the retry installs it.
    SamplePublisher::Fault cut;
    cut.truncateBody = true;
    cut.times = 1;
    ContentRoutes::setDownloadFault(publisher, packagePath(kTruncated, "/pages/pdf"), cut);
    QSignalSpy failed(downloads, &IssueDownloadManager::downloadFailed);
    QVERIFY(startDownload(day, kTruncated));
    QVERIFY(TestSupport::waitUntil([&] { return failed.count() == 1; }, 30000));
    QCOMPARE(failed.at(0).at(0).toString(), kTruncated);
    QVERIFY(TestSupport::waitUntil([&] { return tileOn(day, kTruncated, BookThumb::DownloadPage); }, 10000));
    QVERIFY(!downloads->isDownloaded(kTruncated));
    QVERIFY(!QFile::exists(FileManager::getIssueInstalledMarkerPath(kTruncated)));
    QVERIFY(TestSupport::waitUntil([&] { return !downloads->isBusy(); }, 10000));
    QVERIFY(startDownload(day, kTruncated));
    QVERIFY(TestSupport::waitUntil([&] { return downloads->isDownloaded(kTruncated); }, 60000));
    QVERIFY(TestSupport::waitUntil([&] { return tileOn(day, kTruncated, BookThumb::InstalledPage); }, 10000));
    QVERIFY(QFile::exists(FileManager::getPageFilePath(kTruncated, 1)));
    ContentRoutes::clearDownloadFaults(publisher);
}

void walkArchive(WalkDay &day)
{
    // Back on the dashboard: the archive lists every note and capture made.
    DashboardMainWidget *w = dashboardPage(day);
    QVERIFY(w);
    if (day.controller->screens()->currentWidget() != w)
        day.controller->showDashboard();
    QCOMPARE(day.controller->screens()->currentWidget(), static_cast<QWidget *>(w));
    BarButton *archiveButton = w->mainBar()->button(QStringLiteral("archive"));
    QVERIFY(archiveButton);
    QTest::mouseClick(archiveButton, Qt::LeftButton);
    ArchiveController *archive = day.controller->dashboard()->getArchiveController();
    ArchiveMainWidget *page = archive->getMainWidget();
    QVERIFY(TestSupport::waitUntil([&] { return page->isVisible(); }, 5000));

    auto shownIds = [&] {
        QStringList ids;
        for (NoteElement *e : page->ownContainer()->elements())
            if (!e->isHidden())
                ids << e->getSyncId();
        return ids;
    };
    QStringList every;
    for (const QStringList &ids : day.made)
        every << ids;
    QVERIFY(!every.isEmpty());
    QStringList all;
    TestSupport::waitUntil(
        [&] {
            all = shownIds();
            for (const QString &id : every)
                if (!all.contains(id))
                    return false;
            return true;
        },
        5000);
    for (const QString &id : every)
        QVERIFY2(all.contains(id), qPrintable(id + " not in " + all.join(' ')));
    for (NoteElement *e : page->ownContainer()->elements())
        QCOMPARE(e->getIssueCode(), day.book);
    const QImage shot = takeShot(day.window, QStringLiteral("archive.png"));
    // Its button stands out in yellow in the bar.
    const QColor selected = shot.pixelColor(archiveButton->mapTo(day.window, QPoint(4, archiveButton->height() / 2)));
    QVERIFY2(selected.red() > 200 && selected.green() > 180 && selected.blue() < 100, qPrintable(selected.name()));
    // Each tile is drawn with its kind's border colour.
    for (NoteElement *e : page->ownContainer()->elements()) {
        if (e->isHidden())
            continue;
        const QPoint at = e->mapTo(day.window, QPoint(e->width() / 2, 1));
        if (!shot.rect().contains(at))
            continue;
        QVERIFY2(near(shot.pixel(at), QColor(e->kindColor()).rgb(), 40),
                 qPrintable(QStringLiteral("tile %1: %2 instead of %3")
                                .arg(e->getSyncId(), QColor(shot.pixel(at)).name(), e->kindColor())));
    }

    // A double click opens an item in its panel, the next one in a panel of
    // its own: the text of the page's note, then the capture's picture.
    auto tileOf = [&](const QString &syncId) -> NoteElement * {
        for (NoteElement *e : page->ownContainer()->elements())
            if (e->getSyncId() == syncId)
                return e;
        return nullptr;
    };
    NoteElement *noteTile = tileOf(day.made.value(QStringLiteral("text")).value(0));
    QVERIFY(noteTile);
    QTest::mouseDClick(noteTile, Qt::LeftButton);
    NoteWidget *panel = nullptr;
    QVERIFY(TestSupport::waitUntil(
        [&] {
            panel = nullptr;
            for (NoteWidget *n : w->findChildren<NoteWidget *>())
                if (n->isVisible())
                    panel = n;
            return panel != nullptr;
        },
        3000));
    QTextEdit *noteText = panel->findChild<QTextEdit *>(QStringLiteral("noteText"));
    QVERIFY(noteText);
    QCOMPARE(noteText->toPlainText(), QStringLiteral("Ripassare la pagina"));
    QTest::mouseClick(panel->findChild<QPushButton *>(QStringLiteral("backButton")), Qt::LeftButton);
    QVERIFY(TestSupport::waitUntil(
        [&] {
            for (NoteWidget *n : w->findChildren<NoteWidget *>())
                if (n->isVisible())
                    return false;
            return true;
        },
        3000));
    NoteElement *captureTile = tileOf(day.made.value(QStringLiteral("capture")).value(0));
    QVERIFY(captureTile);
    QTest::mouseDClick(captureTile, Qt::LeftButton);
    QVERIFY(TestSupport::waitUntil(
        [&] {
            panel = nullptr;
            for (NoteWidget *n : w->findChildren<NoteWidget *>())
                if (n->isVisible())
                    panel = n;
            return panel != nullptr;
        },
        3000));
    QLabel *captureTitle = panel->findChild<QLabel *>(QStringLiteral("captureTitle"));
    QVERIFY(captureTitle);
    QCOMPARE(captureTitle->text(), QStringLiteral("Schema"));
    QLabel *picture = panel->findChild<QLabel *>(QStringLiteral("captureImage"));
    QVERIFY(picture && !picture->pixmap(Qt::ReturnByValue).isNull());
    QTest::mouseClick(panel->findChild<QPushButton *>(QStringLiteral("backButton")), Qt::LeftButton);

    // Filtered by kind: each filter lists exactly the contents of its kind.
    const QList<QPair<ArchiveFilter, QString>> kinds = {{ArchiveFilters::TextNotes, QStringLiteral("text")},
                                                        {ArchiveFilters::HyperlinkNotes, QStringLiteral("hyperlink")},
                                                        {ArchiveFilters::ScreenCaptures, QStringLiteral("capture")},
                                                        {ArchiveFilters::VocalNotes, QStringLiteral("vocal")}};
    for (const auto &kind : kinds) {
        archive->setFilter(kind.first);
        QStringList wanted = day.made.value(kind.second);
        wanted.sort();
        // New tiles show once the page's layout has placed them.
        QStringList shown;
        TestSupport::waitUntil(
            [&] {
                shown = shownIds();
                shown.sort();
                return shown == wanted;
            },
            3000);
        QCOMPARE(shown, wanted);
    }
    archive->setFilter(ArchiveFilters::All);
    QVERIFY(TestSupport::waitUntil([&] { return shownIds().size() == all.size(); }, 3000));
}
