#include "readerscreen/videowidget.h"

#include <QFile>
#include <QFont>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsTextItem>
#include <QGraphicsVideoItem>
#include <QPalette>
#include <QTextDocument>
#include <QTextOption>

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

constexpr qreal kBarOpacity = 0.8;
constexpr qreal kHiddenBarOpacity = 0.01;
constexpr int kBarHeight = 35;
constexpr int kMessageMargin = 20;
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
        // The player reports a missing file only after a while, and only
        // with a working media back end: say it at once.
        if (data.value(QStringLiteral("embedded")).toBool() && !QFile::exists(getVideoFilePath()))
            showMessage(tr("The video file is missing."));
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

void VideoWidget::buildCommandBar()
{
    setAutoFillBackground(true);
    setPalette(windowPalette(palette(), QBrush(Qt::black)));
    if (commands)
        return;
    commands = new VideoCommands(this);
    commands->setZValue(2);
    setAcceptHoverEvents(true);

    connect(this, &VideoWidget::sizeChange, commands, &VideoCommands::sizeUpdate);
    connect(commands, &VideoCommands::sliderMove, this, &VideoWidget::setPlayerPosition);
    connect(commands, &VideoCommands::play, this, &VideoWidget::playVideo);
    connect(commands, &VideoCommands::rewind, this, &VideoWidget::rewindVideo);
    connect(this, &VideoWidget::startVideo, commands, &VideoCommands::startVideo);

    commands->setGeometry(0, videoSize.height() - kBarHeight, videoSize.width(), kBarHeight);
    commands->setOpacity(kHiddenBarOpacity);
    emit sizeChange(videoSize.width());
}

void VideoWidget::initPlayer()
{
    buildCommandBar();
    if (player)
        return;
    player = new QMediaPlayer;
    videoSurface = new QGraphicsVideoItem(this);

    connect(player, &QMediaPlayer::durationChanged, commands, &VideoCommands::sliderDurationChanged);
    connect(player, &QMediaPlayer::positionChanged, commands, &VideoCommands::sliderPositionChanged);
    connect(player, &QMediaPlayer::mediaStatusChanged, this, &VideoWidget::mediaStatusChangedSlot);
    connect(player, QOverload<QMediaPlayer::Error>::of(&QMediaPlayer::error), this, &VideoWidget::mediaErrorSlot);

    player->setVideoOutput(videoSurface);
    videoSurface->setSize(QSizeF(videoSize));
    videoSurface->setPos(0, 0);
    videoSurface->setVisible(true);
    commands->setGeometry(0, videoSize.height() - kBarHeight, videoSize.width(), kBarHeight);
    commands->setOpacity(message && message->isVisible() ? kBarOpacity : kHiddenBarOpacity);
    emit sizeChange(videoSize.width());
}

QString VideoWidget::messageText() const
{
    return message && message->isVisible() ? message->toPlainText() : QString();
}

void VideoWidget::showMessage(const QString &text)
{
    if (text.isEmpty()) {
        if (message && message->isVisible()) {
            message->hide();
            if (commands && !isUnderMouse())
                commands->setOpacity(kHiddenBarOpacity);
        }
        return;
    }
    buildCommandBar();
    if (!message) {
        message = new QGraphicsTextItem(this);
        message->setZValue(1);
        message->setDefaultTextColor(Qt::white);
        QFont font = message->font();
        font.setPixelSize(16);
        font.setBold(true);
        message->setFont(font);
        QTextOption option = message->document()->defaultTextOption();
        option.setAlignment(Qt::AlignHCenter);
        option.setWrapMode(QTextOption::WordWrap);
        message->document()->setDefaultTextOption(option);
    }
    message->setPlainText(text);
    message->show();
    placeMessage();
    // The bar stays in view with the message, showing the play image:
    // nothing plays, and play tries again.
    commands->setOpacity(kBarOpacity);
    commands->playPauseButton()->setUnchecked();
}

void VideoWidget::placeMessage()
{
    if (!message)
        return;
    const QSizeF area = size().isEmpty() ? QSizeF(videoSize) : size();
    message->setTextWidth(qMax<qreal>(area.width() - 2 * kMessageMargin, 1));
    const qreal free = area.height() - kBarHeight;
    message->setPos(kMessageMargin, qMax<qreal>(0, (free - message->boundingRect().height()) / 2));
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
        videoSurface->setVisible(true);
    } else {
        videoSize = s;
    }
    if (commands)
        commands->setGeometry(0, s.height() - kBarHeight, s.width(), kBarHeight);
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
    placeMessage();
    emit sizeChange(int(size().width()));
}

void VideoWidget::hoverEnterEvent(QGraphicsSceneHoverEvent *)
{
    if (commands)
        commands->setOpacity(kBarOpacity);
}

void VideoWidget::hoverLeaveEvent(QGraphicsSceneHoverEvent *)
{
    // A message keeps the bar in view.
    if (commands && messageText().isEmpty())
        commands->setOpacity(kHiddenBarOpacity);
}

void VideoWidget::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    event->accept();
    const QString path = getVideoFilePath();
    if (data.value(QStringLiteral("embedded")).toBool()) {
        if (!QFile::exists(path)) {
            emit unexistingFile();
            showMessage(tr("The video file is missing."));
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

void VideoWidget::mediaStatusChangedSlot(QMediaPlayer::MediaStatus status)
{
    switch (status) {
    case QMediaPlayer::LoadedMedia:
    case QMediaPlayer::BufferingMedia:
    case QMediaPlayer::BufferedMedia:
        showMessage(QString());
        break;
    case QMediaPlayer::InvalidMedia:
        if (messageText().isEmpty())
            mediaErrorSlot(player ? player->error() : QMediaPlayer::FormatError);
        break;
    default:
        break;
    }
}

void VideoWidget::mediaErrorSlot(QMediaPlayer::Error error)
{
    const bool embedded = data.value(QStringLiteral("embedded")).toBool();
    if (embedded && !QFile::exists(getVideoFilePath()))
        showMessage(tr("The video file is missing."));
    else if (!embedded && (error == QMediaPlayer::NetworkError || error == QMediaPlayer::ResourceError))
        showMessage(tr("The video cannot be reached. Check your connection."));
    else
        showMessage(tr("The video cannot be played."));
}
