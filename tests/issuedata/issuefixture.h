/*
 * Builds SQLite files for tests from lists of SQL statements and reads rows back for comparison.
 * The row helpers such as page(), area() and catalogIssue() only return INSERT text; nothing
 * reaches a file until writeIssue() or writeCatalog() puts the matching schema in front and hands
 * the list to exec(). exec() and rows() each open a connection of their own and drop it before
 * returning, so none stays open between calls. The INSERT statements name no columns, so a change
 * to a schema needs the same change in its row helper.
 */
#pragma once

// Small SQLite fixtures for the issue-data and user-contents tests: the
// publisher's files of an issue and the catalogue, written from statements.

#include "foundation/filemanager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVariant>
#include <QtTest>

namespace Fixture {

// Qt keeps connections by name, and adding one under a name in use replaces the older. The counter
// gives fixture_1, fixture_2 and so on.
inline QString uniqueName()
{
    static int n = 0;
    return QStringLiteral("fixture_%1").arg(++n);
}

// Runs statements on the file at path (created when missing); each
// statement may carry positional values after a "\x1f"-free text.
inline bool exec(const QString &path, const QStringList &statements)
{
    // SQLite creates a missing file but not its folder.
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QString name = uniqueName();
    bool ok = true;
    {
        // The inner block destroys the query and the connection object before removeDatabase(),
        // which warns about a connection still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (!db.open())
            return false;
        QSqlQuery q(db);
        // One transaction spares a commit for each statement. It is not all or nothing: after a
        // failed statement the rest still run and are committed, and the result is false.
        db.transaction();
        for (const QString &s : statements) {
            if (!q.exec(s)) {
                qWarning() << "fixture statement failed:" << s << q.lastError().text();
                ok = false;
            }
        }
        db.commit();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

// Rows of a statement, each as a list of values.
inline QList<QVariantList> rows(const QString &path, const QString &statement, const QVariantList &values = {})
{
    // Stays empty when the file cannot be opened or the statement fails, just as when no row
    // matches.
    QList<QVariantList> result;
    const QString name = uniqueName();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        // Read-only keeps a missing file from being created by the look-up. The option takes
        // effect only if set before open().
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery q(db);
            q.prepare(statement);
            // Values fill the placeholders of the statement from left to right.
            for (const QVariant &v : values)
                q.addBindValue(v);
            if (q.exec()) {
                while (q.next()) {
                    QVariantList row;
                    for (int i = 0; i < q.record().count(); ++i)
                        row.append(q.value(i));
                    result.append(row);
                }
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return result;
}

// Makes an SQL text literal by doubling the quotes: L'area becomes 'L''area'. A null string gives
// the empty text '', not NULL.
inline QString sqlText(const QString &s)
{
    QString t = s;
    t.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

// The publisher's issue schema.
inline QStringList issueSchema()
{
    return {
        "CREATE TABLE page (id INTEGER, position INTEGER, label TEXT, width REAL, height REAL)",
        "CREATE TABLE area (area_id TEXT, type TEXT, x REAL, y REAL, width REAL, height REAL, x_norm REAL, "
        "y_norm REAL, page_id INTEGER)",
        "CREATE TABLE extra_content (area_id TEXT, page_id INTEGER, title TEXT, caption TEXT, type TEXT, "
        "embedded TEXT, view_mode TEXT, definition TEXT, group_id TEXT, restricted TEXT, icon TEXT)",
        "CREATE TABLE article (id INTEGER, title TEXT, teaser TEXT, author TEXT, summary INTEGER, type TEXT)",
        "CREATE TABLE article_page (article_id INTEGER, page_id INTEGER)",
    };
}

inline QStringList termsSchema()
{
    return {"CREATE TABLE term (id INTEGER, name TEXT)", "CREATE TABLE page_term (term_id INTEGER, page_id INTEGER)"};
}

inline QString page(int id, int position, const QString &label, double w = 595, double h = 842)
{
    return QStringLiteral("INSERT INTO page VALUES (%1, %2, %3, %4, %5)")
        .arg(id)
        .arg(position)
        .arg(sqlText(label))
        .arg(w)
        .arg(h);
}

inline QString area(const QString &areaId, const QString &type, int pageId, double x = 10, double y = 20)
{
    // The page id comes third in the parameters but last in the row. Size and normalised position
    // are fixed: x_norm stays 0.001 whatever x is, so tests must not expect the two to agree.
    return QStringLiteral("INSERT INTO area VALUES (%1, %2, %3, %4, 100, 50, 0.001, 0.002, %5)")
        .arg(sqlText(areaId), sqlText(type))
        .arg(x)
        .arg(y)
        .arg(pageId);
}

inline QString extra(const QString &areaId, int pageId, const QString &title, const QString &type,
                     const QString &restricted = QStringLiteral("false"), const QString &groupId = QStringLiteral("0"),
                     const QString &definition = QStringLiteral("{\"items\":[]}"),
                     const QString &icon = QStringLiteral("DEFAULT"))
{
    // The columns take definition, group id and restricted in that order, the reverse of the
    // parameters. One arg() call fills all the markers in a single pass, so a definition that
    // contains "%1" is stored as written.
    return QStringLiteral("INSERT INTO extra_content VALUES (%1, %2, %3, 'cap', %4, 'true', 'icon', %5, %6, %7, %8)")
        .arg(sqlText(areaId), QString::number(pageId), sqlText(title), sqlText(type), sqlText(definition),
             sqlText(groupId), sqlText(restricted), sqlText(icon));
}

// Writes "issue.sqlite" (and "terms.sqlite" when terms is not empty) of an
// issue; returns the issue folder.
inline QString writeIssue(const QString &code, const QStringList &issueRows, const QStringList &termRows = {})
{
    const QString folder = FileManager::getIssueFolder(code);
    QDir().mkpath(folder);
    // CREATE TABLE needs a file without these tables, so a second call for the same code replaces
    // the earlier issue instead of adding to it.
    QFile::remove(FileManager::getIssueDbPath(code));
    exec(FileManager::getIssueDbPath(code), issueSchema() + issueRows);
    // The terms have a database of their own, touched only when rows are given.
    if (!termRows.isEmpty()) {
        QFile::remove(FileManager::getIssueTermsDbPath(code));
        exec(FileManager::getIssueTermsDbPath(code), termsSchema() + termRows);
    }
    return folder;
}

// The catalogue schema.
inline QStringList catalogSchema()
{
    return {
        "CREATE TABLE issue (issue_code TEXT, id TEXT, label TEXT, year TEXT, teaser TEXT, language TEXT, "
        "magazine_id TEXT, number TEXT, published TEXT, free TEXT, release_date TEXT, latest_export TEXT)",
        "CREATE TABLE issue_properties (issue_id TEXT, name TEXT, value TEXT)",
    };
}

inline QString catalogIssue(const QString &code, const QString &id, const QString &label, const QString &magazine,
                            const QString &year, const QString &number, bool published, bool free,
                            const QString &releaseDate = QStringLiteral("2020-01-01"),
                            const QString &latestExport = QStringLiteral("2017-03-15 10:20:30"),
                            const QString &language = QStringLiteral("it"))
{
    // The flags are stored as the words true and false, since the columns are TEXT.
    const QString yes = QStringLiteral("'true'"), no = QStringLiteral("'false'");
    // This form of arg() takes at most nine strings and the row has twelve values, so a second
    // pattern, numbered from %1 again, supplies the last three.
    return QStringLiteral("INSERT INTO issue VALUES (%1, %2, %3, %4, %5, %6, %7, %8, %9, ")
               .arg(sqlText(code), sqlText(id), sqlText(label), sqlText(year),
                    sqlText(QStringLiteral("teaser ") + code), sqlText(language), sqlText(magazine), sqlText(number),
                    published ? yes : no)
        + QStringLiteral("%1, %2, %3)").arg(free ? yes : no, sqlText(releaseDate), sqlText(latestExport));
}

// Replaces the whole catalogue, so the issues of a test belong in one call: after two calls only
// the rows of the second remain.
inline void writeCatalog(const QStringList &rows)
{
    QDir().mkpath(FileManager::getCatalogFolder());
    QFile::remove(FileManager::getCatalogDbPath());
    exec(FileManager::getCatalogDbPath(), catalogSchema() + rows);
}

} // namespace Fixture
