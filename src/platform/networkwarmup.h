#pragma once

// The first use of the network costs the GUI thread about ten milliseconds
// before any byte is sent: the TLS library is loaded and its default
// configuration built (its ciphers listed), and the first network access
// manager sets up what the network module's managers share. A start that
// logs in needs both at once, and then the random generator that names the
// files its answer is written through. These functions do that work on
// threads of their own while the GUI thread builds the window and its
// controllers; whoever needs the result first waits for it inside Qt, which
// guards all three.
namespace NetworkWarmUp {

// Qt 5's network access managers share one network configuration manager,
// which loads every bearer plugin installed when the process's first
// manager is made: besides the generic one, which tells the online state
// from the interfaces (the web view's "navigator.onLine" reads it), those
// that ask NetworkManager and ConnMan over the system bus, three
// milliseconds and more here (more where those services answer) before the
// first request can go. Made here, it loads the generic plugin only;
// requests go as on a system without the others. (Where that plugin is not
// installed, the manager is left to Qt.)
// Called on the GUI thread once the application object is made, before any
// network manager is made and while no other thread loads a plugin (the
// warm-ups' threads load libraries, not plugins): for that moment the
// plugin paths are a folder of this call's own; afterwards they are the
// usual ones, and the folder is removed on a worker (finish waits for it).
void loadGenericBearerOnly();
// Makes the private folder that call needs on a thread of its own; called
// before the application object, it is made while that object is. (The
// call makes it itself otherwise.)
void prepareBearerFolder();

// The TLS library alone, which needs no application object: called first
// in main, it loads while the application object is made. Once per process.
// afterTls, when given (first call only), runs on the same thread once the
// default configuration is built, as start's does.
void startTls(void (*afterTls)() = nullptr);
// Once the application object exists (does nothing before); starts the TLS
// loading too when startTls was not called. afterTls, when given, runs on a
// thread of its own once the default configuration is built: the process's
// own additions to it, which take that configuration's lock and any
// caller's meanwhile.
void start(void (*afterTls)() = nullptr);
// Waits until the first network access manager that start() makes is made
// (returns at once when start() has not run).
void waitForNetworkAccess();
// Waits for the work; called before the application object goes (and at
// the process's exit).
void finish();

} // namespace NetworkWarmUp
