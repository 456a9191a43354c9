/*
 * Replaces a file in one step: write() fills a temporary sibling through put(), checks it and
 * renames it over the target, so a failure before the rename leaves an earlier file untouched.
 */
#include "foundation/wholefile.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QtDebug>

#include <cstdio>
#include <unistd.h>

namespace WholeFile {

namespace {

// Starts empty, which makes put() use the real QFileDevice::write().
Writer &writer()
{
    static Writer w;
    return w;
}

qint64 put(QFileDevice &file, const QByteArray &bytes)
{
    if (writer())
        return writer()(file, bytes);
    return file.write(bytes);
}

} // namespace

Writer setWriterForTests(Writer w)
{
    Writer previous = writer();
    writer() = std::move(w);
    return previous;
}

bool write(const QString &path, const QByteArray &bytes, const char *context)
{
    if (path.isEmpty())
        return false;
    // Beside the target, since rename() cannot cross file systems.
    QTemporaryFile file(path + QStringLiteral(".XXXXXX"));
    if (!file.open()) {
        qWarning() << context << "Cannot create a file beside" << path << file.errorString();
        return false;
    }
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Written, flushed and on the disk: a full disk shows here, or in the
    // bytes read back below.
    bool ok = put(file, bytes) == bytes.size() && file.flush() && ::fsync(file.handle()) == 0;
    file.close();
    ok = ok && file.error() == QFileDevice::NoError;
    if (ok) {
        QFile back(file.fileName());
        // If 7 of 10 bytes were kept, the size check already fails.
        ok = back.open(QIODevice::ReadOnly) && back.size() == bytes.size() && back.readAll() == bytes;
    }
    if (!ok) {
        qWarning() << context << "Unable to write" << path << "whole";
        return false; // the temporary file goes with `file`
    }
    // Unlike QFile::rename(), std::rename() replaces an existing file on POSIX.
    if (std::rename(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(path).constData()) != 0) {
        qWarning() << context << "Unable to put the file in place" << path;
        return false;
    }
    // `file` still holds the old temporary name and would try to delete it when destroyed.
    file.setAutoRemove(false);
    return true;
}

} // namespace WholeFile
