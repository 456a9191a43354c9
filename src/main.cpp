#include "accounts/networktrust.h"
#include "foundation/filemanager.h"
#include "issuedata/sqlitecolumns.h"
#include "platform/cryptobackend.h"
#include "platform/fontwarmup.h"
#include "platform/lowdelaysockets.h"
#include "platform/memorytrim.h"
#include "platform/networkwarmup.h"
#include "platform/sessionbuswarmup.h"
#include "shell/applicationpass.h"
#include "shell/appmainwindow.h"
#include "shell/mastercontroller.h"

#include <QApplication>
#include <QByteArrayList>
#include <QThread>
#include <QVector>

int main(int argc, char **argv)
{
    // Before the first thread (see the header).
    MemoryTrim::limitPools();

    // The arguments as given: QApplication removes the ones it reads.
    QByteArrayList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QByteArray(argv[i]));

    // Qt takes the first thread that asks for its own as the application's
    // main thread: this one, before the warm-ups' threads below touch Qt.
    QThread::currentThread();

    // Every window is drawn in memory (no widget of the program draws with
    // OpenGL): the window system's GL libraries, tens of MB resident and a
    // good part of the start, are never loaded.
    QCoreApplication::setAttribute(Qt::AA_ForceRasterWidgets);
    // Before any file is made: everything the program writes is its user's alone.
    FileManager::makeNewFilesOwnerOnly();
    // Before any connection: threads read their files side by side.
    SqliteColumns::configureProcess();
    // Requests go out as soon as they are written (see the header).
    LowDelaySockets::enable();
    // The TLS library loads, the network plugins' folder is made and the
    // font configuration is read while the application object is made; the
    // edition's certificate authorities are added to the TLS configuration
    // once it is built, before the first request, which waits for them.
    NetworkWarmUp::startTls(&NetworkTrust::install);
    NetworkWarmUp::prepareBearerFolder();
    FontWarmUp::readConfiguration();
    // The shared pool's threads end once idle (see the header).
    MemoryTrim::endIdleWorkersSoon();

    for (;;) {
        QByteArrayList passArguments = arguments;
        QVector<char *> passArgv;
        for (QByteArray &a : passArguments)
            passArgv.append(a.data());
        passArgv.append(nullptr);
        int passArgc = passArguments.size();

        int result = 0;
        {
            QApplication app(passArgc, passArgv.data());
            // Before any network manager is made (see the header).
            NetworkWarmUp::loadGenericBearerOnly();
            // The network and the fonts are made ready while the window is
            // built (a later pass adds the authorities as its first request
            // is made).
            NetworkWarmUp::start();
            // The bus once the first network manager is made: the login's
            // connection waits for it, the bus only for the window's showing.
            SessionBusWarmUp::start(&NetworkWarmUp::waitForNetworkAccess);
            // The stored login is deciphered soon after: its module is ready.
            CryptoBackend::preload();
            FontWarmUp::start(MasterController::applicationFontFiles());
            MasterController::prepareFirstScreen();
            // One run at a time on a data folder: a second one is told so,
            // in Italian, and ends with 1.
            result = ApplicationShell::startPass(QCoreApplication::applicationDirPath());
            NetworkWarmUp::finish();
            SessionBusWarmUp::finish();
            FontWarmUp::finish();
        }
        if (result != AppMainWindow::RESTART_CODE)
            return result;
        // A new login starts in a new process; the same process runs the
        // next pass only when that cannot be done.
        ApplicationShell::restartProcess(arguments);
        ApplicationShell::resetProcessSingletons();
    }
}
