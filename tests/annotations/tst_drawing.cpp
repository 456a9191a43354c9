/*
 * Drives the front drawing layer and the back layer with plain calls and replayed mouse events,
 * and checks pens, recorded strokes and painted pixels. A drag given to Layer runs through its
 * press, move and release handlers, and the signals that result are caught by a QSignalSpy, which
 * must exist before the drag it counts. Recorded points are text holding fractions of the page, so
 * numbers() splits that text and the tests scale x by 200 and y by 100 to get back to layer units.
 * The tests build their own layers, so no drawing state passes from one test to another.
 */
#include "annotations/backdrawwidget.h"
#include "annotations/drawwidget.h"
#include "testsupport/testsupport.h"

#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Exposes the mouse handlers so that a drag can be replayed exactly.
class Layer : public DrawWidget
{
public:
    using DrawWidget::DrawWidget;

    // Any type other than press and move ends in the release handler, so a mistyped event would
    // finish a stroke instead of being ignored.
    void send(QEvent::Type type, const QPointF &p)
    {
        QGraphicsSceneMouseEvent e(type);
        e.setPos(p);
        // The scene position is derived from the same point, so a handler may read either one and
        // see the same place.
        e.setScenePos(mapToScene(p));
        e.setButton(Qt::LeftButton);
        if (type == QEvent::GraphicsSceneMousePress)
            mousePressEvent(&e);
        else if (type == QEvent::GraphicsSceneMouseMove)
            mouseMoveEvent(&e);
        else
            mouseReleaseEvent(&e);
    }
    // Needs at least one point, since first() and last() may not be called on an empty list. A
    // single point gives press and release without a move; with more, the last point arrives
    // twice, once as a move and once as the release.
    void drag(const QList<QPointF> &points)
    {
        send(QEvent::GraphicsSceneMousePress, points.first());
        for (int i = 1; i < points.size(); ++i)
            send(QEvent::GraphicsSceneMouseMove, points.at(i));
        send(QEvent::GraphicsSceneMouseRelease, points.last());
    }
};

// Offsets and size are in unscaled page units. The scale applies to both: a fraction f lies at
// scale * (offset + size * f) in the scene, so scale 2, offset 10, width 200 and f = 0.25 give
// 120.
QVariantMap geometry(double scale, double ox, double oy, double w, double h)
{
    return {{"pageScale", scale},
            {"pageXOffset", ox},
            {"pageYOffset", oy},
            {"pageCurrentWidth", w},
            {"pageCurrentHeight", h}};
}

// A 200 x 100 page at scale 1 without offset: layer units are page pixels.
QVariantMap plainPage() { return geometry(1, 0, 0, 200, 100); }

// A stored stroke through those points.
PathRecord stroke(const QString &points, const QString &color = QString(), int weight = 0)
{
    // Alpha is fixed at 255, so colours painted from these records are opaque and can be compared
    // exactly with image pixels.
    PathRecord record;
    record.points = points;
    record.color = color;
    record.alphaChannel = QStringLiteral("255");
    record.weight = weight;
    return record;
}

QVariantMap straightPen() { return {{"Line_Mode", 1}, {"Line_Weight", "4"}, {"Line_Color", "8"}}; }

// Parts that are not numbers become 0. Text without any characters still yields one part, hence a
// list holding a single 0 rather than an empty list; compare the size before trusting the values.
QList<double> numbers(const QString &text)
{
    QList<double> out;
    for (const QString &part : text.split(','))
        out << part.toDouble();
    return out;
}

} // namespace

class TestDrawing : public QObject
{
    Q_OBJECT

private slots:
    // The page position travels as a signal argument. Its type must be known to the meta-object
    // system before a QSignalSpy can store it and value<PagePosition>() can read it back.
    void initTestCase() { qRegisterMetaType<PagePosition>(); }

    // An empty state map is not applied at all: the pen stays 1 wide and black, whereas a map with
    // just one key already changes both width and colour.
    void emptyStateKeepsDefaultPen()
    {
        Layer layer({}, plainPage(), PagePositionLeft, {});
        QCOMPARE(layer.getPen().width(), 1);
        QCOMPARE(layer.getPen().color(), QColor(Qt::black));
        QCOMPARE(layer.getCurrentDrawToolState(), 2);
        QVERIFY(!layer.isEnabled());
        QCOMPARE(layer.geometry(), QRectF(0, 0, 200, 100));
    }

    // Once a state holds some key, absent entries count as choice 0 instead of keeping the old
    // pen. Choice 0 means width 8 for the weight and yellow for the colour, here at the full alpha
    // of the pen.
    void missingWeightAndColourReadAsZero()
    {
        Layer layer({}, plainPage(), PagePositionLeft, {});
        layer.setDrawState({{"Line_Mode", 0}}, PEN);
        QCOMPARE(layer.getPen().width(), 8);
        QCOMPARE(layer.getPen().color(), QColor(255, 255, 0, 255));
    }

    // The type picks what changes: "0" the line mode, "1" the weight, "2" the colour. Weights are
    // choices and not widths, so 4 gives a width of 3 and 5 gives 4. Status 0 draws with alpha 130
    // and status 1 with 255. The refused rows expect the starting value to survive, not a fallback
    // to choice 0.
    void changeDrawParam_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("width");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<int>("mode");
        // Start: pen 3 wide, colour 2 of the status, straight mode off.
        QTest::newRow("marker weight 5 gives 4") << 0 << "1"
                                                 << "5" << 4 << QColor(49, 219, 65, 130) << 0;
        QTest::newRow("weight 6 refused") << 1 << "1"
                                          << "6" << 3 << QColor(49, 219, 65, 255) << 0;
        QTest::newRow("pen red") << 1 << "2"
                                 << "6" << 3 << QColor(255, 0, 0, 255) << 0;
        QTest::newRow("marker yellow") << 0 << "2"
                                       << "0" << 3 << QColor(255, 255, 0, 130) << 0;
        QTest::newRow("colour 1 refused") << 1 << "2"
                                          << "1" << 3 << QColor(49, 219, 65, 255) << 0;
        QTest::newRow("colour 9 refused") << 1 << "2"
                                          << "9" << 3 << QColor(49, 219, 65, 255) << 0;
        QTest::newRow("colour -1 refused") << 1 << "2"
                                           << "-1" << 3 << QColor(49, 219, 65, 255) << 0;
        QTest::newRow("mode 7 is straight") << 1 << "0"
                                            << "7" << 3 << QColor(49, 219, 65, 255) << 1;
        QTest::newRow("mode text is free") << 1 << "0"
                                           << "x" << 3 << QColor(49, 219, 65, 255) << 0;
        QTest::newRow("type 3 ignored") << 1 << "3"
                                        << "0" << 3 << QColor(49, 219, 65, 255) << 0;
    }
    void changeDrawParam()
    {
        QFETCH(int, status);
        QFETCH(QString, type);
        QFETCH(QString, value);
        Layer layer({}, plainPage(), PagePositionLeft, {});
        // Weight and colour are set to values that differ from those of a missing entry, so a
        // refused change cannot be mistaken for a reset to choice 0.
        layer.setDrawState({{"Line_Mode", 0}, {"Line_Weight", "4"}, {"Line_Color", "2"}}, status);
        layer.changeDrawParam(type, value);
        QTEST(layer.getPen().width(), "width");
        QTEST(layer.getPen().color(), "color");
        QTEST(layer.getDrawState().value("Line_Mode").toInt(), "mode");
    }

    // Alpha is set together with the colour. A state that reaches the colour step, even with the
    // colour missing, renews alpha for its status, while a change of weight alone must leave alpha
    // untouched.
    void statusAloneKeepsAlpha()
    {
        Layer layer({}, plainPage(), PagePositionLeft, {});
        layer.setDrawState({{"Line_Color", "0"}}, MARKER);
        layer.changeDrawParam("1", "4");
        layer.setDrawState({{"Line_Mode", 0}}, PEN); // colour 0 again at 255
        QCOMPARE(layer.getPen().color().alpha(), 255);
        // A non-colour change under another status leaves the alpha as it was.
        layer.setDrawState({{"Line_Color", "3"}}, MARKER);
        // Only the weight changes here, so colour 3 has to keep the marker's 130.
        layer.changeDrawParam("1", "2");
        QCOMPARE(layer.getPen().color(), QColor(56, 174, 232, 130));
    }

    void pointsTextRoundTrip()
    {
        // Scale 2 and an offset: the text holds page fractions.
        Layer layer({}, geometry(2, 10, 20, 200, 100), PagePositionRight, {});
        // Scene (120, 140), built from the fractions 0.25 and 0.5. Going through mapFromScene()
        // keeps the test independent of where the layer places its own origin.
        const QPointF a = layer.mapFromScene(QPointF(2 * (10 + 200 * 0.25), 2 * (20 + 100 * 0.5)));
        const QPointF b = layer.mapFromScene(QPointF(2 * (10 + 200 * 0.125), 2 * (20 + 100 * 0.75)));
        QCOMPARE(layer.pointsToText({a, b}), QStringLiteral("0.25,0.5,0.125,0.75"));
        QCOMPARE(layer.pointsToText({}), QString());
        const QPointF tiny = layer.mapFromScene(QPointF(2 * (10 + 200 * 0.00005), 2 * 20));
        // Small fractions appear in exponent form, so whatever reads the text has to accept
        // "5e-05" as a number.
        QCOMPARE(layer.pointsToText({tiny}), QStringLiteral("5e-05,0"));
        const QList<QPointF> back = layer.textToPoints(QStringLiteral("0.25,0.5,0.125,0.75,0.9"));
        // Five numbers make two points; the unpaired 0.9 is dropped.
        QCOMPARE(back.size(), 2);
        QCOMPARE(back.at(0), a);
        QCOMPARE(back.at(1), b);
        const QPointF odd(37.123456, 61.987654);
        const QPointF again = layer.textToPoints(layer.pointsToText({odd})).first();
        // The text holds a limited number of digits, so the way back is checked within 1e-3 and
        // not for equality.
        QVERIFY(qAbs(again.x() - odd.x()) < 1e-3 && qAbs(again.y() - odd.y()) < 1e-3);
    }

    void constructionBuildsAlignedShapes()
    {
        const PathRecords records{stroke("0.1,0.1,0.5,0.5,0.9"), stroke("0.2,0.2"), stroke(QString())};
        Layer layer(records, plainPage(), PagePositionLeft, {});
        // Records with one point or none still get an entry, though an empty one. Shapes and
        // records share their index, and skipping a record would shift all later shapes against
        // the list that deletion works on.
        QCOMPARE(layer.getShapeCount(), 3);
        QVERIFY(!layer.getShape(0).isEmpty());
        QVERIFY(layer.getShape(1).isEmpty());
        QVERIFY(layer.getShape(2).isEmpty());
    }

    // A straight stroke keeps to the axis with the larger distance and takes the other coordinate
    // from the press. Towards larger values it is sampled every 2 units until the end is reached
    // or passed, then the true end is added: from 0 to 5 gives 0, 2, 4, 6, 5. That is why an end
    // that falls on a sample, such as 10, appears twice.
    void straightLines_data()
    {
        QTest::addColumn<QList<QPointF>>("drag");
        QTest::addColumn<QList<double>>("xs");
        QTest::addColumn<QList<double>>("ys");
        QTest::newRow("horizontal with samples")
            << QList<QPointF>{{0, 0}, {10, 3}} << QList<double>{0, 2, 4, 6, 8, 10, 10}
            << QList<double>{0, 0, 0, 0, 0, 0, 0};
        QTest::newRow("last sample beyond end")
            << QList<QPointF>{{0, 50}, {5, 50}} << QList<double>{0, 2, 4, 6, 5} << QList<double>{50, 50, 50, 50, 50};
        // The distances are 7.9 and 7.2. Both truncate to 7, and a tie counts as vertical, so x
        // stays 20. Only the comparison truncates: the end keeps its 27.2.
        QTest::newRow("truncated tie is vertical")
            << QList<QPointF>{{20, 20}, {27.9, 27.2}} << QList<double>{20, 20, 20, 20, 20, 20}
            << QList<double>{20, 22, 24, 26, 28, 27.2};
        // Sampling runs upwards only, so a drag from 50 to 20 records just its two ends.
        QTest::newRow("to the left keeps ends")
            << QList<QPointF>{{50, 10}, {20, 11}} << QList<double>{50, 20} << QList<double>{10, 10};
        // In straight mode a click is still recorded, as the same point twice; in free mode it is
        // not.
        QTest::newRow("click without move")
            << QList<QPointF>{{30, 40}} << QList<double>{30, 30} << QList<double>{40, 40};
        // The end at 260 is first held at the page width of 200, and the samples then run up to
        // that limit.
        QTest::newRow("end runs along the page edge")
            << QList<QPointF>{{190, 10}, {260, 12}} << QList<double>{190, 192, 194, 196, 198, 200, 200}
            << QList<double>{10, 10, 10, 10, 10, 10, 10};
    }
    void straightLines()
    {
        QFETCH(QList<QPointF>, drag);
        QFETCH(QList<double>, xs);
        QFETCH(QList<double>, ys);
        Layer layer({}, plainPage(), PagePositionRight, straightPen());
        // The constructor is given the same map, but the tool is chosen by the second argument
        // here, and the record's path type and alpha depend on it.
        layer.setDrawState(straightPen(), PEN);
        QSignalSpy saved(&layer, &DrawWidget::saveNewPath);
        layer.drag(drag);
        QCOMPARE(saved.count(), 1);
        const QVariantMap record = saved.at(0).at(0).toMap();
        QCOMPARE(saved.at(0).at(1).value<PagePosition>(), PagePositionRight);
        const QList<double> values = numbers(record.value("points").toString());
        // A failed comparison leaves the test at once, so this check also keeps the at() calls in
        // the loop within range.
        QCOMPARE(values.size(), xs.size() * 2);
        for (int i = 0; i < xs.size(); ++i) {
            QVERIFY2(qAbs(values.at(2 * i) * 200 - xs.at(i)) < 1e-3, qPrintable(record.value("points").toString()));
            QVERIFY2(qAbs(values.at(2 * i + 1) * 100 - ys.at(i)) < 1e-3, qPrintable(record.value("points").toString()));
        }
        // Pen, weight 4 and colour 8 as recorded.
        QCOMPARE(record.value("path_type").toString(), QStringLiteral("pen"));
        QCOMPARE(record.value("color").toString(), QStringLiteral("44,52,155"));
        QCOMPARE(record.value("alpha_channel").toString(), QStringLiteral("255"));
        QCOMPARE(record.value("weight").toInt(), 3);
    }

    // Moves arrive 0.5 apart, and those too near the last kept point are dropped: 10.5 is skipped,
    // 11 is kept. The point above the page is moved to y = 0 rather than discarded.
    void freeStrokeIsThinnedAndClamped()
    {
        Layer layer({}, plainPage(), PagePositionLeft, {{"Line_Color", "0"}, {"Line_Weight", "1"}});
        layer.setDrawState({{"Line_Color", "0"}, {"Line_Weight", "1"}}, MARKER);
        QSignalSpy saved(&layer, &DrawWidget::saveNewPath);
        QSignalSpy updated(&layer, &DrawWidget::updateDraw);
        QList<QPointF> drag;
        for (int i = 0; i <= 8; ++i)
            drag << QPointF(10 + 0.5 * i, 10);
        drag << QPointF(10, -30); // beyond the top edge
        layer.drag(drag);
        QCOMPARE(saved.count(), 1);
        const QVariantMap record = saved.at(0).at(0).toMap();
        QCOMPARE(record.value("path_type").toString(), QStringLiteral("marker"));
        QCOMPARE(record.value("alpha_channel").toString(), QStringLiteral("130"));
        QCOMPARE(record.value("weight").toInt(), 12);
        const QList<double> v = numbers(record.value("points").toString());
        // 10, 11, 12, 13, 14 and the clamped point (10, 0); the release repeats it.
        QList<double> xs, ys;
        // Rounding to thousandths removes the noise left by the fraction text, so the lists can be
        // compared as a whole.
        for (int i = 0; i + 1 < v.size(); i += 2)
            xs << qRound(v.at(i) * 200 * 1000) / 1000.0, ys << qRound(v.at(i + 1) * 100 * 1000) / 1000.0;
        QCOMPARE(xs, (QList<double>{10, 11, 12, 13, 14, 10}));
        QCOMPARE(ys, (QList<double>{10, 10, 10, 10, 10, 0}));
        // The list is sent once per stroke, on release, and not for every move.
        QCOMPARE(updated.count(), 1);
        QCOMPARE(updated.at(0).at(0).value<PathRecords>().size(), 1);
        QCOMPARE(layer.getShapeCount(), 1);
    }

    // A free stroke needs a move to be worth recording, so no path is saved. The release still
    // sends the current list once, which listeners must expect even though nothing changed.
    void clickWithoutMoveRecordsNothing()
    {
        Layer layer({}, plainPage(), PagePositionLeft, {});
        QSignalSpy saved(&layer, &DrawWidget::saveNewPath);
        QSignalSpy updated(&layer, &DrawWidget::updateDraw);
        layer.drag({{20, 20}});
        QCOMPARE(saved.count(), 0);
        QCOMPARE(updated.count(), 1);
        QVERIFY(layer.getPathList().isEmpty());
    }

    // In delete mode the search favours the highest index. At (60, 50) both stroke 0, from x = 20
    // to 100, and stroke 1, from 40 to 80, are hit, and 1 is the one removed.
    void deleteHitsNewestStroke()
    {
        // Two horizontal strokes on y = 50, the second over the first.
        const PathRecords records{stroke("0.1,0.5,0.5,0.5"), stroke("0.2,0.5,0.4,0.5"), stroke("0.1,0.9,0.9,0.9")};
        Layer layer(records, plainPage(), PagePositionRight, {});
        layer.toggleMode();
        QSignalSpy deleted(&layer, &DrawWidget::deleteSinglePath);
        QSignalSpy updated(&layer, &DrawWidget::updateDraw);
        QSignalSpy saved(&layer, &DrawWidget::saveNewPath);
        layer.drag({{60, 50}, {60, 50}});
        QCOMPARE(deleted.count(), 1);
        QCOMPARE(deleted.at(0).at(0).toInt(), 1);
        QCOMPARE(deleted.at(0).at(1).value<PagePosition>(), PagePositionRight);
        QCOMPARE(layer.getPathList().size(), 2);
        QCOMPARE(layer.getShapeCount(), 2);
        // The former stroke 2 has moved up to index 1. Receivers of deleteSinglePath must apply
        // the indices in order, because each refers to the list as it was just before that
        // deletion.
        QCOMPARE(layer.getPathList().at(1).points, QStringLiteral("0.1,0.9,0.9,0.9"));
        QCOMPARE(saved.count(), 0);
        QCOMPARE(updated.count(), 1);
        // 1.5 beside the stroke on y = 90 hits it; 2.5 beside does not.
        layer.send(QEvent::GraphicsSceneMouseRelease, {100, 92.5});
        QCOMPARE(deleted.count(), 1);
        // A release without a press is enough to delete, so the hit test depends on the release
        // point alone.
        layer.send(QEvent::GraphicsSceneMouseRelease, {100, 91.5});
        QCOMPARE(deleted.count(), 2);
        QCOMPARE(deleted.at(1).at(0).toInt(), 1);
        layer.resetDeleteMode();
        QCOMPARE(layer.getDeleteMode(), 0);
    }

    // The signal is sent even when the list is already empty, hence two updates for two calls.
    void deleteAllEmitsEmptyList()
    {
        Layer layer({stroke("0.1,0.1,0.2,0.2")}, plainPage(), PagePositionLeft, {});
        QSignalSpy updated(&layer, &DrawWidget::updateDraw);
        layer.deleteAllPaths();
        layer.deleteAllPaths();
        QCOMPARE(updated.count(), 2);
        QVERIFY(updated.at(1).at(0).value<PathRecords>().isEmpty());
        QCOMPARE(layer.getShapeCount(), 0);
    }

    void backLayerPaintsStoredStrokes()
    {
        const QVariantMap page = geometry(1, 0, 0, 100, 100);
        const PathRecords strokes{
            stroke("0,0,1,1", "255,0,0", 4),
            // A colour that is not three numbers takes the pen of the stroke before.
            stroke("0,0.9,1,0.9", "blue", 1),
            // One point draws nothing; an odd trailing value is ignored.
            stroke("0.1,0.5", "0,0,255", 8),
            stroke("0.5,0.1,0.9,0.1,0.3", "0,0,255", 4),
        };
        BackDrawWidget back(strokes, page);
        QVERIFY(!back.isEnabled());
        auto render = [&back]() {
            QImage image(100, 100, QImage::Format_ARGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            // The option and widget pointers are null, so paint() may not read from them.
            back.paint(&painter, nullptr, nullptr);
            // Painting has to be finished before the image is returned and its pixels are read.
            painter.end();
            return image;
        };
        QImage image = render();
        QCOMPARE(QColor(image.pixel(50, 50)), QColor(Qt::red));
        QCOMPARE(QColor(image.pixel(50, 90)), QColor(Qt::red));
        QCOMPARE(QColor(image.pixel(70, 10)), QColor(Qt::blue));
        // (10, 50) is where the one-point stroke would show, away from the other lines, so white
        // proves that no dot is drawn.
        QCOMPARE(QColor(image.pixel(10, 50)), QColor(Qt::white));
        // The new list replaces the stored one instead of being added to it; an empty list
        // therefore clears the layer at the next paint.
        back.updateDraw({});
        image = render();
        QCOMPARE(QColor(image.pixel(50, 50)), QColor(Qt::white));
    }

    // Covers the whole path from the mouse to the back layer: the release makes the front layer
    // send its full list, and the connection hands it to updateDraw().
    void frontLayerFeedsBackLayer()
    {
        QGraphicsScene scene;
        auto *back = new BackDrawWidget({}, plainPage());
        auto *front = new Layer({}, plainPage(), PagePositionLeft, {});
        // The scene takes ownership of both items and deletes them when it goes out of scope, so
        // they are created with new and not deleted here.
        scene.addItem(back);
        scene.addItem(front);
        connect(front, &DrawWidget::updateDraw, back, &BackDrawWidget::updateDraw);
        front->setDrawState({{"Line_Weight", "3"}, {"Line_Color", "7"}}, PEN);
        front->drag({{10, 10}, {20, 10}, {30, 10}});
        QCOMPARE(back->getPaths().size(), 1);
        QCOMPARE(back->getPaths().first().color, QStringLiteral("0,0,0"));
    }
};

APP_TEST_CLASS(TestDrawing)

#include "tst_drawing.moc"
