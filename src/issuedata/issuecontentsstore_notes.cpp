// The notes of the user contents.
#include "issuedata/issuecontentsstore.h"
#include "issuedata/issuecontentsstore_rows.h"

#include "issuedata/issuemanager.h"

#include <QSqlQuery>
#include <QtDebug>

using namespace IssueContentsRows;

// ---- Notes -----------------------------------------------------------------

bool IssueContentsStore::insertNote(const QString &statement, const QVariantList &values)
{
    // Every insert function below goes through here. The new row id is kept for getLastNoteId()
    // only when the insert succeeded, so a failed insert leaves the previous id in force.
    qint64 id = -1;
    const bool ok = runLocal(statement, values, &id);
    if (ok)
        m_lastInsertedNoteId = id;
    return ok;
}

// Values are bound by position, so the list must follow the column order of the statement, which
// differs between these insert functions. The in-place flag and the coordinates are not given
// here.
bool IssueContentsStore::insertPageNote(const QString &pageId, const QString &noteText, const QString &type,
                                        const QString &syncId, uint timestamp)
{
    return insertNote(QStringLiteral("INSERT INTO note (type, location, page_id, note_text, timestamp, sync_id) "
                                     "VALUES (?,?,?,?,?,?)"),
                      {type, QStringLiteral("page"), pageId, noteText, timestamp, syncId});
}

// Stores the flag as true, which SQLite keeps as 1, the value inPlaceNotesOfPage() selects on.
bool IssueContentsStore::insertPageNoteInPlace(const QString &pageId, const QString &noteText, const QString &type,
                                               const QString &syncId, uint timestamp, double x, double y)
{
    return insertNote(QStringLiteral("INSERT INTO note (type, location, page_id, note_text, inplace, x, y, "
                                     "timestamp, sync_id) VALUES (?,?,?,?,?,?,?,?,?)"),
                      {type, QStringLiteral("page"), pageId, noteText, true, x, y, timestamp, syncId});
}

// A vocal note has a file and a duration in place of a text, and its type is fixed here rather
// than passed in.
bool IssueContentsStore::insertPageVocalNote(const QString &pageId, const QString &associatedFile,
                                             int recordingDuration, uint timestamp, const QString &syncId)
{
    return insertNote(QStringLiteral("INSERT INTO note (type, location, associated_file, page_id, "
                                     "recording_duration, timestamp, sync_id) VALUES (?,?,?,?,?,?,?)"),
                      {IssueManager::NOTE_TYPE_VOCAL, QStringLiteral("page"), associatedFile, pageId, recordingDuration,
                       timestamp, syncId});
}

// Here the coordinates and the flag come between the timestamp and the sync id, unlike in
// insertPageNoteInPlace(); keep columns and values in step when changing either.
bool IssueContentsStore::insertPageVocalNoteInPlace(const QString &pageId, const QString &associatedFile,
                                                    int recordingDuration, uint timestamp, const QString &syncId,
                                                    double x, double y)
{
    return insertNote(QStringLiteral("INSERT INTO note (type, location, associated_file, page_id, "
                                     "recording_duration, timestamp, x, y, inplace, sync_id) "
                                     "VALUES (?,?,?,?,?,?,?,?,?,?)"),
                      {IssueManager::NOTE_TYPE_VOCAL, QStringLiteral("page"), associatedFile, pageId, recordingDuration,
                       timestamp, x, y, true, syncId});
}

// Sets article_id and no page_id. The location column records which of the two ids applies.
bool IssueContentsStore::insertArticleNote(const QString &articleId, const QString &noteText, const QString &type,
                                           const QString &syncId, uint timestamp)
{
    return insertNote(QStringLiteral("INSERT INTO note (type, location, article_id, note_text, sync_id, timestamp) "
                                     "VALUES (?,?,?,?,?,?)"),
                      {type, QStringLiteral("article"), articleId, noteText, syncId, timestamp});
}

bool IssueContentsStore::insertArticleVocalNote(const QString &articleId, const QString &associatedFile,
                                                int recordingDuration, const QString &syncId, uint timestamp)
{
    return insertNote(QStringLiteral("INSERT INTO note (type, location, associated_file, article_id, "
                                     "recording_duration, timestamp, sync_id) VALUES (?,?,?,?,?,?,?)"),
                      {IssueManager::NOTE_TYPE_VOCAL, QStringLiteral("article"), associatedFile, articleId,
                       recordingDuration, timestamp, syncId});
}

// The new timestamp also moves the note within the lists sorted newest first. The sync id is left
// unchanged.
bool IssueContentsStore::updateNoteText(const QString &noteId, const QString &noteText, uint timestamp)
{
    return runLocal(QStringLiteral("UPDATE note SET note_text = ?, timestamp = ? WHERE id = ?"),
                    {noteText, timestamp, noteId});
}

// Also turns the in-place flag on, so a note that had no position becomes an in-place note and
// starts to appear in getInPlaceNotesByPage().
bool IssueContentsStore::updateNotePosition(const QString &noteId, uint timestamp, double x, double y)
{
    return runLocal(QStringLiteral("UPDATE note SET inplace = ?, x = ?, y = ?, timestamp = ?  WHERE id = ?"),
                    {true, x, y, timestamp, noteId});
}

// The remembered last inserted id is not reset here; getLastNoteId() checks that the row still
// exists before using it.
bool IssueContentsStore::deleteNote(const QString &noteId)
{
    return runLocal(QStringLiteral("DELETE FROM note WHERE id = ?"), {noteId});
}

QString IssueContentsStore::getNoteSyncId(const QString &noteId)
{
    static const KeptSql statement(QStringLiteral("SELECT sync_id FROM note WHERE id = ?"));
    return localString(statement, noteId);
}

// ---- Typed reads of the user contents -----------------------------------------

namespace {

// The id breaks ties: of notes 7 and 9 with the same timestamp, 9 comes first. The leading space
// is needed because this is appended directly to a WHERE clause.
const QString kNewestFirst = QStringLiteral(" ORDER BY timestamp DESC, id DESC");

// The keys every note list has: "id", "note_text", "inplace", "x", "y",
// "timestamp", "type", "associated_file", "recording_duration".
QVariantMap noteListMap(const NoteRecord &note, const QVariantMap &base)
{
    // Starts from the caller's map, so a key set below replaces one of the same name in it.
    QVariantMap map = base;
    map.insert(QStringLiteral("id"), note.id);
    map.insert(QStringLiteral("note_text"), note.text);
    map.insert(QStringLiteral("inplace"), note.inPlace);
    map.insert(QStringLiteral("x"), note.x);
    map.insert(QStringLiteral("y"), note.y);
    map.insert(QStringLiteral("timestamp"), note.timestamp);
    map.insert(QStringLiteral("type"), note.type);
    map.insert(QStringLiteral("associated_file"), note.associatedFile);
    map.insert(QStringLiteral("recording_duration"), note.recordingDuration);
    return map;
}

} // namespace

NoteRecords IssueContentsStore::notesOfPage(const QString &pageId)
{
    // Both statements select the same rows; only the second has SQLite sort them. The order passed
    // below must therefore describe the same sorting as kNewestFirst. Its indexes count from zero,
    // so 11 is the twelfth column, and they must be changed along with the columns of
    // noteSelect().
    static const KeptSql unordered(ContentRecords::noteSelect(QStringLiteral(" WHERE page_id = ?")));
    static const KeptSql statement(ContentRecords::noteSelect(QStringLiteral(" WHERE page_id = ?") + kNewestFirst));
    // The columns of noteSelect: id first, timestamp twelfth.
    return localRowsInOrder(unordered, statement, RowOrder{11, 0, true}, readNoteRow, nullptr, pageId);
}

// The statement has no ORDER BY, so callers can't rely on the order of the notes.
NoteRecords IssueContentsStore::inPlaceNotesOfPage(const QString &pageId)
{
    static const KeptSql statement(ContentRecords::noteSelect(QStringLiteral(" WHERE page_id = ? AND inplace = 1")));
    // The lambda takes the id as auto because withBoundPageId() decides in which form it is bound.
    return withBoundPageId(pageId, [&](const auto &id) { return localRows(statement, readNoteRow, nullptr, id); });
}

NoteRecords IssueContentsStore::allNoteRecords()
{
    static const KeptSql statement(ContentRecords::noteSelect(kNewestFirst));
    return localRows(statement, readNoteRow, nullptr);
}

// Articles are read one note type at a time, with the type filtered in SQL, whereas page notes are
// read together and filtered afterwards by keepType().
NoteRecords IssueContentsStore::notesOfArticle(const QString &articleId, const QString &type)
{
    static const KeptSql statement(
        ContentRecords::noteSelect(QStringLiteral(" WHERE article_id = ? AND type = ?") + kNewestFirst));
    return localRows(statement, readNoteRow, nullptr, articleId, type);
}

// Gives a default-constructed record when no note has this id, so the caller has to recognise that
// case from the record's contents.
NoteRecord IssueContentsStore::noteRecord(const QString &noteId)
{
    static const KeptSql statement(ContentRecords::noteSelect(QStringLiteral(" WHERE id = ?")));
    const NoteRecords rows = localRows(statement, readNoteRow, nullptr, noteId);
    return rows.isEmpty() ? NoteRecord() : rows.last();
}

NoteRecord IssueContentsStore::noteRecordBySyncId(const QString &syncId)
{
    // Should several notes share a sync id, the last row returned is used, as in
    // getNoteBySyncId().
    static const KeptSql statement(ContentRecords::noteSelect(QStringLiteral(" WHERE sync_id = ?")));
    const NoteRecords rows = localRows(statement, readNoteRow, nullptr, syncId);
    return rows.isEmpty() ? NoteRecord() : rows.last();
}

ListMapModel IssueContentsStore::getAllNotes()
{
    const NoteRecords notes = allNoteRecords();
    ListMapModel list;
    list.reserve(notes.size());
    // The page labels once the user-contents file is let go again.
    for (const NoteRecord &note : notes) {
        QVariantMap map = noteListMap(note, QVariantMap());
        map.insert(QStringLiteral("page_id"), note.pageId);
        map.insert(QStringLiteral("article_id"), note.articleId);
        map.insert(QStringLiteral("location"), note.location);
        map.insert(QStringLiteral("sync_id"), note.syncId);
        // A page id of 0 stands for a note without a page, so no label is looked up for it and the
        // key holds an empty string.
        map.insert(QStringLiteral("page_label"), note.pageId == 0 ? QString() : m_pages.labelById(note.pageId));
        list.append(map);
    }
    return list;
}

ListMapModel IssueContentsStore::getNotesByPage(const QString &pageId)
{
    // An empty result returns before the page label is looked up, so a page without notes costs a
    // single read.
    const NoteRecords notes = notesOfPage(pageId);
    ListMapModel list;
    if (notes.isEmpty())
        return list;
    // The keys of noteListMap() and the page's.
    static const ContentRecords::MapShape shape({"id", "note_text", "inplace", "x", "y", "timestamp", "type",
                                                 "associated_file", "recording_duration", "location", "page_id",
                                                 "article_id", "page_label", "sync_id"});
    // The location is filled in as a constant and page_id with the caller's string, whereas
    // getAllNotes() gives both as the note's record has them.
    static const QString page = QStringLiteral("page");
    // All the notes belong to the same page, so its label is fetched once and shared by every map.
    const QString label = m_pages.label(pageId);
    list.reserve(notes.size());
    // The values are matched to the keys of the shape by position: fourteen keys, fourteen
    // arguments. Adding or moving a key means doing the same here, or values end up under the
    // wrong names.
    for (const NoteRecord &note : notes)
        list.append(shape.make(note.id, note.text, note.inPlace, note.x, note.y, note.timestamp, note.type,
                               note.associatedFile, note.recordingDuration, page, pageId, QString(), label,
                               note.syncId));
    return list;
}

namespace {
// Keeps the maps whose type equals the given one exactly, in their original order, so the page
// getters below stay sorted newest first.
ListMapModel keepType(const ListMapModel &notes, const QString &type)
{
    ListMapModel kept;
    for (const QVariantMap &note : notes) {
        if (note.value(QStringLiteral("type")).toString() == type)
            kept.append(note);
    }
    return kept;
}
} // namespace

// Reads all notes of the page and then drops the other types. A caller that needs several types
// does less work by calling getNotesByPage() once.
ListMapModel IssueContentsStore::getTextNotesByPage(const QString &pageId)
{
    return keepType(getNotesByPage(pageId), IssueManager::NOTE_TYPE_TEXT);
}

ListMapModel IssueContentsStore::getVocalNotesByPage(const QString &pageId)
{
    return keepType(getNotesByPage(pageId), IssueManager::NOTE_TYPE_VOCAL);
}

ListMapModel IssueContentsStore::getHyperlinkNotesByPage(const QString &pageId)
{
    return keepType(getNotesByPage(pageId), IssueManager::NOTE_TYPE_HYPERLINK);
}

namespace {

// An article's notes: only a vocal note's record names its type and its
// recording's length.
ListMapModel articleNoteMaps(const NoteRecords &notes, const QString &articleId, bool vocal)
{
    // Holds what is the same for every note of the article and is built once; each note then adds
    // its own values to a copy.
    QVariantMap base;
    if (vocal)
        base.insert(QStringLiteral("type"), IssueManager::NOTE_TYPE_VOCAL);
    base.insert(QStringLiteral("location"), QStringLiteral("article"));
    base.insert(QStringLiteral("page_id"), QString());
    base.insert(QStringLiteral("article_id"), articleId);
    // Article notes have no position on a page, so the flag and the coordinates are fixed here
    // instead of being taken from the record. This gives callers the same keys as for page notes.
    base.insert(QStringLiteral("inplace"), false);
    base.insert(QStringLiteral("x"), 0.0);
    base.insert(QStringLiteral("y"), 0.0);
    base.insert(QStringLiteral("page_label"), QString());
    ListMapModel list;
    list.reserve(notes.size());
    for (const NoteRecord &note : notes) {
        QVariantMap map = base;
        map.insert(QStringLiteral("id"), note.id);
        map.insert(QStringLiteral("note_text"), note.text);
        map.insert(QStringLiteral("timestamp"), note.timestamp);
        map.insert(QStringLiteral("sync_id"), note.syncId);
        if (vocal)
            map.insert(QStringLiteral("recording_duration"), note.recordingDuration);
        list.append(map);
    }
    return list;
}

} // namespace

// The maps carry no type key, so the caller knows these are text notes only from having called
// this function. The same holds for the hyperlink notes below.
ListMapModel IssueContentsStore::getTextNotesByArticle(const QString &articleId)
{
    return articleNoteMaps(notesOfArticle(articleId, IssueManager::NOTE_TYPE_TEXT), articleId, false);
}

ListMapModel IssueContentsStore::getHyperlinkNotesByArticle(const QString &articleId)
{
    return articleNoteMaps(notesOfArticle(articleId, IssueManager::NOTE_TYPE_HYPERLINK), articleId, false);
}

// Passing true adds the type and the recording duration to each map.
ListMapModel IssueContentsStore::getVocalNotesByArticle(const QString &articleId)
{
    return articleNoteMaps(notesOfArticle(articleId, IssueManager::NOTE_TYPE_VOCAL), articleId, true);
}

// Returns a reduced map with just what is needed to place a note and identify it; the text has to
// be fetched separately, for example with getInPlaceNoteById().
ListMapModel IssueContentsStore::getInPlaceNotesByPage(const QString &pageId)
{
    const NoteRecords notes = inPlaceNotesOfPage(pageId);
    ListMapModel list;
    list.reserve(notes.size());
    // The order of these keys must match the order of the arguments to make() below.
    static const ContentRecords::MapShape shape({"id", "x", "y", "type", "sync_id"});
    for (const NoteRecord &note : notes)
        list.append(shape.make(note.id, note.x, note.y, note.type, note.syncId));
    return list;
}

QString IssueContentsStore::getLastNoteId()
{
    // The note this object inserted last, when it is still there: what the
    // caller has just saved, whatever the times of the other notes (notes
    // received from the server may carry later times than the clock).
    // Otherwise the newest row of the table.
    QString result = QStringLiteral("-1");
    // If the database can't be opened, the result stays "-1", the same answer as for an empty
    // table.
    if (localDbReady()) {
        QSqlQuery query(m_localDb);
        bool found = false;
        // A negative value means there is no inserted note to look for, so the search goes
        // straight to the highest id.
        if (m_lastInsertedNoteId >= 0) {
            query.prepare(QStringLiteral("SELECT id FROM note WHERE id = ?"));
            query.addBindValue(m_lastInsertedNoteId);
            // The row may have been deleted since it was inserted. If note 12 was saved and then
            // deleted and the highest id left is 10, this finds nothing and the query below gives
            // "10".
            if (query.exec() && query.first()) {
                result = query.value(0).toString();
                found = true;
            }
        }
        // MAX() over an empty table still returns one row, holding NULL. Without the null check
        // the result would become an empty string instead of "-1".
        if (!found && query.exec(QStringLiteral("SELECT MAX(id) FROM note")) && query.first()
            && !query.value(0).isNull()) {
            result = query.value(0).toString();
        }
    }
    m_localDb.close();
    return result;
}

namespace {
// A note's row under the keys of the note getters that return every column
// but the sync id, with the id as given.
QVariantMap wholeNoteMap(const NoteRecord &note, const QVariant &id)
{
    // The note's text goes under "text" here, not under "note_text" as in the list getters, so the
    // two kinds of map are not interchangeable.
    QVariantMap map;
    map.insert(QStringLiteral("id"), id);
    map.insert(QStringLiteral("type"), note.type);
    map.insert(QStringLiteral("associated_file"), note.associatedFile);
    map.insert(QStringLiteral("page_id"), note.pageId);
    map.insert(QStringLiteral("article_id"), note.articleId);
    map.insert(QStringLiteral("text"), note.text);
    map.insert(QStringLiteral("inplace"), note.inPlace);
    map.insert(QStringLiteral("x"), note.x);
    map.insert(QStringLiteral("y"), note.y);
    map.insert(QStringLiteral("recording_duration"), note.recordingDuration);
    map.insert(QStringLiteral("timestamp"), note.timestamp);
    map.insert(QStringLiteral("location"), note.location);
    return map;
}
} // namespace

QVariantMap IssueContentsStore::getNoteById(const QString &noteId)
{
    static const KeptSql statement(ContentRecords::noteSelect(QStringLiteral(" WHERE id = ?")));
    const NoteRecords rows = localRows(statement, readNoteRow, nullptr, noteId);
    if (rows.isEmpty())
        return QVariantMap();
    // The id is returned as a number although it was passed as text: "15" becomes 15.
    // getInPlaceNoteById() returns the text unchanged.
    QVariantMap map = wholeNoteMap(rows.last(), noteId.toInt());
    // Added separately because wholeNoteMap() leaves the sync id out.
    map.insert(QStringLiteral("sync_id"), rows.last().syncId);
    return map;
}

// Doesn't check that the note is in place: any note with this id is returned, and the "inplace"
// key tells which kind it is. No such note gives an empty map.
QVariantMap IssueContentsStore::getInPlaceNoteById(const QString &noteId)
{
    static const KeptSql statement(ContentRecords::noteSelect(QStringLiteral(" WHERE id = ?")));
    const NoteRecords rows = localRows(statement, readNoteRow, nullptr, noteId);
    if (rows.isEmpty())
        return QVariantMap();
    const NoteRecord &note = rows.first();
    QVariantMap map;
    map.insert(QStringLiteral("id"), noteId);
    map.insert(QStringLiteral("x"), note.x);
    map.insert(QStringLiteral("y"), note.y);
    map.insert(QStringLiteral("inplace"), note.inPlace);
    map.insert(QStringLiteral("text"), note.text);
    map.insert(QStringLiteral("type"), note.type);
    map.insert(QStringLiteral("associated_file"), note.associatedFile);
    map.insert(QStringLiteral("recording_duration"), note.recordingDuration);
    map.insert(QStringLiteral("sync_id"), note.syncId);
    return map;
}

// The reverse lookup of getNoteSyncId(): the map's id comes from the row found, and the sync id is
// not repeated in it because the caller already has it. An unknown sync id gives an empty map.
QVariantMap IssueContentsStore::getNoteBySyncId(const QString &syncId)
{
    static const KeptSql statement(ContentRecords::noteSelect(QStringLiteral(" WHERE sync_id = ?")));
    const NoteRecords rows = localRows(statement, readNoteRow, nullptr, syncId);
    if (rows.isEmpty())
        return QVariantMap();
    return wholeNoteMap(rows.last(), rows.last().id);
}
