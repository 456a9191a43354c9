#pragma once

// An EPUB (or any zip) made in memory from its entries, for tests that serve
// or open one.

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QMap>
#include <QString>
#include <QStringList>

#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>

namespace TestSupport {

// The archive of entries (name to content); a "mimetype" entry goes first,
// stored, as EPUB wants it. An empty array when the archive cannot be made.
inline QByteArray zipEntries(const QMap<QString, QByteArray> &entries)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QuaZip zip(&buffer);
    if (!zip.open(QuaZip::mdCreate))
        return QByteArray();
    QStringList names = entries.keys();
    names.removeAll(QStringLiteral("mimetype"));
    if (entries.contains(QStringLiteral("mimetype")))
        names.prepend(QStringLiteral("mimetype"));
    for (const QString &name : qAsConst(names)) {
        QuaZipNewInfo info(name);
        info.setPermissions(QFile::Permissions(0x6644));
        QuaZipFile f(&zip);
        const bool stored = name == QLatin1String("mimetype");
        if (!f.open(QIODevice::WriteOnly, info, nullptr, 0, stored ? 0 : 8, stored ? 0 : -1))
            return QByteArray();
        f.write(entries.value(name));
        f.close();
    }
    zip.close();
    return zip.getZipError() == 0 ? bytes : QByteArray();
}

} // namespace TestSupport
