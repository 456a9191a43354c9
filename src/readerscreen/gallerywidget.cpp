#include "readerscreen/gallerywidget.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsProxyWidget>
#include <QGraphicsSceneMouseEvent>
#include <QHash>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QPointer>

#include <utility>

#include "foundation/filemanager.h"
#include "foundation/iconpaths.h"
#include "foundation/pathguard.h"
#include "readerscreen/graphicsbutton.h"
#include "readerscreen/programicons.h"

namespace {
QPalette windowPalette(const QPalette &base, const QBrush &brush)
{
    QPalette pal = base;
    pal.setBrush(QPalette::All, QPalette::Window, brush);
    return pal;
}

// The arrows and dots of every gallery (icons of the program): read and
// scaled once.
QPixmap scaledIcon(const QString &path, int side)
{
    return ProgramIcons::kept(QStringLiteral("%1|%2").arg(path).arg(side), [&] {
        return QPixmap(path).scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    });
}

// What tells one version of a picture file from another; empty for a file
// that is not there (a picture of the server).
QString fileVersion(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return QString();
    return QStringLiteral("%1|%2|%3")
        .arg(info.absoluteFilePath())
        .arg(info.lastModified().toMSecsSinceEpoch())
        .arg(info.size());
}

// A gallery's caption: a label of its own, drawn through its proxy.
class CaptionLabel : public QLabel
{
public:
    // The window its first show would make.
    void makeWindow() { create(); }
};

CaptionLabel *newCaptionLabel()
{
    auto *label = new CaptionLabel;
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("background-color: rgba(255, 255, 255, 40%)"));
    return label;
}

// Caption labels made ahead for the galleries of the next spread, their
// window made already (never shown on the screen): a label's first show
// makes its window, a round trip to the display server in the page turn.
// Each is taken once, as a new label would be made.
constexpr int kSpareCaptions = 4;

QList<CaptionLabel *> &spareCaptions()
{
    static QList<CaptionLabel *> spares;
    return spares;
}

// Galleries made ahead for the page areas of the next spread, each at the
// size it will have there, in no scene: a page turn only puts them on their
// areas.
struct MadeAhead {
    QVariantMap area;
    QSize size;
    GalleryWidget *gallery = nullptr;
};

QList<MadeAhead> &madeAhead()
{
    static QList<MadeAhead> made;
    return made;
}

// Whether widgets can be made ahead now (a GUI application runs); if so, what
// is made ahead goes before that application does: the spare labels and the
// galleries. Each pass of the program has an application of its own.
bool canMakeAhead()
{
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    if (!app)
        return false;
    static QPointer<QApplication> hooked;
    if (hooked != app) {
        hooked = app;
        QObject::connect(app, &QCoreApplication::aboutToQuit, [] {
            qDeleteAll(std::exchange(spareCaptions(), {}));
            for (const MadeAhead &m : std::exchange(madeAhead(), {}))
                delete m.gallery;
        });
    }
    return true;
}

void makeSpareCaptions(int count)
{
    QList<CaptionLabel *> &spares = spareCaptions();
    if (count <= spares.size() || !canMakeAhead())
        return;
    while (spares.size() < qMin(count, kSpareCaptions)) {
        CaptionLabel *label = newCaptionLabel();
        // As its proxy would show it: drawn in the scene only.
        label->setAttribute(Qt::WA_DontShowOnScreen);
        label->makeWindow();
        spares << label;
    }
}

QLabel *takeCaptionLabel()
{
    QList<CaptionLabel *> &spares = spareCaptions();
    return spares.isEmpty() ? newCaptionLabel() : spares.takeFirst();
}

bool isPageGallery(const QVariantMap &area)
{
    const QString viewMode = area.value(QStringLiteral("view_mode")).toString();
    return area.value(QStringLiteral("extra_type")).toString() == QLatin1String("gallery")
        && (viewMode == QLatin1String("inplace") || viewMode == QLatin1String("thumbnail"));
}

struct GalleryItem {
    QString path; // empty for a local picture outside the extras folder
    QString caption;
    bool local = false;
};

// The items of a gallery area, in order.
QList<GalleryItem> galleryItems(const QVariantMap &area, const char *caller)
{
    const QJsonDocument doc = QJsonDocument::fromJson(area.value(QStringLiteral("definition")).toString().toUtf8());
    const QJsonArray items = doc.object().value(QStringLiteral("items")).toArray();
    const QString extras = FileManager::getIssueExtrasFolder(area.value(QStringLiteral("issueCode")).toString());
    QList<GalleryItem> out;
    for (const QJsonValue &v : items) {
        const QJsonObject item = v.toObject();
        GalleryItem g;
        g.caption = item.value(QStringLiteral("caption")).toString();
        const QString fileName = item.value(QStringLiteral("fileName")).toString();
        g.local = !item.value(QStringLiteral("serverContent")).toBool();
        // A local picture must lie inside the issue's extras folder.
        g.path = g.local ? PathGuard::safeJoin(extras, fileName, caller)
                         : item.value(QStringLiteral("baseUri")).toString() + fileName;
        out << g;
    }
    return out;
}
} // namespace

namespace GalleryPictures {

QSize size(const QString &path)
{
    static QHash<QString, QSize> sizes;
    const QString version = fileVersion(path);
    // A picture of the server has no size here; asked at every gallery made,
    // it would be looked for at each page turn.
    if (version.isEmpty())
        return QSize();
    auto it = sizes.constFind(version);
    if (it != sizes.constEnd())
        return it.value();
    // Kept for the versions of a few hundred pictures.
    if (sizes.size() > 500)
        sizes.clear();
    return sizes.insert(version, QImageReader(path).size()).value();
}

QRect placed(const QSize &picture, const QSizeF &gallery)
{
    const qreal W = gallery.width();
    const qreal H = gallery.height();
    if (picture.width() < W && picture.height() < H)
        return QRect(int(W / 2 - picture.width() / 2), int(H / 2 - picture.height() / 2), picture.width(),
                     picture.height());
    const QSize shown = picture.scaled(int(W), int(H), Qt::KeepAspectRatio);
    return QRect(int(W / 2 - shown.width() / 2.0), int(H / 2 - shown.height() / 2.0), shown.width(), shown.height());
}

QSize pixelsOf(const QSizeF &shown, qreal scaleX, qreal scaleY)
{
    return QSize(qRound(shown.width() * scaleX), qRound(shown.height() * scaleY));
}

QPixmap pixmap(const QString &path, const QSize &pixels)
{
    const QString version = fileVersion(path);
    if (version.isEmpty())
        return QPixmap(path);
    const QSize natural = size(path);
    const bool smaller = natural.isValid() && !pixels.isEmpty()
        && (pixels.width() < natural.width() || pixels.height() < natural.height());
    const QSize wanted = smaller ? pixels : natural;
    const QString key = QStringLiteral("gallery|") + version;
    QPixmap pixmap;
    // A copy a pixel or two off (made ahead, for a page image a pixel more
    // or less than the one shown) is drawn over the place asked.
    if (QPixmapCache::find(key, &pixmap) && standsFor(pixmap.size(), wanted))
        return pixmap;
    QImageReader reader(path);
    QImage image = reader.read();
    if (image.isNull())
        return QPixmap();
    if (smaller)
        image = image.scaled(wanted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    pixmap = QPixmap::fromImage(std::move(image));
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

bool standsFor(const QSize &copy, const QSize &pixels)
{
    return qAbs(copy.width() - pixels.width()) <= 2 && qAbs(copy.height() - pixels.height()) <= 2;
}

void prepare(const QList<QVariantMap> &areas, const std::function<Drawing(const QVariantMap &)> &drawing,
             bool makeGalleries)
{
    int galleries = 0; // those not made ahead, for their captions' labels
    QList<MadeAhead> wanted;
    for (const QVariantMap &area : areas) {
        if (!isPageGallery(area))
            continue;
        const Drawing d = drawing ? drawing(area) : Drawing();
        if (makeGalleries && !d.gallery.isEmpty() && wanted.size() < kSpareCaptions && canMakeAhead())
            wanted << MadeAhead{area, d.gallery, nullptr};
        else
            ++galleries;
        const QList<GalleryItem> items = galleryItems(area, "GalleryPictures::prepare()");
        for (const GalleryItem &item : items)
            size(item.path);
        if (items.isEmpty())
            continue;
        const QString &first = items.first().path;
        const QSize natural = size(first);
        pixmap(first,
               d.gallery.isEmpty() ? natural : pixelsOf(placed(natural, QSizeF(d.gallery)).size(), d.scale, d.scale));
    }
    if (galleries || !wanted.isEmpty()) {
        scaledIcon(IconPaths::getGalleryNextIcon(), 30);
        scaledIcon(IconPaths::getGalleryPrevIcon(), 30);
        scaledIcon(IconPaths::getGalleryRoundButtonOffIcon(), 12);
        scaledIcon(IconPaths::getGalleryRoundButtonOnIcon(), 12);
    }
    // Those made before for the same area and size stay; the others go.
    QList<MadeAhead> &made = madeAhead();
    for (MadeAhead &w : wanted) {
        for (int i = 0; i < made.size(); ++i) {
            if (made.at(i).size == w.size && made.at(i).area == w.area) {
                w.gallery = made.takeAt(i).gallery;
                break;
            }
        }
    }
    for (const MadeAhead &m : std::exchange(made, {}))
        delete m.gallery;
    // Their labels are made as the spare ones are, their windows made.
    int toMake = 0;
    for (const MadeAhead &w : wanted)
        toMake += w.gallery ? 0 : 1;
    if (toMake)
        makeSpareCaptions(spareCaptions().size() + toMake);
    for (MadeAhead &w : wanted)
        if (!w.gallery)
            w.gallery = new GalleryWidget(w.area, w.size);
    made = wanted;
    makeSpareCaptions(galleries);
}

int spareCaptionCount() { return spareCaptions().size(); }

int madeAheadCount() { return madeAhead().size(); }

} // namespace GalleryPictures

GalleryRoundButtonBar::GalleryRoundButtonBar(int count, QGraphicsWidget *parent)
    : QGraphicsWidget(parent)
{
    setAutoFillBackground(true);
    setPalette(windowPalette(palette(), QBrush(Qt::white)));
    setMinimumHeight(15);
    setMaximumHeight(15);
    setMinimumWidth(27 * count - 15);
    setMaximumWidth(27 * count - 15);
    const QPalette transparent = windowPalette(palette(), QBrush(Qt::transparent));
    for (int i = 0; i < count; ++i) {
        auto *dot = new GraphicsButton(scaledIcon(IconPaths::getGalleryRoundButtonOffIcon(), 12), this);
        dot->setCheckable(true, scaledIcon(IconPaths::getGalleryRoundButtonOnIcon(), 12));
        dot->setId(QString::number(i));
        dot->setGeometry(27 * i, 9, 12, 12);
        dot->setPalette(transparent);
        connect(dot, &GraphicsButton::sendButtonId, this, &GalleryRoundButtonBar::getButtonId);
        connect(this, &GalleryRoundButtonBar::getButtonId, dot, &GraphicsButton::checkButtonId);
        connect(this, &GalleryRoundButtonBar::checkButtonId, dot, &GraphicsButton::checkButtonId);
    }
}

QList<GraphicsButton *> GalleryRoundButtonBar::dots() const
{
    QList<GraphicsButton *> out;
    for (QGraphicsItem *child : childItems())
        if (auto *b = qobject_cast<GraphicsButton *>(child->toGraphicsObject()))
            out << b;
    return out;
}

GalleryWidget::GalleryWidget(const QVariantMap &area, const QSize &size, QGraphicsWidget *parent)
    : QGraphicsWidget(parent)
    , areaData(area)
{
    readImages();
    currentImage = -1;
    captionVisible = true;

    setAutoFillBackground(true);
    setPalette(windowPalette(palette(), QBrush(Qt::white)));
    const QPalette transparent = windowPalette(palette(), QBrush(Qt::transparent));

    captionProxy = new QGraphicsProxyWidget(this);
    captionLabel = takeCaptionLabel();
    captionProxy->setWidget(captionLabel);

    nextButton = new GraphicsButton(scaledIcon(IconPaths::getGalleryNextIcon(), 30), this);
    nextButton->setPalette(transparent);
    nextButton->setOpacity(0.8);

    prevButton = new GraphicsButton(scaledIcon(IconPaths::getGalleryPrevIcon(), 30), this);
    prevButton->setPalette(transparent);
    prevButton->setOpacity(0.8);

    roundButtonBar = new GalleryRoundButtonBar(images.size(), this);
    roundButtonBar->setPalette(transparent);
    placeParts(size);

    connect(nextButton, &GraphicsButton::clicked, this, &GalleryWidget::setNextPicture);
    connect(prevButton, &GraphicsButton::clicked, this, &GalleryWidget::setPrevPicture);
    connect(roundButtonBar, &GalleryRoundButtonBar::getButtonId, this, &GalleryWidget::setImageByButton);
    connect(this, &GalleryWidget::changePicture, roundButtonBar, &GalleryRoundButtonBar::checkButtonId);

    if (images.isEmpty() || fileMissing) {
        nextButton->hide();
        prevButton->hide();
    } else {
        currentImage = 0;
        showCaption(0);
        emit changePicture(QStringLiteral("0"));
    }
    // The caption hands what it redraws to the scene now, with the rest of
    // the gallery: left for later, it would draw the page a second time.
    QCoreApplication::sendPostedEvents(captionLabel, QEvent::UpdateRequest);
}

void GalleryWidget::placeParts(const QSize &size)
{
    const int w = size.width();
    const int h = size.height();
    resize(QSizeF(size));
    nextButton->setGeometry(w - 50, (h - 30) / 2 - 15, 30, 30);
    prevButton->setGeometry(20, (h - 30) / 2 - 15, 30, 30);
    roundButtonBar->setPos(w / 2 - roundButtonBar->size().width() / 2, h - 60);
    placeCaption();
}

GalleryWidget *GalleryWidget::takeMadeAhead(const QVariantMap &area, const QSize &size)
{
    // The size told ahead is the one given within a unit.
    const auto near = [&size](const QSize &ahead) {
        return qAbs(ahead.width() - size.width()) <= 1 && qAbs(ahead.height() - size.height()) <= 1;
    };
    QList<MadeAhead> &made = madeAhead();
    for (int i = 0; i < made.size(); ++i) {
        if (!near(made.at(i).size) || made.at(i).area != area)
            continue;
        GalleryWidget *gallery = made.takeAt(i).gallery;
        for (const GalleryImage &image : qAsConst(gallery->images)) {
            if (image.local && !QFile::exists(image.path)) {
                // Made again, it tells of the missing file.
                delete gallery;
                return nullptr;
            }
        }
        if (gallery->size().toSize() != size)
            gallery->placeParts(size);
        return gallery;
    }
    return nullptr;
}

void GalleryWidget::readImages()
{
    for (const GalleryItem &item : galleryItems(areaData, "GalleryWidget::readImages()")) {
        GalleryImage image;
        image.caption = item.caption;
        image.path = item.path;
        image.local = item.local;
        if (item.local && (image.path.isEmpty() || !QFile::exists(image.path))) {
            fileMissing = true;
            images.clear();
            return;
        }
        const QSize pictureSize = GalleryPictures::size(image.path);
        if (pictureSize.isValid()) {
            image.width = pictureSize.width();
            image.height = pictureSize.height();
        }
        images << image;
    }
}

int GalleryWidget::imageCount() const { return images.size(); }

bool GalleryWidget::isFileMissing() const { return fileMissing; }

QString GalleryWidget::currentCaption() const { return captionLabel->text(); }

void GalleryWidget::showCaption(int index)
{
    captionLabel->setText(images.at(index).caption);
    placeCaption();
}

void GalleryWidget::placeCaption()
{
    if (images.isEmpty() || currentImage < 0 || currentImage >= images.size())
        return;
    // As wide as the picture drawn, at the bottom of the gallery.
    const GalleryImage &p = images.at(currentImage);
    const qreal W = size().width();
    const qreal H = size().height();
    const bool smaller = p.width < W && p.height < H;
    const int width = smaller ? p.width : QSize(p.width, p.height).scaled(int(W), int(H), Qt::KeepAspectRatio).width();
    captionLabel->setMinimumWidth(width);
    captionLabel->setMaximumWidth(width);
    captionLabel->adjustSize();
    captionProxy->setPos(smaller ? W / 2 - p.width / 2 : W / 2 - width / 2.0, H - captionLabel->height());
    keepDotsAboveCaption();
    captionPlace = {currentImage, size(), captionLabel->text(), captionLabel->font()};
}

bool GalleryWidget::captionPlaced() const
{
    return captionPlace.image == currentImage && captionPlace.gallery == size()
        && captionPlace.text == captionLabel->text() && captionPlace.font == captionLabel->font();
}

void GalleryWidget::setGallerySize(const QSize &s)
{
    const int w = s.width();
    const int h = s.height();
    nextButton->setGeometry(w - 50, h / 2 - 15, 30, 30);
    prevButton->setGeometry(20, h / 2 - 15, 30, 30);
    roundButtonBar->setPos(w / 2 - roundButtonBar->size().width() / 2, h - 60);
    resize(QSizeF(s));
    placeCaption();
    update();
}

void GalleryWidget::setNextPicture()
{
    if (images.isEmpty())
        return;
    currentImage = (currentImage + 1) % images.size();
    showCaption(currentImage);
    update();
    emit changePicture(QString::number(currentImage));
}

void GalleryWidget::setPrevPicture()
{
    if (images.isEmpty())
        return;
    currentImage = currentImage < 1 ? images.size() - 1 : currentImage - 1;
    showCaption(currentImage);
    update();
    emit changePicture(QString::number(currentImage));
}

void GalleryWidget::setImageByButton(const QString &id)
{
    bool ok = false;
    const int index = id.toInt(&ok);
    if (!ok || index < 0 || index >= images.size())
        return;
    currentImage = index;
    showCaption(currentImage);
    update();
}

QPixmap GalleryWidget::pictureFor(const QSize &pixels)
{
    if (shownIndex != currentImage || shownPixels != pixels) {
        // The picture held before goes (but for the cache's copy).
        shownPixmap = QPixmap();
        shownPixmap = GalleryPictures::pixmap(images.at(currentImage).path, pixels);
        shownIndex = currentImage;
        shownPixels = pixels;
    }
    return shownPixmap;
}

void GalleryWidget::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    if (images.isEmpty() || currentImage < 0 || currentImage >= images.size())
        return;
    // Placed already, unless the caption's font changed since.
    if (!captionPlaced())
        placeCaption();
    const GalleryImage &p = images.at(currentImage);
    const QSize natural(p.width, p.height);
    const QRect target = GalleryPictures::placed(natural, size());
    const QTransform world = painter->worldTransform();
    if (world.type() <= QTransform::TxScale && world.m11() > 0 && world.m22() > 0) {
        // Drawn smaller than it is, the picture is held at the device pixels
        // it takes and drawn pixel for pixel.
        const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        const QSize pixels = GalleryPictures::pixelsOf(target.size(), world.m11() * dpr, world.m22() * dpr);
        if (pixels.width() < natural.width() || pixels.height() < natural.height()) {
            const QPixmap picture = pictureFor(pixels);
            const QPointF at = world.map(QPointF(target.topLeft())) * dpr;
            const QPoint corner(qRound(at.x()), qRound(at.y()));
            painter->save();
            painter->resetTransform();
            if (GalleryPictures::standsFor(picture.size(), pixels)) {
                // A copy a pixel or two off the size (read ahead for the page
                // at a size a pixel off the one shown) is drawn pixel for
                // pixel too, centred on its place and cut to it: scaled while
                // drawing, it would take as long as the rest of a turn's paint.
                const QSize drawn = picture.size().boundedTo(pixels);
                const QPoint from((picture.width() - drawn.width()) / 2, (picture.height() - drawn.height()) / 2);
                const QPoint to =
                    corner + QPoint((pixels.width() - drawn.width()) / 2, (pixels.height() - drawn.height()) / 2);
                painter->drawPixmap(QRectF(QPointF(to) / dpr, QSizeF(drawn) / dpr), picture,
                                    QRectF(QRect(from, drawn)));
            } else {
                painter->setRenderHint(QPainter::SmoothPixmapTransform);
                painter->drawPixmap(QRectF(QPointF(corner) / dpr, QSizeF(pixels) / dpr), picture,
                                    QRectF(picture.rect()));
            }
            painter->restore();
            return;
        }
    }
    if (natural.isEmpty())
        painter->drawPixmap(target.topLeft(), pictureFor(natural));
    else
        painter->drawPixmap(target, pictureFor(natural));
}

void GalleryWidget::keepDotsAboveCaption()
{
    // The dots hang below their bar: they are drawn down to kDotsBottom.
    constexpr qreal kDotsBottom = 21;
    constexpr qreal kGap = 3;
    qreal y = size().height() - 60;
    if (captionVisible && !captionLabel->text().isEmpty())
        y = qMin(y, captionProxy->pos().y() - kDotsBottom - kGap);
    if (roundButtonBar && roundButtonBar->pos().y() != y)
        roundButtonBar->setPos(roundButtonBar->pos().x(), y);
}

void GalleryWidget::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    event->accept();
    captionVisible = !captionVisible;
    captionLabel->setVisible(captionVisible);
    keepDotsAboveCaption();
    if (fileMissing)
        emit unexistingFile();
}
