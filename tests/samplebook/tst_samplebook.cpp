// The sample books: the files open, have the expected tables and contents,
// the packages have the installed layout, and a seed always gives the same book.

#include "samplebook/samplebook.h"
#include "testsupport/testsupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <JlCompress.h>
#include <quazip.h>
#include <quazipfile.h>

extern "C" {
#include <mupdf/fitz.h>
}

namespace {

// The page count starts at -1 and goes back to -1 on an error, so a file that does not open can't
// be mistaken for a document with a real count.
struct PdfInfo {
    int pages = -1;
    QSizeF size;
    QColor centre;
};

// Opens a PDF with the same engine the reader uses.
PdfInfo inspectPdf(const QByteArray &data)
{
    PdfInfo info;
    fz_context *ctx = fz_new_context(nullptr, nullptr, FZ_STORE_UNLIMITED);
    if (!ctx)
        return info;
    fz_buffer *buf = nullptr;
    fz_stream *stm = nullptr;
    fz_document *doc = nullptr;
    fz_page *page = nullptr;
    fz_pixmap *pix = nullptr;
    // fz_try is built on setjmp, and a local changed inside the block may lose its new value when
    // an error jumps out. fz_var keeps these pointers current, so that the fz_always block drops
    // what was really created.
    fz_var(buf);
    fz_var(stm);
    fz_var(doc);
    fz_var(page);
    fz_var(pix);
    fz_try(ctx)
    {
        // The handlers have to be registered in this context before the open call, or no handler
        // would be found for application/pdf.
        fz_register_document_handlers(ctx);
        // The buffer gets its own copy of the bytes, so its lifetime is independent of the
        // caller's array.
        buf = fz_new_buffer_from_copied_data(ctx, reinterpret_cast<const unsigned char *>(data.constData()),
                                             size_t(data.size()));
        stm = fz_open_buffer(ctx, buf);
        doc = fz_open_document_with_stream(ctx, "application/pdf", stm);
        info.pages = fz_count_pages(ctx, doc);
        page = fz_load_page(ctx, doc, 0);
        const fz_rect r = fz_bound_page(ctx, page);
        info.size = QSizeF(double(r.x1 - r.x0), double(r.y1 - r.y0));
        // One tenth of the size is enough to sample a colour: a page of 595 x 842 points becomes
        // about 60 x 85 pixels. The last argument asks for no alpha, so a pixel is just its red,
        // green and blue bytes.
        pix = fz_new_pixmap_from_page(ctx, page, fz_scale(0.1f, 0.1f), fz_device_rgb(ctx), 0);
        const int w = fz_pixmap_width(ctx, pix), h = fz_pixmap_height(ctx, pix), n = fz_pixmap_components(ctx, pix);
        // Rows are stride bytes apart, which need not equal w * n. For a pixmap of 60 x 85 with n
        // = 3, the sample is at 42 * stride + 90, the pixel in row 42 and column 30.
        const unsigned char *s = fz_pixmap_samples(ctx, pix) + (h / 2) * fz_pixmap_stride(ctx, pix) + (w / 2) * n;
        info.centre = QColor(s[0], s[1], s[2]);
    }
    fz_always(ctx)
    {
        // This block runs after success and after an error. Pointers still null are accepted by
        // the drop functions, and the objects go in the reverse order of their creation.
        fz_drop_pixmap(ctx, pix);
        fz_drop_page(ctx, page);
        fz_drop_document(ctx, doc);
        fz_drop_stream(ctx, stm);
        fz_drop_buffer(ctx, buf);
    }
    // An error after the count was read, for example while rendering, also resets pages. The size
    // may already be filled in by then, so callers test pages to learn whether the whole
    // inspection worked.
    fz_catch(ctx) { info.pages = -1; }
    // The context goes last because the drop calls above still need it.
    fz_drop_context(ctx);
    return info;
}

// A file that can't be opened gives the same empty array as an empty file, which then fails the
// checks on content.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A database opened under a connection name of its own, removed on scope exit.
class Db
{
public:
    explicit Db(const QString &path)
    {
        static int counter = 0;
        // The static counter gives each object its own connection name, so two databases can be
        // open in one test, as in counts(). A reused name would replace the earlier connection.
        m_name = QStringLiteral("tst_samplebook_%1").arg(++counter);
        // This handle is local on purpose of scope: it is gone when the constructor ends, and only
        // the name is kept. removeDatabase() in the destructor needs a connection without handles
        // or queries still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        // The option must be set before open(). With a read-only connection SQLite does not create
        // a missing file, so a wrong path makes ok() false instead of giving an empty database.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        m_ok = db.open();
    }
    // Queries on this connection must be destroyed first. Locals declared after the Db object are,
    // since C++ destroys them in reverse order.
    ~Db() { QSqlDatabase::removeDatabase(m_name); }
    bool ok() const { return m_ok; }
    // The false keeps Qt from trying to open the connection again when the constructor's open
    // failed.
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }

    // column name -> declared type
    QMap<QString, QString> columns(const QString &table) const
    {
        // A QMap is sorted by key, so keys() lists the column names alphabetically whatever their
        // order in the table. catalogue() relies on that for its expected lists.
        QMap<QString, QString> out;
        QSqlQuery q(db());
        q.exec(QStringLiteral("PRAGMA table_info(%1)").arg(table)); // table names are fixed by the test
        // In a table_info row, value 1 is the column's name and value 2 its declared type. An
        // unknown table gives no rows and so an empty map.
        while (q.next())
            out.insert(q.value(1).toString(), q.value(2).toString());
        return out;
    }
    // Returns the first column of the first row. A failed statement or an empty result gives an
    // invalid QVariant, which reads as 0 or as an empty string.
    QVariant scalar(const QString &sql, const QVariantList &binds = {}) const
    {
        QSqlQuery q(db());
        q.prepare(sql);
        // The values are bound by position, so their order must follow the question marks in the
        // statement.
        for (const QVariant &v : binds)
            q.addBindValue(v);
        if (!q.exec() || !q.next())
            return QVariant();
        return q.value(0);
    }
    // A failed statement gives an empty list, the same as no rows. Callers that loop over the
    // result to check it often test its size first, so that the loop can't pass by doing nothing.
    QList<QVariantList> rows(const QString &sql) const
    {
        QList<QVariantList> out;
        QSqlQuery q(db());
        q.exec(sql);
        while (q.next()) {
            QVariantList r;
            for (int i = 0; i < q.record().count(); ++i)
                r << q.value(i);
            out << r;
        }
        return out;
    }

private:
    QString m_name;
    bool m_ok = false;
};

// Reads four bytes, lowest first: 10 00 00 00 in hex is 16. Past the end of the data the result is
// 0. Only the upper end is checked, so the offset must not be negative.
quint32 le32(const QByteArray &b, int at)
{
    return at + 4 <= b.size() ? qFromLittleEndian<quint32>(reinterpret_cast<const uchar *>(b.constData() + at)) : 0;
}

// Walks a motion-JPEG AVI: the frames of the 'movi' list must be JPEG images
// of the header's size, as many as the header and the index announce.
bool checkAvi(const QByteArray &avi)
{
    // The RIFF size field leaves out the tag and the field itself, 8 bytes together: a file of
    // 1000 bytes must say 992.
    if (!avi.startsWith("RIFF") || avi.mid(8, 4) != "AVI " || le32(avi, 4) != quint32(avi.size() - 8))
        return false;
    const int avih = avi.indexOf("avih");
    const int movi = avi.indexOf("movi");
    // The search starts at the list, so the same four letters earlier in the file are not taken
    // for the index.
    const int idx1 = avi.indexOf("idx1", movi);
    // This must come before the reads below, because le32() does not accept the negative offsets
    // that a failed search would lead to.
    if (avih < 0 || movi < 0 || idx1 < 0)
        return false;
    // The first 8 bytes skip the chunk's tag and length. Inside the header the frame count is at
    // byte 16, the width at 32 and the height at 36.
    const quint32 frames = le32(avi, avih + 8 + 16);
    const QSize size(int(le32(avi, avih + 8 + 32)), int(le32(avi, avih + 8 + 36)));
    quint32 seen = 0;
    // The list's type tag is four bytes long, and the first chunk follows it directly.
    int at = movi + 4;
    // The walk ends at the first chunk that isn't a "00dc" frame, or when too little room is left
    // before the index. The count at the end then tells whether all the announced frames were
    // reached.
    while (at + 8 <= idx1 - 8 && avi.mid(at, 4) == "00dc") {
        const int len = int(le32(avi, at + 4));
        // Data that doesn't decode gives a null image of size 0 x 0, so a broken frame fails the
        // size comparison too.
        const QImage frame = QImage::fromData(avi.mid(at + 8, len), "JPEG");
        if (frame.size() != size)
            return false;
        ++seen;
        // Chunks start at even offsets, with a padding byte after odd lengths that the length
        // field doesn't count. A frame of 1001 bytes moves the position by 8 + 1001 + 1 = 1010.
        at += 8 + len + (len % 2);
    }
    // An index entry takes 16 bytes, so 3 frames need an index of 48. A file without frames is
    // refused even when its counts agree.
    return frames > 0 && seen == frames && le32(avi, idx1 + 4) == frames * 16;
}

// Names come in the order of the archive, not sorted, and packagesLayout() compares that order for
// issue.zip. An archive that can't be opened gives an empty list.
QStringList zipNames(const QByteArray &zip)
{
    QByteArray copy = zip;
    QBuffer buf(&copy);
    QuaZip z(&buf);
    QStringList names;
    if (!z.open(QuaZip::mdUnzip))
        return names;
    names = z.getFileNameList();
    z.close();
    return names;
}

// The iterator promises no order, so the relative paths are sorted to make two trees comparable as
// lists. Hidden files count; empty directories leave no trace in the result.
QStringList filesBelow(const QString &dir)
{
    QStringList out;
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(dir).relativeFilePath(it.next());
    out.sort();
    return out;
}

// The folder written in initTestCase() and the packages built later both come from this
// specification. They must stay equal, since tests compare sizes and bytes between the two.
SampleBook::IssueSpec textbookSpec()
{
    SampleBook::IssueSpec s;
    s.code = QStringLiteral("TB1");
    s.seed = 7;
    s.textbook = true;
    s.pages = 37;
    return s;
}

// The code, the default seed and the page count are repeated as command line arguments in
// otherProcess(), so a change here has to be made there too.
SampleBook::IssueSpec smallSpec(quint32 seed = 3)
{
    SampleBook::IssueSpec s;
    s.code = QStringLiteral("SMALL");
    s.seed = seed;
    s.pages = 12;
    return s;
}

} // namespace

// The textbook folder is written once and then only read by the tests that share it. Tests that
// write use a subfolder of their own below the temporary directory, so they don't depend on each
// other's output.
class TestSampleBook : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this slot before the tests and doesn't run them if it fails, so they can take
    // the folder for granted.
    void initTestCase()
    {
        QVERIFY(m_tmp.isValid());
        m_folder = m_tmp.filePath(QStringLiteral("TB1"));
        QVERIFY(SampleBook::writeIssueFolder(textbookSpec(), m_folder));
    }

    // Qt Test calls schemas() once for each row here. The columns may be listed in any order,
    // because both sides are sorted before the comparison.
    void schemas_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("columns"); // name:TYPE
        QTest::newRow("page") << "issue.sqlite"
                              << "page"
                              << QStringList{"id:INTEGER", "position:INTEGER", "label:TEXT", "width:REAL",
                                             "height:REAL"};
        QTest::newRow("area") << "issue.sqlite"
                              << "area" << QStringList{"area_id:INTEGER", "type:TEXT",   "x:REAL",
                                                       "y:REAL",          "width:REAL",  "height:REAL",
                                                       "x_norm:REAL",     "y_norm:REAL", "page_id:INTEGER"};
        QTest::newRow("extra_content") << "issue.sqlite"
                                       << "extra_content"
                                       << QStringList{"area_id:INTEGER", "page_id:INTEGER", "title:TEXT",
                                                      "caption:TEXT",    "type:TEXT",       "embedded:TEXT",
                                                      "view_mode:TEXT",  "definition:TEXT", "group_id:INTEGER",
                                                      "restricted:TEXT", "icon:TEXT"};
        QTest::newRow("article") << "issue.sqlite"
                                 << "article" << QStringList{"id:INTEGER",  "title:TEXT",      "teaser:TEXT",
                                                             "author:TEXT", "summary:INTEGER", "type:TEXT"};
        QTest::newRow("article_page") << "issue.sqlite"
                                      << "article_page" << QStringList{"article_id:INTEGER", "page_id:INTEGER"};
        QTest::newRow("term") << "terms.sqlite"
                              << "term" << QStringList{"id:INTEGER", "name:TEXT"};
        QTest::newRow("page_term") << "terms.sqlite"
                                   << "page_term" << QStringList{"term_id:INTEGER", "page_id:INTEGER"};
        QTest::newRow("file") << "extras.sqlite"
                              << "file" << QStringList{"name:TEXT", "page_position:INTEGER"};
        QTest::newRow("extras page") << "extras.sqlite"
                                     << "page" << QStringList{"position:INTEGER", "dimension:INTEGER"};
    }
    void schemas()
    {
        QFETCH(QString, file);
        QFETCH(QString, table);
        QFETCH(QStringList, columns);
        Db db(QDir(m_folder).filePath(file));
        QVERIFY(db.ok());
        QStringList got;
        const auto cols = db.columns(table);
        for (auto it = cols.begin(); it != cols.end(); ++it)
            got << it.key() + QLatin1Char(':') + it.value();
        // A missing, extra or retyped column changes the sorted list and fails the comparison,
        // while a different column order in the table does not.
        got.sort();
        columns.sort();
        QCOMPARE(got, columns);
        QVERIFY(db.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt() > 0);
    }

    void textbookPages()
    {
        Db db(QDir(m_folder).filePath(QStringLiteral("issue.sqlite")));
        QVERIFY(db.ok());
        // The order by position makes pages.first() the opening page, whose label is checked at
        // the end.
        const auto pages =
            db.rows(QStringLiteral("SELECT id, position, label, width, height FROM page ORDER BY position"));
        QVERIFY(pages.size() >= 30);
        QSet<QString> sizes;
        for (const QVariantList &p : pages) {
            // The position, padded to four digits, names the page's files: position 7 has
            // pdf/0007.pdf and thumbs/0007.jpg.
            const int pos = p[1].toInt();
            // In a book where the two numbers agreed, code that took one for the other would go
            // unnoticed.
            QVERIFY(p[0].toInt() != pos); // ids are not positions
            sizes.insert(QStringLiteral("%1x%2").arg(p[3].toDouble()).arg(p[4].toDouble()));
            // one real PDF page per page, of the page's size
            const PdfInfo info =
                inspectPdf(readAll(QStringLiteral("%1/pdf/%2.pdf").arg(m_folder).arg(pos, 4, 10, QLatin1Char('0'))));
            QCOMPARE(info.pages, 1);
            QCOMPARE(info.size, QSizeF(p[3].toDouble(), p[4].toDouble()));
            // its thumbnail
            const QImage thumb(QStringLiteral("%1/thumbs/%2.jpg").arg(m_folder).arg(pos, 4, 10, QLatin1Char('0')));
            QVERIFY(!thumb.isNull());
            // Thumbnails are a fifth of the page's width in points: 595 gives 119 pixels, and 842
            // gives 168.4, rounded to 168.
            QCOMPARE(thumb.width(), qRound(p[3].toDouble() * 0.2));
        }
        // Comparing the whole set asks for both orientations to occur and for no third size.
        QCOMPARE(sizes, (QSet<QString>{QStringLiteral("595x842"), QStringLiteral("842x595")}));
        QCOMPARE(pages.first()[2].toString(), QStringLiteral("I"));
    }

    void extraContents()
    {
        Db db(QDir(m_folder).filePath(QStringLiteral("issue.sqlite")));
        QVERIFY(db.ok());
        QSet<QString> types;
        for (const QVariantList &r : db.rows(QStringLiteral("SELECT DISTINCT type FROM extra_content")))
            types.insert(r[0].toString());
        // This loop only asks that each name occurs. The exact number of types, 15, is checked in
        // smallBook(), so a new type concerns both places.
        const QStringList expected = {"video",    "audio", "gallery", "html",           "quizora",
                                      "link",     "slide", "group",   "fileAttachment", "indepthPopup",
                                      "pageLink", "form",  "pdf",     "richText",       "photo360"};
        for (const QString &t : expected)
            QVERIFY2(types.contains(t), qPrintable(t));
        // every extra area has its row, and every row its area
        QCOMPARE(
            db.scalar(QStringLiteral("SELECT COUNT(*) FROM area a LEFT JOIN extra_content e ON a.area_id = e.area_id "
                                     "WHERE e.area_id IS NULL"))
                .toInt(),
            0);
        // An unmatched row of a LEFT JOIN has nulls on its right side, and that is what is
        // counted. This is the check above with the two tables swapped.
        QCOMPARE(
            db.scalar(QStringLiteral("SELECT COUNT(*) FROM extra_content e LEFT JOIN area a ON a.area_id = e.area_id "
                                     "WHERE a.area_id IS NULL"))
                .toInt(),
            0);
        QVERIFY(db.scalar(QStringLiteral("SELECT COUNT(*) FROM extra_content WHERE restricted = 'true'")).toInt() > 0);
        QCOMPARE(
            db.scalar(QStringLiteral("SELECT COUNT(*) FROM extra_content WHERE restricted NOT IN ('true', 'false')"))
                .toInt(),
            0);
        // An icon is null, the word DEFAULT or a file name. The first two must occur here; file
        // names are looked up on disk in the loop over embedded contents.
        QVERIFY(db.scalar(QStringLiteral("SELECT COUNT(*) FROM extra_content WHERE icon IS NULL")).toInt() > 0);
        QVERIFY(db.scalar(QStringLiteral("SELECT COUNT(*) FROM extra_content WHERE icon = 'DEFAULT'")).toInt() > 0);

        // areas lie inside their pages (x * x_norm and y * y_norm are fractions)
        QCOMPARE(
            db.scalar(QStringLiteral("SELECT COUNT(*) FROM area WHERE x < 0 OR y < 0 OR (x + width) * x_norm > 1.0001 "
                                     "OR (y + height) * y_norm > 1.0001"))
                .toInt(),
            0);

        // group members name the group's area, in the group's definition
        const auto groups =
            db.rows(QStringLiteral("SELECT area_id, definition FROM extra_content WHERE type = 'group'"));
        QVERIFY(!groups.isEmpty());
        for (const QVariantList &g : groups) {
            const QJsonArray items =
                QJsonDocument::fromJson(g[1].toByteArray()).object().value(QStringLiteral("items")).toArray();
            QCOMPARE(items.size(), 3);
            // The id in the JSON is a string and is converted before it is bound. A member without
            // a row would give 0 as its group, which differs from the group's area id.
            for (const QJsonValue &it : items)
                QCOMPARE(db.scalar(QStringLiteral("SELECT group_id FROM extra_content WHERE area_id = ?"),
                                   {it.toObject().value(QStringLiteral("id")).toString().toInt()})
                             .toInt(),
                         g[0].toInt());
        }

        // files that embedded contents name are in the folder
        const QString extras = m_folder + QStringLiteral("/extras/");
        const auto rows =
            db.rows(QStringLiteral("SELECT type, definition, icon FROM extra_content WHERE embedded = 'true'"));
        QVERIFY(rows.size() > 10);
        for (const QVariantList &r : rows) {
            const QString type = r[0].toString();
            const QJsonArray items =
                QJsonDocument::fromJson(r[1].toByteArray()).object().value(QStringLiteral("items")).toArray();
            QVERIFY(!items.isEmpty());
            for (const QJsonValue &v : items) {
                const QJsonObject it = v.toObject();
                // Items marked as server content are left out of the lookup, which is for files
                // that should lie in the folder.
                if (it.value(QStringLiteral("serverContent")).toBool())
                    continue;
                // Folder and index file are joined without a separator, so a fileName that names a
                // folder must bring its own slash: "quiz/" and "index.html" give
                // "quiz/index.html".
                QString path = extras + it.value(QStringLiteral("fileName")).toString();
                if (type == QLatin1String("quizora"))
                    path = extras + QStringLiteral("interactive_tests/")
                        + it.value(QStringLiteral("fileName")).toString()
                        + it.value(QStringLiteral("indexFile")).toString();
                else if (type == QLatin1String("html"))
                    path += it.value(QStringLiteral("indexFile")).toString();
                QVERIFY2(QFileInfo(path).isFile(), qPrintable(path));
                if (type == QLatin1String("fileAttachment") || type == QLatin1String("pdf"))
                    QCOMPARE(inspectPdf(readAll(path)).pages, 1);
                if (type == QLatin1String("gallery") || type == QLatin1String("photo360"))
                    QVERIFY(!QImage(path).isNull());
                if (type == QLatin1String("audio"))
                    QVERIFY(readAll(path).startsWith("RIFF") && readAll(path).mid(8, 4) == "WAVE");
                if (type == QLatin1String("video"))
                    QVERIFY(checkAvi(readAll(path)));
                // The three texts are searched byte for byte, so a change of spacing or quotes in
                // the generated page fails here.
                if (type == QLatin1String("quizora")) {
                    const QByteArray page = readAll(path);
                    QVERIFY(page.contains("function exportResult()"));
                    QVERIFY(page.contains("function exportReport()"));
                    QVERIFY(page.contains("alert('quizora_done')"));
                }
            }
            // The null test is needed besides the one for DEFAULT: a null icon reads as an empty
            // string, and the path would then name the folder, which is not a file.
            if (r[2].toString() != QLatin1String("DEFAULT") && !r[2].isNull())
                QVERIFY(QFileInfo(extras + QStringLiteral("icons/other/drawable/") + r[2].toString()).isFile());
        }
        // page links point at pages, article links at articles
        for (const QVariantList &r : db.rows(
                 QStringLiteral("SELECT type, definition FROM extra_content WHERE type IN ('pageLink', 'richText')"))) {
            const int target = QJsonDocument::fromJson(r[1].toByteArray())
                                   .object()
                                   .value(QStringLiteral("items"))
                                   .toArray()
                                   .first()
                                   .toObject()
                                   .value(QStringLiteral("fileName"))
                                   .toString()
                                   .toInt();
            // Both kinds keep their target as a number in the first item's fileName, but page
            // links use the page's position and not its id, while article links use the article's
            // id.
            const QString table = r[0].toString() == QLatin1String("pageLink")
                ? QStringLiteral("SELECT COUNT(*) FROM page WHERE position = ?")
                : QStringLiteral("SELECT COUNT(*) FROM article WHERE id = ?");
            QCOMPARE(db.scalar(table, {target}).toInt(), 1);
        }
    }

    void articlesAndIndex()
    {
        Db db(QDir(m_folder).filePath(QStringLiteral("issue.sqlite")));
        QVERIFY(db.ok());
        // An article's file is named by its bare id, without an extension, and the image sources
        // in it are relative to the articles folder.
        for (const QVariantList &a : db.rows(QStringLiteral("SELECT id FROM article"))) {
            const QByteArray html = readAll(QStringLiteral("%1/articles/%2").arg(m_folder, a[0].toString()));
            QVERIFY(!html.isEmpty());
            QRegularExpression img(QStringLiteral("src=\"([^\"]+)\""));
            auto it = img.globalMatch(QString::fromUtf8(html));
            while (it.hasNext())
                QVERIFY(QFileInfo(m_folder + QStringLiteral("/articles/") + it.next().captured(1)).isFile());
            // A section's heading is its first sentence, or whole words of it.
            QRegularExpression section(
                QStringLiteral("<p class=\"paragraphTitle\" id=\"par1\">([^<]*)</p>\n<p>([^<]*)</p>"));
            auto s = section.globalMatch(QString::fromUtf8(html));
            while (s.hasNext()) {
                const QRegularExpressionMatch m = s.next();
                QString heading = m.captured(1);
                const QString paragraph = m.captured(2);
                // A heading that was shortened ends in the single ellipsis character U+2026. It is
                // removed so that the rest can be compared with the start of the paragraph.
                const bool cut = heading.endsWith(QChar(0x2026));
                if (cut)
                    heading.chop(1);
                // Headings of their own (a chapter's title) are not cut.
                if (!paragraph.startsWith(heading))
                    continue;
                const int end = heading.size();
                // For the paragraph "La luce arriva." the heading "La luce…" leaves 7 characters,
                // and character 7 is a space, so it passes. "La lu…" leaves 5, and character 5 is
                // "c", inside a word, so it fails. The length test comes first to keep at() within
                // range.
                QVERIFY2(!cut || (end < paragraph.size() && paragraph.at(end) == QLatin1Char(' ')),
                         qPrintable(a[0].toString() + QStringLiteral(": ") + m.captured(1)));
                // A heading without an ellipsis may end with a full stop, with the paragraph
                // itself or at a space. The test for equal length must precede at(), which would
                // otherwise read beyond the end.
                QVERIFY2(cut || heading.endsWith(QLatin1Char('.')) || end == paragraph.size()
                             || paragraph.at(end) == QLatin1Char(' '),
                         qPrintable(a[0].toString() + QStringLiteral(": ") + m.captured(1)));
            }
        }
        // an article that stands on two pages, and summaries
        QVERIFY(
            db.scalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT article_id FROM article_page GROUP BY article_id "
                                     "HAVING COUNT(*) > 1)"))
                .toInt()
            > 0);
        QVERIFY(db.scalar(QStringLiteral("SELECT COUNT(*) FROM article WHERE summary = 1")).toInt() > 0);
        // The page_id here refers to the page's id, unlike page links and the table of contents,
        // which use positions.
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM article_page ap LEFT JOIN page p ON p.id = ap.page_id "
                                          "WHERE p.id IS NULL"))
                     .toInt(),
                 0);

        // the table of contents: chapters with their sections, pointing at pages
        const QJsonArray index = QJsonDocument::fromJson(readAll(m_folder + QStringLiteral("/index.json"))).array();
        int chapters = 0;
        for (const QJsonValue &v : index) {
            const QJsonObject e = v.toObject();
            QVERIFY(!e.value(QStringLiteral("title")).toString().isEmpty());
            const int page = e.value(QStringLiteral("page")).toInt();
            QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM page WHERE position = ?"), {page}).toInt(), 1);
            // Entries without an array of children are allowed and are not counted as chapters.
            // Each chapter must have 4 sections, and the book 6 chapters.
            if (e.value(QStringLiteral("children")).isArray()) {
                ++chapters;
                QCOMPARE(e.value(QStringLiteral("children")).toArray().size(), 4);
            }
        }
        QCOMPARE(chapters, 6);

        // the tools file and its pages
        const QJsonArray tools =
            QJsonDocument::fromJson(readAll(m_folder + QStringLiteral("/tools/tools.json"))).array();
        QVERIFY(!tools.isEmpty());
        for (const QJsonValue &v : tools) {
            const QJsonObject t = v.toObject();
            QVERIFY(!t.value(QStringLiteral("name")).toObject().value(QStringLiteral("default")).toString().isEmpty());
            // As with the extras, path and indexFile are joined directly, so the separator has to
            // be part of one of them.
            QVERIFY(QFileInfo(m_folder + QStringLiteral("/tools/") + t.value(QStringLiteral("path")).toString()
                              + t.value(QStringLiteral("indexFile")).toString())
                        .isFile());
        }
    }

    void terms()
    {
        Db db(QDir(m_folder).filePath(QStringLiteral("terms.sqlite")));
        QVERIFY(db.ok());
        QVERIFY(db.scalar(QStringLiteral("SELECT COUNT(*) FROM term")).toInt() > 300);
        // a word of the running text, on the pages where it stands
        QVERIFY(db.scalar(QStringLiteral(
                              "SELECT COUNT(*) FROM term t JOIN page_term pt ON t.id = pt.term_id WHERE t.name = ?"),
                          {QStringLiteral("fotosintesi")})
                    .toInt()
                >= 2);
        // A term may stand on many pages, but each pair of term and page may occur only once,
        // however often the word is repeated on the page.
        QCOMPARE(db.scalar(QStringLiteral(
                               "SELECT COUNT(*) FROM (SELECT term_id, page_id FROM page_term GROUP BY term_id, page_id "
                               "HAVING COUNT(*) > 1)"))
                     .toInt(),
                 0);
    }

    void extrasDatabase()
    {
        Db db(QDir(m_folder).filePath(QStringLiteral("extras.sqlite")));
        QVERIFY(db.ok());
        const auto pages = db.rows(QStringLiteral("SELECT position, dimension FROM page"));
        QVERIFY(!pages.isEmpty());
        QCOMPARE(SampleBook::pageExtrasPositions(textbookSpec()).size(), pages.size());
        for (const QVariantList &p : pages) {
            // The package is built anew from the specification and must have exactly the byte size
            // stored when the folder was written. That works only as long as building it gives the
            // same bytes each time.
            const QByteArray zip = SampleBook::pageExtrasPackage(textbookSpec(), p[0].toInt());
            QCOMPARE(qint64(zip.size()), p[1].toLongLong());
            const QStringList names = zipNames(zip);
            // The query lives inside the loop and is destroyed before db, as the removal of the
            // connection requires.
            QSqlQuery q(db.db());
            q.prepare(QStringLiteral("SELECT name FROM file WHERE page_position = ?"));
            q.addBindValue(p[0]);
            QVERIFY(q.exec());
            while (q.next())
                QVERIFY2(names.contains(q.value(0).toString()), qPrintable(q.value(0).toString()));
            // these files are not part of the extras package
            QVERIFY(!QFileInfo::exists(m_folder + QStringLiteral("/extras/") + names.last()));
        }
        // A page without extras gives an empty array, not an empty archive.
        QVERIFY(SampleBook::pageExtrasPackage(textbookSpec(), 2).isEmpty());
    }

    // The six packages unpack, the way the reader installs them, into the
    // same tree as the issue folder.
    void packagesLayout()
    {
        const QString pk = m_tmp.filePath(QStringLiteral("packages"));
        QVERIFY(SampleBook::writePackages(textbookSpec(), pk));
        const QStringList zips = {"issue.zip", "pdf.zip", "articles.zip", "extras.zip", "thumbs.zip", "searchdata.zip"};
        // The directory listing is sorted by name, so the expected list is alphabetical, unlike
        // the one above.
        QCOMPARE(QDir(pk).entryList(QDir::Files, QDir::Name),
                 QStringList({"articles.zip", "extras.zip", "issue.zip", "pdf.zip", "searchdata.zip", "thumbs.zip"}));
        QCOMPARE(zipNames(readAll(pk + QStringLiteral("/issue.zip"))),
                 QStringList({"issue.sqlite", "terms.sqlite", "index.json"}));
        // The names in thumbs.zip have no folder, and the empty prefix matches any name. Their
        // form is checked separately below. extras.zip is not in the map because its entries don't
        // share one folder.
        const QMap<QString, QString> prefix = {
            {"pdf.zip", "pdf/"}, {"articles.zip", "articles/"}, {"thumbs.zip", ""}, {"searchdata.zip", "searchdata/"}};
        for (auto it = prefix.begin(); it != prefix.end(); ++it)
            for (const QString &n : zipNames(readAll(pk + QLatin1Char('/') + it.key())))
                QVERIFY2(n.startsWith(it.value()) && !n.contains(QLatin1String("..")), qPrintable(n));
        // "0007.jpg" matches; "7.jpg" and "thumbs/0007.jpg" do not.
        for (const QString &n : zipNames(readAll(pk + QStringLiteral("/thumbs.zip"))))
            QVERIFY2(QRegularExpression(QStringLiteral("^\\d{4}\\.jpg$")).match(n).hasMatch(), qPrintable(n));
        const QStringList extras = zipNames(readAll(pk + QStringLiteral("/extras.zip")));
        QVERIFY(extras.contains(QStringLiteral("extras.sqlite")));
        QVERIFY(extras.contains(QStringLiteral("tools/tools.json")));

        const QString inst = m_tmp.filePath(QStringLiteral("installed"));
        for (const QString &z : zips) {
            // Since the thumbnails carry no folder in their archive, they need their own
            // destination. The other archives unpack at the root of the book.
            const QString dest = z == QLatin1String("thumbs.zip") ? inst + QStringLiteral("/thumbs") : inst;
            // extractDir() returns the files it wrote, and an empty list means that it failed.
            QVERIFY2(!JlCompress::extractDir(pk + QLatin1Char('/') + z, dest).isEmpty(), qPrintable(z));
        }
        // This compares the paths only. The contents are compared for issue.sqlite on the next
        // line.
        QCOMPARE(filesBelow(inst), filesBelow(m_folder));
        QCOMPARE(readAll(inst + QStringLiteral("/issue.sqlite")), readAll(m_folder + QStringLiteral("/issue.sqlite")));
        QCOMPARE(SampleBook::package(textbookSpec(), QStringLiteral("issue.zip")),
                 readAll(pk + QStringLiteral("/issue.zip")));
        // An unknown package name is answered with an empty array.
        QVERIFY(SampleBook::package(textbookSpec(), QStringLiteral("other.zip")).isEmpty());
    }

    // Same seed, same bytes; another seed, another book.
    void deterministic()
    {
        const QStringList zips = {"issue.zip", "pdf.zip", "articles.zip", "extras.zip", "thumbs.zip", "searchdata.zip"};
        for (const QString &z : zips)
            QVERIFY2(SampleBook::package(smallSpec(3), z) == SampleBook::package(smallSpec(3), z), qPrintable(z));
        // The two specifications differ in the seed alone, so the difference in bytes must come
        // from it.
        QVERIFY(SampleBook::package(smallSpec(3), QStringLiteral("issue.zip"))
                != SampleBook::package(smallSpec(4), QStringLiteral("issue.zip")));
        QCOMPARE(SampleBook::pageFile(smallSpec(3), 2), SampleBook::pageFile(smallSpec(3), 2));
        QCOMPARE(SampleBook::coverJpeg(smallSpec(3), 100), SampleBook::coverJpeg(smallSpec(3), 100));
    }

    // The hash seed of the writing process takes no part in the files.
    void otherProcess()
    {
        const QString bin = qEnvironmentVariable("APP_BINARY_DIR") + QStringLiteral("/tools/samplebook/samplebook");
        // The program is optional for this test: where it is absent the test is skipped and does
        // not count as a failure.
        if (!QFileInfo(bin).isExecutable())
            QSKIP("the samplebook program is not built");
        const QString dir = m_tmp.filePath(QStringLiteral("process"));
        QProcess p;
        p.start(bin,
                {QStringLiteral("packages"), QStringLiteral("--code"), QStringLiteral("SMALL"),
                 QStringLiteral("--seed"), QStringLiteral("3"), QStringLiteral("--pages"), QStringLiteral("12"),
                 QStringLiteral("--out"), dir});
        // False means that the program did not start or did not end within two minutes. The exit
        // code is worth reading only after this has passed.
        QVERIFY(p.waitForFinished(120000));
        QCOMPARE(p.exitCode(), 0);
        const QStringList zips = {"issue.zip", "pdf.zip", "articles.zip", "extras.zip", "thumbs.zip", "searchdata.zip"};
        for (const QString &z : zips) {
            // Qt normally picks its hash seed per process, so the iteration order of a QHash or
            // QSet can differ between the program and this test. deterministic() can't show that,
            // as both of its books are made in one process.
            QVERIFY2(readAll(dir + QLatin1Char('/') + z) == SampleBook::package(smallSpec(3), z), qPrintable(z));
        }
    }

    void smallBook()
    {
        const QString dir = m_tmp.filePath(QStringLiteral("small"));
        QVERIFY(SampleBook::writeIssueFolder(smallSpec(), dir));
        Db db(dir + QStringLiteral("/issue.sqlite"));
        QVERIFY(db.ok());
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM page")).toInt(), 12);
        // Twelve pages must be enough for the same 15 types that the textbook has.
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(DISTINCT type) FROM extra_content")).toInt(), 15);
        // Positions run from 1 to the number of pages. Zero and 13 lie just outside that range and
        // give an empty array.
        QVERIFY(SampleBook::pageFile(smallSpec(), 13).isEmpty());
        QVERIFY(SampleBook::pageFile(smallSpec(), 0).isEmpty());
        QCOMPARE(inspectPdf(SampleBook::pageFile(smallSpec(), 3)).size, QSizeF(842, 595));
    }

    void counts()
    {
        // The specification's areas and terms replace the counts the generator would choose
        // itself, and the result must hit them exactly.
        SampleBook::IssueSpec s = smallSpec();
        s.areas = 40;
        s.terms = 1000;
        const QString dir = m_tmp.filePath(QStringLiteral("counts"));
        QVERIFY(QDir().mkpath(dir));
        QFile f(dir + QStringLiteral("/issue.zip"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(SampleBook::package(s, QStringLiteral("issue.zip")));
        // Closing writes out what is still buffered. extractDir() opens the file by name and could
        // otherwise find an incomplete archive.
        f.close();
        QVERIFY(!JlCompress::extractDir(f.fileName(), dir).isEmpty());
        Db issue(dir + QStringLiteral("/issue.sqlite"));
        QCOMPARE(issue.scalar(QStringLiteral("SELECT COUNT(*) FROM area")).toInt(), 40);
        Db terms(dir + QStringLiteral("/terms.sqlite"));
        QCOMPARE(terms.scalar(QStringLiteral("SELECT COUNT(*) FROM term")).toInt(), 1000);
        // The distinct count shows that the number is not reached by repeating names.
        QCOMPARE(terms.scalar(QStringLiteral("SELECT COUNT(DISTINCT name) FROM term")).toInt(), 1000);
    }

    // The benchmark book: at least 500 pages, its areas and term rows
    // growing with its pages (4 and 40 a page).
    void largeBook_data()
    {
        QTest::addColumn<int>("asked");
        QTest::addColumn<int>("pages");
        // A request below the minimum is raised, 12 to 500, while 600 is above it and stays as
        // asked.
        QTest::newRow("default") << 12 << 500;
        QTest::newRow("600 pages") << 600 << 600;
    }
    void largeBook()
    {
        QFETCH(int, asked);
        QFETCH(int, pages);
        SampleBook::IssueSpec s;
        s.code = QStringLiteral("BIG");
        s.large = true;
        s.pages = asked;
        // The page count is part of the folder's name, so the two rows write to big500 and big600
        // and not over each other.
        const QString dir = m_tmp.filePath(QStringLiteral("big%1").arg(pages));
        QVERIFY(QDir().mkpath(dir));
        QFile f(dir + QStringLiteral("/issue.zip"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(SampleBook::package(s, QStringLiteral("issue.zip")));
        f.close();
        QVERIFY(!JlCompress::extractDir(f.fileName(), dir).isEmpty());
        Db issue(dir + QStringLiteral("/issue.sqlite"));
        QCOMPARE(issue.scalar(QStringLiteral("SELECT COUNT(*) FROM page")).toInt(), pages);
        // For 500 pages this expects 2000 areas and 20000 terms, for 600 pages 2400 and 24000.
        QCOMPARE(issue.scalar(QStringLiteral("SELECT COUNT(*) FROM area")).toInt(), 4 * pages);
        Db terms(dir + QStringLiteral("/terms.sqlite"));
        QCOMPARE(terms.scalar(QStringLiteral("SELECT COUNT(*) FROM term")).toInt(), 40 * pages);
        QCOMPARE(terms.scalar(QStringLiteral("SELECT COUNT(DISTINCT name) FROM term")).toInt(), 40 * pages);
        // The page count is also the last valid position, so this asks for the final page by
        // itself.
        QCOMPARE(inspectPdf(SampleBook::pageFile(s, pages)).pages, 1);
    }

    void singlePage_data()
    {
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<QColor>("fill");
        QTest::addColumn<QString>("text");
        QTest::newRow("red A4") << QSizeF(595, 842) << QColor(Qt::red) << QString();
        QTest::newRow("wide blue") << QSizeF(842, 595) << QColor(Qt::blue) << QStringLiteral("pagina di prova");
    }
    void singlePage()
    {
        QFETCH(QSizeF, size);
        QFETCH(QColor, fill);
        QFETCH(QString, text);
        const PdfInfo info = inspectPdf(SampleBook::pagePdf(size, fill, text));
        QCOMPARE(info.pages, 1);
        QCOMPARE(info.size, size);
        // With text on the page the sampled pixel could fall on a letter, so the fill colour is
        // compared only for the page without text.
        if (text.isEmpty())
            QCOMPARE(info.centre, fill);
        // A page with no width has no PDF, and the result is empty.
        QVERIFY(SampleBook::pagePdf(QSizeF(0, 10), fill).isEmpty());
    }

    void catalogue()
    {
        // The catalog folder is not created here, so writeCatalog() has to make it.
        const QString path = m_tmp.filePath(QStringLiteral("catalog/catalog.sqlite"));
        QList<SampleBook::CatalogEntry> entries;
        for (const SampleBook::DemoBook &b : SampleBook::demoLibrary())
            entries << b.entry;
        QVERIFY(SampleBook::writeCatalog(entries, path));
        // The row count below must equal the number of entries, so a second call that added to the
        // old file would be noticed.
        QVERIFY(SampleBook::writeCatalog(entries, path)); // replaces the file
        Db db(path);
        QVERIFY(db.ok());
        // Only the names are compared here, in the alphabetical order that the map gives them, and
        // not the types.
        QCOMPARE(db.columns(QStringLiteral("issue")).keys(),
                 (QStringList{"free", "id", "issue_code", "label", "language", "latest_export", "magazine_id", "number",
                              "published", "release_date", "teaser", "year"}));
        QCOMPARE(db.columns(QStringLiteral("issue_properties")).keys(), (QStringList{"issue_id", "name", "value"}));
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM issue")).toInt(), entries.size());
        QVERIFY(
            db.scalar(QStringLiteral("SELECT COUNT(*) FROM issue WHERE free = 'true' AND published = 'true'")).toInt()
            > 0);
        QVERIFY(
            db.scalar(QStringLiteral("SELECT COUNT(*) FROM issue WHERE free = 'false' AND published = 'true'")).toInt()
            > 0);
        QVERIFY(db.scalar(QStringLiteral("SELECT COUNT(*) FROM issue WHERE magazine_id = 'DURN'")).toInt() > 0);
        QVERIFY(db.scalar(QStringLiteral("SELECT COUNT(*) FROM issue WHERE published = 'false'")).toInt() > 0);
        // what the purchased-issues statement matches: magazine, year and number of a release code
        const SampleBook::CatalogEntry bought = entries.at(1);
        // The code must have at least three parts joined by underscores: "M_2020_3" would give
        // magazine M, year 2020 and number 3.
        const QStringList parts = bought.releaseCode().split(QLatin1Char('_'));
        QCOMPARE(
            db.scalar(QStringLiteral("SELECT issue_code FROM issue WHERE magazine_id = ? AND year = ? AND number = ?"),
                      {parts[0], parts[1], parts[2]})
                .toString(),
            bought.issueCode);
        // Properties are rows of name and value tied to the issue by its id, so the authors are
        // found by name and not in a column of their own.
        QCOMPARE(db.scalar(QStringLiteral("SELECT value FROM issue_properties WHERE issue_id = ? AND name = 'authors'"),
                           {bought.id})
                     .toString(),
                 bought.authors);
        // the textbook of the demo is complete
        QVERIFY(SampleBook::demoLibrary().first().spec.textbook);
        const QImage cover = QImage::fromData(SampleBook::coverJpeg(SampleBook::demoLibrary().first().spec, 150));
        QCOMPARE(cover.width(), 150);
    }

private:
    // The directory and everything the tests wrote in it are removed when this object is
    // destroyed.
    QTemporaryDir m_tmp;
    // Set once in initTestCase(); the tests treat the folder as read-only, which lets them run in
    // any selection.
    QString m_folder;
};

// The class with Q_OBJECT is defined in this source file, so the code that moc makes for it is
// included at the end, after the definition it needs.
APP_TEST_CLASS(TestSampleBook)
APP_TEST_MAIN()
#include "tst_samplebook.moc"
