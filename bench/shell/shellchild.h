#pragma once

#include <QStringList>

// The program's side of the shell bench, run in a child process of its own
// (bench_shell --child MODE ...): one pass of the program as its entry runs
// it (main window and master controller on a fresh QApplication), against
// the edition file given with --edition, with a watch that prints a line on
// standard output when the moment measured has come and then ends the pass.
//
//   setup CODE   logs the demo student in through the login popup, downloads
//                the book CODE from its tile and prints "ready"
//   start        (the student's credentials stored) prints "shown" when the
//                dashboard is first painted with the user's books on it
//   open CODE    on the dashboard, presses the read button of the book CODE
//                and prints "opened MS SWITCH RSS": the milliseconds from the
//                press to the first paint of the reader with its first page
//                drawn (not its thumbnail), those until the press was handled,
//                and the process's resident memory then, in MB
//
// Returns the process's exit code (0 when the line was printed).
int runShellChild(const QStringList &arguments);
