#pragma once

#include "foundation/listmapmodel.h"
#include "foundation/sqlrows.h"
#include "issuedata/bookrecords.h"
#include "issuedata/contentrecords.h"
#include "issuedata/sqlitecolumns.h"
#include "issuedata/termhit.h"

#include <functional>
#include <memory>
#include <vector>

#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class QSqlQuery;
class TermIndex;

// One entry of the page-preview strip and grid.
struct PagePreview {
    QString thumbPath;
    int position = 0;
    QString label;
};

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

// The open issue: its code and language, its three SQLite connections
// (issue data and search terms, both read only, and the user contents) and
// the read caches of the page reader and the article view.
//
// Used from the thread that created it (the GUI thread) only. The issue and
// search files come with the issue package and are never written or
// created; the user-contents file is created with its tables when missing.
class IssueManager : public QObject
{
    Q_OBJECT
public:
    static IssueManager *getInstance()
    {
        static IssueManager instance;
        return &instance;
    }

    // Whether the user may see teacher contents comes from the account
    // layer (`User` installs the provider). It is read once and kept until
    // the next issue opens or resetTeacherFlag() is called; without a
    // provider it is false.
    using TeacherFlagProvider = std::function<bool()>;
    static void setTeacherFlagProvider(TeacherFlagProvider provider);
    static void resetTeacherFlag();
    static bool teacherContentsVisible();

    static const QString NOTE_TYPE_TEXT;
    static const QString NOTE_TYPE_VOCAL;
    static const QString NOTE_TYPE_HYPERLINK;

    // ---- Open issue and connections ---------------------------------------
    void setIssue(const QString &issueCode);
    QString getIssueCode() const;
    QString getIssueLabel() const;
    void setIssueLanguage(const QString &issueCode);
    QString getIssueLanguage() const;

    bool openIssueDb();
    bool openLocalDb();
    bool openSearchDb();
    void closeIssueDb();
    void closeLocalDb();
    void closeSearchDb();
    void addIssueDatabase();
    void addLocalDatabase();
    void addSearchDatabase();
    QString getIssueDbConnectionName() const;
    QString getLocalDbConnectionName() const;
    QString getSearchDbConnectionName() const;
    void clearAreas();

    // ---- User-contents tables ---------------------------------------------
    void createLocalTables();
    // The six statements that create the tables of a user-contents file.
    static QStringList localTableStatements();
    // The indexes of those tables, and both together (what every open of the
    // user-contents file creates when missing).
    static QStringList localIndexStatements();
    static QStringList localSchemaStatements();

    // ---- Pages -------------------------------------------------------------
    QMap<QString, QVariantMap> getPages();
    QMap<int, QString> getPageIdsByPosition();
    QMap<int, QString> getPageLabelsByPosition();
    QVariantMap getPage(const QString &pageId);
    QVariantMap getPageByPosition(int position);
    int getPageCount();
    QList<PagePreview> getPagePreviews();
    QString getPageIdByPosition(int position);
    QString getPageLabelById(int pageId);
    QString getPageLabelByPosition(int position);
    QString getPageIdByLabel(const QString &label);
    int getPagePositionById(const QString &pageId);
    int getPagePositionByLabel(const QString &label);
    int getMaxPagePosition();
    QString getPageLabelByPositionAndClose(int position);

    // ---- Areas and extra contents ------------------------------------------
    void loadAreas();
    QVariantMap getArea(const QString &areaId) const;
    QStringList getAreaIdsByPageId(const QString &pageId);
    QStringList getAreaIdsByPosition(int pagePosition);
    QString getAreaIdByPosition(int pagePosition);
    bool isAreaRestricted(const QString &areaId);
    QString getAreaIcon(const QString &areaId);
    QList<QVariantMap> getGroupItems(const QString &groupId);
    QStringList getExtraContentItemIds(const QString &areaId);
    QList<QVariantMap> getExtraContentsList();
    QMap<QString, QVariantMap> getAreas() const;
    QStringList getRichTextAreaIdsByPosition(int pagePosition);
    QString getExtraContentDefinitionByTitle(const QString &title);
    bool pageHasExtraContents(int pagePosition);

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
    PageRecord pageRecord(const QString &pageId);
    PageRecord pageRecordAt(int position);
    AreaRecord areaRecord(const QString &areaId) const;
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

    // ---- Articles ----------------------------------------------------------
    QMap<QString, QVariantMap> getArticles();
    QVariantMap getArticle(const QString &articleId);
    QStringList getArticleIdsByPageId(const QString &pageId);
    ListMapModel getAllArticles();
    bool getArticleCountByPageId(const QString &pageId);
    QString getArticleTitle(const QString &articleId);
    QStringList getDistinctArticleIdsOfPage(const QString &pageId);

    // ---- Search terms ------------------------------------------------------
    // The words matching the LIKE pattern, once per page they are on, as
    // records with the keys "word", "page_id" and "page_label".
    ListMapModel searchTerms(const QString &pattern);
    // The same rows, in the same order, as plain values.
    TermHits searchTermHits(const QString &pattern);
    // Whether the open issue's words are in memory, so that a search does not
    // ask the file. They are read on a worker thread as the issue opens.
    bool termIndexReady();

private:
    IssueManager();
    ~IssueManager() override;
    IssueManager(const IssueManager &) = delete;
    IssueManager &operator=(const IssueManager &) = delete;

    bool onOwnerThread(const char *context) const;
    bool issueDbReady();
    bool localDbReady();
    void releaseConnection(QSqlDatabase &handle, const QString &name);
    bool openReadOnly(QSqlDatabase &handle, const QString &name, const QString &path, void (IssueManager::*add)());
    bool runLocal(const QString &statement, const QVariantList &values, qint64 *insertId = nullptr);
    // A read statement kept prepared on its connection once first run,
    // found again by its slot (given once per text, at its first use).
    struct KeptSql {
        explicit KeptSql(const QString &statement);
        QString text;
        QByteArray utf8;
        int slot = 0;
    };
    using KeptStatements = std::vector<std::unique_ptr<SqliteColumns::Statement>>;
    template <typename... Values>
    QString localString(const KeptSql &statement, const Values &...values);
    template <typename... Values>
    int localCount(const KeptSql &statement, const Values &...values);
    bool runLocalReporting(const QString &statement, const QVariantList &values, QString *error);
    bool insertNote(const QString &statement, const QVariantList &values);
    ListMapModel bookmarksOfPage(QSqlQuery &query, const QString &pageId);
    QString issueString(const QString &statement, const QVariant &value);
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
    static QString pathIndexSelect(const char *head);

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
    // The word index of the open issue, read on a worker thread as the issue
    // opens; null until it is ready or when it could not be read.
    void startTermIndex();
    std::shared_ptr<const TermIndex> readyTermIndex();
    // Takes the previous issue's caches, to be let go once the next issue is
    // read: freed here on the thread that made them, as another thread's
    // frees would hold up this one's allocations meanwhile. The word index
    // goes to a worker thread.
    std::shared_ptr<void> takeCaches();

    // Pages and areas are kept as plain values; their record maps are made
    // when a caller asks for one.
    void loadPages();
    // The pages of the file, as loadPages keeps them.
    static void readPages(sqlite3 *db, QHash<QString, PageRecord> &pages, QMap<int, QString> &idsByPosition,
                          QMap<int, QString> &labelsByPosition);
    // Takes the pages read as the issue opened, when the read is under way
    // or done and found some.
    bool takeOpeningPages();
    // The areas, their extra contents and the extra-content answers by area
    // and page are read as the issue opens on a worker thread, through a
    // connection of its own, beside the reader's first page. Every getter of
    // them takes that read's result first, waiting for it (or making it
    // here when the worker has not begun) when it is not done yet, so that
    // no caller sees them half read. Leaving the issue or clearing the
    // areas drops the read; its result never reaches another issue.
    struct AreaRead;
    void startAreaRead();
    void finishAreaRead() const;
    void takeAreaRead();
    void dropAreaRead();
    std::shared_ptr<AreaRead> m_areaRead;
    // The id of the page at the position, empty when there is none.
    QString pageIdAt(int position);

    QString m_issueCode;
    QString m_issueLanguage;
    QSqlDatabase m_issueDb;
    QSqlDatabase m_localDb;
    QSqlDatabase m_searchDb;
    QHash<QString, PageRecord> m_pages;
    QMap<int, QString> m_pageIdsByPosition;
    QMap<int, QString> m_pageLabelsByPosition;
    QMap<QString, QVariantMap> m_articles;
    QMap<QString, QStringList> m_articleIdsByPageId;
    QHash<QString, AreaRecord> m_areas;
    QHash<QString, QStringList> m_areaIdsByPageId;
    // The record maps made so far, kept for the callers that ask again.
    mutable QHash<QString, QVariantMap> m_pageMaps;
    mutable QHash<QString, QVariantMap> m_areaMaps;
    QList<PagePreview> m_pagePreviews;
    QList<QVariantMap> m_extraContentsList;
    // Id of the note this object inserted last in the open issue, -1 when none.
    qint64 m_lastInsertedNoteId = -1;

    QSqlDatabase m_readDb;
    // The statements of the reads on that connection, kept prepared.
    KeptStatements m_readStatements;
    // The kept statement back at its start, to be bound; null when the
    // connection or the statement cannot be had.
    SqliteColumns::Statement *localStatement(const KeptSql &statement);
    // Statements of the issue file kept the same way, let go whenever its
    // connection closes.
    KeptStatements m_issueStatements;
    SqliteColumns::Statement *issueStatement(const KeptSql &statement);
    // The statement that counts a page's articles: on a copy of the
    // article-page rows indexed by page, made on the issue's connection
    // when first asked for (the file itself has no such index).
    SqliteColumns::Statement *articleCountStatement();
    void closeIssueDbOnly();
    quint64 m_readDevice = 0;
    quint64 m_readInode = 0;
    // The user-contents file is looked at (its name, and whether another
    // file took that name) once per pass of the event loop: set once it
    // was, cleared by the next pass.
    bool m_readFileChecked = false;
    bool readFileChecked();
    struct TermIndexJob;
    std::shared_ptr<TermIndexJob> m_termIndexJob;
    std::shared_ptr<const TermIndex> m_termIndex;
    bool m_termIndexTried = false;
    // The page labels of that index's pages by their slots, and the index
    // and the count of pages they were found for.
    std::shared_ptr<const TermIndex> m_termLabelsIndex;
    QVector<QString> m_termPageLabels;
    int m_termLabelsPageCount = -1;

    // The extra-content answers by area (restricted flag, own icon), the
    // first area of each page and the page at each position, read in one
    // pass when first asked and emptied when the issue's connection is
    // released.
    struct AreaExtraFacts {
        bool restricted = false;
        QString icon;
    };
    enum ExtraFactsState { ExtraFactsUnread, ExtraFactsRead, ExtraFactsUnreadable };
    bool extraContentFactsReady();
    void clearExtraContentFacts();
    QHash<QString, AreaExtraFacts> m_extraFactsByArea;
    QHash<QString, QVariant> m_firstExtraAreaByPage;
    QHash<int, QString> m_firstPageIdAtPosition;
    bool m_pagePositionsRead = false;
    ExtraFactsState m_extraFactsState = ExtraFactsUnread;
};
