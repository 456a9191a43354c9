/*
 * Places one page area, described by a QVariantMap, on the scaled page and fills it with a video,
 * a gallery or an icon as its keys ask. placeOnPage sets the geometry and creates the child;
 * fitToPage later repeats the geometry and adjusts the children already there. Both take their
 * rectangle from rectOnPage, so they agree for the same page values. Signals from the children go
 * out as the area's own.
 */
#include "readerscreen/scene/area.h"

#include "readerscreen/gallerywidget.h"
#include "readerscreen/iconextracontent.h"
#include "readerscreen/videowidget.h"

#include <QCursor>
#include <QSize>

namespace {
// A video in its page area waits for a press before it builds its player.
const int VideoStartDeferred = 1;
} // namespace

Area::Area(const QVariantMap &area, QGraphicsItem *parent)
    : QGraphicsWidget(parent, Qt::WindowFlags())
    , areaData(area)
{
    setCursor(Qt::PointingHandCursor);
}

Area::~Area() = default;

// With x = 100, x_norm = 0.001, a page width of 800, an offset of 20 and a scale of 2, px is 80
// and the left edge is 2 * (20 + 80) = 200. A width of 50 becomes 50 * 0.001 * 800 * 2 = 80. A
// missing key counts as 0.
QRectF Area::rectOnPage(const QVariantMap &areaData, double pageScale, double pageXOffset, double pageYOffset,
                        double pageCurrentWidth, double pageCurrentHeight)
{
    const double x = areaData.value(QStringLiteral("x")).toDouble();
    const double xNorm = areaData.value(QStringLiteral("x_norm")).toDouble();
    const double y = areaData.value(QStringLiteral("y")).toDouble();
    const double yNorm = areaData.value(QStringLiteral("y_norm")).toDouble();
    const double width = areaData.value(QStringLiteral("width")).toDouble();
    const double height = areaData.value(QStringLiteral("height")).toDouble();

    // Place on the page image in image pixels, then in scene units.
    const double px = x * xNorm * pageCurrentWidth;
    const double py = y * yNorm * pageCurrentHeight;
    const double w = width * xNorm * pageCurrentWidth * pageScale;
    const double h = height * yNorm * pageCurrentHeight * pageScale;
    // The page offsets are in unscaled image pixels, so they are added before the scale is
    // applied.
    return QRectF(pageScale * (pageXOffset + px), pageScale * (pageYOffset + py), w, h);
}

// A call creates a new child without removing an earlier one, so use fitToPage when only the
// page's scale or size changes.
void Area::placeOnPage(double pageScale, double pageXOffset, double pageYOffset, double pageCurrentWidth,
                       double pageCurrentHeight)
{
    if (areaData.isEmpty())
        return;

    const QRectF rect = rectOnPage(areaData, pageScale, pageXOffset, pageYOffset, pageCurrentWidth, pageCurrentHeight);
    setGeometry(rect);
    const double w = rect.width();
    const double h = rect.height();

    const QString viewMode = areaData.value(QStringLiteral("view_mode")).toString();
    const QString extraType = areaData.value(QStringLiteral("extra_type")).toString();
    // The cast drops fractions, so a width of 199.9 gives 199, while the area's own geometry keeps
    // them.
    const QSize size(static_cast<int>(w), static_cast<int>(h));

    if (viewMode == QLatin1String("inplace") || viewMode == QLatin1String("thumbnail")) {
        if (extraType == QLatin1String("video")) {
            auto *video = new VideoWidget(areaData, size, VideoStartDeferred, this);
            video->setGeometry(QRectF(0, 0, w, h));
            connect(video, &VideoWidget::videoStartToTracker, this, &Area::videoStartToTracker);
            connect(video, &VideoWidget::unexistingFile, this, &Area::unexistingFile);
        } else if (extraType == QLatin1String("gallery")) {
            // Made ahead when it was on the next spread.
            GalleryWidget *gallery = GalleryWidget::takeMadeAhead(areaData, size);
            // A gallery made ahead has to be adopted here, so that it moves with this area and is
            // deleted with it. On null a new one is built with the area as its parent.
            if (gallery)
                gallery->setParentItem(this);
            else
                gallery = new GalleryWidget(areaData, size, this);
            // Connected after both branches, so a gallery made ahead reports a missing file too.
            connect(gallery, &GalleryWidget::unexistingFile, this, &Area::unexistingFile);
        }
    } else if (viewMode == QLatin1String("icon")) {
        auto *icon = new IconExtraContent(areaData.value(QStringLiteral("id")).toString(), extraType, this);
        connect(icon, &IconExtraContent::iconPress, this, &Area::areaClicked);
    }
}

void Area::fitToPage(double pageScale, double pageXOffset, double pageYOffset, double pageCurrentWidth,
                     double pageCurrentHeight)
{
    if (areaData.isEmpty())
        return;
    const QRectF rect = rectOnPage(areaData, pageScale, pageXOffset, pageYOffset, pageCurrentWidth, pageCurrentHeight);
    setGeometry(rect);
    const QSize size(static_cast<int>(rect.width()), static_cast<int>(rect.height()));
    for (QGraphicsItem *child : childItems()) {
        if (auto *video = dynamic_cast<VideoWidget *>(child)) {
            video->setVideoSize(size);
            video->setGeometry(QRectF(QPointF(0, 0), rect.size()));
        } else if (auto *gallery = dynamic_cast<GalleryWidget *>(child)) {
            gallery->setGallerySize(size);
        } else if (auto *icon = dynamic_cast<IconExtraContent *>(child)) {
            // Centres the icon, which keeps its own size: in an area 200 wide, an icon 40 wide
            // goes to x = 100 - 20 = 80.
            icon->setPos(rect.width() / 2 - icon->size().width() / 2, rect.height() / 2 - icon->size().height() / 2);
        }
    }
}

// Looks at the direct children, so the answer is false until placeOnPage has created a video.
bool Area::holdsVideo() const
{
    for (QGraphicsItem *child : childItems())
        if (dynamic_cast<VideoWidget *>(child))
            return true;
    return false;
}
