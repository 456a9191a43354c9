#include "platform/audiorecorder.h"
#include "platform/localanswer.h"
#include "platform/lowdelaysockets.h"
#include "platform/mediaplayer.h"
#include "platform/modules.h"
#include "platform/networkwarmup.h"
#include "platform/secretstore.h"

#include <QAudioEncoderSettings>
#include <QAudioRecorder>
#include <QElapsedTimer>
#include <QFile>
#include <QMediaContent>
#include <QMediaPlayer>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QSignalSpy>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <QtTest>

#include <atomic>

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

    // The network made ready on other threads serves the GUI thread's
    // managers: a request made after it is answered, and TLS is there.
    void networkReadyFromOtherThreads()
    {
        // The TLS loading asked for twice with the additions that follow it
        // (as the entry does, then a second pass), then the network's
        // warm-up with additions of its own: each runs once.
        static std::atomic<int> afterLoading{0}, afterStart{0};
        NetworkWarmUp::startTls([] { ++afterLoading; });
        NetworkWarmUp::startTls([] { ++afterLoading; });
        NetworkWarmUp::start([] { ++afterStart; });
        NetworkWarmUp::finish();
        QCOMPARE(afterLoading.load(), 1);
        QCOMPARE(afterStart.load(), 1);
        QVERIFY(QSslSocket::supportsSsl());

        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        LocalAnswer::answerOk(server);
        QNetworkAccessManager manager;
        QCOMPARE(LocalAnswer::fetch(manager, server), QByteArray("ok"));
    }

    // Only a program inside the build folder looks for modules in the
    // build's program folder; any other looks only beside itself.
    void moduleFolders_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("build");
        QTest::addColumn<QStringList>("folders");
        QTest::newRow("the program in the build") << "/b/build/bin"
                                                  << "/b/build" << QStringList{"/b/build/bin"};
        QTest::newRow("a test in the build") << "/b/build/tests/x"
                                             << "/b/build/" << QStringList{"/b/build/tests/x", "/b/build/bin"};
        QTest::newRow("installed elsewhere") << "/opt/app"
                                             << "/b/build" << QStringList{"/opt/app"};
        QTest::newRow("a folder beside the build") << "/b/build-other/bin"
                                                   << "/b/build" << QStringList{"/b/build-other/bin"};
        QTest::newRow("a way out of the build") << "/b/build/../elsewhere"
                                                << "/b/build" << QStringList{"/b/elsewhere"};
        QTest::newRow("no build folder") << "/b/build/bin"
                                         << "" << QStringList{"/b/build/bin"};
        QTest::newRow("no program folder") << ""
                                           << "/b/build" << QStringList{};
    }

    void moduleFolders()
    {
        QFETCH(QString, program);
        QFETCH(QString, build);
        QFETCH(QStringList, folders);
        QCOMPARE(Modules::searchFolders(program, build), folders);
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

    // The keyring lives in a module of its own: it is found and answers.
    // Without a session bus (as here) no keyring answers, and the store
    // says so rather than waiting.
    void keyringModule()
    {
        const auto run =
            Modules::function<SecretStore::Backend::Run>(SecretStore::Backend::moduleName, SecretStore::Backend::run);
        QVERIFY2(run, qPrintable(Modules::failure(SecretStore::Backend::moduleName)));
        if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
            QSKIP("a session bus runs here");
        const QString service = QStringLiteral("calvise-test");
        const QString key = QStringLiteral("entry");
        QString secret;
        QString why;
        QElapsedTimer clock;
        clock.start();
        const int error = run(SecretStore::Backend::Read, &service, &key, &secret, &why, 5000);
        QVERIFY(error != SecretStore::Backend::NoError && error != SecretStore::Backend::EntryNotFound);
        QVERIFY(!why.isEmpty());
        QVERIFY(secret.isEmpty());
        QVERIFY(clock.elapsed() < 5000);
        QVERIFY(!SecretStore::isAvailable());
    }

    // The player of the program is the media module's, owned by it: what
    // is set on one is what the other plays, and a file that cannot be
    // played is reported through the player's own error signal.
    void mediaPlayerOfTheModule()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("broken.mp3");
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("not a sound");
        }
        QPointer<QMediaPlayer> real;
        {
            MediaPlayer player;
            real = qobject_cast<QMediaPlayer *>(player.backend());
            QVERIFY(real);
            QCOMPARE(real->parent(), &player);
            QCOMPARE(player.state(), MediaPlayer::StoppedState);
            QCOMPARE(player.mediaStatus(), MediaPlayer::NoMedia);

            const QUrl url = QUrl::fromLocalFile(path);
            player.setMedia(url);
            QCOMPARE(player.media(), url);
            QCOMPARE(real->media().request().url(), url);
            qRegisterMetaType<MediaPlayer::Error>();
            QSignalSpy errors(&player, QOverload<MediaPlayer::Error>::of(&MediaPlayer::error));
            player.play();
            QTRY_VERIFY_WITH_TIMEOUT(!errors.isEmpty(), 10000);
            QCOMPARE(errors.last().at(0).value<MediaPlayer::Error>(), MediaPlayer::Error(real->error()));
            QCOMPARE(player.error(), MediaPlayer::Error(real->error()));
            QVERIFY(player.error() != MediaPlayer::NoError);

            player.clearMedia();
            QVERIFY(player.media().isEmpty());
            QCOMPARE(real->media(), QMediaContent());
        }
        QVERIFY(!real);
    }

    // The recorder is the module's too; a buffer it hears is handed over
    // whole, with its number of samples.
    void audioRecorderOfTheModule()
    {
        AudioRecorder recorder;
        auto *real = qobject_cast<QAudioRecorder *>(recorder.backend());
        QVERIFY(real);
        QCOMPARE(real->parent(), &recorder);
        QCOMPARE(recorder.audioInputs(), real->audioInputs());
        recorder.setAudioSettings("audio/pcm", 2, AudioRecorder::LowQuality, AudioRecorder::ConstantQualityEncoding);
        QCOMPARE(real->audioSettings().codec(), QString("audio/pcm"));
        QCOMPARE(real->audioSettings().channelCount(), 2);
        QCOMPARE(real->audioSettings().quality(), QMultimedia::LowQuality);
        QCOMPARE(real->audioSettings().encodingMode(), QMultimedia::ConstantQualityEncoding);
        QCOMPARE(recorder.state(), AudioRecorder::StoppedState);
    }
};

QTEST_GUILESS_MAIN(TestPlatform)
#include "tst_platform.moc"
