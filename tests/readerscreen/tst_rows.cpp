/*
 * Checks the rows of the index list and the button that can sit in one: what text they show, how
 * high they are and which signals a click sends. A row is built from strings alone, and its type
 * string decides whether a click reports a page or a note. Either way the request to close the
 * popup has to come after the selection.
 */
#include "tst_readerscreen.h"

#include "testsupport/testsupport.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "foundation/indexlistbutton.h"
#include "foundation/indexlistelement.h"

// Gives null when no label has a tooltip, so the caller checks the result before using it.
static QLabel *textLabelOf(IndexListElement &row)
{
    // The text label is the one carrying a tooltip.
    for (QLabel *l : row.findChildren<QLabel *>())
        if (!l->toolTip().isEmpty())
            return l;
    return nullptr;
}

void TestRows::firstLineAndTooltip()
{
    IndexListElement row(QStringLiteral("bookmark"), QStringLiteral("p1"), QString(),
                         QStringLiteral("first\nsecond\nthird"), QStringLiteral("pag. 3"), QString());
    QLabel *text = textLabelOf(row);
    QVERIFY(text);
    // Only the text up to the first line break is shown, and the tooltip keeps all of it. Wrapping
    // off and the width limit of 350 hold the row to a single line.
    QCOMPARE(text->text(), QStringLiteral("first"));
    QCOMPARE(text->toolTip(), QStringLiteral("first\nsecond\nthird"));
    QCOMPARE(text->wordWrap(), false);
    QCOMPARE(text->maximumWidth(), 350);

    // Empty strings and an icon path that leads nowhere must leave blank labels, with no
    // placeholder text or picture.
    IndexListElement empty(QStringLiteral("bookmark"), QStringLiteral("p1"), QStringLiteral(":/missing.png"), QString(),
                           QString(), QString());
    for (QLabel *l : empty.findChildren<QLabel *>()) {
        QVERIFY(l->text().isEmpty());
        // With ReturnByValue the label hands back a QPixmap, null if it has none, so there is no
        // pointer to check.
        QVERIFY(l->pixmap(Qt::ReturnByValue).isNull());
    }
}

void TestRows::heightBySubtitle_data()
{
    QTest::addColumn<QString>("subtitle");
    QTest::addColumn<int>("height");
    QTest::newRow("none") << QString() << 45;
    // A subtitle adds 15 to the plain height of 45.
    QTest::newRow("subtitle") << QStringLiteral("chapter 2") << 60;
}

void TestRows::heightBySubtitle()
{
    QFETCH(QString, subtitle);
    QFETCH(int, height);
    IndexListElement row(QStringLiteral("bookmark"), QStringLiteral("p1"), QString(), QStringLiteral("text"),
                         QStringLiteral("right"), subtitle);
    // Equal minimum and maximum fix the height, so showing the row or putting it in a layout
    // cannot stretch it.
    QCOMPARE(row.minimumHeight(), height);
    QCOMPARE(row.maximumHeight(), height);
    row.show();
    QCOMPARE(row.height(), height);
}

void TestRows::clickSignals_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("isNote");
    QTest::newRow("bookmark") << QStringLiteral("bookmark") << false;
    QTest::newRow("pageNote") << QStringLiteral("pageNote") << true;
    // The type is searched for the note word, not compared whole: "xarticleNotex" contains
    // "articleNote". Case counts, so "PageNote" in the next row is treated as a page.
    QTest::newRow("articleNote inside") << QStringLiteral("xarticleNotex") << true;
    QTest::newRow("case matters") << QStringLiteral("PageNote") << false;
    QTest::newRow("empty") << QString() << false;
}

void TestRows::clickSignals()
{
    QFETCH(QString, type);
    QFETCH(bool, isNote);
    IndexListElement row(type, QStringLiteral("id7"), QString(), QStringLiteral("t"), QString(), QString());
    // All three signals write to one list, which records their order; separate spies would give
    // only the counts.
    QStringList order;
    connect(&row, &IndexListElement::pageSelected, &row, [&](const QString &id) { order << "page:" + id; });
    connect(&row, &IndexListElement::noteSelected, &row,
            [&](const QString &id, const QString &t) { order << "note:" + id + "/" + t; });
    connect(&row, &IndexListElement::closeIndexPopup, &row, [&] { order << "close"; });
    row.resize(300, 45);
    row.show();
    // The right button is used on purpose of the check: selecting must not be tied to the left
    // one.
    QTest::mouseClick(&row, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
    // A note signal carries the type along with the id, such as "note:id7/pageNote"; a page signal
    // has the id alone.
    const QString first = isNote ? QStringLiteral("note:id7/") + type : QStringLiteral("page:id7");
    QCOMPARE(order, QStringList({first, QStringLiteral("close")}));
}

void TestRows::buttonReleaseStaysInButton()
{
    QWidget row;
    int rowReleases = 0;
    // Counts the mouse releases that reach the row. Qt passes a mouse event on to the parent
    // widget when the child ignores it, so the count stays 0 only if the button accepts the
    // release. Returning false lets the events go on as usual.
    struct Filter : QObject {
        int *count;
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::MouseButtonRelease)
                ++*count;
            return false;
        }
    } filter;
    // The pointer has no initial value, so it is set before the filter is installed and can be
    // called.
    filter.count = &rowReleases;
    auto *button = new IndexListButton(QStringLiteral("toc3"), &row);
    // The layout gives the button its place and size in the row, so the simulated click falls
    // inside it.
    auto *layout = new QVBoxLayout(&row);
    layout->addWidget(button);
    row.installEventFilter(&filter);
    row.show();
    QSignalSpy clicked(button, &IndexListButton::clicked);
    QSignalSpy closed(button, &IndexListButton::closeIndexPopup);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.at(0).at(0).toString(), QStringLiteral("toc3"));
    QCOMPARE(closed.count(), 1);
    QCOMPARE(rowReleases, 0);
    QCOMPARE(button->text(), QStringLiteral(">"));
}

APP_TEST_CLASS(TestRows)
