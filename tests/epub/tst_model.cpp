/*
 * Checks what happens to a book once it is on disk: EPubIndexParser turns navigation files into
 * label and href entries, EPubIndex shows them, EPub combines pages, index and a cursor, and
 * TabContentsDbManager keeps the records. Parser tests write small files below the fixture's home,
 * while model tests install whole books and load them by id. The database manager is one shared
 * instance, so its tests fetch it anew and rely on init() resetting the fixture before each test
 * function and data row.
 */
#include "epubfixture.h"

#include "epub/epub.h"
#include "epub/epubindexparser.h"
#include "epub/tabcontentsdbmanager.h"
#include "foundation/filemanager.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

namespace {

// Makes missing folders, replaces an existing file and gives the path back, so that a call can
// stand where a parser needs a file name.
QString writeFile(const QString &path, const QString &text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(text.toUtf8());
    return path;
}

// Wraps a fragment into a whole XHTML document. Just the XHTML namespace is declared, so rows that
// write epub:type use a prefix without a declaration.
QString nav3(const QString &bodyInner)
{
    return QStringLiteral(
               "<?xml version=\"1.0\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\"><head/><body>%1</body></html>")
        .arg(bodyInner);
}

// An entry without a label gives an empty string instead of being skipped, so a comparison also
// checks the number of entries.
QStringList labels(const QVariantList &entries)
{
    QStringList out;
    for (const QVariant &v : entries)
        out << v.toMap().value("label").toString();
    return out;
}

QStringList hrefs(const QVariantList &entries)
{
    QStringList out;
    for (const QVariant &v : entries)
        out << v.toMap().value("href").toString();
    return out;
}

} // namespace

class TestModel : public QObject
{
    Q_OBJECT

    EpubFixture &env = EpubFixture::shared();
    QString dir() const { return env.home() + "/toc/"; }

private slots:
    void initTestCase() { QVERIFY(env.isValid()); }
    void init() { env.reset(); }

    // The numbers in the row names are the depths of the li elements, counted from the outer ol:
    // ol 1, li 2, inner ol 3, inner li 4. In the first row B, C and E at depth 4 get two blanks, A
    // and D at depth 2 none.
    void epub3Indentation_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("2 4 4 2 4") << "<ol><li><a href='a.xhtml'>A</a><ol><li><a href='b.xhtml'>B</a></li>"
                                      "<li><a href='c.xhtml'>C</a></li></ol></li><li><a href='d.xhtml'>D</a>"
                                      "<ol><li><a href='e.xhtml'>E</a></li></ol></li></ol>"
                                   << QStringList{"A", "  B", "  C", "D", "  E"};
        // C at depth 6 gets four blanks. D follows a step back outwards from 6 to 4 and is
        // expected without indent, as is E at depth 2.
        QTest::newRow("2 4 6 4 2") << "<ol><li><a href='a.xhtml'>A</a><ol><li><a href='b.xhtml'>B</a><ol><li>"
                                      "<a href='c.xhtml'>C</a></li></ol></li><li><a href='d.xhtml'>D</a></li></ol></li>"
                                      "<li><a href='e.xhtml'>E</a></li></ol>"
                                   << QStringList{"A", "  B", "    C", "D", "E"};
        // Indentation follows the steps between entries, not the absolute depth. "Part" has no
        // link and gives no entry, so A starts without indent although its li is at depth 4; Z at
        // depth 8 is one step further in and gets two blanks, not four.
        QTest::newRow("deeper than three levels")
            << "<ol><li><span>Part</span><ol><li><a href='a.xhtml'>A</a><ol><li>"
               "<ol><li><a href='z.xhtml#deep'>Z</a></li></ol></li></ol></li></ol></li></ol>"
            << QStringList{"A", "  Z"};
        // The label is the text directly at the start of the link. If an element comes first the
        // label is empty, but the entry remains; indexPanel() shows that the panel leaves such
        // entries out.
        QTest::newRow("link starting with an element")
            << "<ol><li><a href='a.xhtml'><b>A</b></a></li></ol>" << QStringList{""};
    }

    void epub3Indentation()
    {
        QFETCH(QString, list);
        QFETCH(QStringList, expected);
        const QString file = writeFile(dir() + "toc.xhtml", nav3("<section><nav>" + list + "</nav></section>"));
        EPubIndexParser parser;
        const QVariantList entries = parser.parseEPub3Index(file);
        QCOMPARE(labels(entries), expected);
    }

    // These rows are about which nav element is read when there are none that fit, one or several.
    void epub3Structure_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("nav without section")
            << "<nav><ol><li><a href='a.xhtml'>A</a></li></ol></nav>" << QStringList{"a.xhtml"};
        // The nav marked "toc" wins although another comes before it and it lies two div elements
        // deeper; neither the landmarks nor the page list add entries.
        QTest::newRow("toc nav after another, deeper")
            << "<nav epub:type='landmarks'><ol><li><a href='land.xhtml'>L</a></li></ol></nav>"
               "<div><div><nav epub:type='toc'><h1>Contents</h1><ol><li><a href='a.xhtml'>A</a></li></ol></nav></div>"
               "</div><nav epub:type='page-list'><ol><li><a href='a.xhtml#p1'>1</a></li></ol></nav>"
            << QStringList{"a.xhtml"};
        QTest::newRow("nav without ol") << "<section><nav><p>x</p></nav></section>" << QStringList();
        // Without an epub:type the first nav counts. The href keeps its fragment, "#s1".
        QTest::newRow("only first nav") << "<section><nav><ol><li><a href='a.xhtml#s1'>A</a></li></ol></nav>"
                                           "<nav><ol><li><a href='land.xhtml'>L</a></li></ol></nav></section>"
                                        << QStringList{"a.xhtml#s1"};
    }

    void epub3Structure()
    {
        QFETCH(QString, body);
        QFETCH(QStringList, expected);
        const QString file = writeFile(dir() + "toc.xhtml", nav3(body));
        EPubIndexParser parser;
        QCOMPARE(hrefs(parser.parseEPub3Index(file)), expected);
    }

    // Each level of nested navPoint adds two blanks to the label: One none, One.A two, Deep four.
    // Two comes after the nesting has closed and starts at none again.
    void epub2Entries()
    {
        const QString ncx = QStringLiteral(
            "<?xml version=\"1.0\"?>\n<ncx><head/><navMap>"
            "<navPoint><navLabel><text>One</text></navLabel><content src=\"ch01.xhtml\"/>"
            "<navPoint><navLabel><text>One.A</text></navLabel><content src=\"ch01.xhtml#a\"/>"
            "<navPoint><navLabel><text>Deep</text></navLabel><content "
            "src=\"ch01.xhtml#d\"/></navPoint></navPoint></navPoint>"
            "<navPoint><navLabel><text>Lost</text></navLabel></navPoint>"
            "<navPoint><navLabel><text>Two</text></navLabel><content src=\"ch02.xhtml\" id=\"last\"/></navPoint>"
            "</navMap></ncx>");
        const QString file = writeFile(dir() + "toc.ncx", ncx);
        EPubIndexParser parser;
        const QVariantList entries = parser.parseEPub2Index(file);
        // A navPoint without content gives no entry: its label is replaced
        // by the next one. The href is the content element's last attribute.
        QCOMPARE(labels(entries), (QStringList{"One", "  One.A", "    Deep", "Two"}));
        // The last navPoint writes id behind src, so its value "last" is what ends up as the href.
        QCOMPARE(hrefs(entries), (QStringList{"ch01.xhtml", "ch01.xhtml#a", "ch01.xhtml#d", "last"}));
    }

    void epub2MissingFile()
    {
        EPubIndexParser parser;
        // The warning belongs to the file that does not exist. The second file opens but has no
        // navMap, and its index is empty as well.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("EPubIndexParser::parseEPub2\\(\\) Unable to open"));
        QVERIFY(parser.parseEPub2Index(dir() + "none.ncx").isEmpty());
        const QString file = writeFile(dir() + "bad.ncx", "<ncx><head/></ncx>");
        QVERIFY(parser.parseEPub2Index(file).isEmpty());
    }

    void indexPanel()
    {
        EPubIndex panel;
        QVariantList entries;
        entries << QVariantMap{{"label", "One"}, {"href", "text/ch1.xhtml#s2"}}
                << QVariantMap{{"label", ""}, {"href", "hidden.xhtml"}}
                << QVariantMap{{"label", "  Two"}, {"href", "ch2.xhtml"}};
        panel.setIndex(entries);
        // Three entries go in and two rows come out, because the one with the empty label is not
        // listed.
        QCOMPARE(panel.listWidget()->count(), 2);
        QSignalSpy spy(&panel, &EPubIndex::itemClicked);
        // Emitting the list's own signals stands for the mouse, so no window is needed. A single
        // click must pass nothing on; a double click sends the href of its row.
        emit panel.listWidget()->itemClicked(panel.listWidget()->item(0));
        QCOMPARE(spy.count(), 0);
        emit panel.listWidget()->itemDoubleClicked(panel.listWidget()->item(0));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toString(), QString("text/ch1.xhtml#s2"));
        // A new index replaces the old rows instead of adding to them, and an empty one clears the
        // list.
        panel.setIndex(QVariantList());
        QCOMPARE(panel.listWidget()->count(), 0);
    }

    // Upper and lower case in the format do not matter, but a blank inside makes the version
    // unknown: no index is built. The 5 entries are the three standard chapters plus the two that
    // bookModel() adds.
    void bookModel_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<QString>("formato");
        QTest::addColumn<int>("indexSize"); // the navigation file names every chapter
        QTest::newRow("EPUB3") << 3 << "EPUB3" << 5;
        QTest::newRow("epub3 lower case") << 3 << "epub3" << 5;
        QTest::newRow("Epub2") << 2 << "Epub2" << 5;
        QTest::newRow("blank inside") << 3 << "EPUB 3" << 0;
    }

    void bookModel()
    {
        QFETCH(int, version);
        QFETCH(QString, formato);
        QFETCH(int, indexSize);
        BookSpec spec = BookSpec::standard(version);
        Chapter svg;
        svg.id = "pic";
        svg.href = "images/pic.svg";
        svg.mediaType = "image/svg+xml";
        // Inserted second, so the chapter list runs ch1, pic, ch2, ch3. The spine order set below
        // differs from it, and the pages can come out right only by following the spine.
        spec.chapters.insert(1, svg);
        Chapter notInSpine;
        notInSpine.id = "extra";
        notInSpine.href = "extra.xhtml";
        // This chapter is missing from the expected pages but is counted in the index.
        notInSpine.inSpine = false;
        spec.chapters << notInSpine;
        spec.spineOrder = QStringList{"ch3", "pic", "ch1", "ch2"};
        env.installBook("b1", spec, formato);

        // The warnings are expected for the unknown version alone: ignoreMessage() fails a test
        // whose message never comes, so the other rows must not ask for it.
        if (indexSize == 0) {
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("EPub::getPathsById\\(\\) Unknown EPub version"));
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("EPub::buildEPubIndex\\(\\) Not building index"));
        }
        EPub book;
        book.load("b1");
        // Spine order; XHTML and SVG pages of the spine.
        QCOMPARE(book.getPages(), (QStringList{"ch03.xhtml", "images/pic.svg", "ch01.xhtml", "ch02.xhtml"}));
        QCOMPARE(book.getIndex().size(), indexSize);
        QCOMPARE(book.getFilesDir(), FileManager::getEpubFolder("b1") + "OEBPS/");
        const auto paths = EPub::getPathsById("b1", formato);
        // An unknown version still gets its paths, which is why the pages above load in that row
        // too, without an index.
        QCOMPARE(paths.size(), 6);
        QCOMPARE(paths.value("root_file"), FileManager::getEpubFolder("b1") + "OEBPS/content.opf");
    }

    // Moves the cursor through a book of three pages, positions 0 to 2. A call that finds no page
    // gives an empty string and leaves the cursor where it was.
    void cursor()
    {
        env.installBook("b2", BookSpec::standard(3), "EPUB3");
        EPub book;
        book.load("b2");
        QCOMPARE(book.getCurrentPosition(), 0);
        QCOMPARE(book.getPreviousPage(), QString());
        QCOMPARE(book.getCurrentPosition(), 0);
        // Asking for the last page also moves the cursor there, so the next page below is already
        // past the end.
        QCOMPARE(book.getLastPage(), QString("ch03.xhtml"));
        QCOMPARE(book.getNextPage(), QString());
        QCOMPARE(book.getCurrentPosition(), 2);
        QCOMPARE(book.getPage(7), QString());
        QCOMPARE(book.getCurrentPosition(), 2);
        // The view reports the address of the twin, ending in .html, while the page list holds
        // ch02.xhtml; the call has to match the two.
        QVERIFY(book.setCurrentPage(book.getFilesDir() + "ch02.html"));
        QCOMPARE(book.getCurrentPosition(), 1);
        // A path that matches no page gives false and does not move the cursor.
        QVERIFY(!book.setCurrentPage("///tmp/OEBPS/nothere.html"));
        QCOMPARE(book.getCurrentPosition(), 1);

        // A second book resets the cursor and replaces the lists.
        BookSpec two = BookSpec::standard(2);
        // Leaves two chapters, so pages or index entries kept from the first book would show up in
        // the counts below.
        two.chapters.removeLast();
        env.installBook("b3", two, "EPUB2");
        book.load("b3");
        QCOMPARE(book.getCurrentPosition(), 0);
        QCOMPARE(book.getPagesCount(), 2);
        QCOMPARE(book.getIndex().size(), 2);
    }

    void missingAndUnsafeBooks()
    {
        // Both warnings are for the first load: a book without a record has no known format and
        // therefore no index.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Unknown EPub version"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Not building index"));
        EPub book;
        book.load("nobook");
        // Loading an id without a book creates its folder but finds no pages; the first page is
        // then an empty string and the cursor stays at 0.
        QVERIFY(QDir(FileManager::getUserFolder() + "issues/EPUB_nobook").exists());
        QCOMPARE(book.getPagesCount(), 0);
        QCOMPARE(book.getFirstPage(), QString());
        QCOMPARE(book.getCurrentPosition(), 0);

        // An id that climbs out of the issues folder names no folder at all.
        book.load("../../evil");
        QCOMPARE(book.getFilesDir(), QString());
        QVERIFY(!QDir(FileManager::getUserFolder() + "issues/EPUB_../../evil").exists());
        QVERIFY(!QFile::exists(env.home() + "/evil"));
    }

    // Reads the path of the package file from container.xml and puts the given folder in front:
    // "A/p.opf" becomes folder + "A/p.opf".
    void rootFileForms()
    {
        const QString folder = env.home() + "/rf/";
        const QString selfClosing = writeFile(
            folder + "c1.xml", "<container><rootfiles><rootfile full-path=\"A/p.opf\"/></rootfiles></container>");
        QCOMPARE(EPub::getRootFile(selfClosing, folder), folder + "A/p.opf");
        // With several rootfile elements the first one counts; neither the empty path nor the
        // later one replaces it.
        const QString two =
            writeFile(folder + "c2.xml",
                      "<container><rootfile full-path=\"first.opf\"></rootfile><rootfile full-path=\"\"/>"
                      "<rootfile full-path=\"second.opf\"/></container>");
        QCOMPARE(EPub::getRootFile(two, folder), folder + "first.opf");
        // The XML breaks after the rootfile element. What was read up to that point is still used.
        const QString broken =
            writeFile(folder + "c3.xml", "<container><rootfile full-path=\"ok.opf\"/><oops</container>");
        QCOMPARE(EPub::getRootFile(broken, folder), folder + "ok.opf");
        // A container file that does not exist gives an empty string, without the folder in front.
        QCOMPARE(EPub::getRootFile(folder + "none.xml", folder), QString());
    }

    // ---- tab-contents database ----

    void epubRecords()
    {
        TabContentsDbManager *db = TabContentsDbManager::getInstance();
        QVERIFY(db->getEPubById("x").isEmpty());
        QVariantMap rec{{"id", "e1"},        {"formato", "EPUB3"},     {"titolo", "T1"},
                        {"autore", "A"},     {"epub_url", "http://u"}, {"cover", "c.jpg"},
                        {"epub_path", "/p/"}};
        QVERIFY(db->insertEPub(rec));
        // The same id with another title must replace the row, so one record with "T2" is
        // expected, not two.
        rec.insert("titolo", "T2");
        QVERIFY(db->insertEPub(rec));
        QCOMPARE(db->getAllEPubs().size(), 1);
        const QVariantMap back = db->getEPubById("e1");
        // The record was written with seven fields; the eighth is lastmodified, which comes back
        // empty because it was never given.
        QCOMPARE(back.size(), 8);
        QCOMPARE(back.value("titolo").toString(), QString("T2"));
        QCOMPARE(back.value("lastmodified").toString(), QString());
        // The connection is closed again after an operation. The checks of isOpen() in these tests
        // guard that rule, so a new method with an early return has to close it as well.
        QVERIFY(!db->isOpen());

        // Without an id every call adds a row.
        QVariantMap noId{{"titolo", "nameless"}};
        QVERIFY(db->insertEPub(noId));
        QVERIFY(db->insertEPub(noId));
        // The row of e1 plus the two nameless ones: without an id there is nothing to match an
        // existing row by.
        QCOMPARE(db->getAllEPubs().size(), 3);
        db->deleteAllEPubs();
        QCOMPARE(db->getAllEPubs().size(), 0);
        QVERIFY(!db->isOpen());
    }

    void tabRows()
    {
        TabContentsDbManager *db = TabContentsDbManager::getInstance();
        QVERIFY(db->insertItem("SUPPLO", "SUPPLO_1", "http://a", "L", "/t.jpg", "http://i"));
        // The same product under another tab moves it: the row leaves SUPPLO, and NUVIA holds it
        // with the new address.
        QVERIFY(db->insertItem("NUVIA", "SUPPLO_1", "http://b", "L2", "/t.jpg", "http://i"));
        QCOMPARE(db->getItemsByTabName("SUPPLO").size(), 0);
        const QVariantList rows = db->getItemsByTabName("NUVIA");
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.at(0).toMap().value("URL").toString(), QString("http://b"));
        QCOMPARE(rows.at(0).toMap().value("icon").toString(), QString("http://i"));
        QCOMPARE(db->getUrlByProductId("SUPPLO_1"), QString("http://b"));
        QCOMPARE(db->getUrlByProductId("none"), QString());
        QCOMPARE(db->getProductIdsByTabName("NUVIA"), QStringList{"SUPPLO_1"});
        QVERIFY(db->getProductIdsByTabName("none").isEmpty());
        // Deleting an id that is not there counts as success, so the result does not tell whether
        // a row existed.
        QVERIFY(db->deleteItem("none"));
        QVERIFY(db->deleteItem("SUPPLO_1"));
        QVERIFY(!db->itemExists("tabsContents", "SUPPLO_1"));
        QVERIFY(!db->isOpen());
        // The table name is never taken from outside.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Unknown table"));
        QVERIFY(!db->itemExists("epubs; DROP TABLE epubs", "x"));
        db->deleteAllItems();
    }

    // Covers two kinds of loss: the instance and its connection go while the file stays, then the
    // file goes while the instance stays.
    void reopenAndRecreate()
    {
        TabContentsDbManager *db = TabContentsDbManager::getInstance();
        QVERIFY(db->insertEPub(QVariantMap{{"id", "k"}}));
        TabContentsDbManager::destroy();
        QVERIFY(!QSqlDatabase::contains(TabContentsDbManager::CONNECTION_NAME));
        // The pointer is fetched again after destroy() instead of being reused, and this call sets
        // up the named connection anew.
        db = TabContentsDbManager::getInstance();
        QVERIFY(QSqlDatabase::contains(TabContentsDbManager::CONNECTION_NAME));
        // The record comes from the file, which destroy() leaves in place.
        QCOMPARE(db->getEPubById("k").value("id").toString(), QString("k"));
        // The file goes while the program runs: the next operation makes
        // folder, file and tables again.
        QDir(FileManager::getUserFolder() + "tabcontents").removeRecursively();
        // The first operation after the loss is a write, and it must succeed at once, without a
        // failed attempt before it.
        QVERIFY(db->insertItem("T", "T_1", "", "", "", ""));
        QVERIFY(QFile::exists(FileManager::getTabContentsDbPath()));
        QCOMPARE(db->getItemsByTabName("T").size(), 1);
    }
};

APP_TEST_CLASS(TestModel)

#include "tst_model.moc"
