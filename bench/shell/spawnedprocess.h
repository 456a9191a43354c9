#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <sys/types.h>

// A program started for a timed run, with posix_spawn rather than fork.
//
// QProcess forks the bench, and the bench holds the sample publisher's
// books, a few hundred MB: the fork copies its page tables and the child
// takes them down again at exec, 10 to 20 ms that would count as the start
// of whatever program is timed, and grow as the bench does. A program
// started from a desktop or a shell pays nothing of the kind. posix_spawn
// starts it without copying the bench's memory.
//
// Standard input and output are pipes to the bench, standard error is
// appended to a file.
class SpawnedProcess
{
public:
    SpawnedProcess() = default;
    ~SpawnedProcess();
    SpawnedProcess(const SpawnedProcess &) = delete;
    SpawnedProcess &operator=(const SpawnedProcess &) = delete;

    // Starts program in folder with env; false (and errorString()) when it
    // cannot be started.
    bool start(const QString &program, const QStringList &arguments, const QProcessEnvironment &env,
               const QString &folder, const QString &errorLog);
    QString errorString() const { return m_error; }

    qint64 processId() const { return m_pid; }
    bool isRunning();

    // Kills the program and waits up to ms for its end.
    void kill(int ms = 10000);

    // Writes data to its standard input whole; false when it cannot.
    bool write(const QByteArray &data);
    // Waits up to ms for output on its standard output; false on none.
    bool waitForReadyRead(int ms);
    // What its standard output holds now, without waiting.
    QByteArray readAvailable();

private:
    void reap(int ms);

    pid_t m_pid = -1;
    bool m_ended = false;
    int m_in = -1;  // the write end of its standard input
    int m_out = -1; // the read end of its standard output
    QString m_error;
};
