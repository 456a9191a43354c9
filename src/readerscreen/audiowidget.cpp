/*
 * Lays out a one-row player bar in a graphics scene and keeps it in step with a `MediaPlayer`.
 * Position and duration arrive by separate signals; each is stored and followed by `showTime()`,
 * which rewrites the label, widens the bar if the text needs it and places the items again. Widths
 * are measured from the form of the time, not its digits, so the bar stays still while the time
 * runs.
 */
#include "readerscreen/audiowidget.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGraphicsObject>
#include <QGraphicsSimpleTextItem>
#include <QPalette>

#include <cmath>

#include "platform/mediaplayer.h"
#include "platform/soundoutput.h"
#include "readerscreen/graphicsbutton.h"
#include "readerscreen/mediaurl.h"

namespace {

constexpr int kBarHeight = 35;
constexpr int kButtonSize = 24;
constexpr int kMargin = 5;
constexpr int kLabelsLeft = 64; // after play/pause (5) and rewind (34)
constexpr int kLabelGap = 8;

QGraphicsSimpleTextItem *barLabel(const QString &text, QGraphicsItem *parent)
{
    auto *label = new QGraphicsSimpleTextItem(text, parent);
    label->setBrush(Qt::white);
    QFont font = label->font();
    font.setPixelSize(12);
    label->setFont(font);
    return label;
}

// The width a time text of that form takes at its widest (every digit a 0).
qreal widestForm(const QGraphicsSimpleTextItem *label, QString text)
{
    // Only the form counts: "1:11" and "9:58" are both measured as "0:00", so a running second
    // never changes the width.
    for (QChar &c : text)
        if (c.isDigit())
            c = QLatin1Char('0');
    return QFontMetricsF(label->font()).horizontalAdvance(text);
}

} // namespace

AudioWidget::AudioWidget(const QVariantMap &area, const QSize &size, QGraphicsWidget *parent)
    : QGraphicsWidget(parent)
    , data(area)
{
    setAutoFillBackground(true);
    setAcceptHoverEvents(true);
    SoundOutput::prepareMediaPlayback();
    // The player gets no parent, so the destructor has to delete it.
    player = new MediaPlayer;
    videoSurface = player->videoItem(this);

    // Child widgets inherit the bar's palette, so each button is given this transparent one to
    // stay clear of the black background.
    QPalette transparent = palette();
    transparent.setBrush(QPalette::All, QPalette::Window, QBrush(Qt::transparent));
    QPalette black = palette();
    black.setBrush(QPalette::All, QPalette::Window, QBrush(Qt::black));
    setPalette(black);
    setOpacity(0.8);

    player->setMedia(MediaUrl::mediaUrl(data));
    if (videoSurface)
        videoSurface->setPos(0, 0);
    player->setVideoItemSize(QSizeF(150, kBarHeight));

    playButton = new GraphicsButton(QPixmap(MediaUrl::playIcon()), this);
    playButton->setPalette(transparent);
    playButton->setGeometry(5, 5, 24, 24);
    playButton->setCheckable(true, QPixmap(MediaUrl::pauseIcon()));

    auto *rewind = new GraphicsButton(QPixmap(MediaUrl::rewindIcon()), this);
    rewind->setPalette(transparent);
    rewind->setGeometry(34, 5, 24, 24);

    closeButton = new GraphicsButton(QPixmap(MediaUrl::stopAndCloseIcon()), this);
    closeButton->setPalette(transparent);

    timeLabel = barLabel(QString(), this);
    // Without sound output the audio plays in silence: the bar says so each
    // time, the whole sentence as its tool tip.
    if (!SoundOutput::available()) {
        silenceLabel = barLabel(tr("No sound"), this);
        setToolTip(SoundOutput::silenceNoticeText());
    }

    connect(playButton, &GraphicsButton::clicked, this, &AudioWidget::playAudio);
    connect(rewind, &GraphicsButton::clicked, playButton, &GraphicsButton::setChecked);
    connect(rewind, &GraphicsButton::clicked, this, &AudioWidget::rewindAudioPlayerSlot);
    connect(closeButton, &GraphicsButton::clicked, this, [this] {
        player->stop();
        emit closeClicked();
    });
    connect(player, &MediaPlayer::positionChanged, this, [this](qint64 p) {
        position = p;
        showTime();
    });
    connect(player, &MediaPlayer::durationChanged, this, [this](qint64 d) {
        duration = d;
        showTime();
    });

    // Must come after the labels and the close button are made: `showTime()` and the resize event
    // both place them. A `sizeChange` sent from here finds no listener yet, so a host has to read
    // the first size itself.
    showTime();
    player->play();
    playButton->setChecked();
    setAudioSize(size);
}

AudioWidget::~AudioWidget()
{
    // Stopped at once, because `deleteLater()` waits for the event loop and the audio would play
    // on until then. The delay also lets a player signal still being delivered finish.
    if (player) {
        player->stop();
        player->deleteLater();
    }
}

QString AudioWidget::formatTime(qint64 ms)
{
    // Part seconds are cut off and negative times count as 0. 90500 ms gives 90 s, "1:30"; 3725000
    // ms gives 3725 s, "1:02:05".
    const qint64 seconds = qMax<qint64>(0, ms) / 1000;
    const qint64 h = seconds / 3600;
    const qint64 m = seconds / 60 % 60;
    const qint64 s = seconds % 60;
    if (h > 0)
        return QStringLiteral("%1:%2:%3").arg(h).arg(m, 2, 10, QLatin1Char('0')).arg(s, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2").arg(m).arg(s, 2, 10, QLatin1Char('0'));
}

QString AudioWidget::timeText() const { return timeLabel->text(); }

void AudioWidget::showTime()
{
    // The time played is held to the length: 91000 of 90000 ms reads "1:30 / 1:30". While the
    // length is still 0 it sets no limit, so 7000 ms reads "0:07 / 0:00".
    timeLabel->setText(formatTime(qMin(position, duration > 0 ? duration : position)) + QStringLiteral(" / ")
                       + formatTime(duration));
    // A time past an hour widens the bar, and its host with it.
    const int needed = naturalSize().width();
    // The bar only grows here. The resize leads to `placeItems()` and not back to this method, so
    // there is no loop.
    if (needed > size().width()) {
        resize(needed, size().height());
        emit sizeChange(needed);
    }
    placeItems();
}

QSize AudioWidget::naturalSize() const
{
    // Room for the time at its widest up to an hour, whatever it reads now.
    qreal right = kLabelsLeft
        + qMax(widestForm(timeLabel, QStringLiteral("00:00 / 00:00")), widestForm(timeLabel, timeLabel->text()));
    if (silenceLabel)
        right += kLabelGap + silenceLabel->boundingRect().width();
    // With a time 70 wide and no silence label this is 64 + 70 + 8 + 24 + 5 = 171. Rounding up
    // keeps a fraction of a pixel from being cut off.
    return QSize(int(std::ceil(right)) + kLabelGap + kButtonSize + kMargin, kBarHeight);
}

void AudioWidget::placeItems()
{
    const qreal middle = kBarHeight / 2.0;
    timeLabel->setPos(kLabelsLeft, std::floor(middle - timeLabel->boundingRect().height() / 2));
    if (silenceLabel) {
        // The same width as in `naturalSize()`; the two must stay equal, or this label would run
        // into the close button. It starts after the reserved room, not after the text as it reads
        // now, so it does not shift from "9:59" to "10:00".
        const qreal timeWidth =
            qMax(widestForm(timeLabel, QStringLiteral("00:00 / 00:00")), widestForm(timeLabel, timeLabel->text()));
        silenceLabel->setPos(std::ceil(kLabelsLeft + timeWidth + kLabelGap),
                             std::floor(middle - silenceLabel->boundingRect().height() / 2));
    }
    // The close button keeps to the bar's right end.
    closeButton->setGeometry(size().width() - kMargin - kButtonSize, 5, kButtonSize, kButtonSize);
}

void AudioWidget::resizeEvent(QGraphicsSceneResizeEvent *event)
{
    QGraphicsWidget::resizeEvent(event);
    placeItems();
}

void AudioWidget::playAudio()
{
    // Goes by the player's state, not the button's look, so a paused and a stopped audio both
    // start to play.
    if (player->state() == MediaPlayer::PlayingState)
        player->pause();
    else
        player->play();
}

void AudioWidget::setAudioSize(const QSize &s)
{
    // Never narrower than what it shows.
    resize(QSizeF(s.expandedTo(QSize(naturalSize().width(), 0))));
}

void AudioWidget::rewindAudioPlayerSlot()
{
    // The audio plays afterwards even if it was paused before.
    player->stop();
    player->play();
}
