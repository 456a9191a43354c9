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

UserContentWriter::Result UserContentWriter::write(const QString &syncId, uint timestamp,
                                                   const ArchiveRecord &record, const LocalWrite &writeLocal,
                                                   const LocalRemove &removeLocal)
{
    Result result;
    result.syncId = syncId.isEmpty() ? generateSyncId() : syncId;
    result.timestamp = timestamp ? timestamp : currentTimestamp();
    if (!writeLocal || !writeLocal(result.syncId, result.timestamp)) {
        result.outcome = LocalFailed;
        return result;
    }
    if (ArchiveDbManager::getInstance()->insertItem(result.syncId, record.issueCode, result.timestamp,
                                                    record.resType, record.url, record.ownerId, record.kelId)) {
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
