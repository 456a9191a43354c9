#include "accounts/networktrust.h"

#include "foundation/editionconfig.h"

#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QSslCertificate>
#include <QSslConfiguration>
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
    // Reading the CA list loads the whole system store: only when there is
    // something to add to it.
    const QStringList paths = EditionConfig::trustedCaCertificates();
    if (paths.isEmpty())
        return;
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    if (paths == installedPaths && config == installedConfig)
        return;
    QList<QSslCertificate> cas = config.caCertificates();
    bool changed = false;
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
            if (!cert.isNull() && !cas.contains(cert)) {
                cas << cert;
                changed = true;
            }
        }
    }
    if (changed) {
        config.setCaCertificates(cas);
        QSslConfiguration::setDefaultConfiguration(config);
    }
    if (complete) {
        installedPaths = paths;
        installedConfig = QSslConfiguration::defaultConfiguration();
    } else {
        installedPaths.clear();
    }
}

} // namespace NetworkTrust
