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

UserContentWriter::BetweenHalves &betweenHalves()
{
    static UserContentWriter::BetweenHalves hook;
    return hook;
}

void halfDone(const QString &syncId)
{
    if (betweenHalves())
        betweenHalves()(syncId);
}
} // namespace

void UserContentWriter::setBetweenHalvesHook(BetweenHalves hook) { betweenHalves() = std::move(hook); }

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
    ArchiveDbManager *archive = ArchiveDbManager::getInstance();
    ArchiveDbManager::PendingSave save;
    save.action = ArchiveDbManager::PendingSave::Write;
    save.syncId = result.syncId;
    save.issueCode = record.issueCode;
    save.timestamp = result.timestamp;
    save.resType = record.resType;
    save.url = record.url;
    save.ownerId = record.ownerId;
    save.kelId = record.kelId;
    // The intent first: a kill after the local row leaves what the next
    // start needs to write its record.
    if (!archive->addPendingSave(save)) {
        result.outcome = ArchiveFailed;
        return result;
    }
    if (!writeLocal || !writeLocal(result.syncId, result.timestamp)) {
        archive->dropPendingSave(result.syncId);
        result.outcome = LocalFailed;
        return result;
    }
    halfDone(result.syncId);
    if (archive->completePendingSave(save)) {
        result.outcome = Written;
        UserContents::notifyChanged(result.syncId, record.resType);
        return result;
    }
    result.outcome = ArchiveFailed;
    result.localRemoved = removeLocal && removeLocal(result.syncId);
    if (result.localRemoved)
        archive->dropPendingSave(result.syncId);
    else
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
    ArchiveDbManager *archive = ArchiveDbManager::getInstance();
    ArchiveDbManager::PendingSave save;
    save.action = ArchiveDbManager::PendingSave::Update;
    save.syncId = syncId;
    save.timestamp = result.timestamp;
    save.resType = kind;
    // A content without a sync id has no record to move.
    const bool recorded = !syncId.isEmpty();
    if (recorded && !archive->addPendingSave(save)) {
        result.outcome = ArchiveFailed;
        return result;
    }
    if (!changeLocal || !changeLocal(result.timestamp)) {
        if (recorded)
            archive->dropPendingSave(syncId);
        result.outcome = LocalFailed;
        return result;
    }
    halfDone(syncId);
    // The server's time of the record is replaced by the change's; nothing
    // else of the record (server id, address, owner) moves.
    if (!recorded || archive->completePendingSave(save)) {
        result.outcome = Written;
        if (recorded)
            UserContents::notifyChanged(syncId, kind);
        return result;
    }
    qWarning().noquote() << "UserContentWriter::update() The archive refused the new time of \"" + syncId
            + QLatin1Char('"');
    result.outcome = ArchiveFailed;
    result.localRemoved = undo && undo();
    if (result.localRemoved)
        archive->dropPendingSave(syncId);
    else
        qWarning().noquote() << "UserContentWriter::update() Unable to undo the local change of \"" + syncId
                + QLatin1Char('"');
    return result;
}

UserContentWriter::Result UserContentWriter::remove(const QString &syncId, int kind, const LocalRemove &removeLocal)
{
    Result result;
    result.syncId = syncId;
    ArchiveDbManager *archive = ArchiveDbManager::getInstance();
    // What the record says now, to put it back if the local row stays (one
    // read of the archive).
    const QVariantMap record = syncId.isEmpty() ? QVariantMap() : archive->getSyncData(syncId);
    const bool recorded = !record.isEmpty();
    const bool wasRemoved = recorded && record.value(QStringLiteral("deleted")).toBool();
    ArchiveDbManager::PendingSave save;
    save.action = ArchiveDbManager::PendingSave::Remove;
    save.syncId = syncId;
    save.resType = kind;
    save.issueCode = record.value(QStringLiteral("issue_code")).toString();
    // Marked even when no record was read: an archive that cannot be
    // written refuses the removal, one without the record changes nothing.
    // The removal's intent goes with the mark, so that a kill before the
    // local row is gone has the next start remove it.
    const bool journalled = !syncId.isEmpty() && !wasRemoved;
    if (journalled && !archive->markRemovedPending(save)) {
        result.outcome = ArchiveFailed;
        return result;
    }
    halfDone(syncId);
    if (!removeLocal || !removeLocal(syncId)) {
        result.outcome = LocalFailed;
        if (recorded && !wasRemoved) {
            result.localRemoved = archive->markRemoved(syncId, false);
            if (!result.localRemoved)
                qWarning().noquote() << "UserContentWriter::remove() Unable to put back the archive record of \""
                        + syncId + QLatin1Char('"');
        }
        if (journalled && (result.localRemoved || !recorded))
            archive->dropPendingSave(syncId);
        return result;
    }
    if (journalled)
        archive->dropPendingSave(syncId);
    result.outcome = Written;
    if (recorded)
        UserContents::notifyChanged(syncId, kind);
    return result;
}
