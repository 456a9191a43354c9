/*
 * Turns the in-memory book that buildBook() makes from a spec into SQLite databases, lists of
 * named byte blocks and zip archives. The functions that need a book check for the GUI application
 * first, build the book once and hand it to the helpers below. The same entry helpers feed both
 * writeIssueFolder(), which writes each block as a file, and packageEntries(), whose lists become
 * archives, so the folder and the packages agree. Databases are written to disk through Db, in a
 * temporary folder when only their bytes are wanted, and are read back after the connection is
 * closed. Failure travels as false, an empty list or an empty byte array, with a qWarning() in
 * many places.
 */
#include "book.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>
#include <QSaveFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTimeZone>

#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>

#include <sqlite3.h>

namespace SampleBook {

using namespace Detail;

namespace {

// ----- SQLite ---------------------------------------------------------------

class Db
{
public:
    // Opens the file and starts the one transaction that holds all later statements until
    // finish(). Errors are not thrown: they clear m_ok, exec() then does nothing, and the caller
    // learns of it from finish().
    explicit Db(const QString &path)
    {
        // The CREATE TABLE statements have no IF NOT EXISTS, so tables left from an earlier run
        // would make them fail.
        QFile::remove(path);
        // SQLite can hand back a handle even when opening fails; the message is read from it here
        // and the destructor closes it.
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                            nullptr)
            != SQLITE_OK) {
            qWarning() << "SampleBook::Db() cannot create" << path << (m_db ? sqlite3_errmsg(m_db) : "");
            m_ok = false;
        }
        // Without an explicit transaction every INSERT would commit on its own, which is very slow
        // for the many term rows of a large book.
        exec("BEGIN");
    }
    // Closing without a successful COMMIT rolls the open transaction back. Insert objects refer to
    // this Db and must be destroyed before it, because sqlite3_close() refuses to close while
    // prepared statements remain.
    ~Db()
    {
        if (m_db)
            sqlite3_close(m_db);
    }
    bool ok() const { return m_ok; }
    // Commits what was written; the statements must be finished by then.
    bool finish()
    {
        // After an earlier error exec() skips the COMMIT, so a half-filled database is never
        // committed.
        exec("COMMIT");
        return m_ok;
    }

    void exec(const char *sql)
    {
        if (!m_ok)
            return;
        char *err = nullptr;
        if (sqlite3_exec(m_db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
            qWarning() << "SampleBook::Db::exec()" << sql << err;
            m_ok = false;
        }
        // err is still null after success, and sqlite3_free() accepts null, so both outcomes share
        // this call.
        sqlite3_free(err);
    }

    // Runs one prepared statement per row; values are bound, never pasted.
    class Insert
    {
    public:
        // When the Db has already failed, or the statement does not compile, m_stmt stays null.
        // row() then does nothing and sqlite3_finalize() accepts the null, so callers need no
        // check of their own.
        Insert(Db &db, const char *sql)
            : m_db(db)
        {
            if (db.m_ok && sqlite3_prepare_v2(db.m_db, sql, -1, &m_stmt, nullptr) != SQLITE_OK) {
                qWarning() << "SampleBook::Db::Insert()" << sql << sqlite3_errmsg(db.m_db);
                db.m_ok = false;
            }
        }
        ~Insert() { sqlite3_finalize(m_stmt); }
        void row(const QVariantList &values)
        {
            if (!m_stmt)
                return;
            // A statement that has been stepped must be reset before new values can be bound.
            // Resetting keeps the old bindings, so they are cleared too: a row with fewer values
            // than placeholders gets NULL in the rest, not the previous row's values.
            sqlite3_reset(m_stmt);
            sqlite3_clear_bindings(m_stmt);
            for (int i = 0; i < values.size(); ++i) {
                const QVariant &v = values[i];
                // In Qt 5 a QVariant holding a null QString counts as null, so such a field is
                // stored as SQL NULL, while an empty but non-null string is stored as empty text.
                if (v.isNull()) {
                    sqlite3_bind_null(m_stmt, i + 1);
                } else if (v.type() == QVariant::Int || v.type() == QVariant::LongLong) {
                    // SQLite numbers placeholders from 1, hence i + 1. Only Int and LongLong come
                    // here; other integer types and bool fall through to the text branch, where a
                    // bool becomes "true" or "false".
                    sqlite3_bind_int64(m_stmt, i + 1, v.toLongLong());
                } else if (v.type() == QVariant::Double) {
                    sqlite3_bind_double(m_stmt, i + 1, v.toDouble());
                } else {
                    const QByteArray t = v.toString().toUtf8();
                    // SQLITE_TRANSIENT makes SQLite copy the bytes. The copy is needed because t
                    // is destroyed at the end of this branch, before sqlite3_step() reads the
                    // value.
                    sqlite3_bind_text(m_stmt, i + 1, t.constData(), t.size(), SQLITE_TRANSIENT);
                }
            }
            // An INSERT returns no rows, so success is SQLITE_DONE and not SQLITE_ROW. One failed
            // row marks the whole Db as failed, and finish() then commits nothing.
            if (sqlite3_step(m_stmt) != SQLITE_DONE) {
                qWarning() << "SampleBook::Db::Insert::row()" << sqlite3_errmsg(m_db.m_db);
                m_db.m_ok = false;
            }
        }

    private:
        Db &m_db;
        sqlite3_stmt *m_stmt = nullptr;
    };

private:
    sqlite3 *m_db = nullptr;
    // Goes from true to false on the first error and is never set back.
    bool m_ok = true;
};

// Each group of inserts sits in a block of its own, so that its statements are finalized before
// finish() commits. A new column has to be added in three places that must agree in order: the
// CREATE TABLE, the INSERT with its placeholders, and the row() list.
bool writeIssueDb(const Book &book, const QString &path)
{
    Db db(path);
    db.exec("CREATE TABLE page (id INTEGER, position INTEGER, label TEXT, width REAL, height REAL)");
    db.exec("CREATE TABLE area (area_id INTEGER, type TEXT, x REAL, y REAL, width REAL, height REAL, "
            "x_norm REAL, y_norm REAL, page_id INTEGER)");
    db.exec("CREATE TABLE extra_content (area_id INTEGER, page_id INTEGER, title TEXT, caption TEXT, type TEXT, "
            "embedded TEXT, view_mode TEXT, definition TEXT, group_id INTEGER, restricted TEXT, icon TEXT)");
    db.exec("CREATE TABLE article (id INTEGER, title TEXT, teaser TEXT, author TEXT, summary INTEGER, type TEXT)");
    db.exec("CREATE TABLE article_page (article_id INTEGER, page_id INTEGER)");
    {
        Db::Insert ins(db, "INSERT INTO page (id, position, label, width, height) VALUES (?, ?, ?, ?, ?)");
        for (const PageModel &p : book.pages)
            ins.row({p.id, p.position, p.label, p.size.width(), p.size.height()});
    }
    {
        Db::Insert area(db,
                        "INSERT INTO area (area_id, type, x, y, width, height, x_norm, y_norm, page_id) "
                        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
        Db::Insert extra(db,
                         "INSERT INTO extra_content (area_id, page_id, title, caption, type, embedded, view_mode, "
                         "definition, group_id, restricted, icon) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        for (const AreaModel &a : book.areas) {
            const PageModel *page = book.pageAt(a.pagePosition);
            // An area whose position matches no page falls back to 595 x 842 points, which also
            // keeps the divisions below away from a missing size.
            const double w = page ? page->size.width() : 595, h = page ? page->size.height() : 842;
            // Rounds to two decimals: 12.3456 becomes qRound(1234.56) / 100 = 12.35. The norm
            // factors are left unrounded, since 1 / 595 is about 0.00168 and would be rounded to
            // 0. A reader multiplies: x = 59.5 on a page 595 wide gives 0.1.
            auto r2 = [](double v) { return qRound(v * 100) / 100.0; };
            area.row({a.areaId, a.type, r2(a.rect.x()), r2(a.rect.y()), r2(a.rect.width()), r2(a.rect.height()),
                      1.0 / w, 1.0 / h, a.pageId});
            // Areas without extra content get no extra_content row; the two tables are linked by
            // area_id.
            if (a.hasExtra)
                extra.row({a.areaId, a.pageId, a.title, a.caption, a.extraType, a.embedded, a.viewMode, a.definition,
                           a.groupId, a.restricted, a.icon});
        }
    }
    {
        Db::Insert art(db, "INSERT INTO article (id, title, teaser, author, summary, type) VALUES (?, ?, ?, ?, ?, ?)");
        Db::Insert ap(db, "INSERT INTO article_page (article_id, page_id) VALUES (?, ?)");
        for (const ArticleModel &a : book.articles) {
            art.row({a.id, a.title, a.teaser, a.author, a.summary, a.type});
            // An article that runs over several pages gets one link row for each of them.
            for (int pid : a.pageIds)
                ap.row({a.id, pid});
        }
    }
    return db.finish();
}

bool writeTermsDb(const Book &book, const QString &path)
{
    Db db(path);
    db.exec("CREATE TABLE term (id INTEGER, name TEXT)");
    db.exec("CREATE TABLE page_term (term_id INTEGER, page_id INTEGER)");
    {
        Db::Insert term(db, "INSERT INTO term (id, name) VALUES (?, ?)");
        Db::Insert pt(db, "INSERT INTO page_term (term_id, page_id) VALUES (?, ?)");
        for (int i = 0; i < book.terms.size(); ++i) {
            // The id of a term is its index in book.terms plus 1, so the first term is 1.
            // page_term uses the same expression, and both must change together or the links point
            // at other words.
            term.row({i + 1, book.terms[i].name});
            for (int pid : book.terms[i].pageIds)
                pt.row({i + 1, pid});
        }
    }
    return db.finish();
}

// ----- zips -----------------------------------------------------------------

struct Entry {
    QString name; // "dir/" for a folder entry
    // Ignored for folder entries, which are stored without content.
    QByteArray data;
};

// One constant time stamp for all entries; the current time would make the archive bytes differ
// from run to run. Zip time fields count in steps of two seconds, so the even 30 is stored
// exactly.
const QDateTime &fixedTime()
{
    // Local fields on purpose: the zip stores the fields, whatever the zone.
    static const QDateTime t(QDate(2017, 3, 15), QTime(10, 20, 30));
    return t;
}

// Writes the entries in list order, which becomes part of the archive's bytes. It stops at the
// first error, and what dev holds by then is an incomplete archive that the caller has to discard.
bool writeZip(QIODevice *dev, const QList<Entry> &entries)
{
    QuaZip zip(dev);
    if (!zip.open(QuaZip::mdCreate)) {
        qWarning() << "SampleBook::writeZip() cannot create the archive, error" << zip.getZipError();
        return false;
    }
    for (const Entry &e : entries) {
        QuaZipNewInfo info(e.name);
        info.dateTime = fixedTime();
        const bool folder = e.name.endsWith(QLatin1Char('/'));
        // Qt's permission flags use one hex digit each for owner, user, group and others, so
        // 0x7755 is mode 0755 and 0x6644 is 0644. The attributes set next hold the same modes in
        // octal: a file gives 0100644 << 16 = 0x81A40000, a folder 0x41ED0010, where 0x10 is the
        // DOS directory flag. The cast to quint32 keeps the shift from overflowing a signed int.
        info.setPermissions(folder ? QFile::Permissions(0x7755) : QFile::Permissions(0x6644));
        // The file type bits (regular file or folder) in the upper half of
        // the external attributes, beside the mode.
        info.externalAttr = (quint32(folder ? 040755 : 0100644) << 16) | (folder ? 0x10 : 0);
        QuaZipFile f(&zip);
        // The last two arguments are method and level: files are deflated (8) at zlib's default
        // level (-1), folders are stored (0) because they have no data.
        if (!f.open(QIODevice::WriteOnly, info, nullptr, 0, folder ? 0 : 8, folder ? 0 : -1)) {
            qWarning() << "SampleBook::writeZip() cannot add" << e.name;
            return false;
        }
        if (!folder && f.write(e.data) != e.data.size()) {
            qWarning() << "SampleBook::writeZip() cannot write" << e.name;
            return false;
        }
        // Closing flushes the compressed data and completes the entry, so the error code is only
        // meaningful after it.
        f.close();
        if (f.getZipError() != 0)
            return false;
    }
    // The central directory is written here. Without it the archive cannot be opened, so success
    // is decided after this call.
    zip.close();
    return zip.getZipError() == 0;
}

// Returns nothing rather than a truncated archive when writeZip() fails partway.
QByteArray zipBytes(const QList<Entry> &entries)
{
    QByteArray out;
    QBuffer buf(&out);
    if (!writeZip(&buf, entries))
        return QByteArray();
    return out;
}

// Folder entries for every parent of the given files, in front of them.
QList<Entry> withFolders(const QList<Entry> &files)
{
    // For "extras/icons/a.png" this adds "extras/", "extras/icons/" and then the file. A second
    // file in that folder adds only itself, because seen remembers each prefix. The loop stops
    // before the last part, the file name, so a top-level file gets no folder entry.
    QList<Entry> out;
    QSet<QString> seen;
    for (const Entry &e : files) {
        const QStringList parts = e.name.split(QLatin1Char('/'));
        QString prefix;
        for (int i = 0; i + 1 < parts.size(); ++i) {
            prefix += parts[i] + QLatin1Char('/');
            if (!seen.contains(prefix)) {
                seen.insert(prefix);
                out << Entry{prefix, QByteArray()};
            }
        }
        out << e;
    }
    return out;
}

// A file that cannot be opened and a file without content both come back empty; callers cannot
// tell them apart.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Creates missing parent folders, so entry names with slashes can be passed directly. QSaveFile
// writes to a temporary file and replaces the target only in commit(), so a failed write leaves an
// existing file as it was.
bool writeFile(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size() || !f.commit()) {
        qWarning() << "SampleBook::writeFile() cannot write" << path;
        return false;
    }
    return true;
}

// ----- packages -------------------------------------------------------------

QList<Entry> issueEntries(const Book &book)
{
    // SQLite writes to a path, so both databases take a detour over a temporary folder. It is
    // deleted when this function returns, which is why the entries carry the bytes and not the
    // paths. A failure gives an empty list.
    QTemporaryDir tmp;
    if (!tmp.isValid())
        return {};
    const QString issueDb = tmp.filePath(QStringLiteral("issue.sqlite"));
    const QString termsDb = tmp.filePath(QStringLiteral("terms.sqlite"));
    if (!writeIssueDb(book, issueDb) || !writeTermsDb(book, termsDb))
        return {};
    return {Entry{QStringLiteral("issue.sqlite"), readFile(issueDb)},
            Entry{QStringLiteral("terms.sqlite"), readFile(termsDb)},
            Entry{QStringLiteral("index.json"), QJsonDocument(book.index).toJson(QJsonDocument::Indented)}};
}

// sizes maps a page position to the byte size of that page's zip, which goes into page.dimension.
QByteArray extrasDb(const Book &book, const QMap<int, qint64> &sizes)
{
    QTemporaryDir tmp;
    const QString path = tmp.filePath(QStringLiteral("extras.sqlite"));
    {
        // This block closes the connection before readFile() below reads the finished database.
        Db db(path);
        db.exec("CREATE TABLE file (name TEXT, page_position INTEGER)");
        db.exec("CREATE TABLE page (position INTEGER, dimension INTEGER)");
        {
            Db::Insert file(db, "INSERT INTO file (name, page_position) VALUES (?, ?)");
            Db::Insert page(db, "INSERT INTO page (position, dimension) VALUES (?, ?)");
            for (const PageExtras &pe : book.pageExtras) {
                for (const QString &n : pe.names)
                    file.row({n, pe.position});
                page.row({pe.position, sizes.value(pe.position)});
            }
        }
        if (!db.finish())
            return QByteArray();
    }
    return readFile(path);
}

// Used both to measure a page's zip for extras.sqlite and to deliver it in pageExtrasPackage(), so
// the recorded size matches the delivered bytes as long as both go through here.
QByteArray pageExtrasZip(const PageExtras &pe)
{
    QList<Entry> files;
    for (const FileRecipe &r : pe.files)
        files << Entry{r.path, makeFile(r)};
    return zipBytes(withFolders(files));
}

// The page zips are built first, only for their sizes, because extras.sqlite has to list them.
// book.files is then sorted by path prefix: "extras/" and "tools/" belong here, "articles/" to
// articleEntries(). A recipe with any other prefix ends up in no package.
QList<Entry> extrasEntries(const Book &book)
{
    QMap<int, qint64> sizes;
    for (const PageExtras &pe : book.pageExtras)
        sizes.insert(pe.position, pageExtrasZip(pe).size());
    QList<Entry> files;
    files << Entry{QStringLiteral("extras.sqlite"), extrasDb(book, sizes)};
    for (const FileRecipe &r : book.files)
        if (r.path.startsWith(QLatin1String("extras/")))
            files << Entry{r.path, makeFile(r)};
    files << Entry{QStringLiteral("tools/tools.json"), book.toolsJson};
    for (const FileRecipe &r : book.files)
        if (r.path.startsWith(QLatin1String("tools/")))
            files << Entry{r.path, makeFile(r)};
    return files;
}

QList<Entry> articleEntries(const Book &book)
{
    QList<Entry> files;
    for (const ArticleModel &a : book.articles)
        files << Entry{QStringLiteral("articles/%1").arg(a.id), a.html.toUtf8()};
    for (const FileRecipe &r : book.files)
        if (r.path.startsWith(QLatin1String("articles/")))
            files << Entry{r.path, makeFile(r)};
    return files;
}

QList<Entry> pdfEntries(const Book &book)
{
    QList<Entry> files;
    for (const PageModel &p : book.pages)
        files << Entry{QStringLiteral("pdf/%1.pdf").arg(pageName(p.position)), pagePdfFor(p, book)};
    return files;
}

// Names carry no folder because the archive is unpacked into "thumbs/"; writeIssueFolder() adds
// that prefix itself.
QList<Entry> thumbEntries(const Book &book)
{
    QList<Entry> files;
    for (const PageModel &p : book.pages)
        files << Entry{QStringLiteral("%1.jpg").arg(pageName(p.position)),
                       toJpeg(renderPage(p, book, book.spec.thumbScale), 80)};
    return files;
}

QList<Entry> searchEntries(const Book &book)
{
    QList<Entry> files;
    for (const PageModel &p : book.pages)
        files << Entry{QStringLiteral("searchdata/%1.txt").arg(pageName(p.position)), p.plainText().toUtf8()};
    return files;
}

// Lists with paths get folder entries; issue.zip and thumbs.zip hold only top-level files and need
// none. The names must match packageNames().
QList<Entry> packageEntries(const Book &book, const QString &zipName)
{
    if (zipName == QLatin1String("issue.zip"))
        return issueEntries(book);
    if (zipName == QLatin1String("pdf.zip"))
        return withFolders(pdfEntries(book));
    if (zipName == QLatin1String("articles.zip"))
        return withFolders(articleEntries(book));
    if (zipName == QLatin1String("extras.zip"))
        return withFolders(extrasEntries(book));
    if (zipName == QLatin1String("thumbs.zip"))
        return thumbEntries(book);
    if (zipName == QLatin1String("searchdata.zip"))
        return withFolders(searchEntries(book));
    return {};
}

// Serves as the list of accepted names in package() and as the writing order in writePackages(). A
// name added here without a branch in packageEntries() yields an empty list, and writePackages()
// then fails.
const QStringList &packageNames()
{
    static const QStringList names = {QStringLiteral("issue.zip"),    QStringLiteral("pdf.zip"),
                                      QStringLiteral("articles.zip"), QStringLiteral("extras.zip"),
                                      QStringLiteral("thumbs.zip"),   QStringLiteral("searchdata.zip")};
    return names;
}

bool guiCheck(const char *where)
{
    if (haveGuiApp())
        return true;
    qWarning() << where << "needs a QGuiApplication (run with QT_QPA_PLATFORM=offscreen)";
    return false;
}

} // namespace

// The folder is not built in one step: after a failure the files already written stay in place.
bool writeIssueFolder(const IssueSpec &spec, const QString &dir)
{
    if (!guiCheck("SampleBook::writeIssueFolder()"))
        return false;
    const Book book = buildBook(spec);
    QDir root(dir);
    if (!root.mkpath(QStringLiteral(".")))
        return false;
    bool ok = writeIssueDb(book, root.filePath(QStringLiteral("issue.sqlite")))
        && writeTermsDb(book, root.filePath(QStringLiteral("terms.sqlite")));
    ok = ok
        && writeFile(root.filePath(QStringLiteral("index.json")),
                     QJsonDocument(book.index).toJson(QJsonDocument::Indented));
    // Raw lists without withFolders(): writeFile() creates the folders, and an entry name ending
    // in a slash could not be written as a file. All contents are held in memory before the first
    // of them is written.
    QList<Entry> files = pdfEntries(book) + articleEntries(book) + extrasEntries(book) + searchEntries(book);
    for (const Entry &e : thumbEntries(book))
        files << Entry{QStringLiteral("thumbs/") + e.name, e.data};
    for (const Entry &e : files)
        ok = ok && writeFile(root.filePath(e.name), e.data);
    return ok;
}

QByteArray package(const IssueSpec &spec, const QString &zipName)
{
    // The name is tested first, so an unknown one costs no book and logs no warning.
    if (!packageNames().contains(zipName) || !guiCheck("SampleBook::package()"))
        return QByteArray();
    return zipBytes(packageEntries(buildBook(spec), zipName));
}

bool writePackages(const IssueSpec &spec, const QString &dir)
{
    if (!guiCheck("SampleBook::writePackages()"))
        return false;
    // One book serves all six packages; calling package() six times would build it six times.
    const Book book = buildBook(spec);
    QDir root(dir);
    if (!root.mkpath(QStringLiteral(".")))
        return false;
    for (const QString &name : packageNames()) {
        const QList<Entry> entries = packageEntries(book, name);
        // The list is tested before zipping because even an archive without entries has an end
        // record and so is not empty. This turns a failed issueEntries() into a failure here.
        const QByteArray zip = entries.isEmpty() ? QByteArray() : zipBytes(entries);
        if (zip.isEmpty() || !writeFile(root.filePath(name), zip))
            return false;
    }
    return true;
}

QList<int> pageExtrasPositions(const IssueSpec &spec)
{
    QList<int> out;
    if (!guiCheck("SampleBook::pageExtrasPositions()"))
        return out;
    for (const PageExtras &pe : buildBook(spec).pageExtras)
        out << pe.position;
    return out;
}

QByteArray pageExtrasPackage(const IssueSpec &spec, int position)
{
    if (!guiCheck("SampleBook::pageExtrasPackage()"))
        return QByteArray();
    for (const PageExtras &pe : buildBook(spec).pageExtras)
        if (pe.position == position)
            return pageExtrasZip(pe);
    return QByteArray();
}

QByteArray pageFile(const IssueSpec &spec, int position)
{
    if (!guiCheck("SampleBook::pageFile()"))
        return QByteArray();
    // Kept in a local variable because p points into it and is still used in the return statement.
    const Book book = buildBook(spec);
    const PageModel *p = book.pageAt(position);
    return p ? pagePdfFor(*p, book) : QByteArray();
}

// Uses the same scale and JPEG quality as thumbEntries(), so a single thumbnail equals the one in
// thumbs.zip. Change them together.
QByteArray pageThumbnail(const IssueSpec &spec, int position)
{
    if (!guiCheck("SampleBook::pageThumbnail()"))
        return QByteArray();
    const Book book = buildBook(spec);
    const PageModel *p = book.pageAt(position);
    return p ? toJpeg(renderPage(*p, book, book.spec.thumbScale), 80) : QByteArray();
}

QByteArray coverJpeg(const IssueSpec &spec, int widthPx)
{
    if (!guiCheck("SampleBook::coverJpeg()") || widthPx <= 0)
        return QByteArray();
    IssueSpec s = spec;
    s.pages = s.textbook ? 1 : 1;
    const Book book = buildBook(s);
    const PageModel &p = book.pages.first();
    // The scale is pixels per point: 300 pixels for a page 595 points wide gives about 0.504. The
    // height follows from the page's proportions.
    return toJpeg(renderPage(p, book, double(widthPx) / p.size.width()), 85);
}

// SQLite creates the file but not its folder, hence the mkpath(). The old file is deleted as soon
// as Db opens, so unlike writeFile() a failure here does not keep the previous catalogue.
bool writeCatalog(const QList<CatalogEntry> &entries, const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    Db db(path);
    db.exec("CREATE TABLE issue (issue_code TEXT, id INTEGER, label TEXT, year TEXT, teaser TEXT, language TEXT, "
            "magazine_id TEXT, number TEXT, published TEXT, free TEXT, release_date TEXT, latest_export TEXT)");
    db.exec("CREATE TABLE issue_properties (issue_id INTEGER, name TEXT, value TEXT)");
    {
        Db::Insert issue(db,
                         "INSERT INTO issue (issue_code, id, label, year, teaser, language, magazine_id, number, "
                         "published, free, release_date, latest_export) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        Db::Insert prop(db, "INSERT INTO issue_properties (issue_id, name, value) VALUES (?, ?, ?)");
        for (const CatalogEntry &e : entries) {
            issue.row({e.issueCode, e.id, e.label, e.year, e.teaser, e.language, e.magazineId, e.number,
                       e.published ? QStringLiteral("true") : QStringLiteral("false"),
                       e.free ? QStringLiteral("true") : QStringLiteral("false"), e.releaseDate, e.latestExport});
            // Properties are tied to their issue by id alone, and the tables have no key
            // constraint. Two entries with the same id would be accepted and their properties
            // would mix, so ids must be unique in the list.
            prop.row({e.id, QStringLiteral("authors"), e.authors});
            prop.row({e.id, QStringLiteral("brand"), e.brand});
            prop.row({e.id, QStringLiteral("volume"), e.volume});
        }
    }
    return db.finish();
}

QByteArray catalogFile(const QList<CatalogEntry> &entries)
{
    QTemporaryDir tmp;
    const QString path = tmp.filePath(QStringLiteral("catalog.sqlite"));
    // The checks run from left to right: nothing is written without a valid temporary folder, and
    // the file is read only after writeCatalog() has closed it.
    return tmp.isValid() && writeCatalog(entries, path) ? readFile(path) : QByteArray();
}

// Fields not set here keep the defaults of CatalogEntry, so the result is a free, published issue
// until the caller changes it.
CatalogEntry catalogEntryFor(const IssueSpec &spec, int id)
{
    CatalogEntry e;
    e.issueCode = spec.code;
    e.id = id;
    e.label = bookTitle(spec);
    e.authors = bookAuthors(spec);
    // The page count in the teaser follows the minimum of 500 that applies to large books.
    e.teaser = spec.textbook
        ? QStringLiteral("Un corso completo di scienze con video, audio, gallerie e verifiche digitali.")
        : QStringLiteral("Libro di prova con %1 pagine.").arg(spec.large ? qMax(500, spec.pages) : spec.pages);
    e.number = QString::number(id);
    // Spreads the dates over days 1 to 28, padded to two digits: id 501 gives 1 + 501 % 28 = 26
    // and "2017-09-26", id 504 gives "2017-09-01".
    e.releaseDate = QStringLiteral("2017-09-%1").arg(1 + id % 28, 2, 10, QLatin1Char('0'));
    return e;
}

QList<DemoBook> demoLibrary()
{
    // Codes as the sample publisher's demo accounts know them
    // (tools/samplepublisher/demodata.h): the student owns 0001 to 0003, the
    // teacher also 0004. Their release codes are CatalogEntry::releaseCode():
    // DUVE_2017_1 ... DUVE_2017_4.
    QList<DemoBook> out;
    // The spec must be filled before catalogEntryFor() reads it. The catalogue id is 500 + number,
    // and catalogEntryFor() also puts that id into the entry's number. Setting number again
    // afterwards is what makes the release code DUVE_2017_1 instead of DUVE_2017_501.
    auto add = [&out](const QString &code, quint32 seed, int pages, bool textbook, int number, bool free,
                      const QString &magazine, bool published = true) {
        DemoBook d;
        d.spec.code = code;
        d.spec.seed = seed;
        d.spec.pages = pages;
        d.spec.textbook = textbook;
        d.entry = catalogEntryFor(d.spec, 500 + number);
        d.entry.number = QString::number(number);
        d.entry.free = free;
        d.entry.magazineId = magazine;
        d.entry.published = published;
        out << d;
    };
    add(QStringLiteral("DURN0001"), 17, 37, true, 1, false, QStringLiteral("DUVE"));       // the textbook, bought
    add(QStringLiteral("DURN0002"), 23, 16, false, 2, false, QStringLiteral("DUVE"));      // bought
    add(QStringLiteral("DURN0003"), 31, 12, false, 3, false, QStringLiteral("DUVE"));      // bought
    add(QStringLiteral("DURN0004"), 37, 12, false, 4, false, QStringLiteral("DUVE"));      // bought by the teacher only
    add(QStringLiteral("DURN0005"), 41, 10, false, 5, true, QStringLiteral("DUVE"));       // free for everyone
    add(QStringLiteral("DURN0006"), 43, 10, false, 6, true, QStringLiteral("DURN"));       // Gravo
    add(QStringLiteral("DURN0007"), 47, 8, false, 7, true, QStringLiteral("DUVE"), false); // not published
    return out;
}

// Once ok is false, the && chains skip the remaining covers and packages, so no more books are
// built; files already written stay. The unpublished book gets its cover and packages like the
// others and is marked only in its catalogue row.
bool writeDemoLibrary(const QString &dir)
{
    const QList<DemoBook> books = demoLibrary();
    QList<CatalogEntry> entries;
    for (const DemoBook &b : books)
        entries << b.entry;
    QDir root(dir);
    bool ok =
        root.mkpath(QStringLiteral(".")) && writeCatalog(entries, root.filePath(QStringLiteral("catalog.sqlite")));
    for (const DemoBook &b : books) {
        ok = ok && writeFile(root.filePath(QStringLiteral("covers/%1.jpg").arg(b.spec.code)), coverJpeg(b.spec, 300));
        ok = ok && writeFile(root.filePath(QStringLiteral("thumbs/%1.jpg").arg(b.spec.code)), coverJpeg(b.spec, 120));
        ok = ok && writePackages(b.spec, root.filePath(QStringLiteral("issues/") + b.spec.code));
    }
    return ok;
}

} // namespace SampleBook
