/*
 * Holds two replaceable callbacks and forwards the synchronisation's report reads and test writes
 * to them, with null or false as the answer while none is set.
 */
#include "sync/synctestsstore.h"

#include <QtDebug>

namespace {
// A function-local static is built on first use, so a setter called during start-up finds it ready
// whatever the initialisation order.
SyncTestsStore::ReportReader &reader()
{
    static SyncTestsStore::ReportReader r;
    return r;
}
SyncTestsStore::TestWriter &writer()
{
    static SyncTestsStore::TestWriter w;
    return w;
}
} // namespace

namespace SyncTestsStore {

void setReportReader(ReportReader r) { reader() = std::move(r); }

void setTestWriter(TestWriter w) { writer() = std::move(w); }

QuizoraReport *getReportBySyncId(const QString &syncId, const QString &issueCode)
{
    if (!reader())
        return nullptr;
    return reader()(syncId, issueCode);
}

bool insertTest(const QString &pageId, const QString &areaId, const QString &result, const QString &report,
                const QString &syncId, uint timestamp, const UserContentWriter::ArchiveRecord &record)
{
    if (!writer()) {
        qWarning() << "SyncTestsStore::insertTest() No digital-test store for" << syncId;
        return false;
    }
    return writer()(pageId, areaId, result, report, syncId, timestamp, record);
}

} // namespace SyncTestsStore
