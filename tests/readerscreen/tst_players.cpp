/*
 * Checks the media items of the reader: how a record becomes a URL, and how the audio bar, the
 * video item, the HTML page and the window hosting such items behave. Records come from one
 * helper, and the streamed ones point at port 9 of the local machine, so no check needs media that
 * really loads. Clicks go through a QGraphicsScene to pixel positions, which ties them to the
 * button layout compared in the same tests. Answers to question boxes must be queued in the
 * recorder before the press that raises the question.
 */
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
#include <QGraphicsSimpleTextItem>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include "foundation/filemanager.h"
#include "foundation/messagebox.h"
#include "platform/mediaplayer.h"
#include "platform/soundoutput.h"
#include "readerscreen/audiowidget.h"
#include "readerscreen/extracontenticoncontainer.h"
#include "readerscreen/graphicsbutton.h"
#include "readerscreen/htmlwidget.h"
#include "readerscreen/mediaurl.h"
#include "readerscreen/videowidget.h"

// Builds a record whose definition is JSON text holding one item under "items"; the embedded flag,
// issue code and title stay outside that text. The title "Clip" comes back in the tracker signal
// of the in-place video test.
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
    // Base and file name are joined as they stand, with no slash put in: "media" and "a.mp3"
    // become "mediaa.mp3".
    QTest::newRow("no slash") << area(false, {{"baseUri", "http://127.0.0.1:9/media"}, {"fileName", "a.mp3"}})
                              << "http://127.0.0.1:9/mediaa.mp3";
    // A definition without items, or one that is not JSON at all, gives an empty URL.
    QTest::newRow("no items") << QVariantMap{{"definition", "{}"}} << "";
    QTest::newRow("not json") << QVariantMap{{"definition", "nonsense"}, {"embedded", false}} << "";
    // Embedded content becomes a file URL inside the extras folder of the record's issue. The
    // expected path is cleaned first because the two URLs are compared as strings.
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
    // A QPixmap made from a path that does not exist is simply null, so a missing icon would
    // otherwise go unnoticed.
    for (const QString &icon :
         {MediaUrl::playIcon(), MediaUrl::pauseIcon(), MediaUrl::rewindIcon(), MediaUrl::stopAndCloseIcon()})
        QVERIFY2(!QPixmap(icon).isNull(), qPrintable(icon));
    AudioWidget audio(area(false, {{"baseUri", "http://127.0.0.1:9/"}, {"fileName", "none.mp3"}}), QSize(150, 35));
    // At least the size asked for, as wide as its contents need.
    QCOMPARE(audio.naturalSize().height(), 35);
    QVERIFY(audio.naturalSize().width() >= 150);
    QCOMPARE(audio.size(), QSizeF(audio.naturalSize()));
    // Checked stands for playing, and the bar is in that state as soon as it is built.
    QVERIFY(audio.playPauseButton()->isChecked()); // pause image shows
    QCOMPARE(audio.playPauseButton()->geometry(), QRectF(5, 5, 24, 24));
    QCOMPARE(audio.timeText(), QStringLiteral("0:00 / 0:00"));
    // The close button keeps 5 pixels from the right edge, so its place depends on the width of
    // the bar.
    QCOMPARE(audio.stopAndCloseButton()->geometry().right(), audio.size().width() - 5);
    {
        // Play/pause shows the play image, rewind the pause image again;
        // stop-and-close stops the audio and asks to close.
        QGraphicsScene scene;
        // The scene takes ownership of the item and deletes it at the end of the block, hence the
        // new.
        auto *item =
            new AudioWidget(area(false, {{"baseUri", "http://127.0.0.1:9/"}, {"fileName", "n.mp3"}}), QSize(150, 35));
        scene.addItem(item);
        // Play/pause covers 5 to 29 across, so x = 10 hits it; x = 40 lies past it and must land
        // on rewind.
        press(scene, QPointF(10, 10));
        QVERIFY(!item->playPauseButton()->isChecked());
        press(scene, QPointF(40, 10));
        QVERIFY(item->playPauseButton()->isChecked());
        QCOMPARE(item->mediaPlayer()->media().toString(), QString("http://127.0.0.1:9/n.mp3"));
        QSignalSpy close(item, &AudioWidget::closeClicked);
        // This button moves with the width, so its centre is read from the layout. The bar sits at
        // the scene's origin, which makes item and scene positions the same.
        press(scene, item->stopAndCloseButton()->geometry().center());
        QCOMPARE(close.count(), 1);
        QCOMPARE(item->mediaPlayer()->state(), MediaPlayer::StoppedState);
    }
    audio.setAudioSize(QSize(300, 60));
    QCOMPARE(audio.size(), QSizeF(300, 60));
    QCOMPARE(audio.playPauseButton()->geometry(), QRectF(5, 5, 24, 24));
    // 300 - 5 - 24 = 271. The button stays 5 from the top even though the bar is now 60 high.
    QCOMPARE(audio.stopAndCloseButton()->geometry(), QRectF(271, 5, 24, 24));
    // Never narrower than what it shows.
    audio.setAudioSize(QSize(100, 35));
    // The width of 100 is below the natural one, which is at least 150, so the natural width is
    // kept; the height of 35 is the natural height anyway.
    QCOMPARE(audio.size(), QSizeF(audio.naturalSize()));
}

void TestPlayers::audioTime_data()
{
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<QString>("text");
    QTest::newRow("start") << qint64(0) << "0:00";
    // Milliseconds are cut off, not rounded: 999 is still second 0.
    QTest::newRow("part of a second") << qint64(999) << "0:00";
    QTest::newRow("seconds") << qint64(2000) << "0:02";
    QTest::newRow("a minute") << qint64(61000) << "1:01";
    QTest::newRow("ten minutes") << qint64(600000) << "10:00";
    // 3723 seconds are 1 * 3600 + 2 * 60 + 3. Minutes are padded to two digits only when hours
    // stand before them, compare "1:01" above.
    QTest::newRow("past an hour") << qint64(3723000) << "1:02:03";
    // A negative time is shown as zero.
    QTest::newRow("unknown") << qint64(-1) << "0:00";
}

void TestPlayers::audioTime()
{
    QFETCH(qint64, ms);
    QFETCH(QString, text);
    QCOMPARE(AudioWidget::formatTime(ms), text);
}

// Without sound output the bar says so each time, beside its time and
// before its close button, whether or not the run's notice was given.
void TestPlayers::audioSaysNoSound()
{
    // setCheck() is static, so this replacement outlives the bars built here and has to be taken
    // back at the end. It must be in place before a bar is built.
    SoundOutput::setCheck([] { return false; });
    // The second round shows that the text does not belong to the first bar alone.
    for (int round = 0; round < 2; ++round) {
        AudioWidget audio(area(false, {{"baseUri", "http://127.0.0.1:9/"}, {"fileName", "s.mp3"}}), QSize(150, 35));
        QVERIFY(audio.saysNoSound());
        QCOMPARE(audio.toolTip(), SoundOutput::silenceNoticeText());
        QGraphicsSimpleTextItem *time = nullptr;
        QGraphicsSimpleTextItem *silence = nullptr;
        // The labels are told apart by their text: the one reading "No sound" is the notice, and
        // any other simple text is taken for the time.
        for (QGraphicsItem *child : audio.childItems()) {
            if (auto *label = dynamic_cast<QGraphicsSimpleTextItem *>(child))
                (label->text() == QStringLiteral("No sound") ? silence : time) = label;
        }
        QVERIFY(time && silence);
        // boundingRect() is in the label's own coordinates; mapped to the parent, both boxes can
        // be compared with the buttons and the size of the bar.
        const QRectF timeBox = time->mapRectToParent(time->boundingRect());
        const QRectF silenceBox = silence->mapRectToParent(silence->boundingRect());
        QVERIFY(timeBox.left() >= 58);
        QVERIFY(silenceBox.left() > timeBox.right());
        QVERIFY(silenceBox.right() < audio.stopAndCloseButton()->geometry().left());
        QVERIFY(QRectF(QPointF(0, 0), audio.size()).contains(silenceBox));
    }
    SoundOutput::setCheck([] { return true; });
    AudioWidget audio(area(false, {{"baseUri", "http://127.0.0.1:9/"}, {"fileName", "s.mp3"}}), QSize(150, 35));
    QVERIFY(!audio.saysNoSound());
    // Passing null takes the test's check away again for the tests that follow.
    SoundOutput::setCheck(nullptr);
}

void TestPlayers::videoPopupLayout()
{
    // The last argument picks the mode: with 0 the player and bar exist at once, with 1, as in the
    // in-place tests below, the player waits for a press.
    VideoWidget video(area(false, {{"baseUri", "http://127.0.0.1:9/"}, {"fileName", "none.mp4"}}), QSize(700, 650), 0);
    QVERIFY(video.mediaPlayer());
    QVERIFY(video.commandBar());
    QVERIFY(video.commandBar()->playPauseButton()->isChecked());
    // The bar is 35 high along the bottom edge: 650 - 35 = 615, and after the resize further down
    // 700 - 35 = 665.
    QCOMPARE(video.commandBar()->geometry(), QRectF(0, 615, 700, 35));
    // A graphics item at opacity 0 is left out when the scene looks for the item under the mouse.
    // At 0.01 the bar can hardly be seen but can still be hit.
    QCOMPARE(video.commandBar()->opacity(), 0.01);
    video.setVideoSize(QSize(700, 650));
    GraphicsSlider *slider = video.commandBar()->progressSlider();
    // The slider takes the bar's width less 79: 700 - 79 = 621, and 900 - 79 = 821 below. Its
    // maximum is one less than its width, 620 for 621 pixels.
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
    // "No" must leave the item as it was: no player, no tracker signal, and the next press asks
    // again.
    recorder.enqueue(MessageBox::Answer::no());
    press(scene, QPointF(10, 10));
    QCOMPARE(recorder.count(MessageBox::Kind::Question), 1);
    QCOMPARE(recorder.last().text, QString("Riproduzione in Streaming"));
    QVERIFY(recorder.last().informativeText.startsWith("La fruizione di questo contenuto"));
    QVERIFY(!video->mediaPlayer());
    QCOMPARE(tracker.count(), 0);
    // "Yes" builds the player, reports the start once and shows the bar at 240 - 35 = 205.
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
    // A second press must report the missing file again, so the first one may not leave the item
    // in a state that swallows clicks.
    press(scene, QPointF(10, 10));
    QCOMPARE(missing.count(), 2);
    QVERIFY(!video->mediaPlayer());
    // No message box is raised; the missing file is reported by the signal and on the item.
    QCOMPARE(recorder.count(), 0);
    // The item says so over its picture, with the bar in view; the player
    // is still not built.
    QCOMPARE(video->messageText(), QString("The video file is missing."));
    QVERIFY(video->commandBar());
    QCOMPARE(video->commandBar()->opacity(), 0.8);
    // With the message up, the pointer leaving must not fade the bar, so the opacity is the same
    // before and after.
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
    // Popup mode asks the streaming question on a press too, but even after "yes" no tracker
    // signal follows, unlike in place.
    QCOMPARE(recorder.count(MessageBox::Kind::Question), 1);
    QCOMPARE(tracker.count(), 0);
}

void TestPlayers::htmlPage_data()
{
    QTest::addColumn<QVariantMap>("record");
    QTest::addColumn<QString>("path");
    const QString extras = FileManager::getIssueExtrasFolder("ISS1");
    // The page's path is the extras folder, then fileName as a folder, then indexFile.
    QTest::newRow("embedded") << area(true, {{"fileName", "page1"}, {"indexFile", "index.html"}})
                              << QDir::cleanPath(extras + "page1/index.html");
    // toLocalFile() is empty for a URL that is no local file as well, so this row says only that
    // no local page is opened.
    QTest::newRow("streamed") << area(false, {{"fileName", "page1"}, {"indexFile", "index.html"}}) << "";
    QTest::newRow("escaping folder") << area(true, {{"fileName", "../../.."}, {"indexFile", "etc/passwd"}}) << "";
    // The two parts are judged together: page1/../../x.html goes one level down and two up, which
    // ends above the extras folder.
    QTest::newRow("escaping file") << area(true, {{"fileName", "page1"}, {"indexFile", "../../x.html"}}) << "";
}

void TestPlayers::htmlPage()
{
    QFETCH(QVariantMap, record);
    QFETCH(QString, path);
    // The page is written for each row. The streamed row names this same existing file, so its
    // empty result must come from the record and not from a file that is absent.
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
    // Made with new because hiding the container deletes what its scene holds; an object on the
    // stack would be destroyed twice.
    auto *video =
        new VideoWidget(area(false, {{"baseUri", "http://127.0.0.1:9/"}, {"fileName", "x.mp4"}}), QSize(700, 650), 0);
    auto *second = new QGraphicsWidget;
    auto *child = new QGraphicsWidget(second);
    // A QPointer turns null when its object is destroyed, so deletion can be checked without
    // touching a dangling pointer.
    QPointer<VideoWidget> videoGuard(video);
    QPointer<QGraphicsWidget> childGuard(child);
    ExtraContentIconContainer view(video, QSize(700, 650));
    QCOMPARE(view.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(view.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(video->size(), QSizeF(700, 650));
    // Added behind the container's back: clearing has to take everything in the scene, and the
    // child must go along with its parent item.
    view.scene()->addItem(second);
    QList<QSize> sizes;
    connect(&view, &ExtraContentIconContainer::sizeChange, video, &VideoWidget::setVideoSize);
    connect(&view, &ExtraContentIconContainer::sizeChange, &view, [&](const QSize &s) { sizes << s; });
    view.resize(900, 700);
    // One resize gives exactly one signal, carrying the new size.
    QCOMPARE(sizes, QList<QSize>({QSize(900, 700)}));
    QCOMPARE(video->size(), QSizeF(900, 700));
    // A minimised window plays on.
    view.setWindowState(Qt::WindowMinimized);
    QVERIFY(!videoGuard.isNull());
    view.setWindowState(Qt::WindowNoState);
    // Hiding, unlike minimising, deletes the items before hide() returns.
    view.hide();
    QVERIFY(videoGuard.isNull());
    QVERIFY(childGuard.isNull());
    QVERIFY(view.scene()->items().isEmpty());
    // A second round meets an empty scene and must cope with having nothing to delete.
    view.show();
    view.hide();
    QVERIFY(view.scene()->items().isEmpty());
}

APP_TEST_CLASS(TestPlayers)
