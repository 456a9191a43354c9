#pragma once

#include "foundation/listmapmodel.h"
#include "issuedata/contentrecords.h"
#include "issuedata/keptsql.h"

#include <functional>
#include <optional>

#include <QMap>
#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

class QSqlQuery;

// What the reader shows of the user's own contents on a page, as the map
// calls of each give it.
struct PageContents {
    ListMapModel paths;        // getPathsByPage
    ListMapModel inPlaceNotes; // getInPlaceNotesByPage
    ListMapModel overlayTexts; // getAllOverlayTextsByPage
    bool bookmarked = false;   // countPageBookmarks
};

// The same contents as the records behind those maps.
struct PageContentRecords {
    PathRecords paths;               // pathsOfPage
    NoteRecords inPlaceNotes;        // inPlaceNotesOfPage
    OverlayTextRecords overlayTexts; // overlayTextsOfPage
    bool bookmarked = false;         // countPageBookmarks
};

// The user's contents of one book: its user-contents file ("local.db" of
// the issue's folder) with its six tables (bookmarks, article markers,
// notes, strokes, screen captures, overlay texts). The store owns the
// file's schema, the reads and writes of the book open in the reader and
// the marker transactions (of the open book alone, and over the book's file
// and the archive together).
//
// The open book's store belongs to `IssueManager`, which tells it the issue
// and its pages' labels. It is used from the thread that created it (the
// GUI thread) only. Writes go through a named connection, opened and closed
// per call; reads through a connection of their own that stays open for the
// issue, with their statements kept prepared. The file is created with its
// tables when missing, and its missing tables are made on every open.
class IssueContentsStore : public QObject
{
    Q_OBJECT
public:
    // What the store asks of the book: the label of a page by its id (the
    // id as text and as a number) and the page ids by position.
    struct BookPages {
        std::function<QString(const QString &pageId)> label;
        std::function<QString(int pageId)> labelById;
        std::function<QMap<int, QString>()> idsByPosition;
    };

    explicit IssueContentsStore(BookPages pages, QObject *parent = nullptr);
    ~IssueContentsStore() override;

    // ---- The file and its connections --------------------------------------
    // The issue whose file is used; the connections of the previous one are
    // released first.
    void setIssue(const QString &issueCode);
    QString getLocalDbConnectionName() const;
    bool openLocalDb();
    void closeLocalDb();
    void addLocalDatabase();

    // ---- Schema ------------------------------------------------------------
    void createLocalTables();
    // The six statements that create the tables of a user-contents file.
    static QStringList localTableStatements();
    // The indexes of those tables, and both together (what every open of the
    // user-contents file creates when missing).
    static QStringList localIndexStatements();
    static QStringList localSchemaStatements();
    // The file's tables, by name; a table name of a statement is one of them.
    static const QStringList &tableNames();

    // ---- Bookmarks and article markers -------------------------------------
    bool addPageBookmark(const QString &pageId, const QString &label, const QString &syncId, uint timestamp);
    bool countPageBookmarks(const QString &pageId);
    bool removePageBookmark(const QString &pageId);
    QString getPageBookmarkSyncId(const QString &pageId);
    ListMapModel getBookmarksByPage(const QString &pageId);
    ListMapModel getAllBookmarks();
    bool countArticleBookmarks(const QString &articleId);
    bool addArticleBookmark(const QString &articleId, const QString &label);
    bool removeArticleBookmark(const QString &articleId);
    bool setMarkers(const QString &articleId, const QString &serializedMarkers, const QString &syncId, uint timestamp);
    bool deleteMarkers(const QString &articleId);
    QString getMarkers(const QString &articleId);
    QString getMarkersSyncId(const QString &articleId);
    // Puts a new marker row in place of the article's row in one transaction
    // of the user-contents file. `alongside` runs inside it once the new row
    // is written and before the commit (the archive record is written there);
    // when it or any step fails, the old row stays as it was.
    bool replaceMarkers(const QString &articleId, const QString &serializedMarkers, const QString &syncId,
                        uint timestamp, const std::function<bool()> &alongside = {});

    // The marker row of an article replaced in the user-contents file of any
    // issue and the archive file, in one transaction over both (the archive
    // attached as "archive"): a kill leaves both as they were or both new.
    // `alongside` writes the archive's half through the query given, after
    // the new row and before the commit, knowing the sync id of the row
    // replaced (empty when there was none); it fills error when it fails.
    enum class MarkersOutcome { Written, LocalFailed, AlongsideFailed };
    struct MarkersReplacement {
        MarkersOutcome outcome = MarkersOutcome::LocalFailed;
        QString replacedSyncId;
    };
    using MarkersAlongside = std::function<bool(QSqlQuery &query, const QString &replacedSyncId, QString *error)>;
    static MarkersReplacement replaceMarkersWithArchive(const QString &localPath, const QString &archivePath,
                                                        const QString &articleId, const QString &serializedMarkers,
                                                        const QString &syncId, uint timestamp,
                                                        const MarkersAlongside &alongside, QString *error);

    // ---- Notes -------------------------------------------------------------
    bool insertPageNote(const QString &pageId, const QString &noteText, const QString &type, const QString &syncId,
                        uint timestamp);
    bool insertPageNoteInPlace(const QString &pageId, const QString &noteText, const QString &type,
                               const QString &syncId, uint timestamp, double x, double y);
    bool insertPageVocalNote(const QString &pageId, const QString &associatedFile, int recordingDuration,
                             uint timestamp, const QString &syncId);
    bool insertPageVocalNoteInPlace(const QString &pageId, const QString &associatedFile, int recordingDuration,
                                    uint timestamp, const QString &syncId, double x, double y);
    bool insertArticleNote(const QString &articleId, const QString &noteText, const QString &type,
                           const QString &syncId, uint timestamp);
    bool insertArticleVocalNote(const QString &articleId, const QString &associatedFile, int recordingDuration,
                                const QString &syncId, uint timestamp);
    bool updateNoteText(const QString &noteId, const QString &noteText, uint timestamp);
    bool updateNotePosition(const QString &noteId, uint timestamp, double x, double y);
    bool deleteNote(const QString &noteId);
    QString getNoteSyncId(const QString &noteId);
    ListMapModel getAllNotes();
    ListMapModel getNotesByPage(const QString &pageId);
    ListMapModel getTextNotesByPage(const QString &pageId);
    ListMapModel getVocalNotesByPage(const QString &pageId);
    ListMapModel getHyperlinkNotesByPage(const QString &pageId);
    ListMapModel getTextNotesByArticle(const QString &articleId);
    ListMapModel getHyperlinkNotesByArticle(const QString &articleId);
    ListMapModel getVocalNotesByArticle(const QString &articleId);
    ListMapModel getInPlaceNotesByPage(const QString &pageId);
    QString getLastNoteId();
    QVariantMap getNoteById(const QString &noteId);
    QVariantMap getInPlaceNoteById(const QString &noteId);
    QVariantMap getNoteBySyncId(const QString &syncId);

    // ---- Drawings, screen captures, overlay texts --------------------------
    bool insertPath(const QString &pageId, const QString &type, const QString &color, const QString &alphaChannel,
                    int weight, const QString &points, const QString &syncId, uint timestamp);
    ListMapModel getPathsByPage(const QString &pageId);
    bool countPathsOfPage(const QString &pageId);
    QStringList getPathSyncIdsOfPage(const QString &pageId);
    bool deletePathsOfPage(const QString &pageId);
    QString getPathSyncIdByIndex(int index, const QString &pageId);
    bool deletePathByIndex(int index, const QString &pageId);
    bool deletePath(const QString &id);
    QVariantMap getPath(const QString &id);
    bool insertScreenCapture(const QString &pageId, const QString &associatedFile, const QString &title,
                             const QString &syncId, uint timestamp);
    bool insertOverlayText(const QString &syncId, uint timestamp, int pageId, float fontSize, const QString &fontColor,
                           const QString &bgColor, const QString &body, const QString &rect);
    bool updateTextOverlay(const QString &syncId, uint timestamp, int pageId, float fontSize, const QString &fontColor,
                           const QString &bgColor, const QString &body, const QString &rect);
    bool deleteOverlayText(const QString &syncId);
    ListMapModel getAllOverlayTextsByPage(int pageId);
    bool updateOverlayTextRect(const QString &syncId, const QString &rect);
    ListMapModel getAllOverlayTexts();
    // A page's strokes, in-place notes, overlay texts and bookmark read
    // together, in one read of the file: the page turn's reads.
    PageContents pageContents(const QString &pageId);
    // The same, as records, in one read of the file too.
    PageContentRecords pageContentRecords(const QString &pageId);

    // ---- Typed reads -------------------------------------------------------
    // The records behind the map calls above, which are made from these.
    // An unknown id gives a record that is not valid.
    // The page's notes and the issue's, newest first (as getNotesByPage and
    // getAllNotes); the in-place ones of a page (as getInPlaceNotesByPage).
    NoteRecords notesOfPage(const QString &pageId);
    NoteRecords inPlaceNotesOfPage(const QString &pageId);
    NoteRecords allNoteRecords();
    // An article's notes of one type (NOTE_TYPE_TEXT, ...), newest first.
    NoteRecords notesOfArticle(const QString &articleId, const QString &type);
    NoteRecord noteRecord(const QString &noteId);
    // The last row with the sync id, as getNoteBySyncId.
    NoteRecord noteRecordBySyncId(const QString &syncId);
    // The page's strokes, oldest first, and one stroke by id.
    PathRecords pathsOfPage(const QString &pageId);
    PathRecord pathRecord(const QString &id);
    // The page's overlay texts and all of them, newest first.
    OverlayTextRecords overlayTextsOfPage(int pageId);
    OverlayTextRecords allOverlayTextRecords();

private:
    IssueContentsStore(const IssueContentsStore &) = delete;
    IssueContentsStore &operator=(const IssueContentsStore &) = delete;

    bool onOwnerThread(const char *context) const;
    void releaseConnection(QSqlDatabase &handle, const QString &name);
    bool localDbReady();
    bool runLocal(const QString &statement, const QVariantList &values, qint64 *insertId = nullptr);
    bool runLocalReporting(const QString &statement, const QVariantList &values, QString *error);
    bool insertNote(const QString &statement, const QVariantList &values);
    ListMapModel bookmarksOfPage(QSqlQuery &query, const QString &pageId);
    static QString pathIndexSelect(const char *head);

    // The kept statement back at its start, to be bound; null when the
    // connection or the statement cannot be had.
    SqliteColumns::Statement *localStatement(const KeptSql &statement);
    template <typename... Values>
    QString localString(const KeptSql &statement, const Values &...values);
    template <typename... Values>
    int localCount(const KeptSql &statement, const Values &...values);
    // Every row of statement on the read connection, made by read from the
    // current row of a kept statement; ran, when given, tells whether it ran.
    template <typename Record, typename... Values>
    QVector<Record> localRows(const KeptSql &statement, Record (*read)(const SqliteColumns::Statement &), bool *ran,
                              const Values &...values);
    // The rows of ordered ("... ORDER BY timestamp, id", both ascending or
    // both descending as newestFirst says) read through unordered, the same
    // select without its ORDER BY, and put in that order here: SQLite's
    // sorter costs more than reading the few rows of a page. Rows whose
    // order SQLite could give otherwise (a timestamp that is not a whole
    // number or null, an id that is not a whole number, two rows alike in
    // both) are read through ordered itself.
    struct RowOrder {
        int timestampColumn;
        int idColumn;
        bool newestFirst;
    };
    template <typename Record, typename... Values>
    QVector<Record> localRowsInOrder(const KeptSql &unordered, const KeptSql &ordered, RowOrder order,
                                     Record (*read)(const SqliteColumns::Statement &), bool *ran,
                                     const Values &...values);

    // Reads of the user contents go through a connection of their own that
    // stays open for the issue, with its statements kept prepared; writes
    // keep the named connection, opened and closed per call.
    bool localReadsReady();
    void closeLocalReads();
    // A read transaction on the read connection, begun when none is open
    // yet: the statements inside it take the file's lock and look for a
    // journal once. Only reads may run until it ends (a write through
    // another connection would wait for its lock).
    bool beginLocalReads();
    void endLocalReads();
    // The user-contents file is looked at (its name, and whether another
    // file took that name) once per pass of the event loop: set once it
    // was, cleared by the next pass.
    bool readFileChecked();
    // The number a page id spells, bound in its place to the page_id column
    // of note, path and bookmark on the read connection when those columns
    // hold whole numbers (their INTEGER affinity turns the id's text into
    // that number before it is compared): SQLite then copies and converts
    // no text per statement. -1 when the id goes in as text.
    qint64 numericPageId(const QString &pageId) const;
    // read(id) with the page id as it is bound to those columns: its number
    // where numericPageId gives one, once the read connection is there
    // (which tells the columns' affinity), else its text.
    template <typename Read>
    auto withBoundPageId(const QString &pageId, Read &&read)
    {
        if (localReadsReady()) {
            const qint64 number = numericPageId(pageId);
            if (number >= 0)
                return read(number);
        }
        return read(pageId);
    }

    BookPages m_pages;
    QString m_issueCode;
    QSqlDatabase m_localDb;
    // Id of the note this object inserted last in the open issue, -1 when none.
    qint64 m_lastInsertedNoteId = -1;

    QSqlDatabase m_readDb;
    // The statements of the reads on that connection, kept prepared.
    KeptStatements m_readStatements;
    quint64 m_readDevice = 0;
    quint64 m_readInode = 0;
    bool m_readFileChecked = false;
    // The SQLite handle under m_readDb while it is open, taken once.
    sqlite3 *m_readHandle = nullptr;
    // Whether the page_id columns of note, path and bookmark have INTEGER
    // affinity on the read connection (read as it opens).
    bool m_numericPageIds = false;
    // The thread of the page's read pass under way (pageContentRecords),
    // which has checked the thread, the file and the connection at its start.
    Qt::HANDLE m_readPassThread = nullptr;
};

// The user-contents file of any issue, open in the reader or not, on a
// connection of a name of its own: the open book's connections to the same
// file (IssueContentsStore's) are never replaced or removed. The contents
// received from the class-management server are written through it,
// insert-or-update by sync id (bookmarks by page), so that an item received
// twice stays one row; the rows that a save changes are read and put back
// through it; the start's repair and cleanup look into it; the archive
// screen and the synchronisation read and remove contents by sync id
// through it.
//
// An open registers the connection and release() (or the destructor)
// removes the registration again. The calls below other than the opens run
// on the connection as it is: they fail when it is not open. Used on the
// thread that opened it.
class IssueContentsFile
{
public:
    // An empty connection name is replaced by one of its own.
    explicit IssueContentsFile(const QString &issueCode, const QString &connectionName = QString());
    // The issue's contents in the file at filePath instead of the issue's
    // own (the archive's views are given the path); an empty path names no
    // file.
    IssueContentsFile(const QString &issueCode, const QString &connectionName, const QString &filePath);
    ~IssueContentsFile();

    QString issueCode() const { return m_issueCode; }
    QString connectionName() const { return m_connectionName; }
    // The file of the issue; empty for an empty or unsafe issue code.
    QString path() const;
    // The text of the connection's last error (of its open, or of the last
    // statement that failed).
    QString lastError() const;

    // ---- The connection ----------------------------------------------------
    // Opens the file, making it (owner-only first) when it is missing; the
    // tables and indexes the file lacks are made in both cases (a kill
    // right after it was made leaves it without them). A registration of
    // the same name is replaced. An issue code that names no file makes
    // nothing; without its issue folder the file is not made.
    bool open();
    // Opens the file only when it exists, never making it or a table.
    bool openExisting();
    bool isOpen() const { return m_db.isOpen(); }
    // Registers the connection to the file, not opened yet (replacing a
    // registration of the same name).
    void addConnection();
    // Closes the connection and removes its registration.
    void release();
    // The tables and indexes the open file lacks, made.
    void createTables();

    // ---- Received contents -------------------------------------------------
    // Whether a row of the table (one of IssueContentsStore::tableNames())
    // has the sync id; whether the page has a bookmark.
    bool countBySyncId(const QString &syncId, const QString &table);
    bool countBookmarks(const QString &pageId);
    // The writers: the row of the sync id (of the page for a bookmark) is
    // updated when there is one, else one is inserted. error, when given,
    // takes the text of what failed.
    bool storePageNote(const QString &pageId, const QString &noteText, const QString &type, const QString &syncId,
                       uint time);
    bool storePageNoteInPlace(const QString &pageId, const QString &noteText, const QString &type,
                              const QString &syncId, uint time, double x, double y);
    bool storePageVocalNote(const QString &pageId, const QString &audioFile, int recordingDuration, int time,
                            const QString &syncId);
    bool storePageVocalNoteInPlace(const QString &pageId, const QString &audioFile, int recordingDuration, int time,
                                   const QString &syncId, double x, double y);
    bool storeArticleNote(const QString &articleId, const QString &noteText, const QString &type, const QString &syncId,
                          uint time);
    bool storeArticleVocalNote(const QString &articleId, const QString &audioFile, int recordingDuration,
                               const QString &syncId, uint time);
    bool storeBookmark(const QString &pageId, const QString &label, const QString &syncId, uint time,
                       QString *error = nullptr);
    // The stored type follows the alpha channel: "marker" for 130, "pen"
    // otherwise.
    bool storePath(const QString &pageId, const QString &color, const QString &alphaChannel, int weight,
                   const QString &points, const QString &syncId, uint time, QString *error = nullptr);
    bool storeScreenCapture(const QString &pageId, const QString &imageFile, const QString &title,
                            const QString &syncId, uint time);
    bool storeOverlayText(const QString &syncId, uint time, int pageId, float fontSize, const QString &fontColor,
                          const QString &bgColor, const QString &body, const QString &rect, QString *error = nullptr);
    bool updateOverlayText(const QString &syncId, uint time, int pageId, float fontSize, const QString &fontColor,
                           const QString &bgColor, const QString &body, const QString &rect, QString *error = nullptr);
    // The article's markers row in place of the one it had: the old row is
    // removed, then the new one written (the open book's replaceMarkers
    // does both in one transaction).
    bool storeMarkers(const QString &articleId, const QString &serializedMarkers, const QString &syncId, uint time,
                      QString *error = nullptr);
    bool updateNoteText(const QString &noteId, const QString &noteText);
    bool updateNotePosition(const QString &noteId, double x, double y);
    bool deleteNoteBySyncId(const QString &syncId);
    // False, with nothing run, when the page has no bookmark.
    bool removeBookmark(const QString &pageId);
    bool deleteMarkers(const QString &articleId);
    bool deletePath(const QString &pathId);
    // The capture's row and its image, which is removed only when it lies
    // among the issue's captures ("screenCaptures/" of its folder). The
    // result is the removal of the row's.
    bool deleteScreenCapture(const QString &syncId);

    // ---- Contents by sync id -----------------------------------------------
    // The rows as the file has them, every column found by its name: a file
    // of an earlier version may lack one, which reads as empty. Nothing when
    // there is no such row or the file cannot be read.
    // The first note of the sync id, and every note in the file's order.
    std::optional<NoteRecord> noteBySyncId(const QString &syncId);
    NoteRecords notes();
    // The first capture of the sync id, and every capture in the file's order.
    std::optional<ScreenCaptureRecord> screenCaptureBySyncId(const QString &syncId);
    ScreenCaptureRecords screenCaptures();
    // The first bookmark, stroke or article markers of the sync id.
    std::optional<BookmarkRecord> bookmarkBySyncId(const QString &syncId);
    std::optional<PathRecord> pathBySyncId(const QString &syncId);
    std::optional<MarkersRecord> markersBySyncId(const QString &syncId);
    // The last overlay text of the sync id, as every view of it reads it
    // (a file without one of its columns gives none).
    std::optional<OverlayTextRecord> overlayTextBySyncId(const QString &syncId);
    // Removes the rows of the table (one of IssueContentsStore::tableNames())
    // that have the sync id; false when that could not be done.
    bool deleteBySyncId(const QString &table, const QString &syncId);

    // ---- Rows kept to be put back ------------------------------------------
    // The rows of one of the file's tables whose column (an identifier of
    // that table) has the value, as they are now: the local half of a
    // content, kept so that a change of it can be undone.
    struct Rows {
        QString table;
        QString column;
        QVariant value;
        QList<QVariantMap> rows; // column name -> value, every column
    };
    // False when they could not be read.
    bool readRows(const QString &table, const QString &column, const QVariant &value, Rows *rows);
    // Puts rows read by readRows back as they were: the rows that have the
    // value now are replaced by them, in one transaction.
    bool restoreRows(const Rows &rows);

    // ---- What the start looks at -------------------------------------------
    // Whether a row of one of the tables has the sync id.
    bool holdsSyncId(const QStringList &tables, const QString &syncId);
    // The sync id and time of every row of the table that has a sync id;
    // false when it could not be read.
    struct SyncedRow {
        QString syncId;
        uint timestamp = 0;
    };
    bool syncedRows(const QString &table, QList<SyncedRow> *rows);
    // The files the screen captures name; false when they could not be read.
    bool captureFiles(QStringList *files);

private:
    IssueContentsFile(const IssueContentsFile &) = delete;
    IssueContentsFile &operator=(const IssueContentsFile &) = delete;

    bool run(const QString &statement, const QVariantList &values, QString *error = nullptr);
    bool countsAny(const QString &statement, const QVariant &value);
    bool upsertBySyncId(const QString &table, const QString &syncId, const QString &insert, const QString &update,
                        const QVariantList &values, QString *error = nullptr);
    // Runs a select with its values and hands each row to row, which
    // returns whether to read on; false when it did not run.
    bool eachRow(const QString &statement, const QVariantList &values,
                 const std::function<bool(const QSqlQuery &)> &row);
    // The first row of a select with one value, as read gives it; none
    // without a row.
    template <typename Record>
    std::optional<Record> firstRow(const QString &statement, const QString &value, Record (*read)(const QSqlQuery &))
    {
        std::optional<Record> record;
        eachRow(statement, {value}, [&](const QSqlQuery &query) {
            record = read(query);
            return false;
        });
        return record;
    }

    QString m_issueCode;
    QString m_connectionName;
    // The file given instead of the issue's own, when m_pathGiven.
    QString m_path;
    bool m_pathGiven = false;
    QSqlDatabase m_db;
    QString m_lastError;
};
