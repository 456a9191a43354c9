#pragma once

#include <QList>
#include <QStringList>

// The first text laid out costs the GUI thread some ten milliseconds: the
// font configuration is read and every font of the system listed. Font
// files added before that list exists make Qt list the system's fonts a
// second time, once the files are in. readConfiguration() reads the
// configuration while the application object is made; start() lists the
// fonts and then adds the program's own files, on a thread of its own,
// while the GUI thread builds the window and its controllers. Qt guards its font list: text laid
// out meanwhile waits for the list inside Qt, and nothing reads it twice.
namespace FontWarmUp {

// Reads the system's font configuration (its files and the font caches
// they name) on a thread of its own, before the application object exists;
// the same thread then does start()'s work. Once a process.
void readConfiguration();

// Once the application object exists (does nothing before, or when started
// already).
void start(const QStringList &fontFiles);
// Waits for the work. True, with each file's application font id (-1 for
// a file that could not be added), when start() added the files; false
// when it never ran or was waited for already. Called before the program's
// own fonts are used and before the application object goes.
bool finish(QList<int> *fontIds = nullptr);

} // namespace FontWarmUp
