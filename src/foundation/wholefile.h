#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class QFileDevice;

// Files of the user's data that count as written only once they are whole.
namespace WholeFile {

// Writes `bytes` as the file `path` (its folder must exist): they go to a
// temporary name beside it (owner-only, 0600), are flushed to the disk, read
// back and compared, and only then take the file's name, replacing a file of
// that name. True only then; otherwise nothing of the write is left (neither
// the temporary file nor a file of that name) and the failure is logged with
// `context`.
bool write(const QString &path, const QByteArray &bytes, const char *context = "WholeFile::write()");

// The step that puts the bytes into the open temporary file, returning how
// many it reports written (a full disk can report them all and keep fewer).
// Tests replace it to make a write fail; an empty function restores the
// real one. Returns the one it replaces.
using Writer = std::function<qint64(QFileDevice &file, const QByteArray &bytes)>;
Writer setWriterForTests(Writer writer);

} // namespace WholeFile
