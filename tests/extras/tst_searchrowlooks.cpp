#include "testsupport/pixelcheck.h"
#include "testsupport/testsupport.h"

#include "extras/vitrinsearchlistitem.h"

#include <QCheckBox>
#include <QLabel>
#include <QtTest>

// How a row of the content-search panel looks: the entity's label ends
// before the check box and inside the row, elided when it is too long.
class TestSearchRowLooks : public QObject
{
    Q_OBJECT
private slots:
    void labelEndsBeforeTheCheckBox_data();
    void labelEndsBeforeTheCheckBox();
};

void TestSearchRowLooks::labelEndsBeforeTheCheckBox_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("elided");
    QTest::newRow("short") << "autore"
                           << "Alessandro Manzoni" << false;
    QTest::newRow("long") << "opera"
                          << "I promessi sposi – edizione quarantana, con le illustrazioni di Francesco Gonin" << true;
}

void TestSearchRowLooks::labelEndsBeforeTheCheckBox()
{
    QFETCH(QString, type);
    QFETCH(QString, text);
    QFETCH(bool, elided);
    VitrinSearchListItem row(QStringLiteral("42"), type, text);
    row.show();
    QVERIFY(QTest::qWaitForWindowExposed(&row));
    TestSupport::saveForLooking(row.grab().toImage(), QStringLiteral("search-row-%1").arg(QTest::currentDataTag()));

    QLabel *label = row.label();
    const int textRight = label->x() + label->contentsRect().right();
    QVERIFY2(textRight < row.checkBox()->x(), qPrintable(QString::number(textRight)));
    QVERIFY(textRight < row.width());
    QVERIFY(label->fontMetrics().horizontalAdvance(label->text()) <= label->contentsRect().width());
    if (elided) {
        QVERIFY2(label->text().endsWith(QChar(0x2026)), qPrintable(label->text()));
        QCOMPARE(label->toolTip(), text);
    } else {
        QCOMPARE(label->text(), text);
    }
    // Nothing of the label's text is drawn over the check box.
    QVERIFY(row.checkBox()->isVisible());
    QVERIFY(row.childAt(row.checkBox()->geometry().center()) == row.checkBox());
}

APP_TEST_CLASS(TestSearchRowLooks)
#include "tst_searchrowlooks.moc"
