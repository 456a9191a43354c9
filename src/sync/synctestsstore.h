#pragma once

#include "usercontents/usercontentwriter.h"

#include <QString>

#include <functional>

class QuizoraReport;

// The seam through which the synchronisation reaches the digital-test store,
// which sits above it: the start-up fills it in (shell/startupseams.h) with
// the store's two functions while there is a store. Without them no report
// is sent and a received report is dropped with a warning.
namespace SyncTestsStore {

// (sync id, issue code) -> a new report owned by the caller, or null.
using ReportReader = std::function<QuizoraReport *(const QString &syncId, const QString &issueCode)>;
// (page id, area id, result, report, sync id, the server's time, the archive
// record with the issue code, address, owner and server id): stores a
// received test and indexes it in the archive; true when both are written.
using TestWriter =
    std::function<bool(const QString &pageId, const QString &areaId, const QString &result, const QString &report,
                       const QString &syncId, uint timestamp, const UserContentWriter::ArchiveRecord &record)>;

void setReportReader(ReportReader reader);
void setTestWriter(TestWriter writer);

QuizoraReport *getReportBySyncId(const QString &syncId, const QString &issueCode);
// False when no store is registered or it could not store the test.
bool insertTest(const QString &pageId, const QString &areaId, const QString &result, const QString &report,
                const QString &syncId, uint timestamp, const UserContentWriter::ArchiveRecord &record);

} // namespace SyncTestsStore
