// A process for the save-kill test to kill: with the data folder of its
// HOME, it saves, changes and removes contents of every kind of the page
// reader and the article view through the user-contents write path, again
// and again, writing a line after each step that was reported done, until
// it is killed. With SAVE_KILL_BETWEEN=<n> it kills itself between the two
// halves of its n-th step.

#include "foundation/editionconfig.h"
#include "foundation/filemanager.h"
#include "foundation/syncrestype.h"
#include "issuedata/issuemanager.h"
#include "testsupport_user.h"
#include "usercontents/archivedbmanager.h"
#include "usercontents/contentsmanager.h"
#include "usercontents/usercontents.h"
#include "usercontents/usercontentwriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonObject>

#include <csignal>
#include <cstdio>

namespace {

void report(const char *what, const QString &syncId, int extra = 0)
{
    std::printf("%s %s %d\n", what, qPrintable(syncId), extra);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    EditionConfig::loadForTests(QJsonObject{{"ONLINE_PROBE_URL", "http://127.0.0.1:9/online"}});
    UserTestAccess::setUsername(QStringLiteral("savekills"));
    FileManager::setUserNameProvider([] { return QStringLiteral("savekills"); });
    const QString issue = qEnvironmentVariable("SAVES_ISSUE");
    FileManager::ensureFolder(FileManager::getIssueFolder(issue));
    IssueManager::getInstance()->setIssue(issue);
    ArchiveDbManager::getInstance();

    const int killAt = qEnvironmentVariableIntValue("SAVE_KILL_BETWEEN");
    int halves = 0;
    UserContentWriter::setBetweenHalvesHook([&](const QString &) {
        if (++halves == killAt)
            std::raise(SIGKILL);
    });

    // A run of its own: the ids of this run never meet an earlier run's.
    const int run = qEnvironmentVariableIntValue("SAVE_RUN");
    QStringList notes;
    for (int n = 1;; ++n) {
        const QString page = QString::number(1 + n % 20);
        UserContentWriter::Result result;
        const char *what = "SAVED";
        int extra = 0;
        switch (n % 8) {
        case 0:
            result = UserContents::savePageNote(page, QStringLiteral("nota %1").arg(n), QStringLiteral("text"));
            break;
        case 1:
            result = UserContents::saveDrawingPath(page, QStringLiteral("pen"), QStringLiteral("0,0,255"),
                                                   QStringLiteral("255"), 2, QStringLiteral("[[0,0],[%1,1]]").arg(n));
            break;
        case 2:
            result =
                UserContents::saveOverlayText(page.toInt(), 14.0f, QStringLiteral("#000000"), QStringLiteral("#ffffff"),
                                              QStringLiteral("testo %1").arg(n), QStringLiteral("[0, 0, 10, 10]"));
            break;
        case 3:
            result = UserContents::saveBookmark(QString::number(run * 100000 + n), QStringLiteral("segno %1").arg(n));
            break;
        case 4:
            result = UserContents::saveArticleNote(issue, QStringLiteral("7"), QStringLiteral("nota %1").arg(n),
                                                   QStringLiteral("text"));
            break;
        case 5: {
            if (notes.isEmpty())
                continue;
            const QString syncId = notes.last();
            const QString id = IssueManager::getInstance()->getNoteBySyncId(syncId).value("id").toString();
            result = UserContents::updateNoteText(id, QStringLiteral("cambiata %1").arg(n));
            what = "UPDATED";
            break;
        }
        case 6: {
            if (notes.size() < 2)
                continue;
            const QString syncId = notes.takeFirst();
            // A removal cut short may or may not be completed by the repair.
            report("REMOVING", syncId);
            const QString id = IssueManager::getInstance()->getNoteBySyncId(syncId).value("id").toString();
            result = UserContents::removeNote(id);
            what = "REMOVED";
            break;
        }
        case 7: {
            // A note received from the server: its record keeps the
            // server's id and address.
            const QString syncId = UserContentWriter::generateSyncId();
            extra = run * 100000 + n;
            UserContentWriter::ArchiveRecord record(issue, SYNC_RES_TYPE_NOTE);
            record.kelId = extra;
            record.url = QStringLiteral("cm://%1").arg(extra);
            ContentsManager contents(issue);
            result = UserContents::storeReceived(
                issue, QStringLiteral("note"), QStringLiteral("sync_id"), syncId, syncId, 1000, record, [&] {
                    return contents.insertPageNote(page, QStringLiteral("ricevuta"), QStringLiteral("text"), syncId,
                                                   1000);
                });
            what = "RECEIVED";
            break;
        }
        }
        if (!result.written()) {
            std::fprintf(stderr, "tst_savekills_child: step %d failed\n", n);
            return 1;
        }
        if (n % 8 == 0 || n % 8 == 4)
            notes << result.syncId;
        report(what, result.syncId, extra);
    }
}
