// The module "keychain": the desktop's keyring (the Secret Service of the
// session bus) through QtKeychain, behind platform/secretstore.h. Its
// library and the session bus's libraries are mapped only where a session
// bus runs, when the stored login is first looked for.

#include "platform/secretstore.h"

#include <QEventLoop>
#include <QObject>
#include <QTimer>

#include <qt5keychain/keychain.h>

static_assert(int(QKeychain::NoError) == SecretStore::Backend::NoError
              && int(QKeychain::EntryNotFound) == SecretStore::Backend::EntryNotFound
              && int(QKeychain::OtherError) == SecretStore::Backend::OtherError);

namespace {

// Runs the job to its end or the time limit; the job's error, OtherError
// when it did not answer in time.
int runJob(QKeychain::Job *job, int timeoutMs, bool *timedOut)
{
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    QEventLoop loop;
    bool finished = false;
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&](QKeychain::Job *) {
        finished = true;
        loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    job->start();
    if (!finished)
        loop.exec();
    *timedOut = !finished;
    return finished ? int(job->error()) : int(QKeychain::OtherError);
}

} // namespace

extern "C" __attribute__((visibility("default"))) int calvise_keychain_run(int operation, const QString *service,
                                                                           const QString *key, QString *secret,
                                                                           QString *errorText, int timeoutMs)
{
    bool timedOut = false;
    int error = int(QKeychain::OtherError);
    switch (operation) {
    case SecretStore::Backend::Read: {
        QKeychain::ReadPasswordJob job(*service);
        job.setKey(*key);
        error = runJob(&job, timeoutMs, &timedOut);
        if (error == int(QKeychain::NoError))
            *secret = job.textData();
        *errorText = job.errorString();
        break;
    }
    case SecretStore::Backend::Write: {
        QKeychain::WritePasswordJob job(*service);
        job.setKey(*key);
        job.setTextData(*secret);
        error = runJob(&job, timeoutMs, &timedOut);
        *errorText = job.errorString();
        break;
    }
    case SecretStore::Backend::Remove: {
        QKeychain::DeletePasswordJob job(*service);
        job.setKey(*key);
        error = runJob(&job, timeoutMs, &timedOut);
        *errorText = job.errorString();
        break;
    }
    default:
        break;
    }
    if (timedOut)
        *errorText = QStringLiteral("the keyring did not answer in time");
    return error;
}
