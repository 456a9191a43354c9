#pragma once

#include <QGraphicsDropShadowEffect>
#include <QImage>

// The drop shadow of an opaque rectangular widget (a book tile): the same
// shadow as its base class draws, made once as an image for the widget's
// size, scale, blur, offset and colour (one image for all the tiles alike,
// on the GUI thread, then kept in a file for the next starts), and drawn
// under the widget, which then paints straight onto the screen. The base
// class renders the widget into an offscreen pixmap and blurs it again at
// every paint, though the shadow of an opaque rectangle never changes.
class TileShadow : public QGraphicsDropShadowEffect
{
    Q_OBJECT
public:
    explicit TileShadow(QObject *parent = nullptr);

    // The shadow (with the opaque rectangle over it) of a rectangle of size
    // at the origin, as the base class draws it, over the base class's
    // bounding rectangle for it; at the scale dpr.
    static QImage shadowImage(const QSizeF &size, qreal dpr, qreal blurRadius, const QPointF &offset,
                              const QColor &color);

    // Makes and keeps, ahead of the first paint, the image that paint would
    // make for a tile of size at the scale dpr with this effect's settings.
    void prepareImage(const QSizeF &size, qreal dpr) const;

    // Lets the kept image go (the tiles hidden); the next paint makes it again.
    static void releaseImage();
    static bool holdsImage();
    // Writes the kept image's file, which later starts read instead of
    // drawing the image again; done on a worker a second after the image is
    // drawn. True once the file is there.
    static bool writeImageFile();

protected:
    void draw(QPainter *painter) override;

private:
    // The kept image for size and dpr, made when the kept one differs.
    const QImage &keptImage(const QSizeF &size, qreal dpr) const;
};
