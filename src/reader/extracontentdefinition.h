#pragma once

#include <QJsonObject>
#include <QString>
#include <QVariantMap>

// The first item of an area's extra-content definition: element 0 of the
// "items" array of the JSON text under the area's "definition", as an
// object; an empty object when the text does not parse, has no "items" or
// the array is empty.
QJsonObject extraContentFirstItem(const QVariantMap &area);

// The local file of an area's first item: the extras folder of the area's
// "issueCode" followed by the item's "fileName". With a suffix, the file's
// extension is replaced by it: the file's folder, "/", its name up to the
// first "." and the suffix. Without "fileName" the path is the extras folder
// itself (ending in "/"). A file name that would lead out of the extras
// folder, or an issue code that names no folder, gives an empty text (and a
// warning). Nothing is read from disk.
QString readExtraContentDefinition(const QVariantMap &area, const QString &suffix);
