#pragma once

#include <QGraphicsWidget>
#include <QSize>
#include <QString>
#include <QVariantMap>

class GraphicsButton;
class QGraphicsSimpleTextItem;
class MediaPlayer;
class QGraphicsObject;

// The audio player of an extra content, playing from construction: a black
// bar with play/pause and rewind, the time played and the audio's length,
// "No sound" when the machine cannot play sound, and a button that stops the
// audio and closes the bar at its right end.
class AudioWidget : public QGraphicsWidget
{
    Q_OBJECT
public:
    AudioWidget(const QVariantMap &data, const QSize &size, QGraphicsWidget *parent = nullptr);
    ~AudioWidget() override;

    // The bar's height and the width its contents need; the bar is never
    // made narrower.
    QSize naturalSize() const;

    // Whether the bar says that sound cannot be played.
    bool saysNoSound() const { return silenceLabel != nullptr; }
    // The time the bar shows: played, then the length ("0:07 / 1:30").
    QString timeText() const;

    MediaPlayer *mediaPlayer() const { return player; }
    GraphicsButton *playPauseButton() const { return playButton; }
    GraphicsButton *stopAndCloseButton() const { return closeButton; }

    // "m:ss", or "h:mm:ss" from an hour on.
    static QString formatTime(qint64 ms);

public slots:
    void playAudio();
    void setAudioSize(const QSize &s);

signals:
    void sizeChange(int width);
    void stopAudioPlayer();
    void unexistingFile();
    // The stop-and-close button was pressed: the audio is stopped.
    void closeClicked();

protected:
    void resizeEvent(QGraphicsSceneResizeEvent *event) override;

private slots:
    void rewindAudioPlayerSlot();

private:
    void showTime();
    // Places the labels after the buttons and the close button at the right.
    void placeItems();

    MediaPlayer *player = nullptr;
    QGraphicsObject *videoSurface = nullptr;
    QVariantMap data;
    GraphicsButton *playButton = nullptr;
    GraphicsButton *closeButton = nullptr;
    QGraphicsSimpleTextItem *timeLabel = nullptr;
    QGraphicsSimpleTextItem *silenceLabel = nullptr; // "No sound", when sound cannot be played
    qint64 position = 0;
    qint64 duration = 0;
};
