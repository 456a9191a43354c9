/*
 * Checks how the user-content records turn stored values into what their getters return. Notes,
 * markers, bookmarks and screen captures are built straight from an item map, a sync id and a map
 * of sync data, so those tests need no database and show which map each value comes from.
 * Notebooks also read a descriptor from a folder on disk, so their test writes and removes real
 * files. The last test brings in the archive and the login state, and it relies on no earlier test
 * having started OnlineStatus, because it first expects the login state to be unknown.
 */
#include "issuedata/issuefixture.h"
#include "testsupport/testsupport.h"
#include "testsupport_user.h"

#include "accounts/onlinestatus.h"
#include "accounts/sso.h"
#include "foundation/editionconfig.h"
#include "foundation/filemanager.h"
#include "foundation/syncrestype.h"
#include "usercontents/archivedbmanager.h"
#include "usercontents/bookmark.h"
#include "usercontents/marker.h"
#include "usercontents/note.h"
#include "usercontents/notebook.h"
#include "usercontents/quizorareport.h"
#include "usercontents/screencapture.h"

#include <QJsonObject>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

// QTest can carry a type in a data column, through addColumn() and QFETCH, only once it is
// declared as a metatype.
typedef QList<QList<float>> Points;
Q_DECLARE_METATYPE(Points)

class TestRecords : public QObject
{
    Q_OBJECT

    const QVariantMap onServer{{"kel_id", "55"}, {"type", "100804"}, {"url", "http://cm/55"}};

private slots:
    void initTestCase()
    {
        // The connectivity probe goes to a closed local port: offline at once.
        EditionConfig::loadForTests(QJsonObject{{"ONLINE_PROBE_URL", "http://127.0.0.1:9/online"}});
        UserTestAccess::setUsername(QStringLiteral("rob"));
    }

    void cleanupTestCase() { ArchiveDbManager::destroy(); }

    // Only the exact text "page" selects page_id, here 12. Other values, including "Page" with a
    // capital and a missing location, fall back to article_id, here 7.
    void noteReference_data()
    {
        QTest::addColumn<QVariant>("location");
        QTest::addColumn<QString>("reference");
        QTest::newRow("page") << QVariant("page") << "12";
        QTest::newRow("article") << QVariant("article") << "7";
        QTest::newRow("Page") << QVariant("Page") << "7";
        QTest::newRow("missing") << QVariant() << "7";
    }

    void noteReference()
    {
        QFETCH(QVariant, location);
        QFETCH(QString, reference);
        // Both ids are present and differ, so the result shows which one was chosen.
        QVariantMap item{{"page_id", 12}, {"article_id", 7}};
        // For the "missing" row the key is left out altogether instead of being stored with an
        // invalid value.
        if (location.isValid())
            item.insert("location", location);
        const Note note(item, "s", QVariantMap());
        QCOMPARE(note.getReferenceId(), reference);
    }

    void noteFields()
    {
        const QVariantMap item{{"issue_code", "ISS"},
                               {"location", "page"},
                               {"page_id", 3},
                               {"x", 0.5},
                               {"y", 12.0},
                               {"note_text", "body"},
                               {"recording_duration", 900},
                               {"inplace", true},
                               {"associated_file", "/v.mp4"},
                               {"timestamp", 1700000000},
                               {"label", "Book"},
                               {"type", "vocal"},
                               {"kel_type", 100804}};
        const Note note(item, "sync-1", onServer);
        QCOMPARE(note.getSyncId(), QStringLiteral("sync-1"));
        QCOMPARE(note.getIssueCode(), QStringLiteral("ISS"));
        QCOMPARE(note.getMagazineCode(), QStringLiteral("VANDO"));
        // x and y are joined with a comma in their shortest form, so 12.0 becomes "12".
        QCOMPARE(note.getPosition(), QStringLiteral("0.5,12"));
        QCOMPARE(note.getBody(), QStringLiteral("body"));
        QCOMPARE(note.getRecordingDuration(), 900);
        // inplace set to true gives "punctual"; the bare note below, without the key, gives
        // "float".
        QCOMPARE(note.getDisplayMode(), QStringLiteral("punctual"));
        QCOMPARE(note.getAssociatedFile(), QStringLiteral("/v.mp4"));
        QCOMPARE(note.getTimestamp(), qint64(1700000000));
        QCOMPARE(note.getLabel(), QStringLiteral("Book"));
        QCOMPARE(note.getType(), QStringLiteral("vocal"));
        // Both maps hold 100804 here, so this line can't tell which one is used; the bare note
        // below settles it.
        QCOMPARE(note.getKelType(), 100804);
        QCOMPARE(note.getKelId(), QStringLiteral("55"));
        QCOMPARE(note.getUrl(), QStringLiteral("http://cm/55"));
        QCOMPARE(note.getRecordFlag(), 1);
        QCOMPARE(note.getReservedValue(), qint64(0));

        // With an empty item map the position keeps its comma with nothing on either side. Only
        // the sync data has a type, which must not turn up as the kel type.
        const Note bare(QVariantMap(), "s", QVariantMap{{"kel_id", "0"}, {"type", "100804"}});
        QCOMPARE(bare.getPosition(), QStringLiteral(","));
        QCOMPARE(bare.getDisplayMode(), QStringLiteral("float"));
        QCOMPARE(bare.getKelType(), 0); // the item map's kel_type, not the sync data's
        QCOMPARE(bare.getKelId(), QStringLiteral("0"));
        const Note noSync(QVariantMap(), "s", QVariantMap());
        // A missing kel_id gives an empty string, while a stored "0" is passed on as "0"; callers
        // have to treat the two as different values.
        QCOMPARE(noSync.getKelId(), QString());
        QCOMPARE(noSync.getUrl(), QString());
    }

    // Numbers are taken in pairs after empty pieces are dropped, so "10,,20," is the single point
    // 10,20. An x without a y takes the y of the point before: "10,20,30" gives 10,20 and 30,20.
    // With no point before it the y is -1. Text that is not a number counts as 0.
    void markerPoints_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Points>("points");
        QTest::newRow("pairs") << "10,20,30,40" << Points{{10, 20}, {30, 40}};
        QTest::newRow("odd") << "10,20,30" << Points{{10, 20}, {30, 20}};
        QTest::newRow("single") << "10" << Points{{10, -1}};
        QTest::newRow("empty pieces") << "10,,20," << Points{{10, 20}};
        QTest::newRow("empty") << "" << Points{};
        QTest::newRow("not numbers") << "a,b" << Points{{0, 0}};
        // 0.25 and 0.5 have exact float values, so the lists can be compared for strict equality.
        QTest::newRow("fractions") << "0.25,0.5" << Points{{0.25f, 0.5f}};
    }

    void markerPoints()
    {
        QFETCH(QString, text);
        QFETCH(Points, points);
        const Marker m(QVariantMap{{"points", text}}, "s", QVariantMap());
        QCOMPARE(m.getPoints(), points);
        const QVariantList list = m.getPointsAsVariantList();
        QCOMPARE(list.size(), points.size());
        for (int i = 0; i < list.size(); ++i) {
            const QVariantList p = list.at(i).toList();
            QCOMPARE(p.size(), 2);
            // The stored type is checked apart from the value, because toFloat() would also
            // convert a double and hide the difference.
            QCOMPARE(int(p.at(0).userType()), int(QMetaType::Float));
            QCOMPARE(p.at(0).toFloat(), points.at(i).at(0));
            QCOMPARE(p.at(1).toFloat(), points.at(i).at(1));
        }
    }

    void markerFields()
    {
        const Marker m(QVariantMap{{"issue_code", "ISS"},
                                   {"page_id", 4},
                                   {"alpha_channel", "130"},
                                   {"color", "255,0,0"},
                                   {"weight", 6},
                                   {"timestamp", 9u},
                                   {"kel_type", 100802}},
                       "s", onServer);
        // The alpha goes in front of the colour: "130" and "255,0,0" become "130,255,0,0". The
        // weight is stored as a number but returned as text.
        QCOMPARE(m.getColorWithAlpha(), QStringLiteral("130,255,0,0"));
        QCOMPARE(m.getThickness(), QStringLiteral("6"));
        QCOMPARE(m.getReferenceId(), QStringLiteral("4"));
        QCOMPARE(m.getKelType(), 100802);
        QCOMPARE(m.getLabel(), QString());
    }

    void bookmarkReportAndCapture()
    {
        // The item's kel_type of 1 is there to be ignored. The timestamp is given as text to show
        // that it is converted, and the article id 0 must come back as "0", not as an empty
        // string.
        const Bookmark b(QVariantMap{{"issue_code", "ISS"},
                                     {"page_id", 12},
                                     {"article_id", 0},
                                     {"timestamp", "77"},
                                     {"label", "mine"},
                                     {"kel_type", 1}},
                         "b", QVariantMap{{"type", "100801"}});
        QCOMPARE(b.getKelType(), 100801); // always the sync data's type
        QCOMPARE(b.getTimestamp(), qint64(77));
        QCOMPARE(b.getLabel(), QStringLiteral("mine"));
        QCOMPARE(b.getArticleId(), QStringLiteral("0"));

        // The sync data says 100804, yet a report keeps its own kel type. The constructor is given
        // no timestamp, so that getter returns 0.
        const QuizoraReport r("report", "q", "ISS", "p", "a", "ok", QVariantMap{{"type", "100804"}});
        QCOMPARE(r.getKelType(), 100809);
        QCOMPARE(r.getTimestamp(), qint64(0));
        QCOMPARE(r.getReport(), QStringLiteral("report"));
        QCOMPARE(r.getAreaId(), QStringLiteral("a"));

        const ScreenCapture c(QVariantMap{{"issue_code", "ISS"},
                                          {"body", "title"},
                                          {"label", "Book"},
                                          {"type", "screencapture"},
                                          {"associated_file", "/c.png"},
                                          {"timestamp", 5}},
                              "c", onServer);
        QCOMPARE(c.getBody(), QStringLiteral("title"));
        QCOMPARE(c.getType(), QStringLiteral("screencapture"));
        // The item has no kel_type, and the 100804 in the sync data is not used in its place.
        QCOMPARE(c.getKelType(), 0);
        // Records are deleted through their base too.
        Synchronizable *p = new ScreenCapture(c);
        // Read through the base pointer, so this must reach the value held by the capture. The
        // delete that follows needs a virtual destructor in Synchronizable.
        QCOMPARE(p->getAssociatedFile(), QStringLiteral("/c.png"));
        QCOMPARE(p->reservedText(), QString());
        delete p;
    }

    void notebooks()
    {
        const QString folder = FileManager::getNotebooksFolder() + "nb1/";
        QDir().mkpath(folder);
        QFile d(folder + "descriptor.json");
        QVERIFY(d.open(QIODevice::WriteOnly));
        // The length is explicit because the text holds a zero byte, where a plain C string would
        // end: 20 bytes of JSON, the zero and 7 bytes of garbage make 28. The title must still be
        // read from the part before the zero.
        d.write(QByteArray("{\"title\":\"Quaderno\"}\0garbage", 28));
        d.close();
        const Notebook nb(QVariantMap{{"timestamp", 3}, {"kel_type", 100806}}, "nb1", QVariantMap());
        QCOMPARE(nb.getLabel(), QStringLiteral("Quaderno"));
        QCOMPARE(nb.getFolder(), folder);
        QCOMPARE(nb.getAssociatedFile(), folder + "index.html");
        QCOMPARE(nb.getKelType(), 100806);
        const Notebook copy = nb;
        QCOMPARE(copy.getLabel(), nb.getLabel());

        // Removes every notebook folder, so that nb2 has no descriptor and its label must be
        // empty, while its file path is still built from the sync id.
        QDir(FileManager::getNotebooksFolder()).removeRecursively();
        const Notebook empty = Notebook::fromSyncId("nb2");
        QCOMPARE(empty.getLabel(), QString());
        QVERIFY(empty.getAssociatedFile().endsWith("/cm/notebooks/nb2/index.html"));
        // The folder was deleted a few lines above, so finding it here shows that it is created
        // again on use.
        QVERIFY(QFileInfo::exists(FileManager::getNotebooksFolder()));
        QCOMPARE(Notebook::getFolderNames(), QStringList{"notebooks"});

        // A sync id from the data never makes a record read outside its folder.
        QFile outside(FileManager::getUserFolder() + "cm/descriptor.json");
        // This is the descriptor that ".." would lead to from the notebooks folder. As it exists
        // and has a title, the empty label below proves that it was not read, not merely that
        // nothing was there.
        QVERIFY(outside.open(QIODevice::WriteOnly));
        outside.write("{\"title\":\"outside\"}");
        outside.close();
        // Has to be set before the record is built. It covers a single warning and fails the test
        // if that warning does not come, which is why it is repeated for the second refused id.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Notebook::Notebook\\(\\) Refused sync id"));
        const Notebook evil = Notebook::fromSyncId("..");
        QCOMPARE(evil.getLabel(), QString());
        QCOMPARE(evil.getAssociatedFile(), QString());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Notebook::Notebook\\(\\) Refused sync id"));
        QCOMPARE(Notebook::fromSyncId("../nb1").getFolder(), QString());
    }

    void parseJson()
    {
        // Empty text, invalid JSON and a valid array all give the same empty result, so a caller
        // can't tell them apart.
        QVERIFY(Synchronizable::parseJsonObject(QString()).isEmpty());
        QVERIFY(Synchronizable::parseJsonObject("not json").isEmpty());
        QVERIFY(Synchronizable::parseJsonObject("[1,2]").isEmpty());
        QCOMPARE(Synchronizable::parseJsonObject("{\"a\":1}").value("a").toInt(), 1);
    }

    void synchronizedOnlyWhenTheLoginStateIsKnown()
    {
        ArchiveDbManager *ar = ArchiveDbManager::getInstance();
        // The last argument is the kel id that decides the outcome: 12 counts as synchronized and
        // 0 does not. No record is stored for "none".
        QVERIFY(ar->insertItem("on", "ISS", 1, SYNC_RES_TYPE_NOTE, "", "", 12));
        QVERIFY(ar->insertItem("off", "ISS", 1, SYNC_RES_TYPE_NOTE, "", "", 0));
        // Built from empty maps, so what isSynchronized() answers can't come from the records' own
        // data.
        const Note on(QVariantMap(), "on", QVariantMap());
        const Note off(QVariantMap(), "off", QVariantMap());
        const Note none(QVariantMap(), "none", QVariantMap());
        QVERIFY(!SSO::getInstance()->isReady());
        // The archive already has kel id 12 for this record, but while the login state is unknown
        // the answer is still no.
        QVERIFY(!on.isSynchronized());

        OnlineStatus::setTimingsForTests(2000, 600000);
        // The spy is in place before OnlineStatus starts, so a signal sent during getInstance() is
        // counted. The check below looks at the count first because wait() only notices signals
        // that arrive after it is called.
        QSignalSpy ready(SSO::getInstance(), &SSO::ready);
        OnlineStatus::getInstance();
        QVERIFY(ready.count() > 0 || ready.wait(10000));
        QVERIFY(SSO::getInstance()->isReady());
        QVERIFY(on.isSynchronized());
        QVERIFY(!off.isSynchronized());
        QVERIFY(!none.isSynchronized());
        // The archive at the time of the call counts, not the record's field.
        QVERIFY(ar->setKelId("off", 3));
        QVERIFY(off.isSynchronized());
    }
};

APP_TEST_CLASS(TestRecords)

#include "tst_records.moc"
