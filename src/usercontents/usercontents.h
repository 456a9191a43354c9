#pragma once

#include "usercontents/usercontentwriter.h"

#include <QObject>
#include <QString>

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
    // Tells the user that what was made could not be saved (nothing of it
    // was kept).
    static void reportSaveFailed();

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
    struct MarkersResult
    {
        UserContentWriter::Outcome outcome = UserContentWriter::LocalFailed;
        QString syncId;
        QString replacedSyncId;  // the sync id of the row replaced, if any
        bool written() const { return outcome == UserContentWriter::Written; }
    };
    static MarkersResult replaceArticleMarkers(const QString &issueCode, const QString &articleId,
                                               const QString &serializedMarkers);

    // A notebook saved under its sync id (its folder is in place): the
    // archive record, which is the notebook's only row.
    static bool recordNotebook(const QString &syncId, uint timestamp);

signals:
    void contentChanged(const QString &syncId, int kind);

private:
    UserContents() = default;
};
