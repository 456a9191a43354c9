#include "tst_readerscreen.h"

#include "testsupport/pixelcheck.h"
#include "testsupport/testsupport.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPainter>
#include <QPixmapCache>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

#include "foundation/filemanager.h"
#include "readerscreen/gallerywidget.h"
#include "readerscreen/graphicsbutton.h"
#include "readerscreen/readermainwidget.h"
#include "readerscreen/scene/area.h"
#include "readerscreen/scene/readerview.h"

static const char *kIssue = "GAL1";

static QString picture(const QString &name, const QSize &size, const QColor &color = Qt::red)
{
    const QString path = FileManager::getIssueExtrasFolder(kIssue) + name;
    QImage img(size, QImage::Format_RGB32);
    img.fill(color);
    img.save(path);
    return path;
}

static QVariantMap galleryArea(const QStringList &files)
{
    QJsonArray items;
    int i = 0;
    for (const QString &f : files)
        items.append(QJsonObject{{"fileName", f}, {"caption", QString("caption %1").arg(i++)}});
    return {{"issueCode", kIssue},
            {"definition", QString::fromUtf8(QJsonDocument(QJsonObject{{"items", items}}).toJson())}};
}

// A gallery drawn in place on its page, over extent of the page's width and
// height from its top left.
static QVariantMap pageGalleryArea(const QStringList &files, double extent)
{
    QVariantMap area = galleryArea(files);
    area.insert("extra_type", "gallery");
    area.insert("view_mode", "inplace");
    for (const char *key : {"width", "height", "x_norm", "y_norm"})
        area.insert(key, extent);
    area.insert("x", 0.0);
    area.insert("y", 0.0);
    return area;
}

static void pressOn(QGraphicsScene &scene, const QPointF &pos)
{
    QGraphicsSceneMouseEvent p(QEvent::GraphicsSceneMousePress);
    p.setScenePos(pos);
    p.setButton(Qt::LeftButton);
    p.setButtons(Qt::LeftButton);
    QApplication::sendEvent(&scene, &p);
    QGraphicsSceneMouseEvent r(QEvent::GraphicsSceneMouseRelease);
    r.setScenePos(pos);
    r.setButton(Qt::LeftButton);
    QApplication::sendEvent(&scene, &r);
}

void TestGallery::initTestCase()
{
    QDir().mkpath(FileManager::getIssueExtrasFolder(kIssue));
    picture("a.png", QSize(400, 300));
    picture("b.png", QSize(1200, 500), Qt::blue);
    picture("c.png", QSize(600, 500), Qt::green);
}

void TestGallery::layoutOfThree()
{
    GalleryWidget gallery(galleryArea({"a.png", "b.png", "c.png"}), QSize(600, 500));
    QCOMPARE(gallery.imageCount(), 3);
    QCOMPARE(gallery.getCurrentImage(), 0);
    QCOMPARE(gallery.currentCaption(), QString("caption 0"));
    QCOMPARE(gallery.nextArrow()->geometry(), QRectF(550, 220, 30, 30));
    QCOMPARE(gallery.prevArrow()->geometry(), QRectF(20, 220, 30, 30));
    QCOMPARE(gallery.dotBar()->size().width(), 66.0);
    QCOMPARE(gallery.dotBar()->pos(), QPointF(267, 440));
    const auto dots = gallery.dotBar()->dots();
    QCOMPARE(dots.size(), 3);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(dots[i]->geometry(), QRectF(27 * i, 9, 12, 12));
        QCOMPARE(dots[i]->isChecked(), i == 0);
    }
    gallery.setGallerySize(QSize(600, 500));
    QCOMPARE(gallery.nextArrow()->geometry(), QRectF(550, 235, 30, 30));
    QCOMPARE(gallery.prevArrow()->geometry(), QRectF(20, 235, 30, 30));
}

void TestGallery::fiveDots()
{
    GalleryWidget gallery(galleryArea({"a.png", "b.png", "c.png", "a.png", "b.png"}), QSize(600, 500));
    QCOMPARE(gallery.dotBar()->size().width(), 120.0);
    QCOMPARE(gallery.dotBar()->pos(), QPointF(240, 440));
}

void TestGallery::navigationWraps()
{
    GalleryWidget gallery(galleryArea({"a.png", "b.png", "c.png"}), QSize(600, 500));
    QSignalSpy changed(&gallery, &GalleryWidget::changePicture);
    gallery.setPrevPicture();
    QCOMPARE(gallery.getCurrentImage(), 2);
    QCOMPARE(gallery.currentCaption(), QString("caption 2"));
    QVERIFY(gallery.dotBar()->dots()[2]->isChecked());
    QVERIFY(!gallery.dotBar()->dots()[0]->isChecked());
    gallery.setNextPicture();
    QCOMPARE(gallery.getCurrentImage(), 0);
    QCOMPARE(changed.count(), 2);
    QCOMPARE(changed.at(0).at(0).toString(), QString("2"));
    QCOMPARE(changed.at(1).at(0).toString(), QString("0"));
    gallery.setImageByButton("7");
    QCOMPARE(gallery.getCurrentImage(), 0);

    GalleryWidget one(galleryArea({"a.png"}), QSize(600, 500));
    QSignalSpy oneChanged(&one, &GalleryWidget::changePicture);
    one.setNextPicture();
    one.setPrevPicture();
    QCOMPARE(one.getCurrentImage(), 0);
    QCOMPARE(oneChanged.count(), 2);
    QCOMPARE(oneChanged.at(1).at(0).toString(), QString("0"));
}

void TestGallery::dotClick()
{
    QGraphicsScene scene;
    auto *gallery = new GalleryWidget(galleryArea({"a.png", "b.png", "c.png"}), QSize(600, 500));
    scene.addItem(gallery);
    QSignalSpy changed(gallery, &GalleryWidget::changePicture);
    GraphicsButton *dot2 = gallery->dotBar()->dots()[2];
    pressOn(scene, dot2->mapToScene(QPointF(6, 6)));
    QCOMPARE(gallery->getCurrentImage(), 2);
    QCOMPARE(gallery->currentCaption(), QString("caption 2"));
    const auto dots = gallery->dotBar()->dots();
    QCOMPARE(dots[0]->isChecked(), false);
    QCOMPARE(dots[1]->isChecked(), false);
    QCOMPARE(dots[2]->isChecked(), true);
    QCOMPARE(changed.count(), 0);
    // Clicking the checked dot keeps it checked.
    pressOn(scene, dot2->mapToScene(QPointF(6, 6)));
    QCOMPARE(dots[2]->isChecked(), true);
}

void TestGallery::missingFile()
{
    QGraphicsScene scene;
    auto *gallery = new GalleryWidget(galleryArea({"a.png", "gone.png", "c.png"}), QSize(600, 500));
    scene.addItem(gallery);
    QVERIFY(gallery->isFileMissing());
    QCOMPARE(gallery->imageCount(), 0);
    QVERIFY(!gallery->nextArrow()->isVisible());
    QVERIFY(!gallery->prevArrow()->isVisible());
    QVERIFY(gallery->dotBar()->dots().isEmpty());
    QSignalSpy missing(gallery, &GalleryWidget::unexistingFile);
    pressOn(scene, QPointF(300, 100));
    QCOMPARE(missing.count(), 1);
    QVERIFY(!gallery->isCaptionVisible());
    pressOn(scene, QPointF(300, 100));
    QCOMPARE(missing.count(), 2);
    QVERIFY(gallery->isCaptionVisible());
}

void TestGallery::unsafeFileNameCountsAsMissing()
{
    // A picture outside the issue's extras folder is never read.
    const QString outside = QDir::cleanPath(FileManager::getIssueExtrasFolder(kIssue) + "../../outside.png");
    QImage(10, 10, QImage::Format_RGB32).save(outside);
    GalleryWidget gallery(galleryArea({"../../outside.png"}), QSize(600, 500));
    QVERIFY(gallery.isFileMissing());
    QCOMPARE(gallery.imageCount(), 0);
}

void TestGallery::emptyDefinition()
{
    GalleryWidget gallery(QVariantMap{{"definition", "not json"}}, QSize(600, 500));
    QCOMPARE(gallery.imageCount(), 0);
    QVERIFY(!gallery.isFileMissing());
    QSignalSpy changed(&gallery, &GalleryWidget::changePicture);
    gallery.setNextPicture();
    gallery.setPrevPicture();
    QCOMPARE(changed.count(), 0);
    QCOMPARE(gallery.getCurrentImage(), -1);
}

void TestGallery::painting_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QRect>("drawn");
    QTest::newRow("smaller") << "a.png" << QRect(100, 100, 400, 300);
    QTest::newRow("wider") << "b.png" << QRect(0, 125, 600, 250);
    QTest::newRow("exact") << "c.png" << QRect(0, 0, 600, 500);
}

void TestGallery::painting()
{
    QFETCH(QString, file);
    QFETCH(QRect, drawn);
    GalleryWidget gallery(galleryArea({file}), QSize(600, 500));
    QImage canvas(600, 500, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    gallery.paint(&painter, nullptr, nullptr);
    painter.end();
    const QColor white(Qt::white);
    QVERIFY(canvas.pixelColor(drawn.topLeft()) != white);
    QVERIFY(canvas.pixelColor(drawn.bottomRight()) != white);
    if (drawn.left() > 0)
        QCOMPARE(canvas.pixelColor(drawn.left() - 1, drawn.top()), white);
    if (drawn.top() > 0)
        QCOMPARE(canvas.pixelColor(drawn.left(), drawn.top() - 1), white);
    auto *label = qobject_cast<QLabel *>(gallery.caption()->widget());
    QCOMPARE(label->width(), drawn.width());
    QCOMPARE(gallery.caption()->pos().x(), qreal(drawn.left()));
}

// The colour at the middle of what a gallery of this size draws.
static QColor drawnColor(const QVariantMap &area, const QSize &size, const QPoint &at)
{
    GalleryWidget gallery(area, size);
    QImage canvas(size, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    gallery.paint(&painter, nullptr, nullptr);
    painter.end();
    return canvas.pixelColor(at);
}

static void setChangeTime(const QString &path, const QDateTime &when)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(when, QFileDevice::FileModificationTime));
}

void TestGallery::pictureFollowsItsFile()
{
    // A bitmap's length depends on its size only: a new colour is told by
    // the time of change alone.
    const QString path = picture("follows.bmp", QSize(400, 300), Qt::red);
    const QDateTime before = QFileInfo(path).lastModified();
    const QVariantMap area = galleryArea({"follows.bmp"});
    QCOMPARE(drawnColor(area, QSize(600, 500), QPoint(300, 250)), QColor(Qt::red));
    // The same picture in a smaller gallery is drawn to that size.
    QCOMPARE(drawnColor(area, QSize(200, 100), QPoint(100, 50)), QColor(Qt::red));
    QCOMPARE(drawnColor(area, QSize(200, 100), QPoint(20, 50)), QColor(Qt::white));

    picture("follows.bmp", QSize(400, 300), Qt::blue);
    setChangeTime(path, before.addSecs(10));
    QCOMPARE(drawnColor(area, QSize(600, 500), QPoint(300, 250)), QColor(Qt::blue));

    // Another size: the picture is placed by its new size.
    picture("follows.bmp", QSize(200, 100), Qt::green);
    setChangeTime(path, before.addSecs(20));
    QCOMPARE(drawnColor(area, QSize(600, 500), QPoint(300, 250)), QColor(Qt::green));
    QCOMPARE(drawnColor(area, QSize(600, 500), QPoint(180, 250)), QColor(Qt::white));
    GalleryWidget gallery(area, QSize(600, 500));
    QCOMPARE(qobject_cast<QLabel *>(gallery.caption()->widget())->width(), 200);
}

void TestGallery::preparedPictureIsDrawn()
{
    // Read ahead, the first picture is drawn as it was read: the file is
    // changed behind the reader's back (same length, same time of change).
    const QString path = picture("ahead.bmp", QSize(400, 300), Qt::red);
    const QDateTime when = QFileInfo(path).lastModified();
    const QVariantMap area = galleryArea({"ahead.bmp", "a.png"});
    QVariantMap pageArea = area;
    pageArea.insert("extra_type", "gallery");
    pageArea.insert("view_mode", "thumbnail");
    QVariantMap icon = pageArea;
    icon.insert("view_mode", "icon");
    GalleryPictures::prepare({icon, pageArea}, [](const QVariantMap &) {
        return GalleryPictures::Drawing{QSize(600, 500), 1};
    });
    picture("ahead.bmp", QSize(400, 300), Qt::blue);
    setChangeTime(path, when);
    QCOMPARE(drawnColor(area, QSize(600, 500), QPoint(300, 250)), QColor(Qt::red));
}

void TestGallery::readAheadAgainOnceTheCacheIsEmptied()
{
    // The reader reads the next spread's galleries ahead into Qt's shared
    // pixmap cache; the shell empties that cache once the first page is
    // shown, and the reader reads them again. Each reading is told apart
    // by the file changed behind the reader's back (same length, same time
    // of change) after it.
    const QString path = picture("again.bmp", QSize(300, 200), Qt::red);
    const QDateTime when = QFileInfo(path).lastModified();
    const auto changeTo = [&](const QColor &color) {
        picture("again.bmp", QSize(300, 200), color);
        setChangeTime(path, when);
    };
    QVariantMap area = galleryArea({"again.bmp", "a.png"});
    area.insert("extra_type", "gallery");
    area.insert("view_mode", "thumbnail");
    ReaderMainWidget screen;
    screen.init();
    const auto drawn = [&] { return GalleryPictures::pixmap(path, QSize()).toImage().pixelColor(150, 100); };
    const auto readAhead = [&] { QTest::qWait(200); };

    screen.prepareAreasAhead([area] { return QList<QVariantMap>{area}; });
    readAhead();
    changeTo(Qt::blue);
    QCOMPARE(drawn(), QColor(Qt::red));

    QPixmapCache::clear();
    screen.prepareAreasAheadAgain();
    readAhead();
    changeTo(Qt::green);
    QCOMPARE(drawn(), QColor(Qt::blue));
}

// What a gallery draws on a canvas of its size, its painter scaled (a zoom
// of the view) by `scale`.
static QImage drawnAt(GalleryWidget &gallery, qreal scale)
{
    QImage canvas((gallery.size() * scale).toSize(), QImage::Format_RGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    painter.scale(scale, scale);
    gallery.paint(&painter, nullptr, nullptr);
    return canvas;
}

void TestGallery::pictureHeldAtItsDrawnSize()
{
    // b.png is 1200 x 500: 600 x 250 in a gallery of 600 x 500.
    GalleryWidget gallery(galleryArea({"b.png", "a.png"}), QSize(600, 500));
    drawnAt(gallery, 1);
    QCOMPARE(gallery.shownPicture().size(), QSize(600, 250));
    // Zoomed out, the picture is made again at the new size, and drawn over
    // the same place.
    const QImage half = drawnAt(gallery, 0.5);
    QCOMPARE(gallery.shownPicture().size(), QSize(300, 125));
    QCOMPARE(half.pixelColor(0, 62), QColor(Qt::white));
    QCOMPARE(half.pixelColor(0, 63), QColor(Qt::blue));
    QCOMPARE(half.pixelColor(299, 187), QColor(Qt::blue));
    QCOMPARE(half.pixelColor(299, 188), QColor(Qt::white));
    // Drawn at its own size or larger, it is held as it is.
    drawnAt(gallery, 2);
    QCOMPARE(gallery.shownPicture().size(), QSize(1200, 500));
    // So is a picture that fits (a.png, 400 x 300, at 0.5: 200 x 150).
    gallery.setNextPicture();
    drawnAt(gallery, 0.5);
    QCOMPARE(gallery.shownPicture().size(), QSize(200, 150));

    // Read ahead for the zoom of the page shown, the first picture is
    // held at that size, and drawn from it: the file is changed behind the
    // reader's back (same length, same time of change).
    const QString path = picture("aheadzoom.bmp", QSize(800, 600), Qt::red);
    const QDateTime when = QFileInfo(path).lastModified();
    QVariantMap pageArea = galleryArea({"aheadzoom.bmp"});
    pageArea.insert("extra_type", "gallery");
    pageArea.insert("view_mode", "inplace");
    GalleryPictures::prepare({pageArea}, [](const QVariantMap &) {
        return GalleryPictures::Drawing{QSize(600, 500), 0.5};
    });
    picture("aheadzoom.bmp", QSize(800, 600), Qt::blue);
    setChangeTime(path, when);
    GalleryWidget ahead(pageArea, QSize(600, 500));
    QCOMPARE(drawnAt(ahead, 0.5).pixelColor(150, 125), QColor(Qt::red));
    QCOMPARE(ahead.shownPicture().size(), QSize(300, 225));
}

void TestGallery::pictureScaledDownSmoothly()
{
    // Columns one pixel wide, black and white, drawn at half their size:
    // every pixel drawn is their average, not one of them.
    QImage stripes(800, 400, QImage::Format_RGB32);
    for (int x = 0; x < stripes.width(); ++x)
        for (int y = 0; y < stripes.height(); ++y)
            stripes.setPixel(x, y, x % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    QVERIFY(stripes.save(FileManager::getIssueExtrasFolder(kIssue) + "stripes.png"));
    GalleryWidget gallery(galleryArea({"stripes.png"}), QSize(400, 200));
    const QImage drawn = drawnAt(gallery, 1);
    for (const QPoint &at : {QPoint(100, 100), QPoint(101, 100), QPoint(300, 50)}) {
        const int grey = qGray(drawn.pixel(at));
        QVERIFY2(grey > 64 && grey < 192, qPrintable(QString::number(grey)));
    }
}

void TestGallery::copyOffBySomePixelsDrawnAsItIs_data()
{
    QTest::addColumn<QSize>("copy");
    QTest::newRow("a pixel larger") << QSize(401, 301);
    QTest::newRow("two pixels larger") << QSize(402, 302);
    QTest::newRow("a pixel smaller") << QSize(399, 299);
    QTest::newRow("wider, lower") << QSize(402, 299);
}

void TestGallery::copyOffBySomePixelsDrawnAsItIs()
{
    // A copy read ahead a pixel or two off the size a paint asks for (the
    // page's image a pixel off the one shown) is drawn as it is, centred on
    // the picture's place and cut to it, not scaled again while drawing.
    QFETCH(QSize, copy);
    QImage noise(800, 600, QImage::Format_RGB32);
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, qRgb((x * 37 + y * 11) % 256, (x * 7 + y * 53) % 256, (x * y) % 256));
    const QString name = QStringLiteral("near%1x%2.png").arg(copy.width()).arg(copy.height());
    const QString path = FileManager::getIssueExtrasFolder(kIssue) + name;
    QVERIFY(noise.save(path));
    // 800 x 600 in a gallery of 400 x 300: drawn over 400 x 300 at 0,0.
    QCOMPARE(GalleryPictures::pixmap(path, copy).size(), copy);
    GalleryWidget gallery(galleryArea({name}), QSize(400, 300));
    const QImage drawn = drawnAt(gallery, 1);
    const QImage held = gallery.shownPicture().toImage();
    QCOMPARE(held.size(), copy);
    const QSize shown = copy.boundedTo(QSize(400, 300));
    const QPoint from((copy.width() - shown.width()) / 2, (copy.height() - shown.height()) / 2);
    const QPoint to((400 - shown.width()) / 2, (300 - shown.height()) / 2);
    for (int y = 0; y < shown.height(); y += 7)
        for (int x = 0; x < shown.width(); x += 5)
            if (drawn.pixel(to + QPoint(x, y)) != held.pixel(from + QPoint(x, y)))
                QFAIL(qPrintable(QStringLiteral("pixel %1,%2 is not the copy's").arg(x).arg(y)));
    // Beside a smaller copy, the gallery's place is left as it was.
    if (shown.width() < 400)
        QCOMPARE(drawn.pixelColor(399, 150), QColor(Qt::white));
    if (shown.height() < 300)
        QCOMPARE(drawn.pixelColor(200, 299), QColor(Qt::white));
}

void TestGallery::drawnOnceWhenBuilt()
{
    // A gallery put on a shown page draws with it, caption and all, in one
    // paint of the view.
    QGraphicsScene scene(0, 0, 600, 500);
    QGraphicsView view(&scene);
    view.resize(600, 500);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QTest::qWait(50);
    TestSupport::PaintCounter count;
    view.viewport()->installEventFilter(&count);
    // Built, as on a page, in an item of the scene.
    auto *area = new QGraphicsWidget;
    scene.addItem(area);
    auto *gallery = new GalleryWidget(galleryArea({"a.png", "b.png"}), QSize(600, 500), area);
    // Placed before it is drawn: below the picture, as wide as it.
    auto *label = qobject_cast<QLabel *>(gallery->caption()->widget());
    QCOMPARE(label->width(), 400);
    QCOMPARE(gallery->caption()->pos(), QPointF(100, 500 - label->height()));
    QTest::qWait(200);
    QCOMPARE(count.count, 1);
    QVERIFY(label->isVisible());
}

APP_TEST_CLASS(TestGallery)

// What a scene holding only this gallery draws, caption and all. The
// caption's label goes with the scene: only its address is told (which
// label it was), with its height in lines of its font.
struct SceneDrawing {
    QImage image;
    const QLabel *label = nullptr;
    double lines = 0;
};

static SceneDrawing sceneDrawing(GalleryWidget *gallery)
{
    SceneDrawing out;
    const QSize size = gallery->size().toSize();
    QGraphicsScene scene(0, 0, size.width(), size.height());
    scene.addItem(gallery);
    out.image = QImage(size, QImage::Format_RGB32);
    out.image.fill(Qt::black);
    QPainter painter(&out.image);
    scene.render(&painter);
    if (const auto *label = qobject_cast<QLabel *>(gallery->caption()->widget())) {
        out.label = label;
        out.lines = double(label->height()) / label->fontMetrics().height();
    }
    return out;
}

static SceneDrawing sceneDrawing(const QVariantMap &area, const QSize &size)
{
    return sceneDrawing(new GalleryWidget(area, size));
}

void TestGallery::captionLabelMadeAhead()
{
    // A caption long enough to take several lines under the picture.
    const QJsonArray items{QJsonObject{{"fileName", "a.png"},
                                       {"caption", QString("a caption that takes more than one line ").repeated(4)}},
                           QJsonObject{{"fileName", "b.png"}, {"caption", "b"}}};
    QVariantMap pageArea{{"issueCode", kIssue},
                         {"definition", QString::fromUtf8(QJsonDocument(QJsonObject{{"items", items}}).toJson())}};
    pageArea.insert("extra_type", "gallery");
    pageArea.insert("view_mode", "inplace");
    QVariantMap icon = pageArea;
    icon.insert("view_mode", "icon");
    // Their size on the page not known yet (a known one has its whole
    // gallery made ahead).
    const auto drawing = [](const QVariantMap &) { return GalleryPictures::Drawing{}; };
    const auto labels = [] {
        QSet<QWidget *> out;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<QLabel *>(w))
                out << w;
        return out;
    };
    // None left from before: a gallery built now makes its own label.
    for (int i = 0; i < 8 && GalleryPictures::spareCaptionCount() > 0; ++i)
        GalleryWidget taking(pageArea, QSize(600, 500));
    QCOMPARE(GalleryPictures::spareCaptionCount(), 0);
    const SceneDrawing fresh = sceneDrawing(pageArea, QSize(600, 500));
    QVERIFY(fresh.label);
    QVERIFY(fresh.lines > 2);

    // The galleries among the next spread's areas (not the icon) get their
    // caption labels ahead, their windows made, none of them shown.
    GalleryPictures::prepare({pageArea, icon, pageArea}, drawing);
    QCOMPARE(GalleryPictures::spareCaptionCount(), 2);
    const QSet<QWidget *> ahead = labels();
    for (QWidget *label : ahead) {
        QVERIFY(label->testAttribute(Qt::WA_WState_Created));
        QVERIFY(!label->isVisible());
    }
    // Asked again for as many, none more are made.
    GalleryPictures::prepare({pageArea, pageArea}, drawing);
    QCOMPARE(GalleryPictures::spareCaptionCount(), 2);

    // A gallery built takes one, and draws as a gallery with a label of
    // its own does.
    const SceneDrawing drawn = sceneDrawing(pageArea, QSize(600, 500));
    QVERIFY(ahead.contains(const_cast<QLabel *>(drawn.label)));
    QCOMPARE(GalleryPictures::spareCaptionCount(), 1);
    QCOMPARE(drawn.image, fresh.image);
    QVERIFY(drawn.image.pixelColor(300, 495) != QColor(Qt::black));
}

void TestGallery::captionPlacedAgainWhenChanged()
{
    // The caption is placed once for its picture, text, font and gallery
    // size; drawn after any of them changed, it is placed anew: at the
    // bottom, as wide as the picture, as tall as its text.
    GalleryWidget gallery(galleryArea({"a.png", "b.png"}), QSize(600, 500));
    auto *label = qobject_cast<QLabel *>(gallery.caption()->widget());
    const auto placedAtBottom = [&] {
        QCOMPARE(gallery.caption()->pos().y() + label->height(), 500.0);
        QCOMPARE(label->height(), label->sizeHint().height());
    };
    drawnAt(gallery, 1);
    placedAtBottom();
    const int oneLine = label->height();

    QFont larger = label->font();
    larger.setPointSize(larger.pointSize() * 3);
    label->setFont(larger);
    drawnAt(gallery, 1);
    placedAtBottom();
    QVERIFY(label->height() > oneLine);

    label->setFont(QFont());
    label->setText(QString("a caption that takes more than one line ").repeated(4));
    drawnAt(gallery, 1);
    placedAtBottom();
    QVERIFY(label->height() > oneLine);
    QCOMPARE(label->width(), 400);

    // Drawn again with nothing changed, it stays where it is.
    const QPointF at = gallery.caption()->pos();
    drawnAt(gallery, 2);
    QCOMPARE(gallery.caption()->pos(), at);
}

void TestGallery::galleryMadeAheadIsPlaced()
{
    // Made ahead for the areas of the next spread at the size told for them
    // there, a gallery is the one its area takes when it is placed: laid out
    // at the size the area gives it (the one told within a unit), and drawn
    // as a gallery built then is.
    const auto toldAt = [](const QSize &size) {
        return [size](const QVariantMap &) { return GalleryPictures::Drawing{size, 1}; };
    };
    const QVariantMap two = pageGalleryArea({"a.png", "b.png"}, 1.0);
    const QVariantMap one = pageGalleryArea({"b.png"}, 1.0);
    GalleryPictures::prepare({two, one}, toldAt(QSize(601, 501)));
    QCOMPARE(GalleryPictures::madeAheadCount(), 2);
    QVERIFY(!GalleryWidget::takeMadeAhead(two, QSize(603, 501)));
    QVERIFY(!GalleryWidget::takeMadeAhead(pageGalleryArea({"c.png"}, 1.0), QSize(601, 501)));

    GalleryWidget *ahead = GalleryWidget::takeMadeAhead(two, QSize(600, 500));
    QVERIFY(ahead);
    QCOMPARE(GalleryPictures::madeAheadCount(), 1);
    QVERIFY(!GalleryWidget::takeMadeAhead(two, QSize(600, 500)));
    QVERIFY(ahead->caption()->widget()->testAttribute(Qt::WA_WState_Created));
    GalleryWidget built(two, QSize(600, 500));
    QCOMPARE(ahead->size(), built.size());
    QCOMPARE(ahead->nextArrow()->geometry(), built.nextArrow()->geometry());
    QCOMPARE(ahead->dotBar()->pos(), built.dotBar()->pos());
    QCOMPARE(ahead->caption()->pos(), built.caption()->pos());
    QCOMPARE(ahead->currentCaption(), built.currentCaption());
    QCOMPARE(sceneDrawing(ahead).image, sceneDrawing(two, QSize(600, 500)).image);

    // Its area takes it when placed on its page.
    QGraphicsScene scene(0, 0, 800, 600);
    auto *area = new Area(one);
    scene.addItem(area);
    area->placeOnPage(1.0, 0, 0, 601, 501);
    QCOMPARE(GalleryPictures::madeAheadCount(), 0);
    QCOMPARE(area->childItems().size(), 1);
    QVERIFY(qobject_cast<GalleryWidget *>(area->childItems().first()->toGraphicsObject()));

    // Asked ahead for other areas, those made before go; asked for the
    // pictures alone, none is made (their labels are). One whose local
    // picture has gone since is made again when placed, and tells of it.
    GalleryPictures::prepare({two, one}, toldAt(QSize(600, 500)));
    GalleryPictures::prepare({one}, toldAt(QSize(600, 500)));
    QCOMPARE(GalleryPictures::madeAheadCount(), 1);
    const int spares = GalleryPictures::spareCaptionCount();
    GalleryPictures::prepare({two}, toldAt(QSize(600, 500)), false);
    QCOMPARE(GalleryPictures::madeAheadCount(), 0);
    QCOMPARE(GalleryPictures::spareCaptionCount(), qMax(spares, 1));
    const QString gone = picture("gone.png", QSize(300, 200));
    const QVariantMap goneArea = pageGalleryArea({"gone.png"}, 1.0);
    GalleryPictures::prepare({goneArea}, toldAt(QSize(600, 500)));
    QVERIFY(QFile::remove(gone));
    QVERIFY(!GalleryWidget::takeMadeAhead(goneArea, QSize(600, 500)));
    QVERIFY(GalleryWidget(goneArea, QSize(600, 500)).isFileMissing());
}

void TestGallery::galleriesMadeAheadFromTheFirstInput()
{
    // The reader reads the next spread's pictures ahead after every turn,
    // and makes its galleries as well only once the shell has asked again
    // (at the first input after the first page): the first page, untouched,
    // holds none of them.
    const QVariantMap area = pageGalleryArea({"a.png", "b.png"}, 0.5);
    ReaderMainWidget screen;
    screen.init();
    QPixmap page(600, 800);
    page.fill(Qt::white);
    screen.setLeftImage(page, 600);
    QVERIFY(!screen.getReaderView()->areaSizeOnItsPage(area).isEmpty());
    const auto readAhead = [] { QTest::qWait(200); };

    screen.prepareAreasAhead([area] { return QList<QVariantMap>{area}; });
    readAhead();
    QCOMPARE(GalleryPictures::madeAheadCount(), 0);
    screen.prepareAreasAheadAgain();
    readAhead();
    QCOMPARE(GalleryPictures::madeAheadCount(), 1);
    // And after every turn from then on.
    screen.prepareAreasAhead([area] { return QList<QVariantMap>{area}; });
    readAhead();
    QCOMPARE(GalleryPictures::madeAheadCount(), 1);
}
