#pragma once

#include <QImage>
#include <QObject>
#include <QSizeF>
#include <QString>
#include <QUrl>

#include "platform/mediabackend.h"

class QGraphicsItem;
class QGraphicsObject;

// A player of sound and video, made by the media module on its first use.
// States, statuses, errors and signals are those of the media back end's
// player (a user that plays video or sound calls
// SoundOutput::prepareMediaPlayback() before making one). Without the module (a broken installation) the player has
// nothing to play: play() reports ServiceMissingError through error().
class MediaPlayer : public QObject, private MediaBackend::PlayerListener
{
    Q_OBJECT
public:
    enum State { StoppedState, PlayingState, PausedState };
    Q_ENUM(State)
    enum MediaStatus {
        UnknownMediaStatus,
        NoMedia,
        LoadingMedia,
        LoadedMedia,
        StalledMedia,
        BufferingMedia,
        BufferedMedia,
        EndOfMedia,
        InvalidMedia
    };
    Q_ENUM(MediaStatus)
    enum Error {
        NoError,
        ResourceError,
        FormatError,
        NetworkError,
        AccessDeniedError,
        ServiceMissingError,
        MediaIsPlaylist
    };
    Q_ENUM(Error)

    explicit MediaPlayer(QObject *parent = nullptr);
    ~MediaPlayer() override;

    void setMedia(const QUrl &url);
    // Lets go of the media.
    void clearMedia();
    // The address last given to setMedia(); empty without media.
    QUrl media() const;

    State state() const;
    MediaStatus mediaStatus() const;
    Error error() const;
    QString errorString() const;
    qint64 duration() const;
    qint64 position() const;

    // The item showing the picture, a child of `parent` (made once); null
    // without the module.
    QGraphicsObject *videoItem(QGraphicsItem *parent);
    void setVideoItemSize(const QSizeF &size);
    // From now on, firstVideoFrame() is sent with the first picture shown.
    void keepFirstVideoFrame();

    // The back end's own player (tests): a QMediaPlayer, null without the
    // module.
    QObject *backend() const { return player ? player->object() : nullptr; }

public slots:
    void play();
    void pause();
    void stop();
    void setPosition(qint64 position);

signals:
    void stateChanged(MediaPlayer::State state);
    void mediaStatusChanged(MediaPlayer::MediaStatus status);
    void error(MediaPlayer::Error error);
    void durationChanged(qint64 duration);
    void positionChanged(qint64 position);
    void firstVideoFrame(const QImage &frame);

private:
    void playerStateChanged(int state) override;
    void playerMediaStatusChanged(int status) override;
    void playerError(int error) override;
    void playerDurationChanged(qint64 duration) override;
    void playerPositionChanged(qint64 position) override;
    void playerFirstVideoFrame(const QImage &frame) override;

    MediaBackend::Player *player = nullptr;
    Error missing = NoError;
};
