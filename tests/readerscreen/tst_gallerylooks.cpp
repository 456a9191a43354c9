/*
 * Builds a gallery of three images in a 600 by 500 scene and checks in scene coordinates where the
 * dots and the caption end up. The images are written once by initTestCase(), which QtTest runs
 * before the data rows, so that the gallery finds its files when a row builds it. Each row then
 * differs just in the caption's length.
 */
#include "testsupport/pixelcheck.h"
#include "testsupport/testsupport.h"

#include "foundation/filemanager.h"
#include "readerscreen/gallerywidget.h"

#include <QDir>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QtTest>

// How the image gallery looks: the page dots never lie on the caption.
class TestGalleryLooks : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void dotsStayClearOfTheCaption_data();
    void dotsStayClearOfTheCaption();
};

namespace {

const char kIssue[] = "GALLOOKS";

// Nests the item list as JSON text inside the map: "definition" is a string holding {"items":
// [...]}, not a nested map. The same caption goes on all three items, so the check doesn't depend
// on which image is current.
QVariantMap galleryOf(const QString &caption)
{
    QJsonArray items;
    for (const char *f : {"alta.png", "larga.png", "alta.png"})
        items.append(QJsonObject{{"fileName", QLatin1String(f)}, {"caption", caption}});
    return {{"issueCode", QLatin1String(kIssue)},
            {"definition", QString::fromUtf8(QJsonDocument(QJsonObject{{"items", items}}).toJson())}};
}

} // namespace

void TestGalleryLooks::initTestCase()
{
    // The file names are appended to this path without a separator, so it has to end with one.
    const QString folder = FileManager::getIssueExtrasFolder(QLatin1String(kIssue));
    QVERIFY(QDir().mkpath(folder));
    // At the gallery's height of 500 this image is narrower than its 600 width, and the other one
    // is twice as wide.
    QImage tall(333, 500, QImage::Format_RGB32);
    tall.fill(QColor(0x2a, 0x8a, 0x3e));
    QVERIFY(tall.save(folder + QStringLiteral("alta.png")));
    QImage wide(1200, 500, QImage::Format_RGB32);
    wide.fill(QColor(0x2c, 0x34, 0x9b));
    QVERIFY(wide.save(folder + QStringLiteral("larga.png")));
}

void TestGalleryLooks::dotsStayClearOfTheCaption_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("dotsAtTheirPlace");
    QTest::newRow("one line") << QStringLiteral("Torre di Pisa") << true;
    QTest::newRow("three lines") << QStringLiteral("Torre di Pisa – didascalia molto lunga che occupa più righe per "
                                                   "vedere come va a capo il testo")
                                 << false;
}

void TestGalleryLooks::dotsStayClearOfTheCaption()
{
    QFETCH(QString, caption);
    QFETCH(bool, dotsAtTheirPlace);
    QGraphicsScene scene(0, 0, 600, 500);
    // The scene takes ownership in addItem(), so the gallery is not deleted here.
    auto *gallery = new GalleryWidget(galleryOf(caption), QSize(600, 500));
    scene.addItem(gallery);
    QGraphicsView view(&scene);
    view.setFrameShape(QFrame::NoFrame);
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.resize(600, 500);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QApplication::processEvents();
    TestSupport::saveForLooking(view.grab().toImage(),
                                QStringLiteral("gallery-%1").arg(QTest::currentDataTag()).replace(' ', '-'));

    const QRectF captionBox = gallery->caption()->mapRectToScene(gallery->caption()->boundingRect());
    QVERIFY(captionBox.height() > 0);
    // The caption has to end at the gallery's lower edge, within 1.5 to allow for rounding.
    QVERIFY(qAbs(captionBox.bottom() - 500) < 1.5);
    // Rectangles that merely touch don't intersect, so a dot may end exactly where the caption
    // begins.
    for (QGraphicsItem *dot : gallery->dotBar()->childItems()) {
        const QRectF dotBox = dot->mapRectToScene(dot->boundingRect());
        QVERIFY2(
            !dotBox.intersects(captionBox),
            qPrintable(QStringLiteral("dot at y %1 on a caption from y %2").arg(dotBox.top()).arg(captionBox.top())));
    }
    // With a short caption the dot bar keeps y 440; with a long one just the overlap is checked,
    // as its place then depends on the caption's height.
    if (dotsAtTheirPlace)
        QCOMPARE(gallery->dotBar()->pos().y(), 440.0);
}

APP_TEST_CLASS(TestGalleryLooks)
#include "tst_gallerylooks.moc"
