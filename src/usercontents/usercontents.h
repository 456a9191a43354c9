#pragma once

#include "usercontents/usercontentwriter.h"

#include <QObject>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include <functional>

// The one write path of the user's contents, for every screen that makes
// them: a typed call per kind writes the content's row and its archive
// record in one step (through `UserContentWriter`), and every written
// content is announced once, by `contentChanged`, with its sync id and its
// resource type. The synchronisation and the archive screen listen to that
// signal; the screens only say what the user made.
//
// Used on the thread that owns the archive connection (the GUI thread).
class UserContents : public QObject
{
    Q_OBJECT
public:
    static UserContents *instance();

    // Announces a content that was written, changed or marked removed.
    static void notifyChanged(const QString &syncId, int kind);
    // Whether the archive screen lists contents of that kind.
    static bool shownInArchive(int kind);

    // A note of an article of the open issue: a text or hyperlink note
    // (type "text" / "hyperlink") or a vocal note (its recording's file and
    // duration).
    static UserContentWriter::Result saveArticleNote(const QString &issueCode, const QString &articleId,
                                                     const QString &text, const QString &type);
    static UserContentWriter::Result saveArticleVocalNote(const QString &issueCode, const QString &articleId,
                                                          const QString &file, int duration);

    // The markers of an article, in place of those it had: the new marker row
    // and its archive record, and the old record marked removed, in one
    // transaction over both files, so that a failure or a kill leaves the old
    // pair or the new one. Written means all of it.
    struct MarkersResult {
        UserContentWriter::Outcome outcome = UserContentWriter::LocalFailed;
        QString syncId;
        QString replacedSyncId; // the sync id of the row replaced, if any
        bool written() const { return outcome == UserContentWriter::Written; }
    };
    static MarkersResult replaceArticleMarkers(const QString &issueCode, const QString &articleId,
                                               const QString &serializedMarkers);

    // A notebook saved under its sync id (its folder is in place): the
    // archive record, which is the notebook's only row.
    static bool recordNotebook(const QString &syncId, uint timestamp);

    // The contents of the page reader, on a page of the issue open in it
    // (whose code the archive record carries): notes and vocal notes, in
    // the page's list or in place at (x, y), drawn paths, overlay texts,
    // screen captures (the image file is in place) and page bookmarks.
    static UserContentWriter::Result savePageNote(const QString &pageId, const QString &text, const QString &type);
    static UserContentWriter::Result savePageNoteInPlace(const QString &pageId, const QString &text,
                                                         const QString &type, double x, double y);
    static UserContentWriter::Result savePageVocalNote(const QString &pageId, const QString &file, int duration);
    static UserContentWriter::Result savePageVocalNoteInPlace(const QString &pageId, const QString &file, int duration,
                                                              double x, double y);
    static UserContentWriter::Result saveDrawingPath(const QString &pageId, const QString &pathType,
                                                     const QString &color, const QString &alphaChannel, int weight,
                                                     const QString &points);
    static UserContentWriter::Result saveOverlayText(int pageId, float fontSize, const QString &fontColor,
                                                     const QString &bgColor, const QString &text, const QString &rect);
    // A capture that is not kept is removed with its image.
    static UserContentWriter::Result saveScreenCapture(const QString &pageId, const QString &file,
                                                       const QString &title);
    static UserContentWriter::Result saveBookmark(const QString &pageId, const QString &label);

    // Changes and removals of the contents of the issue open in the reader
    // or the article view, each in one step (see `UserContentWriter::update`
    // and `remove`): a note's text or its place on the page, an overlay
    // text, and the removal of a note (by its row id), an overlay text, a
    // page's bookmark or a drawn path (by its place in the page's list).
    static UserContentWriter::Result updateNoteText(const QString &noteId, const QString &text);
    static UserContentWriter::Result updateNotePosition(const QString &noteId, double x, double y);
    static UserContentWriter::Result updateOverlayText(const QString &syncId, int pageId, float fontSize,
                                                       const QString &fontColor, const QString &bgColor,
                                                       const QString &text, const QString &rect);
    static UserContentWriter::Result removeNote(const QString &noteId);
    static UserContentWriter::Result removeOverlayText(const QString &syncId);
    static UserContentWriter::Result removePageBookmark(const QString &pageId);
    static UserContentWriter::Result removeDrawingPath(const QString &pageId, int index);
    // Every drawn path of the page, one by one; a path that cannot be
    // removed stays whole. The number of paths removed.
    static int removeDrawingPathsOfPage(const QString &pageId);

    // A finished digital test: its row in the table `tests` of the test
    // store (the open connection `store`) and the archive record of its
    // report. The row's time is in milliseconds. An empty sync id is
    // replaced by a new one.
    struct TestResult {
        QString issueCode;
        QString pageId;
        QString areaId;
        QString result;
        QString report;
    };
    static UserContentWriter::Result saveTestResult(QSqlDatabase store, const TestResult &test, const QString &syncId);
    // A test received from the server, under the server's sync id and time
    // and with its address, owner and id on the archive record: stored so,
    // it is in step with the server's copy and is not sent back.
    static UserContentWriter::Result storeReceivedTestResult(QSqlDatabase store, const TestResult &test,
                                                             const QString &syncId, uint timestamp, const QString &url,
                                                             const QString &ownerId, int kelId);

    // A content received from the server, stored under the server's sync
    // id and time with its record (address, owner, id): the rows of the
    // issue's table whose column has the key (the content's own row, or
    // the row it replaces) are read first, `writeRow` writes the received
    // row, then the record is written; when the archive refuses the record
    // those rows are put back as they were, so a refusal leaves neither
    // half (ArchiveFailed).
    static UserContentWriter::Result storeReceived(const QString &issueCode, const QString &table,
                                                   const QString &column, const QVariant &key, const QString &syncId,
                                                   uint timestamp, const UserContentWriter::ArchiveRecord &record,
                                                   const std::function<bool()> &writeRow);

    // Completes or undoes the saves that a kill cut between their two
    // halves (journalled by `UserContentWriter`): a written local row gets
    // its record, a removal marked in the archive loses its local row, a
    // change gets its record's new time. Run before anything lists or sends
    // the user's contents. The number of contents repaired.
    static int repairInterruptedSaves();
    // Rows of the user's installed books that an older build left without
    // their archive record (a kill between the two commits of a save): each
    // one that the server does not know (`serverSyncIds`, every name of the
    // server's list) gets its record as a new content of the user, so that
    // it is sent. Looks once per user folder and run. The number recorded.
    static int adoptUnrecordedRows(const QSet<QString> &serverSyncIds);
    // For tests: the next adoptUnrecordedRows looks again.
    static void forgetAdoptedFolders();

signals:
    void contentChanged(const QString &syncId, int kind);

private:
    UserContents() = default;
};
