#pragma once

#include <QString>
#include <QStringList>

// The web views and the media (players, recorders, sound output) are built
// over libraries that take tens of milliseconds to map and relocate; the
// desktop's keyring over the session bus's libraries, the ciphers over
// libcrypto. They live in modules of the program's own, loaded the first
// time one of their objects is made or their functions are called:
// "webkit", "multimedia", "keychain" and "crypto", the files
// libcalvise_<name>.so next to the program. A module exports plain C
// functions that make its objects behind the interfaces of
// platform/webbackend.h and platform/mediabackend.h (or run its operations:
// platform/secretstore.h, platform/cryptobackend.h); it holds no state of
// the program (no data folder, no setting, no singleton).
namespace Modules {

// The exported function `symbol` of the module `name`, loading the module
// on the first call (from any thread). Null, with the reason logged once and
// kept for failure(), when the module or the function is missing.
void *resolve(const char *name, const char *symbol);

template <typename F>
F function(const char *name, const char *symbol)
{
    return reinterpret_cast<F>(resolve(name, symbol));
}

// Loads the module on a worker thread, so that its first use does not wait
// for it. Does nothing when it is loaded or being loaded.
void preload(const char *name);

// Why the module could not be loaded; empty when it is loaded or untried.
QString failure(const char *name);

// The file the module is loaded from.
QString path(const char *name);

// Where modules are looked for, in order: the program's own folder, and
// for a program of the build (a test, a bench, a tool, anything run from
// inside the build folder) also the build's program folder. A program
// outside the build never loads a library from the build.
QStringList searchFolders(const QString &programFolder, const QString &buildFolder);

} // namespace Modules
