/*
 * Draws a picture button and a white progress bar in a graphics scene, and turns mouse input on
 * them into signals. The button picks one of two pictures from its checkable and checked flags.
 * The bar keeps its position in pixels of its own width: setValue works it out from a playing
 * time, once a positive duration is set, while presses and drags set it directly and send it on in
 * pixels.
 */
#include "readerscreen/graphicsbutton.h"

#include <QGraphicsSceneMouseEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPalette>

GraphicsButton::GraphicsButton(const QPixmap &pm, QGraphicsWidget *parent)
    : QGraphicsWidget(parent)
    , pixmap(pm)
{
    setAcceptedMouseButtons(Qt::LeftButton);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setBrush(QPalette::All, QPalette::Window, QBrush(Qt::gray));
    setPalette(pal);
}

void GraphicsButton::setPixmap(const QPixmap &pm) { pixmap = pm; }

void GraphicsButton::setCheckedPixmap(const QPixmap &pm) { checkedPixmap = pm; }

// Turning this on replaces the checked picture even when none is passed, so setCheckedPixmap has
// to come after it in that case.
void GraphicsButton::setCheckable(bool c, const QPixmap &pm)
{
    checkable = c;
    if (c)
        checkedPixmap = pm;
}

void GraphicsButton::setId(const QString &newId) { id = newId; }

bool GraphicsButton::isCheckable() const { return checkable; }

bool GraphicsButton::isChecked() const { return checkable && checked; }

const QPixmap &GraphicsButton::currentPixmap() const { return (checkable && checked) ? checkedPixmap : pixmap; }

void GraphicsButton::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    const QPixmap &pm = currentPixmap();
    painter->drawPixmap(QRectF(0, 0, size().width(), size().height()), pm, QRectF(0, 0, pm.width(), pm.height()));
}

void GraphicsButton::setChecked()
{
    checked = true;
    update();
}

void GraphicsButton::setUnchecked()
{
    checked = false;
    update();
}

// Sent to several buttons, one id works as a radio group: the button that has it becomes checked,
// the others unchecked, and toggled is not emitted.
void GraphicsButton::checkButtonId(const QString &other)
{
    checked = (other == id);
    update();
}

// Accepting the press makes the button the mouse grabber, which is what brings the release to it.
void GraphicsButton::mousePressEvent(QGraphicsSceneMouseEvent *event) { event->accept(); }

void GraphicsButton::mouseReleaseEvent(QGraphicsSceneMouseEvent *)
{
    if (checkable) {
        checked = !checked;
        emit toggled(checked);
    }
    // The check has already flipped when these signals go out, and the id goes last, so a slot
    // that answers it with checkButtonId has the final word on the state.
    emit clicked();
    update();
    emit sendButtonId(id);
}

GraphicsSlider::GraphicsSlider(QGraphicsWidget *parent)
    : QGraphicsWidget(parent)
{
    position = static_cast<qint64>(size().width() - 1);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setBrush(QPalette::All, QPalette::Window, QBrush(Qt::black));
    setPalette(pal);
    setOpacity(0.8);
    setMinimumHeight(35);
    setMaximumHeight(35);
}

qint64 GraphicsSlider::getMaximum() const { return static_cast<qint64>(size().width() - 1); }

void GraphicsSlider::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    QLinearGradient gradient(0, 0, 0, 5);
    gradient.setColorAt(0, QColor(QStringLiteral("#FFFFFF")));
    gradient.setColorAt(1, QColor(QStringLiteral("#FFFFFF")));
    painter->setBrush(gradient);
    painter->setPen(Qt::NoPen);
    const qreal h = size().height();
    // A bar of width 0 starts at position -1, which is drawn as 0.
    const int right = position >= 0 ? static_cast<int>(position) : 0;
    const int top = static_cast<int>(h / 2 - 3);
    const int bottom = static_cast<int>(h / 2 + 3);
    painter->drawRect(QRect(QPoint(0, top), QPoint(right, bottom)));
}

void GraphicsSlider::setVideoDuration(qlonglong d) { duration = d; }

void GraphicsSlider::setValue(qlonglong videoPos)
{
    if (duration <= 0)
        return;
    // With a width of 400 and a duration of 1000, time 250 gives 99999 / 1000, cut to 99, and time
    // 1000 gives 399, the same as getMaximum().
    position =
        static_cast<qint64>((size().width() * static_cast<double>(videoPos) - 1) / static_cast<double>(duration));
    update();
}

void GraphicsSlider::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    position = static_cast<qint64>(event->pos().x());
    update();
    emit valueChange(position);
}

void GraphicsSlider::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    // A drag goes on outside the bar, so x is held between 0 and getMaximum(): at width 400, -5
    // becomes 0 and 450 becomes 399.
    qreal x = event->pos().x();
    const qreal maxX = size().width() - 1;
    if (x < 0)
        x = 0;
    if (x > maxX)
        x = maxX;
    position = static_cast<qint64>(x);
    update();
    emit valueChange(position);
}
