/*
 * Keeps secrets in the desktop's keyring, reached through a module that is looked up by name, or
 * in a hash in memory when tests ask for that. The public calls look at the memory switch first
 * and otherwise go through runJob(), which blocks until the module answers or the time limit ends.
 * write(), read() and remove() do not consult isAvailable(); choosing another place for the secret
 * is the caller's part. The switch, the hash and the cached answer are plain statics without a
 * lock, hence the rule of one thread.
 */
#include "platform/secretstore.h"

#include "platform/modules.h"

#include <QDebug>
#include <QHash>
#include <QtGlobal>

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

// The line break keeps the two parts apart: ("a", "bc") and ("ab", "c") would otherwise both
// become "abc".
QString memoryKey(const QString &service, const QString &key) { return service + QLatin1Char('\n') + key; }

// One operation through the module, to its end or the time limit; the
// keyring's error (OtherError without the module).
int runJob(Backend::Operation operation, const QString &service, const QString &key, QString *secret,
           QString *errorText)
{
    const auto run = Modules::function<Backend::Run>(Backend::moduleName, Backend::run);
    if (!run) {
        *errorText = QStringLiteral("the keyring's module is missing");
        return Backend::OtherError;
    }
    return run(operation, &service, &key, secret, errorText, kAnswerTimeoutMs);
}

} // namespace

bool isAvailable()
{
    // Tested before the cached answer, so that switching the memory store on or off neither uses
    // nor spoils what was found out about the real keyring.
    if (s_memory)
        return true;
    // Asked once per run: without a session bus there is no Secret Service;
    // with one, a look-up that finds nothing (or something) shows it answers.
    static int available = -1;
    // -1 means not asked yet. It becomes 0 before the probe, so a missing bus address counts as no
    // keyring.
    if (available < 0) {
        available = 0;
        if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
            QString found;
            QString why;
            const int error =
                runJob(Backend::Read, QStringLiteral("keyring-probe"), QStringLiteral("probe"), &found, &why);
            available = (error == Backend::NoError || error == Backend::EntryNotFound) ? 1 : 0;
            if (!available)
                qInfo() << "SecretStore: no keyring answers:" << why;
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
    // The module takes the secret through a pointer that is not const, so it gets a copy.
    QString given = secret;
    QString why;
    if (runJob(Backend::Write, service, key, &given, &why) == Backend::NoError)
        return true;
    qWarning() << "SecretStore::write() The keyring refused the secret:" << why;
    return false;
}

// *secret is written on success only; a caller's earlier value survives a failure.
bool read(const QString &service, const QString &key, QString *secret)
{
    if (s_memory) {
        const auto it = memoryStore().constFind(memoryKey(service, key));
        if (it == memoryStore().constEnd())
            return false;
        *secret = it.value();
        return true;
    }
    QString found;
    QString why;
    const int error = runJob(Backend::Read, service, key, &found, &why);
    if (error != Backend::NoError) {
        // A missing entry is an ordinary answer and is not logged.
        if (error != Backend::EntryNotFound)
            qWarning() << "SecretStore::read() The keyring gave no answer:" << why;
        return false;
    }
    *secret = found;
    return true;
}

bool remove(const QString &service, const QString &key)
{
    if (s_memory) {
        memoryStore().remove(memoryKey(service, key));
        return true;
    }
    QString none;
    QString why;
    const int error = runJob(Backend::Remove, service, key, &none, &why);
    // Removing what was not there succeeds too: what counts is that nothing is left.
    return error == Backend::NoError || error == Backend::EntryNotFound;
}

void useMemoryStoreForTests(bool memory)
{
    s_memory = memory;
    // Cleared in both directions, so each test starts with an empty store.
    memoryStore().clear();
}

} // namespace SecretStore
