// A picture of the reader screen as the user sees it: one page of the sample
// book between the lateral bars, checked by its pixels and kept under
// docs/screenshots/.

#include "bodyfixture.h"

#include "readerscreen/bars/readerlateralbar.h"
#include "readerscreen/readermainwidget.h"
#include "readerscreen/scene/readerview.h"
#include "testsupport/testsupport.h"

#include <QDir>
#include <QImage>
#include <QScrollBar>
#include <QSet>
#include <QtTest>

using namespace BodyFixture;

namespace {

bool near(QRgb a, QRgb b, int tolerance)
{
    return qAbs(qRed(a) - qRed(b)) <= tolerance && qAbs(qGreen(a) - qGreen(b)) <= tolerance
           && qAbs(qBlue(a) - qBlue(b)) <= tolerance;
}

QString screenshotFolder()
{
    const QString source = qEnvironmentVariable("APP_SOURCE_DIR");
    return source.isEmpty() ? QString() : source + QStringLiteral("/docs/screenshots/");
}

} // namespace

class TestReaderScreenshot : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(!openSampleBook().isEmpty()); }

    void singlePage()
    {
        const int zoom = 75;
        const int position = 5;
        auto screen = makeScreen(1000, 800);
        screen->setDisplayMode(DisplayModeSingle);
        screen->setLeftPageLabel(QStringLiteral("1"));
        screen->setRightPageLabel(QString());
        screen->setPreviousPageButtonEnabled(true);
        screen->setNextPageButtonEnabled(true);
        // The page drawn at the zoom it is shown at: one image pixel is one
        // screen pixel.
        const QPixmap page = renderedPage(position, zoom);
        QVERIFY(!page.isNull());
        emit screen->setLeftImage(page, pageWidth(position));
        screen->setZoom(zoom);
        ReaderView *view = screen->getReaderView();
        view->centerOn(view->getLeftPage());
        QApplication::processEvents();

        const QImage shot = screen->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shot.size(), QSize(1000, 800));
        const QString folder = screenshotFolder();
        if (!folder.isEmpty()) {
            QDir().mkpath(folder);
            QVERIFY(shot.save(folder + QStringLiteral("reader-single.png")));
        }

        // The lateral bars: dark background around lighter buttons.
        const QRgb background = qRgb(0x22, 0x22, 0x22);
        const QRgb button = qRgb(0x41, 0x40, 0x42);
        QVERIFY(near(shot.pixel(0, 400), background, 2));
        QVERIFY(near(shot.pixel(999, 400), background, 2));
        QVERIFY(near(shot.pixel(6, 100), button, 2));
        QVERIFY(near(shot.pixel(993, 100), button, 2));

        // The page sits in the page scene where the view maps it, and shows
        // the page's own colours pixel for pixel.
        const QPoint topLeft = view->mapTo(screen.get(), view->mapFromScene(view->getLeftPage()->sceneBoundingRect().topLeft()));
        const QImage source = page.toImage().convertToFormat(QImage::Format_RGB32);
        QVERIFY(topLeft.x() > 42);
        int same = 0, compared = 0;
        for (int fy = 1; fy < 10; ++fy) {
            for (int fx = 1; fx < 10; ++fx) {
                const QPoint inPage(source.width() * fx / 10, source.height() * fy / 10);
                const QPoint onScreen = topLeft + inPage;
                if (!QRect(QPoint(0, 0), shot.size()).contains(onScreen))
                    continue;
                ++compared;
                if (near(shot.pixel(onScreen), source.pixel(inPage), 24))
                    ++same;
            }
        }
        QVERIFY2(compared >= 45, qPrintable(QString::number(compared)));
        QVERIFY2(same >= compared * 9 / 10, qPrintable(QString("%1 of %2").arg(same).arg(compared)));

        // Not blank: the visible page holds many colours.
        QSet<QRgb> colours;
        for (int y = 0; y < 800; y += 4)
            for (int x = topLeft.x(); x < qMin(1000, topLeft.x() + source.width()); x += 4)
                colours.insert(shot.pixel(x, y) & 0xF0F0F0);
        QVERIFY2(colours.size() > 8, qPrintable(QString::number(colours.size())));
    }
};

APP_TEST_CLASS(TestReaderScreenshot)

#include "tst_screenshot.moc"
