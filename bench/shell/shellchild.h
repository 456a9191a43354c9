#pragma once

#include <QString>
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

// The parent's side: a child run of a program until its first line that
// begins with one of the expected words.
struct ChildRun {
    bool ok = false;
    double untilLineMs = 0; // from the start of the process to the line
    QString line;
};

// Starts program with arguments and waits for its first line that begins
// with one of the expected words; its standard error goes to log.
ChildRun runChild(const QString &program, const QStringList &arguments, const QStringList &expected, const QString &log,
                  int timeoutMs);

// Removes the catalogue copies of the data folder under home.
void removeCatalogues(const QString &home);
