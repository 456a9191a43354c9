#include "readerscreen/videowidget.h"

#include <QFile>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsVideoItem>
#include <QPalette>

#include "foundation/messagebox.h"
#include "readerscreen/graphicsbutton.h"
#include "readerscreen/mediaurl.h"

namespace {
QPalette windowPalette(const QPalette &base, const QBrush &brush)
{
    QPalette pal = base;
    pal.setBrush(QPalette::All, QPalette::Window, brush);
    return pal;
}
} // namespace

VideoCommands::VideoCommands(QGraphicsWidget *parent)
    : QGraphicsWidget(parent)
{
    setAutoFillBackground(true);
    setPalette(windowPalette(palette(), QBrush(Qt::black)));
    const QPalette transparent = windowPalette(palette(), QBrush(Qt::transparent));
    setMinimumHeight(35);
    setMaximumHeight(35);

    playButton = new GraphicsButton(QPixmap(MediaUrl::playIcon()), this);
    playButton->setPalette(transparent);
    playButton->setGeometry(34, 5, 24, 24);
    playButton->setCheckable(true, QPixmap(MediaUrl::pauseIcon()));

    auto *rewindButton = new GraphicsButton(QPixmap(MediaUrl::rewindIcon()), this);
    rewindButton->setPalette(transparent);
    rewindButton->setGeometry(5, 5, 24, 24);

    slider = new GraphicsSlider(this);
    slider->setPalette(transparent);

    connect(this, &VideoCommands::sliderDurationChanged, slider, &GraphicsSlider::setVideoDuration);
    connect(this, &VideoCommands::sliderPositionChanged, slider, &GraphicsSlider::setValue);
    connect(slider, &GraphicsSlider::valueChange, this, &VideoCommands::sliderMove);
    connect(playButton, &GraphicsButton::clicked, this, &VideoCommands::play);
    connect(rewindButton, &GraphicsButton::clicked, playButton, &GraphicsButton::setChecked);
    connect(rewindButton, &GraphicsButton::clicked, this, &VideoCommands::rewind);
    connect(this, &VideoCommands::startVideo, playButton, &GraphicsButton::setChecked);
}

qint64 VideoCommands::getSliderMaximum() const
{
    return slider->getMaximum();
}

void VideoCommands::sizeUpdate(int w)
{
    slider->setGeometry(70, 0, w - 79, 31);
}

VideoWidget::VideoWidget(const QVariantMap &area, const QSize &s, int mode, QGraphicsWidget *parent)
    : QGraphicsWidget(parent)
    , data(area)
    , videoSize(s)
    , startMode(mode)
{
    if (startMode == 0) {
        initPlayer();
        player->setMedia(getVideoUrl());
        player->play();
        emit startVideo();
    }
    emit sizeChange(videoSize.width());
}

VideoWidget::~VideoWidget()
{
    if (player) {
        player->stop();
        delete player;
        player = nullptr;
    }
}

void VideoWidget::initPlayer()
{
    setAutoFillBackground(true);
    setPalette(windowPalette(palette(), QBrush(Qt::black)));
    if (player)
        return;
    player = new QMediaPlayer;
    videoSurface = new QGraphicsVideoItem(this);
    commands = new VideoCommands(this);
    setAcceptHoverEvents(true);

    connect(this, &VideoWidget::sizeChange, commands, &VideoCommands::sizeUpdate);
    connect(player, &QMediaPlayer::durationChanged, commands, &VideoCommands::sliderDurationChanged);
    connect(player, &QMediaPlayer::positionChanged, commands, &VideoCommands::sliderPositionChanged);
    connect(commands, &VideoCommands::sliderMove, this, &VideoWidget::setPlayerPosition);
    connect(commands, &VideoCommands::play, this, &VideoWidget::playVideo);
    connect(commands, &VideoCommands::rewind, this, &VideoWidget::rewindVideo);
    connect(this, &VideoWidget::startVideo, commands, &VideoCommands::startVideo);
    connect(player, &QMediaPlayer::mediaStatusChanged, this, &VideoWidget::mediaStatusChangedSlot);
    connect(player, QOverload<QMediaPlayer::Error>::of(&QMediaPlayer::error), this, &VideoWidget::mediaErrorSlot);

    player->setVideoOutput(videoSurface);
    videoSurface->setSize(QSizeF(videoSize));
    videoSurface->setPos(0, 0);
    videoSurface->setVisible(true);
    commands->setGeometry(0, videoSize.height() - 35, videoSize.width(), 35);
    commands->setOpacity(0.01);
    emit sizeChange(videoSize.width());
}

QUrl VideoWidget::getVideoUrl() const
{
    return MediaUrl::mediaUrl(data);
}

QString VideoWidget::getVideoFilePath() const
{
    return MediaUrl::localPath(data);
}

void VideoWidget::playVideo()
{
    if (!player)
        return;
    if (player->state() == QMediaPlayer::PlayingState)
        player->pause();
    else
        player->play();
}

void VideoWidget::setPlayerPosition(qlonglong p)
{
    if (!player)
        return;
    const qint64 maximum = commands->getSliderMaximum();
    // A slider one pixel wide has no range to seek in.
    if (maximum <= 0)
        return;
    player->setPosition(player->duration() * p / maximum);
}

void VideoWidget::setVideoSize(const QSize &s)
{
    if (videoSurface) {
        videoSurface->setSize(QSizeF(s));
        commands->setGeometry(0, s.height() - 35, s.width(), 35);
        videoSurface->setVisible(true);
    } else {
        videoSize = s;
    }
    resize(QSizeF(s));
    emit sizeChange(s.width());
}

void VideoWidget::rewindVideo()
{
    if (!player)
        return;
    player->stop();
    player->play();
}

void VideoWidget::resizeEvent(QGraphicsSceneResizeEvent *event)
{
    QGraphicsWidget::resizeEvent(event);
    emit sizeChange(int(size().width()));
}

void VideoWidget::hoverEnterEvent(QGraphicsSceneHoverEvent *)
{
    if (commands)
        commands->setOpacity(0.8);
}

void VideoWidget::hoverLeaveEvent(QGraphicsSceneHoverEvent *)
{
    if (commands)
        commands->setOpacity(0.01);
}

void VideoWidget::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    event->accept();
    const QString path = getVideoFilePath();
    if (data.value(QStringLiteral("embedded")).toBool()) {
        if (!QFile::exists(path)) {
            emit unexistingFile();
            return;
        }
    } else {
        const bool yes = showQuestionBox(
            QStringLiteral("Riproduzione in Streaming"),
            QStringLiteral("La fruizione di questo contenuto avverrà in streaming e potrebbe comportare costi "
                           "aggiuntivi se si è connessi con una rete 3G/4G. Vuoi continuare?"),
            tr("Yes"), tr("No"));
        if (!yes)
            return;
    }
    if (!videoSurface)
        initPlayer();
    if (startMode != 1 || player->state() != QMediaPlayer::StoppedState)
        return;
    player->setMedia(getVideoUrl());
    player->play();
    emit startVideo();
    emit videoStartToTracker(QStringLiteral("video"), data.value(QStringLiteral("title")).toString());
}

void VideoWidget::mouseReleaseEvent(QGraphicsSceneMouseEvent *)
{
}

void VideoWidget::mediaStatusChangedSlot(QMediaPlayer::MediaStatus)
{
}

void VideoWidget::mediaErrorSlot(QMediaPlayer::Error)
{
}
