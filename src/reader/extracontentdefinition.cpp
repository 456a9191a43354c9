#include "reader/extracontentdefinition.h"

#include "foundation/filemanager.h"
#include "foundation/pathguard.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

QJsonObject extraContentFirstItem(const QVariantMap &area)
{
    const QJsonDocument doc = QJsonDocument::fromJson(area.value(QStringLiteral("definition")).toByteArray());
    return doc.object().value(QStringLiteral("items")).toArray().at(0).toObject();
}

QString readExtraContentDefinition(const QVariantMap &area, const QString &suffix)
{
    const QString fileName = extraContentFirstItem(area).value(QStringLiteral("fileName")).toString();
    const QString extras = FileManager::getIssueExtrasFolder(area.value(QStringLiteral("issueCode")).toString());
    if (extras.isEmpty()) {
        qWarning() << "readExtraContentDefinition() No extras folder for issue"
                   << area.value(QStringLiteral("issueCode")).toString();
        return QString();
    }

    QString path = extras;
    if (!fileName.isEmpty()) {
        path = PathGuard::safeJoin(extras, fileName, "readExtraContentDefinition()");
        if (path.isEmpty())
            return QString();
    }
    if (suffix.isEmpty())
        return path;

    const QFileInfo info(path);
    const QString baseName = fileName.isEmpty() ? QString() : info.baseName();
    return info.absolutePath() + QDir::separator() + baseName + suffix;
}
