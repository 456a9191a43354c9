#pragma once

#include <QByteArray>
#include <QString>

// Writing of the account files: owner-only (0600) files written whole or not
// at all, in owner-only (0700) folders.
namespace AccountFiles {

// Replaces the file's content with `bytes` atomically, mode 0600. False when
// the file can't be written; the previous content then stays. A file that
// holds those bytes already is not written again.
bool writePrivate(const QString &path, const QByteArray &bytes);

// Replaces the file's content with `bytes` atomically, mode 0600, without
// waiting for the disk to take them: after a crash of the system the file
// may still hold its previous content. False when it can't be written.
bool replacePrivate(const QString &path, const QByteArray &bytes);

// Creates the folder when missing and makes it owner-only (0700).
void protectFolder(const QString &folder);

// The whole file up to its first zero byte, as UTF-8; empty when unreadable.
QString readText(const QString &path, bool *ok = nullptr);

} // namespace AccountFiles
