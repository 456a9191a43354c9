// bench_issuedata: the open issue's data layer on the large sample book
// (500 pages, 2000 areas, 20000 terms), beside the same statements run
// directly through the sqlite3 C API.
//
//   bench_issuedata [--runs N] [--keep-book DIR]
//
// Figures are medians in milliseconds, each beside its reference and the
// goal it is held to. Run with QT_QPA_PLATFORM=offscreen.

#include "benchsupport.h"
#include "testsupport_user.h"

#include "foundation/editionconfig.h"
#include "foundation/filemanager.h"
#include "foundation/ziputils.h"
#include "issuedata/issuemanager.h"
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
#include <QVariant>

#include <sqlite3.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

using BenchSupport::measure;
using BenchSupport::median;

struct Timed {
    double ours = 0, reference = 0;
    double ratio = 0;  // the median of the ratios of the pairs
};

// Ours and the reference in turn, runs times each, so that a load on the
// machine weighs on both alike; setup runs untimed before each of ours.
// Times are divided by per (calls inside one run).
Timed alternate(int runs, const std::function<void()> &setup, const std::function<void()> &ours,
                const std::function<void()> &reference, int per = 1)
{
    std::vector<double> a, b, ratios;
    for (int i = 0; i < runs; ++i) {
        setup();
        QElapsedTimer t;
        t.start();
        ours();
        a.push_back(t.nsecsElapsed() / 1e6 / per);
        t.restart();
        reference();
        b.push_back(t.nsecsElapsed() / 1e6 / per);
        ratios.push_back(b.back() > 0 ? a.back() / b.back() : 0);
    }
    return Timed{median(a), median(b), median(ratios)};
}

// ---- the reference: plain sqlite3 ------------------------------------------

struct Db {
    sqlite3 *h = nullptr;
    explicit Db(const QString &path, bool readOnly = true)
    {
        sqlite3_open_v2(path.toUtf8().constData(), &h, readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE, nullptr);
    }
    ~Db() { sqlite3_close(h); }
};

struct Stmt {
    sqlite3_stmt *s = nullptr;
    Stmt(sqlite3 *db, const char *sql) { sqlite3_prepare_v2(db, sql, -1, &s, nullptr); }
    ~Stmt() { sqlite3_finalize(s); }
    bool step() { return sqlite3_step(s) == SQLITE_ROW; }
    QString text(int i) const { return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, i))); }
    double real(int i) const { return sqlite3_column_double(s, i); }
    int integer(int i) const { return sqlite3_column_int(s, i); }
    void bind(int i, const QByteArray &v) { sqlite3_bind_text(s, i, v.constData(), v.size(), SQLITE_TRANSIENT); }
    void reset() { sqlite3_reset(s); }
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
    issue = RefIssue();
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

int refPageTurn(const RefIssue &issue, const QString &issuePath, const QString &localPath, int position)
{
    int n = 0;
    const QString pageId = issue.byPosition.value(position);
    for (const QString &id : issue.areasOfPage.value(pageId))
        n += issue.areas.value(id).restricted ? 0 : 1;
    const QByteArray pid = pageId.toUtf8();
    {
        Db local(localPath, false);
        const char *statements[] = {
            "SELECT id, note_text, inplace, x, y, timestamp, type, associated_file, recording_duration, sync_id "
            "FROM note WHERE page_id = ? ORDER BY timestamp DESC",
            "SELECT id, x, y, type, sync_id FROM note WHERE page_id = ? AND inplace = 1",
            "SELECT id, type, color, alpha_channel, weight, points, timestamp FROM path WHERE page_id = ? "
            "ORDER BY timestamp ASC",
            "SELECT sync_id, timestamp, page_id, font_size, font_color, bg_color, body, rect FROM overlaytext "
            "WHERE page_id = ? ORDER BY timestamp DESC",
            "SELECT count(*) FROM bookmark WHERE page_id = ?",
        };
        for (const char *sql : statements) {
            Stmt q(local.h, sql);
            q.bind(1, pid);
            while (q.step())
                ++n;
        }
    }
    Db db(issuePath);
    Stmt q(db.h, "SELECT count(*) FROM article_page WHERE page_id = ?");
    q.bind(1, pid);
    if (q.step())
        n += q.integer(0);
    return n;
}

int refSearch(const RefIssue &issue, const QString &termsPath, const QByteArray &pattern)
{
    Db db(termsPath);
    Stmt q(db.h, "SELECT term.name, page_term.page_id FROM term, page_term ON term.id = page_term.term_id "
                 "WHERE term.name LIKE ?");
    q.bind(1, pattern);
    int n = 0;
    while (q.step()) {
        const QString label = issue.pages.value(q.text(1)).label;
        n += label.isEmpty() ? 0 : 1;
    }
    return n;
}

// ---- the program's side -----------------------------------------------------

int pageTurn(IssueManager *im, int position)
{
    int n = 0;
    const QString pageId = im->getPageByPosition(position).value(QStringLiteral("id")).toString();
    for (const QString &id : im->getAreaIdsByPosition(position))
        n += im->getArea(id).isEmpty() ? 0 : 1;
    n += im->getNotesByPage(pageId).size();
    n += im->getInPlaceNotesByPage(pageId).size();
    n += im->getPathsByPage(pageId).size();
    n += im->getAllOverlayTextsByPage(pageId.toInt()).size();
    n += im->countPageBookmarks(pageId) ? 1 : 0;
    n += im->getArticleCountByPageId(pageId) ? 1 : 0;
    return n;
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
    sqlite3_trace_v2(handle, SQLITE_TRACE_STMT,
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

} // namespace

int main(int argc, char **argv)
{
    BenchSupport::useOffscreenByDefault();
    QApplication app(argc, argv);
    const int runs = qMax(1, BenchSupport::intOption(app.arguments(), QStringLiteral("--runs"), 15));
    QTextStream out(stdout);

    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    BenchSupport::useBenchUser();

    const SampleBook::IssueSpec spec = BenchSupport::largeBook(QStringLiteral("LARGE"));
    const QString folder = FileManager::getIssueFolder(spec.code);
    QDir().mkpath(folder);
    QElapsedTimer making;
    making.start();
    // The package is the same on every run: with --keep-book DIR it is made
    // once and kept there (for repeated runs and profiling).
    const int keep = app.arguments().indexOf(QStringLiteral("--keep-book"));
    const QString zipPath = keep > 0 && keep + 1 < app.arguments().size()
        ? QDir(app.arguments().at(keep + 1)).filePath(QStringLiteral("bench_issuedata_large.zip"))
        : home.filePath(QStringLiteral("issue.zip"));
    if (!QFileInfo(zipPath).isFile()) {
        QFile zip(zipPath);
        if (!zip.open(QIODevice::WriteOnly) || zip.write(SampleBook::package(spec, QStringLiteral("issue.zip"))) <= 0) {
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

    IssueManager *im = IssueManager::getInstance();
    im->setIssue(spec.code);
    const int pages = im->getPageCount();
    const int areas = im->getAreas().size();
    // Some user contents on every page, as a reader who uses the book has.
    for (int p = 1; p <= pages; ++p) {
        const QString id = im->getPageIdByPosition(p);
        im->insertPageNote(id, QStringLiteral("note"), IssueManager::NOTE_TYPE_TEXT, QStringLiteral("n%1").arg(p), 1000 + p);
        im->insertPageNoteInPlace(id, QStringLiteral("here"), IssueManager::NOTE_TYPE_TEXT, QStringLiteral("i%1").arg(p),
                                  1000 + p, 0.5, 0.5);
        im->insertPath(id, QStringLiteral("pen"), QStringLiteral("#000000"), QStringLiteral("255"), 2,
                       QStringLiteral("0.1,0.1,0.2,0.2"), QStringLiteral("p%1").arg(p), 1000 + p);
    }
    out << "large sample book: " << pages << " pages, " << areas << " areas, made in " << making.elapsed() << " ms\n";
    out << "statements while loading the areas: " << statementsWhileLoadingAreas(im) << "\n\n";

    RefIssue ref;
    // The open as the reader does it: the issue set, its pages and areas read
    // (no record map is asked for). Each open starts reading the word index
    // on a worker; it is let finish before the next open is timed, as one
    // open follows another in the reader.
    const Timed open = alternate(
        runs,
        [&] {
            while (!im->termIndexReady())
                QThread::usleep(200);
        },
        [&] {
            im->setIssue(spec.code);
            im->getPageCount();
        },
        [&] { refOpen(issuePath, ref); });

    int sink = 0;
    const Timed turn = alternate(
        runs, [] {},
        [&] {
            for (int p = 1; p <= 20; ++p)
                sink += pageTurn(im, p * 25 % pages + 1);
        },
        [&] {
            for (int p = 1; p <= 20; ++p)
                sink += refPageTurn(ref, issuePath, localPath, p * 25 % pages + 1);
        },
        20);

    // The word index: read once per issue on a worker thread as the issue
    // opens. Its reading alone, here on this thread, and the time from the
    // open until searches are answered from memory.
    const double indexRead = measure(runs, [&] { sink += TermIndex::load(termsPath) ? 1 : 0; });
    const double indexReady = measure(runs, [&] {
        im->setIssue(spec.code);
        while (!im->termIndexReady())
            QThread::usleep(100);
    });

    int hitsOurs = 0, hitsPlain = 0, hitsRef = 0;
    const Timed searchPlain = alternate(
        runs, [] {}, [&] { hitsPlain = im->searchTermHits(QStringLiteral("%ar%")).size(); },
        [&] { hitsRef = refSearch(ref, termsPath, "%ar%"); });
    const Timed searchRecords = alternate(
        runs, [] {}, [&] { hitsOurs = im->searchTerms(QStringLiteral("%ar%")).size(); },
        [&] { hitsRef = refSearch(ref, termsPath, "%ar%"); });

    out << qSetFieldWidth(38) << Qt::left << "median ms" << qSetFieldWidth(14) << Qt::right << "IssueManager"
        << "sqlite3 C API" << qSetFieldWidth(8) << "ratio" << qSetFieldWidth(0) << "   goal\n";
    auto row = [&out](const char *name, const Timed &t, const QString &goal) {
        out << qSetFieldWidth(38) << Qt::left << name << qSetFieldWidth(14) << Qt::right
            << QString::number(t.ours, 'f', 3) << (t.reference > 0 ? QString::number(t.reference, 'f', 3) : "-")
            << qSetFieldWidth(8) << (t.reference > 0 ? QString::number(t.ratio, 'f', 2) : "-") << qSetFieldWidth(0)
            << "   " << goal << "\n";
    };
    auto met = [](bool ok) { return ok ? QStringLiteral(" (met)") : QStringLiteral(" (NOT met)"); };
    row("open issue (pages, areas)", open, QStringLiteral("ratio <= 1.30") + met(open.ratio <= 1.3));
    row("page turn (one page)", turn, QStringLiteral("ratio <= 0.60, as before") + met(turn.ratio <= 0.6));
    row("word search \"%ar%\" (rows, as the reader)", searchPlain,
        QStringLiteral("<= 5 ms per query") + met(searchPlain.ours <= 5));
    row("word search \"%ar%\" (record maps)", searchRecords, QStringLiteral("-, the same rows as maps"));
    row("word index read (once per issue)", Timed{indexRead, 0, 0}, QStringLiteral("-, on a worker thread"));
    row("open until the index answers", Timed{indexReady, 0, 0}, QStringLiteral("-, wall time"));
    out << "\nsearch hits: " << hitsOurs << " / " << hitsPlain << " / " << hitsRef << " (checksum " << sink << ")\n";
    out << "the reference keeps no caches and opens each file per call, like the reader's user-contents statements;\n"
           "its search is the statement run on the file\n";
    return hitsOurs == hitsRef && hitsPlain == hitsRef ? 0 : 1;
}
