// The area items of the page scene, on hand-made maps and on the areas of
// the sample textbook.

#include "scenefixture.h"

#include "foundation/iconpaths.h"
#include "issuedata/areaicons.h"
#include "issuedata/issuemanager.h"
#include "reader/pageareas.h"
#include "readerscreen/gallerywidget.h"
#include "readerscreen/iconextracontent.h"
#include "readerscreen/scene/area.h"
#include "readerscreen/scene/readerview.h"
#include "readerscreen/videowidget.h"
#include "testsupport/pixelcheck.h"
#include "testsupport/testsupport.h"

#include <QApplication>
#include <QFile>
#include <QGraphicsScene>
#include <QPainter>
#include <QPointer>
#include <QSignalSpy>
#include <QStyleOptionGraphicsItem>
#include <QtTest>

using namespace SceneFixture;

namespace {

// Lets every area through the teacher-contents check while it lives.
struct TeacherView {
    // Pass false to play a student instead. The provider is replaced before the flag is reset, so
    // the next question goes to the new provider.
    explicit TeacherView(bool teacher = true)
    {
        IssueManager::setTeacherFlagProvider([teacher] { return teacher; });
        IssueManager::resetTeacherFlag();
    }
    // Removes the provider altogether and does not bring back an earlier one, so two of these must
    // not be nested; use them one after the other.
    ~TeacherView()
    {
        IssueManager::setTeacherFlagProvider(nullptr);
        IssueManager::resetTeacherFlag();
    }
};

// Position and size are fractions of the page, because both norm factors are 1. The area starts at
// half the page's width and a quarter of its height and takes a tenth by a fifth of it.
QVariantMap areaMap(const QString &viewMode, const QString &extraType)
{
    return {{"id", "a1"},
            {"x", 0.5},
            {"y", 0.25},
            {"width", 0.1},
            {"height", 0.2},
            {"x_norm", 1.0},
            {"y_norm", 1.0},
            {"view_mode", viewMode},
            {"extra_type", extraType}};
}

// A right page with a gallery over it whose picture is not there (the book
// does not exist).
void showPageWithMissingGallery(ReaderView &view)
{
    view.resize(800, 600);
    // The image is 1000 pixels wide but stands for 600 scene units, a factor of 0.6, so the page
    // is 600 x 840 units.
    view.setRightImage(solid(1000, 1400), 600);
    QVariantMap gallery = areaMap("inplace", "gallery");
    gallery.insert("issueCode", "NOSUCHBOOK");
    gallery.insert("definition", R"({"items":[{"fileName":"missing.jpg"}]})");
    view.addRightArea(gallery);
}

// Counts direct children only; anything deeper in the item tree is not seen. The cast gives null
// for items of another type, so mixed children are fine.
template <typename T>
int childrenOf(const QGraphicsItem *item)
{
    int n = 0;
    for (QGraphicsItem *child : item->childItems()) {
        if (dynamic_cast<T *>(child))
            ++n;
    }
    return n;
}

} // namespace

class TestSceneAreas : public QObject
{
    Q_OBJECT
private slots:
    void placement_data();
    void placement();
    void contentByViewMode_data();
    void contentByViewMode();
    void withoutPageNothingIsKept();
    void emptyMapGivesNothing();
    void iconClickRelaysAreaClicked();
    void unexistingFileRelayed();
    void clearedAreasAnswerNoClickAndGo();
    void aVideoCoversItsPictureOnASharperImage_data();
    void aVideoCoversItsPictureOnASharperImage();
    void sampleBookAreasLieOnTheirPage();
    void restrictedAreasForTeachersOnly();
    void everyIconAnAreaAsksForIsAPicture();
    void aBookIconIsFittedIntoItsBox();
    void noMarkerStandsWhereAStudentHasNoIcon();
};

void TestSceneAreas::placement_data()
{
    QTest::addColumn<bool>("left");
    QTest::addColumn<QRectF>("rect");
    // The page is 600 x 840 units, centred vertically on 0, with its left edge at x = 0. That
    // gives x = 0.5 * 600 = 300, y = -420 + 0.25 * 840 = -210, width 0.1 * 600 = 60 and height 0.2
    // * 840 = 168.
    QTest::newRow("right page") << false << QRectF(300, -210, 60, 168);
    // A left page ends at x = 0 and so starts at -600: x = -600 + 300 = -300. The other numbers
    // are those of the right page.
    QTest::newRow("left page, double") << true << QRectF(-300, -210, 60, 168);
}

void TestSceneAreas::placement()
{
    QFETCH(bool, left);
    QFETCH(QRectF, rect);
    // Needed before the area is added, since the teacher check decides at that point whether the
    // view keeps it.
    TeacherView teacher;
    ReaderView view;
    if (left) {
        view.setLeftImage(solid(1000, 1400), 600);
        view.addLeftArea(areaMap("none", "link"));
    } else {
        view.setRightImage(solid(1000, 1400), 600);
        view.addRightArea(areaMap("none", "link"));
    }
    const QList<Area *> areas = view.getAreas(left ? PagePositionLeft : PagePositionRight);
    QCOMPARE(areas.size(), 1);
    Area *area = areas.first();
    const QRectF g = area->geometry();
    // The positions are products of fractions and scale factors, so they are compared with a
    // tolerance and not for equality.
    QVERIFY2(qAbs(g.x() - rect.x()) < 1e-9 && qAbs(g.y() - rect.y()) < 1e-9, qPrintable(QString::number(g.x())));
    QVERIFY(qAbs(g.width() - rect.width()) < 1e-9 && qAbs(g.height() - rect.height()) < 1e-9);
    QCOMPARE(area->zValue(), 200.0);
    QCOMPARE(area->scene(), view.scene());
    QCOMPARE(area->cursor().shape(), Qt::PointingHandCursor);
    // Without a parent the area's geometry is in scene coordinates, which is why it could be
    // compared with the expected rectangle directly.
    QVERIFY(!area->parentItem());
}

void TestSceneAreas::contentByViewMode_data()
{
    QTest::addColumn<QString>("viewMode");
    QTest::addColumn<QString>("extraType");
    QTest::addColumn<int>("videos");
    QTest::addColumn<int>("galleries");
    QTest::addColumn<int>("icons");
    QTest::newRow("inplace video") << "inplace"
                                   << "video" << 1 << 0 << 0;
    QTest::newRow("thumbnail video") << "thumbnail"
                                     << "video" << 1 << 0 << 0;
    QTest::newRow("thumbnail gallery") << "thumbnail"
                                       << "gallery" << 0 << 1 << 0;
    // Sound has no item to show in place: the area is kept but stays empty.
    QTest::newRow("inplace audio") << "inplace"
                                   << "audio" << 0 << 0 << 0;
    // The view mode wins over the type: a video shown as an icon gets the icon and no video
    // widget.
    QTest::newRow("icon video") << "icon"
                                << "video" << 0 << 0 << 1;
    // View modes are matched by case, so the capital letter makes this an unknown mode and no
    // video appears.
    QTest::newRow("Inplace video") << "Inplace"
                                   << "video" << 0 << 0 << 0;
    QTest::newRow("clear") << "clear"
                           << "richText" << 0 << 0 << 0;
    QTest::newRow("unknown") << "floating"
                             << "hologram" << 0 << 0 << 0;
}

void TestSceneAreas::contentByViewMode()
{
    QFETCH(QString, viewMode);
    QFETCH(QString, extraType);
    QFETCH(int, videos);
    QFETCH(int, galleries);
    QFETCH(int, icons);
    TeacherView teacher;
    ReaderView view;
    view.setRightImage(solid(1000, 1400), 600);
    view.addRightArea(areaMap(viewMode, extraType));
    // Every row keeps its area, even where the mode or type is unknown; only the content inside
    // differs.
    QCOMPARE(view.getAreas(PagePositionRight).size(), 1);
    Area *area = view.getAreas(PagePositionRight).first();
    QCOMPARE(childrenOf<VideoWidget>(area), videos);
    QCOMPARE(childrenOf<GalleryWidget>(area), galleries);
    QCOMPARE(childrenOf<IconExtraContent>(area), icons);
    // Checks the layout of whatever content there is; rows without content pass through without a
    // check.
    for (QGraphicsItem *child : area->childItems()) {
        if (auto *video = dynamic_cast<VideoWidget *>(child)) {
            // Deferred: no player until the user starts it; fills the area.
            QVERIFY(!video->mediaPlayer());
            QCOMPARE(video->geometry(), QRectF(0, 0, 60, 168));
        }
        // The icon's box of 44 x 44 is centred in the area of 60 x 168, so it starts at 30 - 22 =
        // 8 and 84 - 22 = 62.
        if (auto *icon = dynamic_cast<IconExtraContent *>(child))
            QCOMPARE(icon->geometry(), QRectF(30 - 22, 84 - 22, 44, 44));
    }
}

void TestSceneAreas::withoutPageNothingIsKept()
{
    TeacherView teacher;
    ReaderView view;
    // Areas are placed on a page, so one added before its page has an image is dropped and not
    // held back until the image comes.
    view.addLeftArea(areaMap("icon", "video"));
    view.addRightArea(areaMap("icon", "video"));
    view.setLeftImage(solid(100, 100), 100);
    view.setRightImage(solid(100, 100), 100);
    QVERIFY(view.getAreas(PagePositionLeft).isEmpty());
    QVERIFY(view.getAreas(PagePositionRight).isEmpty());
    // The two items are the two page images.
    QCOMPARE(view.scene()->items().size(), 2);
}

void TestSceneAreas::emptyMapGivesNothing()
{
    Area area({});
    // Placing an area without any data has to leave it at its default geometry, without content
    // and without a crash.
    area.placeOnPage(0.6, 0, -700, 1000, 1400);
    QCOMPARE(area.geometry(), QRectF());
    QVERIFY(area.childItems().isEmpty());
}

void TestSceneAreas::iconClickRelaysAreaClicked()
{
    TeacherView teacher;
    ReaderView view;
    view.resize(800, 600);
    view.setRightImage(solid(1000, 1400), 600);
    view.addRightArea(areaMap("icon", "video"));
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QSignalSpy areaClicks(&view, &ReaderView::areaClicked);
    QSignalSpy pageClicks(&view, &ReaderView::rightPageClicked);

    const QRectF areaRect = view.getAreas(PagePositionRight).first()->sceneBoundingRect();
    // The icon sits in the middle of its area, so the area's centre is a point on the icon.
    click(&view, view.mapFromScene(areaRect.center()));
    QCOMPARE(areaClicks.count(), 1);
    // The signal carries the id from the area's map.
    QCOMPARE(areaClicks.first().at(0).toString(), QStringLiteral("a1"));
    // The release also counts as a click on the page, reported first.
    QCOMPARE(pageClicks.count(), 1);
}

void TestSceneAreas::unexistingFileRelayed()
{
    TeacherView teacher;
    ReaderView view;
    showPageWithMissingGallery(view);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QSignalSpy missing(&view, &ReaderView::unexistingFile);
    Area *area = view.getAreas(PagePositionRight).first();
    // value(0) gives null for an area without children and the cast passes null on, so the check
    // below fails cleanly in place of a crash.
    auto *widget = dynamic_cast<GalleryWidget *>(area->childItems().value(0));
    QVERIFY(widget);
    // The fixture's issue does not exist: the gallery must see its file missing.
    QVERIFY(widget->isFileMissing());
    // The click on the gallery has to travel from the widget through its area to the view, which
    // reports the missing file once.
    click(&view, view.mapFromScene(area->sceneBoundingRect().center()));
    QCOMPARE(missing.count(), 1);
}

// A turn clears the areas of the spread it leaves: from then on none of them
// answers a click where it lay, a video is gone at once (it plays no more)
// and the rest are gone once the view has painted without them.
void TestSceneAreas::clearedAreasAnswerNoClickAndGo()
{
    TeacherView teacher;
    ReaderView view;
    showPageWithMissingGallery(view);
    QVariantMap icon = areaMap("icon", "video");
    // Moves the icon below the gallery: it covers 0.6 to 0.8 of the page's height, the gallery
    // 0.25 to 0.45. Each click below therefore meets one area's former place only.
    icon.insert("y", 0.6);
    view.addRightArea(icon);
    QVariantMap video = areaMap("inplace", "video");
    video.insert("x", 0.1);
    video.insert("issueCode", "NOSUCHBOOK");
    video.insert("definition", R"({"items":[{"fileName":"video/missing.avi"}]})");
    // Added last on purpose: the checks below rely on the order gallery, icon, video.
    view.addRightArea(video);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const QList<Area *> areas = view.getAreas(PagePositionRight);
    QCOMPARE(areas.size(), 3);
    // These pointers turn null when their areas are deleted. The plain pointers in the list above
    // do not and must not be followed after deleteAreas().
    QList<QPointer<Area>> cleared;
    QList<QPoint> places;
    for (Area *area : areas) {
        cleared << area;
        // Taken while the areas still exist, since their places cannot be asked for afterwards.
        places << view.mapFromScene(area->sceneBoundingRect().center());
    }
    QSignalSpy missing(&view, &ReaderView::unexistingFile);
    QSignalSpy areaClicks(&view, &ReaderView::areaClicked);

    view.deleteAreas(PagePositionRight);
    QVERIFY(view.getAreas(PagePositionRight).isEmpty());
    // Checked before any event is processed: the video has to be destroyed within deleteAreas()
    // itself.
    QVERIFY(!cleared.at(2));
    // Only the page may be left at each place. The clicks come while the other two areas may still
    // be waiting for their deletion, and even so nothing may answer.
    for (const QPoint &place : places) {
        for (QGraphicsItem *item : view.items(place))
            QVERIFY2(item == view.getRightPage(), "an item of a cleared area lies where it lay");
        click(&view, place);
    }
    QCOMPARE(missing.count(), 0);
    QCOMPARE(areaClicks.count(), 0);
    // Gallery and icon go later, so this keeps the event loop running until the view has painted
    // and both are deleted.
    QTRY_VERIFY(!cleared.at(0) && !cleared.at(1));
}

// A page of 595 x 842 points drawn w pixels wide: white, with a green
// picture where its video area lies (56, 194, 483 x 300 points).
QPixmap pageWithPicture(int w)
{
    // The height is rounded to whole pixels, so images of different widths differ slightly in
    // shape. At 595 pixels wide it is 842; at 119 it is 168 and not 168.4, which scaled up to 595
    // units makes a page of 840.
    const int h = qRound(842.0 * w / 595);
    QPixmap page(w, h);
    page.fill(Qt::white);
    QPainter painter(&page);
    // Pixels per point: 1 for the sharp image, 0.2 for the one of 119 pixels.
    const double k = w / 595.0;
    painter.fillRect(QRectF(56 * k, 194 * k, 483 * k, 300 * k), QColor(0x20, 0xc0, 0x20));
    return page;
}

void TestSceneAreas::aVideoCoversItsPictureOnASharperImage_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("single page") << int(DisplayModeSingle);
    QTest::newRow("spread, left page") << int(DisplayModeDouble);
}

// The page comes first as a small image and then sharp, as the reader shows
// it: the video area laid over the first stays over the picture of the
// second. Once pressed (its file is missing) its dark ground covers the
// picture whole, with no strip of the picture at its edges.
void TestSceneAreas::aVideoCoversItsPictureOnASharperImage()
{
    QFETCH(int, mode);
    TeacherView teacher;
    ReaderView view;
    view.setDisplayMode(DisplayMode(mode));
    view.resize(1200, 900);
    // The small image makes a page 840 units high where the sharp one has 842. An area that kept
    // its first place would end up beside the picture once the sharp image arrives.
    view.setLeftImage(pageWithPicture(119), 595);
    // Here the position is in points, and the norm factors 1/595 and 1/842 turn it into fractions
    // of the page.
    view.addLeftArea({{"id", "v1"},
                      {"x", 56},
                      {"y", 194},
                      {"width", 483},
                      {"height", 300},
                      {"x_norm", 1.0 / 595},
                      {"y_norm", 1.0 / 842},
                      {"view_mode", "inplace"},
                      {"extra_type", "video"},
                      {"embedded", true},
                      {"issueCode", "NOSUCHBOOK"},
                      {"definition", R"({"items":[{"fileName":"video/missing.avi"}]})"}});
    // Replaces the image while the area stays; the view has to lay the area out again on the new
    // page.
    view.setLeftImage(pageWithPicture(595), 595);
    view.setScale(2.0);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    Area *area = view.getAreas(PagePositionLeft).value(0);
    QVERIFY(area);
    // The expected place is worked out from the page as it now lies in the scene, so it holds for
    // the single page and the spread alike.
    const QRectF page = view.getLeftPage()->sceneBoundingRect();
    const QRectF picture(page.left() + 56 * page.width() / 595, page.top() + 194 * page.height() / 842,
                         483 * page.width() / 595, 300 * page.height() / 842);
    const QRectF placed = area->sceneBoundingRect();
    QVERIFY2(qAbs(placed.left() - picture.left()) < 0.01 && qAbs(placed.top() - picture.top()) < 0.01
                 && qAbs(placed.right() - picture.right()) < 0.01 && qAbs(placed.bottom() - picture.bottom()) < 0.01,
             qPrintable(QStringLiteral("area %1,%2 %3 x %4 over a picture at %5,%6 %7 x %8")
                            .arg(placed.x())
                            .arg(placed.y())
                            .arg(placed.width())
                            .arg(placed.height())
                            .arg(picture.x())
                            .arg(picture.y())
                            .arg(picture.width())
                            .arg(picture.height())));

    // The picture has to be in the viewport, both for the click to meet it and for the grab below
    // to show its edges.
    view.centerOn(picture.center());
    click(&view, view.mapFromScene(picture.center()));
    auto *video = dynamic_cast<VideoWidget *>(area->childItems().value(0));
    QVERIFY(video);
    // A message shows that the press reached the video and that its file was found missing.
    QVERIFY(!video->messageText().isEmpty());
    // Lets the repaints asked for by the click happen before the picture is taken.
    QApplication::processEvents();
    const QImage shot = view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    TestSupport::saveForLooking(shot, QStringLiteral("video-over-its-picture-%1").arg(mode));
    int green = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QRgb c = shot.pixel(x, y);
            // The picture's colour is red 32, green 192, blue 32 and passes all three limits.
            // White fails on red and blue, and a dark ground fails on green.
            green += qGreen(c) > 150 && qRed(c) < 120 && qBlue(c) < 120 ? 1 : 0;
        }
    QVERIFY2(green == 0, qPrintable(QStringLiteral("%1 pixels of the picture show").arg(green)));
}

void TestSceneAreas::sampleBookAreasLieOnTheirPage()
{
    QVERIFY(!openSampleBook().isEmpty());
    TeacherView teacher;
    IssueManager *im = IssueManager::getInstance();
    const QMap<QString, QVariantMap> all = im->getAreas();
    QVERIFY(!all.isEmpty());

    int players = 0, icons = 0, checked = 0;
    // Told before its page is shown (a gallery's picture read ahead), an
    // area's size is the one it gets, within a unit.
    ReaderView ahead;
    // The limit of 60 is looked at between pages only, so the page on which it is reached is still
    // checked in full.
    for (int position = 1; position <= im->getPageCount() && checked < 60; ++position) {
        const QStringList ids = im->getAreaIdsByPosition(position);
        if (ids.isEmpty())
            continue;
        ReaderView view;
        // Odd positions are laid out as a single page and even ones as a spread, so both layouts
        // are covered.
        view.setDisplayMode(position % 2 ? DisplayModeSingle : DisplayModeDouble);
        view.setLeftImage(renderedPage(position), pageWidth(position));
        const QRectF page = view.getLeftPage()->sceneBoundingRect();
        for (const QString &id : ids) {
            const QVariantMap map = im->getArea(id);
            view.addLeftArea(map);
            // The area just added is the last in the list. The comparison of counts after this
            // loop makes sure that none was dropped.
            Area *area = view.getAreas(PagePositionLeft).last();
            // The area's rectangle in page fractions, on the page image.
            const double fx = map.value("x").toDouble() * map.value("x_norm").toDouble();
            const double fy = map.value("y").toDouble() * map.value("y_norm").toDouble();
            const double fw = map.value("width").toDouble() * map.value("x_norm").toDouble();
            const double fh = map.value("height").toDouble() * map.value("y_norm").toDouble();
            const QRectF expected(page.x() + fx * page.width(), page.y() + fy * page.height(), fw * page.width(),
                                  fh * page.height());
            const QRectF g = area->geometry();
            QVERIFY2(qAbs(g.x() - expected.x()) < 1e-6 && qAbs(g.y() - expected.y()) < 1e-6
                         && qAbs(g.width() - expected.width()) < 1e-6 && qAbs(g.height() - expected.height()) < 1e-6,
                     qPrintable(id));
            // No area may stick out of its page; the small margin only absorbs rounding.
            QVERIFY2(page.adjusted(-1e-6, -1e-6, 1e-6, 1e-6).contains(g), qPrintable(id));
            // This view never gets a page, so the size has to come from the map and the issue data
            // alone. It is in whole units, hence the cut-off and the tolerance of 1 below.
            const QSize told = ahead.areaSizeOnItsPage(map);
            QVERIFY2(qAbs(told.width() - int(g.width())) <= 1 && qAbs(told.height() - int(g.height())) <= 1,
                     qPrintable(QStringLiteral("%1: %2x%3 for %4x%5")
                                    .arg(id)
                                    .arg(told.width())
                                    .arg(told.height())
                                    .arg(g.width())
                                    .arg(g.height())));
            players += childrenOf<VideoWidget>(area) + childrenOf<GalleryWidget>(area);
            icons += childrenOf<IconExtraContent>(area);
            ++checked;
        }
        QCOMPARE(view.getAreas(PagePositionLeft).size(), ids.size());
    }
    // These three keep the test from passing without having looked at anything: the book must
    // offer areas, some with icons and some with a video or gallery.
    QVERIFY(checked > 0);
    QVERIFY(icons > 0);
    QVERIFY(players > 0);
}

void TestSceneAreas::restrictedAreasForTeachersOnly()
{
    QVERIFY(!openSampleBook().isEmpty());
    IssueManager *im = IssueManager::getInstance();
    QVariantMap restricted;
    const QMap<QString, QVariantMap> all = im->getAreas();
    // The first restricted area found is enough; the check below fails if the book has none.
    for (const QVariantMap &area : all) {
        if (im->isAreaRestricted(area.value("id").toString())) {
            restricted = area;
            break;
        }
    }
    QVERIFY(!restricted.isEmpty());

    ReaderView view;
    view.setLeftImage(solid(100, 140), 100);
    {
        // The student's guard ends with this block, before the teacher's begins, so the two do not
        // overlap.
        TeacherView student(false);
        view.addLeftArea(restricted);
        QVERIFY(view.getAreas(PagePositionLeft).isEmpty());
    }
    {
        TeacherView teacher(true);
        view.addLeftArea(restricted);
        // The same view is used for both, so exactly one area also shows that the student's
        // attempt left nothing behind.
        QCOMPARE(view.getAreas(PagePositionLeft).size(), 1);
    }
}

void TestSceneAreas::everyIconAnAreaAsksForIsAPicture()
{
    // Every extra type an area can carry, in both forms and both sizes.
    QStringList types = PageAreas::shownKinds();
    // Adds kinds beyond the shown ones, with an empty and an unknown type among them, so that the
    // fallback has to be a real picture too.
    types << "photo360"
          << "fileattachment"
          << "richText"
          << ""
          << "unknown";
    for (const QString &type : qAsConst(types)) {
        for (bool restricted : {false, true}) {
            for (const QString &size : {QString(), QStringLiteral("small/")}) {
                const QString path = IconPaths::getExtraContentIcon(type, size, restricted, "DEFAULT", QString());
                // A pixmap loaded from a path that does not exist or cannot be read is null, so
                // this catches a wrong path as well as a missing resource.
                QVERIFY2(!QPixmap(path).isNull(), qPrintable(path));
            }
        }
        for (const QString &size : {QString(), QStringLiteral("small/")}) {
            const QString path = IconPaths::getExtraContentTypeIcon(type, size);
            QVERIFY2(!QPixmap(path).isNull(), qPrintable(path));
        }
    }
    // And what the areas of the sample book ask for, their own icons included.
    QVERIFY(!openSampleBook().isEmpty());
    const QMap<QString, QVariantMap> all = IssueManager::getInstance()->getAreas();
    int checked = 0;
    for (const QVariantMap &area : all) {
        const QString type = area.value("extra_type").toString();
        const QString id = area.value("id").toString();
        // Only areas of type "extra" are asked about; others are passed over and not counted.
        if (area.value("type").toString() != QLatin1String("extra"))
            continue;
        for (const QString &path :
             {IconPaths::getExtraContentNormalIcon(type, id), IconPaths::getExtraContentSmallIcon(type, id)})
            QVERIFY2(!QPixmap(path).isNull(), qPrintable(id + ": " + path));
        ++checked;
    }
    QVERIFY(checked > 0);
}

void TestSceneAreas::aBookIconIsFittedIntoItsBox()
{
    QVERIFY(!openSampleBook().isEmpty());
    IssueManager *im = IssueManager::getInstance();
    QVariantMap own;
    for (const QVariantMap &area : im->getAreas()) {
        const QString icon = im->getAreaIcon(area.value("id").toString());
        // An icon of its own means a name that is neither empty nor "DEFAULT", on an area that is
        // shown as an icon.
        if (area.value("view_mode").toString() == QLatin1String("icon") && !icon.isEmpty() && icon != "DEFAULT") {
            own = area;
            break;
        }
    }
    QVERIFY2(!own.isEmpty(), "the sample book has an area with an icon of its own");

    ReaderView view;
    view.setLeftImage(solid(600, 800), 600);
    // The area found may be restricted; as a teacher it is kept either way.
    TeacherView teacher;
    view.addLeftArea(own);
    QCOMPARE(view.getAreas(PagePositionLeft).size(), 1);
    IconExtraContent *icon = nullptr;
    for (QGraphicsItem *child : view.getAreas(PagePositionLeft).first()->childItems())
        if (auto *i = dynamic_cast<IconExtraContent *>(child))
            icon = i;
    QVERIFY(icon);
    // The book's picture is larger than the icon's box ...
    QVERIFY(icon->pixmap().width() > 44);
    // ... and is drawn inside it, filling it.
    QImage canvas(160, 160, QImage::Format_ARGB32_Premultiplied);
    // Starts fully transparent, so whatever is opaque afterwards was drawn by the icon.
    canvas.fill(Qt::transparent);
    {
        QPainter p(&canvas);
        // Puts the box of 44 in the middle of the canvas: 58 + 44 + 58 = 160. A picture drawn too
        // large would show in the margin and not be cut off unnoticed.
        p.translate(58, 58);
        QStyleOptionGraphicsItem option;
        // Painted directly, without a scene, so nothing but the item's own drawing decides where
        // the pixels land.
        icon->paint(&p, &option, nullptr);
    }
    const QRect drawn = TestSupport::opaqueBounds(canvas);
    QVERIFY2(QRect(58, 58, 44, 44).contains(drawn),
             qPrintable(QString("%1,%2 %3x%4").arg(drawn.x()).arg(drawn.y()).arg(drawn.width()).arg(drawn.height())));
    // One side is enough, since a picture that is not square fills the box in one direction only.
    // 40 of 44 leaves room for a transparent rim.
    QVERIFY(drawn.width() >= 40 || drawn.height() >= 40);
}

void TestSceneAreas::noMarkerStandsWhereAStudentHasNoIcon()
{
    // The sample pages print a marker under the icons of their extras; where
    // a student gets no icon (teacher contents, kinds without a page item)
    // the page stays plain.
    QVERIFY(!openSampleBook().isEmpty());
    IssueManager *im = IssueManager::getInstance();
    // Rendered pages by position, so a page with several icons is drawn once only.
    QMap<int, QImage> pages;
    int checked = 0;
    int marked = 0;
    for (const QVariantMap &area : im->getAreas()) {
        // Areas that belong to a group are left out, as are those not shown as icons.
        if (area.value("view_mode").toString() != QLatin1String("icon") || area.value("group_id").toInt() != 0)
            continue;
        const int position = area.value("pagePosition").toInt();
        if (!pages.contains(position))
            pages.insert(position, renderedPage(position).toImage().convertToFormat(QImage::Format_RGB32));
        const QImage &page = pages[position];
        const QRectF r = PageAreas::areaRect(area);
        // The rectangle is in fractions of the page and is scaled to pixels. On an image 600
        // pixels wide, an area from 0.5 to 0.6 has its centre at x = 330.
        const QPoint centre(qRound((r.x() + r.width() / 2) * page.width()),
                            qRound((r.y() + r.height() / 2) * page.height()));
        // A pixel in the same row, three from the right edge, stands for the bare page.
        const QPoint margin(page.width() - 3, centre.y());
        // Reading a pixel outside the image is not valid, so an area whose centre lies off the
        // page is passed over.
        if (!page.rect().contains(centre))
            continue;
        const bool plain = page.pixel(centre) == page.pixel(margin);
        // A student gets an icon only if the kind has a page item and the area is not restricted;
        // both have to hold.
        const bool icon = PageAreas::isShownKind(area.value("extra_type").toString())
            && !im->isAreaRestricted(area.value("id").toString());
        if (!icon) {
            QVERIFY2(plain, qPrintable(area.value("id").toString() + " " + area.value("extra_type").toString()));
            // Only areas without an icon are held to a plain page. One that has an icon but no
            // visible marker is no failure; it is just not counted as marked.
            ++checked;
        } else if (!plain) {
            ++marked;
        }
    }
    QVERIFY(checked > 0);
    // Shows that the pixel comparison can see a marker at all. If every page looked plain to it,
    // the checks above would pass without meaning anything.
    QVERIFY(marked > 0);
}

APP_TEST_CLASS(TestSceneAreas)
#include "tst_areas.moc"
