/*
 * Locates a notebook's folder from its sync id and takes its label from the descriptor stored
 * there. The title is read from disk at construction, so a notebook built from its id alone still
 * has its label and page path. When the id is refused, the folder, associated file and label are
 * left unset.
 */
#include "usercontents/notebook.h"

#include "foundation/filemanager.h"
#include "foundation/pathguard.h"

#include <QFile>
#include <QJsonObject>
#include <QtDebug>

Notebook::Notebook(QVariantMap item, QString syncId, QVariantMap syncData)
    : Synchronizable(std::move(syncId), 1, std::move(syncData))
{
    // The sync id names the notebook's folder: it must be one plain name.
    const QString id = getSyncId();
    // The id is read back through getSyncId() above because the parameter was already moved into
    // the base class.
    const QString notebooks = FileManager::getNotebooksFolder();
    if (PathGuard::isSafeComponent(id))
        folder = notebooks + id + QLatin1Char('/');
    else
        qWarning() << "Notebook::Notebook() Refused sync id" << id;
    setTimestamp(item.value(QStringLiteral("timestamp")).toLongLong());
    if (!folder.isEmpty()) {
        setAssociatedFile(folder + QStringLiteral("index.html"));
        readTitle(folder + QStringLiteral("descriptor.json"));
    }
    setKelType(item.value(QStringLiteral("kel_type")).toInt());
}

// A descriptor that cannot be opened leaves the label as it was; one that is not valid JSON, or
// has no title, sets it to an empty string.
void Notebook::readTitle(const QString &descriptorPath)
{
    QFile file(descriptorPath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    QByteArray bytes = file.readAll();
    file.close();
    const int zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    // Decoding and encoding again replaces malformed UTF-8, which the JSON parser would otherwise
    // reject along with the whole descriptor.
    const QJsonDocument doc = QJsonDocument::fromJson(QString::fromUtf8(bytes).toUtf8());
    setLabel(doc.object().value(QStringLiteral("title")).toString());
}

QStringList Notebook::getFolderNames() { return {getFolderName()}; }

QString Notebook::getFolderName() { return QStringLiteral("notebooks"); }

Notebook Notebook::fromSyncId(const QString &syncId) { return Notebook(QVariantMap(), syncId, QVariantMap()); }
