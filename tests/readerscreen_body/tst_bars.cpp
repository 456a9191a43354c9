// The lateral bars and the page tool popup bar: geometry, icons and the
// signals with their page positions.

#include "foundation/blackbarbutton.h"
#include "foundation/iconpaths.h"
#include "readerscreen/bars/readerlateralbar.h"
#include "readerscreen/bars/readertoolpopupbar.h"
#include "testsupport/testsupport.h"

#include <QLabel>
#include <QSignalSpy>
#include <QtTest>

namespace {

// The button draws its icon or text in a child QLabel, so what it shows is read from there. A
// button without such a label would give null, which the callers don't test for.
QLabel *iconLabel(BlackBarButton *button) { return button->findChild<QLabel *>(); }

QImage shownIcon(BlackBarButton *button) { return iconLabel(button)->pixmap(Qt::ReturnByValue).toImage(); }

// A real mouse click in the middle of the widget rather than a call to click(), so a disabled
// button refuses it as it would a user's.
void press(QWidget *w)
{
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(w->width() / 2, w->height() / 2));
}

} // namespace

class TestLateralBar : public QObject
{
    Q_OBJECT
private slots:
    void geometryOfATallBar()
    {
        ReaderLateralBar bar(0);
        bar.resize(42, 800);
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        QCOMPARE(bar.width(), 42);
        // The page-turn button takes the height the other two leave: 800 less 40 for the label, 60
        // for the tool button and four one-pixel lines (top, bottom and two between) is 696. The
        // width works alike, 1 + 40 + 1 = 42.
        QCOMPARE(bar.changePage()->geometry(), QRect(1, 1, 40, 696));
        QCOMPARE(bar.pageLabel()->geometry(), QRect(1, 698, 40, 40));
        QCOMPARE(bar.tool()->geometry(), QRect(1, 739, 40, 60));
        QCOMPARE(bar.palette().color(QPalette::Window), QColor("#222222"));
        QVERIFY(bar.autoFillBackground());
    }

    void signalsOfTheButtons()
    {
        ReaderLateralBar bar(1);
        bar.resize(42, 600);
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        QSignalSpy turn(&bar, &ReaderLateralBar::changePageButtonClicked);
        QSignalSpy tool(&bar, &ReaderLateralBar::toolButtonClicked);
        press(bar.changePage());
        QCOMPARE(turn.count(), 1);
        QCOMPARE(tool.count(), 0);
        press(bar.tool());
        QCOMPARE(tool.count(), 1);
        // The label is a disabled button: a press on it does nothing.
        press(bar.pageLabel());
        // Still the two signals from the presses above, one from each button.
        QCOMPARE(turn.count() + tool.count(), 2);
    }

    void disabledPageTurnHasNoArrowAndIgnoresPresses()
    {
        ReaderLateralBar bar(0);
        bar.resize(42, 600);
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        QSignalSpy turn(&bar, &ReaderLateralBar::changePageButtonClicked);
        QVERIFY(!shownIcon(bar.changePage()).isNull());
        bar.setChangePageButtonEnabled(false);
        // Disabling takes the picture away instead of greying it, so the label must hold a null
        // pixmap, and enabling has to put the arrow back.
        QVERIFY(shownIcon(bar.changePage()).isNull());
        press(bar.changePage());
        QCOMPARE(turn.count(), 0);
        bar.setChangePageButtonEnabled(true);
        QVERIFY(!shownIcon(bar.changePage()).isNull());
        press(bar.changePage());
        QCOMPARE(turn.count(), 1);
    }

    void toolButtonIconFollowsItsState()
    {
        ReaderLateralBar bar(1);
        // Kept to compare with later: after being disabled and enabled again the button must show
        // the very same pixels, not just some icon. The bar needn't be shown for this, as the icon
        // is set on the label directly.
        const QImage open = shownIcon(bar.tool());
        QVERIFY(!open.isNull());
        bar.setToolButtonEnabled(false);
        QVERIFY(!bar.tool()->isEnabled());
        QVERIFY(shownIcon(bar.tool()).isNull());
        bar.setToolButtonEnabled(true);
        QVERIFY(bar.tool()->isEnabled());
        QCOMPARE(shownIcon(bar.tool()), open);
    }

    void pageLabel()
    {
        ReaderLateralBar bar(0);
        bar.setPageLabel(QStringLiteral("xii"));
        QCOMPARE(iconLabel(bar.pageLabel())->text(), QStringLiteral("xii"));
        // An empty label must clear the old text; otherwise a page without a label would keep
        // showing "xii".
        bar.setPageLabel(QString());
        QCOMPARE(iconLabel(bar.pageLabel())->text(), QString());
    }

    void arrowByPosition()
    {
        ReaderLateralBar left(0), right(1), other(2);
        const QImage l = shownIcon(left.changePage());
        const QImage r = shownIcon(right.changePage());
        QVERIFY(!l.isNull());
        // Comparing the pixels is what proves there are two different arrows; two non-null icons
        // could still be the same one.
        QVERIFY(l != r);
        // Every position but 0 shows the right arrow.
        QCOMPARE(shownIcon(other.changePage()), r);
    }
};

class TestToolPopupBar : public QObject
{
    Q_OBJECT
private slots:
    // One row for each button and side, with the signal it must send and that signal's arguments.
    // The button column is an index into buttons(); index 1 has no row, and the bookmark, being a
    // toggle with its own signal, is tested in bookmarkToggle().
    void buttonsEmitWithThePosition_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("signal");
        QTest::addColumn<QVariantList>("arguments");
        for (int pos : {0, 1}) {
            const QByteArray p = QByteArray::number(pos);
            QTest::newRow("close " + p) << pos << 0 << "close" << QVariantList();
            QTest::newRow("pen " + p) << pos << 2 << "draw" << QVariantList{pos, int(PEN)};
            QTest::newRow("marker " + p) << pos << 3 << "draw" << QVariantList{pos, int(MARKER)};
            QTest::newRow("note " + p) << pos << 4 << "note" << QVariantList{pos, QStringLiteral("text")};
            QTest::newRow("vocal " + p) << pos << 5 << "vocal" << QVariantList{pos};
            QTest::newRow("capture " + p) << pos << 6 << "capture" << QVariantList{pos};
        }
    }

    void buttonsEmitWithThePosition()
    {
        QFETCH(int, position);
        QFETCH(int, button);
        QFETCH(QString, signal);
        QFETCH(QVariantList, arguments);
        ReaderToolPopupBar bar(static_cast<PagePosition>(position));
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        // Both lists grow together, one entry per signal, so names.at(i) and seen.at(i) describe
        // the same emission. Enums are stored as int to compare equal with the arguments column.
        QList<QVariantList> seen;
        QStringList names;
        connect(&bar, &ReaderToolPopupBar::closeButtonClicked, this, [&] {
            names << "close";
            // This signal carries nothing, but an empty entry is still added to keep the two lists
            // in step.
            seen << QVariantList();
        });
        connect(&bar, &ReaderToolPopupBar::showDrawTools, this, [&](PagePosition p, DrawToolPopupBarStatus s) {
            names << "draw";
            seen << QVariantList{int(p), int(s)};
        });
        connect(&bar, &ReaderToolPopupBar::noteButtonClicked, this, [&](PagePosition p, const QString &t) {
            names << "note";
            seen << QVariantList{int(p), t};
        });
        connect(&bar, &ReaderToolPopupBar::vocalNoteButtonClicked, this, [&](PagePosition p) {
            names << "vocal";
            seen << QVariantList{int(p)};
        });
        connect(&bar, &ReaderToolPopupBar::showScreenCaptureTools, this, [&](PagePosition p) {
            names << "capture";
            seen << QVariantList{int(p)};
        });
        QSignalSpy bookmark(&bar, &ReaderToolPopupBar::bookmarkButtonToggled);
        press(bar.buttons().at(button));
        // Comparing the whole list also catches a button that sends a second signal or sends its
        // own twice.
        QCOMPARE(names, QStringList{signal});
        QCOMPARE(seen.value(0), arguments);
        QCOMPARE(bookmark.count(), 0);
    }

    void bookmarkToggle()
    {
        ReaderToolPopupBar bar(PagePositionRight);
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        QSignalSpy toggled(&bar, &ReaderToolPopupBar::bookmarkButtonToggled);
        const QImage off = shownIcon(bar.bookmark());
        bar.setBookmarkButtonChecked(true);
        // Setting the state from code is announced just as a click is, so a caller that restores a
        // bookmark has to expect the signal.
        QCOMPARE(toggled.count(), 1);
        QCOMPARE(toggled.at(0).at(0).value<PagePosition>(), PagePositionRight);
        QCOMPARE(toggled.at(0).at(1).toBool(), true);
        const QImage on = shownIcon(bar.bookmark());
        QVERIFY(on != off);
        // The same state again announces nothing.
        bar.setBookmarkButtonChecked(true);
        QCOMPARE(toggled.count(), 1);
        // A click on the checked toggle unchecks it like a user would.
        press(bar.bookmark());
        QCOMPARE(toggled.count(), 2);
        QCOMPARE(toggled.at(1).at(1).toBool(), false);
        QCOMPARE(shownIcon(bar.bookmark()), off);
    }

    void rightBarIsMirrored()
    {
        ReaderToolPopupBar left(PagePositionLeft), right(PagePositionRight);
        for (ReaderToolPopupBar *bar : {&left, &right}) {
            bar->show();
            QVERIFY(QTest::qWaitForWindowExposed(bar));
        }
        QCOMPARE(left.size(), QSize(410, 62));
        QCOMPARE(right.size(), QSize(410, 62));
        const QList<BlackBarButton *> l = left.buttons();
        const QList<BlackBarButton *> r = right.buttons();
        QCOMPARE(l.size(), 7);
        QCOMPARE(l.at(0)->geometry(), QRect(1, 1, 40, 60));
        // Six square buttons follow the close button at a step of 61, 60 pixels and a line: button
        // 1 starts at 42 and button 6 at 42 + 5 * 61 = 347.
        for (int k = 1; k < 7; ++k)
            QCOMPARE(l.at(k)->geometry(), QRect(1 + 40 + 1 + (k - 1) * 61, 1, 60, 60));
        // The right bar reads from its right edge: close is the rightmost.
        for (int k = 0; k < 7; ++k) {
            // Mirroring keeps size and height and turns x into 410 - x - width. Close moves from 1
            // to 410 - 1 - 40 = 369, and button 6 from 347 to 3.
            const QRect g = l.at(k)->geometry();
            QCOMPARE(r.at(k)->geometry(), QRect(410 - g.x() - g.width(), g.y(), g.width(), g.height()));
        }
        // QRect::right() is the last pixel inside, 369 + 40 - 1 = 408, which leaves one free pixel
        // at the edge of the 410.
        QCOMPARE(r.at(0)->geometry().right(), 408);
    }

    void shareAndOverlayRequests()
    {
        ReaderToolPopupBar bar(PagePositionLeft);
        QSignalSpy info(&bar, &ReaderToolPopupBar::showReaderInfoPopup);
        // No button reaches the share slot in this edition.
        QVERIFY(QMetaObject::invokeMethod(&bar, "shareClickedSlot"));
        QCOMPARE(info.count(), 1);
        QCOMPARE(info.at(0).at(0).toString(), QStringLiteral("share"));
    }
};

APP_TEST_CLASS(TestLateralBar)
APP_TEST_CLASS(TestToolPopupBar)

#include "tst_bars.moc"
