#pragma once

#include <QString>
#include <QStringList>

class QuaZip;

namespace AppZip {

// Reading and writing zip archives over QuaZip. All functions are static and
// keep no state; each call works on its own archive objects, so calls on
// different archives may run on different threads at once.
//
// Extraction writes only inside the destination: an entry with an absolute
// name, a name that climbs out with "..", a symbolic-link entry or a target
// reached through a link is refused like any failed entry. Written files are
// 0600 and folders 0700, whatever the archive says: they belong to the user.
//
// An extraction that cannot write every entry (a refused name, a broken
// entry, a full disk) fails and removes what it wrote.
//
// Extraction also refuses an archive whose entries would expand beyond the
// edition's size limits (EditionConfig::zipMaxEntryBytes per entry,
// EditionConfig::zipMaxTotalBytes for one call), checked against the sizes
// the archive declares before anything is written and again while writing;
// a refused archive leaves nothing of it behind.
class JlCompress
{
public:
    JlCompress() = delete;

    // Extracts every entry into `destination`; returns the absolute path of
    // each written entry (folders end in "/"), in archive order. A failed
    // entry, or an archive beyond the size limits, gives an empty list and
    // leaves nothing written.
    static QStringList extractDir(const QString &archive, const QString &destination);
    // Extracts one entry; an empty `target` means the entry name, relative
    // to the working directory. Returns the absolute path, empty on failure.
    static QString extractFile(const QString &archive, const QString &entryName, const QString &target = QString());
    // Extracts the named entries into `destination`, all or nothing.
    static QStringList extractFiles(const QString &archive, const QStringList &entryNames, const QString &destination);
    // Names of the archive's entries; empty on failure.
    static QStringList getFileList(const QString &archive);

    // Packing never leaves a partial archive behind on failure, and never
    // packs the archive into itself. Hidden entries and links are left out.
    static bool compressDir(const QString &archive, const QString &folder, bool recursive = true);
    static bool compressFile(const QString &archive, const QString &file);
    static bool compressFiles(const QString &archive, const QStringList &files);

    // Tests: extraction fails like on a full disk once `bytes` more bytes
    // have been written by all extractions together; negative: no limit.
    static void setDiskRoomForTests(qint64 bytes);

private:
    struct Budget;
    static bool extractFile(QuaZip *zip, const QString &entryName, const QString &target, const QString &root,
                            Budget &budget);
    static bool compressFile(QuaZip *zip, const QString &file, const QString &entryName);
    static bool compressSubDir(QuaZip *zip, const QString &folder, const QString &root, bool recursive,
                               const QString &archivePath);
    static bool removeFile(const QStringList &files);
};

} // namespace AppZip
