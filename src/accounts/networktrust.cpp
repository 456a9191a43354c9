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
    QMutexLocker lock(&mutex);
    // Reading the CA list loads the whole system store: only when there is
    // something to add to it.
    const QStringList paths = EditionConfig::trustedCaCertificates();
    if (paths.isEmpty())
        return;
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    QList<QSslCertificate> cas = config.caCertificates();
    bool changed = false;
    for (const QString &path : paths) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            qWarning() << "NetworkTrust::install() Unable to read CA certificate" << path;
            continue;
        }
        const QList<QSslCertificate> certs = QSslCertificate::fromData(file.readAll(), QSsl::Pem);
        if (certs.isEmpty())
            qWarning() << "NetworkTrust::install() No PEM certificate in" << path;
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
}

} // namespace NetworkTrust
