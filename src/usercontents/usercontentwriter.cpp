#include "usercontents/usercontentwriter.h"

#include "foundation/editionconfig.h"
#include "usercontents/archivedbmanager.h"
#include "usercontents/usercontents.h"

#include <QAtomicInteger>
#include <QByteArray>
#include <QCryptographicHash>
#include <QDateTime>
#include <QRandomGenerator>
#include <QtDebug>

namespace {
QAtomicInteger<quint64> s_counter;
} // namespace

QString UserContentWriter::generateSyncId()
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

bool UserContentWriter::Result::writtenOrWarn(const QString &localFailure, const QString &archiveFailure) const
{
    if (outcome == LocalFailed)
        qWarning().noquote() << localFailure;
    else if (outcome == ArchiveFailed)
        qWarning().noquote() << archiveFailure;
    return outcome == Written;
}

uint UserContentWriter::currentTimestamp()
{
    return static_cast<uint>(QDateTime::currentDateTimeUtc().toSecsSinceEpoch());
}

UserContentWriter::Result UserContentWriter::write(const ArchiveRecord &record, const LocalWrite &writeLocal,
                                                   const LocalRemove &removeLocal)
{
    return write(QString(), 0, record, writeLocal, removeLocal);
}

UserContentWriter::Result UserContentWriter::write(const QString &syncId, uint timestamp, const ArchiveRecord &record,
                                                   const LocalWrite &writeLocal, const LocalRemove &removeLocal)
{
    Result result;
    result.syncId = syncId.isEmpty() ? generateSyncId() : syncId;
    result.timestamp = timestamp ? timestamp : currentTimestamp();
    if (!writeLocal || !writeLocal(result.syncId, result.timestamp)) {
        result.outcome = LocalFailed;
        return result;
    }
    if (ArchiveDbManager::getInstance()->insertItem(result.syncId, record.issueCode, result.timestamp, record.resType,
                                                    record.url, record.ownerId, record.kelId)) {
        result.outcome = Written;
        UserContents::notifyChanged(result.syncId, record.resType);
        return result;
    }
    result.outcome = ArchiveFailed;
    result.localRemoved = removeLocal && removeLocal(result.syncId);
    if (!result.localRemoved)
        qWarning().noquote() << "UserContentWriter::write() Unable to remove the unarchived local row \""
                + result.syncId + QLatin1Char('"');
    return result;
}

UserContentWriter::Result UserContentWriter::update(const QString &syncId, int kind, const LocalChange &changeLocal,
                                                    const LocalUndo &undo)
{
    Result result;
    result.syncId = syncId;
    result.timestamp = currentTimestamp();
    if (!changeLocal || !changeLocal(result.timestamp)) {
        result.outcome = LocalFailed;
        return result;
    }
    // The server's time of the record is replaced by the change's; nothing
    // else of the record (server id, address, owner) moves.
    if (syncId.isEmpty() || ArchiveDbManager::getInstance()->setServerTimestamp(syncId, result.timestamp)) {
        result.outcome = Written;
        if (!syncId.isEmpty())
            UserContents::notifyChanged(syncId, kind);
        return result;
    }
    qWarning().noquote() << "UserContentWriter::update() The archive refused the new time of \"" + syncId
            + QLatin1Char('"');
    result.outcome = ArchiveFailed;
    result.localRemoved = undo && undo();
    if (!result.localRemoved)
        qWarning().noquote() << "UserContentWriter::update() Unable to undo the local change of \"" + syncId
                + QLatin1Char('"');
    return result;
}

UserContentWriter::Result UserContentWriter::remove(const QString &syncId, int kind, const LocalRemove &removeLocal)
{
    Result result;
    result.syncId = syncId;
    ArchiveDbManager *archive = ArchiveDbManager::getInstance();
    // What the record says now, to put it back if the local row stays.
    const bool recorded = !syncId.isEmpty() && archive->itemExists(syncId);
    const bool wasRemoved = recorded && archive->isItemDeleted(syncId);
    // Marked even when no record was read: an archive that cannot be
    // written refuses the removal, one without the record changes nothing.
    if (!syncId.isEmpty() && !wasRemoved && !archive->markRemoved(syncId, true)) {
        result.outcome = ArchiveFailed;
        return result;
    }
    if (!removeLocal || !removeLocal(syncId)) {
        result.outcome = LocalFailed;
        if (recorded && !wasRemoved) {
            result.localRemoved = archive->markRemoved(syncId, false);
            if (!result.localRemoved)
                qWarning().noquote() << "UserContentWriter::remove() Unable to put back the archive record of \""
                        + syncId + QLatin1Char('"');
        }
        return result;
    }
    result.outcome = Written;
    if (recorded)
        UserContents::notifyChanged(syncId, kind);
    return result;
}
