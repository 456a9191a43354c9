// The calls on the open issue's user contents, handed over to its store.
#include "issuedata/issuemanager.h"

// m_contents is dereferenced without a test, here and in the other forwarders below, so it must be
// set before any of them is called. Arguments and results pass through unchanged: checks on ids
// and the meaning of false belong to the store.
bool IssueManager::addPageBookmark(const QString &pageId, const QString &label, const QString &syncId, uint timestamp)
{
    return m_contents->addPageBookmark(pageId, label, syncId, timestamp);
}

// The answer is a bool despite the name: a page with three bookmarks can only be told from one
// with none, never from one with a single bookmark.
bool IssueManager::countPageBookmarks(const QString &pageId) { return m_contents->countPageBookmarks(pageId); }

// Only success or failure comes back. A caller that needs the bookmark's sync id must ask
// getPageBookmarkSyncId before removing it.
bool IssueManager::removePageBookmark(const QString &pageId) { return m_contents->removePageBookmark(pageId); }

QString IssueManager::getPageBookmarkSyncId(const QString &pageId) { return m_contents->getPageBookmarkSyncId(pageId); }

ListMapModel IssueManager::getBookmarksByPage(const QString &pageId) { return m_contents->getBookmarksByPage(pageId); }

ListMapModel IssueManager::getAllBookmarks() { return m_contents->getAllBookmarks(); }

bool IssueManager::countArticleBookmarks(const QString &articleId)
{
    return m_contents->countArticleBookmarks(articleId);
}

// Unlike addPageBookmark, this takes neither a sync id nor a timestamp, so a caller has no way to
// hand them over for an article.
bool IssueManager::addArticleBookmark(const QString &articleId, const QString &label)
{
    return m_contents->addArticleBookmark(articleId, label);
}

bool IssueManager::removeArticleBookmark(const QString &articleId)
{
    return m_contents->removeArticleBookmark(articleId);
}

// The markers travel as one already serialized string, which is neither parsed nor checked on the
// way. Both it and syncId are QStrings, so swapping them would still compile.
bool IssueManager::setMarkers(const QString &articleId, const QString &serializedMarkers, const QString &syncId,
                              uint timestamp)
{
    return m_contents->setMarkers(articleId, serializedMarkers, syncId, timestamp);
}

bool IssueManager::deleteMarkers(const QString &articleId) { return m_contents->deleteMarkers(articleId); }

QString IssueManager::getMarkers(const QString &articleId) { return m_contents->getMarkers(articleId); }

QString IssueManager::getMarkersSyncId(const QString &articleId) { return m_contents->getMarkersSyncId(articleId); }

bool IssueManager::insertPageNote(const QString &pageId, const QString &noteText, const QString &type,
                                  const QString &syncId, uint timestamp)
{
    return m_contents->insertPageNote(pageId, noteText, type, syncId, timestamp);
}

// The position follows the timestamp as two plain doubles. x and y convert silently from other
// numbers, so a wrong order here is not caught by the compiler.
bool IssueManager::insertPageNoteInPlace(const QString &pageId, const QString &noteText, const QString &type,
                                         const QString &syncId, uint timestamp, double x, double y)
{
    return m_contents->insertPageNoteInPlace(pageId, noteText, type, syncId, timestamp, x, y);
}

// The timestamp comes before the sync id here, the reverse of insertPageNote. recordingDuration
// and timestamp are neighbouring integers that convert into each other, so exchanging them
// compiles without an error. associatedFile is passed on as a string; this call does not open or
// check the file.
bool IssueManager::insertPageVocalNote(const QString &pageId, const QString &associatedFile, int recordingDuration,
                                       uint timestamp, const QString &syncId)
{
    return m_contents->insertPageVocalNote(pageId, associatedFile, recordingDuration, timestamp, syncId);
}

bool IssueManager::insertPageVocalNoteInPlace(const QString &pageId, const QString &associatedFile,
                                              int recordingDuration, uint timestamp, const QString &syncId, double x,
                                              double y)
{
    return m_contents->insertPageVocalNoteInPlace(pageId, associatedFile, recordingDuration, timestamp, syncId, x, y);
}

bool IssueManager::insertArticleNote(const QString &articleId, const QString &noteText, const QString &type,
                                     const QString &syncId, uint timestamp)
{
    return m_contents->insertArticleNote(articleId, noteText, type, syncId, timestamp);
}

// The sync id comes before the timestamp again, unlike in the vocal note calls for a page. Keep
// the two orders apart when copying a call from one to the other.
bool IssueManager::insertArticleVocalNote(const QString &articleId, const QString &associatedFile,
                                          int recordingDuration, const QString &syncId, uint timestamp)
{
    return m_contents->insertArticleVocalNote(articleId, associatedFile, recordingDuration, syncId, timestamp);
}

bool IssueManager::updateNoteText(const QString &noteId, const QString &noteText, uint timestamp)
{
    return m_contents->updateNoteText(noteId, noteText, timestamp);
}

// The timestamp stands before the coordinates, while insertPageNoteInPlace has it in the same
// place but after a sync id. All three are numbers, so a call written as (id, x, y, timestamp)
// would compile and store the wrong values.
bool IssueManager::updateNotePosition(const QString &noteId, uint timestamp, double x, double y)
{
    return m_contents->updateNotePosition(noteId, timestamp, x, y);
}

// Takes the note's own id, not its sync id. Starting from a sync id, look the note up with
// getNoteBySyncId first; if the sync id is needed afterwards, fetch it with getNoteSyncId before
// deleting.
bool IssueManager::deleteNote(const QString &noteId) { return m_contents->deleteNote(noteId); }

QString IssueManager::getNoteSyncId(const QString &noteId) { return m_contents->getNoteSyncId(noteId); }

ListMapModel IssueManager::getAllNotes() { return m_contents->getAllNotes(); }

ListMapModel IssueManager::getNotesByPage(const QString &pageId) { return m_contents->getNotesByPage(pageId); }

ListMapModel IssueManager::getTextNotesByPage(const QString &pageId) { return m_contents->getTextNotesByPage(pageId); }

ListMapModel IssueManager::getVocalNotesByPage(const QString &pageId)
{
    return m_contents->getVocalNotesByPage(pageId);
}

ListMapModel IssueManager::getHyperlinkNotesByPage(const QString &pageId)
{
    return m_contents->getHyperlinkNotesByPage(pageId);
}

ListMapModel IssueManager::getTextNotesByArticle(const QString &articleId)
{
    return m_contents->getTextNotesByArticle(articleId);
}

ListMapModel IssueManager::getHyperlinkNotesByArticle(const QString &articleId)
{
    return m_contents->getHyperlinkNotesByArticle(articleId);
}

ListMapModel IssueManager::getVocalNotesByArticle(const QString &articleId)
{
    return m_contents->getVocalNotesByArticle(articleId);
}

ListMapModel IssueManager::getInPlaceNotesByPage(const QString &pageId)
{
    return m_contents->getInPlaceNotesByPage(pageId);
}

// The note inserts return only a bool, so the id of a new note has to be asked for separately.
// This call takes no page or article to narrow the answer.
QString IssueManager::getLastNoteId() { return m_contents->getLastNoteId(); }

QVariantMap IssueManager::getNoteById(const QString &noteId) { return m_contents->getNoteById(noteId); }

QVariantMap IssueManager::getInPlaceNoteById(const QString &noteId) { return m_contents->getInPlaceNoteById(noteId); }

QVariantMap IssueManager::getNoteBySyncId(const QString &syncId) { return m_contents->getNoteBySyncId(syncId); }

// type, color, alphaChannel and points are all strings, the alpha included, and only weight is a
// number. The compiler therefore cannot tell a swapped color and alphaChannel.
bool IssueManager::insertPath(const QString &pageId, const QString &type, const QString &color,
                              const QString &alphaChannel, int weight, const QString &points, const QString &syncId,
                              uint timestamp)
{
    return m_contents->insertPath(pageId, type, color, alphaChannel, weight, points, syncId, timestamp);
}

ListMapModel IssueManager::getPathsByPage(const QString &pageId) { return m_contents->getPathsByPage(pageId); }

// Like countPageBookmarks, this tells whether, not how many; for a number, take the size of the
// list from getPathsByPage.
bool IssueManager::countPathsOfPage(const QString &pageId) { return m_contents->countPathsOfPage(pageId); }

QStringList IssueManager::getPathSyncIdsOfPage(const QString &pageId)
{
    return m_contents->getPathSyncIdsOfPage(pageId);
}

// The removed paths are not reported. Collect their sync ids with getPathSyncIdsOfPage beforehand
// if they are still needed.
bool IssueManager::deletePathsOfPage(const QString &pageId) { return m_contents->deletePathsOfPage(pageId); }

QString IssueManager::getPathSyncIdByIndex(int index, const QString &pageId)
{
    return m_contents->getPathSyncIdByIndex(index, pageId);
}

// The index means something only together with its page. To learn which path is about to go, call
// getPathSyncIdByIndex with the same index and page first.
bool IssueManager::deletePathByIndex(int index, const QString &pageId)
{
    return m_contents->deletePathByIndex(index, pageId);
}

bool IssueManager::deletePath(const QString &id) { return m_contents->deletePath(id); }

QVariantMap IssueManager::getPath(const QString &id) { return m_contents->getPath(id); }

bool IssueManager::insertScreenCapture(const QString &pageId, const QString &associatedFile, const QString &title,
                                       const QString &syncId, uint timestamp)
{
    return m_contents->insertScreenCapture(pageId, associatedFile, title, syncId, timestamp);
}

// The overlay calls take the page id as an int, where the note and path calls take a QString. A
// caller holding the text form must convert it, and QString::toInt gives 0 for text that is not a
// number.
bool IssueManager::insertOverlayText(const QString &syncId, uint timestamp, int pageId, float fontSize,
                                     const QString &fontColor, const QString &bgColor, const QString &body,
                                     const QString &rect)
{
    return m_contents->insertOverlayText(syncId, timestamp, pageId, fontSize, fontColor, bgColor, body, rect);
}

// Takes the same full set of values as insertOverlayText, with syncId naming the overlay, so a
// caller changing only the body still has to supply the colors, font size and rect.
bool IssueManager::updateTextOverlay(const QString &syncId, uint timestamp, int pageId, float fontSize,
                                     const QString &fontColor, const QString &bgColor, const QString &body,
                                     const QString &rect)
{
    return m_contents->updateTextOverlay(syncId, timestamp, pageId, fontSize, fontColor, bgColor, body, rect);
}

bool IssueManager::deleteOverlayText(const QString &syncId) { return m_contents->deleteOverlayText(syncId); }

ListMapModel IssueManager::getAllOverlayTextsByPage(int pageId) { return m_contents->getAllOverlayTextsByPage(pageId); }

// Moves or resizes an overlay without the other values being at hand. No timestamp is passed, in
// contrast to updateTextOverlay.
bool IssueManager::updateOverlayTextRect(const QString &syncId, const QString &rect)
{
    return m_contents->updateOverlayTextRect(syncId, rect);
}

ListMapModel IssueManager::getAllOverlayTexts() { return m_contents->getAllOverlayTexts(); }

PageContents IssueManager::pageContents(const QString &pageId) { return m_contents->pageContents(pageId); }

// Returns nothing, so a caller cannot tell from this call whether the tables were made.
void IssueManager::createLocalTables() { m_contents->createLocalTables(); }
