#pragma once

// The first use of the network costs the GUI thread about ten milliseconds
// before any byte is sent: the TLS library is loaded and its default
// configuration built (its ciphers listed), and the first network access
// manager loads the network configuration plugins. A start that logs in
// needs both at once, and then the random generator that names the files
// its answer is written through. These functions do that work on threads of
// their own while the GUI thread builds the window and its controllers;
// whoever needs the result first waits for it inside Qt, which guards all
// three.
namespace NetworkWarmUp {

// The TLS library alone, which needs no application object: called first
// in main, it loads while the application object is made. Once per process.
void startTls();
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
