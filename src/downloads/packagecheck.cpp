/*
 * Judges a zip package from its directory alone, without unpacking anything: checkZip() lists the
 * entries, puts their names through isSafeEntryName() and stops at the first reason to refuse.
 */
#include "downloads/packagecheck.h"

#include <quazip/quazip.h>
#include <quazip/quazipfileinfo.h>

#include <QFileInfo>

namespace PackageCheck {

bool isSafeEntryName(const QString &name)
{
    if (name.isEmpty() || name.contains(QChar(0)))
        return false;
    if (name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('\\')))
        return false;
    if (name.size() >= 2 && name.at(1) == QLatin1Char(':'))
        return false; // a drive letter
    QString normalised = name;
    // Backslashes count as separators too, so "a\..\b" splits into "a", ".." and "b" and is
    // refused. Whole parts are compared, so "a..b" passes.
    normalised.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QStringList parts = normalised.split(QLatin1Char('/'));
    for (const QString &part : parts) {
        if (part == QLatin1String(".."))
            return false;
    }
    return true;
}

QString checkZip(const QString &path)
{
    if (!QFileInfo::exists(path))
        return QStringLiteral("the package is missing");
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdUnzip))
        return QStringLiteral("the package is not a readable zip archive (error %1)").arg(zip.getZipError());
    const QList<QuaZipFileInfo64> entries = zip.getFileInfoList64();
    // Read before close(), so that the code kept is the listing's own.
    const int error = zip.getZipError();
    zip.close();
    if (error != 0)
        return QStringLiteral("the package's directory cannot be read (error %1)").arg(error);
    if (entries.isEmpty())
        return QStringLiteral("the package holds no file");
    for (const QuaZipFileInfo64 &entry : entries) {
        if (!isSafeEntryName(entry.name))
            return QStringLiteral("the entry \"%1\" would land outside its folder").arg(entry.name);
        // The upper 16 bits hold the Unix mode, whose type bits mark a symbolic link: 0120777
        // masks to 0120000 and is refused, 0100644 to 0100000 and passes.
        const quint32 unixMode = entry.externalAttr >> 16;
        if ((unixMode & 0170000) == 0120000)
            return QStringLiteral("the entry \"%1\" is a link").arg(entry.name);
    }
    return QString();
}

} // namespace PackageCheck
