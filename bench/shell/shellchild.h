#pragma once

#include <QString>
#include <QStringList>

// The program's side of the process bench's preparation, run in a child
// process of its own (bench_shell_process --child setup CODES --edition
// FILE): one pass of the program as its entry runs it (main window and
// master controller on a fresh QApplication), against the edition file,
// with a watch that logs the demo student in through the login popup,
// downloads the books CODES (codes joined by commas) from their tiles and
// prints "ready" on standard output once every tile offers to read its
// book; the student's login is then
// stored for the program's own starts.
//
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
