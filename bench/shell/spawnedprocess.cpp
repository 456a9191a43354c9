/*
 * Starts a program with its standard input and output on pipes, then talks to it and ends it
 * through plain system calls. start() must succeed before the rest has anything to work on; until
 * then the pipe ends are -1 and the pid is not positive, which the other methods test. isRunning()
 * and reap() both collect the exit status and record it in m_ended, so that a pid already given
 * back to the system is not waited for or signalled again.
 */
#include "spawnedprocess.h"

#include <QElapsedTimer>
#include <QFile>

#include <vector>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

SpawnedProcess::~SpawnedProcess() { kill(); }

bool SpawnedProcess::start(const QString &program, const QStringList &arguments, const QProcessEnvironment &env,
                           const QString &folder, const QString &errorLog)
{
    int in[2] = {-1, -1};
    int out[2] = {-1, -1};
    // Close-on-exec keeps these descriptors out of other programs the bench starts. A stray copy
    // of a write end there would hide the end of the stream from its reader.
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) {
        m_error = QString::fromLocal8Bit(std::strerror(errno));
        for (int fd : {in[0], in[1], out[0], out[1]})
            if (fd >= 0)
                ::close(fd);
        return false;
    }

    // argv and envp hold bare pointers into these byte arrays, so both lists must stay alive and
    // unchanged until posix_spawn returns.
    QList<QByteArray> argStore{QFile::encodeName(program)};
    for (const QString &a : arguments)
        argStore.append(a.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &a : argStore)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    QList<QByteArray> envStore;
    for (const QString &e : env.toStringList())
        envStore.append(e.toLocal8Bit());
    std::vector<char *> envp;
    for (QByteArray &e : envStore)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    const QByteArray folderName = QFile::encodeName(folder);
    const QByteArray logName = QFile::encodeName(errorLog);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // dup2 clears close-on-exec on the copies; the pipes' own ends close.
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    // The actions run in the order they are added: a relative log path is opened from the bench's
    // own folder, before the change to the program's folder.
    posix_spawn_file_actions_addopen(&actions, 2, logName.constData(), O_WRONLY | O_APPEND | O_CREAT, 0600);
    if (!folderName.isEmpty())
        posix_spawn_file_actions_addchdir_np(&actions, folderName.constData());
    // posix_spawn does not search PATH, so program has to be a path.
    const int spawned = posix_spawn(&m_pid, argv.front(), &actions, nullptr, argv.data(), envp.data());
    // The bench then closes its copies of the program's two ends, whether or not the start worked.
    // While it held the write end of the output, m_out could never report that the program had
    // closed it.
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    // The error comes as the return value, not in errno. The pid is not to be relied on after a
    // failure, hence the reset.
    if (spawned != 0) {
        m_error = QString::fromLocal8Bit(std::strerror(spawned));
        m_pid = -1;
        ::close(in[1]);
        ::close(out[0]);
        return false;
    }
    m_in = in[1];
    m_out = out[0];
    m_ended = false;
    return true;
}

bool SpawnedProcess::isRunning()
{
    if (m_pid <= 0 || m_ended)
        return false;
    int status = 0;
    // With WNOHANG the call gives 0 while the program runs and its pid once it has ended.
    if (::waitpid(m_pid, &status, WNOHANG) == m_pid)
        m_ended = true;
    return !m_ended;
}

void SpawnedProcess::reap(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!m_ended) {
        int status = 0;
        const pid_t r = ::waitpid(m_pid, &status, WNOHANG);
        // ECHILD means there is no such child left to wait for, which counts as ended.
        if (r == m_pid || (r < 0 && errno == ECHILD)) {
            m_ended = true;
            break;
        }
        // Tested after a try, so even ms 0 looks once. On running out of time m_ended stays false
        // and a later kill() tries again.
        if (clock.elapsed() > ms)
            break;
        ::usleep(1000);
    }
}

void SpawnedProcess::kill(int ms)
{
    if (m_pid > 0 && !m_ended) {
        ::kill(m_pid, SIGKILL);
        reap(ms);
    }
    // The pipes are closed even when the program ended by itself, so output not yet read is lost.
    // Setting them to -1 lets the destructor call this again without harm.
    for (int *fd : {&m_in, &m_out}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
}

bool SpawnedProcess::write(const QByteArray &data)
{
    if (m_in < 0)
        return false;
    // A program that ended must not end the bench with SIGPIPE.
    struct sigaction ignore = {}, before = {};
    // The signal's handling belongs to the whole process, so the earlier one is put back below on
    // success and failure alike.
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, &before);
    qint64 done = 0;
    while (done < data.size()) {
        // A pipe may take part of the data: of 5 bytes with 3 taken, the next turn writes 2 from
        // offset 3. When the pipe is full this blocks until the program reads.
        const ssize_t n = ::write(m_in, data.constData() + done, size_t(data.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += n;
    }
    ::sigaction(SIGPIPE, &before, nullptr);
    return done == data.size();
}

bool SpawnedProcess::waitForReadyRead(int ms)
{
    if (m_out < 0)
        return false;
    pollfd p{m_out, POLLIN, 0};
    int r;
    do
        r = ::poll(&p, 1, ms);
    while (r < 0 && errno == EINTR);
    // A closed and emptied output reports a hang-up without POLLIN, so this is false for a program
    // that has ended with nothing left to read.
    return r > 0 && (p.revents & POLLIN);
}

QByteArray SpawnedProcess::readAvailable()
{
    QByteArray data;
    char buffer[4096];
    while (m_out >= 0) {
        pollfd p{m_out, POLLIN, 0};
        // The descriptor is a blocking one, so each read is preceded by a poll of no duration;
        // read() would otherwise wait once the pipe is empty.
        if (::poll(&p, 1, 0) <= 0 || !(p.revents & POLLIN))
            break;
        const ssize_t n = ::read(m_out, buffer, sizeof buffer);
        if (n <= 0)
            break;
        data.append(buffer, int(n));
    }
    return data;
}
