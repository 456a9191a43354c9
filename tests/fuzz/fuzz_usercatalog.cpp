// The login service's user-catalogue answer.
#include "fuzzsupport.h"

#include "accounts/usercatalog.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::start();
    const QString text = QString::fromUtf8(FuzzSupport::bytes(data, size));
    const std::unique_ptr<UserCatalog> catalog(UserCatalog::parse(text));
    if (!catalog)
        FuzzSupport::fail("usercatalog", QStringLiteral("no catalogue"));
    // Read back what any magazine of the answer could be named.
    for (const QString &id : {QString(), QStringLiteral("1"), QStringLiteral("DUVE")}) {
        if (catalog->getReleases(id).size() != catalog->getEntries(id).size())
            FuzzSupport::fail("usercatalog", QStringLiteral("releases and entries differ"));
    }
    return 0;
}
