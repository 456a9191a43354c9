#pragma once

#include <QString>

#include <functional>

class QuizoraReport;

// The seam through which the synchronisation reaches the digital-test store,
// which sits above it: the store registers its two functions when it is
// created. Without them no report is sent and a received report is dropped
// with a warning.
namespace SyncTestsStore {

// (sync id, issue code) -> a new report owned by the caller, or null.
using ReportReader = std::function<QuizoraReport *(const QString &syncId, const QString &issueCode)>;
// (page id, area id, result, report, issue code, sync id): stores a received
// test and indexes it in the archive.
using TestWriter = std::function<void(const QString &pageId, const QString &areaId, const QString &result,
                                      const QString &report, const QString &issueCode, QString &syncId)>;

void setReportReader(ReportReader reader);
void setTestWriter(TestWriter writer);

QuizoraReport *getReportBySyncId(const QString &syncId, const QString &issueCode);
// False when no store is registered.
bool insertTest(const QString &pageId, const QString &areaId, const QString &result, const QString &report,
                const QString &issueCode, QString &syncId);

} // namespace SyncTestsStore
