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

} // namespace PathGuard
