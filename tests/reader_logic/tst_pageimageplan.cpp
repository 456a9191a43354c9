/*
 * Checks the planner that decides which page images the reader asks for and which it lets go;
 * nothing is drawn here. The tests call PageImagePlan::plan() with a page, a mode (0 single, 1
 * double), a zoom and a page count, then compare the requests as one line of text and the removals
 * as render ids. Later tests pass the optional arguments too: wider windows, a predicate telling
 * which images are cached, and a function giving the zoom at which a page is held whole. One test
 * turns a plan into the render queue of an issue.
 */
#include "testsupport/testsupport.h"

#include "foundation/filemanager.h"
#include "reader/pageimageplan.h"

#include <QtTest>

namespace {

// "page@zoom:type" for each request, in order.
QString describe(const QList<PageImagePlan::Request> &requests)
{
    // The text keeps the order of the list, so a comparison fails on a wrong order as well as on a
    // wrong image. An empty list gives an empty string, which the rows without requests expect.
    QStringList parts;
    for (const PageImagePlan::Request &r : requests)
        parts << QStringLiteral("%1@%2:%3").arg(r.page).arg(r.zoom).arg(r.type);
    return parts.join(QLatin1Char(' '));
}

} // namespace

// Which images a shown page or spread asks for, and which it drops.
class TestPageImagePlan : public QObject
{
    Q_OBJECT

private slots:
    void requests_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("zoom");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("expected");

        // Type 0 goes with the 100 % image and type 2 with the zoom image. The shown page comes
        // first with both its images, then the page after it.
        QTest::newRow("single 11 at 200") << 11 << 0 << 200 << 20 << "11@100:0 11@200:2 12@100:0 12@200:2";
        QTest::newRow("single 0 as 1") << 0 << 0 << 120 << 20 << "1@100:0 1@120:2 2@100:0 2@120:2";
        QTest::newRow("single, last page at 80") << 10 << 0 << 80 << 10 << "10@100:0";
        QTest::newRow("single at 80: no zoom images") << 3 << 0 << 80 << 10 << "3@100:0 4@100:0";
        // The limit is inclusive: at 80 no zoom image is requested, at 100 it is. Both requests of
        // a page then lead to the same render id.
        QTest::newRow("single at exactly 100") << 3 << 0 << 100 << 10 << "3@100:0 3@100:2 4@100:0 4@100:2";
        // Within a spread both 100 % images precede both zoom images, so neither side waits for
        // the other's larger picture. Only then follow the pages drawn ahead.
        QTest::newRow("double [4, 5] at 200, next spread too")
            << 4 << 1 << 200 << 10 << "4@100:0 5@100:0 4@200:2 5@200:2 6@100:0 7@100:0 6@200:2 7@200:2";
        QTest::newRow("double first spread at 80, next spread [2, 3]")
            << 0 << 1 << 80 << 10 << "1@100:0 2@100:0 3@100:0";
        // The cover's own zoom image before the next spread's pages.
        QTest::newRow("double first spread at 150, next spread [2, 3]")
            << 0 << 1 << 150 << 10 << "1@100:0 1@150:2 2@100:0 2@150:2 3@100:0 3@150:2";
        QTest::newRow("double [4, 5], N 5") << 4 << 1 << 150 << 5 << "4@100:0 5@100:0 4@150:2 5@150:2";
        QTest::newRow("double [10, none], N 10") << 10 << 1 << 150 << 10 << "10@100:0 10@150:2";
        QTest::newRow("double [8, 9], next spread [10, none]") << 8 << 1 << 80 << 10 << "8@100:0 9@100:0 10@100:0";
        QTest::newRow("empty issue") << 1 << 0 << 200 << 0 << "";
        // Two billion pages off either end of the issue, where neither a neighbouring page nor a
        // spread lies inside 1 to 10. Nothing may be requested.
        QTest::newRow("far beyond the issue") << 2000000000 << 1 << 200 << 10 << "";
        QTest::newRow("far below the issue") << -2000000000 << 0 << 200 << 10 << "";
    }
    void requests()
    {
        QFETCH(int, page);
        QFETCH(int, mode);
        QFETCH(int, zoom);
        QFETCH(int, count);
        const PageImagePlan::Plan plan = PageImagePlan::plan(page, mode, zoom, count);
        QTEST(describe(plan.requests), "expected");
        // Drops name pages of the issue only, and never a requested image.
        for (const QString &id : plan.removals) {
            // The render id is compared, not page and zoom: a zoom request at exactly 100 % uses
            // the id of the 100 % image, and dropping that id would take away an image just asked
            // for.
            const int p = RenderId::page(id);
            QVERIFY2(p >= 1 && p <= count, qPrintable(id));
            for (const PageImagePlan::Request &r : plan.requests)
                QVERIFY2(RenderId::forPage(r.page, r.zoom) != id, qPrintable(id));
        }
    }

    void turningAPageDropsTheOthers()
    {
        // From page 10 to page 11, single pages at 200 %.
        const PageImagePlan::Plan plan = PageImagePlan::plan(11, 0, 200, 20);
        // Without a cache predicate the plan names images whether or not they exist. Pages 11 and
        // 12 are requested; pages 10, 13, 20 and 2 stand for the rest, before and behind.
        QVERIFY(plan.removals.contains("rc-10-100"));
        QVERIFY(plan.removals.contains("rc-10-zoom"));
        QVERIFY(plan.removals.contains("rc-13-100"));
        QVERIFY(plan.removals.contains("rc-20-zoom"));
        QVERIFY(plan.removals.contains("rc-2-100"));
        QVERIFY(!plan.removals.contains("rc-11-100"));
        QVERIFY(!plan.removals.contains("rc-12-zoom"));
    }

    void spreadKeepsThePageBeforeIt()
    {
        // Page c - 1 of a spread is neither requested nor dropped.
        const PageImagePlan::Plan plan = PageImagePlan::plan(4, 1, 200, 10);
        // The spread [4, 5] requests pages 4 to 7. Page 3 is spared although page 2, its partner
        // in the spread before, is dropped.
        QVERIFY(!plan.removals.contains("rc-3-100"));
        QVERIFY(!plan.removals.contains("rc-3-zoom"));
        for (const char *id : {"rc-1-100", "rc-2-100", "rc-8-100", "rc-9-zoom", "rc-10-100", "rc-2-zoom"})
            QVERIFY2(plan.removals.contains(QLatin1String(id)), id);
    }

    void spreadTurnFindsTheNextSpreadDrawn()
    {
        // At [4, 5] the spread [6, 7] is drawn ahead, at 100 % and at the
        // zoom, as the next page is in single pages; the spread after it is
        // not.
        const PageImagePlan::Plan plan = PageImagePlan::plan(4, 1, 200, 20);
        for (const PageImagePlan::Request &r : plan.requests)
            QVERIFY2(r.page <= 7, qPrintable(describe({r})));
        for (const char *id : {"rc-8-100", "rc-9-100", "rc-8-zoom", "rc-9-zoom"})
            QVERIFY2(plan.removals.contains(QLatin1String(id)), id);
        for (const char *id : {"rc-6-100", "rc-7-100", "rc-6-zoom", "rc-7-zoom"})
            QVERIFY2(!plan.removals.contains(QLatin1String(id)), id);
    }

    void belowHundredKeepsZoomImages()
    {
        const PageImagePlan::Plan plan = PageImagePlan::plan(5, 0, 60, 10);
        // At 60 % no zoom image is requested, and those in the cache are left alone: a removal may
        // name a 100 % image only.
        for (const QString &id : plan.removals)
            QCOMPARE(RenderId::kind(id), RenderId::KindFull);
        QVERIFY(plan.removals.contains("rc-4-100"));
    }

    void queueForTheIssue()
    {
        const PageImagePlan::Plan plan = PageImagePlan::plan(3, 0, 200, 10);
        const RenderQueueList queue = PageImagePlan::renderQueue(plan, QStringLiteral("ISSUE1"));
        // Two pages, 3 and 4, with two images each, in the order of the plan.
        QCOMPARE(queue.size(), 4);
        QCOMPARE(queue.at(0).renderId, QStringLiteral("rc-3-100"));
        QCOMPARE(queue.at(0).type, int(RenderQueueElement::TypeFull));
        QCOMPARE(queue.at(1).renderId, QStringLiteral("rc-3-zoom"));
        QCOMPARE(queue.at(1).zoom, 200);
        QCOMPARE(queue.at(1).type, int(RenderQueueElement::TypeZoom));
        QCOMPARE(queue.at(2).filePath, FileManager::getPageFilePath(QStringLiteral("ISSUE1"), 4));
        // Index 0 although this is page 4: each page is a PDF of its own, so the page number goes
        // into the file path. The invalid clip rectangle below stands for the whole page.
        QCOMPARE(queue.at(2).pageIndex, 0);
        QVERIFY(!queue.at(2).clipRect.isValid());
    }

    void widerWindows()
    {
        PageImagePlan::Windows w;
        w.before100 = 1;
        w.after100 = 2;
        const PageImagePlan::Plan plan = PageImagePlan::plan(5, 0, 80, 10, w);
        // After the shown page the neighbours come by distance, the following page before the
        // preceding one: 5, then 6 and 4, then 7.
        QCOMPARE(describe(plan.requests), QStringLiteral("5@100:0 6@100:0 4@100:0 7@100:0"));
    }

    void heldImagesOnlyAreDropped()
    {
        // What the cache holds: pages 2, 10 and 11 at 100 %, 10 and 12 as
        // zoom images, and page 30, beyond the issue.
        const QSet<QString> cache{"rc-2-100", "rc-10-100", "rc-10-zoom", "rc-11-100", "rc-12-zoom", "rc-30-100"};
        // The predicate looks up the id made by forPage(), so a zoom other than 100 asks for the
        // page's one zoom id, whatever zoom that image was made at.
        const PageImagePlan::Held held = [&cache](int page, int zoom) {
            return cache.contains(RenderId::forPage(page, zoom));
        };
        struct Case {
            int page, mode, zoom;
        };
        for (const Case &c : {Case{11, 0, 200}, Case{4, 1, 200}, Case{5, 0, 60}, Case{20, 1, 150}}) {
            const PageImagePlan::Plan all = PageImagePlan::plan(c.page, c.mode, c.zoom, 20);
            const PageImagePlan::Plan some = PageImagePlan::plan(c.page, c.mode, c.zoom, 20, {}, held);
            // What the plan without a predicate would drop, cut down to the cached ids in the same
            // order. At the spread [4, 5] that leaves the images of pages 2, 10, 11 and 12; page
            // 30 lies outside the 20 pages and is not named.
            QStringList expected;
            for (const QString &id : all.removals) {
                if (cache.contains(id))
                    expected << id;
            }
            const QString row = QStringLiteral("page %1 mode %2 zoom %3").arg(c.page).arg(c.mode).arg(c.zoom);
            // A case with nothing to drop would compare two empty lists and prove nothing.
            QVERIFY2(!expected.isEmpty(), qPrintable(row));
            QVERIFY2(some.removals == expected, qPrintable(row + ": " + some.removals.join(' ')));
            QVERIFY2(some.requests == all.requests, qPrintable(row));
        }
    }

    // A page held whole at the zoom keeps no 100 % copy; held whole at
    // another zoom without its 100 % image, it is drawn at the zoom first.
    void pagesHeldWholeAtTheZoom_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("zoom");
        QTest::addColumn<QString>("cache");    // ids held
        QTest::addColumn<QString>("whole");    // page:zoom held whole
        QTest::addColumn<QString>("expected"); // requests
        QTest::addColumn<QString>("dropped");  // of the ids held

        // The zoom image covers the whole page, so the 100 % copy is neither requested nor kept.
        // The zoom request itself stays in the plan even though its image is held.
        QTest::newRow("single, both pages whole at the zoom") << 11 << 0 << 200 << "rc-11-100 rc-11-zoom rc-12-zoom"
                                                              << "11:200 12:200"
                                                              << "11@200:2 12@200:2"
                                                              << "rc-11-100";
        QTest::newRow("single, the next page not yet drawn") << 11 << 0 << 200 << "rc-11-zoom"
                                                             << "11:200"
                                                             << "11@200:2 12@100:0 12@200:2"
                                                             << "";
        QTest::newRow("first spread whole at the fitting zoom")
            << 0 << 1 << 110 << "rc-1-100 rc-2-100 rc-3-100 rc-1-zoom rc-2-zoom rc-3-zoom"
            << "1:110 2:110 3:110"
            << "1@110:2 2@110:2 3@110:2"
            << "rc-1-100 rc-2-100 rc-3-100";
        // The page is held whole, but at 120, and without a 100 % image. The 150 request moves
        // ahead of the 100 % one; in the next row the 100 % image of page 11 is held and the usual
        // order returns.
        QTest::newRow("a zoom step from a whole image, no 100 % held") << 11 << 0 << 150 << "rc-11-zoom rc-12-zoom"
                                                                       << "11:120 12:120"
                                                                       << "11@150:2 11@100:0 12@150:2 12@100:0"
                                                                       << "";
        QTest::newRow("a zoom step, the 100 % image held") << 11 << 0 << 150 << "rc-11-100 rc-11-zoom"
                                                           << "11:120"
                                                           << "11@100:0 11@150:2 12@100:0 12@150:2"
                                                           << "";
        // At 100 both requests of a page share one id, and the order is the usual one. The zoom
        // images made at 120 are not dropped.
        QTest::newRow("back to 100 %") << 11 << 0 << 100 << "rc-11-zoom rc-12-zoom"
                                       << "11:120 12:120"
                                       << "11@100:0 11@100:2 12@100:0 12@100:2"
                                       << "";
        // The zoom id is cached, but the page is not reported as held whole, so the 100 % image is
        // both requested and kept.
        QTest::newRow("a part held at the zoom") << 11 << 0 << 400 << "rc-11-100 rc-11-zoom"
                                                 << ""
                                                 << "11@100:0 11@400:2 12@100:0 12@400:2"
                                                 << "";
    }
    void pagesHeldWholeAtTheZoom()
    {
        QFETCH(int, page);
        QFETCH(int, mode);
        QFETCH(int, zoom);
        QFETCH(QString, cache);
        QFETCH(QString, whole);
        const QStringList ids = cache.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // Each word such as "11:200" becomes the entry 11 -> 200. A page without an entry reads as
        // 0, which tells the planner that it is not held whole.
        QHash<int, int> wholeAt;
        for (const QString &w : whole.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            wholeAt.insert(w.section(QLatin1Char(':'), 0, 0).toInt(), w.section(QLatin1Char(':'), 1).toInt());
        const PageImagePlan::Plan plan = PageImagePlan::plan(
            page, mode, zoom, 20, {}, [&ids](int p, int z) { return ids.contains(RenderId::forPage(p, z)); },
            [&wholeAt](int p) { return wholeAt.value(p, 0); });
        QTEST(describe(plan.requests), "expected");
        QStringList dropped;
        // Ids outside the row's cache are left out, so the "dropped" column needs to list only
        // images that the row says are held.
        for (const QString &id : plan.removals) {
            if (ids.contains(id))
                dropped << id;
        }
        QTEST(dropped.join(QLatin1Char(' ')), "dropped");
    }
};

APP_TEST_CLASS(TestPageImagePlan)
#include "tst_pageimageplan.moc"
