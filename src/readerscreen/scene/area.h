#pragma once

#include <QGraphicsWidget>
#include <QString>
#include <QVariantMap>

// One interactive area of a page on the page scene, laid exactly over its
// page image. By its view mode it holds an embedded video or gallery, an
// icon of its extra content, or nothing: a hot spot with the pointing-hand
// cursor whose clicks the view reports as page clicks.
class Area : public QGraphicsWidget
{
    Q_OBJECT
public:
    explicit Area(const QVariantMap &area, QGraphicsItem *parent = nullptr);
    ~Area() override;

    // Lays the area out over its page image, given the image item's scale,
    // pixmap offset and pixmap size in pixels, and creates its content.
    void placeOnPage(double pageScale, double pageXOffset, double pageYOffset, double pageCurrentWidth,
                     double pageCurrentHeight);
    // Lays the area and its content out again, over another image of its
    // page (the same arguments): an image of other pixel dimensions (a
    // first, smaller one replaced by a sharp one) lies over the scene a
    // little differently, by up to half its pixel.
    void fitToPage(double pageScale, double pageXOffset, double pageYOffset, double pageCurrentWidth,
                   double pageCurrentHeight);

    // Where an area of these page-area data lies over its page image (the
    // same arguments as placeOnPage), in scene units.
    static QRectF rectOnPage(const QVariantMap &area, double pageScale, double pageXOffset, double pageYOffset,
                             double pageCurrentWidth, double pageCurrentHeight);

    QVariantMap getAreaData() const { return areaData; }
    // Whether the area plays a video in place.
    bool holdsVideo() const;

signals:
    void areaClicked(const QString &areaId);
    void videoStartToTracker(const QString &kind, const QString &title);
    void unexistingFile();

private:
    QVariantMap areaData;
};
