#pragma once

#include <QGraphicsWidget>
#include <QSize>
#include <QVariantMap>

class GraphicsButton;
class QGraphicsSimpleTextItem;
class MediaPlayer;
class QGraphicsObject;

// The audio player of an extra content: play/pause and rewind on a black bar,
// playing from construction.
class AudioWidget : public QGraphicsWidget
{
    Q_OBJECT
public:
    AudioWidget(const QVariantMap &data, const QSize &size, QGraphicsWidget *parent = nullptr);
    ~AudioWidget() override;

    // Whether the bar says that sound cannot be played.
    bool saysNoSound() const { return silenceLabel != nullptr; }

    MediaPlayer *mediaPlayer() const { return player; }
    GraphicsButton *playPauseButton() const { return playButton; }

public slots:
    void playAudio();
    void setAudioSize(const QSize &s);

signals:
    void sizeChange(int width);
    void stopAudioPlayer();
    void unexistingFile();

private slots:
    void rewindAudioPlayerSlot();

private:
    MediaPlayer *player = nullptr;
    QGraphicsObject *videoSurface = nullptr;
    QVariantMap data;
    GraphicsButton *playButton = nullptr;
    QGraphicsSimpleTextItem *silenceLabel = nullptr; // "No sound", when sound cannot be played
};
