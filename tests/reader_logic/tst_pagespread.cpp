/*
 * Pins down the arithmetic that maps a page number to what the reader displays, for single pages
 * (mode 0) and spreads (mode 1). Layout rows give the pages on each side and the state of bars and
 * buttons; navigation and selection rows give the page to go to, with -1 standing for an empty
 * optional, meaning the reader stays. The navigation test feeds its result back into layoutFor(),
 * as a page turn would. The last tests map a side to a page and a finished image's render id to a
 * side.
 */
#include "testsupport/testsupport.h"

#include "reader/pagespread.h"

#include <QtTest>

// Page and spread arithmetic: what a display shows, where the navigation
// goes, which side a finished image takes.
class TestPageSpread : public QObject
{
    Q_OBJECT

private slots:
    void layout_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("preview");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("right");
        QTest::addColumn<bool>("leftBar");
        QTest::addColumn<bool>("rightBar");
        QTest::addColumn<bool>("next");
        QTest::addColumn<bool>("closes");

        // The first spread is page 0 with an empty left side, shown as 0, and page 1 on the right.
        // Pages 0 and 1 both lead to it.
        QTest::newRow("double, page 1: first spread")
            << 1 << 1 << 10 << 0 << 0 << 0 << 1 << false << true << true << false;
        QTest::newRow("double, page 0: first spread")
            << 0 << 1 << 10 << 0 << 0 << 0 << 1 << false << true << true << false;
        // Spreads begin at an even page, so page 5 falls back to 4 and gives the same layout as
        // page 4.
        QTest::newRow("double, page 5") << 5 << 1 << 10 << 4 << 4 << 4 << 5 << true << true << true << false;
        QTest::newRow("double, page 4") << 4 << 1 << 10 << 4 << 4 << 4 << 5 << true << true << true << false;
        // Page 6 of 6 sits on the left with nothing beside it: the right bar goes, while the next
        // button stays enabled. With 5 pages the spread [4, 5] ends on its right side, and there
        // the button is off and the bar stays.
        QTest::newRow("double, N 6, page 6: right empty")
            << 6 << 1 << 6 << 6 << 6 << 6 << 0 << true << false << true << false;
        QTest::newRow("double, N 5, page 4: next off")
            << 4 << 1 << 5 << 4 << 4 << 4 << 5 << true << true << false << false;
        // The display moves page 0 up to 1, but the preview selection keeps the 0 it was given.
        QTest::newRow("single, page 0 shows page 1")
            << 0 << 0 << 10 << 1 << 0 << 1 << 0 << false << true << true << true;
        QTest::newRow("single, N 1: both bars hidden")
            << 1 << 0 << 1 << 1 << 1 << 1 << 0 << false << false << true << true;
        QTest::newRow("single, last page") << 10 << 0 << 10 << 10 << 10 << 10 << 0 << true << false << true << true;
        // Page 12 of 10 is not pulled back to the last page; the layout repeats the number, and
        // both bars are visible.
        QTest::newRow("single, beyond the last page")
            << 12 << 0 << 10 << 12 << 12 << 12 << 0 << true << true << true << true;
    }
    void layout()
    {
        QFETCH(int, page);
        QFETCH(int, mode);
        QFETCH(int, count);
        const PageSpread::Layout l = PageSpread::layoutFor(page, mode, count);
        QTEST(l.currentPage, "current");
        QTEST(l.previewSelection, "preview");
        QTEST(l.leftPage, "left");
        QTEST(l.rightPage, "right");
        QTEST(l.leftBarVisible, "leftBar");
        QTEST(l.rightBarVisible, "rightBar");
        QTEST(l.nextButtonEnabled, "next");
        QTEST(l.closesPopups, "closes");
        QCOMPARE(l.previousButtonTouched, mode == 0);
    }

    void navigation_data()
    {
        QTest::addColumn<bool>("forward");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("target"); // -1: the reader stays

        QTest::newRow("single: previous on page 1") << false << 1 << 0 << 10 << -1;
        QTest::newRow("single: next on page 10") << true << 10 << 0 << 10 << -1;
        QTest::newRow("single: next on page 9") << true << 9 << 0 << 10 << 10;
        QTest::newRow("single: previous on page 2") << false << 2 << 0 << 10 << 1;
        QTest::newRow("double: previous on the first spread") << false << 0 << 1 << 10 << -1;
        // The step back from 2 gives 1, not 0. The layout then turns page 1 into the first spread,
        // so the reader still lands in the right place.
        QTest::newRow("double: previous on [2, 3]") << false << 2 << 1 << 10 << 1;
        QTest::newRow("double: next on [8, 9], N 10") << true << 8 << 1 << 10 << 10;
        QTest::newRow("double: next on [10, none]") << true << 10 << 1 << 10 << -1;
        QTest::newRow("double: next on [8, 9], N 11") << true << 8 << 1 << 11 << 10;
        QTest::newRow("double: next on [10, 11]") << true << 10 << 1 << 11 << -1;
        QTest::newRow("double: next on the first spread") << true << 0 << 1 << 10 << 2;
        // An odd current page, set from outside before a digital test opens.
        QTest::newRow("double: previous from page 1 lands on the first spread") << false << 1 << 1 << 10 << 1;
        // Steps go by two from the page as it stands, without rounding it first: 3 leads back to 1
        // and on to 5. The layout does the rounding afterwards, so 5 shows the spread [4, 5].
        QTest::newRow("double: previous from page 3") << false << 3 << 1 << 10 << 1;
        QTest::newRow("double: next from page 3") << true << 3 << 1 << 10 << 5;
        QTest::newRow("before any display: previous") << false << -1 << 0 << 10 << -1;
        QTest::newRow("before any display: next") << true << -1 << 0 << 10 << 1;
        QTest::newRow("empty issue: next") << true << 1 << 0 << 0 << -1;
    }
    void navigation()
    {
        QFETCH(bool, forward);
        QFETCH(int, current);
        QFETCH(int, mode);
        QFETCH(int, count);
        QFETCH(int, target);
        const std::optional<int> n =
            forward ? PageSpread::nextPage(current, mode, count) : PageSpread::previousPage(current, mode);
        // No row has a real target of -1, so it can stand for "no page to go to". previousPage()
        // takes no page count, as going back cannot pass the end.
        QCOMPARE(n.value_or(-1), target);
        if (n) {
            // Whatever the start, the display that follows shows a page of
            // the issue (or the first spread), never a negative one.
            const PageSpread::Layout l = PageSpread::layoutFor(*n, mode, count);
            QVERIFY(l.currentPage >= 0);
            QVERIFY(l.leftPage >= 0 && l.rightPage >= 0);
            QVERIFY(PageSpread::labelPosition(*n) >= 1);
        }
    }

    void previousFromPageOneShowsFirstSpread()
    {
        // The whole chain in one place: back from 1 gives 1, its layout starts at 0 with page 1 on
        // the right, and the label reads 1.
        const std::optional<int> n = PageSpread::previousPage(1, 1);
        QVERIFY(n.has_value());
        const PageSpread::Layout l = PageSpread::layoutFor(*n, 1, 10);
        QCOMPARE(l.currentPage, 0);
        QCOMPARE(l.leftPage, 0);
        QCOMPARE(l.rightPage, 1);
        QCOMPARE(PageSpread::labelPosition(*n), 1);
    }

    void selection_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("target");

        QTest::newRow("double on [4, 5]: page 4") << 4 << 4 << 1 << -1;
        QTest::newRow("double on [4, 5]: page 5") << 5 << 4 << 1 << -1;
        // Page 7 is the right half of [6, 7], so the answer is 6, the page that begins the spread.
        // Pages 4 and 5 are on screen already and give no target.
        QTest::newRow("double on [4, 5]: page 7") << 7 << 4 << 1 << 6;
        QTest::newRow("double on [4, 5]: page 8") << 8 << 4 << 1 << 8;
        QTest::newRow("double on the first spread: page 1") << 1 << 0 << 1 << -1;
        QTest::newRow("single on 4: page 4") << 4 << 4 << 0 << -1;
        QTest::newRow("single on 4: page 5") << 5 << 4 << 0 << 5;
        QTest::newRow("beyond the issue") << 11 << 4 << 0 << -1;
        QTest::newRow("negative") << -3 << 4 << 1 << -1;
    }
    void selection()
    {
        QFETCH(int, position);
        QFETCH(int, current);
        QFETCH(int, mode);
        // The issue has 10 pages in every row, which puts position 11 just beyond it.
        QTEST(PageSpread::pageForSelectedPosition(position, current, mode, 10).value_or(-1), "target");
    }

    void sides()
    {
        using namespace PageSpread;
        // In single mode both sides name the one page shown. On the first spread the left side is
        // 0, and asking for both sides gives 1, the page that exists.
        QCOMPARE(positionForSide(4, 0, PagePositionLeft), 4);
        QCOMPARE(positionForSide(4, 0, PagePositionRight), 4);
        QCOMPARE(positionForSide(0, 1, PagePositionLeft), 0);
        QCOMPARE(positionForSide(0, 1, PagePositionRight), 1);
        QCOMPARE(positionForSide(0, 1, PagePositionBoth), 1);
        QCOMPARE(labelPosition(0), 1);
        QCOMPARE(labelPosition(7), 7);
        QCOMPARE(pageForNumber(0), 1);
        QCOMPARE(pageForNumber(9), 9);
    }

    void renderedImageSide_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("side"); // -1: ignored

        QTest::newRow("double, first spread: page 1 goes right") << "rc-1-100" << 0 << 1 << 1;
        QTest::newRow("double [4, 5]: page 4 left") << "rc-4-100" << 4 << 1 << 0;
        QTest::newRow("double [4, 5]: page 5 zoom right") << "rc-5-zoom" << 4 << 1 << 1;
        QTest::newRow("double [4, 5]: page 6 not shown") << "rc-6-100" << 4 << 1 << -1;
        QTest::newRow("single 5: page 5 left") << "rc-5-zoom" << 5 << 0 << 0;
        QTest::newRow("single 4: page 5 not shown") << "rc-5-100" << 4 << 0 << -1;
        QTest::newRow("other prefix") << "xx-4-100" << 4 << 0 << -1;
        // A part that is no number reads as page 0, and 0 is also what the empty left side of the
        // first spread holds. The id must still be ignored and not be placed on the left.
        QTest::newRow("page not a number") << "rc-x-100" << 0 << 1 << -1;
        QTest::newRow("empty id") << "" << 0 << 1 << -1;
    }
    void renderedImageSide()
    {
        QFETCH(QString, id);
        QFETCH(int, current);
        QFETCH(int, mode);
        const std::optional<PagePosition> side = PageSpread::sideForRenderId(id, current, mode);
        // The table writes the sides as numbers: left is 0 and right is 1.
        QTEST(side ? int(*side) : -1, "side");
    }
};

APP_TEST_CLASS(TestPageSpread)
#include "tst_pagespread.moc"
