#include "annotations/customstyle.h"
#include "annotations/readerdrawsubtoolpopupbar.h"
#include "annotations/readerdrawtoolpopupbar.h"
#include "annotations/whitebarbutton.h"
#include "foundation/blackbarbutton.h"
#include "foundation/iconpaths.h"
#include "testsupport/testsupport.h"

#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QSignalSpy>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QWebView>
#include <QtTest>

namespace {

QString iconOf(ReaderDrawToolPopupBar &bar, int id) { return bar.button(id)->property("iconPath").toString(); }

QString popupIcon(const char *name) { return QStringLiteral(":/icons/icons/tool_popup_bar/") + QLatin1String(name); }

} // namespace

class TestDrawBars : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        qRegisterMetaType<PagePosition>();
        qRegisterMetaType<DrawTool>();
        qRegisterMetaType<DrawToolPopupBarStatus>();
    }

    void toolBarAppliesToolOnce()
    {
        ReaderDrawToolPopupBar bar(PagePositionLeft);
        QCOMPARE(bar.size(), QSize(408, 62));
        QSignalSpy penColor(&bar, &ReaderDrawToolPopupBar::enabledPenDefaultColor);
        QSignalSpy penWeight(&bar, &ReaderDrawToolPopupBar::enabledPenDefaultWeight);
        QSignalSpy markerColor(&bar, &ReaderDrawToolPopupBar::enabledMarkerDefaultColor);
        QSignalSpy markerWeight(&bar, &ReaderDrawToolPopupBar::enabledMarkerDefaultWeight);
        bar.showPopupBar(PEN);
        QCOMPARE(penColor.count(), 1);
        QCOMPARE(penWeight.count(), 1);
        QCOMPARE(iconOf(bar, 0), popupIcon("tavor_pen-off.png"));
        QCOMPARE(iconOf(bar, 5), popupIcon("tavor_pen-delete-all.png"));
        bar.showPopupBar(PEN);
        QCOMPARE(penColor.count(), 1);
        bar.showPopupBar(MARKER);
        QCOMPARE(markerColor.count(), 1);
        QCOMPARE(markerWeight.count(), 1);
        QCOMPARE(iconOf(bar, 0), popupIcon("tavor_marker-off.png"));
        QCOMPARE(bar.getStatus(), 0);
        QVERIFY(!bar.isHidden());
    }

    void toolBarIcons_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("icon");
        QTest::newRow("straight") << "0_1" << 1 << popupIcon("tavor_straight-lines.png");
        QTest::newRow("free") << "0_0" << 1 << popupIcon("tavor_free-lines.png");
        QTest::newRow("pen medium") << "1_4" << 2 << popupIcon("tavor_weight-02.png");
        QTest::newRow("marker thick") << "1_2" << 2 << popupIcon("tavor_weight-03.png");
        QTest::newRow("weight 6 unchanged") << "1_6" << 2 << popupIcon("tavor_weight-02.png");
        QTest::newRow("colour 8") << "2_8" << 3 << popupIcon("tavor_color-marker-09-off.png");
        QTest::newRow("colour 1 unchanged") << "2_1" << 3 << popupIcon("tavor_color-marker-03-off.png");
        QTest::newRow("no value unchanged") << "2" << 3 << popupIcon("tavor_color-marker-03-off.png");
    }
    void toolBarIcons()
    {
        QFETCH(QString, id);
        QFETCH(int, button);
        ReaderDrawToolPopupBar bar(PagePositionLeft);
        bar.changeDrawToolIcon(id);
        QTEST(iconOf(bar, button), "icon");
    }

    void toolBarClicks()
    {
        ReaderDrawToolPopupBar bar(PagePositionRight);
        QCOMPARE(bar.barLayout()->direction(), QBoxLayout::RightToLeft);
        bar.showPopupBar(MARKER);
        QSignalSpy weight(&bar, &ReaderDrawToolPopupBar::lineWeightButtonClicked);
        QSignalSpy single(&bar, &ReaderDrawToolPopupBar::singleDeleteButtonClicked);
        QSignalSpy closed(&bar, &ReaderDrawToolPopupBar::closeButtonClicked);
        QTest::mouseClick(bar.button(2), Qt::LeftButton);
        QCOMPARE(weight.count(), 1);
        QCOMPARE(weight.at(0).at(0).toString(), QStringLiteral("2"));
        QCOMPARE(weight.at(0).at(1).value<DrawTool>(), DrawToolLineWeight);
        QCOMPARE(weight.at(0).at(2).value<PagePosition>(), PagePositionRight);
        QCOMPARE(weight.at(0).at(3).value<DrawToolPopupBarStatus>(), MARKER);
        QTest::mouseClick(bar.button(4), Qt::LeftButton);
        QCOMPARE(single.count(), 1);
        QVERIFY(bar.button(4)->isChecked());
        bar.hidePopupBar();
        QVERIFY(!bar.button(4)->isChecked());
        QVERIFY(bar.isHidden());
        // The done button is laid out but does nothing.
        const int before = weight.count() + single.count() + closed.count();
        QTest::mouseClick(bar.button(6), Qt::LeftButton);
        QCOMPARE(weight.count() + single.count() + closed.count(), before);
    }

    void subBarPicks()
    {
        ReaderDrawSubToolPopupBar sub(PagePositionRight);
        const QVariantMap start = sub.getCurrentDrawState();
        QCOMPARE(start.value("Line_Mode").toInt(), 0);
        QCOMPARE(start.value("Line_Weight").toInt(), 1);
        QCOMPARE(start.value("Line_Color").toInt(), 2);
        QSignalSpy changed(&sub, &ReaderDrawSubToolPopupBar::changeFrontDrawAreaToolState);
        sub.show();
        WhiteBarButton *straight = sub.buttonById("0_1");
        QTest::mousePress(straight, Qt::LeftButton);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toString(), QStringLiteral("0_1"));
        QCOMPARE(changed.at(0).at(1).value<PagePosition>(), PagePositionRight);
        QCOMPARE(sub.getCurrentDrawState().value("Line_Mode").toString(), QStringLiteral("1"));
        QCOMPARE(straight->shownIconPath(), IconPaths::getStraightLinesStateIcon(true));
        QCOMPARE(sub.buttonById("0_0")->shownIconPath(), IconPaths::getFreeLinesStateIcon(false));
        QVERIFY(sub.isHidden());
        sub.show();
        QTest::mousePress(straight, Qt::LeftButton);
        QCOMPARE(changed.count(), 1);
        QVERIFY(sub.isHidden());
    }

    void subBarDefaults()
    {
        ReaderDrawSubToolPopupBar sub(PagePositionLeft);
        QSignalSpy changed(&sub, &ReaderDrawSubToolPopupBar::changeFrontDrawAreaToolState);
        QVERIFY(QMetaObject::invokeMethod(&sub, "enabledMarkerDefaultColor"));
        QCOMPARE(changed.count(), 0);
        QVERIFY(QMetaObject::invokeMethod(&sub, "enabledPenDefaultColor"));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(sub.getCurrentDrawState().value("Line_Color").toString(), QStringLiteral("5"));
        for (WhiteBarButton *b : sub.buttonsOf(DrawToolLineColor)) {
            const int v = b->getId().section('_', 1).toInt();
            QCOMPARE(b->shownIconPath(), IconPaths::getMarkerColorIcon(v, v == 5));
        }
    }

    void subBarPenSet()
    {
        ReaderDrawSubToolPopupBar sub(PagePositionLeft);
        sub.setPopupBarStatus(MARKER);
        QVERIFY(QMetaObject::invokeMethod(&sub, "enabledPenDefaultWeight"));
        sub.setPopupBarStatus(PEN);
        QStringList ids;
        for (WhiteBarButton *b : sub.buttonsOf(DrawToolLineWeight))
            ids << b->getId();
        QCOMPARE(ids, (QStringList{"1_3", "1_4", "1_5"}));
        QCOMPARE(sub.buttonById("1_4")->shownIconPath(), IconPaths::getMarkerWeightIcon(4, true));
        QCOMPARE(sub.buttonById("1_3")->shownIconPath(), IconPaths::getMarkerWeightIcon(3, false));
        QStringList shown;
        for (WhiteBarButton *b : sub.buttonsOf(DrawToolLineColor))
            if (!b->isHidden())
                shown << b->getId();
        QCOMPARE(shown, (QStringList{"2_5", "2_6", "2_7", "2_8"}));
        sub.setPopupBarStatus(MARKER);
        shown.clear();
        for (WhiteBarButton *b : sub.buttonsOf(DrawToolLineColor))
            if (!b->isHidden())
                shown << b->getId();
        QCOMPARE(shown, (QStringList{"2_3", "2_2", "2_4", "2_0"}));
    }

    void subBarSizes()
    {
        ReaderDrawSubToolPopupBar sub(PagePositionLeft);
        QCOMPARE(sub.maximumSize(), QSize(182, 123));
        sub.setCurrentDrawTool(DrawToolLineColor);
        QCOMPARE(sub.maximumSize(), QSize(182, 245));
        QCOMPARE(sub.getCurrentDrawTool(), DrawToolLineColor);
        sub.setCurrentDrawTool(DrawToolLineWeight);
        QCOMPARE(sub.maximumSize(), QSize(182, 184));
        sub.setCurrentDrawTool(static_cast<DrawTool>(7));
        QCOMPARE(sub.maximumSize(), QSize(182, 123));
    }

    void whiteButton()
    {
        QTemporaryDir dir;
        const QString big = dir.filePath("big.png");
        const QString small = dir.filePath("small.png");
        QImage(100, 100, QImage::Format_ARGB32).save(big);
        QImage(30, 30, QImage::Format_ARGB32).save(small);

        WhiteBarButton button;
        button.setFixedSize(180, 60);
        button.setId("2_5");
        QSignalSpy clicked(&button, &WhiteBarButton::clicked);
        button.setIcon(big);
        QCOMPARE(button.label()->pixmap(Qt::ReturnByValue).size(), QSize(89, 89));
        button.setIcon(small);
        QCOMPARE(button.label()->pixmap(Qt::ReturnByValue).size(), QSize(30, 30));
        QTest::mousePress(&button, Qt::LeftButton);
        QTest::mouseRelease(&button, Qt::LeftButton);
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(clicked.at(0).at(0).toString(), QStringLiteral("2_5"));
        QCOMPARE(button.shownIconPath(), small);
        button.showChecked(true);
        QVERIFY(button.label()->pixmap(Qt::ReturnByValue).isNull());

        button.setEnabled(false);
        QVERIFY(button.styleSheet().contains("#414042"));
        QCOMPARE(button.shownIconPath(), small);
        QTest::mousePress(&button, Qt::LeftButton);
        QCOMPARE(clicked.count(), 1);
        button.setEnabled(true);
        QVERIFY(button.styleSheet().contains("#FFFFFF"));
        QCOMPARE(button.cursor().shape(), Qt::PointingHandCursor);
    }

    void webViewStyle()
    {
        CustomStyle style;
        QWebView view;
        QWidget other;
        QImage image(40, 40, QImage::Format_ARGB32);
        QPainter painter(&image);
        QStyleOptionButton option;
        option.rect = QRect(0, 0, 20, 20);

        option.styleObject = &view;
        style.drawControl(QStyle::CE_PushButton, &option, &painter, nullptr);
        QVERIFY(!view.property("_q_no_animation").isValid());
        option.styleObject = &other;
        style.drawControl(QStyle::CE_CheckBox, &option, &painter, nullptr);
        QVERIFY(!other.property("_q_no_animation").isValid());
        option.styleObject = nullptr;
        style.drawControl(QStyle::CE_CheckBox, &option, &painter, nullptr);
        option.styleObject = &view;
        style.drawControl(QStyle::CE_RadioButton, &option, &painter, nullptr);
        QCOMPARE(view.property("_q_no_animation"), QVariant(true));
    }
};

APP_TEST_CLASS(TestDrawBars)

#include "tst_drawbars.moc"
