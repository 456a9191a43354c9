#pragma once

#include <QString>

// A claim on a folder by one running program, held through a lock file:
// the file names the holder (process id, program name and host, one per
// line, as QLockFile writes them, so that either kind of lock keeps the
// other out) and the holder keeps an exclusive flock() on it for as long as
// it runs. A file left by a run that is gone is taken over.
//
// Unlike QLockFile the file is not flushed to the disk: a lock file that
// outlives a crash is stale anyway, and the flush cost a start up to a
// tenth of a second on a busy disk.
class RunLock
{
public:
    enum class Result {
        Claimed,       // this run holds the file now (or held it already)
        HeldElsewhere, // another run that is alive holds it
        Unavailable,   // no lock file can be made here (a read-only folder)
    };

    explicit RunLock(const QString &path);
    ~RunLock();
    RunLock(const RunLock &) = delete;
    RunLock &operator=(const RunLock &) = delete;

    Result claim();
    bool isClaimed() const { return m_fd >= 0; }
    // Gives the claim up and removes the file.
    void release();

private:
    bool holderLooksAlive(int fd) const;

    QString m_path;
    int m_fd = -1;
};
