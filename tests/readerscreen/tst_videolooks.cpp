#include "sceneclick.h"
#include "testsupport/pixelcheck.h"
#include "testsupport/testsupport.h"

#include "foundation/filemanager.h"
#include "platform/soundoutput.h"
#include "readerscreen/extracontenticoncontainer.h"
#include "readerscreen/graphicsbutton.h"
#include "readerscreen/videowidget.h"
#include "samplebook/samplebook.h"

#include <QDirIterator>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsTextItem>
#include <QGraphicsView>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QtTest>

// How a video that cannot be shown looks: a message over a dark picture and
// the command bar in view, for a missing file and for a stream that cannot
// be reached, in its own window and in place on a page.
class TestVideoLooks : public QObject
{
    Q_OBJECT
private slots:
    void messageAndBarShow_data();
    void messageAndBarShow();
    void aVideoPlaysInSilenceToItsFirstPicture();
    void theSilentSinkIsChosenOnlyWithoutSound();
};

namespace {

QVariantMap videoArea(bool embedded, const QJsonObject &item)
{
    const QJsonObject def{{"items", QJsonArray{item}}};
    return {{"definition", QString::fromUtf8(QJsonDocument(def).toJson())},
            {"embedded", embedded},
            {"issueCode", QStringLiteral("VIDLOOKS")},
            {"title", QStringLiteral("Clip")}};
}

// A local port that nothing listens on.
quint16 closedPort()
{
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost))
        return 9;
    const quint16 port = server.serverPort();
    server.close();
    return port;
}

// Where an item shows in a grab of the whole view.
QRect shownRect(const QGraphicsView *view, const QGraphicsItem *item)
{
    const QRect inViewport = view->mapFromScene(item->mapRectToScene(item->boundingRect())).boundingRect();
    return QRect(view->viewport()->mapTo(view, inViewport.topLeft()), inViewport.size());
}

// The share of the image's pixels that are near black.
double darkShare(const QImage &image)
{
    const QImage img = image.convertToFormat(QImage::Format_RGB32);
    qint64 dark = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            dark += qGray(img.pixel(x, y)) < 40 ? 1 : 0;
    return img.isNull() ? 1.0 : double(dark) / (double(img.width()) * img.height());
}

} // namespace

void TestVideoLooks::messageAndBarShow_data()
{
    QTest::addColumn<QVariantMap>("record");
    QTest::addColumn<bool>("inPlace");
    QTest::addColumn<QString>("text");
    const QString stream = QStringLiteral("http://127.0.0.1:%1/").arg(closedPort());
    const QString missing = QStringLiteral("The video file is missing.");
    const QString unreachable = QStringLiteral("The video cannot be reached. Check your connection.");
    QTest::newRow("missing file, window") << videoArea(true, {{"fileName", "deleted.mp4"}}) << false << missing;
    QTest::newRow("missing file, in place") << videoArea(true, {{"fileName", "deleted.mp4"}}) << true << missing;
    QTest::newRow("unreachable stream, window")
        << videoArea(false, {{"baseUri", stream}, {"fileName", "x.mp4"}}) << false << unreachable;
}

void TestVideoLooks::messageAndBarShow()
{
    QFETCH(QVariantMap, record);
    QFETCH(bool, inPlace);
    QFETCH(QString, text);
    const QSize size = inPlace ? QSize(480, 270) : QSize(700, 650);

    VideoWidget *video = nullptr;
    QGraphicsView *view = nullptr;
    QScopedPointer<QGraphicsScene> ownScene;
    QScopedPointer<QGraphicsView> ownView;
    QScopedPointer<ExtraContentIconContainer> window;
    if (inPlace) {
        // On a page: the item covers its area and starts on a press.
        ownScene.reset(new QGraphicsScene(0, 0, size.width(), size.height()));
        video = new VideoWidget(record, size, 1);
        video->setGeometry(0, 0, size.width(), size.height());
        ownScene->addItem(video);
        ownView.reset(new QGraphicsView(ownScene.data()));
        ownView->setFrameShape(QFrame::NoFrame);
        ownView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        ownView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        ownView->resize(size);
        ownView->show();
        view = ownView.data();
        QVERIFY(QTest::qWaitForWindowExposed(view));
        press(*ownScene, QPointF(100, 100));
    } else {
        video = new VideoWidget(record, size, 0);
        window.reset(new ExtraContentIconContainer(video, size));
        connect(window.data(), &ExtraContentIconContainer::sizeChange, video, &VideoWidget::setVideoSize);
        view = window.data();
        QVERIFY(QTest::qWaitForWindowExposed(view));
    }
    // The stream's failure comes from the media back end, in its own time.
    QTRY_COMPARE_WITH_TIMEOUT(video->messageText(), text, 15000);
    QApplication::processEvents();

    const QImage shot = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
    TestSupport::saveForLooking(shot,
                                QStringLiteral("video-%1")
                                    .arg(QTest::currentDataTag())
                                    .replace(QLatin1String(", "), QLatin1String("-"))
                                    .replace(' ', '-'));
    const qreal dpr = shot.devicePixelRatio();
    auto part = [&](const QRect &r) { return shot.copy(QRect(r.topLeft() * dpr, r.size() * dpr)); };

    // A dark picture, not a blank one.
    const QRect viewport(view->viewport()->mapTo(view, QPoint(0, 0)), view->viewport()->size());
    const QRect whole = shownRect(view, video).intersected(viewport);
    const QRect picture(whole.topLeft(), QSize(whole.width(), whole.height() - 35));
    const QRgb ground = TestSupport::dominantColor(part(picture));
    QVERIFY2(qGray(ground) < 60, qPrintable(QStringLiteral("ground %1").arg(QColor(ground).name())));

    // The message reads on it, inside the picture above the bar.
    const QRect textBox = shownRect(view, video->messageItem()).intersected(picture);
    QVERIFY(!textBox.isEmpty());
    QVERIFY2(TestSupport::pixelsStandingOut(part(textBox), ground, 120) >= 100,
             qPrintable(QStringLiteral("message at %1,%2 does not read").arg(textBox.x()).arg(textBox.y())));
    QVERIFY(TestSupport::pixelsStandingOut(part(picture), ground, 120)
            == TestSupport::pixelsStandingOut(part(textBox), ground, 120));

    // The bar's buttons read: rewind, play and the slider's track.
    VideoCommands *bar = video->commandBar();
    QVERIFY(bar);
    const QRect barBox = shownRect(view, bar).intersected(viewport);
    QCOMPARE(barBox.height(), 35);
    QCOMPARE(barBox.bottom(), whole.bottom());
    const QRgb barGround = TestSupport::dominantColor(part(barBox));
    for (QGraphicsItem *child : bar->childItems()) {
        auto *button = dynamic_cast<GraphicsButton *>(child);
        if (!button)
            continue;
        QVERIFY2(TestSupport::pixelsStandingOut(part(shownRect(view, button)), barGround) >= 25,
                 qPrintable(QStringLiteral("button at x %1 does not read").arg(button->x())));
    }
    // The play image shows: a press tries again.
    QVERIFY(!bar->playPauseButton()->isChecked());
}

APP_TEST_CLASS(TestVideoLooks)
#include "tst_videolooks.moc"

// A video of the sample book in place on a page, on a machine without sound
// output: its first play plays it (no message), the player says once that
// it has no sound, and at its end it shows its first picture with the play
// image on its button; a press of play plays it again.
void TestVideoLooks::aVideoPlaysInSilenceToItsFirstPicture()
{
    SampleBook::IssueSpec spec;
    spec.code = QStringLiteral("VIDPLAY");
    spec.seed = 5;
    spec.textbook = true;
    const QString folder = FileManager::getIssueFolder(spec.code);
    QVERIFY(SampleBook::writeIssueFolder(spec, folder));
    const QString extras = FileManager::getIssueExtrasFolder(spec.code);
    QDirIterator it(extras + QStringLiteral("video"), {QStringLiteral("*.avi")}, QDir::Files);
    QVERIFY(it.hasNext());
    const QString file = QStringLiteral("video/") + QFileInfo(it.next()).fileName();
    QVariantMap record = videoArea(true, {{"fileName", file}});
    record.insert("issueCode", spec.code);

    SoundOutput::setCheck([] { return false; });
    SoundOutput::resetSilenceNotice();
    const QSize size(320, 240);
    QGraphicsScene scene(0, 0, size.width(), size.height());
    auto *video = new VideoWidget(record, size, 1);
    video->setGeometry(0, 0, size.width(), size.height());
    scene.addItem(video);
    QGraphicsView view(&scene);
    view.setFrameShape(QFrame::NoFrame);
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.resize(size);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    press(scene, QPointF(100, 100));
    QVERIFY(video->mediaPlayer());
    MediaPlayer *player = video->mediaPlayer();
    QTRY_VERIFY_WITH_TIMEOUT(!video->noticeText().isEmpty() || !video->messageText().isEmpty(), 15000);
    QCOMPARE(video->messageText(), QString());
    QCOMPARE(video->noticeText(), SoundOutput::silenceNoticeText());
    QCOMPARE(player->state(), MediaPlayer::PlayingState);
    QTRY_COMPARE_WITH_TIMEOUT(player->mediaStatus(), MediaPlayer::EndOfMedia, 15000);
    QVERIFY(!video->commandBar()->playPauseButton()->isChecked());
    QVERIFY(video->showsFirstPicture());
    QCOMPARE(video->messageText(), QString());
    // The picture, not a black box.
    QTRY_VERIFY_WITH_TIMEOUT(darkShare(view.grab().toImage().copy(0, 0, size.width(), size.height() - 40)) < 0.5, 5000);
    TestSupport::saveForLooking(view.grab().toImage(), QStringLiteral("video-ended"));
    video->playVideo();
    QTRY_COMPARE_WITH_TIMEOUT(player->state(), MediaPlayer::PlayingState, 5000);
    QVERIFY(!video->showsFirstPicture());
    QTRY_COMPARE_WITH_TIMEOUT(player->mediaStatus(), MediaPlayer::EndOfMedia, 15000);
    QCOMPARE(video->messageText(), QString());
    SoundOutput::setCheck(nullptr);
    SoundOutput::resetSilenceNotice();
}

// Without sound output the media back end's audio goes to a sink that drops
// it; with sound output, or a sink the user chose, nothing is changed.
void TestVideoLooks::theSilentSinkIsChosenOnlyWithoutSound()
{
    const char *variable = "QT_GSTREAMER_PLAYBIN_AUDIOSINK";
    const QByteArray before = qgetenv(variable);
    const bool wasSet = qEnvironmentVariableIsSet(variable);
    qunsetenv(variable);
    SoundOutput::setCheck([] { return false; });
    SoundOutput::prepareMediaPlayback();
    QCOMPARE(qgetenv(variable), QByteArray("fakesink"));
    SoundOutput::setCheck([] { return true; });
    SoundOutput::prepareMediaPlayback();
    QVERIFY(!qEnvironmentVariableIsSet(variable));
    qputenv(variable, "alsasink");
    SoundOutput::setCheck([] { return false; });
    SoundOutput::prepareMediaPlayback();
    QCOMPARE(qgetenv(variable), QByteArray("alsasink"));
    SoundOutput::setCheck(nullptr);
    if (wasSet)
        qputenv(variable, before);
    else
        qunsetenv(variable);
}
