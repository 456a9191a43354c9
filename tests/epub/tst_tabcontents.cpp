/*
 * Puts content tiles, the lists holding them and the database of stored rows through real clicks,
 * downloads and files. Each test sets the network state before it builds a tile, because that
 * state decides whether the tile shows a stored file or starts a download. Pictures come from a
 * test publisher and land below the fixture's home, which is reset before every test. The list
 * tests then follow a row from the input map to the tile, the database and the signal a click
 * sends out.
 */
#include "epubfixture.h"

#include "accounts/onlinestatus.h"
#include "epub/tabcontentsdbmanager.h"
#include "epub/tabcontentslist.h"
#include "epub/tabcontentslistitem.h"
#include "foundation/filemanager.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QMovie>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QtTest>

namespace {
// Upper limit in milliseconds for anything that depends on the network; the waits end as soon as
// their condition holds.
const int kWait = 20000;

// JPEG is lossy, so the tests tell pictures apart by their size and not by their colour. The
// buffer writes straight into the byte array that is returned.
QByteArray jpeg(QColor colour, int w = 30, int h = 40)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(colour);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "JPG");
    return bytes;
}

// The file is closed when f goes out of scope, so the bytes are on disk before a tile is built on
// the path.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(bytes);
}

void click(QWidget *w)
{
    QTest::mousePress(w, Qt::LeftButton);
    QTest::mouseRelease(w, Qt::RightButton);
}

// The index must name an existing layout entry, since itemAt() gives null past the end. An entry
// holding another kind of widget yields null.
TabContentsListItem *tileAt(TabContentsList &list, int i)
{
    return qobject_cast<TabContentsListItem *>(list.rowLayout()->itemAt(i)->widget());
}

} // namespace

class TestTabContents : public QObject
{
    Q_OBJECT

    EpubFixture &env = EpubFixture::shared();

    // The singleton has to be made anew, as one left by an earlier test may already report online.
    // Build the tile right afterwards, before a probe can answer.
    void goOffline()
    {
        OnlineStatus::destroy();
        OnlineStatus::getInstance(); // false until its first probe answers
    }
    // Polls with qWait() because the probe's answer needs a running event loop. Returns the state
    // reached, so a timeout shows up as a failed QVERIFY in the caller.
    bool goOnline()
    {
        OnlineStatus::destroy();
        OnlineStatus *status = OnlineStatus::getInstance();
        QElapsedTimer t;
        t.start();
        while (!status->isOnline() && t.elapsed() < kWait)
            QTest::qWait(20);
        return status->isOnline();
    }

private slots:
    void initTestCase() { QVERIFY(env.isValid()); }
    void init() { env.reset(); }
    void cleanupTestCase() { OnlineStatus::destroy(); }

    // The signal follows from the exact tab name: "EPUB" and "GRAVO" have their own, while
    // "SUPPLO" and even "epub" fall back to the item signal.
    void clickSignal_data()
    {
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("expected");
        QTest::newRow("EPUB") << "EPUB"
                              << "epub";
        QTest::newRow("epub lower case") << "epub"
                                         << "item";
        QTest::newRow("GRAVO") << "GRAVO"
                               << "gravo";
        QTest::newRow("SUPPLO") << "SUPPLO"
                                << "item";
    }

    // Each signal carries a different constructor argument, so the text collected shows both which
    // signal fired and what it passed on. For the GRAVO row the list must be exactly "gravo P1"; a
    // second signal from the same click would make it longer and fail.
    void clickSignal()
    {
        QFETCH(QString, tab);
        QFETCH(QString, expected);
        goOffline();
        TabContentsListItem tile(tab, "http://url", "Label", QString(), QString(), "P1", QVariantMap{{"id", "b"}});
        QStringList got;
        connect(&tile, &TabContentsListItem::itemClicked, this, [&](const QString &v) { got << "item " + v; });
        connect(&tile, &TabContentsListItem::gravoClicked, this, [&](const QString &v) { got << "gravo " + v; });
        connect(&tile, &TabContentsListItem::epubClicked, this,
                [&](const QVariantMap &m) { got << "epub " + m.value("id").toString(); });
        click(&tile);
        const QString value = expected == "item" ? "http://url" : expected == "gravo" ? "P1" : "b";
        QCOMPARE(got, QStringList{expected + " " + value});
        QVERIFY(tile.thumbnailLabel()->movie()); // offline, no file
        QVERIFY(tile.thumbnailLabel()->styleSheet().contains("3px solid #838383"));
    }

    // No event loop runs between building the tile and the checks, so the stored picture has to be
    // in place when the constructor returns.
    void offlineStoredFile()
    {
        goOffline();
        const QString path = env.home() + "/stored.jpg";
        writeBytes(path, jpeg(Qt::blue));
        TabContentsListItem tile("SUPPLO", "", "L", path, "http://unused", "P", QVariantMap());
        QVERIFY(!tile.thumbnailLabel()->movie());
        QVERIFY(!tile.thumbnailLabel()->pixmap(Qt::ReturnByValue).isNull());
    }

    // The stored file is 10x10 and the served one 30x40, so the size found on disk at the end
    // proves that the download replaced it.
    void onlineDownload()
    {
        QVERIFY(goOnline());
        const QString path = env.home() + "/thumb.jpg";
        writeBytes(path, jpeg(Qt::blue, 10, 10));
        env.serve("thumb.jpg", jpeg(Qt::green, 30, 40));
        TabContentsListItem tile("EPUB", "", "L", path, env.url("thumb.jpg"), "P",
                                 QVariantMap{{"id", "b"}, {"cover", env.url("thumb.jpg")}});
        QVERIFY(tile.thumbnailReply());
        // While the reply is open the label stays without a picture, although a stored file
        // exists.
        QVERIFY(tile.thumbnailLabel()->pixmap(Qt::ReturnByValue).isNull());
        QTRY_VERIFY_WITH_TIMEOUT(!tile.thumbnailReply(), kWait);
        QCOMPARE(QImage(path).size(), QSize(30, 40));
        // The book map starts with the server address as its cover and holds the local path once
        // the picture is stored.
        QCOMPARE(tile.epub().value("cover").toString(), path);
    }

    // An answer that is no picture must not overwrite the 10x10 file. The first tile lives in its
    // own block so that it is gone before the second one uses the same path.
    void onlineBadAnswers()
    {
        QVERIFY(goOnline());
        const QString path = env.home() + "/kept.jpg";
        writeBytes(path, jpeg(Qt::blue, 10, 10));
        env.serve("junk.jpg", "no image at all");
        {
            TabContentsListItem tile("SUPPLO", "", "L", path, env.url("junk.jpg"), "P", QVariantMap());
            QTRY_VERIFY_WITH_TIMEOUT(!tile.thumbnailReply(), kWait);
            QCOMPARE(QImage(path).size(), QSize(10, 10)); // the stored file survives
        }
        // A local path is no download address: the failure shows the stored file.
        TabContentsListItem tile("EPUB", "", "L", path, path, "P", QVariantMap{{"cover", path}});
        QTRY_VERIFY_WITH_TIMEOUT(!tile.thumbnailLabel()->pixmap(Qt::ReturnByValue).isNull(), kWait);
    }

    // The 1500 ms delay keeps the reply pending while the tile is deleted. The short wait
    // afterwards runs the event loop, where a handler still bound to the dead tile would show
    // itself.
    void destroyWhileDownloading()
    {
        QVERIFY(goOnline());
        env.serve("slow.jpg", jpeg(Qt::green));
        SamplePublisher::Fault delay;
        delay.delayMs = 1500;
        env.publisher().setFault("/epub/slow.jpg", delay);
        auto *tile =
            new TabContentsListItem("SUPPLO", "", "L", env.home() + "/x.jpg", env.url("slow.jpg"), "P", QVariantMap());
        QVERIFY(tile->thumbnailReply());
        delete tile;
        QTest::qWait(100);
        QVERIFY(!QFile::exists(env.home() + "/x.jpg"));
    }

    void listOfContents()
    {
        goOffline();
        const QString folder = FileManager::getSupploFolder();
        TabContentsList list("SUPPLO", folder);
        QSignalSpy clicked(&list, &TabContentsList::tabItemClicked);
        QVariantMap row{{"productID", "7"}, {"URL", "http://item/7"}, {"label", "Seven"}, {"icon", "http://icon/7"}};
        // The same row twice gives two tiles but one database record, because both share one
        // product id; the empty list adds neither.
        list.addItems(QVariantList{row, row}, false);
        list.addItems(QVariantList(), false);
        QCOMPARE(list.rowLayout()->count(), 2);
        const QVariantList stored = TabContentsDbManager::getInstance()->getItemsByTabName("SUPPLO");
        QCOMPARE(stored.size(), 1);
        // Stored names are the tab name, an underscore and the product id, here "SUPPLO" and "7",
        // which also form the thumbnail's file name. Without the prefix, equal ids from two tabs
        // would collide.
        QCOMPARE(stored.at(0).toMap().value("productID").toString(), QString("SUPPLO_7"));
        QCOMPARE(stored.at(0).toMap().value("thumb_path").toString(), folder + "SUPPLO_7.jpg");
        click(tileAt(list, 0));
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(clicked.at(0).at(0).toString(), QString("http://item/7"));

        // Rows read back keep their stored name and thumbnail path.
        list.clear();
        list.addItems(stored, true);
        // The stretch is a layout entry too, so the count of 2 is one tile plus the stretch, and
        // clear() has to remove both.
        list.addStretch();
        QCOMPARE(list.rowLayout()->count(), 2);
        QCOMPARE(TabContentsDbManager::getInstance()->getItemsByTabName("SUPPLO").size(), 1);
        list.clear();
        QCOMPARE(list.rowLayout()->count(), 0);
    }

    void listOfEPubs()
    {
        goOffline();
        const QString folder = FileManager::getTabContentsFolder();
        // A pointer, because the spy needs the list to exist when it is made but is deleted only
        // after the list has gone.
        QSignalSpy *clicked = nullptr;
        {
            TabContentsList list("EPUB", folder);
            clicked = new QSignalSpy(&list, &TabContentsList::ePubClicked);
            QVariantMap book{{"id", "b9"},
                             {"epub_url", "http://x/b9.epub"},
                             {"titolo", "Nine"},
                             {"cover", "http://x/b9.jpg"},
                             {"formato", "EPUB3"}};
            // The second id would lead out of the folder, so no directory may appear there. It
            // still gets a tile at index 1, which puts the content tile added later at index 2.
            list.addEPubs(QVariantList{book, QVariantMap{{"id", "../../up"}}}, false);
            QVERIFY(QDir(folder + "EPUB_b9").exists());
            QVERIFY(!QDir(folder + "../../up").exists());
            const QVariantMap stored = TabContentsDbManager::getInstance()->getEPubById("b9");
            QCOMPARE(stored.value("cover").toString(), folder + "EPUB_b9/cover.jpg");
            QCOMPARE(stored.value("epub_path").toString(), folder + "EPUB_b9/");
            click(tileAt(list, 0));
            QCOMPARE(clicked->count(), 1);
            // The reported map gains the local folder but keeps the server's cover address, unlike
            // the stored record, whose cover is the local path.
            const QVariantMap reported = clicked->at(0).at(0).toMap();
            QCOMPARE(reported.value("epub_path").toString(), folder + "EPUB_b9/");
            QCOMPARE(reported.value("cover").toString(), QString("http://x/b9.jpg"));

            // Content tiles in a list named EPUB emit a signal no relay takes.
            list.addItems(QVariantList{QVariantMap{{"productID", "c"}}}, false);
            click(tileAt(list, 2));
            QCOMPARE(clicked->count(), 1);
            list.addGravo(QVariantMap{{"issue_code", "G1"}});
        }
        delete clicked;
        // The stored book outlives the list and the database object (which
        // the service owner ends, not the list).
        QVERIFY(QSqlDatabase::contains(TabContentsDbManager::CONNECTION_NAME));
        // Ending the object also drops its connection, so the title read next comes from the
        // database opened again and not from memory.
        TabContentsDbManager::destroy();
        QVERIFY(!QSqlDatabase::contains(TabContentsDbManager::CONNECTION_NAME));
        QCOMPARE(TabContentsDbManager::getInstance()->getEPubById("b9").value("titolo").toString(), QString("Nine"));

        TabContentsList gravo("GRAVO", folder);
        QSignalSpy gravoClicked(&gravo, &TabContentsList::gravoClicked);
        gravo.addGravo(QVariantMap{{"issue_code", "G1"}, {"label", "Issue"}});
        click(tileAt(gravo, 0));
        QCOMPARE(gravoClicked.count(), 1);
        QCOMPARE(gravoClicked.at(0).at(0).toString(), QString("G1"));
    }
};

APP_TEST_CLASS(TestTabContents)

#include "tst_tabcontents.moc"
