/*
 * Passes player calls to the back end made in the constructor, and turns what it reports into Qt
 * signals. Without a back end, setters, pause() and stop() do nothing and getters give defaults.
 * Only play() then leaves a trace: it sets the missing field, from which mediaStatus(), error()
 * and errorString() answer.
 */
#include "platform/mediaplayer.h"

#include <QtDebug>

#include "platform/mediafacade.h"

MediaPlayer::MediaPlayer(QObject *parent)
    : QObject(parent)
{
    // Made a listener pointer here, where the private base is accessible; make() could not convert
    // it.
    MediaBackend::PlayerListener *listener = this;
    player = MediaFacade::make<MediaBackend::PlayerFactory>(this, "MediaPlayer", MediaBackend::playerFactory, listener);
}

MediaPlayer::~MediaPlayer()
{
    // The back end goes first, while this object can still hear it.
    MediaFacade::drop(player);
}

void MediaPlayer::setMedia(const QUrl &url)
{
    if (player)
        player->setMedia(url);
}

void MediaPlayer::clearMedia()
{
    if (player)
        player->clearMedia();
}

QUrl MediaPlayer::media() const { return player ? player->media() : QUrl(); }

MediaPlayer::State MediaPlayer::state() const { return player ? State(player->state()) : StoppedState; }

// Without a back end the answer depends on whether play() was tried: NoMedia before, InvalidMedia
// after, whatever setMedia() was given.
MediaPlayer::MediaStatus MediaPlayer::mediaStatus() const
{
    return player ? MediaStatus(player->mediaStatus()) : (missing == NoError ? NoMedia : InvalidMedia);
}

MediaPlayer::Error MediaPlayer::error() const { return player ? Error(player->error()) : missing; }

QString MediaPlayer::errorString() const
{
    if (player)
        return player->errorString();
    return missing == NoError ? QString() : Modules::failure(MediaBackend::moduleName);
}

qint64 MediaPlayer::duration() const { return player ? player->duration() : 0; }

qint64 MediaPlayer::position() const { return player ? player->position() : 0; }

QGraphicsObject *MediaPlayer::videoItem(QGraphicsItem *parent) { return player ? player->videoItem(parent) : nullptr; }

void MediaPlayer::setVideoItemSize(const QSizeF &size)
{
    if (player)
        player->setVideoItemSize(size);
}

void MediaPlayer::keepFirstVideoFrame()
{
    if (player)
        player->keepFirstVideoFrame();
}

void MediaPlayer::play()
{
    if (player) {
        player->play();
        return;
    }
    // Set before the signal, so that a slot calling error() or errorString() already sees the
    // failure. Nothing resets it, and each further play() emits again.
    missing = ServiceMissingError;
    emit error(missing);
}

void MediaPlayer::pause()
{
    if (player)
        player->pause();
}

void MediaPlayer::stop()
{
    if (player)
        player->stop();
}

void MediaPlayer::setPosition(qint64 position)
{
    if (player)
        player->setPosition(position);
}

void MediaPlayer::playerStateChanged(int state) { emit stateChanged(State(state)); }

void MediaPlayer::playerMediaStatusChanged(int status) { emit mediaStatusChanged(MediaStatus(status)); }

// The parameter is not called error because that name would hide the signal emitted here.
void MediaPlayer::playerError(int e) { emit error(Error(e)); }

void MediaPlayer::playerDurationChanged(qint64 duration) { emit durationChanged(duration); }

void MediaPlayer::playerPositionChanged(qint64 position) { emit positionChanged(position); }

void MediaPlayer::playerFirstVideoFrame(const QImage &frame) { emit firstVideoFrame(frame); }
