#pragma once

#include <QObject>
#include <QString>

#include <memory>

class IssueContentsFile;

// Writes contents received from the class-management server into the
// user-contents database of one issue, open in the reader or not: a front
// over the issue's file in the store (IssueContentsFile), which holds the
// statements. Insert-or-update by sync id (bookmarks by page), so an item
// received twice stays one row. Its connection has a name of its own, so
// the reader's connection to the same file is never replaced or removed;
// the connection is opened for each call and let go after it. Used on the
// thread that created it.
class ContentsManager : public QObject
{
    Q_OBJECT
public:
    explicit ContentsManager(const QString &issueCode, QObject *parent = nullptr);
    ~ContentsManager() override;

    QString getConnectionName() const { return connectionName; }

    bool openLocalIssueDescriptorDatabase();
    void addDatabase();
    void createTables();
    void closeDatabase();
    bool countBySyncId(const QString &syncId, const QString &tableName);
    bool countBookmarks(const QString &pageId);

    bool insertPageNote(const QString &pageId, const QString &noteText, const QString &type, const QString &syncId,
                        uint time);
    bool insertPageNoteInPlace(const QString &pageId, const QString &noteText, const QString &type,
                               const QString &syncId, uint time, double x, double y);
    bool insertPageVocalNote(const QString &pageId, const QString &audioFile, int recordingDuration, int time,
                             const QString &syncId);
    bool insertPageVocalNoteInPlace(const QString &pageId, const QString &audioFile, int recordingDuration, int time,
                                    const QString &syncId, double x, double y);
    bool insertArticleNote(const QString &articleId, const QString &noteText, const QString &type,
                           const QString &syncId, uint time);
    bool insertArticleVocalNote(const QString &articleId, const QString &audioFile, int recordingDuration,
                                const QString &syncId, uint time);
    bool setBookmark(const QString &pageId, const QString &label, const QString &syncId, uint time);
    bool insertPath(const QString &pageId, const QString &type, const QString &color, const QString &alphaChannel,
                    int weight, const QString &points, const QString &syncId, uint time);
    bool insertScreenCapture(const QString &pageId, const QString &imageFile, const QString &title,
                             const QString &syncId, uint time);
    bool insertOverlayText(const QString &syncId, uint time, int pageId, float fontSize, const QString &fontColor,
                           const QString &bgColor, const QString &body, const QString &rect);
    bool updateTextOverlay(const QString &syncId, uint time, int pageId, float fontSize, const QString &fontColor,
                           const QString &bgColor, const QString &body, const QString &rect);

    bool updateNoteText(const QString &noteId, const QString &noteText);
    bool updateNotePosition(const QString &noteId, double x, double y);
    bool deleteNote(const QString &syncId);
    bool removeBookmark(const QString &pageId);
    bool setMarkers(const QString &articleId, const QString &serializedMarkers, const QString &syncId, uint time);
    bool deleteMarkers(const QString &articleId);
    bool deletePath(const QString &pathId);
    bool deleteScreenCapture(const QString &syncId);

private:
    // Runs call on the file, opened when it is not; the connection is let
    // go after it whatever it gave.
    template <typename Call>
    bool onFile(const Call &call);

    QString issueCode;
    QString connectionName;
    std::unique_ptr<IssueContentsFile> file;
};
