/*
 * Exercises what ArchiveDbManager reads from and removes in an issue's local database, joined with
 * the records of its own archive database. Contents are written first, through a short-lived
 * ContentsManager or raw SQL; insertItem() then adds the archive record under the same sync id,
 * and the views put the two together. List views are compared with single views, typed items with
 * items built from the maps, and removals with what is left on disk. init() gives every test a new
 * archive and a new VIEW database, so no test relies on rows of another.
 */
#include "issuedata/issuefixture.h"
#include "testsupport/testsupport.h"
#include "testsupport_user.h"

#include "foundation/editionconfig.h"
#include "foundation/filemanager.h"
#include "foundation/syncrestype.h"
#include "issuedata/issuemanager.h"
#include "usercontents/archivedbmanager.h"
#include "usercontents/bookmark.h"
#include "usercontents/contentkinds.h"
#include "usercontents/contentsmanager.h"
#include "usercontents/marker.h"
#include "usercontents/note.h"
#include "usercontents/screencapture.h"
#include "usercontents/syncoverlaytext.h"

#include <QJsonDocument>
#include <QSet>

#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

class TestArchiveViews : public QObject
{
    Q_OBJECT

    ArchiveDbManager *ar = nullptr;
    // The catalogue entry written in initTestCase() uses this same code; its title is what the
    // note and capture views return as "label".
    const QString code = QStringLiteral("VIEW");

    // Asked for anew at each call, and so not before initTestCase() has set the user name.
    QString dbPath() const { return FileManager::getIssueLocalDbPath(code); }

    // A failed QVERIFY leaves the function it stands in, so bad SQL marks the test as failed but
    // the calling test still runs on to its next line.
    void writeRows(const QStringList &rows) { QVERIFY(Fixture::exec(dbPath(), rows)); }

private slots:
    void initTestCase()
    {
        // The probe address points at the local machine, so the run depends on no outside server.
        EditionConfig::loadForTests(QJsonObject{{"ONLINE_PROBE_URL", "http://127.0.0.1:9/online"}});
        UserTestAccess::setUsername(QStringLiteral("vera"));
        // The title given here comes back as "label" in the note and capture maps; changing it
        // means changing those expectations too.
        Fixture::writeCatalog({Fixture::catalogIssue("VIEW", "1", "The view book", "DUVE", "2017", "1", true, true)});
    }

    // The steps depend on their order: the old manager goes before its database file, the new one
    // is taken after the file is gone, and the issue folder is made again before a ContentsManager
    // opens, because that class creates its file only inside an existing folder.
    void init()
    {
        // The instance from the previous test ends here, which leaves the member pointer stale
        // until getInstance() sets it again two lines below.
        ArchiveDbManager::destroy();
        QFile::remove(FileManager::getArchiveDbPath());
        ar = ArchiveDbManager::getInstance();
        QDir(FileManager::getIssueFolder(code)).removeRecursively();
        QDir().mkpath(FileManager::getIssueFolder(code));
        // The expected warning has to be registered before it is emitted, and a registered message
        // that never comes fails the test. So this also proves that the database really was
        // missing.
        QTest::ignoreMessage(
            QtWarningMsg, QRegularExpression("^ContentsManager::openLocalIssueDescriptorDatabase\\(\\) Unexisting DB"));
        {
            ContentsManager created(code);
        } // a new user-contents file with its tables
        QVERIFY(QFileInfo::exists(dbPath()));
    }

    void cleanupTestCase() { ArchiveDbManager::destroy(); }

    // One row for each scalar key of a note map, with its exact type and value. The 17 rows and
    // "sync_data", which noteMap() compares as a map, make up the 18 keys counted there.
    void noteMap_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("type");
        QTest::addColumn<QVariant>("value");
        // Types are listed beside the values because QVariant equality converts between numeric
        // types: an integer 500 of another width would still equal the expected value.
        const int S = QMetaType::QString, I = QMetaType::Int, B = QMetaType::Bool, D = QMetaType::Double;
        QTest::newRow("id") << "id" << I << QVariant(1);
        QTest::newRow("type") << "type" << S << QVariant("text");
        QTest::newRow("location") << "location" << S << QVariant("page");
        QTest::newRow("associated_file") << "associated_file" << S << QVariant(QString());
        QTest::newRow("page_id") << "page_id" << I << QVariant(12);
        // The note written is a page note without a recording, yet the article id and the duration
        // are expected as integer zeros and not as absent keys.
        QTest::newRow("article_id") << "article_id" << I << QVariant(0);
        QTest::newRow("note_text") << "note_text" << S << QVariant("hello");
        QTest::newRow("inplace") << "inplace" << B << QVariant(true);
        QTest::newRow("x") << "x" << D << QVariant(0.25);
        QTest::newRow("y") << "y" << D << QVariant(0.75);
        QTest::newRow("recording_duration") << "recording_duration" << I << QVariant(0);
        QTest::newRow("timestamp") << "timestamp" << I << QVariant(500);
        QTest::newRow("sync_id") << "sync_id" << S << QVariant("n1");
        QTest::newRow("issue_code") << "issue_code" << S << QVariant("VIEW");
        QTest::newRow("label") << "label" << S << QVariant("The view book");
        // True because noteMap() marks the archive record as removed; the row in the issue file
        // carries no such mark of its own in this test.
        QTest::newRow("deleted") << "deleted" << B << QVariant(true);
        QTest::newRow("kel_type") << "kel_type" << I << QVariant(100804);
    }

    // Runs once per data row, and init() runs before each of them, so the single note is written
    // anew for every key that is checked.
    void noteMap()
    {
        QFETCH(QString, key);
        QFETCH(int, type);
        QFETCH(QVariant, value);
        {
            ContentsManager writer(code);
            QVERIFY(writer.insertPageNoteInPlace("12", "hello", "text", "n1", 500, 0.25, 0.75));
        }
        // The record must exist before setItemRemoved() can mark it. The sync id "n1" is the one
        // link between it and the note row.
        QVERIFY(ar->insertItem("n1", code, 500, SYNC_RES_TYPE_NOTE, "", "o", 0));
        QVERIFY(ar->setItemRemoved("n1"));
        const QList<QVariantMap> all = ar->getAllNotesFromLocalDB(dbPath(), code);
        QCOMPARE(all.size(), 1);
        const QVariantMap note = all.first();
        // Pins the number of keys: a key added to the map fails here until the count is raised,
        // and it then deserves a data row as well.
        QCOMPARE(note.size(), 18);
        QCOMPARE(int(note.value(key).userType()), type);
        QCOMPARE(note.value(key), value);
        QCOMPARE(note.value("sync_data").toMap(), ar->getSyncData("n1"));
        // The view of one note must be the same map as its entry in the list, compared whole, so
        // the two ways of reading cannot drift apart.
        QCOMPARE(ar->getNoteFromLocalDB(dbPath(), code, "n1"), note);
    }

    // Shows where the values of a capture map come from: the title given at insertion returns as
    // "body", "label" is the issue's title from the catalogue, and "owner_id" is taken from the
    // archive record, as no owner was passed to the writer.
    void screencaptureMap()
    {
        {
            ContentsManager writer(code);
            QVERIFY(writer.insertScreenCapture("12", "/x/SC_1.png", "Title", "c1", 42));
        }
        QVERIFY(ar->insertItem("c1", code, 42, SYNC_RES_TYPE_SCREENSHOT, "", "teacher", 0));
        // value(0) gives an empty map when the list is empty, so a failed read shows up as a key
        // mismatch and not as an access out of range.
        const QVariantMap c = ar->getAllScreencapturesFromLocalDB(dbPath(), code).value(0);
        // QVariantMap hands out its keys in ascending order, so the expected names have to be
        // listed sorted. The comparison catches missing keys as well as extra ones.
        QCOMPARE(c.keys(),
                 (QStringList{"associated_file", "body", "deleted", "id", "issue_code", "kel_type", "label", "owner_id",
                              "page_id", "show_in_archive", "sync_data", "sync_id", "timestamp", "type"}));
        QCOMPARE(c.value("type"), QVariant("screencapture"));
        QCOMPARE(c.value("body"), QVariant("Title"));
        QCOMPARE(c.value("label"), QVariant("The view book"));
        QCOMPARE(c.value("owner_id"), QVariant("teacher"));
        QCOMPARE(c.value("show_in_archive"), QVariant(true));
        QCOMPARE(c.value("kel_type"), QVariant(100805));
        QCOMPARE(int(c.value("page_id").userType()), int(QMetaType::Int));
        QCOMPARE(ar->getScreencaptureFromLocalDB(dbPath(), code, "c1"), c);
    }

    // The lists read the archive's records of all their rows at once; each
    // row still carries its own record (removed mark, owner, sync data) as
    // the view of that one content gives it, and a row without a record
    // carries none.
    void listsCarryEachRowsOwnRecord()
    {
        {
            // Three notes and three captures, of which the third of each kind gets no archive
            // record. Types and texts differ so that a mix-up between rows would be visible.
            ContentsManager writer(code);
            QVERIFY(writer.insertPageNote("1", "kept", "text", "n1", 10));
            QVERIFY(writer.insertPageNote("2", "removed", "vocal", "n2", 11));
            QVERIFY(writer.insertPageNote("3", "unrecorded", "text", "n3", 12));
            QVERIFY(writer.insertScreenCapture("1", "/x/a.png", "mine", "c1", 20));
            QVERIFY(writer.insertScreenCapture("2", "/x/b.png", "shared", "c2", 21));
            QVERIFY(writer.insertScreenCapture("3", "/x/c.png", "unrecorded", "c3", 22));
        }
        QVERIFY(ar->insertItem("n1", code, 10, SYNC_RES_TYPE_NOTE, "u1", "vera", 5));
        // A record without a row in the file. It must not add a fourth note, and standing between
        // the records of n1 and n2 it keeps record positions from matching row positions.
        QVERIFY(ar->insertItem("other", code, 1, SYNC_RES_TYPE_NOTE, "", "someone", 0));
        QVERIFY(ar->insertItem("n2", code, 11, SYNC_RES_TYPE_NOTE, "", "vera", 0));
        QVERIFY(ar->setItemRemoved("n2"));
        // Recorded under another issue and before c1, although its row comes after c1 in this
        // file. Records are thus matched by sync id and not by issue code or order: pairing by
        // position would give c1 the owner "teacher".
        QVERIFY(ar->insertItem("c2", "ELSEWHERE", 21, SYNC_RES_TYPE_SCREENSHOT, "u2", "teacher", 7));
        QVERIFY(ar->insertItem("c1", code, 20, SYNC_RES_TYPE_SCREENSHOT, "", "vera", 0));

        const QList<QVariantMap> notes = ar->getAllNotesFromLocalDB(dbPath(), code);
        QCOMPARE(notes.size(), 3);
        // Collected by sync id, so the comparison below also shows that the three notes are
        // distinct. n3 has no record and still reads as not removed.
        QMap<QString, bool> deleted;
        for (const QVariantMap &note : notes) {
            const QString syncId = note.value("sync_id").toString();
            QCOMPARE(note, ar->getNoteFromLocalDB(dbPath(), code, syncId));
            deleted.insert(syncId, note.value("deleted").toBool());
        }
        QCOMPARE(deleted, (QMap<QString, bool>{{"n1", false}, {"n2", true}, {"n3", false}}));
        // The positions used from here on rely on the list keeping the order of insertion: 0 is
        // n1, and 2 is n3, the note without a record.
        QCOMPARE(notes.value(0).value("sync_data").toMap(), ar->getSyncData("n1"));
        QCOMPARE(notes.value(0).value("sync_data").toMap().value("owner_id"), QVariant("vera"));
        QVERIFY(notes.value(2).value("sync_data").toMap().isEmpty());

        const QList<QVariantMap> captures = ar->getAllScreencapturesFromLocalDB(dbPath(), code);
        QCOMPARE(captures.size(), 3);
        QMap<QString, QString> owners;
        for (const QVariantMap &capture : captures) {
            const QString syncId = capture.value("sync_id").toString();
            QCOMPARE(capture, ar->getScreencaptureFromLocalDB(dbPath(), code, syncId));
            owners.insert(syncId, capture.value("owner_id").toString());
        }
        QCOMPARE(owners, (QMap<QString, QString>{{"c1", "vera"}, {"c2", "teacher"}, {"c3", ""}}));
        // The record's own issue code survives in "sync_data", even though the list was asked for
        // the issue VIEW.
        QCOMPARE(captures.value(1).value("sync_data").toMap().value("issue_code"), QVariant("ELSEWHERE"));
        QVERIFY(captures.value(2).value("sync_data").toMap().isEmpty());
    }

    // Fixes the shapes of three maps that differ in small ways: the same piece of information may
    // have another key or another type from one kind to the next, and readers of the maps depend
    // on that.
    void bookmarkDrawingAndOverlayMaps()
    {
        {
            ContentsManager writer(code);
            QVERIFY(writer.setBookmark("12", "My mark", "b1", 77));
            QVERIFY(writer.insertPath("12", "pen", "#ff0000", "130", 4, "0.1,0.2", "p1", 88));
            QVERIFY(writer.insertOverlayText("o1", 99, 12, 12.5f, "#FF000000", "#B3FFFFFF", "Body", "[1, 2, 3, 4]"));
        }
        // The record names another issue on purpose, so that the two similar overlay keys can be
        // told apart: "issue_code" is the issue asked for and "issueCode" the one in the record.
        QVERIFY(ar->insertItem("o1", "ELSEWHERE", 99, SYNC_RES_TYPE_OVERLAY_TEXT, "", "", 0));
        const QVariantMap b = ar->getBookmarkFromLocalDB(dbPath(), code, "b1");
        QCOMPARE(b.keys(),
                 (QStringList{"article_id", "issue_code", "kel_type", "label", "page_id", "show_in_archive",
                              "sync_data", "sync_id", "timestamp"}));
        // A bookmark gives its time as a string, a drawing gives it as an unsigned integer. The
        // type gets its own check, since comparing values alone could pass through a conversion.
        QCOMPARE(b.value("timestamp"), QVariant("77"));
        QCOMPARE(int(b.value("timestamp").userType()), int(QMetaType::QString));
        QCOMPARE(b.value("label"), QVariant("My mark"));
        QCOMPARE(b.value("kel_type"), QVariant(100801));
        // b1 was never entered in the archive, so its sync data is an empty map while the rest of
        // the view is still filled.
        QVERIFY(b.value("sync_data").toMap().isEmpty());

        // This getter takes the issue code first and the path second, the reverse of the other
        // views. Both are strings, so the compiler does not notice a swap.
        const QVariantMap p = ar->getMarkerFromLocalDB(code, dbPath(), "p1");
        QCOMPARE(p.keys(),
                 (QStringList{"alpha_channel", "color", "id", "issue_code", "kel_type", "location", "page_id", "points",
                              "show_in_archive", "sync_data", "timestamp", "type", "weight"}));
        QCOMPARE(p.value("location"), QVariant("page"));
        QCOMPARE(int(p.value("timestamp").userType()), int(QMetaType::UInt));
        // The stored type is not the word passed in: insertPath() was given "pen" together with
        // "130", and the row reads back as "marker".
        QCOMPARE(p.value("type"), QVariant("marker"));
        QCOMPARE(p.value("kel_type"), QVariant(100802));

        const QVariantMap o = ar->getOverlayTextFromLocalDB(dbPath(), code, "o1");
        QCOMPARE(o.keys(),
                 (QStringList{"bg_color", "body", "boundsRect", "font_color", "font_size", "id", "issueCode",
                              "issue_code", "kel_type", "page_id", "rect", "sync_id", "text", "timestamp"}));
        // Three pairs of keys carry the same value under two names. A change to one of a pair has
        // to reach the other.
        QCOMPARE(o.value("id"), o.value("sync_id"));
        QCOMPARE(o.value("text"), o.value("body"));
        QCOMPARE(o.value("boundsRect"), o.value("rect"));
        QCOMPARE(o.value("issue_code"), QVariant(code));
        QCOMPARE(o.value("issueCode"), QVariant("ELSEWHERE"));
        // A sync id that is not in the file gives an empty map, which is how a caller tells that
        // nothing was found.
        QVERIFY(ar->getOverlayTextFromLocalDB(dbPath(), code, "none").isEmpty());
    }

    // Each table of the user-contents file that keeps contents by sync id
    // belongs to one described kind, each resource type is described once,
    // and each description has what its home and its way to the server
    // call for: a kind added to the file or to the types without its
    // description, or described by halves, is caught here.
    void everyKindIsDescribedAsTheFileHasIt()
    {
        // Gathers the tables from the file itself, not from a list kept here, so a new table with
        // a sync_id column joins the check by itself. Column 1 of a table_info row is the column's
        // name.
        QSet<QString> inFile;
        for (const QVariantList &table : Fixture::rows(dbPath(), "SELECT name FROM sqlite_master WHERE type = 'table'"))
            for (const QVariantList &column :
                 Fixture::rows(dbPath(), "PRAGMA table_info(" + table.value(0).toString() + ")"))
                if (column.value(1).toString() == QLatin1String("sync_id"))
                    inFile.insert(table.value(0).toString());
        // Without this, a file that could not be read and an empty list of kinds would agree in
        // the comparison further down.
        QVERIFY(!inFile.isEmpty());

        QSet<QString> described;
        for (const ContentKind &kind : ContentKinds::all()) {
            // Compares addresses, so find() has to return the very element that all() hands out.
            // The loop must go by reference, since a copy would have another address.
            QCOMPARE(ContentKinds::find(kind.resType), &kind);
            const QByteArray name = kind.name;
            // The two homes whose contents are stored on the device. The checks on reading,
            // removing, storing and attachments apply to these.
            const bool kept = kind.home == ContentKind::IssueFile || kind.home == ContentKind::NotebookFolder;
            // Equality of two conditions, so it works both ways: a kind kept in the issue file
            // must list tables, and a kind kept elsewhere must list none.
            QVERIFY2((kind.home == ContentKind::IssueFile) == !kind.tables.isEmpty(), name);
            QVERIFY2(!kept || (kind.read && kind.remove && kind.store), name);
            // These checks are implications written with "or". This one reads: a kind that can be
            // read and does not travel as a package needs a descriptor.
            QVERIFY2(kind.travel == ContentKind::Package || !kind.read || kind.descriptor, name);
            // Whatever travels otherwise than by descriptor alone has to know how to pack itself,
            // and the next check asks for an attachment folder too if the kind is kept on the
            // device.
            QVERIFY2(kind.travel == ContentKind::Descriptor || kind.pack, name);
            QVERIFY2(!kept || kind.travel == ContentKind::Descriptor || kind.attachmentFolder, name);
            for (const QString &table : kind.tables) {
                // No table may belong to two kinds, nor be listed twice by one, or it would be
                // unclear which description governs its rows.
                QVERIFY2(!described.contains(table), qPrintable(table));
                described.insert(table);
            }
        }
        // Catches both directions: a table with sync ids that no kind claims, and a kind that
        // names a table the file does not have.
        QCOMPARE(described, inFile);

        // Walks the numbers between the two constants, so the types in this range have to be
        // consecutive. A type numbered beyond the upper bound is not visited unless the bound
        // moves with it.
        for (int type = SYNC_RES_TYPE_BOOKMARK; type <= SYNC_RES_TYPE_QUIZORA_REPORT; ++type)
            QVERIFY2(ContentKinds::find(type), qPrintable(QString::number(type)));
        // The value for no type and plain zero must find nothing, so callers can use the null
        // result as the sign of an unknown type.
        QVERIFY(!ContentKinds::find(SYNC_RES_TYPE_NONE));
        QVERIFY(!ContentKinds::find(0));
    }

    // The typed items the synchronisation sends are the ones the archive's
    // record maps made, descriptor for descriptor, time for time.
    void typedItemsAreTheRowMapsItems()
    {
        {
            ContentsManager writer(code);
            // 0.7 has no exact binary form, unlike 0.25, so a detour through a shorter floating
            // type on one of the two paths would show in the JSON text.
            QVERIFY(writer.insertPageNoteInPlace("12", "hello", "text", "n1", 500, 0.25, 0.7));
            QVERIFY(writer.insertArticleVocalNote("33", "/x/vocal.mp4", 9, "n2", 501));
            QVERIFY(writer.insertPath("12", "marker", "255,0,0", "130", 4, "0.1,0.2,3,4.5", "p1", 88));
            QVERIFY(writer.setMarkers("34", "serialized", "m1", 89));
            QVERIFY(writer.insertOverlayText("o1", 99, 12, 12.5f, "#FF000000", "#B3FFFFFF", "Body", "[1, 2.5, 3, 4]"));
            QVERIFY(writer.setBookmark("12", "My mark", "b1", 77));
            QVERIFY(writer.insertScreenCapture("12", "/x/SC_1.png", "Title", "c1", 42));
        }
        // Descriptors are compared as compact JSON text. QVariantMap keeps its keys sorted, so
        // equal contents give equal text, and a mismatch prints readably.
        const auto json = [](const QVariantMap &descriptor) {
            return QJsonDocument::fromVariant(descriptor).toJson(QJsonDocument::Compact);
        };
        // Reads one content straight into a typed item. The type must be a described one, because
        // the result of the lookup is dereferenced at once.
        const auto typed = [&](int type, const QString &syncId) {
            return ar->readLocal(*ContentKinds::find(type), code, syncId);
        };
        // Takes the common base class, so the same descriptor function runs on the item read
        // directly and on the one built from a map. A difference can then come only from how the
        // two were filled.
        const auto describe = [](int type, const Synchronizable &item) {
            return ContentKinds::find(type)->descriptor(item);
        };

        // n1 is a text note placed on a page and n2 a vocal note on an article, so both locations
        // and the recording fields are covered.
        for (const QString &id : {QStringLiteral("n1"), QStringLiteral("n2")}) {
            const QVariantMap map = ar->getNoteFromLocalDB(dbPath(), code, id);
            const Note fromMap(map, id, QVariantMap());
            const ContentKind::Local local = typed(SYNC_RES_TYPE_NOTE, id);
            QVERIFY(local.item);
            // The cast is valid because a read under the note type yields a Note. The reference
            // points into local, which has to stay in scope while it is used.
            const auto &note = static_cast<const Note &>(*local.item);
            QCOMPARE(json(describe(SYNC_RES_TYPE_NOTE, note)), json(describe(SYNC_RES_TYPE_NOTE, fromMap)));
            // These getters are compared directly, so they count whether or not the descriptor
            // carries their values.
            QCOMPARE(note.getRecordingDuration(), fromMap.getRecordingDuration());
            QCOMPARE(note.getTimestamp(), fromMap.getTimestamp());
            QCOMPARE(note.getLabel(), fromMap.getLabel());
            QCOMPARE(note.getKelType(), fromMap.getKelType());
            QCOMPARE(local.updated, map.value("timestamp"));
        }
        // Both ids are read under one resource type although p1 was written by insertPath() and m1
        // by setMarkers(). The reader has to find the right one from the sync id alone.
        for (const QString &id : {QStringLiteral("p1"), QStringLiteral("m1")}) {
            const QVariantMap map = ar->getMarkerFromLocalDB(code, dbPath(), id);
            const ContentKind::Local local = typed(SYNC_RES_TYPE_MARKER_LINE, id);
            QVERIFY(local.item);
            QCOMPARE(json(describe(SYNC_RES_TYPE_MARKER_LINE, *local.item)),
                     json(describe(SYNC_RES_TYPE_MARKER_LINE, Marker(map, id, QVariantMap()))));
            QCOMPARE(local.updated, map.value("timestamp"));
        }
        {
            const QVariantMap map = ar->getOverlayTextFromLocalDB(dbPath(), code, "o1");
            const ContentKind::Local local = typed(SYNC_RES_TYPE_OVERLAY_TEXT, "o1");
            QVERIFY(local.item);
            QCOMPARE(json(describe(SYNC_RES_TYPE_OVERLAY_TEXT, *local.item)),
                     json(describe(SYNC_RES_TYPE_OVERLAY_TEXT, SyncOverlayText(map, "o1", QVariantMap()))));
            QCOMPARE(local.updated, map.value("timestamp"));
        }
        {
            const QVariantMap map = ar->getBookmarkFromLocalDB(dbPath(), code, "b1");
            const ContentKind::Local local = typed(SYNC_RES_TYPE_BOOKMARK, "b1");
            QVERIFY(local.item);
            QCOMPARE(json(describe(SYNC_RES_TYPE_BOOKMARK, *local.item)),
                     json(describe(SYNC_RES_TYPE_BOOKMARK, Bookmark(map, "b1", QVariantMap()))));
            QCOMPARE(local.updated, map.value("timestamp"));
        }
        {
            const QVariantMap map = ar->getScreencaptureFromLocalDB(dbPath(), code, "c1");
            const ScreenCapture fromMap(map, "c1", QVariantMap());
            const ContentKind::Local local = typed(SYNC_RES_TYPE_SCREENSHOT, "c1");
            QVERIFY(local.item);
            // Captures are compared getter by getter instead of through describe(), as a kind that
            // travels as a package is allowed to have no descriptor.
            const auto &capture = static_cast<const ScreenCapture &>(*local.item);
            QCOMPARE(capture.getBody(), fromMap.getBody());
            QCOMPARE(capture.getPageId(), fromMap.getPageId());
            QCOMPARE(capture.getAssociatedFile(), fromMap.getAssociatedFile());
            QCOMPARE(capture.getTimestamp(), fromMap.getTimestamp());
            QCOMPARE(capture.getKelType(), fromMap.getKelType());
            QCOMPARE(local.updated, map.value("timestamp"));
        }
        // A content that is not there gives no item.
        for (int type : {SYNC_RES_TYPE_NOTE, SYNC_RES_TYPE_MARKER_LINE, SYNC_RES_TYPE_OVERLAY_TEXT,
                         SYNC_RES_TYPE_BOOKMARK, SYNC_RES_TYPE_SCREENSHOT})
            QVERIFY(!typed(type, "none").item);
        // After all these reads, found or not, the temporary connection must be unregistered
        // again. Its name is fixed, so one left behind would collide with the next use.
        QVERIFY(!QSqlDatabase::contains(ArchiveDbManager::TEMP_CONNECTION_NAME));
    }

    // SQLite creates a missing file when it is opened for writing, so the views have to check for
    // the file first. Neither the database nor its folder may appear because somebody looked.
    void missingFilesAreNeverCreated()
    {
        const QString path = FileManager::getIssueLocalDbPath("ABSENT");
        QVERIFY(ar->getAllNotesFromLocalDB(path, "ABSENT").isEmpty());
        QVERIFY(ar->getAllScreencapturesFromLocalDB(path, "ABSENT").isEmpty());
        QVERIFY(ar->getNoteFromLocalDB(path, "ABSENT", "x").isEmpty());
        QVERIFY(ar->getOverlayTextFromLocalDB(QString(), "ABSENT", "x").isEmpty());
        QVERIFY(!QFileInfo::exists(path));
        QVERIFY(!QFileInfo::exists(FileManager::getIssueFolder("ABSENT")));
        QVERIFY(!QSqlDatabase::contains(ArchiveDbManager::TEMP_CONNECTION_NAME));
    }

    // Reads VIEW, then VIEW2, then VIEW again. The differing counts, 1 and 2, and the final text
    // would give away a connection still bound to the file read before.
    void twoIssuesInARow()
    {
        {
            ContentsManager writer(code);
            QVERIFY(writer.insertPageNote("1", "first", "text", "f", 1));
        }
        // init() prepares the VIEW folder alone, so this one is made here. Its database must still
        // be missing, or the warning expected next would not come.
        QDir().mkpath(FileManager::getIssueFolder("VIEW2"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Unexisting DB"));
        {
            ContentsManager writer("VIEW2");
            QVERIFY(writer.insertPageNote("1", "second", "text", "s", 1));
            QVERIFY(writer.insertPageNote("1", "third", "text", "t", 1));
        }
        QCOMPARE(ar->getAllNotesFromLocalDB(dbPath(), code).size(), 1);
        QCOMPARE(ar->getAllNotesFromLocalDB(FileManager::getIssueLocalDbPath("VIEW2"), "VIEW2").size(), 2);
        QCOMPARE(ar->getAllNotesFromLocalDB(dbPath(), code).first().value("note_text"), QVariant("first"));
    }

    // The reader's issue stays open while the archive reads the same file. The view must use a
    // connection of its own: closing or replacing VIEW_local would break the insertion that
    // follows.
    void viewsLeaveTheOpenIssueAlone()
    {
        IssueManager *im = IssueManager::getInstance();
        im->setIssue(code);
        QVERIFY(im->insertPageNote("1", "open issue", "text", "oi", 1));
        QCOMPARE(ar->getAllNotesFromLocalDB(dbPath(), code).size(), 1);
        QVERIFY(QSqlDatabase::contains("VIEW_local"));
        QVERIFY(im->insertPageNote("1", "again", "text", "oi2", 2));
        QCOMPARE(im->getAllNotes().size(), 2);
    }

    // The resource types are written as numbers, so renumbering a type, which would orphan records
    // already stored, fails here. An empty table name stands for "no row goes", with the result
    // false.
    void removeItem_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("table");
        QTest::addColumn<bool>("result");
        QTest::newRow("bookmark") << 100801 << "bookmark" << true;
        QTest::newRow("drawing") << 100802 << "path" << true;
        QTest::newRow("note") << 100804 << "note" << true;
        QTest::newRow("capture") << 100805 << "screencapture" << true;
        QTest::newRow("overlay") << 100807 << "overlaytext" << true;
        QTest::newRow("highlight") << 100803 << "" << false;
        QTest::newRow("test report") << 100809 << "" << false;
    }

    void removeItem()
    {
        QFETCH(int, type);
        QFETCH(QString, table);
        QFETCH(bool, result);
        // All five tables hold the same sync id, so nothing but the type in the archive record can
        // decide which row goes. A removal that tried every table would be caught by the counts.
        writeRows({"INSERT INTO bookmark (page_id, sync_id) VALUES (1, 'item')",
                   "INSERT INTO path (sync_id) VALUES ('item')", "INSERT INTO note (sync_id) VALUES ('item')",
                   "INSERT INTO screencapture (sync_id) VALUES ('item')",
                   "INSERT INTO overlaytext (sync_id) VALUES ('item')"});
        QVERIFY(ar->insertItem("item", code, 1, type, "", "", 0));
        // Registered for the refused types alone, because an expected warning that never comes
        // would fail the other rows.
        if (!result)
            QTest::ignoreMessage(
                QtWarningMsg,
                QRegularExpression("^ArchiveDbManager::removeItemFromLocalDb\\(\\) Invalid resource type "
                                   + QString::number(type)));
        QCOMPARE(ar->removeItemFromLocalDb("item"), result);
        for (const QString &t : QStringList{"bookmark", "path", "note", "screencapture", "overlaytext"}) {
            const int left = Fixture::rows(dbPath(), "SELECT count(*) FROM " + t).at(0).at(0).toInt();
            // For type 100804, note must be left with 0 rows and the other four with 1. For the
            // refused types no name matches, so all five must keep theirs.
            QCOMPARE(left, t == table ? 0 : 1);
        }
        QVERIFY(ar->itemExists("item")); // the archive row is the caller's
        QVERIFY(!QSqlDatabase::contains(ArchiveDbManager::TEMP_CONNECTION_NAME));
    }

    // Two ways of having no file to remove from: a record whose issue has no folder, and a sync id
    // with no record at all. Both warn alike and return false.
    void removeItemWithoutIssueFile()
    {
        QVERIFY(ar->insertItem("lost", "GONE", 1, SYNC_RES_TYPE_NOTE, "", "", 0));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Unexisting db file"));
        QVERIFY(!ar->removeItemFromLocalDb("lost"));
        // One registration covers one message, so the second call needs its own.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Unexisting db file"));
        QVERIFY(!ar->removeItemFromLocalDb("unknown"));
        // The failed removal must not have created the issue's folder on its way.
        QVERIFY(!QFileInfo::exists(FileManager::getIssueFolder("GONE")));
    }

    // Paths are relative to the user's folder. The third starts inside the capture folder but
    // climbs three levels, through VIEW and issues, to victim.txt in the user's folder; comparing
    // the beginning of the raw text would accept it.
    void captureFilesOnlyInTheirFolder_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("capture folder") << "issues/VIEW/screenCaptures/SC_1.png" << true;
        QTest::newRow("issue database") << "issues/VIEW/issue.sqlite" << false;
        QTest::newRow("climbing out") << "issues/VIEW/screenCaptures/../../../victim.txt" << false;
        QTest::newRow("another user") << "../mallory/victim.txt" << false;
    }

    void captureFilesOnlyInTheirFolder()
    {
        QFETCH(QString, where);
        QFETCH(bool, deleted);
        const QString file = FileManager::getUserFolder() + where;
        // The capture folder has to exist even for the other rows, since the climbing path passes
        // through it before going up.
        QDir().mkpath(FileManager::getIssueFolder(code) + "screenCaptures");
        QDir().mkpath(QFileInfo(file).absolutePath());
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("image");
        }
        writeRows(
            {"INSERT INTO screencapture (associated_file, sync_id) VALUES (" + Fixture::sqlText(file) + ", 'cap')"});
        QVERIFY(ar->insertItem("cap", code, 1, SYNC_RES_TYPE_SCREENSHOT, "", "", 0));
        if (!deleted)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Refused capture file"));
        // Succeeds whether or not the file was refused: the row is removed in all four cases, and
        // only the deletion of the file depends on where it lies.
        QVERIFY(ar->removeItemFromLocalDb("cap"));
        QCOMPARE(QFileInfo::exists(file), !deleted);
        QCOMPARE(Fixture::rows(dbPath(), "SELECT count(*) FROM screencapture").at(0).at(0).toInt(), 0);
        // A capture whose file is already gone still loses its row.
        writeRows({"INSERT INTO screencapture (associated_file, sync_id) VALUES ('/nowhere/x.png', 'cap')"});
        // Works under the same id a second time because removeItemFromLocalDb() leaves the archive
        // record in place.
        QVERIFY(ar->removeItemFromLocalDb("cap"));
        QCOMPARE(Fixture::rows(dbPath(), "SELECT count(*) FROM screencapture").at(0).at(0).toInt(), 0);
    }

    // A notebook has no row in an issue file: its sync id names a folder under the notebooks
    // folder, which is removed with everything in it. That makes the check of the id the one
    // barrier before a recursive deletion.
    void notebookFolders()
    {
        const QString folder = FileManager::getNotebooksFolder() + "nb1/";
        QDir().mkpath(folder + "media");
        QFile f(folder + "index.html");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        // The issue code is null, as a notebook is found by its sync id and needs no issue.
        QVERIFY(ar->insertItem("nb1", QString(), 1, SYNC_RES_TYPE_NOTEBOOK_DOC, "", "", 0));
        QVERIFY(ar->removeItemFromLocalDb("nb1"));
        QVERIFY(!QFileInfo::exists(folder));
        QVERIFY(ar->removeItemFromLocalDb("nb1")); // already gone
        QVERIFY(QFileInfo::exists(FileManager::getNotebooksFolder()));

        // A sync id from the data never names a folder outside the notebooks.
        const QString victim = FileManager::getUserFolder() + "victim/";
        QDir().mkpath(victim);
        // The last id begins like an ordinary name but resolves to the parent of the notebooks
        // folder, just as ".." does.
        for (const QString &evil : {QStringLiteral("../../victim"), QStringLiteral(".."), QStringLiteral("a/../..")}) {
            QVERIFY(ar->insertItem(evil, QString(), 1, SYNC_RES_TYPE_NOTEBOOK_DOC, "", "", 0));
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Refused notebook sync id"));
            // False here, unlike a refused capture file: there a row could still be removed, here
            // nothing was done.
            QVERIFY(!ar->removeItemFromLocalDb(evil));
        }
        QVERIFY(QFileInfo::exists(victim));
        QVERIFY(QFileInfo::exists(FileManager::getNotebooksFolder()));
    }

    // The file exists but holds 5000 bytes that are no SQLite database, so a check for existence
    // passes and the statements fail. Views answer with empty results, and removal reports false.
    void damagedIssueFile()
    {
        QFile f(dbPath());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray(5000, 'q'));
        f.close();
        QVERIFY(ar->getAllNotesFromLocalDB(dbPath(), code).isEmpty());
        QVERIFY(ar->getBookmarkFromLocalDB(dbPath(), code, "x").isEmpty());
        QVERIFY(ar->insertItem("n", code, 1, SYNC_RES_TYPE_NOTE, "", "", 0));
        QVERIFY(!ar->removeItemFromLocalDb("n"));
        // The unchanged size shows that neither reading nor removing tried to rebuild the damaged
        // file.
        QCOMPARE(QFileInfo(dbPath()).size(), 5000);
    }

    // A table lacking most columns must still give a usable map: keys of absent columns are there
    // with a typed default, such as 0 for "id" and false for "inplace".
    void missingColumnsReadAsEmpty()
    {
        // The file from init() has the full tables, so it is removed and a narrower one made in
        // its place.
        QFile::remove(dbPath());
        writeRows({"CREATE TABLE note (sync_id TEXT, note_text TEXT)", "INSERT INTO note VALUES ('s', NULL)"});
        const QVariantMap note = ar->getAllNotesFromLocalDB(dbPath(), code).value(0);
        QCOMPARE(note.value("sync_id"), QVariant("s"));
        QCOMPARE(note.value("note_text"), QVariant(QString()));
        QCOMPARE(note.value("id"), QVariant(0));
        QCOMPARE(note.value("inplace"), QVariant(false));
    }
};

APP_TEST_CLASS(TestArchiveViews)

#include "tst_archiveviews.moc"
