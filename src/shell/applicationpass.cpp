#include "shell/applicationpass.h"

#include "accounts/sso.h"
#include "accounts/user.h"
#include "foundation/desktopopener.h"
#include "foundation/editionconfig.h"
#include "foundation/filemanager.h"
#include "foundation/firstdrawing.h"
#include "foundation/messagebox.h"
#include "platform/runlock.h"
#include "shell/appmainwindow.h"
#include "shell/mastercontroller.h"
#include "shell/serviceowner.h"
#include "shell/startupseams.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QList>
#include <QLocale>
#include <QTranslator>
#include <QVector>
#include <QtDebug>

#include <memory>

#include <unistd.h>

namespace {

// A stored login, in the keyring or in its file.
bool credentialsFileExists() { return User::hasStoredLogin(); }

std::unique_ptr<RunLock> &dataFolderLock()
{
    static std::unique_ptr<RunLock> lock;
    return lock;
}

} // namespace

namespace ApplicationShell {

QString dataFolderLockPath() { return FileManager::getAppFolder() + QStringLiteral("running.lock"); }

bool claimDataFolder()
{
    std::unique_ptr<RunLock> &lock = dataFolderLock();
    if (lock && lock->isClaimed())
        return true;
    const QString path = dataFolderLockPath();
    lock = std::make_unique<RunLock>(path);
    // A run that is alive keeps its claim however long it runs; the lock of
    // a run that is gone (its process no longer exists) is taken over.
    const RunLock::Result result = lock->claim();
    if (result == RunLock::Result::Claimed)
        return true;
    lock.reset();
    if (result == RunLock::Result::Unavailable) {
        // No lock can be made here (a read-only folder): the run goes on
        // without one rather than not at all.
        qWarning() << "ApplicationShell::claimDataFolder() Unable to make the lock file" << path;
        return true;
    }
    qWarning() << "ApplicationShell::claimDataFolder() The data folder is in use by another run of the program";
    showInformationBox(QObject::tr("The program is already running"),
                       QObject::tr("Another window of the program is open on this computer. Close it before "
                                   "starting the program again."));
    return false;
}

void releaseDataFolder() { dataFolderLock().reset(); }

QList<QTranslator *> installTranslations(const QString &programFolder)
{
    // Italian whatever the desktop's language: dates and numbers, and the
    // language the web area asks its pages in, follow the default locale.
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    // Every window carries the program's title: the window system shows it
    // after a window's own title, and alone for a window without one (a
    // dialog, an HTML or test window), instead of the executable's name.
    QGuiApplication::setApplicationDisplayName(EditionConfig::getAppTitle());

    QList<QTranslator *> installed;
    // Qt's own catalogue (qt_it names the base, multimedia and script ones)
    // first, so that the program's texts take precedence where both speak.
    auto *qt = new QTranslator(nullptr);
    const QString qtFile = QLibraryInfo::location(QLibraryInfo::TranslationsPath) + QStringLiteral("/qt_it.qm");
    if (qt->load(qtFile) && QCoreApplication::installTranslator(qt)) {
        installed.append(qt);
    } else {
        delete qt;
        qWarning().noquote() << "Qt's Italian translation not found at" << qtFile
                             << "- standard buttons and dialogs stay in English";
    }

    auto *translator = new QTranslator(nullptr);
    const bool loaded =
        translator->load(programFolder + QStringLiteral("/calvise_it.qm"), QString(), QString(), QString());
    const bool done = QCoreApplication::installTranslator(translator);
    qWarning().noquote() << QStringLiteral("Loaded succesfully?%1! Installed succesfully?%2!")
                                .arg(loaded ? QStringLiteral("true") : QStringLiteral("false"),
                                     done ? QStringLiteral("true") : QStringLiteral("false"));
    installed.append(translator);
    return installed;
}

int startPass(const QString &programFolder)
{
    // The translations come first: the refusal of a second run is the first
    // text a pass may show.
    const QList<QTranslator *> translators = installTranslations(programFolder);
    int result = 1;
    if (claimDataFolder()) {
        installStartupSeams();
        // Addresses leave for the desktop through the watched opener.
        DesktopOpener::install();
        result = runPass();
    }
    for (QTranslator *t : translators) {
        QCoreApplication::removeTranslator(t);
        delete t;
    }
    return result;
}

int runPass()
{
    // The pass's services end with it, once its window and controller are
    // gone and while the application object still exists.
    const ServiceOwner services;
    // A stored login is checked with the server first thing: the connection
    // it goes over is opened now, and its TLS handshake runs on the
    // network's thread while the window and its controllers are built.
    if (User::hasStoredLogin())
        SSO::getInstance()->openLoginConnection();
    auto *window = new AppMainWindow(nullptr);
    window->setContextMenuPolicy(Qt::NoContextMenu);
    window->setIconFile(QStringLiteral(":/icons/icon/icon-mac.png"));
    window->setWindowFlags(Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);

    auto *controller = new MasterController(nullptr);
    controller->setMainWindow(window);

    const int result = QCoreApplication::exec();
    // What waited for the window's first drawing (the login's files among
    // it) is done before the stored login is asked about.
    FirstDrawing::release();
    // The window leaves the screen before the pass is taken down (a restart
    // ends the loop with it still shown): the teardown waits for the
    // workers' threads, and a window left on screen meanwhile would take no
    // input and draw nothing.
    window->hide();

    if (result != AppMainWindow::RESTART_CODE && credentialsFileExists()) {
        if (MessageBox::askQuestion(QObject::tr("Do you want to log out before quit?"), QString(), QObject::tr("Yes"),
                                    QObject::tr("No"), MessageBox::Icon::Information, true))
            User::deleteCredentials();
    }

    delete controller;
    delete window;
    return result;
}

void resetProcessSingletons() { ServiceOwner::resetBetweenPasses(); }

bool restartProcess(const QByteArrayList &arguments)
{
    if (arguments.isEmpty())
        return false;
    QVector<char *> argv;
    QByteArrayList copies = arguments;
    for (QByteArray &a : copies)
        argv.append(a.data());
    argv.append(nullptr);
    // The new run claims the data folder itself; should it not start, the
    // next pass of this one claims it again.
    releaseDataFolder();
    // The new run starts from the umask this one was started with.
    FileManager::restoreStartingFileMask();
    execv("/proc/self/exe", argv.data());
    const int error = errno;
    FileManager::makeNewFilesOwnerOnly();
    qWarning() << "ApplicationShell::restartProcess() Unable to start the program again:" << strerror(error);
    return false;
}

} // namespace ApplicationShell
