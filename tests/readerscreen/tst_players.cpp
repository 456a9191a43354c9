#include "sceneclick.h"
#include "tst_readerscreen.h"

#include "testsupport/testsupport.h"
#include "testsupport/webengine.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include "foundation/filemanager.h"
#include "foundation/messagebox.h"
#include "readerscreen/audiowidget.h"
#include "readerscreen/extracontenticoncontainer.h"
#include "readerscreen/graphicsbutton.h"
#include "readerscreen/htmlwidget.h"
#include "readerscreen/mediaurl.h"
#include "readerscreen/videowidget.h"

static QVariantMap area(bool embedded, const QJsonObject &item, const QString &issue = "ISS1")
{
    QJsonObject def{{"items", QJsonArray{item}}};
    return {{"definition", QString::fromUtf8(QJsonDocument(def).toJson())},
            {"embedded", embedded},
            {"issueCode", issue},
            {"title", "Clip"}};
}

void TestPlayers::mediaUrl_data()
{
    QTest::addColumn<QVariantMap>("record");
    QTest::addColumn<QString>("url");
    QTest::newRow("streamed") << area(false, {{"baseUri", "http://127.0.0.1:9/media/"}, {"fileName", "a.mp3"}})
                              << "http://127.0.0.1:9/media/a.mp3";
    QTest::newRow("no slash") << area(false, {{"baseUri", "http://127.0.0.1:9/media"}, {"fileName", "a.mp3"}})
                              << "http://127.0.0.1:9/mediaa.mp3";
    QTest::newRow("no items") << QVariantMap{{"definition", "{}"}} << "";
    QTest::newRow("not json") << QVariantMap{{"definition", "nonsense"}, {"embedded", false}} << "";
    QTest::newRow("embedded")
        << area(true, {{"fileName", "b.mp4"}})
        << QUrl::fromLocalFile(QDir::cleanPath(FileManager::getIssueExtrasFolder("ISS1") + "b.mp4")).toString();
    // File names come from the downloaded issue data: none may leave the
    // issue's extras folder.
    QTest::newRow("embedded, leaving the folder") << area(true, {{"fileName", "../../../../account.json"}}) << "";
    QTest::newRow("embedded, absolute") << area(true, {{"fileName", "/etc/passwd"}}) << "";
}

void TestPlayers::mediaUrl()
{
    QFETCH(QVariantMap, record);
    QFETCH(QString, url);
    QCOMPARE(MediaUrl::mediaUrl(record).toString(), url);
}

void TestPlayers::audioStartsPlaying()
{
    for (const QString &icon : {MediaUrl::playIcon(), MediaUrl::pauseIcon(), MediaUrl::rewindIcon()})
        QVERIFY2(!QPixmap(icon).isNull(), qPrintable(icon));
    AudioWidget audio(area(false, {{"baseUri", "http://127.0.0.1:9/"}, {"fileName", "none.mp3"}}), QSize(150, 35));
    QCOMPARE(audio.size(), QSizeF(150, 35));
    QVERIFY(audio.playPauseButton()->isChecked()); // pause image shows
    QCOMPARE(audio.playPauseButton()->geometry(), QRectF(5, 5, 24, 24));
    {
        // Play/pause shows the play image, rewind the pause image again.
        QGraphicsScene scene;
        auto *item =
            new AudioWidget(area(false, {{"baseUri", "http://127.0.0.1:9/"}, {"fileName", "n.mp3"}}), QSize(150, 35));
        scene.addItem(item);
        press(scene, QPointF(10, 10));
        QVERIFY(!item->playPauseButton()->isChecked());
        press(scene, QPointF(40, 10));
        QVERIFY(item->playPauseButton()->isChecked());
        QCOMPARE(item->mediaPlayer()->media().toString(), QString("http://127.0.0.1:9/n.mp3"));
    }
    audio.setAudioSize(QSize(300, 60));
    QCOMPARE(audio.size(), QSizeF(300, 60));
    QCOMPARE(audio.playPauseButton()->geometry(), QRectF(5, 5, 24, 24));
}

void TestPlayers::videoPopupLayout()
{
    VideoWidget video(area(false, {{"baseUri", "http://127.0.0.1:9/"}, {"fileName", "none.mp4"}}), QSize(700, 650), 0);
    QVERIFY(video.mediaPlayer());
    QVERIFY(video.commandBar());
    QVERIFY(video.commandBar()->playPauseButton()->isChecked());
    QCOMPARE(video.commandBar()->geometry(), QRectF(0, 615, 700, 35));
    QCOMPARE(video.commandBar()->opacity(), 0.01);
    video.setVideoSize(QSize(700, 650));
    GraphicsSlider *slider = video.commandBar()->progressSlider();
    QCOMPARE(slider->geometry(), QRectF(70, 0, 621, 35));
    QCOMPARE(video.commandBar()->getSliderMaximum(), qint64(620));
    video.setVideoSize(QSize(900, 700));
    QCOMPARE(video.commandBar()->geometry(), QRectF(0, 665, 900, 35));
    QCOMPARE(slider->geometry().width(), 821.0);
}

void TestPlayers::videoInplaceStreamingQuestion()
{
    QGraphicsScene scene;
    auto *video = new VideoWidget(area(false, {{"baseUri", "http://127.0.0.1:9/"}, {"fileName", "none.mp4"}}),
                                  QSize(320, 240), 1);
    video->setGeometry(0, 0, 320, 240);
    scene.addItem(video);
    QVERIFY(!video->mediaPlayer());
    QSignalSpy tracker(video, &VideoWidget::videoStartToTracker);
    MessageBox::Recorder recorder;
    recorder.enqueue(MessageBox::Answer::no());
    press(scene, QPointF(10, 10));
    QCOMPARE(recorder.count(MessageBox::Kind::Question), 1);
    QCOMPARE(recorder.last().text, QString("Riproduzione in Streaming"));
    QVERIFY(recorder.last().informativeText.startsWith("La fruizione di questo contenuto"));
    QVERIFY(!video->mediaPlayer());
    QCOMPARE(tracker.count(), 0);
    recorder.enqueue(MessageBox::Answer::yes());
    press(scene, QPointF(10, 10));
    QVERIFY(video->mediaPlayer());
    QCOMPARE(tracker.count(), 1);
    QCOMPARE(tracker.at(0), QVariantList({"video", "Clip"}));
    QVERIFY(video->commandBar()->playPauseButton()->isChecked());
    QCOMPARE(video->commandBar()->geometry(), QRectF(0, 205, 320, 35));
}

void TestPlayers::videoInplaceMissingFile()
{
    QGraphicsScene scene;
    auto *video = new VideoWidget(area(true, {{"fileName", "deleted.mp4"}}, "NOSUCHISSUE"), QSize(200, 100), 1);
    video->setGeometry(0, 0, 200, 100);
    scene.addItem(video);
    QSignalSpy missing(video, &VideoWidget::unexistingFile);
    MessageBox::Recorder recorder;
    press(scene, QPointF(10, 10));
    press(scene, QPointF(10, 10));
    QCOMPARE(missing.count(), 2);
    QVERIFY(!video->mediaPlayer());
    QCOMPARE(recorder.count(), 0);
    // The item says so over its picture, with the bar in view; the player
    // is still not built.
    QCOMPARE(video->messageText(), QString("The video file is missing."));
    QVERIFY(video->commandBar());
    QCOMPARE(video->commandBar()->opacity(), 0.8);
    QGraphicsSceneHoverEvent leave(QEvent::GraphicsSceneHoverLeave);
    scene.sendEvent(video, &leave);
    QCOMPARE(video->commandBar()->opacity(), 0.8);
}

void TestPlayers::videoPopupPressStartsNothing()
{
    QGraphicsScene scene;
    auto *video =
        new VideoWidget(area(false, {{"baseUri", "http://127.0.0.1:9/"}, {"fileName", "x.mp4"}}), QSize(700, 650), 0);
    video->setGeometry(0, 0, 700, 650);
    scene.addItem(video);
    QSignalSpy tracker(video, &VideoWidget::videoStartToTracker);
    MessageBox::Recorder recorder;
    recorder.enqueue(MessageBox::Answer::yes());
    press(scene, QPointF(100, 100));
    QCOMPARE(recorder.count(MessageBox::Kind::Question), 1);
    QCOMPARE(tracker.count(), 0);
}

void TestPlayers::htmlPage_data()
{
    QTest::addColumn<QVariantMap>("record");
    QTest::addColumn<QString>("path");
    const QString extras = FileManager::getIssueExtrasFolder("ISS1");
    QTest::newRow("embedded") << area(true, {{"fileName", "page1"}, {"indexFile", "index.html"}})
                              << QDir::cleanPath(extras + "page1/index.html");
    QTest::newRow("streamed") << area(false, {{"fileName", "page1"}, {"indexFile", "index.html"}}) << "";
    QTest::newRow("escaping folder") << area(true, {{"fileName", "../../.."}, {"indexFile", "etc/passwd"}}) << "";
    QTest::newRow("escaping file") << area(true, {{"fileName", "page1"}, {"indexFile", "../../x.html"}}) << "";
}

void TestPlayers::htmlPage()
{
    QFETCH(QVariantMap, record);
    QFETCH(QString, path);
    const QString page = QDir::cleanPath(FileManager::getIssueExtrasFolder("ISS1") + "page1/index.html");
    QDir().mkpath(QFileInfo(page).path());
    QFile file(page);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("<html><body>page</body></html>");
    file.close();
    HtmlWidget html(record, QSize(400, 300));
    QCOMPARE(html.view()->geometry(), QRectF(0, 0, 400, 300));
    QCOMPARE(html.pageUrl().toLocalFile(), path);
    html.setSize(QSize(640, 480));
    QCOMPARE(html.size(), QSizeF(640, 480));
    QCOMPARE(html.view()->geometry(), QRectF(0, 0, 640, 480));
    // The engine's item fills the view.
    QVERIFY(TestWeb::view(html.view()));
    QCOMPARE(TestWeb::view(html.view())->geometry(), QRectF(0, 0, 640, 480));
}

void TestPlayers::containerHostsAndDeletes()
{
    auto *video =
        new VideoWidget(area(false, {{"baseUri", "http://127.0.0.1:9/"}, {"fileName", "x.mp4"}}), QSize(700, 650), 0);
    auto *second = new QGraphicsWidget;
    auto *child = new QGraphicsWidget(second);
    QPointer<VideoWidget> videoGuard(video);
    QPointer<QGraphicsWidget> childGuard(child);
    ExtraContentIconContainer view(video, QSize(700, 650));
    QCOMPARE(view.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(view.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(video->size(), QSizeF(700, 650));
    view.scene()->addItem(second);
    QList<QSize> sizes;
    connect(&view, &ExtraContentIconContainer::sizeChange, video, &VideoWidget::setVideoSize);
    connect(&view, &ExtraContentIconContainer::sizeChange, &view, [&](const QSize &s) { sizes << s; });
    view.resize(900, 700);
    QCOMPARE(sizes, QList<QSize>({QSize(900, 700)}));
    QCOMPARE(video->size(), QSizeF(900, 700));
    view.hide();
    QVERIFY(videoGuard.isNull());
    QVERIFY(childGuard.isNull());
    QVERIFY(view.scene()->items().isEmpty());
    view.show();
    view.hide();
    QVERIFY(view.scene()->items().isEmpty());
}

APP_TEST_CLASS(TestPlayers)
