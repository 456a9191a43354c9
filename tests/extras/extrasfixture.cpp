/*
 * Builds the on-disk state that the extras tests start from: an issue folder with its SQLite
 * databases, index and extras files, plus zip packages made in memory. A test calls reset() first,
 * since it names the session user, then install(), which replaces the issue's folder and opens the
 * issue. touch() comes after install(), as an install would wipe the files it creates. Both
 * databases go through one helper that pairs each insert statement with a row of values.
 */
#include "extrasfixture.h"

#include "../testsupport_user.h"
#include "accounts/onlinestatus.h"
#include "extras/extrasmanager.h"
#include "foundation/filemanager.h"
#include "issuedata/issuemanager.h"
#include "samplepublisher/extras_routes.h"

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace ExtrasFixture {

void reset()
{
    // The publisher is reset before the extras routes are registered, so the routes are set on a
    // publisher already back in its starting state.
    TestSupport::resetPublisher();
    registerExtrasRoutes(TestSupport::publisher());
    TestSupport::loadTestEdition();
    UserTestAccess::setUsername(QStringLiteral("lia"));
}

bool setOnline(bool online)
{
    TestSupport::setProbeOffline(!online);
    // The probe is destroyed and made again so that it asks once more under the new setting. The
    // timings are set in between, while no instance exists.
    OnlineStatus::destroy();
    OnlineStatus::setTimingsForTests(3000, 600000);
    OnlineStatus *status = OnlineStatus::getInstance();
    QSignalSpy ready(status, &OnlineStatus::ready);
    // False stands for two cases: no answer within 10 seconds, or an answer that differs from what
    // was asked.
    if (!ready.wait(10000))
        return false;
    return status->isOnline() == online;
}

namespace {
// `rows` and `inserts` run in parallel: inserts.at(i) is executed with the values of rows.at(i),
// so `inserts` must be at least as long as `rows`. After the first failure no further statement is
// executed and the result is false.
bool writeDb(const QString &path, const QStringList &statements, const QList<QVariantList> &rows,
             const QStringList &inserts)
{
    bool ok = true;
    {
        // The connection has its own name, which leaves the default connection alone. The inner
        // block ends the lives of `db` and `q` before removeDatabase(); Qt warns that a connection
        // is still in use when objects refer to it.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("extrasFixture"));
        db.setDatabaseName(path);
        ok = db.open();
        QSqlQuery q(db);
        for (const QString &s : statements)
            ok = ok && q.exec(s);
        for (int i = 0; ok && i < rows.size(); ++i) {
            // Prepared again for each row, because neighbouring rows may go to different tables.
            // Values are bound to the question marks by position.
            ok = q.prepare(inserts.at(i));
            for (const QVariant &v : rows.at(i))
                q.addBindValue(v);
            ok = ok && q.exec();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("extrasFixture"));
    return ok;
}
} // namespace

bool install(const Issue &issue)
{
    // Dropped before the folder is replaced; callers fetch the manager again after an install and
    // do not keep an older pointer.
    ExtrasManager::destroy();
    const QString folder = FileManager::getIssueFolder(issue.code);
    // Without this removal the CREATE TABLE statements below would fail on a second install of the
    // same code, as the tables would already exist.
    QDir(folder).removeRecursively();
    if (!QDir().mkpath(folder))
        return false;

    QList<QVariantList> rows;
    QStringList inserts;
    // Id and position are the same number, so a page can be named by either. With pages = 2 and a
    // label "II" for page 2, the rows are (1, 1, "L1") and (2, 2, "II").
    for (int p = 1; p <= issue.pages; ++p) {
        rows << QVariantList{p, p, issue.labels.value(p, QStringLiteral("L%1").arg(p))};
        inserts << QStringLiteral("INSERT INTO page (id, position, label) VALUES (?, ?, ?)");
    }
    // value() gives an invalid QVariant past the end of a list, so an entry with fewer than four
    // values stores NULL in the remaining columns.
    for (const QVariantList &extra : issue.extraContents) {
        rows << QVariantList{extra.value(0), extra.value(1), extra.value(2), extra.value(3)};
        inserts << QStringLiteral("INSERT INTO extra_content (area_id, page_id, title, type, restricted, icon) "
                                  "VALUES (?, ?, ?, ?, 'false', 'DEFAULT')");
    }
    if (!writeDb(
            FileManager::getIssueDbPath(issue.code),
            {QStringLiteral("CREATE TABLE page (id INTEGER, position INTEGER, label TEXT, width REAL, height REAL)"),
             QStringLiteral("CREATE TABLE area (area_id INTEGER, type TEXT, x REAL, y REAL, width REAL, "
                            "height REAL, x_norm REAL, y_norm REAL, page_id INTEGER)"),
             QStringLiteral("CREATE TABLE extra_content (area_id INTEGER, page_id INTEGER, title TEXT, "
                            "caption TEXT, type TEXT, embedded TEXT, view_mode TEXT, definition TEXT, "
                            "group_id INTEGER, restricted TEXT, icon TEXT)")},
            rows, inserts))
        return false;

    // The lists are emptied before reuse, or the rows of the first database would be inserted
    // again here.
    if (issue.writeExtrasDb) {
        rows.clear();
        inserts.clear();
        // The page rows follow the keys of `files`: a size given for a page without files is not
        // written, and a page without a size gets 0. Files {12: a, b} with size 100 give (a, 12),
        // (b, 12) and the page row (12, 100).
        for (auto it = issue.files.constBegin(); it != issue.files.constEnd(); ++it) {
            for (const QString &name : it.value()) {
                rows << QVariantList{name, it.key()};
                inserts << QStringLiteral("INSERT INTO file (name, page_position) VALUES (?, ?)");
            }
            rows << QVariantList{it.key(), issue.sizes.value(it.key())};
            inserts << QStringLiteral("INSERT INTO page (position, dimension) VALUES (?, ?)");
        }
        if (!writeDb(FileManager::getIssueExtrasDbPath(issue.code),
                     {QStringLiteral("CREATE TABLE file (name TEXT, page_position INTEGER)"),
                      QStringLiteral("CREATE TABLE page (position INTEGER, dimension INTEGER)")},
                     rows, inserts))
            return false;
    }
    if (issue.writeIndex) {
        QFile index(FileManager::getIssueIndexJsonPath(issue.code));
        if (!index.open(QIODevice::WriteOnly))
            return false;
        index.write(QJsonDocument(issue.index).toJson());
    }
    // The issue is opened last, when its files are in place.
    IssueManager::getInstance()->setIssue(issue.code);
    return true;
}

bool touch(const QString &code, const QString &name)
{
    // The name is appended without a separator, so it must be relative to the extras folder.
    const QString path = FileManager::getIssueExtrasFolder(code) + name;
    if (name.endsWith(QLatin1Char('/')))
        return QDir().mkpath(path);
    // Opening a file for writing does not create its folders, so they are made first. The file
    // gets one byte.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write("x") == 1;
}

QJsonObject section(const QString &title, int page, const QJsonArray &children)
{
    QJsonObject o{{"title", title}, {"page", page}};
    // An empty list leaves the "children" key out instead of writing an empty array.
    if (!children.isEmpty())
        o.insert("children", children);
    return o;
}

QByteArray zipOf(const QStringList &names)
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    QuaZip zip(&buffer);
    if (!zip.open(QuaZip::mdCreate))
        return QByteArray();
    // Each entry is closed before the next is opened, as the archive is written one entry at a
    // time. "p12/index.html" holds the text "content of p12/index.html"; a name ending in "/" gets
    // an entry without data.
    for (const QString &name : names) {
        QuaZipFile file(&zip);
        if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(name)))
            return QByteArray();
        if (!name.endsWith(QLatin1Char('/')))
            file.write("content of " + name.toUtf8());
        file.close();
    }
    // Closing writes the zip's central directory, so the bytes are taken from the buffer after
    // this.
    zip.close();
    return buffer.data();
}

} // namespace ExtrasFixture
