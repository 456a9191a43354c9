// EPUB container, package (OPF) and navigation files (EPUB 2 NCX, EPUB 3
// XHTML): the same input is read as each of them. The package file that a
// container names always lies inside the book.
#include "fuzzsupport.h"

#include "epub/epub.h"
#include "foundation/pathguard.h"

#include <QDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::start();
    const QString book = FuzzSupport::scratchFolder() + QStringLiteral("book/");
    QDir().mkpath(book + QStringLiteral("META-INF"));
    const QString file = FuzzSupport::writeInput(QStringLiteral("book/META-INF/container.xml"), data, size);

    const QString rootFile = EPub::getRootFile(file, book);
    if (!rootFile.isEmpty() && !PathGuard::isInside(book, rootFile))
        FuzzSupport::fail("epub", QStringLiteral("package file outside the book: ") + rootFile);

    const QStringList spine = EPub::getSpine(file);
    const QStringList pages = EPub::getPages(file, spine);
    if (pages.size() > 0 && spine.isEmpty())
        FuzzSupport::fail("epub", QStringLiteral("pages without a spine"));
    for (const QString &version : {QStringLiteral("EPUB2"), QStringLiteral("EPUB3")}) {
        for (const QVariant &entry : EPub::buildEPubIndex(file, version)) {
            const QVariantMap map = entry.toMap();
            map.value(QStringLiteral("label")).toString();
            map.value(QStringLiteral("href")).toString();
        }
    }
    return 0;
}
