/*
 * Builds page render requests and the text ids that name their images. The factory functions
 * combine a path from FileManager with an id from RenderId, whose parsers split at the separator
 * what compose joined. Registration lets queued calls carry requests and lists of them.
 */
#include "reader/renderqueueelement.h"

#include "foundation/filemanager.h"
#include "issuedata/issuemanager.h"

#include <QStringList>

void registerRenderQueueTypes()
{
    qRegisterMetaType<RenderQueueElement>("RenderQueueElement");
    qRegisterMetaType<QList<RenderQueueElement>>("QList<RenderQueueElement>");
    // The same list type under its alias, since queued calls look types up by the name spelled in
    // the signature.
    qRegisterMetaType<RenderQueueList>("RenderQueueList");
}

namespace RenderId {

const QString Prefix = QStringLiteral("rc");
const QString Separator = QStringLiteral("-");
const QString KindFull = QStringLiteral("100");
const QString KindZoom = QStringLiteral("zoom");
const QString KindBase = QStringLiteral("base");
const QString KindBest = QStringLiteral("best");
const QString KindAll = QStringLiteral("all");

// Zooms 150 and 200 of page 3 both give "rc-3-zoom"; only the element's zoom field tells them
// apart.
QString forPage(int page, int zoom) { return compose(Prefix, page, zoom == 100 ? KindFull : KindZoom); }

QString compose(const QString &prefix, int page, const QString &kind)
{
    return prefix + Separator + QString::number(page) + Separator + kind;
}

static QString part(const QString &id, int index)
{
    // A negative page does not survive: "rc--3-zoom" splits into "rc", "", "3", "zoom", so page()
    // returns 0.
    const QStringList parts = id.split(Separator, Qt::KeepEmptyParts, Qt::CaseSensitive);
    return index < parts.size() ? parts.at(index) : QString();
}

QString prefix(const QString &id) { return part(id, 0); }

int page(const QString &id)
{
    bool ok = false;
    const int value = part(id, 1).toInt(&ok, 10);
    return ok ? value : 0;
}

QString kind(const QString &id) { return part(id, 2); }

} // namespace RenderId

RenderQueueElement createRenderQueueElement(const QString &issueCode, int page, int zoom, int type)
{
    RenderQueueElement element;
    element.filePath = FileManager::getPageFilePath(issueCode, page);
    element.renderId = RenderId::forPage(page, zoom);
    element.pageIndex = 0;
    element.zoom = zoom;
    element.clipRect = QRect();
    element.type = type;
    return element;
}

RenderQueueElement createRenderQueueElement(int page, int zoom, int type)
{
    return createRenderQueueElement(IssueManager::getInstance()->getIssueCode(), page, zoom, type);
}
