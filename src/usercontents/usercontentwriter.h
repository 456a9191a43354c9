#pragma once

#include <QString>

#include <functional>

// Saves a new user content in one step: a new sync id and one timestamp for
// both rows, the content's row in the issue's user-contents database first,
// its archive record second. When the archive record cannot be written the
// local row is removed again, so a content is either in both places or in
// neither; a content that is only local would never be archived or
// synchronised. A change (`update`) and a removal (`remove`) of a content
// are done in both places in the same way, the half done first undone when
// the second fails.
//
// The two halves lie in two files, so each save is journalled in the
// archive first (`ArchiveDbManager::addPendingSave`) and the second half
// takes the intent away in its own transaction: a kill between the halves
// leaves the intent, which the next start completes or undoes
// (`UserContents::repairInterruptedSaves`).
//
// The caller writes, changes and removes its own row (it knows the table
// and the columns; a row of a book's user-contents file goes through the
// book's store, `issuedata/issuecontentsstore.h`) and emits its own signals
// from the result; a written, changed or removed content is also announced
// by `UserContents::contentChanged`. Used on the thread that owns the
// archive connection, like `ArchiveDbManager`.
class UserContentWriter
{
public:
    // What the archive record says of the content.
    struct ArchiveRecord {
        ArchiveRecord() = default;
        ArchiveRecord(const QString &code, int type)
            : issueCode(code)
            , resType(type)
        {}

        QString issueCode;
        int resType = 0;
        QString url;
        QString ownerId; // empty: the logged-in user
        int kelId = 0;
    };

    // Writes the local row under the sync id and timestamp; true when written.
    using LocalWrite = std::function<bool(const QString &syncId, uint timestamp)>;
    // Removes the local row of the sync id again; true when it is gone.
    using LocalRemove = std::function<bool(const QString &syncId)>;

    // Changes the local row of a content under the new timestamp; true when changed.
    using LocalChange = std::function<bool(uint timestamp)>;
    // Puts the local row back as it was before a change or a removal; true when done.
    using LocalUndo = std::function<bool()>;

    enum Outcome {
        Written,       // both rows are written (changed, removed)
        LocalFailed,   // nothing was written
        ArchiveFailed, // the archive refused the record; the local row was removed again
    };

    struct Result {
        Outcome outcome = LocalFailed;
        QString syncId;
        uint timestamp = 0;
        // Only for ArchiveFailed: false when the local row could not be
        // removed either (it stays, unarchived). For a change or a removal:
        // false when the half written first could not be undone.
        bool localRemoved = true;

        bool written() const { return outcome == Written; }
        // Writes the warning of the half that failed, if one did; true when
        // both are written.
        bool writtenOrWarn(const QString &localFailure, const QString &archiveFailure) const;
    };

    // A new sync id: 32 lower-case hexadecimal digits, made from the device
    // id, the time in milliseconds, 64 random bits and a process-wide
    // counter. Any thread may call it.
    static QString generateSyncId();
    // Now, in seconds since 1970-01-01 UTC.
    static uint currentTimestamp();

    // The save described above. `remove` may be empty only for a local row
    // that the caller removes by itself.
    static Result write(const ArchiveRecord &record, const LocalWrite &writeLocal, const LocalRemove &removeLocal);
    // The same with a sync id and timestamp chosen by the caller (an empty
    // sync id or a zero timestamp is replaced by a new one).
    static Result write(const QString &syncId, uint timestamp, const ArchiveRecord &record,
                        const LocalWrite &writeLocal, const LocalRemove &removeLocal);

    // A change of a content that is in both places, in one step: the local
    // row is changed under a new timestamp, then the archive record takes
    // that time (so the next synchronisation sends the change); when the
    // archive refuses, `undo` puts the local row back as it was
    // (ArchiveFailed). A content without a sync id has no record to move.
    static Result update(const QString &syncId, int kind, const LocalChange &changeLocal, const LocalUndo &undo);
    // The removal of a content, in one step: the archive record is marked
    // removed first (the synchronisation removes the server's copy and then
    // the record), then the local row is removed; when that fails the
    // record is put back as it was (LocalFailed), and when the archive
    // refuses nothing is removed (ArchiveFailed). A content without a sync
    // id or without a record only loses its local row.
    static Result remove(const QString &syncId, int kind, const LocalRemove &removeLocal);

    // For tests: called between the two halves of every write, change and
    // removal (the first half done, the second not yet), with the sync id.
    using BetweenHalves = std::function<void(const QString &syncId)>;
    static void setBetweenHalvesHook(BetweenHalves hook);
};
