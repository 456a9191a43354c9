/*
 * Looks up an area's restricted flag, its own icon and the issue code in IssueManager, then passes
 * them to the overloads that build the icon path from those values.
 */
#include "issuedata/areaicons.h"

#include "foundation/iconpaths.h"
#include "issuedata/issuemanager.h"

namespace IconPaths {

QString getExtraContentIcon(const QString &type, const QString &sizeFolder, const QString &areaId)
{
    IssueManager *issue = IssueManager::getInstance();
    const bool restricted = issue->isAreaRestricted(areaId);
    // An empty id skips the icon lookup, so the five-argument overload receives a null icon.
    const QString icon = areaId.isEmpty() ? QString() : issue->getAreaIcon(areaId);
    return getExtraContentIcon(type, sizeFolder, restricted, icon, issue->getIssueCode());
}

QString getExtraContentSmallIcon(const QString &type, const QString &areaId)
{
    return getExtraContentIcon(type, QStringLiteral("small/"), areaId);
}

QString getExtraContentNormalIcon(const QString &type, const QString &areaId)
{
    return getExtraContentIcon(type, QString(), areaId);
}

QString getIssueDrawableIconsFolder()
{
    return getIssueDrawableIconsFolder(IssueManager::getInstance()->getIssueCode());
}

} // namespace IconPaths
