// The per-user catalogue and its saved copy.
#include "accountsfixture.h"

#include "accounts/onlinestatus.h"
#include "accounts/sso.h"
#include "accounts/usercatalog.h"
#include "testsupport_user.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

#include <memory>

class TestUserCatalog : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        AccountsFixture::reset();
        UserTestAccess::setUsername(QStringLiteral("mario"));
    }
    void cleanup()
    {
        SSO::destroy();
        OnlineStatus::destroy();
    }

    void parse_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("magazine");
        QTest::addColumn<QStringList>("releases");
        const QString r = QStringLiteral("{\"magazines\":{\"1\":{\"idmagazine\":\"DUVE\",\"releases\":%1}}}");
        QTest::newRow("not json") << QStringLiteral("<html>") << QStringLiteral("DUVE") << QStringList();
        QTest::newRow("empty object") << QStringLiteral("{}") << QStringLiteral("") << QStringList();
        QTest::newRow("no magazines") << QStringLiteral("{\"x\":1}") << QStringLiteral("") << QStringList();
        QTest::newRow("key text order") << r.arg(
            QStringLiteral("{\"9\":{\"idrelease\":\"C\"},\"10\":{\"idrelease\":\"A\"},\"2\":{\"idrelease\":\"B\"}}"))
                                        << QStringLiteral("DUVE")
                                        << QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
        QTest::newRow("wrong types") << r.arg(
            QStringLiteral("{\"a\":{\"idrelease\":7},\"b\":\"text\",\"c\":{\"idrelease\":\"DURN0001\"}}"))
                                     << QStringLiteral("DUVE")
                                     << QStringList{QString(), QString(), QStringLiteral("DURN0001")};
        QTest::newRow("only magazine 1") << QStringLiteral(
            "{\"magazines\":{\"2\":{\"idmagazine\":\"DUVE\",\"releases\":{\"a\":{\"idrelease\":\"X\"}}}}}")
                                         << QStringLiteral("DUVE") << QStringList();
        QTest::newRow("other magazine") << QStringLiteral(
            "{\"magazines\":{\"1\":{\"idmagazine\":\"OTHER\",\"releases\":{\"a\":{\"idrelease\":\"X\"}}}}}")
                                        << QStringLiteral("DUVE") << QStringList();
    }

    void parse()
    {
        QFETCH(QString, json);
        QFETCH(QString, magazine);
        QFETCH(QStringList, releases);
        std::unique_ptr<UserCatalog> catalog(UserCatalog::fromJson(json));
        QVERIFY(!catalog->parent());
        QCOMPARE(catalog->getReleases(magazine), releases);
    }

    // Online the answer is kept byte for byte (0600); offline it is read back.
    void savedWhileOnlineReadOffline()
    {
        OnlineStatus *status = OnlineStatus::getInstance();
        QSignalSpy ready(status, &OnlineStatus::ready);
        QVERIFY(ready.wait(5000));
        QVERIFY(status->isOnline());
        const QString json =
            QStringLiteral("{\"magazines\":{\"1\":{\"idmagazine\":\"DUVE\",\"releases\":{\"b\":{\"idrelease\":"
                           "\"DURN0002\",\"purchase\":\"1\"},"
                           "\"a\":{\"idrelease\":\"DURN0001\",\"purchase\":\"0\"}}}}, \"note\":\"Zoë\"}");
        delete UserCatalog::fromJson(json);
        const QString path = AccountsFixture::userFolder(QStringLiteral("mario")) + QStringLiteral("usercatalog.dat");
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), json.toUtf8());
        QCOMPARE(AccountsFixture::unixMode(path), 0600);

        OnlineStatus::destroy();
        TestSupport::setProbeOffline(true);
        status = OnlineStatus::getInstance();
        QSignalSpy offline(status, &OnlineStatus::ready);
        QVERIFY(offline.wait(5000));
        QVERIFY(!status->isOnline());
        std::unique_ptr<UserCatalog> loaded(UserCatalog::loadFromFile());
        QCOMPARE(loaded->getReleases(QStringLiteral("DUVE")),
                 (QStringList{QStringLiteral("DURN0001"), QStringLiteral("DURN0002")}));
        QCOMPARE(loaded->getEntries(QStringLiteral("DUVE")).first().second, QStringLiteral("0"));
    }

    // Online before this run's catalogue has come from the server (a
    // session begun offline whose network is back): the user's releases are
    // those kept, and the kept text stays as it was.
    void onlineBeforeTheServersCatalogueTheKeptOneHolds()
    {
        const QString json = QStringLiteral("{\"magazines\":{\"1\":{\"idmagazine\":\"DUVE\",\"releases\":"
                                            "{\"a\":{\"idrelease\":\"DURN0001\",\"purchase\":\"0\"}}}}}");
        UserCatalog::saveToFile(json);
        OnlineStatus *status = OnlineStatus::getInstance();
        QSignalSpy ready(status, &OnlineStatus::ready);
        QVERIFY(ready.wait(5000));
        QVERIFY(status->isOnline());
        UserCatalog *catalog = SSO::getInstance()->getUserCatalog();
        QVERIFY(catalog);
        QCOMPARE(catalog->getReleases(QStringLiteral("DUVE")), QStringList{QStringLiteral("DURN0001")});
        QCOMPARE(UserCatalog::readFromFile(), json);
        // Read as offline, as it is now.
        UserCatalog::saveToFile(QString(json).replace(QStringLiteral("DURN0001"), QStringLiteral("DURN0002")));
        QCOMPARE(SSO::getInstance()->getUserCatalog()->getReleases(QStringLiteral("DUVE")),
                 QStringList{QStringLiteral("DURN0002")});

        // A user with nothing kept: no books, and no file is made for them.
        UserTestAccess::setUsername(QStringLiteral("nobody"));
        SSO::destroy();
        OnlineStatus::destroy();
        status = OnlineStatus::getInstance();
        QSignalSpy again(status, &OnlineStatus::ready);
        QVERIFY(again.wait(5000));
        QVERIFY(status->isOnline());
        catalog = SSO::getInstance()->getUserCatalog();
        QVERIFY(catalog);
        QVERIFY(catalog->getReleases(QStringLiteral("DUVE")).isEmpty());
        QVERIFY(!QFileInfo::exists(AccountsFixture::userFolder(QStringLiteral("nobody"))));
    }

    void offlineWithoutFileCreatesNothing()
    {
        TestSupport::setProbeOffline(true);
        OnlineStatus *status = OnlineStatus::getInstance();
        QSignalSpy ready(status, &OnlineStatus::ready);
        QVERIFY(ready.wait(5000));
        UserTestAccess::setUsername(QStringLiteral("nobody"));
        std::unique_ptr<UserCatalog> loaded(UserCatalog::loadFromFile());
        QVERIFY(loaded->getReleases(QStringLiteral("DUVE")).isEmpty());
        QVERIFY(!QFileInfo::exists(AccountsFixture::userFolder(QStringLiteral("nobody"))));
    }

    void unsafeUserNameNamesNoFile()
    {
        UserTestAccess::setUsername(QStringLiteral(".."));
        OnlineStatus *status = OnlineStatus::getInstance();
        QSignalSpy ready(status, &OnlineStatus::ready);
        QVERIFY(ready.wait(5000));
        delete UserCatalog::fromJson(QStringLiteral("{\"magazines\":{}}"));
        QVERIFY(!QFileInfo::exists(AccountsFixture::dataFolder() + QStringLiteral("../usercatalog.dat")));
        QVERIFY(!QFileInfo::exists(AccountsFixture::dataFolder() + QStringLiteral("usercatalog.dat")));
    }
};

APP_TEST_CLASS(TestUserCatalog)
#include "tst_usercatalog.moc"
