#pragma once

// A real disk that runs out of room: a small file system in memory (tmpfs)
// mounted on a folder for the life of the object, which the test fills up
// to the byte it wants. Mounting needs the right to (root, outside a
// container that refuses it): a test checks isMounted() and skips without.
//
// What was in the folder is hidden while the disk is mounted and shows again
// once it is gone; what was written on the disk goes with it.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <QtDebug>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace TestSupport {

class FullDisk
{
public:
    // Mounts a disk of `bytes` (whole pages) on `folder`, made when missing.
    explicit FullDisk(const QString &folder, qint64 bytes = 512 * 1024)
        : m_folder(QDir::cleanPath(folder))
    {
        QDir().mkpath(m_folder);
        const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0700";
        if (::mount("tmpfs", QFile::encodeName(m_folder).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                    options.constData())
            != 0) {
            m_why = QStringLiteral("cannot mount a small disk on %1: %2")
                        .arg(m_folder, QString::fromLocal8Bit(std::strerror(errno)));
            return;
        }
        m_mounted = true;
    }

    ~FullDisk()
    {
        if (m_fill >= 0)
            ::close(m_fill);
        if (!m_mounted)
            return;
        const QByteArray path = QFile::encodeName(m_folder);
        // A database left open on it keeps it busy: then it goes once the
        // last file on it is closed.
        if (::umount2(path.constData(), 0) != 0 && ::umount2(path.constData(), MNT_DETACH) != 0)
            qWarning() << "FullDisk: unable to unmount" << m_folder << std::strerror(errno);
    }

    FullDisk(const FullDisk &) = delete;
    FullDisk &operator=(const FullDisk &) = delete;

    bool isMounted() const { return m_mounted; }
    // Why the disk is not there, for the skip message.
    QString whyNot() const { return m_why; }
    QString folder() const { return m_folder; }

    // The unit the disk gives room in: a file takes whole blocks.
    qint64 blockSize() const
    {
        struct statvfs st;
        return ::statvfs(QFile::encodeName(m_folder).constData(), &st) == 0 ? qint64(st.f_frsize) : 0;
    }

    qint64 freeBytes() const
    {
        struct statvfs st;
        if (::statvfs(QFile::encodeName(m_folder).constData(), &st) != 0)
            return -1;
        return qint64(st.f_bavail) * qint64(st.f_frsize);
    }

    // Takes all the room of the disk but `room` bytes (rounded down to whole
    // blocks) with a file of zeros in a folder of its own (".filling", which
    // no writer lists as its files); a later call moves the mark. True when
    // exactly that room is left.
    bool fill(qint64 room = 0)
    {
        if (!m_mounted)
            return false;
        const qint64 block = blockSize();
        if (block <= 0)
            return false;
        if (m_fill < 0) {
            const QString folder = m_folder + QStringLiteral("/.filling");
            QDir().mkpath(folder);
            m_fill = ::open(QFile::encodeName(folder + QStringLiteral("/zeros")).constData(),
                            O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            if (m_fill < 0)
                return false;
        }
        // Grows to the end of the room, then gives back what is asked for.
        static const char zeros[16384] = {};
        while (::write(m_fill, zeros, sizeof(zeros)) > 0) {}
        while (::write(m_fill, zeros, 1) > 0) {}
        struct stat st;
        if (::fstat(m_fill, &st) != 0)
            return false;
        const qint64 blocks = room / block;
        const qint64 size = qint64(st.st_size) - blocks * block;
        if (size < 0 || ::ftruncate(m_fill, off_t(size)) != 0)
            return false;
        return freeBytes() == blocks * block;
    }

    // Gives all the room back.
    void empty()
    {
        if (m_fill >= 0)
            (void)::ftruncate(m_fill, 0);
    }

private:
    QString m_folder;
    QString m_why;
    bool m_mounted = false;
    int m_fill = -1;
};

} // namespace TestSupport
