// The network's configuration plugins other than the generic one left out
// as the program's entry does it, before any network manager: this test has
// a main of its own.
#include "platform/localanswer.h"
#include "platform/networkwarmup.h"
#include "testsupport/testsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkConfigurationManager>
#include <QNetworkInterface>
#include <QSqlDatabase>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

#include <utility>

namespace {

// The generic plugin where the usual plugin paths hold it.
QString genericPlugin()
{
    for (const QString &path : QCoreApplication::libraryPaths()) {
        const QFileInfo plugin(path + QStringLiteral("/bearer/libqgenericbearer.so"));
        if (plugin.exists())
            return plugin.canonicalFilePath();
    }
    return QString();
}

bool genericInstalled() { return !genericPlugin().isEmpty(); }

} // namespace

class TestBearers : public QObject
{
    Q_OBJECT

public:
    explicit TestBearers(QString temporaries)
        : m_temporaries(std::move(temporaries))
    {}

private slots:
    // Network managers made afterwards, on this thread and on another, load
    // the generic bearer plugin alone, and their requests are answered.
    void managersLoadTheGenericBearerOnly()
    {
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        LocalAnswer::answerOk(server);
        NetworkWarmUp::start();
        NetworkWarmUp::waitForNetworkAccess();
        QNetworkAccessManager manager;
        QCOMPARE(LocalAnswer::fetch(manager, server), QByteArray("ok"));
        NetworkWarmUp::finish();
        if (!genericInstalled())
            QSKIP("no generic bearer plugin on this system: the manager is left to Qt");
        const QStringList mapped = TestSupport::mappedFrom("/bearer/");
        QVERIFY2(mapped == QStringList{genericPlugin()}, qPrintable(mapped.join(QLatin1Char(' '))));
    }

    // The online state is still told: online when an interface other than
    // the loopback one is up.
    void onlineStateTold()
    {
        if (!genericInstalled())
            QSKIP("no generic bearer plugin on this system");
        bool up = false;
        for (const QNetworkInterface &i : QNetworkInterface::allInterfaces())
            up = up || ((i.flags() & QNetworkInterface::IsUp) && !(i.flags() & QNetworkInterface::IsLoopBack));
        QT_WARNING_PUSH
        QT_WARNING_DISABLE_DEPRECATED
        const QNetworkConfigurationManager configurations;
        QTRY_COMPARE_WITH_TIMEOUT(configurations.isOnline(), up, 5000);
        QT_WARNING_POP
    }

    // The private plugin folder is gone once the warm-ups are waited for.
    void privateFolderRemoved()
    {
        NetworkWarmUp::finish();
        const QStringList left = QDir(m_temporaries).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        QVERIFY2(left.isEmpty(), qPrintable(left.join(QLatin1Char(' '))));
    }

    // The other plugins are found as before: the paths are those the
    // application object makes, the program's folder among them.
    void otherPluginsFound()
    {
        QVERIFY(QCoreApplication::libraryPaths().contains(QCoreApplication::applicationDirPath()));
        QVERIFY(QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE")));
        QVERIFY(QImageReader::supportedImageFormats().contains("jpeg"));
    }

private:
    const QString m_temporaries;
};

int main(int argc, char **argv)
{
    // The program's order: the private folder made ahead, the application
    // object, then the call. Temporary folders go to one of the test's own
    // meanwhile, to be found empty again.
    QTemporaryDir temporaries;
    const QByteArray usualTemporaries = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(temporaries.path()));
    NetworkWarmUp::prepareBearerFolder();
    QCoreApplication app(argc, argv);
    NetworkWarmUp::loadGenericBearerOnly();
    if (usualTemporaries.isEmpty())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", usualTemporaries);
    TestBearers test(temporaries.path());
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_bearers.moc"
