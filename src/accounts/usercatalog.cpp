/*
 * Turns the catalogue's JSON into a map from magazine id to pairs of release id and purchase
 * value, and keeps a copy of the text in the user's folder. Text from a caller and text read back
 * from the file both pass through fromJson(), which saves it when online and then parses it. The
 * folder comes from the current user name, so the account has to hold the right name before
 * anything is loaded or saved.
 */
#include "accounts/usercatalog.h"

#include "accounts/accountfiles.h"
#include "accounts/onlinestatus.h"
#include "accounts/user.h"
#include "foundation/filemanager.h"
#include "foundation/pathguard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtDebug>

UserCatalog::UserCatalog(QObject *parent)
    : QObject(parent)
{}

UserCatalog::~UserCatalog() = default;

UserCatalog *UserCatalog::fromJson(const QString &json)
{
    if (OnlineStatus::getInstance()->isOnline())
        saveToFile(json);
    return parse(json);
}

// Returns a new object the caller has to delete. It is not null for bad or empty input, only
// without entries.
UserCatalog *UserCatalog::parse(const QString &json)
{
    UserCatalog *catalog = new UserCatalog();
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8());
    if (doc.isNull() || doc.isEmpty() || (doc.isObject() && doc.object().isEmpty())
        || (doc.isArray() && doc.array().isEmpty()))
        return catalog;
    const QJsonObject top = doc.object(); // an array reads as an empty object
    // Only the magazine under key "1" is read. A missing level reads as an empty object, which
    // ends as an entry with an empty id and no releases.
    const QJsonObject magazine =
        top.value(QStringLiteral("magazines")).toObject().value(QStringLiteral("1")).toObject();
    const QJsonObject releases = magazine.value(QStringLiteral("releases")).toObject();
    QList<QPair<QString, QString>> entries;
    // Order by text, not by number: key "10" comes before "2".
    for (auto it = releases.constBegin(); it != releases.constEnd(); ++it) { // ascending by key text
        const QJsonObject release = it.value().toObject();
        // Both values have to be JSON strings; a number would read as an empty string.
        entries.append(qMakePair(release.value(QStringLiteral("idrelease")).toString(),
                                 release.value(QStringLiteral("purchase")).toString()));
    }
    catalog->m_magazines.insert(magazine.value(QStringLiteral("idmagazine")).toString(), entries);
    return catalog;
}

// A missing or unreadable file gives empty text and so an empty catalogue.
UserCatalog *UserCatalog::loadFromFile() { return fromJson(readFromFile()); }

// An unknown magazine id gives an empty list, the same as a magazine without releases.
QStringList UserCatalog::getReleases(const QString &magazineId) const
{
    QStringList codes;
    for (const auto &entry : m_magazines.value(magazineId))
        codes << entry.first;
    return codes;
}

QList<QPair<QString, QString>> UserCatalog::getEntries(const QString &magazineId) const
{
    return m_magazines.value(magazineId);
}

// The user's folder; empty when the user name can't name a folder.
QString UserCatalog::filePath(bool createFolder)
{
    const QString name = User::getInstance()->getUsername();
    if (!PathGuard::isSafeComponent(name))
        return QString();
    const QString folder = FileManager::getAppFolder() + name + QLatin1Char('/');
    // Only saving creates the folder; reading leaves the disk as it is. The owner-only rights are
    // set at creation, and a folder already there keeps its own.
    if (createFolder && !QFileInfo::exists(folder)) {
        FileManager::ensureFolder(folder);
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    return folder + FileManager::getUserCatalogFileName();
}

void UserCatalog::saveToFile(const QString &json)
{
    const QString path = filePath(true);
    if (path.isEmpty())
        return;
    // Owner-only; the same answer as the one kept is not written again.
    if (!AccountFiles::writePrivate(path, json.toUtf8()))
        qWarning() << "UserCatalog::saveToFile() Unable to write" << path;
}

QString UserCatalog::readFromFile()
{
    const QString path = filePath(false);
    if (path.isEmpty())
        return QString();
    QFile file(path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return QString();
    QByteArray bytes = file.readAll();
    file.close();
    // The text ends at the first NUL byte, so whatever follows it does not reach the JSON parser
    // and make it reject the whole file.
    const int nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    return QString::fromUtf8(bytes);
}
