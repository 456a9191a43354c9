#include "sync/sync.h"

#include "accounts/sso.h"
#include "foundation/constants.h"
#include "foundation/editionconfig.h"
#include "foundation/pathguard.h"
#include "usercontents/archivedbmanager.h"

#include <QAtomicInteger>
#include <QCryptographicHash>
#include <QDateTime>
#include <QRandomGenerator>
#include <QStringList>
#include <QVariantMap>
#include <QtDebug>

namespace {
Sync *s_instance = nullptr;
QAtomicInteger<quint64> s_counter;
} // namespace

Sync *Sync::getInstance()
{
    if (!s_instance)
        s_instance = new Sync();
    return s_instance;
}

void Sync::destroy()
{
    delete s_instance;
    s_instance = nullptr;
}

Sync::Sync() = default;
Sync::~Sync() = default;

QString Sync::generateSyncId()
{
    // Two contents never share an id: the counter separates ids made in the
    // same millisecond by this process, the random bits ids made elsewhere.
    QByteArray seed = EditionConfig::getDeviceId().toUtf8();
    seed += '|';
    seed += QByteArray::number(QDateTime::currentMSecsSinceEpoch());
    seed += '|';
    seed += QByteArray::number(QRandomGenerator::system()->generate64(), 16);
    seed += '|';
    seed += QByteArray::number(s_counter.fetchAndAddRelaxed(1));
    return QString::fromLatin1(QCryptographicHash::hash(seed, QCryptographicHash::Md5).toHex());
}

bool Sync::isItemOnServer(const QString &syncId)
{
    if (!SSO::getInstance()->isReady())
        return false;
    const QVariantMap data = ArchiveDbManager::getInstance()->getSyncData(syncId);
    return data.value(QStringLiteral("kel_id")).toString().toLongLong() != 0;
}

bool Sync::isSynced() const
{
    return m_synced;
}

QString Sync::pendingUserId() const
{
    return m_pending_user_id;
}

QString Sync::pendingSyncId() const
{
    return m_pending_sync_id;
}

void Sync::mustSync()
{
    m_synced = false;
    emit notSynced();
}

void Sync::downloadNotificationAttachment(const QString &p_url)
{
    if (!p_url.isEmpty()) {
        QString rest = p_url;
        rest.remove(CM_BASE_URL + QStringLiteral("resources/"), Qt::CaseSensitive);
        const QString name = EditionConfig::getEditionName();
        const QString plain = QLatin1Char('/') + name + QLatin1Char('/');
        QString encoded = plain;
        encoded.replace(QLatin1Char(' '), QStringLiteral("%20"));
        rest.replace(plain, encoded);
        // The segment may also come with its slashes percent-encoded.
        QString escapedName = name;
        escapedName.replace(QLatin1Char(' '), QStringLiteral("%20"));
        rest.replace(QStringLiteral("%2F") + escapedName + QStringLiteral("%2F"), encoded, Qt::CaseInsensitive);
        rest.replace(QStringLiteral("%2F") + name + QStringLiteral("%2F"), encoded, Qt::CaseInsensitive);
        const QStringList parts = rest.split(encoded, Qt::KeepEmptyParts);
        if (parts.size() == 2) {
            m_pending_user_id = parts.at(0);
            m_pending_sync_id = parts.at(1);
        }
    }
    if (m_pending_sync_id.isEmpty() || m_pending_user_id.isEmpty()) {
        qWarning() << "Sync::downloadNotificationAttachment() Unable to create action: m_pending_user_id:"
                   << m_pending_user_id << ", m_pending_sync_id:" << m_pending_sync_id;
        return;
    }
    // The ids name a user's folder and an item's files later on.
    if (!PathGuard::isSafeComponent(m_pending_user_id) || !PathGuard::isSafeComponent(m_pending_sync_id)) {
        qWarning() << "Sync::downloadNotificationAttachment() Refused attachment ids" << m_pending_user_id
                   << m_pending_sync_id;
        m_pending_user_id.clear();
        m_pending_sync_id.clear();
        return;
    }
    const QString userId = m_pending_user_id;
    const QString syncId = m_pending_sync_id;
    m_pending_user_id.clear();
    m_pending_sync_id.clear();
    m_synced = false;
    emit receiveActionQueued(userId, syncId);
}
