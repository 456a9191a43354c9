#pragma once

#include <QString>

// The one validator for names and paths that come from outside the program
// (user names, issue codes, sync ids, file names from downloaded data or
// server answers).
namespace PathGuard {

// A name that may form exactly one path component: non-empty, no '/', '\\'
// or NUL, and neither "." nor "..".
bool isSafeComponent(const QString &name);

// Joins a relative path to a folder. The result is cleaned and must stay
// inside the folder; otherwise an empty string is returned and the refusal
// is logged with `context` (a "Class::method()" prefix).
QString safeJoin(const QString &folder, const QString &relative, const char *context = "PathGuard::safeJoin()");

// True when `path` (cleaned, absolute or not) lies inside `folder` or is it.
bool isInside(const QString &folder, const QString &path);

// The absolute form of `path` with "." and ".." taken out and its symbolic
// links resolved as far as the path exists (a missing tail is kept as it
// is written, cleaned). Empty when the path runs through a link to nothing.
QString canonicalPath(const QString &path);

// A folder that book data or a server names, made fit to be read or written:
// the canonical form of `folder` (see canonicalPath; no trailing "/") when it
// lies inside the canonical form of `base` or is it. Otherwise an empty
// string is returned and the refusal is logged with `context`. Whoever uses
// the folder uses the path returned, never the one given.
QString canonicalFolderInside(const QString &base, const QString &folder,
                              const char *context = "PathGuard::canonicalFolderInside()");

} // namespace PathGuard
