/*
 * Moves the report's texts into their fields and the sync id and data into the base class, then
 * sets the kind, which is the same for all reports.
 */
#include "usercontents/quizorareport.h"

#include "foundation/syncrestype.h"

QuizoraReport::QuizoraReport(QString report_, QString syncId, QString issueCode_, QString pageId_, QString areaId_,
                             QString result_, QVariantMap syncData)
    : Synchronizable(std::move(syncId), 1, std::move(syncData))
    , report(std::move(report_))
    , issueCode(std::move(issueCode_))
    , pageId(std::move(pageId_))
    , areaId(std::move(areaId_))
    , result(std::move(result_))
{
    setKelType(SYNC_RES_TYPE_QUIZORA_REPORT);
}
