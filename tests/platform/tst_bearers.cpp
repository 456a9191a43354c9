// The network's configuration plugins left out as the program's entry does
// it, before any network manager: this test has a main of its own.
#include "platform/networkwarmup.h"

#include <QCoreApplication>
#include <QFile>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include <memory>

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
        connect(&server, &QTcpServer::newConnection, &server, [&server] {
            QTcpSocket *client = server.nextPendingConnection();
            connect(client, &QTcpSocket::readyRead, client, [client] {
                if (client->readAll().contains("\r\n\r\n"))
                    client->write("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok");
            });
        });
        NetworkWarmUp::start();
        NetworkWarmUp::waitForNetworkAccess();
        QNetworkAccessManager manager;
        std::unique_ptr<QNetworkReply> reply(
            manager.get(QNetworkRequest(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(server.serverPort())))));
        QSignalSpy finished(reply.get(), &QNetworkReply::finished);
        QVERIFY(finished.wait(5000));
        QCOMPARE(reply->error(), QNetworkReply::NoError);
        QCOMPARE(reply->readAll(), QByteArray("ok"));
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
