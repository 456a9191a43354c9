/*
 * Checks the two page preview panels, VitrinMainWidget (grid) and SliderMainWidget (slider), and
 * the PreviewElement tiles both are built from. Tests load a list of PagePreview entries into a
 * panel, then compare the resulting tiles, send mouse, hover or selection input, and look at
 * signals, scroll position or grabbed pixels. All of them share the sample book opened once in
 * initTestCase(), from which the extras icons and the real thumbnail are taken. The grid makes its
 * tiles late, when it is shown or when tiles() is called, so the order of those calls matters in
 * several tests.
 */
#include "indexesfixture.h"
#include "testsupport/testsupport.h"

#include "extras/vitrinexpandbutton.h"
#include "readerscreen/previews/previewelement.h"
#include "readerscreen/previews/slidermainwidget.h"
#include "readerscreen/previews/vitrinmainwidget.h"

#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Position 5 gets the label "L5". With the default empty thumb no image file is involved.
QList<PagePreview> previews(const QList<int> &positions, const QString &thumb = QString())
{
    QList<PagePreview> list;
    for (int p : positions)
        list << PagePreview{thumb, p, QStringLiteral("L%1").arg(p)};
    return list;
}

// Writes each tile as left|right, with -1 for a half that has no page, so "-1|1 2|3" is a lone
// first page followed by a spread.
QString shape(const QList<PreviewElement *> &tiles)
{
    QStringList parts;
    for (PreviewElement *t : tiles)
        parts << QStringLiteral("%1|%2").arg(t->leftPosition()).arg(t->rightPosition());
    return parts.join(' ');
}

// Whether the tile's picture shows the 2-pixel blue border all round its
// edge (true), none of it (false); anything between fails the test.
QVariant borderShown(PreviewElement *tile)
{
    // grab() renders the tile off screen, so it need not be shown.
    const QImage picture = tile->grab().toImage();
    int blue = 0, edge = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            // The smallest distance to any of the four sides decides: (1, 50) has distance 1 and
            // is counted, (2, 2) has distance 2 and is skipped.
            if (qMin(qMin(x, y), qMin(picture.width() - 1 - x, picture.height() - 1 - y)) >= 2)
                continue;
            ++edge;
            // The mask removes the alpha byte, so only the colour is compared.
            blue += (picture.pixel(x, y) & 0xffffff) == 0x0073cf ? 1 : 0;
        }
    }
    if (blue == 0)
        return false;
    // The invalid QVariant stands for a partly drawn border.
    return blue == edge ? QVariant(true) : QVariant();
}

// Records the tiles in the order of their first paints.
class PaintLog : public QObject
{
public:
    // A filter on the application sees the events of every widget, including tiles that do not
    // exist yet when the log is made.
    PaintLog() { qApp->installEventFilter(this); }
    ~PaintLog() override { qApp->removeEventFilter(this); }
    // QPointer turns null when a tile is destroyed, so a test can tell a deleted tile from a live
    // one.
    QList<QPointer<PreviewElement>> painted;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            if (auto *tile = qobject_cast<PreviewElement *>(watched)) {
                // Later paints of a tile already listed are ignored, which keeps the list in order
                // of first paint.
                if (!painted.contains(tile))
                    painted << tile;
            }
        }
        // Returning false lets the event go on to the widget; the log only watches.
        return false;
    }
};

} // namespace

class TestPreviews : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the other tests, which rely on this book being the current issue.
    void initTestCase() { QVERIFY(IndexesFixture::openSampleBook(QStringLiteral("PVBOOK"))); }

    // The first page stands alone on the right, the rest are paired in list order, and a page left
    // over gets a tile with an empty right half. A list of n pages, n above 0, makes 1 + n / 2
    // tiles in whole numbers: 4 and 5 pages both make 3.
    void spreads_data()
    {
        QTest::addColumn<QList<int>>("positions");
        QTest::addColumn<QString>("tiles");
        QTest::newRow("empty") << QList<int>{} << QString();
        QTest::newRow("one") << QList<int>{1} << "-1|1";
        // Position 0 is an ordinary page here; only -1 means no page.
        QTest::newRow("four") << QList<int>{0, 1, 2, 3} << "-1|0 1|2 3|-1";
        QTest::newRow("five") << QList<int>{1, 2, 3, 4, 5} << "-1|1 2|3 4|5";
    }
    void spreads()
    {
        QFETCH(QList<int>, positions);
        QFETCH(QString, tiles);
        VitrinMainWidget grid;
        SliderMainWidget slider;
        grid.loadPreviews(previews(positions));
        slider.loadPreviews(previews(positions));
        QCOMPARE(shape(grid.tiles()), tiles);
        QCOMPARE(shape(slider.tiles()), tiles);
        // The layout holds one item per tile and no leftovers. The grid was never shown, but the
        // tiles() call above has already made its tiles.
        QCOMPARE(grid.container()->layout()->count(), grid.tiles().size());
    }

    void clicks_data()
    {
        // Pages 1 to 5 make the tiles -1|1, 2|3 and 4|5; pages 1 to 4 end
        // on a tile with only a left page.
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("tile");
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<int>("opened");
        QTest::newRow("left page") << 5 << 1 << QPoint(60, 70) << 2;
        QTest::newRow("right page") << 5 << 1 << QPoint(140, 70) << 3;
        // The tile is 200 pixels wide and divided at x = 100, so x = 101 already belongs to the
        // right page. y = 130 is in the label row, which lies between 120 and 140.
        QTest::newRow("right page's label") << 5 << 2 << QPoint(101, 130) << 5;
        // The frame is not dead space: a press there opens the page on that side.
        QTest::newRow("frame beside the left page") << 5 << 2 << QPoint(5, 5) << 4;
        QTest::newRow("frame beside the right page") << 5 << 2 << QPoint(195, 180) << 5;
        QTest::newRow("first tile's page") << 5 << 0 << QPoint(140, 70) << 1;
        // An empty half opens the page the tile does have, so -1 is never sent.
        QTest::newRow("first tile's empty half") << 5 << 0 << QPoint(60, 70) << 1;
        QTest::newRow("last tile's empty half") << 4 << 2 << QPoint(140, 70) << 4;
    }
    void clicks()
    {
        // A press opens the page pressed, with any button, in both panels.
        QFETCH(int, pages);
        QFETCH(int, tile);
        QFETCH(QPoint, point);
        QFETCH(int, opened);
        QList<int> positions;
        for (int p = 1; p <= pages; ++p)
            positions << p;
        VitrinMainWidget grid;
        SliderMainWidget slider;
        grid.loadPreviews(previews(positions));
        slider.loadPreviews(previews(positions));
        QSignalSpy gridClicks(&grid, &VitrinMainWidget::previewClicked);
        QSignalSpy sliderClicks(&slider, &SliderMainWidget::previewClicked);
        // Only a press is sent, without a release, so a panel that waited for a full click would
        // fail here.
        QTest::mousePress(grid.tiles().at(tile), Qt::LeftButton, Qt::NoModifier, point);
        QTest::mousePress(slider.tiles().at(tile), Qt::RightButton, Qt::NoModifier, point);
        QCOMPARE(gridClicks.size(), 1);
        // A spy keeps the arguments of each emission as a list; the first argument of the first
        // one is the page position.
        QCOMPARE(gridClicks.at(0).at(0).toInt(), opened);
        QCOMPARE(sliderClicks.size(), 1);
        QCOMPARE(sliderClicks.at(0).at(0).toInt(), opened);
    }

    void selection_data()
    {
        QTest::addColumn<QList<int>>("positions");
        QTest::addColumn<int>("select");
        QTest::addColumn<QString>("selected"); // one flag per tile
        QTest::newRow("middle") << QList<int>{1, 2, 3, 4, 5} << 3 << "010";
        QTest::newRow("first") << QList<int>{1, 2, 3, 4, 5} << 1 << "100";
        // Pages 1 to 4 end on the tile 4|-1. Its empty half counts as position 5, so selecting 5
        // marks that tile.
        QTest::newRow("after lone left page") << QList<int>{1, 2, 3, 4} << 5 << "001";
        // Likewise, the empty left half of the tile -1|1 counts as position 0.
        QTest::newRow("before first") << QList<int>{1, 2, 3} << 0 << "10";
        // Position 9 fits no tile, and nothing is selected.
        QTest::newRow("no page") << QList<int>{1, 2, 3} << 9 << "00";
    }
    void selection()
    {
        QFETCH(QList<int>, positions);
        QFETCH(int, select);
        QFETCH(QString, selected);
        for (int panel = 0; panel < 2; ++panel) {
            VitrinMainWidget grid;
            SliderMainWidget slider;
            grid.loadPreviews(previews(positions));
            slider.loadPreviews(previews(positions));
            // The pointers are taken before the selection and used after it, so selectPreview()
            // has to mark the existing tiles and not build new ones.
            QList<PreviewElement *> tiles = panel == 0 ? grid.tiles() : slider.tiles();
            if (panel == 0)
                grid.selectPreview(select);
            else
                slider.selectPreview(select);
            QString flags;
            for (PreviewElement *t : tiles) {
                flags += t->isSelected() ? '1' : '0';
                // Without the mouse over it, a tile has a border exactly when it is selected.
                QCOMPARE(t->showsBorder(), t->isSelected());
            }
            QCOMPARE(flags, selected);
        }
    }

    // The panel is already visible when the selection comes; the next test covers a selection made
    // while it is hidden.
    void selectionScrollsIntoView()
    {
        VitrinMainWidget grid;
        // Small enough that the 21 tiles of 40 pages cannot all fit, so the last one is reached
        // only by scrolling.
        grid.resize(300, 300);
        QList<int> positions;
        for (int p = 1; p <= 40; ++p)
            positions << p;
        grid.loadPreviews(previews(positions));
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        grid.selectPreview(40);
        QVERIFY(grid.scrollArea()->verticalScrollBar()->value() > 0);
        QVERIFY(grid.tiles().last()->isSelected());
    }

    // A hidden panel makes its tiles when it is shown (or asked for them)
    // and then brings the tile of the last selection into view.
    void hiddenPanelMakesItsTilesWhenShown()
    {
        VitrinMainWidget grid;
        grid.resize(300, 300);
        QList<int> positions;
        for (int p = 1; p <= 40; ++p)
            positions << p;
        grid.loadPreviews(previews(positions));
        grid.selectPreview(40);
        // Looks for child widgets directly, because calling tiles() would itself make the tiles
        // and spoil the check.
        QVERIFY(grid.scrollArea()->widget()->findChildren<PreviewElement *>().isEmpty());
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        // 1 + 40 / 2 = 21 tiles, the last being 40|-1.
        QCOMPARE(grid.scrollArea()->widget()->findChildren<PreviewElement *>().size(), 21);
        PreviewElement *last = grid.tiles().last();
        QVERIFY(last->isSelected());
        QWidget *viewport = grid.scrollArea()->viewport();
        // The whole tile has to lie in the visible area, in viewport coordinates. QTRY_VERIFY
        // keeps handling events while it waits, so the scrolling may come slightly after the show.
        QTRY_VERIFY(
            QRect(QPoint(0, 0), viewport->size()).contains(QRect(last->mapTo(viewport, QPoint(0, 0)), last->size())));
    }

    // A grid opened on a page far down paints that page's part first: the
    // top of the grid is never painted on the way.
    void aFarSelectionIsInViewAtTheFirstPaint()
    {
        VitrinMainWidget grid;
        grid.resize(800, 600);
        QList<int> positions;
        for (int p = 1; p <= 500; ++p)
            positions << p;
        grid.loadPreviews(previews(positions));
        // Tile number k, counted from 0, holds pages 2k and 2k + 1, so page 250 is on tile 125,
        // far below the first screen.
        grid.selectPreview(250);
        // Must exist before show(), or the earliest paints would go unrecorded.
        PaintLog log;
        grid.show();
        // A paint straight after the show, before any event is handled.
        grid.grab();
        // With nothing recorded, the loop below would pass without checking a single tile.
        QVERIFY(!log.painted.isEmpty());
        bool current = false;
        for (const QPointer<PreviewElement> &tile : qAsConst(log.painted)) {
            QVERIFY(tile);
            // The limit of 100 is loose on purpose of the range: rows next to page 250 may be
            // painted, while tiles from the top of the grid, such as 2|3, fail.
            QVERIFY2(
                tile->rightPosition() > 100 || tile->leftPosition() > 100,
                qPrintable(QStringLiteral("tile %1|%2 painted").arg(tile->leftPosition()).arg(tile->rightPosition())));
            current = current || tile->containsPosition(250);
        }
        // Being far down is not enough; the tile with the selected page itself must be among those
        // painted.
        QVERIFY(current);
    }

    // The icons of a page's extras stay inside the page's column of its
    // tile, however many kinds the page has.
    void iconsStayInTheirColumn()
    {
        IssueManager *im = IssueManager::getInstance();
        int most = 0;
        for (int p = 1; p <= im->getPageCount(); ++p) {
            PreviewElement tile;
            // Only the left page is set, so the right half of the card stays empty and any icon
            // pixel found there has run over.
            tile.setLeftPage(QString(), p, QString());
            const int kinds = tile.leftIconTypes().size();
            if (kinds == 0)
                continue;
            most = qMax(most, kinds);
            // The pixel positions below hold only at the normal tile size, which a tile outside a
            // panel's layout has to be given.
            tile.resize(PreviewElement::tileSize());
            const QImage picture = tile.grab().toImage().convertToFormat(QImage::Format_RGB32);
            // The icon row: under the 100-pixel thumbnail and the 20-pixel
            // label of the card, which starts 20 pixels in.
            const QRgb card = picture.pixel(150, 150);
            // Two reference colours: the card, taken from the empty right half, and the frame at
            // the tile's left side.
            const QRgb frame = picture.pixel(1, 150);
            // 20 + 100 + 20 = 140 is the top of the icon row.
            for (int y = 140; y < 166; ++y) {
                for (int x = 0; x < picture.width(); ++x) {
                    // The left page's own column, x from 20 to 99, is where icons are allowed.
                    // Everything else in the row must show plain card (100 to 179) or plain frame.
                    if (x >= 20 && x < 100)
                        continue;
                    const QRgb ground = x >= 20 && x < 180 ? card : frame;
                    QVERIFY2(
                        picture.pixel(x, y) == ground,
                        qPrintable(
                            QStringLiteral("page %1 (%2 kinds): icon pixel at %3,%4").arg(p).arg(kinds).arg(x).arg(y)));
                }
            }
        }
        // Fails if no page of the book has icons, since then no pixel would have been compared.
        QVERIFY(most > 0);
    }

    void hoverMark()
    {
        PreviewElement tile;
        tile.setRightPage(QString(), 1, QStringLiteral("1"));
        QEvent enter(QEvent::Enter), leave(QEvent::Leave);
        QCOMPARE(borderShown(&tile), QVariant(false));
        // The events are sent straight to the tile, so the test does not depend on where the real
        // pointer is.
        QApplication::sendEvent(&tile, &enter);
        QCOMPARE(borderShown(&tile), QVariant(true));
        QApplication::sendEvent(&tile, &leave);
        QCOMPARE(borderShown(&tile), QVariant(false));
        tile.setSelected(true);
        QCOMPARE(borderShown(&tile), QVariant(true));
        // Hovering over a selected tile and leaving it again must not take away the border that
        // the selection put there.
        QApplication::sendEvent(&tile, &enter);
        QApplication::sendEvent(&tile, &leave);
        QCOMPARE(borderShown(&tile), QVariant(true));
    }

    void thumbnails()
    {
        // A real thumbnail of the sample book, a missing file and a file
        // that is not an image: the label shows in every case.
        const QList<PagePreview> book = IssueManager::getInstance()->getPagePreviews();
        // Without this file the checks on the right-hand thumbnail would say nothing about
        // scaling.
        QVERIFY(QFileInfo::exists(book.at(0).thumbPath));
        const QString broken = QDir::current().filePath(QStringLiteral("broken.jpg"));
        QFile f(broken);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not an image");
        // Closing writes the bytes to disk before the tile tries to read the file.
        f.close();
        PreviewElement tile;
        tile.setLeftPage(QStringLiteral("/nonexistent/0001.jpg"), 1, QStringLiteral("i"));
        tile.setRightPage(book.at(0).thumbPath, book.at(0).position, book.at(0).label);
        // A file that cannot be loaded gives a null pixmap, and the label is kept.
        QVERIFY(tile.leftThumbnail().isNull());
        QCOMPARE(tile.leftLabel(), QStringLiteral("i"));
        const QPixmap shown = tile.rightThumbnail();
        QVERIFY(!shown.isNull());
        QVERIFY(shown.width() <= 80 && shown.height() <= 100);
        // Together with the line above: the picture is scaled to fit 80 by 100 and touches at
        // least one limit. An image of 1200 by 1600, for example, would become 75 by 100.
        QVERIFY(shown.width() == 80 || shown.height() == 100);
        PreviewElement other;
        other.setLeftPage(broken, 2, QStringLiteral("ii"));
        QVERIFY(other.leftThumbnail().isNull());
        QCOMPARE(other.leftLabel(), QStringLiteral("ii"));
    }

    void extrasIcons()
    {
        // One icon per kind of extra content, in the order of the first area
        // of each kind, never for "richText".
        IssueManager *im = IssueManager::getInstance();
        int checked = 0;
        for (int p = 1; p <= im->getPageCount(); ++p) {
            // Works out the expected list from the areas alone: types video, richText, audio,
            // video would give video, audio.
            QStringList expected;
            for (const QString &id : im->getAreaIdsByPosition(p)) {
                const QString type = im->getArea(id).value("extra_type").toString();
                if (type != QLatin1String("richText") && !expected.contains(type))
                    expected << type;
            }
            PreviewElement tile;
            // No thumbnail or label is given; the position alone lets the tile find the extras in
            // the current issue.
            tile.setLeftPage(QString(), p, QString());
            QCOMPARE(tile.leftIconTypes(), expected);
            checked += expected.isEmpty() ? 0 : 1;
        }
        // Makes sure that at least one page really had icons to compare.
        QVERIFY(checked > 0);
    }

    void expandButton()
    {
        VitrinMainWidget grid;
        QVERIFY(grid.expandButton());
        grid.resize(300, 400);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        // The position depends on the panel's size, so it is read only after the resize and once
        // the window is exposed.
        QCOMPARE(grid.expandButton()->pos(), QPoint(10, 191));
        QSignalSpy expand(&grid, &VitrinMainWidget::expandClicked);
        QTest::mouseClick(grid.expandButton(), Qt::LeftButton);
        QCOMPARE(expand.size(), 1);
    }

    void reloadReplacesTiles()
    {
        VitrinMainWidget grid;
        SliderMainWidget slider;
        const QList<PagePreview> book = IssueManager::getInstance()->getPagePreviews();
        grid.loadPreviews(book);
        slider.loadPreviews(book);
        // Asking for the tiles makes the hidden grid build them, so there is an old tile for the
        // reload to replace.
        QPointer<PreviewElement> old = grid.tiles().first();
        grid.loadPreviews(book);
        slider.loadPreviews(book);
        // The count must be that of one load, not of two added together.
        QCOMPARE(grid.tiles().size(), 1 + book.size() / 2);
        QCOMPARE(grid.container()->layout()->count(), grid.tiles().size());
        QCOMPARE(slider.container()->layout()->count(), slider.tiles().size());
        // Objects released with deleteLater() go away only when this event is handled. No event
        // loop runs here, so it is delivered by hand before the old tile is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(old.isNull());
        // The old tiles must be gone as child widgets too, not just missing from tiles().
        QCOMPARE(grid.container()->findChildren<PreviewElement *>().size(), grid.tiles().size());
    }

    void reloadFromOwnClick()
    {
        // A receiver that reloads the panel while the pressed tile is still
        // inside its press handler.
        SliderMainWidget slider;
        slider.loadPreviews(previews({1, 2, 3}));
        // Sender and receiver are in the same thread, so the lambda runs inside the signal call,
        // before the tile's press handler has returned.
        connect(&slider, &SliderMainWidget::previewClicked, this, [&](int) {
            slider.loadPreviews(previews({1, 2, 3, 4, 5}));
        });
        // Tile 1 is 2|3. No point is given, so the press lands in the middle of the tile.
        QTest::mousePress(slider.tiles().at(1), Qt::LeftButton);
        // The new tiles are in place at once, while the pressed one has to outlive its handler.
        // Five pages make 1 + 5 / 2 = 3 tiles.
        QCOMPARE(slider.tiles().size(), 3);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Once the deferred deletions are handled, only the new tiles remain in the container.
        QCOMPARE(slider.container()->findChildren<PreviewElement *>().size(), 3);
    }

    void emptyBook()
    {
        VitrinMainWidget grid;
        grid.loadPreviews(previews({1, 2}));
        // Loading an empty list over a filled one has to clear the panel.
        grid.loadPreviews({});
        QVERIFY(grid.tiles().isEmpty());
        // Selecting a page in an empty panel must do nothing, although page 1 existed before the
        // reload.
        grid.selectPreview(1);
        QCOMPARE(grid.container()->layout()->count(), 0);
    }
};

APP_TEST_CLASS(TestPreviews)
#include "tst_previews.moc"
