#include "platform/runlock.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSysInfo>

#include <cerrno>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray holderText()
{
    return QByteArray::number(QCoreApplication::applicationPid()) + '\n' + QCoreApplication::applicationName().toUtf8()
        + '\n' + QSysInfo::machineHostName().toUtf8() + '\n';
}

bool lockExclusively(int fd) { return flock(fd, LOCK_EX | LOCK_NB) == 0; }

QString programOfProcess(qint64 pid)
{
    QString target = QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid));
    const QString deleted = QStringLiteral(" (deleted)");
    if (target.endsWith(deleted))
        target.chop(deleted.size());
    return QFileInfo(target).fileName();
}

} // namespace

RunLock::RunLock(const QString &path)
    : m_path(path)
{}

RunLock::~RunLock() { release(); }

// Called holding the flock() of the file found: a holder alive would hold
// it, unless caught between making the file and locking it, or holding it
// without flock(). Then the process the file names counts, if it is alive
// on this host and runs a program of the name written.
bool RunLock::holderLooksAlive(int fd) const
{
    char buffer[512];
    const ssize_t read = pread(fd, buffer, sizeof(buffer) - 1, 0);
    if (read <= 0)
        return false;
    const QList<QByteArray> lines = QByteArray(buffer, int(read)).split('\n');
    bool ok = false;
    const qint64 pid = lines.value(0).toLongLong(&ok);
    if (!ok || pid <= 0 || pid == QCoreApplication::applicationPid())
        return false;
    const QByteArray host = lines.value(2);
    if (!host.isEmpty() && host != QSysInfo::machineHostName().toUtf8())
        return false;
    if (kill(pid_t(pid), 0) != 0 && errno == ESRCH)
        return false;
    const QString program = programOfProcess(pid);
    return program.isEmpty() || program == QFileInfo(QString::fromUtf8(lines.value(1))).fileName();
}

RunLock::Result RunLock::claim()
{
    if (m_fd >= 0)
        return Result::Claimed;
    const QByteArray path = QFile::encodeName(m_path);
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int fd = open(path.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            const QByteArray text = holderText();
            // A file system without flock() leaves the named holder to count.
            lockExclusively(fd);
            if (write(fd, text.constData(), size_t(text.size())) != text.size()) {
                close(fd);
                unlink(path.constData());
                return Result::Unavailable;
            }
            m_fd = fd;
            return Result::Claimed;
        }
        if (errno != EEXIST)
            return Result::Unavailable;
        // Opened for writing where it may be: a stale file is then taken
        // over where it lies.
        int existing = open(path.constData(), O_RDWR | O_CLOEXEC);
        const bool writable = existing >= 0;
        if (!writable && errno != ENOENT)
            existing = open(path.constData(), O_RDONLY | O_CLOEXEC);
        if (existing < 0) {
            if (errno == ENOENT)
                continue; // its holder has just let it go
            return Result::Unavailable;
        }
        if (!lockExclusively(existing) && errno == EWOULDBLOCK) {
            close(existing);
            return Result::HeldElsewhere;
        }
        // Another run may have taken the stale file away and made its own
        // meanwhile: only the file still at the path is looked at.
        struct stat opened {
        }, atPath{};
        if (fstat(existing, &opened) != 0 || stat(path.constData(), &atPath) != 0 || opened.st_dev != atPath.st_dev
            || opened.st_ino != atPath.st_ino) {
            close(existing);
            continue;
        }
        if (holderLooksAlive(existing)) {
            close(existing);
            return Result::HeldElsewhere;
        }
        // Stale, and judged while its lock is held here, so that no other
        // run can judge it at the same time: this run's now, its holder
        // written over the old one (the file never leaves its path). A file
        // that cannot be made this run's own is taken away instead.
        if (writable && fchmod(existing, 0600) == 0) {
            const QByteArray text = holderText();
            if (pwrite(existing, text.constData(), size_t(text.size()), 0) == text.size()
                && ftruncate(existing, text.size()) == 0) {
                m_fd = existing;
                return Result::Claimed;
            }
        }
        unlink(path.constData());
        close(existing);
    }
    return Result::HeldElsewhere;
}

void RunLock::release()
{
    if (m_fd < 0)
        return;
    unlink(QFile::encodeName(m_path).constData());
    close(m_fd);
    m_fd = -1;
}
