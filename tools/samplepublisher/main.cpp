// The sample publisher as a program, for the demo: serves the publisher's web
// services on the conventional ports until interrupted, prints the demo
// accounts and writes an edition file (with the CA it trusts) for the reader.
//
//   samplepublisher [--plain-port N] [--tls-port N] [--edition-dir DIR]

#include "demodata.h"
#include "samplepublisher.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaObject>

#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

int main(int argc, char **argv)
{
    // Sample books are drawn with Qt's painting: a GUI application, headless
    // unless the caller chose a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    int plainPort = 18080;
    int tlsPort = 18443;
    QString editionDir = QDir::currentPath();
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        const QString &a = args.at(i);
        const bool hasValue = i + 1 < args.size();
        if (a == QLatin1String("--plain-port") && hasValue) {
            plainPort = args.at(++i).toInt();
        } else if (a == QLatin1String("--tls-port") && hasValue) {
            tlsPort = args.at(++i).toInt();
        } else if (a == QLatin1String("--edition-dir") && hasValue) {
            editionDir = args.at(++i);
        } else {
            std::fprintf(stderr, "usage: samplepublisher [--plain-port N] [--tls-port N] [--edition-dir DIR]\n");
            return 2;
        }
    }

    // The signals that end the program are taken by sigwait below.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    SamplePublisher publisher;
    if (!publisher.start(plainPort, tlsPort)) {
        std::fprintf(stderr,
                     "samplepublisher: unable to start on ports %d and %d: a port is taken (is another sample "
                     "publisher running?) or cannot be opened\n",
                     plainPort, tlsPort);
        return 1;
    }

    // The edition file names the CA by a path relative to its own folder.
    QDir().mkpath(editionDir);
    const QString caName = QStringLiteral("samplepublisher-ca.pem");
    QFile ca(QDir(editionDir).filePath(caName));
    if (ca.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        ca.write(publisher.caCertificatePem());
        ca.close();
    }
    QJsonObject edition = publisher.editionSettings();
    edition.insert(QStringLiteral("TRUSTED_CA_CERTIFICATES"), QJsonArray{caName});
    const QString editionPath = QDir(editionDir).filePath(QStringLiteral("edition.json"));
    QFile file(editionPath);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        file.write(QJsonDocument(edition).toJson());
        file.close();
    } else {
        std::fprintf(stderr, "samplepublisher: unable to write %s\n", qPrintable(editionPath));
    }

    std::printf("Sample publisher on http://%s and https://%s\n", qPrintable(publisher.plainHost()),
                qPrintable(publisher.tlsHost()));
    std::printf("Edition file: %s\nCA certificate: %s\n", qPrintable(editionPath), qPrintable(ca.fileName()));
    for (const DemoData::Account *a : DemoData::ACCOUNTS)
        std::printf("Demo %s: user \"%s\" password \"%s\"\n", a->teacher ? "teacher" : "student", a->username,
                    a->password);
    std::fflush(stdout);

    // The main thread runs the event loop; a helper thread waits for the
    // signal that ends the program.
    std::thread waiter([&stopSignals, &app] {
        int received = 0;
        sigwait(&stopSignals, &received);
        QMetaObject::invokeMethod(&app, &QCoreApplication::quit, Qt::QueuedConnection);
    });
    waiter.detach();
    app.exec();
    publisher.stop();
    return 0;
}
