#pragma once

#include <QString>

// Icons of the areas of the open issue: the area's restricted flag and its
// own icon are looked up in IssueManager. An empty area id gives the
// restricted form.
namespace IconPaths {

QString getExtraContentIcon(const QString &type, const QString &sizeFolder, const QString &areaId);
QString getExtraContentSmallIcon(const QString &type, const QString &areaId);
QString getExtraContentNormalIcon(const QString &type, const QString &areaId);
QString getIssueDrawableIconsFolder();

} // namespace IconPaths
