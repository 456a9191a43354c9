#pragma once

#include <QByteArrayList>
#include <QList>
#include <QString>

class QTranslator;

// One pass of the application and what lies between passes.
//
// A pass runs with a QApplication in place: it builds the main window and
// the master controller, runs the event loop, asks the logout question when
// the pass did not end with the restart code, and takes everything down
// again. The program's entry runs passes until one ends with anything but
// the restart code.
//
// Between passes the program starts itself again (restartProcess), so that
// no state of the previous user (process-wide singletons, database
// connections, the web engine's and the media framework's process-wide
// state) survives a logout. Only when that fails does the next pass run in
// the same process, after resetProcessSingletons.
namespace ApplicationShell {

// Claims the data folder for this process with a lock file in it. False,
// after the user is told that the program is already running, when another
// run holds it. The claim ends with the process however it ends (the lock of
// a run that was killed is taken over) and before the process starts itself
// again. Needs the QApplication; a second call while held changes nothing.
bool claimDataFolder();
void releaseDataFolder();
// The lock file of the data folder.
QString dataFolderLockPath();
// Makes the program speak Italian whatever the desktop's locale: the Italian
// default locale (dates, numbers, the web area's language), the edition's
// title as the application's display name (the title every window carries),
// Qt's own Italian (qt_it.qm of the Qt installation: standard buttons, file
// dialogs, context menus) and the program's Italian (calvise_it.qm in
// programFolder, which the build compiles beside the executable) installed on
// the application. Logs the load and install results of the latter and
// returns the translators (the program's last). A missing file is only
// logged: its texts stay in their English source form. The caller removes
// and deletes them.
QList<QTranslator *> installTranslations(const QString &programFolder);

// A pass as the program starts it, on the QApplication in place: installs
// the translations of programFolder first, so that every text the pass
// shows speaks Italian (the refusal of a second run included), claims the
// data folder, installs the start-up seams and the desktop opener of web
// addresses (DesktopOpener), runs the pass and removes the translations
// again. Returns the pass's exit code, or 1 when another run holds the data
// folder.
int startPass(const QString &programFolder);

// Runs one pass on the QApplication in place and returns its exit code;
// the translations are the caller's. The pass holds the ServiceOwner: the
// services it made end before it returns.
int runPass();

// Ends whatever services are left and forgets what the process-wide book
// data holds of the user of the previous pass
// (ServiceOwner::resetBetweenPasses).
void resetProcessSingletons();

// Replaces the process with a new run of the same program and arguments.
// Returns (false) only when that fails.
bool restartProcess(const QByteArrayList &arguments);

} // namespace ApplicationShell
