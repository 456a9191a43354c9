/*
 * Loads an issue's tool list as variants and derives each tool's menu text, folder and page path
 * from its map. toolPage builds on toolFolder and checks the joined path before returning it.
 */
#include "reader/issuetoolsfile.h"

#include "foundation/pathguard.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

namespace IssueToolsFile {

QVariantList read(const QString &path)
{
    QVariantList tools;
    QFile file(path);
    if (!file.exists()) {
        qWarning() << "ReaderToolBar::setIssueToolsJson() Unexisting json" << path;
        return tools;
    }
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qWarning() << "ReaderToolBar::setIssueToolsJson() Unable to open" << path;
        return tools;
    }
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll());
    // array() is empty for an object or a failed parse, so both reach the warning below, as an
    // empty array does.
    tools = doc.array().toVariantList();
    if (tools.isEmpty())
        qWarning() << "ReaderToolBar::setIssueToolsJson() Deactivating tools button because of empty json";
    return tools;
}

QString menuText(const QVariantMap &tool)
{
    // A missing step in the chain gives an empty map or text.
    return tool.value(QStringLiteral("name")).toMap().value(QStringLiteral("default")).toString();
}

QString toolFolder(const QString &toolsFolder, const QVariantMap &tool)
{
    return toolsFolder + tool.value(QStringLiteral("path")).toString();
}

QString toolPage(const QString &toolsFolder, const QVariantMap &tool)
{
    const QString page = toolFolder(toolsFolder, tool) + tool.value(QStringLiteral("indexFile")).toString();
    // The path is cleaned for the check only, so that ".." steps are resolved before the
    // comparison; the caller gets the path as joined.
    if (toolsFolder.isEmpty() || !PathGuard::isInside(toolsFolder, QDir::cleanPath(page))) {
        qWarning() << "IssueToolsFile::toolPage() Refused tool page" << page << "outside" << toolsFolder;
        return QString();
    }
    return page;
}

} // namespace IssueToolsFile
