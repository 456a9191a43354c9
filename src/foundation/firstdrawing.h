#pragma once

#include <functional>

// What a start needs done but not for the main window's first drawing (a
// file written again, a log opened) is put off until that drawing: from the
// login's answer to the first paint the window's own work is all that runs
// on this thread. The shell holds the work while a start's window is on its
// way and lets it go once the window is drawn, after a while should it not
// be (a desktop not in view), and at the end of the run at the latest.
// Unheld, work runs at once. GUI thread only.
namespace FirstDrawing {

// Work given from now on waits for release().
void hold();
// Runs the work held, in the order it was given; later work runs at once.
void release();
// Runs work now, or at release() while held.
void after(std::function<void()> work);

} // namespace FirstDrawing
