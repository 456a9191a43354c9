#pragma once

#include <QFont>
#include <QGraphicsWidget>
#include <QList>
#include <QPixmap>
#include <QRect>
#include <QSize>
#include <QString>
#include <QVariantMap>

#include <functional>

class GraphicsButton;
class QGraphicsProxyWidget;
class QLabel;

struct GalleryImage {
    QString path;
    QString caption;
    int width = 0;
    int height = 0;
    bool local = false; // a file of the extras, not of the server
};

// The pictures of the galleries, read once for each version of their file
// (its path, time of change and length) and kept at the size they are drawn
// at: a gallery built again, or one whose first picture was read ahead,
// draws at once.
namespace GalleryPictures {
// The picture's size in pixels; invalid when it cannot be read.
QSize size(const QString &path);
// Where a picture of this size lies in a gallery of this size, in the
// gallery's units: at its own size in the middle when it fits, otherwise
// scaled down to fit, its proportions kept.
QRect placed(const QSize &picture, const QSizeF &gallery);
// The device pixels a picture placed over `shown` gallery units takes, drawn
// at these device pixels a unit.
QSize pixelsOf(const QSizeF &shown, qreal scaleX, qreal scaleY);
// The picture for `pixels` device pixels: scaled down to them, smoothly, when
// it is larger, as it is otherwise; null when it cannot be read. One copy of
// a picture is kept, the last one asked for; a copy within two pixels of
// the size asked stands for it.
QPixmap pixmap(const QString &path, const QSize &pixels);
// Whether a copy of this size stands for one of `pixels` (see pixmap).
bool standsFor(const QSize &copy, const QSize &pixels);
// How the galleries of page areas will be drawn: their size in their own
// units and the device pixels a unit; an empty size when not known.
struct Drawing {
    QSize gallery;
    qreal scale = 1;
};
// Reads the first picture of every gallery among these page areas, at the
// size it will be drawn at, and the sizes of all their pictures, for the
// galleries still to be built. With makeGalleries, the galleries whose size
// is known are made ahead (GalleryWidget::takeMadeAhead); those made before
// for other areas or sizes are dropped; the others get their captions'
// labels ahead.
void prepare(const QList<QVariantMap> &areas, const std::function<Drawing(const QVariantMap &)> &drawing,
             bool makeGalleries = true);
// The caption labels made ahead and not taken yet.
int spareCaptionCount();
// The galleries made ahead and not taken yet.
int madeAheadCount();
} // namespace GalleryPictures

// The page dots of a gallery, one checkable button per picture with the
// ids "0", "1", ...; exactly one stays checked.
class GalleryRoundButtonBar : public QGraphicsWidget
{
    Q_OBJECT
public:
    explicit GalleryRoundButtonBar(int count, QGraphicsWidget *parent = nullptr);

    QList<GraphicsButton *> dots() const;

signals:
    void getButtonId(const QString &id);
    void checkButtonId(const QString &id);
};

// The pictures of a gallery extra content, one at a time, with caption,
// wrapping arrows and page dots.
class GalleryWidget : public QGraphicsWidget
{
    Q_OBJECT
public:
    GalleryWidget(const QVariantMap &area, const QSize &size, QGraphicsWidget *parent = nullptr);

    // The gallery made ahead for this page area at this size, taken once and
    // then the caller's; null when none was made for them, or when a local
    // picture it found has gone since.
    static GalleryWidget *takeMadeAhead(const QVariantMap &area, const QSize &size);

    int imageCount() const;
    bool isFileMissing() const;
    int getCurrentImage() const { return currentImage; }
    QString currentCaption() const;
    // The picture drawn last, as it is held (for tests).
    QPixmap shownPicture() const { return shownPixmap; }
    bool isCaptionVisible() const { return captionVisible; }
    GraphicsButton *nextArrow() const { return nextButton; }
    GraphicsButton *prevArrow() const { return prevButton; }
    GalleryRoundButtonBar *dotBar() const { return roundButtonBar; }
    QGraphicsProxyWidget *caption() const { return captionProxy; }

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

public slots:
    void setGallerySize(const QSize &s);
    void setNextPicture();
    void setPrevPicture();
    void setImageByButton(const QString &id);

signals:
    void changePicture(const QString &index);
    void unexistingFile();

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;

private:
    void readImages();
    // Lays the arrows, the dots and the caption out over a gallery of this
    // size, and takes it.
    void placeParts(const QSize &size);
    void showCaption(int index);
    // Fits the caption to the picture shown, below it, before it is drawn.
    void placeCaption();
    // Whether the caption lies as placed last: the same picture, text,
    // font and gallery size.
    bool captionPlaced() const;
    // Lifts the page dots above a caption tall enough to reach them.
    void keepDotsAboveCaption();
    // The current picture for these device pixels, made once for them.
    QPixmap pictureFor(const QSize &pixels);

    QList<GalleryImage> images;
    int currentImage = -1;
    GraphicsButton *nextButton = nullptr;
    GraphicsButton *prevButton = nullptr;
    QLabel *captionLabel = nullptr;
    QGraphicsProxyWidget *captionProxy = nullptr;
    GalleryRoundButtonBar *roundButtonBar = nullptr;
    bool captionVisible = true;
    // What the caption was placed for last.
    struct CaptionPlace {
        int image = -1;
        QSizeF gallery;
        QString text;
        QFont font;
    } captionPlace;
    bool fileMissing = false;
    QVariantMap areaData;
    QPixmap shownPixmap;
    int shownIndex = -1;
    QSize shownPixels;
};
