#pragma once

#include <QString>

// Checks a downloaded zip package before anything is extracted from it.
namespace PackageCheck {

// Empty when the zip opens, holds at least one entry and every entry would
// land inside the extraction folder (no absolute name, no "..", no link);
// otherwise the reason for refusing it.
QString checkZip(const QString &path);

// True when an entry name stays inside the folder it is extracted into.
bool isSafeEntryName(const QString &name);

} // namespace PackageCheck
