/*
 * Checks the tree that MultimediaIndex builds from an issue's multimedia contents and its JSON
 * index: the lookups, the page ranges taken from the index entries, the rows and the logged
 * warnings. A test first opens an issue through IndexesFixture, then creates the widget and, where
 * it needs a tree, calls load(). That order matters because the page labels and ids come from the
 * shared IssueManager, which answers for the issue open at that moment. tree_data() gives tree()
 * its index texts and the expected rows, written as title@label with children in square brackets.
 */
#include "indexesfixture.h"
#include "testsupport/testsupport.h"

#include "foundation/indexlistbutton.h"
#include "readerscreen/indexes/multimediaindex.h"

#include <QTreeWidgetItemIterator>
#include <QtTest>

namespace {

using IndexesFixture::treeText;

// Reads the contents list again before the index, since the rows are made from those contents. The
// issue that path belongs to must already be open, as the labels and ids passed on are those of
// the current issue.
void load(MultimediaIndex &index, const QString &path)
{
    IssueManager *im = IssueManager::getInstance();
    index.loadMultimediaContentsList();
    index.loadIndex(path, im->getPageLabelsByPosition(), im->getPageIdsByPosition());
}

} // namespace

// The small issue of IndexesFixture::writeMmx: pages 1..12 labelled p1..p12;
// multimedia contents V2 (page 2), F3 (3), G6 (6), A9 (9), H11 (11); a link
// L3 on page 3 that never shows.
class TestMultimediaIndex : public QObject
{
    Q_OBJECT

private slots:
    // Never calls load(): the constructor alone has to fill the contents list that these lookups
    // search.
    void contentsList()
    {
        IndexesFixture::openMmx(QByteArray("[]"));
        MultimediaIndex index;
        QStringList titles;
        for (const QVariantMap &c : index.multimediaContents())
            titles << c.value("title").toString();
        QCOMPARE(titles, (QStringList{"V2", "F3", "G6", "A9", "H11"}));
        QCOMPARE(index.getPositionByLabel("p6"), 6);
        // An empty or unknown label gives -1, and "p3x" shows that a label must match as a whole,
        // not by its beginning.
        QCOMPARE(index.getPositionByLabel(""), -1);
        QCOMPARE(index.getPositionByLabel("p3x"), -1);
        QCOMPARE(index.getPositionByAreaId("a4"), QStringLiteral("6"));
        QCOMPARE(index.getPositionByAreaId("a3"), QString());
        QCOMPARE(index.getPositionByAreaId(""), QString());
        QVERIFY(index.containsPosition("9"));
        // Positions are compared as strings, so the trailing space is enough to make this a
        // different key.
        QVERIFY(!index.containsPosition("3 "));
        QCOMPARE(index.getItemsByPageId("103").size(), 1);
    }

    // The index is walked depth first: A (5), B (9), C (5), D (3). A page already collected is not
    // added again, so C leaves no trace and three positions remain.
    void ranges()
    {
        const QString path = IndexesFixture::openMmx(QByteArray(
            "[{\"title\":\"A\",\"page\":5,\"children\":[{\"title\":\"B\",\"page\":9},{\"title\":\"C\",\"page\":5}]},"
            "{\"title\":\"D\",\"page\":3}]"));
        MultimediaIndex index;
        load(index, path);
        QCOMPARE(index.collectedPagePositions(), (QStringList{"5", "9", "3"}));
        QMap<QString, QPair<QString, QString>> expected;
        // A range ends one page before the next collected position: 5 is followed by 9 and ends at
        // 8, 9 is followed by 3 and ends at 2, and 3 comes last and runs to the issue's last page,
        // 12.
        expected.insert("5", qMakePair(QStringLiteral("5"), QStringLiteral("8")));
        expected.insert("9", qMakePair(QStringLiteral("9"), QStringLiteral("2"))); // walk order, not page order
        expected.insert("3", qMakePair(QStringLiteral("3"), QStringLiteral("12")));
        QCOMPARE(index.collectedPageRanges(), expected);
    }

    void tree_data()
    {
        QTest::addColumn<QByteArray>("index"); // null: no index file
        QTest::addColumn<QString>("tree");

        // Leaves give no rows of their own; the contents in their ranges take their place. A
        // covers 1 to 4 (V2, F3), B 5 to 8 (G6) and C 9 to 12 (A9, H11).
        QTest::newRow("flat leaves") << QByteArray("[{\"title\":\"A\",\"page\":1},{\"title\":\"B\",\"page\":5},"
                                                   "{\"title\":\"C\",\"page\":9}]")
                                     << "V2@p2 F3@p3 G6@p6 A9@p9 H11@p11";
        // Headings keep their rows and hold the contents of their leaves: S1 covers 2 to 3, S2 4
        // to 6, S3 7 to 9 and S4 10 to 12. U2 and S3 share page 7, which is collected once.
        QTest::newRow("headings") << QByteArray(
            "[{\"title\":\"U1\",\"page\":1,\"level\":1,\"children\":[{\"title\":\"S1\",\"page\":2,\"level\":2},"
            "{\"title\":\"S2\",\"page\":4,\"level\":2}]},"
            "{\"title\":\"U2\",\"page\":7,\"level\":1,\"children\":[{\"title\":\"S3\",\"page\":7,\"level\":2},"
            "{\"title\":\"S4\",\"page\":10,\"level\":2}]}]")
                                  << "U1@p1[V2@p2 F3@p3 G6@p6] U2@p7[A9@p9 H11@p11]";
        // An entry that has children but no level counts as a heading, unlike the level-2 entry
        // with children further down.
        QTest::newRow("heading without level")
            << QByteArray("[{\"title\":\"U\",\"page\":1,\"children\":[{\"title\":\"S\",\"page\":2}]}]")
            << "U@p1[V2@p2 F3@p3 G6@p6 A9@p9 H11@p11]";
        // Page 2 is collected once, with the range 2 to 5, and the second leaf on it must not show
        // V2 and F3 again.
        QTest::newRow("same leaf page twice")
            << QByteArray("[{\"title\":\"A\",\"page\":2},{\"title\":\"B\",\"page\":2},"
                          "{\"title\":\"C\",\"page\":6}]")
            << "V2@p2 F3@p3 G6@p6 A9@p9 H11@p11";
        // A level-2 entry with children is a leaf whose range its children
        // cut; their contents come back as missing and, lying after every
        // row, are not shown.
        QTest::newRow("leaf with children, missing at the end") << QByteArray(
            "[{\"title\":\"U1\",\"page\":1,\"level\":1,\"children\":[{\"title\":\"S1\",\"page\":2,\"level\":2}]},"
            "{\"title\":\"X\",\"page\":5,\"level\":2,\"children\":[{\"title\":\"Y\",\"page\":9,\"level\":3}]}]")
                                                                << "U1@p1[V2@p2 F3@p3] G6@p6";
        // S1 covers 2 to 3 and S2 8 to 12, so G6 falls in the range 4 to 7 of Z, which has no row.
        // It is put back by page, in front of A9.
        QTest::newRow("missing placed before a later child") << QByteArray(
            "[{\"title\":\"U1\",\"page\":1,\"level\":1,\"children\":["
            "{\"title\":\"S1\",\"page\":2,\"level\":2,\"children\":[{\"title\":\"Z\",\"page\":4,\"level\":3}]},"
            "{\"title\":\"S2\",\"page\":8,\"level\":2}]}]") << "U1@p1[V2@p2 F3@p3 G6@p6 A9@p9 H11@p11]";
        // G6 lies in Z's range, 5 to 8. The next row by page is the heading U2 on page 9, so G6
        // goes to the end of U1 and not into U2.
        QTest::newRow("missing appended to the previous heading") << QByteArray(
            "[{\"title\":\"U1\",\"page\":1,\"level\":1,\"children\":["
            "{\"title\":\"S1\",\"page\":2,\"level\":2,\"children\":[{\"title\":\"Z\",\"page\":5,\"level\":3}]}]},"
            "{\"title\":\"U2\",\"page\":9,\"level\":1,\"children\":[{\"title\":\"S2\",\"page\":9,\"level\":2}]}]")
                                                                  << "U1@p1[V2@p2 F3@p3 G6@p6] U2@p9[A9@p9 H11@p11]";
        // V2 and F3 lie before page 5, where the first row starts, and are left out.
        QTest::newRow("missing before the first row") << QByteArray(
            "[{\"title\":\"U1\",\"page\":5,\"level\":1,\"children\":[{\"title\":\"S\",\"page\":6,\"level\":2}]}]")
                                                      << "U1@p5[G6@p6 A9@p9 H11@p11]";
        // S starts at page 5, so no leaf covers F3 on page 3. It still shows, as the first child
        // of the heading on that page, while V2 before it does not.
        QTest::newRow("missing on the heading's own page") << QByteArray(
            "[{\"title\":\"U1\",\"page\":3,\"level\":1,\"children\":[{\"title\":\"S\",\"page\":5,\"level\":2}]}]")
                                                           << "U1@p3[F3@p3 G6@p6 A9@p9 H11@p11]";
        // B repeats page 2, already used by A, so U ends up without children. Page 5 has no
        // contents either, and the row is dropped.
        QTest::newRow("childless heading on a page without contents") << QByteArray(
            "[{\"title\":\"A\",\"page\":2},"
            "{\"title\":\"U\",\"page\":5,\"level\":1,\"children\":[{\"title\":\"B\",\"page\":2,\"level\":2}]}]")
                                                                      << "V2@p2 F3@p3";
        // The same index with U moved to page 6, which has contents: the row stays although it has
        // no children.
        QTest::newRow("childless heading on a multimedia page stays") << QByteArray(
            "[{\"title\":\"A\",\"page\":2},"
            "{\"title\":\"U\",\"page\":6,\"level\":1,\"children\":[{\"title\":\"B\",\"page\":2,\"level\":2}]}]")
                                                                      << "V2@p2 F3@p3 U@p6";
        // S0 covers only page 1, which has no contents, so U0 is left childless and disappears.
        QTest::newRow("empty child range") << QByteArray(
            "[{\"title\":\"U0\",\"page\":1,\"level\":1,\"children\":[{\"title\":\"S0\",\"page\":1,\"level\":2}]},"
            "{\"title\":\"U1\",\"page\":2,\"level\":1,\"children\":[{\"title\":\"S1\",\"page\":2,\"level\":2}]}]")
                                           << "U1@p2[V2@p2 F3@p3 G6@p6 A9@p9 H11@p11]";
        // Page 40 is beyond the last page: B adds no row, and A's range still takes in all five
        // contents.
        QTest::newRow("entry on a page that does not exist")
            << QByteArray("[{\"title\":\"A\",\"page\":1},{\"title\":\"B\",\"page\":40}]")
            << "V2@p2 F3@p3 G6@p6 A9@p9 H11@p11";
        QTest::newRow("no index file") << QByteArray() << QString();
        QTest::newRow("not json") << QByteArray("[{\"title\":\"A\",") << QString();
        QTest::newRow("empty array") << QByteArray("[]") << QString();
    }
    void tree()
    {
        QFETCH(QByteArray, index);
        QFETCH(QString, tree);
        const QString path = IndexesFixture::openMmx(index);
        MultimediaIndex multimedia;
        load(multimedia, path);
        QCOMPARE(treeText(&multimedia), tree);

        // Every row has its ">" button, leading to the page it shows.
        IssueManager *im = IssueManager::getInstance();
        // Columns are title (0), page label (1) and button (2). Only the rows of contents carry an
        // icon; heading rows have none.
        for (QTreeWidgetItemIterator it(&multimedia); *it; ++it) {
            auto *button = qobject_cast<IndexListButton *>(multimedia.itemWidget(*it, 2));
            QVERIFY(button);
            QCOMPARE(button->id(), im->getPageIdByLabel((*it)->text(1)));
            const bool content = QStringList{"V2", "F3", "G6", "A9", "H11"}.contains((*it)->text(0));
            QCOMPARE(!(*it)->icon(0).isNull(), content);
        }

        // Loading again gives the same tree.
        load(multimedia, path);
        // Catches a reload that adds to the old rows instead of replacing them.
        QCOMPARE(treeText(&multimedia), tree);
    }

    // One widget is used for two issues in turn; nothing of the first may remain in the rows of
    // the second.
    void secondIssue()
    {
        QVERIFY(IndexesFixture::openSampleBook(QStringLiteral("MMBOOK")));
        IssueManager *im = IssueManager::getInstance();
        MultimediaIndex multimedia;
        load(multimedia, FileManager::getIssueIndexJsonPath(QStringLiteral("MMBOOK")));
        QVERIFY(multimedia.topLevelItemCount() > 0);
        QStringList areaIds;
        // The area ids must be gathered now, because openMmx() below changes the issue the manager
        // answers for.
        for (const QVariantMap &c : im->getExtraContentsList())
            areaIds << c.value("area_id").toString();
        QVERIFY(!multimedia.multimediaContents().isEmpty());

        const QString path = IndexesFixture::openMmx(QByteArray("[{\"title\":\"A\",\"page\":1}]"));
        load(multimedia, path);
        QCOMPARE(treeText(&multimedia), QStringLiteral("V2@p2 F3@p3 G6@p6 A9@p9 H11@p11"));
        for (QTreeWidgetItemIterator it(&multimedia); *it; ++it)
            QVERIFY(!areaIds.contains((*it)->data(2, Qt::UserRole).toString()));
    }

    void warnings()
    {
        IndexesFixture::openMmx(QByteArray("[]"));
        // Created after the first issue is opened, so that messages from that step are not
        // recorded.
        TestSupport::LogRecorder log;
        {
            Fixture::writeIssue(QStringLiteral("MMEMPTY"), {Fixture::page(1, 1, "1")});
            IssueManager::getInstance()->setIssue(QStringLiteral("MMEMPTY"));
            MultimediaIndex multimedia;
            // No load() was called, so this warning has to come from the constructor.
            QVERIFY(log.contains("MultimediaIndex::loadMultimediaContentsList()  Empty multimedia list!"));
            QCOMPARE(multimedia.topLevelItemCount(), 0);
        }
        const QString path = IndexesFixture::openMmx(QByteArray("[{\"title\":\"A\",\"page\":2}]"));
        MultimediaIndex multimedia;
        load(multimedia, path);
        // The quotes round the 2 are those QDebug prints round a QString; positions are kept as
        // strings.
        QVERIFY(log.contains(" MultimediaIndex::fixMissingItems() !pagePositionsLeafVisited.contains \"2\""));
    }
};

APP_TEST_CLASS(TestMultimediaIndex)
#include "tst_multimedia.moc"
