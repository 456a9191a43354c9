#pragma once

#include <QGraphicsWidget>
#include <QImage>
#include <QSize>
#include <QUrl>
#include <QVariantMap>

#include "platform/mediaplayer.h"

class GraphicsButton;
class GraphicsSlider;
class QGraphicsPixmapItem;
class QGraphicsRectItem;
class QGraphicsTextItem;
class QGraphicsObject;

// The command bar over a video: rewind, play/pause and the progress slider.
class VideoCommands : public QGraphicsWidget
{
    Q_OBJECT
public:
    explicit VideoCommands(QGraphicsWidget *parent = nullptr);

    qint64 getSliderMaximum() const;
    GraphicsButton *playPauseButton() const { return playButton; }
    GraphicsSlider *progressSlider() const { return slider; }

public slots:
    void sizeUpdate(int w);

signals:
    void play();
    void rewind();
    void sliderDurationChanged(qlonglong d);
    void sliderPositionChanged(qlonglong p);
    void sliderMove(qlonglong p);
    void startVideo();

private:
    GraphicsButton *playButton = nullptr;
    GraphicsSlider *slider = nullptr;
};

// The video player of an extra content, in a window of its own (start mode
// 0, plays at once) or inside its page area (start mode 1, starts on a press).
class VideoWidget : public QGraphicsWidget
{
    Q_OBJECT
public:
    VideoWidget(const QVariantMap &data, const QSize &size, int startMode, QGraphicsWidget *parent = nullptr);
    ~VideoWidget() override;

    MediaPlayer *mediaPlayer() const { return player; }
    VideoCommands *commandBar() const { return commands; }
    // The text over the picture when the video cannot be shown (its file is
    // missing, its stream cannot be reached or read); empty otherwise.
    QString messageText() const;
    // The item drawing that text; null while no message was ever shown.
    QGraphicsTextItem *messageItem() const { return message; }
    // The notice over the top of the picture that the video plays without
    // sound (shown once per run, for a while); empty when none is in view.
    QString noticeText() const;
    // Whether the ended video shows its first picture.
    bool showsFirstPicture() const;

public slots:
    void playVideo();
    void setPlayerPosition(qlonglong p);
    void setVideoSize(const QSize &s);
    void rewindVideo();

signals:
    void sizeChange(int width);
    void startVideo();
    void unexistingFile();
    void videoStartToTracker(const QString &kind, const QString &title);

protected:
    void resizeEvent(QGraphicsSceneResizeEvent *event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    void hoverEnterEvent(QGraphicsSceneHoverEvent *event) override;

private slots:
    void mediaStatusChangedSlot(MediaPlayer::MediaStatus status);
    void mediaErrorSlot(MediaPlayer::Error error);

private:
    void initPlayer();
    // The black ground and the command bar, without the player.
    void buildCommandBar();
    // Shows text over the picture with the command bar in full view, until
    // the player loads a video; an empty text takes the message away.
    void showMessage(const QString &text);
    void placeMessage();
    // Tells, the first time in the run, that the video plays without sound.
    void tellWhenSilent();
    // The look of a video at its end: its first picture, the play image.
    void showEnd();
    // Plays an ended video again from its start.
    void playAgain();
    QUrl getVideoUrl() const;
    // The extras-folder path of the video, for the existence test of a press.
    QString getVideoFilePath() const;

    MediaPlayer *player = nullptr;
    QGraphicsObject *videoSurface = nullptr;
    VideoCommands *commands = nullptr;
    QGraphicsTextItem *message = nullptr;
    QGraphicsTextItem *notice = nullptr;
    QGraphicsRectItem *noticeGround = nullptr;
    QVariantMap data;
    // The size the player is built with (named apart from size(), which
    // users of the item call).
    QSize videoSize;
    int startMode = 0;
    // A play was asked for: the silence notice comes once the video loads.
    bool noticeDue = false;
    QImage firstFrame;
    QGraphicsPixmapItem *still = nullptr;
};
