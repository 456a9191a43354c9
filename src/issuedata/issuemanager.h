#pragma once

#include "foundation/listmapmodel.h"
#include "foundation/sqlrows.h"
#include "issuedata/bookrecords.h"
#include "issuedata/contentrecords.h"
#include "issuedata/issuecontentsstore.h"
#include "issuedata/keptsql.h"
#include "issuedata/sqlitecolumns.h"
#include "issuedata/termhit.h"

#include <functional>
#include <memory>
#include <vector>

#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QSizeF>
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

// The open issue: its code and language, its two SQLite connections (issue
// data and search terms, both read only) and the read caches of the page
// reader and the article view. The user's contents of the issue are kept by
// its store (contents()); the calls on them here hand over to it.
//
// Used from the thread that created it (the GUI thread) only. The issue and
// search files come with the issue package and are never written or
// created.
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
    // The reads of the issue file from here to endIssueReads share one read
    // of its lock and state (a page turn asks many small questions of it):
    // true when that began here; false when the file is not open yet or a
    // caller's reads go on already (those then end as they would).
    bool beginIssueReads();
    void endIssueReads();

    // ---- User contents ------------------------------------------------------
    // The store of the open issue's user contents; the calls below on them
    // are its own.
    IssueContentsStore *contents() const { return m_contents; }
    void createLocalTables();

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
    // How many area records are held: those of the pages asked for lately
    // and of the areas asked for by id, never the whole book's.
    int keptAreaCount() const;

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
    // The page turn's reads of the user contents (IssueContentsStore::pageContents).
    PageContents pageContents(const QString &pageId);

    // ---- Typed reads -------------------------------------------------------
    // The records behind the map calls above, which are made from these.
    // An unknown id gives a record that is not valid.
    PageRecord pageRecord(const QString &pageId);
    PageRecord pageRecordAt(int position);
    AreaRecord areaRecord(const QString &areaId) const;
    // The size of the first page of an issue that need not be the open one,
    // read from its file alone; empty when it cannot be read.
    static QSizeF firstPageSize(const QString &issueCode);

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
    // Starts reading the open issue's words into memory, on a worker thread,
    // unless they are there, being read or could not be read for this
    // opening. Opening an issue does not read them (for a large book they
    // take more memory than the rest of its data): the reader asks for them
    // as soon as a search begins to be typed, and a search asks too; until
    // they are in memory a search asks the file, with the same answers.
    void prepareSearch();
    // Whether the open issue's words are in memory, so that a search does not
    // ask the file. Asking does not start their read.
    bool termIndexReady();

private:
    IssueManager();
    ~IssueManager() override;
    IssueManager(const IssueManager &) = delete;
    IssueManager &operator=(const IssueManager &) = delete;

    bool onOwnerThread(const char *context) const;
    bool issueDbReady();
    void releaseConnection(QSqlDatabase &handle, const QString &name);
    bool openReadOnly(QSqlDatabase &handle, const QString &name, const QString &path, void (IssueManager::*add)());
    QString issueString(const QString &statement, const QVariant &value);

    // The word index of the open issue, read on a worker thread once
    // prepareSearch() asks; null until it is ready or when it could not be
    // read.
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
    // Where the areas, their extra contents and the extra-content answers by
    // area and page lie (AreaIndex, and the look-ups' rows below) is found as
    // the issue opens on worker threads, each part through a connection of
    // its own, beside the reader's first page. Every getter of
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
    // Where each area's first row and each page's areas lie in the issue's
    // file, read through a connection of its own kept from the opening (the
    // areas stay as the issue opened with them). The records of the pages
    // asked for, and of the areas asked for by id, are read from it when
    // first asked and kept for a while (m_areas, m_areaIdsByPageId); null
    // when there are no areas to read (cleared, or not read yet).
    struct AreaIndex;
    std::shared_ptr<AreaIndex> m_areaIndex;
    // Whether m_areas and m_areaIdsByPageId hold every area of the issue
    // (a file whose rows cannot be found by position is read whole).
    bool m_areasWhole = false;
    // The pages whose areas are kept, the oldest first, and the areas kept
    // that were asked for by id alone or found in no row.
    QStringList m_areaPagesKept;
    QStringList m_areasKeptById;
    QSet<QString> m_areasNotFound;
    // The area of the id, read when it is not kept; null when there is none.
    const AreaRecord *findArea(const QString &areaId);
    // The ids of the areas whose first row is on the page, read when not kept.
    QStringList pageAreaIds(const QString &pageId);
    struct PageAreaIds;
    // The same with its answer to whether it hides anything; null when
    // there is no such page. Kept until the page's list goes.
    PageAreaIds *pageAreas(const QString &pageId);
    void clearAreaCaches();
    void installAreaIndex(std::shared_ptr<AreaIndex> index);
    // The id of the page at the position, empty when there is none.
    QString pageIdAt(int position);
    // The page at the position from m_pagesInOrder, the pages read; null
    // when it holds none there (then m_pageIdsByPosition and m_pages tell).
    const PageRecord *pageInOrder(int position);

    QString m_issueCode;
    QString m_issueLanguage;
    QSqlDatabase m_issueDb;
    QSqlDatabase m_searchDb;
    QHash<QString, PageRecord> m_pages;
    QMap<int, QString> m_pageIdsByPosition;
    QMap<int, QString> m_pageLabelsByPosition;
    // The pages of m_pageIdsByPosition (the copy beside, whose data it still
    // shares while the pages stay the same) one after another from the
    // first position, each in the slot of its position: a page turn finds
    // its page with no walk of the map's nodes nor lookup by id. Left empty
    // when the positions leave gaps wider than the pages.
    QVector<PageRecord> m_pagesInOrder;
    QMap<int, QString> m_pagesInOrderFrom;
    int m_firstPagePosition = 0;
    QMap<QString, QVariantMap> m_articles;
    QMap<QString, QStringList> m_articleIdsByPageId;
    QHash<QString, AreaRecord> m_areas;
    // A page's area ids, and whether none of them is hidden from a student
    // (found when first asked; -1 until then). The answer is kept with the
    // list and goes with it: a list is made anew whenever the areas it names
    // may be other ones (another issue, the areas cleared or read again).
    struct PageAreaIds {
        QStringList ids;
        int hidesNothing = -1;
    };
    QHash<QString, PageAreaIds> m_areaIdsByPageId;
    // The record maps made so far, kept for the callers that ask again.
    mutable QHash<QString, QVariantMap> m_pageMaps;
    mutable QHash<QString, QVariantMap> m_areaMaps;
    QList<PagePreview> m_pagePreviews;
    QList<QVariantMap> m_extraContentsList;
    // The store of the issue's user contents, a child of this object.
    IssueContentsStore *m_contents;
    // Statements of the issue file kept prepared, let go whenever its
    // connection closes.
    KeptStatements m_issueStatements;
    SqliteColumns::Statement *issueStatement(const KeptSql &statement);
    // The statement that counts a page's articles: on a copy of the
    // article-page rows indexed by page, made on the issue's connection
    // when first asked for (the file itself has no such index).
    SqliteColumns::Statement *articleCountStatement();
    void closeIssueDbOnly();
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
    // first area of each page and the page at each position, found in one
    // pass when first asked and emptied when the issue's connection is
    // released. The pass keeps where the first row of each area id and of
    // each page id lies (by the id's hash and the row's rowid); the answers
    // are read from that row of the file when asked.
    struct AreaExtraFacts {
        bool restricted = false;
        QString icon;
    };
    struct KeyedRow {
        uint hash;
        qint64 row;
    };
    enum ExtraFactsState { ExtraFactsUnread, ExtraFactsRead, ExtraFactsUnreadable };
    bool extraContentFactsReady();
    void clearExtraContentFacts();
    // The extra-content row of the id among rows (checked against it), as
    // the statement of the facts gives it; false when it cannot be read.
    SqliteColumns::Statement *extraFactRow(const std::vector<KeyedRow> &rows, const QString &id, int column);
    std::vector<KeyedRow> m_extraFactRowsByArea;
    std::vector<KeyedRow> m_firstExtraRowByPage;
    int m_extraFactsRowid = 0;
    QHash<int, QString> m_firstPageIdAtPosition;
    bool m_pagePositionsRead = false;
    ExtraFactsState m_extraFactsState = ExtraFactsUnread;
};
