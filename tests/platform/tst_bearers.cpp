// The network's configuration plugins left out as the program's entry does
// it, before any network manager: this test has a main of its own.
#include "platform/localanswer.h"
#include "platform/networkwarmup.h"

#include <QCoreApplication>
#include <QFile>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QSqlDatabase>
#include <QTcpServer>
#include <QtTest>

namespace {

// The shared objects of a plugin folder mapped into this process.
QStringList mappedFrom(const QByteArray &folder)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return {QStringLiteral("(no memory map)")};
    QStringList found;
    for (const QByteArray &line : maps.readAll().split('\n')) {
        if (line.contains(folder))
            found << QString::fromLatin1(line.mid(line.lastIndexOf(' ') + 1));
    }
    found.removeDuplicates();
    return found;
}

} // namespace

class TestBearers : public QObject
{
    Q_OBJECT

private slots:
    // Network managers made afterwards, on this thread and on another, load
    // no bearer plugin, and their requests are answered.
    void managersLoadNoBearerPlugin()
    {
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        LocalAnswer::answerOk(server);
        NetworkWarmUp::start();
        NetworkWarmUp::waitForNetworkAccess();
        QNetworkAccessManager manager;
        QCOMPARE(LocalAnswer::fetch(manager, server), QByteArray("ok"));
        NetworkWarmUp::finish();
        QVERIFY2(mappedFrom("/bearer/").isEmpty(), qPrintable(mappedFrom("/bearer/").join(QLatin1Char(' '))));
    }

    // The other plugins are found as before: the paths are those the
    // application object makes, the program's folder among them.
    void otherPluginsFound()
    {
        QVERIFY(QCoreApplication::libraryPaths().contains(QCoreApplication::applicationDirPath()));
        QVERIFY(QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE")));
        QVERIFY(QImageReader::supportedImageFormats().contains("jpeg"));
    }
};

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    NetworkWarmUp::leaveOutBearerPlugins();
    TestBearers test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_bearers.moc"
