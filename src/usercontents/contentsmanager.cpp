#include "usercontents/contentsmanager.h"

#include "foundation/filemanager.h"
#include "foundation/pathguard.h"
#include "foundation/sqlrows.h"
#include "issuedata/issuecontentsstore.h"
#include "issuedata/issuemanager.h"

#include <QAtomicInteger>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVariant>
#include <QtDebug>

namespace {

QAtomicInteger<quint32> s_instances;

const QStringList &knownTables() { return IssueContentsStore::tableNames(); }

} // namespace

ContentsManager::ContentsManager(const QString &issueCode_, QObject *parent)
    : QObject(parent)
    , issueCode(issueCode_)
    // A name of its own per object: the reader's "<code>_local" connection
    // to the same file stays registered and usable.
    , connectionName(issueCode_ + QStringLiteral("_local_received_")
                     + QString::number(s_instances.fetchAndAddRelaxed(1)))
{
    openLocalIssueDescriptorDatabase();
}

ContentsManager::~ContentsManager() { release(); }

void ContentsManager::addDatabase()
{
    database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    database.setDatabaseName(FileManager::getIssueLocalDbPath(issueCode));
}

void ContentsManager::release() { SqlRows::release(database, connectionName); }

void ContentsManager::closeDatabase() { release(); }

bool ContentsManager::openLocalIssueDescriptorDatabase()
{
    const QString path = FileManager::getIssueLocalDbPath(issueCode);
    // An empty or unsafe issue code names no file: nothing is opened or made.
    if (path.isEmpty())
        return false;
    if (QSqlDatabase::contains(connectionName))
        release();
    if (QFileInfo::exists(path)) {
        FileManager::prepareOwnerOnlyFile(path);
        addDatabase();
        // Tables a crash kept from being made are made now.
        const bool opened = database.open();
        if (opened)
            createTables();
        return opened;
    }
    qWarning() << "ContentsManager::openLocalIssueDescriptorDatabase() Unexisting DB" << path;
    // The file is made owner-only before the driver fills it; without its
    // issue folder nothing is made.
    FileManager::prepareOwnerOnlyFile(path);
    addDatabase();
    const bool opened = database.open();
    if (opened)
        createTables();
    return opened;
}

void ContentsManager::createTables()
{
    if (!database.isOpen())
        return;
    if (!SqlRows::createMissing(database, IssueContentsStore::localSchemaStatements()))
        qWarning() << "ContentsManager::createTables() Unable to create the tables of" << database.databaseName();
}

bool ContentsManager::ensureOpen()
{
    if (database.isOpen())
        return true;
    return openLocalIssueDescriptorDatabase();
}

bool ContentsManager::run(const QString &statement, const QVariantList &values, QString *error)
{
    bool ok = false;
    if (ensureOpen()) {
        QSqlQuery query(database);
        ok = SqlRows::run(query, statement, values);
        if (error)
            *error = query.lastError().text();
    } else if (error) {
        *error = database.lastError().text();
    }
    release();
    return ok;
}

bool ContentsManager::countBySyncId(const QString &syncId, const QString &tableName)
{
    // The table name is pasted into the statement: only the file's own tables.
    if (!knownTables().contains(tableName))
        return false;
    return countsAny(QStringLiteral("SELECT count(sync_id) FROM ") + tableName + QStringLiteral(" WHERE sync_id = ?"),
                     syncId);
}

bool ContentsManager::countBookmarks(const QString &pageId)
{
    return countsAny(QStringLiteral("SELECT count(page_id) FROM bookmark WHERE page_id = ?"), pageId);
}

bool ContentsManager::countsAny(const QString &statement, const QString &value)
{
    bool found = false;
    if (ensureOpen())
        found = SqlRows::firstValue(database, statement, {value}).toInt() > 0;
    release();
    return found;
}

bool ContentsManager::upsertBySyncId(const QString &table, const QString &syncId, const QString &insert,
                                     const QString &update, const QVariantList &values, QString *error)
{
    const bool exists = countBySyncId(syncId, table);
    return run(exists ? update : insert, values, error);
}

bool ContentsManager::insertPageNote(const QString &pageId, const QString &noteText, const QString &type,
                                     const QString &syncId, uint time)
{
    return upsertBySyncId(
        QStringLiteral("note"), syncId,
        QStringLiteral(
            "INSERT INTO note (type, location, page_id, note_text, timestamp, sync_id) VALUES (?,?,?,?,?,?)"),
        QStringLiteral("UPDATE note SET type = ?, location = ?, page_id = ?, note_text = ?, timestamp = ? "
                       "WHERE sync_id = ?"),
        {type, QStringLiteral("page"), pageId, noteText, time, syncId});
}

bool ContentsManager::insertPageNoteInPlace(const QString &pageId, const QString &noteText, const QString &type,
                                            const QString &syncId, uint time, double x, double y)
{
    return upsertBySyncId(QStringLiteral("note"), syncId,
                          QStringLiteral("INSERT INTO note (type, location, page_id, note_text, inplace, x, y, "
                                         "timestamp, sync_id) VALUES (?,?,?,?,?,?,?,?,?)"),
                          QStringLiteral("UPDATE note SET type = ?, location = ?, page_id = ?, note_text = ?, "
                                         "inplace = ?, x = ?, y = ?, timestamp = ? WHERE sync_id = ?"),
                          {type, QStringLiteral("page"), pageId, noteText, true, x, y, time, syncId});
}

bool ContentsManager::insertPageVocalNote(const QString &pageId, const QString &audioFile, int recordingDuration,
                                          int time, const QString &syncId)
{
    return upsertBySyncId(
        QStringLiteral("note"), syncId,
        QStringLiteral("INSERT INTO note (type, location, associated_file, page_id, "
                       "recording_duration, timestamp, sync_id) VALUES (?,?,?,?,?,?,?)"),
        QStringLiteral("UPDATE note SET type = ?, location = ?, associated_file = ?, page_id = ?, "
                       "recording_duration = ?, timestamp = ? WHERE sync_id = ?"),
        {IssueManager::NOTE_TYPE_VOCAL, QStringLiteral("page"), audioFile, pageId, recordingDuration, time, syncId});
}

bool ContentsManager::insertPageVocalNoteInPlace(const QString &pageId, const QString &audioFile, int recordingDuration,
                                                 int time, const QString &syncId, double x, double y)
{
    return upsertBySyncId(QStringLiteral("note"), syncId,
                          QStringLiteral("INSERT INTO note (type, location, associated_file, page_id, "
                                         "recording_duration, timestamp, x, y, inplace, sync_id) "
                                         "VALUES (?,?,?,?,?,?,?,?,?,?)"),
                          QStringLiteral("UPDATE note SET type = ?, location = ?, associated_file = ?, page_id = ?, "
                                         "recording_duration = ?, timestamp = ?, x = ?, y = ?, inplace = ? "
                                         "WHERE sync_id = ?"),
                          {IssueManager::NOTE_TYPE_VOCAL, QStringLiteral("page"), audioFile, pageId, recordingDuration,
                           time, x, y, true, syncId});
}

bool ContentsManager::insertArticleNote(const QString &articleId, const QString &noteText, const QString &type,
                                        const QString &syncId, uint time)
{
    return upsertBySyncId(QStringLiteral("note"), syncId,
                          QStringLiteral("INSERT INTO note (type, location, article_id, note_text, timestamp, "
                                         "sync_id) VALUES (?,?,?,?,?,?)"),
                          QStringLiteral("UPDATE note SET type = ?, location = ?, article_id = ?, note_text = ?, "
                                         "timestamp = ? WHERE sync_id = ?"),
                          {type, QStringLiteral("article"), articleId, noteText, time, syncId});
}

bool ContentsManager::insertArticleVocalNote(const QString &articleId, const QString &audioFile, int recordingDuration,
                                             const QString &syncId, uint time)
{
    return upsertBySyncId(QStringLiteral("note"), syncId,
                          QStringLiteral("INSERT INTO note (type, location, associated_file, article_id, "
                                         "recording_duration, timestamp, sync_id) VALUES (?,?,?,?,?,?,?)"),
                          QStringLiteral("UPDATE note SET type = ?, location = ?, associated_file = ?, article_id = ?, "
                                         "recording_duration = ?, timestamp = ? WHERE sync_id = ?"),
                          {IssueManager::NOTE_TYPE_VOCAL, QStringLiteral("article"), audioFile, articleId,
                           recordingDuration, time, syncId});
}

bool ContentsManager::setBookmark(const QString &pageId, const QString &label, const QString &syncId, uint time)
{
    const bool exists = countBookmarks(pageId);
    const QString statement = exists
        ? QStringLiteral("UPDATE bookmark SET label = ?, sync_id = ?, timestamp = ? WHERE page_id = ?")
        : QStringLiteral("INSERT INTO bookmark(page_id, label, sync_id, timestamp) VALUES(?, ?, ?, ?);");
    const QVariantList values =
        exists ? QVariantList{label, syncId, time, pageId} : QVariantList{pageId.toInt(), label, syncId, time};
    bool ok = false;
    if (ensureOpen()) {
        QSqlQuery query(database);
        ok = SqlRows::run(query, statement, values);
        if (!ok) {
            const QSqlError error = query.lastError();
            qWarning() << "ContentsManager::setBookmark() Unable to write to db" << pageId << label << syncId << time
                       << "error:" << error.text() << "[error valid?" << error.isValid() << "]"
                       << "query:" << statement;
        }
    } else {
        qWarning() << "ContentsManager::setBookmark() Unable to write to db" << pageId << label << syncId << time
                   << "error:" << database.lastError().text() << "[error valid?" << database.lastError().isValid()
                   << "]"
                   << "query:" << statement;
    }
    release();
    return ok;
}

bool ContentsManager::insertPath(const QString &pageId, const QString &type, const QString &color,
                                 const QString &alphaChannel, int weight, const QString &points, const QString &syncId,
                                 uint time)
{
    Q_UNUSED(type)
    const QString storedType =
        alphaChannel.toInt(nullptr, 10) == 130 ? QStringLiteral("marker") : QStringLiteral("pen");
    QString error;
    const bool ok = upsertBySyncId(QStringLiteral("path"), syncId,
                                   QStringLiteral("INSERT INTO path (timestamp, type, page_id, color, alpha_channel, "
                                                  "weight, points, sync_id) VALUES (?,?,?,?,?,?,?,?);"),
                                   QStringLiteral("UPDATE path SET timestamp = ?, type = ?, page_id = ?, color = ?, "
                                                  "alpha_channel = ?, weight = ?, points = ? WHERE sync_id =?;"),
                                   {time, storedType, pageId, color, alphaChannel, weight, points, syncId}, &error);
    if (!ok)
        qWarning() << "ContentsManager::insertPath() Unable to write to db" << error;
    return ok;
}

bool ContentsManager::insertScreenCapture(const QString &pageId, const QString &imageFile, const QString &title,
                                          const QString &syncId, uint time)
{
    return upsertBySyncId(QStringLiteral("screencapture"), syncId,
                          QStringLiteral("INSERT INTO screencapture (page_id, associated_file, title, timestamp, "
                                         "sync_id) VALUES (?,?,?,?,?);"),
                          QStringLiteral("UPDATE screencapture SET page_id = ?, associated_file = ?, title = ?, "
                                         "timestamp = ? WHERE sync_id = ?"),
                          {pageId, imageFile, title, time, syncId});
}

bool ContentsManager::insertOverlayText(const QString &syncId, uint time, int pageId, float fontSize,
                                        const QString &fontColor, const QString &bgColor, const QString &body,
                                        const QString &rect)
{
    if (countBySyncId(syncId, QStringLiteral("overlaytext")))
        return updateTextOverlay(syncId, time, pageId, fontSize, fontColor, bgColor, body, rect);
    QString error;
    const bool ok = run(QStringLiteral("INSERT INTO overlaytext (sync_id, timestamp, page_id, font_size, font_color, "
                                       "bg_color, body, rect) VALUES (?,?,?,?,?,?,?,?)"),
                        {syncId, time, pageId, fontSize, fontColor, bgColor, body, rect}, &error);
    if (!ok)
        qWarning() << "ContentsManager::insertOverlayText()" << error;
    return ok;
}

bool ContentsManager::updateTextOverlay(const QString &syncId, uint time, int pageId, float fontSize,
                                        const QString &fontColor, const QString &bgColor, const QString &body,
                                        const QString &rect)
{
    QString error;
    const bool ok = run(QStringLiteral("UPDATE overlaytext SET sync_id = ?, timestamp = ?, page_id = ?, font_size = ?, "
                                       "font_color = ?, bg_color = ?, body = ?, rect = ? WHERE sync_id = ?"),
                        {syncId, time, pageId, fontSize, fontColor, bgColor, body, rect, syncId}, &error);
    if (!ok)
        qWarning() << "ContentsManager::updateTextOverlay()" << error;
    return ok;
}

bool ContentsManager::updateNoteText(const QString &noteId, const QString &noteText)
{
    return run(QStringLiteral("UPDATE note SET note_text = ? WHERE id = ?"), {noteText, noteId});
}

bool ContentsManager::updateNotePosition(const QString &noteId, double x, double y)
{
    return run(QStringLiteral("UPDATE note SET inplace = ?, x = ?, y = ? WHERE id = ?"), {true, x, y, noteId});
}

bool ContentsManager::deleteNote(const QString &syncId)
{
    return run(QStringLiteral("DELETE FROM note WHERE sync_id = ?"), {syncId});
}

bool ContentsManager::removeBookmark(const QString &pageId)
{
    if (!countBookmarks(pageId))
        return false;
    return run(QStringLiteral("DELETE FROM bookmark WHERE page_id = ?"), {pageId});
}

bool ContentsManager::deleteMarkers(const QString &articleId)
{
    return run(QStringLiteral("DELETE FROM marker WHERE article_id = ?"), {articleId});
}

bool ContentsManager::setMarkers(const QString &articleId, const QString &serializedMarkers, const QString &syncId,
                                 uint time)
{
    deleteMarkers(articleId);
    QString error;
    const bool ok = run(QStringLiteral("INSERT INTO marker (article_id, serialized_markers, sync_id, timestamp) "
                                       "VALUES(?, ?, ?, ?)"),
                        {articleId, serializedMarkers, syncId, time}, &error);
    if (!ok)
        qWarning() << "ContentsManager::setMarkers() Unable to save marker because" << error;
    return ok;
}

bool ContentsManager::deletePath(const QString &pathId)
{
    return run(QStringLiteral("DELETE FROM path WHERE id = ?"), {pathId});
}

bool ContentsManager::deleteScreenCapture(const QString &syncId)
{
    bool ok = false;
    if (ensureOpen()) {
        QSqlQuery query(database);
        query.prepare(QStringLiteral("SELECT associated_file FROM screencapture WHERE sync_id = ?;"));
        query.addBindValue(syncId);
        if (query.exec() && query.first()) {
            const QString file = query.value(0).toString();
            if (!file.isEmpty() && QFileInfo(file).isFile()) {
                // Only an image among this issue's captures is ever deleted.
                const QString folder = FileManager::getIssueFolder(issueCode);
                if (!folder.isEmpty() && PathGuard::isInside(folder + QStringLiteral("screenCaptures/"), file))
                    QFile::remove(file);
                else
                    qWarning() << "ContentsManager::deleteScreenCapture() Refused capture file" << file;
            }
        }
        query.finish();
        query.prepare(QStringLiteral("DELETE FROM screencapture WHERE sync_id = ?;"));
        query.addBindValue(syncId);
        ok = query.exec();
    }
    release();
    return ok;
}

namespace {

// Names pasted into a statement: a column of the file's tables is a plain
// lower-case identifier.
bool isPlainIdentifier(const QString &name)
{
    if (name.isEmpty())
        return false;
    for (const QChar c : name)
        if (!(c.isDigit() || c == QLatin1Char('_') || (c >= QLatin1Char('a') && c <= QLatin1Char('z'))))
            return false;
    return true;
}

} // namespace

bool ContentsManager::readRows(const QString &table, const QString &column, const QVariant &value, Rows *rows)
{
    if (!rows || !knownTables().contains(table) || !isPlainIdentifier(column))
        return false;
    rows->table = table;
    rows->column = column;
    rows->value = value;
    rows->rows.clear();
    bool ok = false;
    if (ensureOpen()) {
        QSqlQuery query(database);
        ok = SqlRows::run(query,
                          QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE ") + column
                              + QStringLiteral(" = ?"),
                          {value});
        while (ok && query.next()) {
            const QSqlRecord record = query.record();
            QVariantMap row;
            for (int i = 0; i < record.count(); ++i)
                row.insert(record.fieldName(i), record.value(i));
            rows->rows.append(row);
        }
    }
    release();
    if (!ok)
        qWarning() << "ContentsManager::readRows() Unable to read the rows of" << table;
    return ok;
}

bool ContentsManager::restoreRows(const Rows &rows)
{
    if (!knownTables().contains(rows.table) || !isPlainIdentifier(rows.column))
        return false;
    bool ok = false;
    QString error;
    if (ensureOpen()) {
        QSqlQuery query(database);
        ok = SqlRows::runReporting(query, QStringLiteral("BEGIN IMMEDIATE"), {}, &error);
        const bool begun = ok;
        ok = ok
            && SqlRows::runReporting(query,
                                     QStringLiteral("DELETE FROM ") + rows.table + QStringLiteral(" WHERE ")
                                         + rows.column + QStringLiteral(" = ?"),
                                     {rows.value}, &error);
        for (const QVariantMap &row : rows.rows) {
            if (!ok)
                break;
            QStringList names;
            QStringList marks;
            QVariantList values;
            for (auto it = row.constBegin(); it != row.constEnd(); ++it) {
                if (!isPlainIdentifier(it.key())) {
                    ok = false;
                    break;
                }
                names << it.key();
                marks << QStringLiteral("?");
                values << it.value();
            }
            ok = ok
                && SqlRows::runReporting(query,
                                         QStringLiteral("INSERT INTO ") + rows.table + QStringLiteral(" (")
                                             + names.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (")
                                             + marks.join(QStringLiteral(", ")) + QLatin1Char(')'),
                                         values, &error);
        }
        ok = ok && SqlRows::runReporting(query, QStringLiteral("COMMIT"), {}, &error);
        if (!ok && begun)
            query.exec(QStringLiteral("ROLLBACK"));
    } else {
        error = database.lastError().text();
    }
    release();
    if (!ok)
        qWarning() << "ContentsManager::restoreRows() Unable to put back the rows of" << rows.table << ":" << error;
    return ok;
}
