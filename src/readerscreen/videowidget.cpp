/*
 * Plays a video inside a graphics item, with a command bar over its bottom edge and texts laid
 * over the picture. Start mode 0 loads and plays in the constructor; in mode 1 a press makes the
 * player and starts it. initPlayer() builds the bar before it connects the player to it, so code
 * that has a player can use the bar without a test. From then on the bar's signals go to
 * playVideo(), rewindVideo() and setPlayerPosition(), while the player's status and errors decide
 * which message, notice or end picture is shown.
 */
#include "readerscreen/videowidget.h"

#include <QBrush>
#include <QColor>
#include <QFile>
#include <QFont>
#include <QGraphicsPixmapItem>
#include <QGraphicsRectItem>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsTextItem>
#include <QPalette>
#include <QPen>
#include <QTextDocument>
#include <QTextOption>
#include <QTimer>

#include <utility>

#include "foundation/messagebox.h"
#include "platform/soundoutput.h"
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
// Not zero, because Qt leaves fully transparent items out when it looks for the item under the
// mouse; at 0.01 the bar is practically invisible but its buttons still get presses.
constexpr qreal kHiddenBarOpacity = 0.01;
constexpr int kBarHeight = 35;
constexpr int kMessageMargin = 20;
constexpr int kNoticeMargin = 8;
constexpr int kNoticeMs = 8000;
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

qint64 VideoCommands::getSliderMaximum() const { return slider->getMaximum(); }

// The slider starts right of both buttons and stops 9 pixels short of the edge: a width of 480
// gives 401 pixels, from 70 to 471.
void VideoCommands::sizeUpdate(int w) { slider->setGeometry(70, 0, w - 79, 31); }

VideoWidget::VideoWidget(const QVariantMap &area, const QSize &s, int mode, QGraphicsWidget *parent)
    : QGraphicsWidget(parent)
    , data(area)
    , videoSize(s)
    , startMode(mode)
{
    if (startMode == 0) {
        initPlayer();
        // Set before setMedia(), so that a load status reported at once already finds it.
        noticeDue = true;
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
        // The player has no parent and must be deleted by hand. It goes here, before the base
        // destructor deletes the bar and the other child items its signals lead to.
        player->stop();
        delete player;
        player = nullptr;
    }
}

void VideoWidget::buildCommandBar()
{
    setAutoFillBackground(true);
    setPalette(windowPalette(palette(), QBrush(Qt::black)));
    // Both initPlayer() and showMessage() come here, in either order, so a message can bring up
    // the bar without a player. Returning early keeps the bar from being made and connected twice.
    if (commands)
        return;
    commands = new VideoCommands(this);
    // The stacking from the bottom: end picture 0.5, message 1, bar 2, notice ground 2.5, notice
    // 3. The bar stays above the end picture, so play can be pressed there.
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
    SoundOutput::prepareMediaPlayback();
    player = new MediaPlayer;
    videoSurface = player->videoItem(this);

    connect(player, &MediaPlayer::durationChanged, commands, &VideoCommands::sliderDurationChanged);
    connect(player, &MediaPlayer::positionChanged, commands, &VideoCommands::sliderPositionChanged);
    connect(player, &MediaPlayer::mediaStatusChanged, this, &VideoWidget::mediaStatusChangedSlot);
    // Hides the end picture whenever playing begins, whichever of play, rewind or a press began
    // it.
    connect(player, &MediaPlayer::stateChanged, this, [this](MediaPlayer::State state) {
        if (state == MediaPlayer::PlayingState && still)
            still->hide();
    });
    // The first picture of the video is kept for its end.
    player->keepFirstVideoFrame();
    // A replay loads the media anew and may report a first frame again; the one already held
    // stays.
    connect(player, &MediaPlayer::firstVideoFrame, this, [this](const QImage &frame) {
        if (firstFrame.isNull())
            firstFrame = frame;
    });
    connect(player, QOverload<MediaPlayer::Error>::of(&MediaPlayer::error), this, &VideoWidget::mediaErrorSlot);

    player->setVideoItemSize(QSizeF(videoSize));
    if (videoSurface) {
        videoSurface->setPos(0, 0);
        videoSurface->setVisible(true);
    }
    commands->setGeometry(0, videoSize.height() - kBarHeight, videoSize.width(), kBarHeight);
    // showMessage() may have run before there was a player; its bar must not be hidden again here.
    commands->setOpacity(message && message->isVisible() ? kBarOpacity : kHiddenBarOpacity);
    emit sizeChange(videoSize.width());
}

// A hidden item keeps its old text, so visibility counts too. Empty text thus means no message in
// view, which the hover and status handlers rely on.
QString VideoWidget::messageText() const
{
    return message && message->isVisible() ? message->toPlainText() : QString();
}

void VideoWidget::showMessage(const QString &text)
{
    if (text.isEmpty()) {
        // Empty text takes the message away. When none is in view the bar is left alone, and under
        // the mouse it stays visible, as hovering asks.
        if (message && message->isVisible()) {
            message->hide();
            if (commands && !isUnderMouse())
                commands->setOpacity(kHiddenBarOpacity);
        }
        return;
    }
    buildCommandBar();
    // A video that cannot be played has nothing to say about its sound.
    noticeDue = false;
    if (notice) {
        notice->hide();
        noticeGround->hide();
    }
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
    // Placed after the text is set, since the height used for centring depends on it.
    placeMessage();
    // The bar stays in view with the message, showing the play image:
    // nothing plays, and play tries again.
    commands->setOpacity(kBarOpacity);
    commands->playPauseButton()->setUnchecked();
}

void VideoWidget::showEnd()
{
    // The surface of an ended video shows nothing: the first picture stands
    // in for it, under the command bar with the play image, until the next
    // play (from the start).
    if (commands) {
        commands->playPauseButton()->setUnchecked();
        commands->setOpacity(kBarOpacity);
    }
    if (firstFrame.isNull())
        return;
    if (!still) {
        still = new QGraphicsPixmapItem(this);
        still->setZValue(0.5);
        still->setTransformationMode(Qt::SmoothTransformation);
    }
    const QSizeF area = size().isEmpty() ? QSizeF(videoSize) : size();
    const QPixmap picture = QPixmap::fromImage(firstFrame);
    QSizeF shown = QSizeF(picture.size());
    // Fits the whole picture and centres it: a 640 by 480 frame in 480 by 270 becomes 360 by 270,
    // so the scale is 0.5625 and the position 60, 0. The item is scaled; the pixmap keeps its
    // pixels.
    shown.scale(area, Qt::KeepAspectRatio);
    still->setPixmap(picture);
    still->setScale(picture.width() > 0 ? shown.width() / picture.width() : 1.0);
    still->setPos((area.width() - shown.width()) / 2, (area.height() - shown.height()) / 2);
    still->show();
}

bool VideoWidget::showsFirstPicture() const { return still && still->isVisible(); }

QString VideoWidget::noticeText() const { return notice && notice->isVisible() ? notice->toPlainText() : QString(); }

void VideoWidget::tellWhenSilent()
{
    const QString text = SoundOutput::takeSilenceNotice();
    if (text.isEmpty())
        return;
    if (!notice) {
        notice = new QGraphicsTextItem(this);
        notice->setZValue(3);
        notice->setDefaultTextColor(Qt::white);
        QFont font = notice->font();
        font.setPixelSize(13);
        notice->setFont(font);
        QTextOption option = notice->document()->defaultTextOption();
        option.setAlignment(Qt::AlignHCenter);
        option.setWrapMode(QTextOption::WordWrap);
        notice->document()->setDefaultTextOption(option);
        noticeGround = new QGraphicsRectItem(this);
        noticeGround->setZValue(2.5);
        noticeGround->setPen(Qt::NoPen);
        noticeGround->setBrush(QColor(0, 0, 0, 180));
    }
    notice->setPlainText(text);
    const QSizeF area = size().isEmpty() ? QSizeF(videoSize) : size();
    // In an area 480 wide the text gets 464 pixels with 8 left on each side. The same margin,
    // halved, leaves 4 pixels of ground above the text and 4 below.
    notice->setTextWidth(qMax<qreal>(area.width() - 2 * kNoticeMargin, 1));
    notice->setPos(kNoticeMargin, kNoticeMargin / 2);
    noticeGround->setRect(0, 0, area.width(), notice->boundingRect().height() + kNoticeMargin);
    notice->show();
    noticeGround->show();
    // The video goes on under it; the notice leaves after a while.
    QTimer::singleShot(kNoticeMs, this, [this] {
        notice->hide();
        noticeGround->hide();
    });
}

void VideoWidget::placeMessage()
{
    if (!message)
        return;
    const QSizeF area = size().isEmpty() ? QSizeF(videoSize) : size();
    // The lower bound of 1 matters: a QGraphicsTextItem takes a width of -1 as no limit and would
    // not wrap. An area of 480 by 270 gives a width of 440 and 235 free pixels above the bar, so
    // text 35 high lands at 100.
    message->setTextWidth(qMax<qreal>(area.width() - 2 * kMessageMargin, 1));
    const qreal free = area.height() - kBarHeight;
    message->setPos(kMessageMargin, qMax<qreal>(0, (free - message->boundingRect().height()) / 2));
}

QUrl VideoWidget::getVideoUrl() const { return MediaUrl::mediaUrl(data); }

QString VideoWidget::getVideoFilePath() const { return MediaUrl::localPath(data); }

void VideoWidget::playVideo()
{
    if (!player)
        return;
    // Paused and stopped both lead to play(), while an ended video is loaded again first.
    if (player->state() == MediaPlayer::PlayingState)
        player->pause();
    else if (player->mediaStatus() == MediaPlayer::EndOfMedia)
        playAgain();
    else
        player->play();
}

void VideoWidget::playAgain()
{
    // The back end fails to seek an ended stream: it is loaded anew.
    player->setMedia(getVideoUrl());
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
    // Multiplied before dividing, since these are whole numbers: a duration of 120000 at 50 of 200
    // gives 30000, while 50 / 200 first would give 0.
    player->setPosition(player->duration() * p / maximum);
}

void VideoWidget::setVideoSize(const QSize &s)
{
    // The surface is set only in initPlayer(), so this test also covers the player. Without a
    // surface the size is stored for initPlayer() to use.
    if (videoSurface) {
        player->setVideoItemSize(QSizeF(s));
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
    if (player->mediaStatus() == MediaPlayer::EndOfMedia) {
        playAgain();
        return;
    }
    // Playing follows the stop, so a rewind from pause starts the video too.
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
        // Asked before anything is loaded or a player made, so No starts no stream.
        const bool yes = showQuestionBox(
            QStringLiteral("Riproduzione in Streaming"),
            QStringLiteral("La fruizione di questo contenuto avverrà in streaming e potrebbe comportare costi "
                           "aggiuntivi se si è connessi con una rete 3G/4G. Vuoi continuare?"),
            tr("Yes"), tr("No"));
        if (!yes)
            return;
    }
    if (!player)
        initPlayer();
    // Only mode 1 starts by a press, and only from a stop; during playing or pause the bar's
    // buttons are in charge.
    if (startMode != 1 || player->state() != MediaPlayer::StoppedState)
        return;
    noticeDue = true;
    player->setMedia(getVideoUrl());
    player->play();
    emit startVideo();
    // Sent for a start by a press alone, not for mode 0's own start or the bar's play and rewind.
    emit videoStartToTracker(QStringLiteral("video"), data.value(QStringLiteral("title")).toString());
}

void VideoWidget::mouseReleaseEvent(QGraphicsSceneMouseEvent *) {}

void VideoWidget::mediaStatusChangedSlot(MediaPlayer::MediaStatus status)
{
    switch (status) {
    case MediaPlayer::LoadedMedia:
    case MediaPlayer::BufferingMedia:
    case MediaPlayer::BufferedMedia:
        showMessage(QString());
        // Reads and clears the flag in one step: several of these states can follow one another,
        // but the notice is asked for once per start. playAgain() does not set the flag, so a
        // replay asks for none.
        if (std::exchange(noticeDue, false))
            tellWhenSilent();
        break;
    case MediaPlayer::EndOfMedia:
        // At the end the player holds its first picture, paused, with the
        // play image on its button: a press of play plays it again.
        showEnd();
        break;
    case MediaPlayer::InvalidMedia:
        // An error signal may have put up its own message already, and that one stands.
        if (messageText().isEmpty())
            mediaErrorSlot(player ? player->error() : MediaPlayer::FormatError);
        break;
    default:
        break;
    }
}

// The file is looked up first, whatever the error code says. With the file there, an embedded
// video gets the general text even for NetworkError; a streamed one gets it for errors other than
// NetworkError and ResourceError.
void VideoWidget::mediaErrorSlot(MediaPlayer::Error error)
{
    const bool embedded = data.value(QStringLiteral("embedded")).toBool();
    if (embedded && !QFile::exists(getVideoFilePath()))
        showMessage(tr("The video file is missing."));
    else if (!embedded && (error == MediaPlayer::NetworkError || error == MediaPlayer::ResourceError))
        showMessage(tr("The video cannot be reached. Check your connection."));
    else
        showMessage(tr("The video cannot be played."));
}
