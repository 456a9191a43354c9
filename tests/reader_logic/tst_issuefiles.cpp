/*
 * Checks how the reader's parsers for tools, chapters and extra content behave, first on the
 * sample textbook that initTestCase() opens and then on small inputs made here. The book tests
 * take paths from FileManager and page data from the IssueManager singleton, so they depend on
 * that issue being open. The damage tests write JSON below one temporary folder with writeFile()
 * and read it back through the same parser functions. Table tests pair a _data() slot, which fills
 * the rows, with a slot of the same name that Qt Test runs once per row.
 */
#include "samplefixture.h"
#include "testsupport/testsupport.h"

#include "reader/extracontentdefinition.h"
#include "reader/issueindexfile.h"
#include "reader/issuetoolsfile.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Creates missing parent folders first, since opening a QFile does not. Truncation matters because
// damagedIndex() writes one path several times, and a shorter text would otherwise keep the tail
// of a longer one. The QFile closes on return, so the parser then sees the complete bytes; a
// failed open or a short write gives false.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// Builds the two keys the definition tests need of an area record. A null QString passed
// explicitly replaces the default code, which is how definitionWithoutIssue() gets an area without
// an issue.
QVariantMap definitionArea(const QByteArray &definition, const QString &issueCode = SampleFixture::issueCode())
{
    return QVariantMap{{"definition", definition}, {"issueCode", issueCode}};
}

} // namespace

// The issue's tools and index files and the extra-content definition
// reader, on a real sample textbook and on damaged copies.
class TestIssueFiles : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    // Qt Test runs this before the test slots and skips them when it fails, so a missing temporary
    // folder or an unwritable book is reported once, here.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(SampleFixture::openTextbook());
    }

    // ---- tools.json --------------------------------------------------------

    void toolsOfTheSampleBook()
    {
        const QString code = SampleFixture::issueCode();
        QVERIFY(FileManager::issueToolsJsonExists(code));
        const QString tools = FileManager::getToolsFolder(code);
        // Folder and file name are joined with no separator, so this relies on getToolsFolder()
        // returning a trailing slash.
        const QVariantList list = IssueToolsFile::read(tools + QStringLiteral("tools.json"));
        QCOMPARE(list.size(), 2);
        QCOMPARE(IssueToolsFile::menuText(list.at(0).toMap()), QStringLiteral("Calcolatrice"));
        for (const QVariant &tool : list) {
            const QString page = IssueToolsFile::toolPage(tools, tool.toMap());
            QVERIFY2(QFile::exists(page), qPrintable(page));
        }
    }

    void damagedTools_data()
    {
        QTest::addColumn<QByteArray>("content"); // empty: no file at all
        QTest::addColumn<QString>("warning");

        // Nothing writes a file for this row, which leads to a message of its own. The rows below
        // do have a file, and report the same empty-json text whether it fails to parse, holds an
        // object or holds an empty array.
        QTest::newRow("missing") << QByteArray() << "ReaderToolBar::setIssueToolsJson() Unexisting json";
        QTest::newRow("an object")
            << QByteArray("{\"name\":{\"default\":\"x\"}}")
            << "ReaderToolBar::setIssueToolsJson() Deactivating tools button because of empty json";
        QTest::newRow("not JSON") << QByteArray(
            "[{\"name\": ") << "ReaderToolBar::setIssueToolsJson() Deactivating tools button because of empty json";
        QTest::newRow("empty array") << QByteArray(
            "[]") << "ReaderToolBar::setIssueToolsJson() Deactivating tools button because of empty json";
    }
    void damagedTools()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, warning);
        // The row's name becomes its folder, so rows do not see each other's files and "missing"
        // finds none. Row names therefore have to be unique and usable as folder names.
        const QString path = m_dir.filePath(QStringLiteral("tools/%1/tools.json").arg(QTest::currentDataTag()));
        if (!content.isEmpty())
            QVERIFY(writeFile(path, content));
        // Has to exist before read() runs, because the warning is raised inside that call.
        TestSupport::LogRecorder log;
        QVERIFY(IssueToolsFile::read(path).isEmpty());
        QVERIFY2(log.contains(warning), qPrintable(log.messages().join('\n')));
    }

    void toolValues()
    {
        // Numbers and booleans where texts are expected read as their text.
        const QString path = m_dir.filePath(QStringLiteral("tools/values/tools.json"));
        // The bare 7 still counts as a list entry, hence the size of 2; toMap() turns it into an
        // empty map, whose menu text is empty. The unknown key "extra" is kept as well.
        QVERIFY(writeFile(path, "[{\"name\":{\"default\":5},\"path\":\"t/\",\"indexFile\":true,\"extra\":[1]}, 7]"));
        const QVariantList list = IssueToolsFile::read(path);
        QCOMPARE(list.size(), 2);
        const QVariantMap tool = list.at(0).toMap();
        QCOMPARE(IssueToolsFile::menuText(tool), QStringLiteral("5"));
        QCOMPARE(IssueToolsFile::toolPage("/x/tools/", tool), QStringLiteral("/x/tools/t/true"));
        QVERIFY(tool.contains("extra"));
        QVERIFY(IssueToolsFile::menuText(list.at(1).toMap()).isEmpty());
        // A path without its trailing "/" runs the names together.
        QCOMPARE(IssueToolsFile::toolPage("/x/tools/", {{"path", "calc"}, {"indexFile", "index.html"}}),
                 QStringLiteral("/x/tools/calcindex.html"));
        // A page outside the tools folder is refused.
        TestSupport::LogRecorder log;
        QVERIFY(IssueToolsFile::toolPage("/x/tools/", {{"path", "../../"}, {"indexFile", "secret.html"}}).isEmpty());
        // An empty tools folder is refused too, although a/b.html does not climb out of anything.
        QVERIFY(IssueToolsFile::toolPage(QString(), {{"path", "a/"}, {"indexFile", "b.html"}}).isEmpty());
    }

    // ---- index.json --------------------------------------------------------

    void indexOfTheSampleBook()
    {
        IssueManager *im = IssueManager::getInstance();
        const QString path = FileManager::getIssueIndexJsonPath(SampleFixture::issueCode());
        // Starts as false, so the check below proves that readDocument() set it.
        bool opened = false;
        // Runs the stages one by one, from file to document to top-level array to entries; the
        // last line of this test expects read() to give as many entries for the same path.
        const QList<IssueIndexFile::Entry> entries =
            IssueIndexFile::parseEntries(IssueIndexFile::topLevel(IssueIndexFile::readDocument(path, &opened)));
        QVERIFY(opened);
        QVERIFY(entries.size() > 3);
        const QMap<int, QString> labels = im->getPageLabelsByPosition();
        int children = 0;
        for (const IssueIndexFile::Entry &e : entries) {
            QVERIFY(!e.title.isEmpty());
            QVERIFY2(labels.contains(e.page), qPrintable(e.title));
            for (const IssueIndexFile::Entry &c : e.children) {
                QVERIFY(labels.contains(c.page));
                QCOMPARE(c.level, 2);
                QVERIFY(!IssueIndexFile::isSection(c));
                ++children;
            }
            // In this book, having children and being a section coincide. That is not the general
            // rule: chapterRanges() has a level 2 entry with a child that is no section.
            QCOMPARE(IssueIndexFile::isSection(e), !e.children.isEmpty());
        }
        // Without a nested chapter the inner checks would pass by never running.
        QVERIFY(children > 0);
        const QList<int> pages = IssueIndexFile::collectedPages(entries);
        const QList<QPair<int, int>> ranges = IssueIndexFile::pageRanges(pages, im->getPageCount());
        QCOMPARE(ranges.size(), pages.size());
        QCOMPARE(ranges.last().second, im->getPageCount());
        QCOMPARE(IssueIndexFile::read(path).size(), entries.size());
    }

    void entryPage_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<int>("page");

        QTest::newRow("12.0") << QJsonValue(12.0) << 12;
        // A fraction is not rounded: 12.5 gives 0, while 12.0 counts as the whole number 12.
        QTest::newRow("12.5") << QJsonValue(12.5) << 0;
        QTest::newRow("999999") << QJsonValue(999999) << 999999;
        // The limit lies between this row and the one above: 999999 is kept, 1000000 reads as 0.
        QTest::newRow("1000000") << QJsonValue(1000000) << 0;
        QTest::newRow("a text") << QJsonValue(QStringLiteral("1000000")) << 0;
        QTest::newRow("a boolean") << QJsonValue(true) << 0;
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << 0;
        // Negative numbers pass through unchanged, so a result other than 0 is not yet a valid
        // page.
        QTest::newRow("negative") << QJsonValue(-3) << -3;
    }
    void entryPage()
    {
        QFETCH(QJsonValue, value);
        QTEST(IssueIndexFile::entryPage(value), "page");
    }

    void damagedIndex()
    {
        // Cut at a zero byte: what stands before it is a complete document.
        const QString cut = m_dir.filePath(QStringLiteral("index/cut.json"));
        // The zero byte is added as a separate char because a QByteArray built from a plain
        // literal would end at it, and the tail would never reach the file.
        QVERIFY(
            writeFile(cut, QByteArray("[{\"title\":\"A\",\"page\":3}]") + '\0' + QByteArray(", {\"title\":\"B\"}]")));
        QList<IssueIndexFile::Entry> entries = IssueIndexFile::read(cut);
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries.at(0).title, QStringLiteral("A"));
        QCOMPARE(entries.at(0).page, 3);
        // Cut in the middle of the document: nothing.
        QVERIFY(writeFile(cut, QByteArray("[{\"title\":\"A\",") + '\0' + QByteArray("\"page\":3}]")));
        QVERIFY(IssueIndexFile::read(cut).isEmpty());
        // Not JSON, or an object at the top: nothing, no warning.
        QVERIFY(writeFile(cut, "no index here"));
        QVERIFY(IssueIndexFile::read(cut).isEmpty());
        QVERIFY(writeFile(cut, "{\"title\":\"A\",\"page\":3}"));
        QVERIFY(IssueIndexFile::read(cut).isEmpty());
        // Wrong types read as their defaults.
        QVERIFY(writeFile(cut, "[{\"title\":5,\"page\":\"7\",\"level\":\"2\",\"children\":{\"title\":\"x\"}}, 3]"));
        // Unlike the tools reader, which turns 5 into "5", the index drops a value of the wrong
        // type: the title is empty, and page "7" and level "2" read as 0. The bare 3 still
        // produces an entry.
        entries = IssueIndexFile::read(cut);
        QCOMPARE(entries.size(), 2);
        QVERIFY(entries.at(0).title.isEmpty());
        QCOMPARE(entries.at(0).page, 0);
        QCOMPARE(entries.at(0).level, 0);
        QVERIFY(entries.at(0).children.isEmpty());
        // Missing file: the index's warning.
        TestSupport::LogRecorder log;
        // Starts as true, so only a write by readDocument() can make the check below succeed.
        bool opened = true;
        QVERIFY(IssueIndexFile::readDocument(m_dir.filePath("index/none.json"), &opened).isEmpty());
        QVERIFY(!opened);
        QVERIFY(log.contains(QStringLiteral("GeneralIndex::parseJson() cannot find")));
    }

    void chapterRanges()
    {
        IssueIndexFile::Entry a{QStringLiteral("A"), 5, 1, {}};
        IssueIndexFile::Entry a1{QStringLiteral("A1"), 5, 2, {}};
        IssueIndexFile::Entry a2{QStringLiteral("A2"), 8, 2, {}};
        a.children = {a1, a2};
        IssueIndexFile::Entry b{QStringLiteral("B"), 3, 1, {}};
        IssueIndexFile::Entry deep{QStringLiteral("C"), 12, 2, {a1}};
        // Pages come in the order they are first met, not sorted, and once each: A gives 5, A1
        // repeats 5, A2 gives 8, B gives 3 and C gives 12. The A1 below C adds nothing new.
        const QList<int> pages = IssueIndexFile::collectedPages({a, b, deep});
        QCOMPARE(pages, QList<int>({5, 8, 3, 12}));
        // Each range ends one page before the next page in the list, and the last at the page
        // count: 5 to 8-1=7, 8 to 3-1=2, 3 to 12-1=11, 12 to 20. As the list is unsorted, a range
        // such as 8 to 2 can run backwards.
        const QList<QPair<int, int>> ranges = IssueIndexFile::pageRanges(pages, 20);
        QCOMPARE(ranges, (QList<QPair<int, int>>{{5, 7}, {8, 2}, {3, 11}, {12, 20}}));
        // A is at level 1 and has children. B lacks the children and C the level, so neither of
        // them is a section.
        QVERIFY(IssueIndexFile::isSection(a));
        QVERIFY(!IssueIndexFile::isSection(b));
        QVERIFY(!IssueIndexFile::isSection(deep));
    }

    // ---- extra-content definitions ------------------------------------------

    void definitionPath_data()
    {
        QTest::addColumn<QByteArray>("definition");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("relative"); // below the extras folder; "-": refused

        QTest::newRow("file as it stands") << QByteArray("{\"items\":[{\"fileName\":\"video/intro.mp4\"}]}") << ""
                                           << "video/intro.mp4";
        // The suffix replaces the extension but leaves the subfolder: video/intro.mp4 becomes
        // video/intro.jpg.
        QTest::newRow("suffix replaces the extension")
            << QByteArray("{\"items\":[{\"fileName\":\"video/intro.mp4\"}]}") << ".jpg"
            << "video/intro.jpg";
        QTest::newRow("base name stops at the first dot")
            << QByteArray("{\"items\":[{\"fileName\":\"clip.part1.mp4\"}]}") << ".jpg"
            << "clip.jpg";
        QTest::newRow("first item only") << QByteArray(
            "{\"items\":[{\"fileName\":\"a.mp3\"},{\"fileName\":\"b.mp3\"}]}")
                                         << ""
                                         << "a.mp3";
        // An unreadable definition is not refused: with no file name, the result is the extras
        // folder itself. With a suffix, as in the next row, the suffix is appended to that folder.
        QTest::newRow("not JSON") << QByteArray("not json") << ""
                                  << "";
        QTest::newRow("not JSON, suffix") << QByteArray("not json") << ".jpg"
                                          << ".jpg";
        QTest::newRow("no items") << QByteArray("{\"title\":\"x\"}") << ""
                                  << "";
        QTest::newRow("item without file") << QByteArray("{\"items\":[{\"baseUri\":\"http://x/\"}]}") << ""
                                           << "";
        QTest::newRow("leads out of the folder")
            << QByteArray("{\"items\":[{\"fileName\":\"../../../credentials.json\"}]}") << ""
            << "-";
        QTest::newRow("absolute file") << QByteArray("{\"items\":[{\"fileName\":\"/etc/passwd\"}]}") << ""
                                       << "-";
    }
    void definitionPath()
    {
        QFETCH(QByteArray, definition);
        QFETCH(QString, suffix);
        QFETCH(QString, relative);
        const QString extras = FileManager::getIssueExtrasFolder(SampleFixture::issueCode());
        QVERIFY(extras.endsWith('/'));
        // A refusal is an empty string, whereas an empty relative path still expects the extras
        // folder; the "-" marker keeps the two apart in the table.
        const QString expected = relative == QLatin1String("-") ? QString() : extras + relative;
        QCOMPARE(readExtraContentDefinition(definitionArea(definition), suffix), expected);
    }

    void definitionWithoutIssue()
    {
        TestSupport::LogRecorder log;
        QVERIFY(
            readExtraContentDefinition(definitionArea("{\"items\":[{\"fileName\":\"a.mp3\"}]}", QString()), QString())
                .isEmpty());
        // A code that would step out of the issues' folder gives an empty result just like a
        // missing one, even with a harmless file name.
        QVERIFY(readExtraContentDefinition(definitionArea("{\"items\":[{\"fileName\":\"a.mp3\"}]}", "../x"), ".jpg")
                    .isEmpty());
    }

    void embeddedFilesOfTheSampleBook()
    {
        // Every embedded audio and video of the book is found on disk.
        IssueManager *im = IssueManager::getInstance();
        int found = 0;
        for (const QVariantMap &a : im->getAreas()) {
            const QString kind = a.value("extra_type").toString();
            // PDF areas are checked as well; areas not flagged as embedded are passed over.
            if ((kind != "audio" && kind != "video" && kind != "pdf") || !a.value("embedded").toBool())
                continue;
            // The empty suffix keeps the file's own extension, so the path names the media file
            // itself.
            const QString path = readExtraContentDefinition(a, QString());
            QVERIFY2(QFile::exists(path), qPrintable(path));
            ++found;
        }
        QVERIFY(found > 0);
    }
};

APP_TEST_CLASS(TestIssueFiles)
#include "tst_issuefiles.moc"
