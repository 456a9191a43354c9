/*
 * Checks that generated sync ids stay unique across threads, that attachment links are either
 * split into a user and a sync id or turned down, and that changes in the archive reach the
 * synchronisation as a not-synced state. Sync is a singleton, so the tests that look at its state
 * destroy it first and attach their signal spies to the new instance. The stored-change test
 * follows one path: a write to the store makes UserContents emit contentChanged, and Sync answers
 * with notSynced.
 */
#include "testsupport/testsupport.h"
#include "testsupport_user.h"

#include "foundation/constants.h"
#include "foundation/editionconfig.h"
#include "sync/sync.h"
#include "usercontents/archivedbmanager.h"
#include "usercontents/usercontents.h"
#include "usercontents/usercontentwriter.h"

#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

class TestSync : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Qt Test runs this before every test and data function, so the configuration and user
        // name are set by the time attachmentLinks_data reads CM_BASE_URL.
        EditionConfig::loadForTests(QJsonObject{{"CM_SERVER_HOST", "127.0.0.1:18080"}});
        UserTestAccess::setUsername(QStringLiteral("sam"));
    }

    void syncIdsAreUnique()
    {
        const QRegularExpression form("^[0-9a-f]{32}$");
        QSet<QString> ids;
        for (int i = 0; i < 20000; ++i) {
            const QString id = Sync::generateSyncId();
            QVERIFY(form.match(id).hasMatch());
            ids.insert(id);
        }
        QCOMPARE(ids.size(), 20000);

        // From several threads at once.
        QList<QThread *> threads;
        // Sized before the threads start and captured by reference: each thread appends only to
        // its own list, so no lock is needed. The lists are read only once every thread has been
        // waited for.
        QVector<QStringList> made(4);
        for (int t = 0; t < 4; ++t) {
            threads << QThread::create([&made, t] {
                for (int i = 0; i < 5000; ++i)
                    made[t] << Sync::generateSyncId();
            });
            threads.last()->start();
        }
        for (QThread *t : threads) {
            QVERIFY(t->wait(30000));
            delete t;
        }
        for (const QStringList &list : made)
            for (const QString &id : list)
                ids.insert(id);
        // The set still holds the first 20000 ids, so 4 threads times 5000 more must give 40000. A
        // single repeat, within a thread, between threads or with the earlier ids, makes the count
        // fall short.
        QCOMPARE(ids.size(), 40000);
    }

    void attachmentLinks_data()
    {
        QTest::addColumn<QString>("url");
        // Also selects the expected outcome: a name means a queued action, an empty string the
        // "Unable to create action" warning, and "refused" is a marker for the "Refused" warning,
        // not a user.
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("syncId");
        const QString base = CM_BASE_URL + "resources/";
        QTest::newRow("plain") << base + "u42/ZEFIRA/abc123"
                               << "u42"
                               << "abc123";
        QTest::newRow("encoded slashes") << base + "u42%2FZEFIRA%2Fabc123"
                                         << "u42"
                                         << "abc123";
        QTest::newRow("lower-case encoding") << base + "u42%2fZEFIRA%2fabc123"
                                             << "u42"
                                             << "abc123";
        QTest::newRow("no edition segment") << base + "u42/OTHER/abc"
                                            << ""
                                            << "";
        // A second separator leaves no single way to split user from sync id, so nothing is
        // queued.
        QTest::newRow("twice") << base + "u/ZEFIRA/a/ZEFIRA/b"
                               << ""
                               << "";
        QTest::newRow("empty user") << base + "/ZEFIRA/abc"
                                    << ""
                                    << "";
        QTest::newRow("empty sync id") << base + "u42/ZEFIRA/"
                                       << ""
                                       << "";
        QTest::newRow("climbing sync id") << base + "u42/ZEFIRA/../../x"
                                          << "refused"
                                          << "";
        QTest::newRow("empty") << ""
                               << ""
                               << "";
    }

    void attachmentLinks()
    {
        QFETCH(QString, url);
        QFETCH(QString, user);
        QFETCH(QString, syncId);
        Sync::destroy();
        Sync *sync = Sync::getInstance();
        QSignalSpy queued(sync, &Sync::receiveActionQueued);
        // The expected warning has to be registered before the call. Qt Test fails the row if it
        // never appears, so this also proves which of the two rejections took place.
        if (user == "refused")
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression("^Sync::downloadNotificationAttachment\\(\\) Refused"));
        else if (user.isEmpty())
            QTest::ignoreMessage(
                QtWarningMsg,
                QRegularExpression(
                    "^Sync::downloadNotificationAttachment\\(\\) Unable to create action: m_pending_user_id: \".*\" , "
                    "m_pending_sync_id: \".*\"$"));
        sync->downloadNotificationAttachment(url);
        if (user.isEmpty() || user == "refused") {
            QCOMPARE(queued.count(), 0);
        } else {
            QCOMPARE(queued.count(), 1);
            QCOMPARE(queued.at(0).at(0).toString(), user);
            QCOMPARE(queued.at(0).at(1).toString(), syncId);
            QVERIFY(!sync->isSynced());
        }
        // Binding only for rows with a non-empty user column: after a queued or refused link no
        // pending sync id may remain. Rows with an empty user pass whatever is left.
        QVERIFY(sync->pendingSyncId().isEmpty() || user.isEmpty());
    }

    void mustSyncMarksNotSynced()
    {
        Sync::destroy();
        Sync *sync = Sync::getInstance();
        QVERIFY(sync->isSynced());
        QSignalSpy spy(sync, &Sync::notSynced);
        // String-based connections are resolved by name at run time, so a renamed slot or changed
        // signature still compiles. Checking the returned connection turns that into a test
        // failure.
        QVERIFY(QObject::connect(this, SIGNAL(destroyed()), sync, SLOT(mustSync())));
        sync->mustSync();
        QCOMPARE(spy.count(), 1);
        QVERIFY(!sync->isSynced());
        QVERIFY(QObject::connect(this, SIGNAL(objectNameChanged(QString)), sync,
                                 SLOT(downloadNotificationAttachment(QString))));
    }

    // The synchronisation learns of every change from the stores, whichever
    // screen made it: a new content, a changed time, a removal. The time the
    // server gives a sent content is no change.
    void storedChangesMarkNotSynced_data()
    {
        QTest::addColumn<int>("change");
        QTest::addColumn<bool>("announced");
        QTest::newRow("new content") << 0 << true;
        QTest::newRow("changed time") << 1 << true;
        QTest::newRow("removed") << 2 << true;
        QTest::newRow("server's time") << 3 << false;
    }

    void storedChangesMarkNotSynced()
    {
        QFETCH(int, change);
        QFETCH(bool, announced);
        ArchiveDbManager *archive = ArchiveDbManager::getInstance();
        // Inserted before Sync and the spies exist, so this insertion is not counted among the
        // signals checked below.
        QVERIFY(archive->insertItem("chg1", "ISSUE", 10, 100801, "", "", 0));
        Sync::destroy();
        Sync *sync = Sync::getInstance();
        QSignalSpy notSynced(sync, &Sync::notSynced);
        QSignalSpy changed(UserContents::instance(), &UserContents::contentChanged);
        switch (change) {
        case 0: {
            // Both callbacks merely report success, so no content row is stored by them; the row
            // tests the announcement. The writer picks the sync id, hence the comparison with
            // saved.syncId.
            const UserContentWriter::Result saved = UserContentWriter::write(
                {"ISSUE", 100804}, [](const QString &, uint) { return true; }, [](const QString &) { return true; });
            QVERIFY(saved.written());
            QCOMPARE(changed.value(0).value(0).toString(), saved.syncId);
            QCOMPARE(changed.value(0).value(1).toInt(), 100804);
            break;
        }
        case 1:
            QVERIFY(archive->setTimestamp("chg1", 20));
            break;
        case 2:
            QVERIFY(archive->setItemRemoved("chg1"));
            break;
        default:
            QVERIFY(archive->setServerTimestamp("chg1", 30));
            break;
        }
        // Exactly one signal per change, so a doubled announcement fails too. The count is checked
        // before at(0) is read below.
        QCOMPARE(changed.count(), announced ? 1 : 0);
        if (change == 1 || change == 2) {
            QCOMPARE(changed.at(0).at(0).toString(), QStringLiteral("chg1"));
            QCOMPARE(changed.at(0).at(1).toInt(), 100801);
        }
        QCOMPARE(notSynced.count(), announced ? 1 : 0);
        // The archive outlives the row, and the next one inserts "chg1" again.
        archive->deleteAllItems();
    }

    void cleanupTestCase() { Sync::destroy(); }
};

APP_TEST_CLASS(TestSync)

#include "tst_sync.moc"
