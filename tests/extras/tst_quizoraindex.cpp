/*
 * Checks the list of digital tests that QuizoraIndex builds from an issue's extra contents: which
 * entries become rows, in what order, what a click emits and how large the notice is. A test
 * installs its issue first, because the widget already fills itself while it is constructed.
 */
#include "extrasfixture.h"

#include "extras/quizoraindex.h"
#include "foundation/indexlistelement.h"

#include <QLabel>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace {
QList<IndexListElement *> rowsOf(QuizoraIndex &index)
{
    // The layout also holds a stretch once there are rows. itemAt(i)->widget() is null for it and
    // qobject_cast passes the null on, so spacers are skipped.
    QList<IndexListElement *> rows;
    for (int i = 0; i < index.listLayout()->count(); ++i)
        if (auto *row = qobject_cast<IndexListElement *>(index.listLayout()->itemAt(i)->widget()))
            rows << row;
    return rows;
}

// An entry of extras holds an id, a page, a title and a type, in that order. Pages 7 and 12 get
// their own number as label, so "pag. 7" can be checked whatever the default labels look like.
bool install(const QString &code, const QList<QVariantList> &extras)
{
    ExtrasFixture::Issue issue;
    issue.code = code;
    issue.labels.insert(7, QStringLiteral("7"));
    issue.labels.insert(12, QStringLiteral("12"));
    issue.extraContents = extras;
    return ExtrasFixture::install(issue);
}
} // namespace

class TestQuizoraIndex : public QObject
{
    Q_OBJECT
private slots:
    void init() { ExtrasFixture::reset(); }

    void noTests()
    {
        // The type is matched with its case: "Quizora" is no more a test than "video", so both
        // entries are left out.
        QVERIFY(install("QUIZ0", {{1, 3, "Video", "video"}, {2, 4, "Quiz?", "Quizora"}}));
        QuizoraIndex index;
        QVERIFY(rowsOf(index).isEmpty());
        // isHidden() is asked rather than isVisible() because the index was never shown, and a
        // child of an unshown window is not visible in any case.
        QVERIFY(!index.noticeLabel()->isHidden());
        QCOMPARE(index.noticeLabel()->text(), QStringLiteral("No Quizoras Found"));
        QCOMPARE(index.listLayout()->count(), 0); // no stretch either
    }

    void testsInPageOrder()
    {
        QVERIFY(install("QUIZ1",
                        {{5, 12, "Verifica B", "quizora"}, {4, 7, "Verifica A", "quizora"}, {6, 9, "Film", "video"}}));
        // The entry for page 12 was installed before the one for page 7, so the row order checked
        // below has to come from sorting by page. The film is filtered out, which leaves two rows.
        QuizoraIndex index;
        index.loadQuizoras(); // a second load does not double the rows
        const auto rows = rowsOf(index);
        QCOMPARE(rows.size(), 2);
        QVERIFY(index.noticeLabel()->isHidden());
        // The last layout item is the stretch that keeps the rows together at the top.
        QVERIFY(index.listLayout()->itemAt(index.listLayout()->count() - 1)->spacerItem());
        const QList<QLabel *> first = rows[0]->findChildren<QLabel *>();
        QStringList texts;
        for (QLabel *l : first)
            texts << l->text();
        QVERIFY(texts.contains("Verifica A"));
        QVERIFY(texts.contains("pag. 7"));
        QVERIFY(texts.contains("Quizora"));

        QStringList order;
        connect(&index, &QuizoraIndex::pageSelected, this, [&order](const QString &id) { order << "page:" + id; });
        connect(&index, &QuizoraIndex::closeIndexPopup, this, [&order] { order << "close"; });
        // The release alone counts as the click. Row 1 is page 12 after the sorting, and the page
        // must be announced before the popup is asked to close.
        QTest::mouseRelease(rows[1], Qt::LeftButton);
        QCOMPARE(order, (QStringList{"page:12", "close"}));
    }

    void noticeSize_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("noticeWidth");
        // The expected width is nine tenths of the window's, cut to a whole number: 300 gives 270,
        // and 301 gives 270.9 and so 270 again. The height is half of 400.
        QTest::newRow("300") << 300 << 270;
        QTest::newRow("301") << 301 << 270;
    }
    void noticeSize()
    {
        QFETCH(int, width);
        QFETCH(int, noticeWidth);
        QVERIFY(install("QUIZ0", {}));
        QuizoraIndex index;
        index.resize(width, 400);
        index.show();
        // Sizes are read after the window is exposed, since a hidden widget gets its resize event
        // only when it is shown.
        QVERIFY(QTest::qWaitForWindowExposed(&index));
        QCOMPARE(index.noticeLabel()->size(), QSize(noticeWidth, 200));
        QCOMPARE(index.scrollArea()->size(), QSize(width, 400));
    }
};

APP_TEST_CLASS(TestQuizoraIndex)
#include "tst_quizoraindex.moc"
