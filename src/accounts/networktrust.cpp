#include "accounts/networktrust.h"

#include "foundation/editionconfig.h"

#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QStringList>
#include <QtDebug>

namespace NetworkTrust {

void install()
{
    static QMutex mutex;
    // The paths and the default configuration as the last call that read
    // every file left them: a call that finds both as they were has nothing
    // to add, and reads no file (the start calls this from several places,
    // the first on a worker, the others on the GUI thread). After a file
    // that could not be read, the next call reads them all again.
    static QStringList installedPaths;
    static QSslConfiguration installedConfig;
    QMutexLocker lock(&mutex);
    // Only when the edition names authorities of its own.
    const QStringList paths = EditionConfig::trustedCaCertificates();
    if (paths.isEmpty())
        return;
    const QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    if (paths == installedPaths && config == installedConfig)
        return;
    const QList<QSslCertificate> cas = config.caCertificates();
    QList<QSslCertificate> added;
    bool complete = true;
    for (const QString &path : paths) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            qWarning() << "NetworkTrust::install() Unable to read CA certificate" << path;
            complete = false;
            continue;
        }
        const QList<QSslCertificate> certs = QSslCertificate::fromData(file.readAll(), QSsl::Pem);
        if (certs.isEmpty()) {
            qWarning() << "NetworkTrust::install() No PEM certificate in" << path;
            complete = false;
        }
        for (const QSslCertificate &cert : certs) {
            if (!cert.isNull() && !cas.contains(cert) && !added.contains(cert))
                added << cert;
        }
    }
    // Added to the authorities Qt already trusts: the system's store stays
    // looked up as each certificate is checked. A list set whole would
    // trust these authorities alone, and no server with a public
    // certificate would be reached.
    if (!added.isEmpty()) {
        QT_WARNING_PUSH
        QT_WARNING_DISABLE_DEPRECATED
        QSslSocket::addDefaultCaCertificates(added);
        QT_WARNING_POP
    }
    if (complete) {
        installedPaths = paths;
        installedConfig = QSslConfiguration::defaultConfiguration();
    } else {
        installedPaths.clear();
    }
}

} // namespace NetworkTrust
