// The steps and the checks the session tests share.

#include "tst_sessions.h"

#include "accounts/loginpopup.h"
#include "downloads/issuedownloadmanager.h"
#include "foundation/filemanager.h"
#include "foundation/messagebox.h"
#include "readercontroller/readercontroller.h"
#include "readerscreen/readermainwidget.h"
#include "shell/applicationpass.h"
#include "shell/appmainwindow.h"
#include "shell/archive/archiveelementscontainer.h"
#include "shell/archive/archivemainwidget.h"
#include "shell/archive/noteelement.h"
#include "shell/dashboard/bookgridwidget.h"
#include "shell/dashboard/dashboardcontroller.h"
#include "shell/dashboard/dashboardmainwidget.h"
#include "shell/mastercontroller.h"
#include "sync/sync.h"
#include "sync/syncexecutor.h"
#include "sync/syncpopup.h"
#include "sync/syncpostprocessor.h"
#include "testsupport/loginsteps.h"
#include "testsupport/publisher.h"
#include "testsupport/testsupport.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QtDebug>
#include <QtTest>

namespace Sessions {

QString bookCode() { return QStringLiteral("DURN0003"); }

Pass::Pass()
    : window(new AppMainWindow)
    , controller(new MasterController)
{
    // Nothing is waited for here: the login popup or the dashboard appears later, while events are
    // handled, so a step has to poll for it.
    controller->setMainWindow(window);
}

Pass::~Pass()
{
    // The controller was given the window's address, so it goes first and never holds a pointer to
    // a deleted window.
    delete controller;
    delete window;
}

DashboardController *Pass::dashboard() const { return controller->dashboard(); }

DashboardMainWidget *Pass::dashboardWidget() const
{
    return controller->dashboard() ? controller->dashboard()->getMainWidget() : nullptr;
}

void betweenPasses()
{
    // Deferred deletions run only when an event loop gets to them or when they are asked for by
    // type, as here. They go before the reset, so objects still waiting to be deleted do not
    // outlive the singletons they may use.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ApplicationShell::resetProcessSingletons();
}

namespace {

using TestSupport::loginField;

QPushButton *buttonWithText(QWidget *parent, const QString &text)
{
    return TestSupport::buttonWithText(parent, text, true);
}

} // namespace

bool logIn(Pass &pass, const DemoData::Account &account)
{
    // For a run without stored credentials; one that logs in by itself shows no popup and would
    // time out here, so it starts with waitForDashboard().
    SESSIONS_EXPECT(TestSupport::waitUntil([&] { return pass.controller->loginPopup() != nullptr; }, 15000));
    SESSIONS_EXPECT(TestSupport::tryLogin(pass.controller->loginPopup(), QString::fromUtf8(account.username),
                                          QString::fromUtf8(account.password)));
    SESSIONS_EXPECT(waitForDashboard(pass));
    // Later steps find the databases through FileManager, so its paths must already point at this
    // user's folder.
    SESSIONS_EXPECT(FileManager::getUserFolder().contains(QString::fromUtf8(account.username)));
    return true;
}

bool waitForDashboard(Pass &pass)
{
    SESSIONS_EXPECT(TestSupport::waitUntil([&] { return pass.dashboardWidget() != nullptr; }, 30000));
    DashboardMainWidget *w = pass.dashboardWidget();
    SESSIONS_EXPECT(pass.controller->screens()->currentWidget() == static_cast<QWidget *>(w));
    // The user's books are on it.
    SESSIONS_EXPECT(TestSupport::waitUntil([&] { return w->dashGrid()->codes().contains(bookCode()); }, 15000));
    // And it is drawn: what the start puts off until then (the repairs of
    // what a killed run left among it) is done.
    SESSIONS_EXPECT(TestSupport::waitUntil([] { return !Sync::checksHeld(); }, 15000));
    return true;
}

bool download(Pass &pass, const QString &code)
{
    IssueDownloadManager *downloads = pass.controller->issueDownloader();
    DashboardMainWidget *w = pass.dashboardWidget();
    SESSIONS_EXPECT(downloads && w);
    // The book must not be there yet, or the wait below would succeed at once without any
    // download.
    SESSIONS_EXPECT(!downloads->isDownloaded(code));
    pass.dashboard()->downloadIssue(code);
    SESSIONS_EXPECT(TestSupport::waitUntil([&] { return downloads->isDownloaded(code); }, 60000));
    // The manager's answer and the tile are separate states, so the tile gets a wait of its own.
    // It is looked up again at each poll, and a missing tile counts as not ready.
    SESSIONS_EXPECT(TestSupport::waitUntil(
        [&] {
            return w->dashGrid()->tile(code)
                && w->dashGrid()->tile(code)->currentPage() == int(BookThumb::InstalledPage);
        },
        10000));
    return true;
}

ReaderController *openBook(Pass &pass, const QString &code)
{
    if (!pass.dashboard())
        return nullptr;
    // No wait follows: the reader must exist and be the current screen by the time the emit
    // returns.
    emit pass.dashboard()->readIssue(code);
    ReaderController *reader = pass.controller->reader();
    if (!reader || pass.controller->screens()->currentWidget() != static_cast<QWidget *>(reader->getMainWidget())) {
        qWarning("openBook(): the reader is not shown");
        return nullptr;
    }
    // Pages count from 0. The steps that make and check contents work on the first page, so a
    // reader that opens elsewhere is refused.
    if (reader->getCurrentPage() != 0) {
        qWarning("openBook(): the reader is not on the first page");
        return nullptr;
    }
    return reader;
}

void backToDashboard(Pass &pass)
{
    if (ReaderController *reader = pass.controller->reader())
        emit reader->showDashboard();
}

bool synchronise(Pass &pass)
{
    DashboardMainWidget *w = pass.dashboardWidget();
    SESSIONS_EXPECT(w);
    Sync *sync = Sync::getInstance();
    // The check the service makes by itself at its start goes first (a user
    // cannot click before the events already posted are handled).
    QCoreApplication::sendPostedEvents();
    SESSIONS_EXPECT(TestSupport::waitUntil([&] { return !sync->isBusy(); }, 15000));
    // The spies are made only once the service is idle, so they count the signals of the run
    // started below and not those of its own check.
    QSignalSpy synced(sync, &Sync::synced);
    QSignalSpy failed(sync, &Sync::syncFailed);
    SESSIONS_EXPECT(QMetaObject::invokeMethod(w, "showSyncPopup"));
    SyncPopup *popup = w->syncPopup();
    SESSIONS_EXPECT(popup && popup->isVisible() && popup->currentPage());
    QPushButton *start = buttonWithText(popup->currentPage(), QStringLiteral("Avvia sincronizzazione"));
    SESSIONS_EXPECT(start);
    QTest::mouseClick(start, Qt::LeftButton);
    SESSIONS_EXPECT(w->isSyncing());
    // A failure ends the wait at once, but a success needs both the signal and an idle service:
    // with one synced signal and the service still busy, the wait goes on. After a failure the
    // wait itself succeeds, and the count checked below makes the step return false.
    if (!TestSupport::waitUntil([&] { return failed.count() > 0 || (synced.count() > 0 && !sync->isBusy()); }, 30000)) {
        qWarning() << "synchronise(): still busy" << sync->isBusy() << "synced" << sync->isSynced() << "syncing shown"
                   << w->isSyncing() << "executor" << sync->executor()->isRunning() << sync->executor()->currentIndex()
                   << "post-processor" << sync->postprocessor()->isRunning() << sync->postprocessor()->currentStep();
        for (const SamplePublisher::LoggedRequest &r : TestSupport::publisher().requests())
            if (r.path.rfind("/cm/", 0) == 0)
                qWarning() << "  request" << r.method.c_str() << r.path.c_str();
        return false;
    }
    SESSIONS_EXPECT(failed.count() == 0);
    SESSIONS_EXPECT(sync->isSynced());
    SESSIONS_EXPECT(!w->isSyncing());
    SESSIONS_EXPECT(popup->currentPage() == popup->syncedPage());
    QMetaObject::invokeMethod(w, "hideSyncPopup");
    return true;
}

bool logOut(Pass &pass)
{
    SESSIONS_EXPECT(pass.dashboard());
    MessageBox::Recorder boxes;
    // The answer is queued before the logout is started, so it is ready when the question comes
    // up.
    boxes.enqueue(MessageBox::Answer::yes());
    QSignalSpy restart(pass.dashboard(), &DashboardController::restartApplication);
    pass.dashboard()->openDashboardPopup(QStringLiteral("logout"));
    SESSIONS_EXPECT(TestSupport::waitUntil([&] { return restart.count() == 1; }, 15000));
    SESSIONS_EXPECT(boxes.count(MessageBox::Kind::Question) == 1);
    // Credentials left on disk would make the next run log in by itself.
    SESSIONS_EXPECT(!QFile::exists(FileManager::getAppFolder() + FileManager::getCredentialsFileName()));
    return true;
}

// Whether the class-management requests since the log was cleared asked
// for the resource list only: a run with nothing to do sends, fetches and
// deletes nothing.
bool onlyListRequests()
{
    for (const SamplePublisher::LoggedRequest &r : TestSupport::publisher().requests()) {
        // Requests outside /cm/ are ignored. An empty log gives true as well, so a caller that
        // expects the list to have been asked for must check that separately.
        if (r.path.rfind("/cm/", 0) == 0 && r.path != "/cm/resources/list") {
            qWarning("unexpected request %s %s", r.method.c_str(), r.path.c_str());
            return false;
        }
    }
    return true;
}

QStringList archiveTiles(Pass &pass)
{
    QStringList ids;
    DashboardMainWidget *w = pass.dashboardWidget();
    if (!w)
        return ids;
    w->showArchive();
    auto *page = qobject_cast<ArchiveMainWidget *>(w->pageStack()->currentWidget());
    if (!page) {
        qWarning("archiveTiles(): the archive page is not shown");
        return ids;
    }
    // Tiles of both containers go into one list, without the hidden ones.
    for (ArchiveElementsContainer *container : {page->ownContainer(), page->sharedContainer()})
        for (NoteElement *tile : container->elements())
            if (!tile->isHidden())
                ids << tile->getSyncId();
    ids.sort();
    w->showDashboard();
    return ids;
}

QList<QVariantMap> rows(const QString &dbPath, const QString &statement)
{
    QList<QVariantMap> out;
    // SQLite creates a missing file when it opens it, so without this check a mere look could
    // leave an empty database behind.
    if (!QFile::exists(dbPath))
        return out;
    const QString name = QStringLiteral("tst_sessions_rows");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(dbPath);
        if (db.open()) {
            QSqlQuery query(db);
            // A statement that fails, for example on a missing table, gives the same empty list as
            // one that finds no rows.
            if (query.exec(statement)) {
                while (query.next()) {
                    QVariantMap row;
                    for (int i = 0; i < query.record().count(); ++i)
                        row.insert(query.record().fieldName(i), query.value(i));
                    out << row;
                }
            }
            db.close();
        }
    }
    // The database and query objects ended with the block above; Qt warns when a connection is
    // removed while something still refers to it. Removing it frees the fixed name for the next
    // call.
    QSqlDatabase::removeDatabase(name);
    return out;
}

QString integrityCheck(const QString &dbPath)
{
    const QList<QVariantMap> answer = rows(dbPath, QStringLiteral("PRAGMA integrity_check"));
    QStringList lines;
    for (const QVariantMap &row : answer)
        lines << row.first().toString();
    // A sound file answers with the single row "ok", a damaged one with a row for each problem. A
    // file that is missing or does not open gives "(no answer)", which callers comparing with "ok"
    // count as unsound.
    return lines.isEmpty() ? QStringLiteral("(no answer)") : lines.join(QLatin1Char('\n'));
}

QStringList databasesBelow(const QString &folder)
{
    QStringList found;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        // The header is 15 characters and a zero byte; the explicit length keeps that zero in the
        // comparison. Journals and files still empty do not match, so they are not counted.
        if (file.open(QIODevice::ReadOnly) && file.read(16) == QByteArray("SQLite format 3\0", 16))
            found << path;
    }
    found.sort();
    return found;
}

QStringList widerThanOwner(const QString &folder)
{
    QStringList wide;
    // The iterator gives only what lies below the folder, so the folder itself is put in first.
    QStringList paths{folder};
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        paths << it.next();
    for (const QString &path : qAsConst(paths)) {
        const QFileInfo info(path);
        if (info.isSymLink())
            continue;
        const int mode = TestSupport::modeOf(path);
        // The mode must match exactly, so a narrower one is listed too. A file with mode 0644
        // appears as "644 " and its path.
        if (mode != (info.isDir() ? 0700 : 0600))
            wide << QString::number(mode, 8) + QLatin1Char(' ') + path;
    }
    return wide;
}

QString dataFolder() { return QDir::homePath() + QStringLiteral("/DURONA"); }

// On Unix QDir::homePath() reads HOME at each call, so dataFolder() follows the change at once.
void useHome(const QString &home) { qputenv("HOME", QFile::encodeName(home)); }

QStringList Contents::archiveScreen() const
{
    QStringList ids{note, articleNote, capture, vocalNote, articleVocalNote, notebook};
    // Sorted like the result of archiveTiles(), so the two lists can be compared directly.
    ids.sort();
    return ids;
}

QMap<QString, QVariantMap> userContentRows(const QString &code)
{
    QMap<QString, QVariantMap> out;
    const QString path = FileManager::getIssueLocalDbPath(code);
    // The ten ids of Contents::local() are looked for in these six tables, so some kinds of
    // content share a table.
    for (const char *table : {"note", "bookmark", "path", "overlaytext", "screencapture", "marker"}) {
        for (QVariantMap row : rows(path, QStringLiteral("SELECT * FROM ") + QLatin1String(table))) {
            // The map is keyed by sync id alone, so the table's name is added to the row as one
            // more column to keep its origin. Should two tables hold the same id, the row of the
            // later table replaces the other.
            row.insert(QStringLiteral("table"), QString::fromLatin1(table));
            out.insert(row.value(QStringLiteral("sync_id")).toString(), row);
        }
    }
    return out;
}

QMap<QString, QVariantMap> archiveRows()
{
    QMap<QString, QVariantMap> out;
    // Callers read kel_id in these rows: a value above 0 is their sign that the content has
    // reached the server.
    for (const QVariantMap &row : rows(FileManager::getArchiveDbPath(), QStringLiteral("SELECT * FROM contents")))
        out.insert(row.value(QStringLiteral("sync_id")).toString(), row);
    return out;
}

} // namespace Sessions
