#include "readerscreen/audiowidget.h"

#include <QFont>
#include <QGraphicsObject>
#include <QGraphicsSimpleTextItem>
#include <QPalette>

#include "platform/mediaplayer.h"
#include "platform/soundoutput.h"
#include "readerscreen/graphicsbutton.h"
#include "readerscreen/mediaurl.h"

AudioWidget::AudioWidget(const QVariantMap &area, const QSize &size, QGraphicsWidget *parent)
    : QGraphicsWidget(parent)
    , data(area)
{
    setAutoFillBackground(true);
    setAcceptHoverEvents(true);
    SoundOutput::prepareMediaPlayback();
    player = new MediaPlayer;
    videoSurface = player->videoItem(this);

    QPalette transparent = palette();
    transparent.setBrush(QPalette::All, QPalette::Window, QBrush(Qt::transparent));
    QPalette black = palette();
    black.setBrush(QPalette::All, QPalette::Window, QBrush(Qt::black));
    setPalette(black);
    setOpacity(0.8);

    player->setMedia(MediaUrl::mediaUrl(data));
    if (videoSurface)
        videoSurface->setPos(0, 0);
    player->setVideoItemSize(QSizeF(150, 35));

    playButton = new GraphicsButton(QPixmap(MediaUrl::playIcon()), this);
    playButton->setPalette(transparent);
    playButton->setGeometry(5, 5, 24, 24);
    playButton->setCheckable(true, QPixmap(MediaUrl::pauseIcon()));

    auto *rewind = new GraphicsButton(QPixmap(MediaUrl::rewindIcon()), this);
    rewind->setPalette(transparent);
    rewind->setGeometry(34, 5, 24, 24);

    connect(playButton, &GraphicsButton::clicked, this, &AudioWidget::playAudio);
    connect(rewind, &GraphicsButton::clicked, playButton, &GraphicsButton::setChecked);
    connect(rewind, &GraphicsButton::clicked, this, &AudioWidget::rewindAudioPlayerSlot);

    player->play();
    playButton->setChecked();
    resize(size);

    // The first time in the run that sound cannot be played, the bar says
    // so beside its buttons, the whole sentence as its tool tip.
    const QString notice = SoundOutput::takeSilenceNotice();
    if (!notice.isEmpty()) {
        silenceLabel = new QGraphicsSimpleTextItem(tr("No sound"), this);
        silenceLabel->setBrush(Qt::white);
        QFont font = silenceLabel->font();
        font.setPixelSize(12);
        silenceLabel->setFont(font);
        silenceLabel->setPos(64, (35 - silenceLabel->boundingRect().height()) / 2);
        setToolTip(notice);
    }
}

AudioWidget::~AudioWidget()
{
    if (player) {
        player->stop();
        player->deleteLater();
    }
}

void AudioWidget::playAudio()
{
    if (player->state() == MediaPlayer::PlayingState)
        player->pause();
    else
        player->play();
}

void AudioWidget::setAudioSize(const QSize &s) { resize(s); }

void AudioWidget::rewindAudioPlayerSlot()
{
    player->stop();
    player->play();
}
