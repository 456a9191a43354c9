// bench_issuedata: the open issue's data layer on sample books of 100, 500
// and 2000 pages (the two larger with 4 areas and 40 term rows a page: 8000
// areas and 80000 terms at 2000 pages), beside the same statements run
// directly through the sqlite3 C API.
//
//   bench_issuedata [--runs N] [--keep-book DIR]
//
// The reference does what the program does, no less: it keeps its
// connections and prepared statements as the program keeps its own, reads
// every column of every row, frees the previous issue outside the timed open,
// and searches with the same statement on a kept connection to the word file
// with an index built once. Both sides read the same user-contents file, with
// the indexes on page_id the program makes on open (made here too, for a
// file made before them); a page turn reads the page's own contents in one
// read transaction and counts its articles in an indexed copy of the
// article pages' ids, as the program does. The sides are timed in turn.
//
// Figures are medians in milliseconds, each beside its reference and the
// goal it is held to; the RESULT lines come last. Run with
// QT_QPA_PLATFORM=offscreen.

#include "benchsupport.h"
#include "testsupport_user.h"

#include "foundation/editionconfig.h"
#include "foundation/filemanager.h"
#include "foundation/ziputils.h"
#include "issuedata/contentrecords.h"
#include "issuedata/issuemanager.h"
#include "issuedata/sqlitecolumns.h"
#include "issuedata/termhit.h"
#include "issuedata/termindex.h"
#include "samplebook/samplebook.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QThreadPool>
#include <QVariant>

#include <sqlite3.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace {

using BenchSupport::measure;
using BenchSupport::median;

struct Timed {
    std::vector<double> ours, reference;
    double ratio = -1; // the median of the ratios of the pairs
};

// Ours and the reference in turn, runs times each, so that a load on the
// machine weighs on both alike; each setup runs untimed before its side.
// Times are divided by per (calls inside one run).
Timed alternate(int runs, const std::function<void()> &setup, const std::function<void()> &ours,
                const std::function<void()> &refSetup, const std::function<void()> &reference, int per = 1)
{
    Timed timed;
    std::vector<double> ratios;
    for (int i = 0; i < runs; ++i) {
        setup();
        QElapsedTimer t;
        t.start();
        ours();
        timed.ours.push_back(t.nsecsElapsed() / 1e6 / per);
        refSetup();
        t.restart();
        reference();
        timed.reference.push_back(t.nsecsElapsed() / 1e6 / per);
        if (timed.reference.back() > 0)
            ratios.push_back(timed.ours.back() / timed.reference.back());
    }
    if (!ratios.empty())
        timed.ratio = median(ratios);
    return timed;
}

// ---- the reference: plain sqlite3 ------------------------------------------

struct Db {
    sqlite3 *h = nullptr;
    // Opened as Qt's driver opens the program's connections: without
    // SQLite's lock around every call (each connection is used by one thread).
    explicit Db(const QString &path, bool readOnly = true)
    {
        if (sqlite3_open_v2(path.toUtf8().constData(), &h,
                            (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX, nullptr)
            != SQLITE_OK) {
            sqlite3_close(h);
            h = nullptr;
        }
    }
    ~Db() { sqlite3_close(h); }
    Db(const Db &) = delete;
    Db &operator=(const Db &) = delete;
    bool exec(const char *sql) { return h && sqlite3_exec(h, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }
};

struct Stmt {
    sqlite3_stmt *s = nullptr;
    Stmt(sqlite3 *db, const char *sql) { sqlite3_prepare_v2(db, sql, -1, &s, nullptr); }
    ~Stmt() { sqlite3_finalize(s); }
    Stmt(const Stmt &) = delete;
    Stmt &operator=(const Stmt &) = delete;
    bool step() { return sqlite3_step(s) == SQLITE_ROW; }
    // A statement without rows (BEGIN, COMMIT), run to its end.
    bool run()
    {
        const bool done = sqlite3_step(s) == SQLITE_DONE;
        sqlite3_reset(s);
        return done;
    }
    QString text(int i) const { return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, i))); }
    double real(int i) const { return sqlite3_column_double(s, i); }
    int integer(int i) const { return sqlite3_column_int(s, i); }
    void bind(int i, const QByteArray &v) { sqlite3_bind_text(s, i, v.constData(), v.size(), SQLITE_TRANSIENT); }
    void reset() { sqlite3_reset(s); }
    // Every column of the current row, each as its stored type.
    QVector<QVariant> row() const
    {
        const int n = sqlite3_column_count(s);
        QVector<QVariant> values;
        values.reserve(n);
        for (int i = 0; i < n; ++i) {
            switch (sqlite3_column_type(s, i)) {
            case SQLITE_INTEGER:
                values.append(QVariant(qlonglong(sqlite3_column_int64(s, i))));
                break;
            case SQLITE_FLOAT:
                values.append(QVariant(sqlite3_column_double(s, i)));
                break;
            case SQLITE_NULL:
                values.append(QVariant());
                break;
            default:
                values.append(QVariant(text(i)));
            }
        }
        return values;
    }
};

struct RefPage {
    QString id, label;
    int position;
    double w, h;
};

struct RefArea {
    QString id, type, pageId, x, y, w, h, xn, yn, title, extraType, viewMode;
    QByteArray definition;
    bool restricted = false;
};

struct RefIssue {
    QHash<QString, RefPage> pages;
    QMap<int, QString> byPosition;
    QHash<QString, RefArea> areas;
    QHash<QString, QStringList> areasOfPage;
};

void refOpen(const QString &issuePath, RefIssue &issue)
{
    Db db(issuePath);
    {
        Stmt q(db.h, "SELECT id, position, label, width, height FROM page ORDER BY position");
        while (q.step()) {
            RefPage p{q.text(0), q.text(2), q.integer(1), q.real(3), q.real(4)};
            issue.byPosition.insert(p.position, p.id);
            issue.pages.insert(p.id, p);
        }
    }
    QHash<QString, RefArea> extras;
    {
        Stmt q(db.h, "SELECT area_id, title, type, view_mode, definition, restricted FROM extra_content");
        while (q.step()) {
            RefArea e;
            e.title = q.text(1);
            e.extraType = q.text(2);
            e.viewMode = q.text(3);
            e.definition = q.text(4).toUtf8();
            e.restricted = q.text(5) == QLatin1String("true");
            extras.insert(q.text(0), e);
        }
    }
    Stmt q(db.h, "SELECT area_id, type, x, y, width, height, x_norm, y_norm, page_id FROM area");
    while (q.step()) {
        RefArea a = extras.value(q.text(0));
        a.id = q.text(0);
        a.type = q.text(1);
        a.x = q.text(2);
        a.y = q.text(3);
        a.w = q.text(4);
        a.h = q.text(5);
        a.xn = q.text(6);
        a.yn = q.text(7);
        a.pageId = q.text(8);
        issue.areasOfPage[a.pageId].append(a.id);
        issue.areas.insert(a.id, a);
    }
}

// The page turn's statements, prepared once on connections kept open, as
// the program keeps its own (the user-contents file read through memory
// mapped from it, as the program reads it); the statements are the
// program's, those the reader runs as it turns to a page: its in-place
// notes, strokes, overlay texts, bookmark and articles. Strokes and overlay
// texts are selected unordered and put in order by timestamp, then id, in
// memory. The page's own contents are read in one read transaction (kept
// BEGIN and COMMIT statements), as the program reads them; its articles are
// counted in a copy of article_page's page ids with an index on them, made
// once in memory with the connection, as the program makes its own.
class RefTurn
{
public:
    RefTurn(const QString &issuePath, const QString &localPath)
        : m_local(localPath, false)
        , m_issue(issuePath)
    {
        m_local.exec("PRAGMA mmap_size = 16777216");
        m_indexed = m_issue.exec("CREATE TEMP TABLE bench_article_pages AS SELECT page_id FROM main.article_page;"
                                 "CREATE INDEX temp.bench_article_pages_page_id ON bench_article_pages (page_id);");
        m_begin.reset(new Stmt(m_local.h, "BEGIN"));
        m_commit.reset(new Stmt(m_local.h, "COMMIT"));
        const QString pageId = QStringLiteral(" WHERE page_id = ?");
        const Local local[] = {
            {ContentRecords::noteSelect(pageId + QStringLiteral(" AND inplace = 1")), -1, -1, false},
            // The columns of pathSelect: id first, timestamp eighth.
            {ContentRecords::pathSelect(pageId), 7, 0, false},
            // The columns of overlayTextSelect, timestamp second, and then the id.
            {QStringLiteral("SELECT ") + ContentRecords::overlayTextColumns().join(QStringLiteral(", "))
                 + QStringLiteral(", id FROM overlaytext") + pageId,
             1, int(ContentRecords::overlayTextColumns().size()), true},
            {QStringLiteral("SELECT count(*) FROM bookmark") + pageId, -1, -1, false},
        };
        for (const Local &l : local) {
            m_statements.emplace_back(new Stmt(m_local.h, l.sql.toUtf8().constData()));
            m_orders.push_back(l);
        }
        m_articles.reset(new Stmt(m_issue.h, "SELECT count(*) FROM bench_article_pages WHERE page_id = ?"));
    }
    bool ready() const
    {
        return m_indexed && m_begin->s && m_commit->s && m_articles->s
            && std::all_of(m_statements.cbegin(), m_statements.cend(),
                           [](const std::unique_ptr<Stmt> &q) { return q->s; });
    }

    int turn(const RefIssue &issue, int position)
    {
        int n = 0;
        const QString pageId = issue.byPosition.value(position);
        for (const QString &id : issue.areasOfPage.value(pageId))
            n += issue.areas.value(id).restricted ? 0 : 1;
        const QByteArray pid = pageId.toUtf8();
        const QString label = issue.pages.value(pageId).label;
        const auto rows = [&](Stmt &q, const Local *order) {
            q.bind(1, pid);
            m_rows.clear();
            while (q.step())
                m_rows.push_back(q.row());
            q.reset();
            if (order && order->timestamp >= 0)
                sortRows(*order);
            for (const QVector<QVariant> &row : m_rows)
                n += row.size() + (label.isEmpty() ? 0 : 1);
        };
        const bool together = m_begin->run();
        for (size_t i = 0; i < m_statements.size(); ++i)
            rows(*m_statements[i], &m_orders[i]);
        if (together)
            m_commit->run();
        rows(*m_articles, nullptr);
        return n;
    }

private:
    struct Local {
        QString sql;
        int timestamp, id;
        bool newestFirst;
    };

    // By timestamp, then id; a null timestamp first, as SQLite orders.
    void sortRows(const Local &order)
    {
        const auto before = [&order](const QVector<QVariant> &a, const QVector<QVariant> &b) {
            const QVariant &ta = a.at(order.timestamp), &tb = b.at(order.timestamp);
            if (ta.isNull() != tb.isNull())
                return ta.isNull();
            const qlonglong la = ta.toLongLong(), lb = tb.toLongLong();
            if (la != lb)
                return la < lb;
            return a.at(order.id).toLongLong() < b.at(order.id).toLongLong();
        };
        if (order.newestFirst)
            std::sort(m_rows.begin(), m_rows.end(),
                      [&before](const QVector<QVariant> &a, const QVector<QVariant> &b) { return before(b, a); });
        else
            std::sort(m_rows.begin(), m_rows.end(), before);
    }

    Db m_local;
    Db m_issue;
    bool m_indexed = false;
    std::unique_ptr<Stmt> m_begin, m_commit, m_articles;
    std::vector<std::unique_ptr<Stmt>> m_statements;
    std::vector<Local> m_orders;
    std::vector<QVector<QVariant>> m_rows;
};

// The search statement on a kept connection to a copy of the word file with
// an index on page_term's term ids, made once.
class RefSearch
{
public:
    explicit RefSearch(const QString &copyPath)
        : m_db(copyPath, false)
    {
        m_db.exec("CREATE INDEX IF NOT EXISTS bench_page_term_term ON page_term(term_id)");
        m_db.exec("ANALYZE");
        m_query.reset(new Stmt(m_db.h,
                               "SELECT term.name, page_term.page_id FROM term, page_term "
                               "ON term.id = page_term.term_id WHERE term.name LIKE ?"));
    }
    bool ready() const { return m_query && m_query->s; }

    // The rows as the program gives them: word, page id, page label.
    TermHits search(const RefIssue &issue, const QByteArray &pattern)
    {
        TermHits hits;
        m_query->bind(1, pattern);
        while (m_query->step()) {
            const QString page = m_query->text(1);
            hits.append(TermHit{m_query->text(0), page, issue.pages.value(page).label});
        }
        m_query->reset();
        return hits;
    }

private:
    Db m_db;
    std::unique_ptr<Stmt> m_query;
};

// ---- the program's side -----------------------------------------------------

// The reads of a page turn as the reader runs them: the areas as the page's
// items take them (the open issue's kept maps), the page's own contents as
// records in one read of the user-contents file.
int pageTurn(IssueManager *im, int position)
{
    int n = 0;
    const QString pageId = im->pageRecordAt(position).id;
    for (const QString &id : im->getAreaIdsByPosition(position))
        n += im->getArea(id).isEmpty() ? 0 : 1;
    const PageContentRecords contents = im->contents()->pageContentRecords(pageId);
    n += contents.inPlaceNotes.size();
    n += contents.paths.size();
    n += contents.overlayTexts.size();
    n += contents.bookmarked ? 1 : 0;
    n += im->getArticleCountByPageId(pageId) ? 1 : 0;
    return n;
}

// The same page turn with the areas as records too.
int pageTurnTyped(IssueManager *im, int position)
{
    int n = 0;
    const QString pageId = im->pageRecordAt(position).id;
    for (const QString &id : im->getAreaIdsByPosition(position))
        n += im->areaRecord(id).isValid() ? 1 : 0;
    const PageContentRecords contents = im->contents()->pageContentRecords(pageId);
    n += contents.inPlaceNotes.size();
    n += contents.paths.size();
    n += contents.overlayTexts.size();
    n += contents.bookmarked ? 1 : 0;
    n += im->getArticleCountByPageId(pageId) ? 1 : 0;
    return n;
}

// The hits as text rows, to compare the two sides (untimed).
QStringList searchRows(const TermHits &hits)
{
    QStringList rows;
    for (const TermHit &hit : hits)
        rows << hit.word + QLatin1Char('\t') + hit.pageId + QLatin1Char('\t') + hit.pageLabel;
    return rows;
}

int statementsWhileLoadingAreas(IssueManager *im)
{
    QSqlDatabase db = QSqlDatabase::database(im->getIssueDbConnectionName(), false);
    QVariant v = db.driver()->handle();
    sqlite3 *handle = v.isValid() ? *static_cast<sqlite3 *const *>(v.data()) : nullptr;
    if (!handle)
        return -1;
    static int counted = 0;
    counted = 0;
    sqlite3_trace_v2(
        handle, SQLITE_TRACE_STMT,
        [](unsigned, void *, void *, void *) -> int {
            ++counted;
            return 0;
        },
        nullptr);
    im->clearAreas();
    im->loadAreas();
    sqlite3_trace_v2(handle, 0, nullptr, nullptr);
    return counted;
}

void waitForTermIndex(IssueManager *im)
{
    im->prepareSearch();
    while (!im->termIndexReady())
        QThread::usleep(200);
}

// A sample book of the given pages: 100 pages with 400 areas and the words
// of its text, the larger ones as the benchmark book (4 areas and 40 term
// rows a page).
SampleBook::IssueSpec bookOf(int pages)
{
    SampleBook::IssueSpec spec = BenchSupport::largeBook(QStringLiteral("LARGE%1").arg(pages));
    spec.pages = pages;
    if (pages < 500) {
        spec.large = false;
        spec.areas = 4 * pages;
    }
    return spec;
}

// The word search's goal, ms: within 5 ms, and within 2 ms at 2000 pages.
double searchGoal(int pages) { return pages >= 2000 ? 2 : 5; }

struct Figures {
    int pages = 0;
    Timed turn, typedTurn, search;
    bool sameHits = false;
    int hits = 0;
};

} // namespace

int main(int argc, char **argv)
{
    // SQLite set up as the program sets it up (both sides share it).
    SqliteColumns::configureProcess();
    BenchSupport::useOffscreenByDefault();
    QApplication app(argc, argv);
    const int runs = qMax(1, BenchSupport::intOption(app.arguments(), QStringLiteral("--runs"), 15));
    QTextStream out(stdout);

    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    BenchSupport::useBenchUser();
    BenchSupport::Results results(out);
    IssueManager *im = IssueManager::getInstance();
    const int keep = app.arguments().indexOf(QStringLiteral("--keep-book"));

    std::vector<Figures> sizes;
    Timed open;
    double indexRead = 0, indexReady = 0, searchMaps = 0;
    int sink = 0;
    for (const int bookPages : {100, 500, 2000}) {
        const SampleBook::IssueSpec spec = bookOf(bookPages);
        const QString folder = FileManager::getIssueFolder(spec.code);
        QDir().mkpath(folder);
        QElapsedTimer making;
        making.start();
        // The package is the same on every run: with --keep-book DIR it is
        // made once and kept there (for repeated runs and profiling).
        const QString zipName = QStringLiteral("bench_issuedata_%1.zip").arg(bookPages);
        const QString zipPath = keep > 0 && keep + 1 < app.arguments().size()
            ? QDir(app.arguments().at(keep + 1)).filePath(zipName)
            : home.filePath(zipName);
        if (!QFileInfo(zipPath).isFile()) {
            QFile zip(zipPath);
            if (!zip.open(QIODevice::WriteOnly)
                || zip.write(SampleBook::package(spec, QStringLiteral("issue.zip"))) <= 0) {
                out << "bench_issuedata: cannot make the sample book\n";
                QFile::remove(zipPath);
                return 1;
            }
        }
        if (AppZip::JlCompress::extractDir(zipPath, folder).isEmpty()) {
            out << "bench_issuedata: cannot unpack the sample book\n";
            return 1;
        }
        const QString issuePath = FileManager::getIssueDbPath(spec.code);
        const QString termsPath = FileManager::getIssueTermsDbPath(spec.code);
        const QString localPath = FileManager::getIssueLocalDbPath(spec.code);

        im->setIssue(spec.code);
        const int pages = im->getPageCount();
        const int areas = im->getAreas().size();
        // Some user contents on every page, as a reader who uses the book has.
        for (int p = 1; p <= pages; ++p) {
            const QString id = im->getPageIdByPosition(p);
            im->insertPageNote(id, QStringLiteral("note"), IssueManager::NOTE_TYPE_TEXT, QStringLiteral("n%1").arg(p),
                               1000 + p);
            im->insertPageNoteInPlace(id, QStringLiteral("here"), IssueManager::NOTE_TYPE_TEXT,
                                      QStringLiteral("i%1").arg(p), 1000 + p, 0.5, 0.5);
            im->insertPath(id, QStringLiteral("pen"), QStringLiteral("#000000"), QStringLiteral("255"), 2,
                           QStringLiteral("0.1,0.1,0.2,0.2"), QStringLiteral("p%1").arg(p), 1000 + p);
            im->insertOverlayText(QStringLiteral("o%1").arg(p), 1000 + p, id.toInt(), 12, QStringLiteral("#000000"),
                                  QStringLiteral("#ffffff"), QStringLiteral("testo"),
                                  QStringLiteral("0.1,0.1,0.3,0.1"));
            if (p % 10 == 0)
                im->addPageBookmark(id, QStringLiteral("segno"), QStringLiteral("b%1").arg(p), 1000 + p);
        }
        // The indexes on page_id the program makes on open, for a file made
        // before them; both sides read this file.
        {
            Db local(localPath, false);
            const bool indexed = local.exec("CREATE INDEX IF NOT EXISTS bench_note_page ON note(page_id)")
                && local.exec("CREATE INDEX IF NOT EXISTS bench_path_page ON path(page_id)")
                && local.exec("CREATE INDEX IF NOT EXISTS bench_overlaytext_page ON overlaytext(page_id)");
            if (!indexed) {
                out << "bench_issuedata: cannot index the user contents\n";
                return 1;
            }
        }
        im->setIssue(spec.code);
        waitForTermIndex(im);
        out << "sample book: " << pages << " pages, " << areas << " areas, made in " << making.elapsed() << " ms\n";
        out.flush();

        RefIssue ref;
        refOpen(issuePath, ref);
        if (bookPages == 500) {
            out << "statements while loading the areas: " << statementsWhileLoadingAreas(im) << "\n";
            // The open as the reader does it: the issue set, its pages and
            // areas read (no record map is asked for); the areas are read on
            // workers as the issue opens, and the open ends when the first
            // area getter has them all. Each open starts reading the word
            // index on a worker (and lets the previous one go on another);
            // they are let finish before the next open is timed, as one open
            // follows another in the reader, and before the reference's,
            // which would share the processor with them otherwise.
            const auto settled = [im] {
                waitForTermIndex(im);
                QThreadPool::globalInstance()->waitForDone();
            };
            open = alternate(
                runs, settled,
                [&] {
                    im->setIssue(spec.code);
                    im->getPageCount();
                    im->areaRecord(QString());
                },
                [&] {
                    settled();
                    ref = RefIssue();
                },
                [&] { refOpen(issuePath, ref); });
            waitForTermIndex(im);
            // The word index: read once per issue on a worker thread as the
            // issue opens. Its reading alone, here on this thread, and the
            // time from the open until searches are answered from memory.
            indexRead = measure(runs, [&] { sink += TermIndex::load(termsPath) ? 1 : 0; });
            indexReady = measure(runs, [&] {
                im->setIssue(spec.code);
                waitForTermIndex(im);
            });
            searchMaps = measure(runs, [&] { sink += im->searchTerms(QStringLiteral("%ar%")).size(); });
        }

        Figures f;
        f.pages = pages;
        RefTurn refTurn(issuePath, localPath);
        if (!refTurn.ready()) {
            out << "bench_issuedata: the reference cannot prepare its statements\n";
            return 1;
        }
        f.turn = alternate(
            runs, [] {},
            [&] {
                for (int p = 1; p <= 20; ++p)
                    sink += pageTurn(im, p * 25 % pages + 1);
            },
            [] {},
            [&] {
                for (int p = 1; p <= 20; ++p)
                    sink += refTurn.turn(ref, p * 25 % pages + 1);
            },
            20);
        f.typedTurn = alternate(
            runs, [] {},
            [&] {
                for (int p = 1; p <= 20; ++p)
                    sink += pageTurnTyped(im, p * 25 % pages + 1);
            },
            [] {},
            [&] {
                for (int p = 1; p <= 20; ++p)
                    sink += refTurn.turn(ref, p * 25 % pages + 1);
            },
            20);

        const QString copy = home.filePath(QStringLiteral("terms-%1.sqlite").arg(pages));
        QFile::remove(copy);
        RefSearch refSearch(QFile::copy(termsPath, copy) ? copy : QString());
        if (!refSearch.ready()) {
            out << "bench_issuedata: the reference cannot prepare its search\n";
            return 1;
        }
        TermHits oursHits, refHits;
        // The previous answer is freed before each side, untimed.
        f.search = alternate(
            runs, [&] { oursHits = TermHits(); }, [&] { oursHits = im->searchTermHits(QStringLiteral("%ar%")); },
            [&] { refHits = TermHits(); }, [&] { refHits = refSearch.search(ref, "%ar%"); });
        QStringList oursRows = searchRows(oursHits), refRows = searchRows(refHits);
        f.hits = refRows.size();
        // The same rows; the reference's index may change their order.
        std::sort(oursRows.begin(), oursRows.end());
        std::sort(refRows.begin(), refRows.end());
        f.sameHits = oursRows == refRows && !refRows.isEmpty();
        sizes.push_back(f);
    }

    out << "\n"
        << qSetFieldWidth(44) << Qt::left << "median ms" << qSetFieldWidth(14) << Qt::right << "IssueManager"
        << "sqlite3 C API" << qSetFieldWidth(8) << "ratio" << qSetFieldWidth(0) << "   goal\n";
    auto cell = [](const std::vector<double> &v) {
        return v.empty() ? QStringLiteral("-") : QString::number(median(v), 'f', 3);
    };
    auto row = [&](const QString &name, const Timed &t, const QString &goal) {
        out << qSetFieldWidth(44) << Qt::left << name << qSetFieldWidth(14) << Qt::right << cell(t.ours)
            << cell(t.reference) << qSetFieldWidth(8) << (t.ratio >= 0 ? QString::number(t.ratio, 'f', 2) : "-")
            << qSetFieldWidth(0) << "   " << goal << "\n";
    };
    row(QStringLiteral("open issue, 500 pages (pages, areas)"), open, QStringLiteral("ratio <= 1.30"));
    for (const Figures &f : sizes)
        row(QStringLiteral("page turn (one page), %1 pages").arg(f.pages), f.turn, QStringLiteral("ratio <= 1.00"));
    for (const Figures &f : sizes)
        row(QStringLiteral("page turn, typed records, %1 pages").arg(f.pages), f.typedTurn,
            QStringLiteral("ratio <= 1.00"));
    for (const Figures &f : sizes)
        row(QStringLiteral("word search \"%ar%\", %1 pages").arg(f.pages), f.search,
            QStringLiteral("<= %1 ms").arg(searchGoal(f.pages)));
    row(QStringLiteral("word search, 500 pages, as record maps"), Timed{{searchMaps}, {}, -1}, QStringLiteral("-"));
    row(QStringLiteral("word index read, 500 pages (once per issue)"), Timed{{indexRead}, {}, -1},
        QStringLiteral("-, on a worker thread"));
    row(QStringLiteral("open until the index answers, 500 pages"), Timed{{indexReady}, {}, -1},
        QStringLiteral("-, wall time"));
    bool same = true;
    for (const Figures &f : sizes) {
        out << "search rows at " << f.pages << " pages: " << f.hits
            << (f.sameHits ? ", the same on both sides\n" : ", NOT the same\n");
        same = same && f.sameHits;
    }
    out << "(checksum " << sink << ")\n";

    results.ratio(QStringLiteral("issuedata_open_500"), open.ours, open.reference, 1.3, open.ratio);
    for (const Figures &f : sizes)
        results.ratio(QStringLiteral("issuedata_turn_%1").arg(f.pages), f.turn.ours, f.turn.reference, 1.0,
                      f.turn.ratio);
    for (const Figures &f : sizes)
        results.ratio(QStringLiteral("issuedata_turn_typed_%1").arg(f.pages), f.typedTurn.ours, f.typedTurn.reference,
                      1.0, f.typedTurn.ratio);
    for (const Figures &f : sizes)
        results.time(QStringLiteral("issuedata_search_%1").arg(f.pages), f.search.ours, f.search.reference,
                     searchGoal(f.pages));
    const int code = results.print();
    return same ? code : 1;
}
