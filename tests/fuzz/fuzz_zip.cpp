// Zip extraction: whatever the archive holds, nothing is written outside the
// destination, no symbolic link is made, every reported path is absolute and
// inside the destination, and no written file or folder is writable by group
// or others.
#include "fuzzsupport.h"

#include "foundation/pathguard.h"
#include "foundation/ziputils.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

namespace {

const char kTarget[] = "zip";

// Every entry below `folder`, links not followed.
QStringList everything(const QString &folder)
{
    QStringList found;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        found << it.next();
    return found;
}

void checkTree(const QString &destination)
{
    for (const QString &path : everything(destination)) {
        const QFileInfo info(path);
        if (info.isSymLink())
            FuzzSupport::fail(kTarget, QStringLiteral("symbolic link written: ") + path);
        if (info.permissions() & (QFile::WriteGroup | QFile::WriteOther))
            FuzzSupport::fail(kTarget, QStringLiteral("group or other may write: ") + path);
    }
}

void checkReported(const QStringList &paths, const QString &destination)
{
    for (const QString &path : paths) {
        if (!QDir::isAbsolutePath(path) || !PathGuard::isInside(destination, path))
            FuzzSupport::fail(kTarget, QStringLiteral("reported outside the destination: ") + path);
    }
}

// The work folder holds the archive and the destinations only.
void checkWorkFolder(const QString &work, const QStringList &expected)
{
    QStringList names = QDir(work).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    names.sort();
    if (names != expected)
        FuzzSupport::fail(kTarget, QStringLiteral("written outside the destination: ") + names.join(QLatin1Char(',')));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::start();
    // Deep enough that a name climbing a few levels lands in a folder the
    // checks below look at.
    const QString top = FuzzSupport::scratchFolder() + QStringLiteral("zip");
    const QString work = top + QStringLiteral("/a/b/c/work");
    QDir(top).removeRecursively();
    const QString all = work + QStringLiteral("/all");
    const QString some = work + QStringLiteral("/some");
    if (!QDir().mkpath(all) || !QDir().mkpath(some))
        FuzzSupport::fail(kTarget, QStringLiteral("cannot make ") + work);
    const QString archive = FuzzSupport::writeInput(QStringLiteral("zip/a/b/c/work/in.zip"), data, size);

    checkReported(AppZip::JlCompress::extractDir(archive, all), all);
    checkTree(all);

    // A few named entries, all or nothing.
    const QStringList names = AppZip::JlCompress::getFileList(archive).mid(0, 4);
    if (!names.isEmpty()) {
        checkReported(AppZip::JlCompress::extractFiles(archive, names, some), some);
        checkTree(some);
    }

    checkWorkFolder(work, {QStringLiteral("all"), QStringLiteral("in.zip"), QStringLiteral("some")});
    for (const QString &level :
         {top + QStringLiteral("/a/b/c"), top + QStringLiteral("/a/b"), top + QStringLiteral("/a")}) {
        const QStringList inside =
            QDir(level).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        if (inside.size() != 1)
            FuzzSupport::fail(kTarget,
                              QStringLiteral("written outside the destination, in ") + level + QStringLiteral(": ")
                                  + inside.join(QLatin1Char(',')));
    }
    const QStringList topEntries =
        QDir(top).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    if (topEntries != QStringList{QStringLiteral("a")})
        FuzzSupport::fail(kTarget,
                          QStringLiteral("written outside the destination: ") + topEntries.join(QLatin1Char(',')));
    const QStringList scratch = QDir(FuzzSupport::scratchFolder())
                                    .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    if (scratch != QStringList{QStringLiteral("zip")})
        FuzzSupport::fail(kTarget,
                          QStringLiteral("written outside the destination: ") + scratch.join(QLatin1Char(',')));
    return 0;
}
