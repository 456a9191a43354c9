#include "platform/lowdelaysockets.h"
#include "platform/modules.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>
#include <QtTest>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

namespace {

int noDelayOf(qintptr fd)
{
    int value = -1;
    socklen_t length = sizeof(value);
    if (getsockopt(int(fd), IPPROTO_TCP, TCP_NODELAY, &value, &length) != 0)
        return -1;
    return value;
}

// A connection made through Qt's sockets to a local server: whether the
// client's side goes out with TCP_NODELAY.
int clientNoDelay(const QHostAddress &address)
{
    QTcpServer server;
    if (!server.listen(address))
        return -2;
    QTcpSocket client;
    client.connectToHost(server.serverAddress(), server.serverPort());
    if (!client.waitForConnected(5000))
        return -3;
    return noDelayOf(client.socketDescriptor());
}

} // namespace

class TestPlatform : public QObject
{
    Q_OBJECT

private slots:
    // Connections keep the system's default until the program enables the
    // option, then every TCP connection has it, over IPv4 and IPv6; other
    // sockets connect as before.
    void lowDelayConnections()
    {
        QVERIFY(!LowDelaySockets::enabled());
        QCOMPARE(clientNoDelay(QHostAddress::LocalHost), 0);

        LowDelaySockets::enable();
        QVERIFY(LowDelaySockets::enabled());
        QCOMPARE(clientNoDelay(QHostAddress::LocalHost), 1);
        QTcpServer probe;
        if (probe.listen(QHostAddress::LocalHostIPv6)) {
            probe.close();
            QCOMPARE(clientNoDelay(QHostAddress::LocalHostIPv6), 1);
        }

        QUdpSocket receiver;
        QVERIFY(receiver.bind(QHostAddress(QHostAddress::LocalHost), quint16(0)));
        QUdpSocket sender;
        sender.connectToHost(QHostAddress::LocalHost, receiver.localPort());
        QVERIFY(sender.waitForConnected(5000));
        QCOMPARE(sender.write("x", 1), qint64(1));
        QVERIFY(receiver.waitForReadyRead(5000));

        // A refused connection reports its error as the system's connect().
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const quint16 port = closed.serverPort();
        closed.close();
        QTcpSocket refused;
        refused.connectToHost(QHostAddress::LocalHost, port);
        QVERIFY(!refused.waitForConnected(5000));
        QCOMPARE(refused.error(), QAbstractSocket::ConnectionRefusedError);
    }

    // A module that is not there gives no function, says why, and is not
    // tried again on every call; a preload of it comes back at once.
    void missingModule()
    {
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Module nosuchmodule could not be loaded"));
        QVERIFY(!Modules::resolve("nosuchmodule", "make"));
        QVERIFY(!Modules::failure("nosuchmodule").isEmpty());
        QVERIFY(Modules::path("nosuchmodule").endsWith("/libcalvise_nosuchmodule.so"));
        QVERIFY(!Modules::resolve("nosuchmodule", "make"));
        Modules::preload("nosuchmodule");
        QVERIFY(Modules::failure("othermodule").isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestPlatform)
#include "tst_platform.moc"
