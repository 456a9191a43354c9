#pragma once

#include <QList>
#include <QMetaType>
#include <QRect>
#include <QRectF>
#include <QString>

// One request for the page renderer: which page of which PDF file to draw, at
// which zoom and which part of it, and the render id under which the image is
// stored and announced.
struct RenderQueueElement {
    QString filePath;  // full path of the PDF file holding the page
    QString renderId;  // "rc-<page>-<kind>", see RenderId
    int pageIndex = 0; // zero-based page inside the file (page files hold one page)
    int zoom = 0;      // percent; 100 draws one page unit as one pixel
    QRect clipRect;    // page units at 100 %; not valid (the null rect too): whole page
    QRectF part;       // of the page (or clip) only this part, in fractions 0..1; not valid: all
    int type = 0;      // TypeFull, TypeZoom, or anything else: never answered from the cache

    enum Type { TypeFull = 0, TypeZoom = 2 };
};

Q_DECLARE_METATYPE(RenderQueueElement)

typedef QList<RenderQueueElement> RenderQueueList;

// Registers RenderQueueElement and its list under "QList<RenderQueueElement>"
// and "RenderQueueList" for queued calls. Safe to call more than once.
void registerRenderQueueTypes();

// Render ids: "rc", the page position (1 = first page) and a kind, joined by
// "-". Parsing splits at every "-", keeps empty parts and reads missing parts
// as empty (page 0).
namespace RenderId {

extern const QString Prefix;    // "rc"
extern const QString Separator; // "-"
extern const QString KindFull;  // "100": the page at 100 %
extern const QString KindZoom;  // "zoom": the page at the request's zoom
extern const QString KindBase;  // "base": the page at the renderer's base zoom
extern const QString KindBest;  // "best": look-up only, the sharpest cached image
extern const QString KindAll;   // "all": removal only, every image of the page

// "rc-<page>-100" at zoom 100, "rc-<page>-zoom" at any other zoom.
QString forPage(int page, int zoom);

// prefix, "-", page in decimal, "-", kind.
QString compose(const QString &prefix, int page, const QString &kind);

QString prefix(const QString &id);
int page(const QString &id); // 0 when not a decimal number or missing
QString kind(const QString &id);

} // namespace RenderId

// A request for a page of the issue whose code is given: the page's PDF file,
// its render id at the zoom, page index 0, no clip rectangle and the type.
// Whether the file exists is the renderer's question.
RenderQueueElement createRenderQueueElement(const QString &issueCode, int page, int zoom, int type);

// The same for the issue that is open (IssueManager).
RenderQueueElement createRenderQueueElement(int page, int zoom, int type);
