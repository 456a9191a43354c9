/*
 * Exercises the panels of the reader screen: extra-content icons, the search result list, the
 * group list, the in-depth popup and the HTML window. Each slot builds its own widgets, feeds them
 * records or simulated mouse events, and compares sizes, rows and signals with fixed numbers.
 * Slots ending in _data fill a table, and Qt Test runs the slot of the same name once for each row
 * of it. Results are mostly read straight after the call, so the widgets have to update before
 * they return; the HTML window test first waits for its main window to be exposed.
 */
#include "tst_readerscreen.h"

#include "foundation/safewebview.h"
#include "testsupport/testsupport.h"

#include <QApplication>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include "readerscreen/groupextracontentpopup.h"
#include "readerscreen/iconextracontent.h"
#include "readerscreen/indepthpopup.h"
#include "readerscreen/readermainwidget.h"
#include "readerscreen/searchlistpopup.h"

void TestPanels::extraIconGeometry_data()
{
    QTest::addColumn<QSizeF>("area");
    QTest::addColumn<QRectF>("geometry");
    // The 44 by 44 icon is centred in its area: (100 - 44) / 2 = 28 across and (60 - 44) / 2 = 8
    // down.
    QTest::newRow("100x60") << QSizeF(100, 60) << QRectF(28, 8, 44, 44);
    // An area smaller than the icon is centred too, not clamped to 0: (30 - 44) / 2 = -7, so the
    // icon sticks out by 7 on each side.
    QTest::newRow("30x30") << QSizeF(30, 30) << QRectF(-7, -7, 44, 44);
}

void TestPanels::extraIconGeometry()
{
    QFETCH(QSizeF, area);
    QFETCH(QRectF, geometry);
    QGraphicsWidget parent;
    parent.resize(area);
    // The parent item owns the icon and deletes it when the slot ends.
    auto *icon = new IconExtraContent("a1", "video", &parent);
    QCOMPARE(icon->geometry(), geometry);
    QVERIFY(!icon->pixmap().isNull());
    QCOMPARE(icon->pixmap().size(), QSize(44, 44));
}

void TestPanels::extraIconClicks()
{
    QGraphicsScene scene;
    auto *area = new QGraphicsWidget;
    area->setGeometry(0, 0, 100, 100);
    scene.addItem(area);
    // An unknown type must still give an icon that can be pressed. The centred icon covers 28 to
    // 72 both ways, so the press at (50, 50) lands on it.
    auto *icon = new IconExtraContent("area9", "no-such-type", area);
    QSignalSpy pressed(icon, &IconExtraContent::iconPress);
    for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton}) {
        QGraphicsSceneMouseEvent press(QEvent::GraphicsSceneMousePress);
        press.setScenePos(QPointF(50, 50));
        press.setButton(b);
        press.setButtons(b);
        QApplication::sendEvent(&scene, &press);
        // The release falls far outside the icon and the press still counts, so the signal must
        // not depend on where the button comes up. Releasing also ends the scene's mouse grab
        // before the next round.
        QGraphicsSceneMouseEvent release(QEvent::GraphicsSceneMouseRelease);
        release.setScenePos(QPointF(500, 500));
        release.setButton(b);
        QApplication::sendEvent(&scene, &release);
    }
    QCOMPARE(pressed.count(), 2);
    QCOMPARE(pressed.at(0).at(0).toString(), QString("area9"));
}

void TestPanels::searchResults()
{
    SearchListPopup panel;
    panel.resize(252, 200);
    // isVisible() is true only while the parents are shown as well, so the panel must be on screen
    // for the label check further down.
    panel.show();
    QCOMPARE(panel.noResultsLabel()->size(), QSize(252, 200));
    QCOMPARE(panel.scrollArea()->size(), QSize(252, 200));
    panel.loadElements({{{"page_id", "p1"}, {"word", "alpha"}, {"page_label", "1"}},
                        {{"page_id", "p2"}, {"word", "beta"}, {"page_label", "2"}}});
    QVERIFY(panel.noResultsLabel()->isHidden());
    QCOMPARE(panel.rows().size(), 2);
    // A second load replaces the rows instead of adding to them. findChildren() would still find
    // rows waiting for deleteLater(), so the old ones must have left the panel when loadElements()
    // returns. The missing page_label is allowed.
    panel.loadElements({{{"page_id", "p7"}, {"word", "gamma"}}});
    QCOMPARE(panel.rows().size(), 1);
    QCOMPARE(panel.findChildren<SearchListElement *>().size(), 1);
    QCOMPARE(panel.rows().first()->height(), 35);
    panel.loadElements({});
    QVERIFY(panel.rows().isEmpty());
    QVERIFY(panel.noResultsLabel()->isVisible());
    // Label and scroll area both fill the panel, and both must follow a resize whichever of them
    // is in use.
    panel.resize(200, 300);
    QCOMPARE(panel.noResultsLabel()->size(), QSize(200, 300));
    QCOMPARE(panel.scrollArea()->size(), QSize(200, 300));
}

void TestPanels::searchRowOnlyButtonClicks()
{
    SearchListPopup panel;
    panel.resize(252, 400);
    panel.show();
    panel.loadElements({{{"page_id", "p3"}, {"word", "delta"}, {"page_label", "3"}}});
    QSignalSpy selected(&panel, &SearchListPopup::pageSelected);
    // Clicking the plain labels of a row must select nothing. The cast skips the button, which
    // does select.
    for (QLabel *l : panel.rows().first()->findChildren<QLabel *>())
        if (!qobject_cast<SearchListButton *>(l))
            QTest::mouseClick(l, Qt::LeftButton);
    QCOMPARE(selected.count(), 0);
    auto *button = panel.rows().first()->findChild<SearchListButton *>();
    QCOMPARE(button->text(), QString(" > "));
    // The button answers to the right mouse button as well, and sends the page_id of its row.
    QTest::mouseClick(button, Qt::RightButton);
    QCOMPARE(selected.count(), 1);
    QCOMPARE(selected.at(0).at(0).toString(), QString("p3"));
}

void TestPanels::groupHeights_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("scroll");
    // The scroll height is 41 for each row plus 1: 41 * 1 + 1 = 42 and 41 * 8 + 1 = 329, while no
    // rows leave 1. Twelve rows would need 493 but stay at the 329 of eight.
    QTest::newRow("empty") << 0 << 1;
    QTest::newRow("one") << 1 << 42;
    QTest::newRow("eight") << 8 << 329;
    QTest::newRow("twelve") << 12 << 329;
}

void TestPanels::groupHeights()
{
    QFETCH(int, count);
    QFETCH(int, scroll);
    QWidget window;
    GroupExtraContentPopup popup(&window);
    QList<QVariantMap> items;
    for (int i = 0; i < 12; ++i)
        items << QVariantMap{{"id", QString::number(i)}, {"title", "t"}, {"type", "video"}};
    popup.loadElements(items); // a bigger list first: the popup must shrink again
    popup.loadElements(items.mid(0, count));
    // The window is never shown, so isVisible() would be false here; isVisibleTo() asks whether
    // the popup would appear together with it.
    QVERIFY(popup.isVisibleTo(&window));
    QCOMPARE(popup.scrollArea()->minimumHeight(), scroll);
    QCOMPARE(popup.scrollArea()->maximumHeight(), scroll);
    QCOMPARE(popup.minimumHeight(), scroll + 4);
    QCOMPARE(popup.maximumHeight(), scroll + 4);
    // The list keeps its full height, 493 for twelve rows, inside the capped scroll area, which is
    // what makes the rest scroll.
    QCOMPARE(popup.listWidget()->minimumHeight(), 41 * count + 1);
    QCOMPARE(popup.width(), 294);
    QCOMPARE(popup.findChildren<GroupExtraContentElement *>().size(), count);
}

void TestPanels::groupRows()
{
    QWidget window;
    GroupExtraContentPopup popup(&window);
    popup.loadElements({{{"id", "g1"}, {"type", "audio"}}});
    auto *row = popup.findChild<GroupExtraContentElement *>();
    QCOMPARE(row->minimumSize(), QSize(290, 40));
    QStringList texts;
    for (QLabel *l : row->findChildren<QLabel *>())
        texts << l->text();
    // The record has no title, so the row must fall back to this placeholder text.
    QVERIFY(texts.contains("Nessun titolo"));
    QCOMPARE(row->palette().color(QPalette::Window), QColor("#FFFFFF"));
    // Hover is driven by sent events, so the colour has to follow Enter and Leave themselves and
    // not the real pointer position.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(row, &enter);
    QCOMPARE(row->palette().color(QPalette::Window), QColor("#dedede"));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(row, &leave);
    QCOMPARE(row->palette().color(QPalette::Window), QColor("#FFFFFF"));
    QSignalSpy open(&popup, &GroupExtraContentPopup::openGroupExtraContentElement);
    QTest::mouseClick(row, Qt::LeftButton);
    QCOMPARE(open.count(), 1);
    QCOMPARE(open.at(0).at(0).toString(), QString("g1"));
}

void TestPanels::indepth()
{
    QWidget window;
    IndepthPopup popup(&window);
    QCOMPARE(popup.size(), QSize(300, 150));
    popup.showText(QString("long text ").repeated(200));
    // A plain child of a hidden parent is never visible, so the popup has to show as a window of
    // its own.
    QVERIFY(popup.isVisible());
    popup.showText("second");
    QCOMPARE(popup.text(), QString("second"));
    QCOMPARE(window.findChildren<IndepthPopup *>().size(), 1);
    QSignalSpy closed(&popup, &IndepthPopup::closePopup);
    QTest::mouseClick(popup.findChild<QPushButton *>(), Qt::LeftButton);
    QCOMPARE(closed.count(), 1);
    // The button only asks for closing: the signal goes out and the popup stays up, leaving the
    // hiding to whoever is connected.
    QVERIFY(popup.isVisible());
}

// The HTML window opens over the main window: maximised where a window
// manager maximises it, else (its normal place) centred over the window.
void TestPanels::htmlWindowOpensOverTheMainWindow()
{
    QMainWindow main;
    main.setGeometry(120, 80, 900, 640);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    ReaderMainWidget::openHtmlWindow("<html><body><p>Pagina</p></body></html>", QStringLiteral("qrc:/"));
    SafeWebView *view = nullptr;
    // openHtmlWindow() is called without keeping any result, so the view is looked up by class
    // among the top-level widgets; hidden ones are passed over.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *v = qobject_cast<SafeWebView *>(w); v && v->isVisible())
            view = v;
    }
    QVERIFY(view);
    const QPoint centre = main.mapToGlobal(QPoint(main.width() / 2, main.height() / 2));
    // normalGeometry() gives the place the window has when not maximised, so one check serves both
    // cases. The 2 pixels, across and down added together, allow for rounding when sizes are
    // halved.
    QVERIFY2(
        (view->normalGeometry().center() - centre).manhattanLength() <= 2,
        qPrintable(
            QStringLiteral("%1,%2").arg(view->normalGeometry().center().x()).arg(view->normalGeometry().center().y())));
    view->close();
}

APP_TEST_CLASS(TestPanels)
