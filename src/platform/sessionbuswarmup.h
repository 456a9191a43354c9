#pragma once

// The window system's accessibility bridge connects to the desktop's session
// bus when the first widget changes, and the GUI thread waits for that
// connection. Without a session bus address in the environment (a display
// of its own, a remote session) the bus library launches one first, a new
// process started from this one: a few milliseconds, the GUI thread stalled
// meanwhile. start() makes the connection on a thread of its own while the
// GUI thread builds the window; Qt keeps one session connection for the
// process, which the bridge then finds made.
namespace SessionBusWarmUp {

// Once the application object exists, on the X window system (does nothing
// before, or elsewhere). before, when given, runs first on the same thread:
// launching a bus forks this process, and the other threads' loading of
// libraries waits for the fork meanwhile.
void start(void (*before)() = nullptr);
// Waits for the work; called before the application object goes.
void finish();

} // namespace SessionBusWarmUp
