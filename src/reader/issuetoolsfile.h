#pragma once

#include <QString>
#include <QVariantList>
#include <QVariantMap>

// The issue's tools file "tools.json" (in the issue's "tools/" folder): a
// JSON array of tool objects, each with "name" (an object whose "default" is
// the menu text), "path" (the tool's folder below "tools/", ending in "/")
// and "indexFile" (its HTML page). Read only.
namespace IssueToolsFile {

// The tools list of the file: the elements of its top-level array, each
// tool as a map. A missing or unreadable file, a top-level object and text
// that is not JSON give an empty list, each with the tool bar's warning.
QVariantList read(const QString &path);

// The menu text of a tool: "name"/"default".
QString menuText(const QVariantMap &tool);

// The tool's folder: the tools folder followed by the tool's "path".
QString toolFolder(const QString &toolsFolder, const QVariantMap &tool);

// The tool's page: its folder followed directly by "indexFile" (no
// separator is added). Empty, with a warning, when the page would lie
// outside the tools folder.
QString toolPage(const QString &toolsFolder, const QVariantMap &tool);

} // namespace IssueToolsFile
