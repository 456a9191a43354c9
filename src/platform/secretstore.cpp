#include "platform/secretstore.h"

#include <QDebug>
#include <QEventLoop>
#include <QHash>
#include <QStringList>
#include <QTimer>
#include <QtGlobal>

#include <qt5keychain/keychain.h>

namespace SecretStore {

namespace {

// A keyring may first ask the user to unlock it.
const int kAnswerTimeoutMs = 30000;

bool s_memory = false;
QHash<QString, QString> &memoryStore()
{
    static QHash<QString, QString> store;
    return store;
}

QString memoryKey(const QString &service, const QString &key) { return service + QLatin1Char('\n') + key; }

// Runs the job to its end or the time limit; true when it ended without error.
bool runJob(QKeychain::Job *job, QKeychain::Error *error)
{
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    QEventLoop loop;
    bool finished = false;
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&](QKeychain::Job *) {
        finished = true;
        loop.quit();
    });
    QTimer::singleShot(kAnswerTimeoutMs, &loop, &QEventLoop::quit);
    job->start();
    if (!finished)
        loop.exec();
    if (!finished) {
        qWarning() << "SecretStore: the keyring did not answer in time";
        *error = QKeychain::OtherError;
        return false;
    }
    *error = job->error();
    return job->error() == QKeychain::NoError;
}

} // namespace

bool isAvailable()
{
    if (s_memory)
        return true;
    // Asked once per run: without a session bus there is no Secret Service;
    // with one, a look-up that finds nothing (or something) shows it answers.
    static int available = -1;
    if (available < 0) {
        available = 0;
        if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
            QKeychain::ReadPasswordJob probe(QStringLiteral("keyring-probe"));
            probe.setKey(QStringLiteral("probe"));
            QKeychain::Error error = QKeychain::NoError;
            runJob(&probe, &error);
            available = (error == QKeychain::NoError || error == QKeychain::EntryNotFound) ? 1 : 0;
        }
        qInfo() << "SecretStore: the stored login is kept"
                << (available ? "in the desktop's keyring" : "in the data folder's file");
    }
    return available == 1;
}

bool write(const QString &service, const QString &key, const QString &secret)
{
    if (s_memory) {
        memoryStore().insert(memoryKey(service, key), secret);
        return true;
    }
    QKeychain::WritePasswordJob job(service);
    job.setKey(key);
    job.setTextData(secret);
    QKeychain::Error error = QKeychain::NoError;
    if (runJob(&job, &error))
        return true;
    qWarning() << "SecretStore::write() The keyring refused the secret:" << job.errorString();
    return false;
}

bool read(const QString &service, const QString &key, QString *secret)
{
    if (s_memory) {
        const auto it = memoryStore().constFind(memoryKey(service, key));
        if (it == memoryStore().constEnd())
            return false;
        *secret = it.value();
        return true;
    }
    QKeychain::ReadPasswordJob job(service);
    job.setKey(key);
    QKeychain::Error error = QKeychain::NoError;
    if (!runJob(&job, &error)) {
        if (error != QKeychain::EntryNotFound)
            qWarning() << "SecretStore::read() The keyring gave no answer:" << job.errorString();
        return false;
    }
    *secret = job.textData();
    return true;
}

bool remove(const QString &service, const QString &key)
{
    if (s_memory) {
        memoryStore().remove(memoryKey(service, key));
        return true;
    }
    QKeychain::DeletePasswordJob job(service);
    job.setKey(key);
    QKeychain::Error error = QKeychain::NoError;
    return runJob(&job, &error) || error == QKeychain::EntryNotFound;
}

void useMemoryStoreForTests(bool memory)
{
    s_memory = memory;
    memoryStore().clear();
}

} // namespace SecretStore
