// bench_usercontents: the cost of a page note's save, journalled so that a
// kill between its two halves is repaired at the next start, beside the
// same two halves written as two plain commits (the local row, then the
// archive record), with nothing to repair them.
//
//   bench_usercontents [--runs N]
//
// Both sides write to the same files of a data folder of the bench's own,
// on the same page, in turn. Figures are medians in milliseconds; the
// RESULT line comes last.

#include "benchsupport.h"

#include "foundation/filemanager.h"
#include "foundation/syncrestype.h"
#include "issuedata/issuemanager.h"
#include "usercontents/archivedbmanager.h"
#include "usercontents/usercontents.h"
#include "usercontents/usercontentwriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int runs = qMax(1, BenchSupport::intOption(app.arguments(), QStringLiteral("--runs"), 200));
    QTextStream out(stdout);

    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    BenchSupport::useBenchUser();
    BenchSupport::Results results(out);
    const QString code = QStringLiteral("BENCHNOTES");
    QDir().mkpath(FileManager::getIssueFolder(code));
    IssueManager *issue = IssueManager::getInstance();
    issue->setIssue(code);
    ArchiveDbManager *archive = ArchiveDbManager::getInstance();

    std::vector<double> ours, ref;
    int failed = 0;
    for (int i = 0; i < runs; ++i) {
        const QString text = QStringLiteral("nota %1").arg(i);
        QElapsedTimer t;
        t.start();
        failed += !UserContents::savePageNote(QStringLiteral("3"), text, QStringLiteral("text")).written();
        ours.push_back(t.nsecsElapsed() / 1e6);

        t.restart();
        const QString syncId = UserContentWriter::generateSyncId();
        const uint now = UserContentWriter::currentTimestamp();
        const bool written = issue->insertPageNote(QStringLiteral("3"), text, QStringLiteral("text"), syncId, now)
            && archive->insertItem(syncId, code, now, SYNC_RES_TYPE_NOTE, QString(), QString(), 0);
        ref.push_back(t.nsecsElapsed() / 1e6);
        failed += !written;
    }
    if (failed)
        results.failedSample(QStringLiteral("%1 saves failed").arg(failed));
    out << "page note save, journalled: " << BenchSupport::median(ours)
        << " ms; as two plain commits: " << BenchSupport::median(ref) << " ms (" << runs << " saves each)\n";
    // The journal adds one commit of the archive to the two of a save.
    results.ratio(QStringLiteral("note_save_journalled_vs_two_commits"), ours, ref, 1.6);
    return results.print();
}
