// The class-management server's resource list, read as far as the
// comparison with the local contents does without the archive.
#include "fuzzsupport.h"

#include "foundation/constants.h"
#include "sync/serverdate.h"
#include "sync/sync.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::start();
    const Sync::ListAnswer list = Sync::parseListAnswer(FuzzSupport::bytes(data, size));
    if (list.result != Sync::ListAnswer::Accepted && !list.entries.isEmpty())
        FuzzSupport::fail("synclist", QStringLiteral("entries of a list that is not accepted"));
    for (const QVariant &value : list.entries) {
        const QVariantMap entry = value.toMap();
        entry.value(CM_KEY_NAME).toString();
        entry.value(CM_KEY_OWNER_ID).toString();
        const QString updated = entry.value(CM_KEY_UPDATED).toString();
        const uint seconds = parseServerDate(updated);
        // A date that parses reads back as itself.
        if (seconds != 4294967295u && parseServerDate(formatServerDate(seconds)) != seconds)
            FuzzSupport::fail("synclist", QStringLiteral("date does not read back: ") + updated);
        parseServerDate(entry.value(CM_KEY_CREATED).toString());
    }
    return 0;
}
