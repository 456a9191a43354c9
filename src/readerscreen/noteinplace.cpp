/*
 * Shows a page note as a small icon and tells a click from a drag. Both constructors end in
 * place(), which keeps the page geometry and turns page fractions into a position; a release after
 * a drag does the reverse with the same geometry. Press, move and release work together through
 * isMoving, savedPos and currentPos. The new place is only reported by signal, so storing it is
 * left to the receiver.
 */
#include "readerscreen/noteinplace.h"

#include <QCursor>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QtMath>

#include "foundation/iconpaths.h"

namespace {
const qreal kIconSize = 25;

// A fraction of the page, kept within 0 … 1; a page without size gives 0.
double pageFraction(double value)
{
    // A zero scale or page size makes the caller divide by zero; this catches the resulting
    // infinity or NaN before clamping.
    if (!qIsFinite(value))
        return 0;
    return qBound(0.0, value, 1.0);
}
} // namespace

NoteInplace::NoteInplace(const QVariantMap &note, QGraphicsItem *parent)
    : QGraphicsWidget(parent)
{
    noteId = note.value(QStringLiteral("id")).toInt();
    type = note.value(QStringLiteral("type")).toString();
    place(note.value(QStringLiteral("x")).toDouble(), note.value(QStringLiteral("y")).toDouble(), note);
}

NoteInplace::NoteInplace(const NoteRecord &note, const QVariantMap &pageGeometry, QGraphicsItem *parent)
    : QGraphicsWidget(parent)
{
    noteId = note.id;
    type = note.type;
    place(note.x, note.y, pageGeometry);
}

void NoteInplace::place(double x, double y, const QVariantMap &pageGeometry)
{
    isMoving = false;

    setCursor(Qt::OpenHandCursor);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setBrush(QPalette::All, QPalette::Window, QBrush(Qt::transparent));
    setPalette(pal);
    setAcceptDrops(true);
    setAcceptHoverEvents(true);
    setMinimumSize(kIconSize, kIconSize);
    setMaximumSize(kIconSize, kIconSize);

    pageCurrentWidth = pageGeometry.value(QStringLiteral("pageCurrentWidth")).toDouble();
    pageCurrentHeight = pageGeometry.value(QStringLiteral("pageCurrentHeight")).toDouble();
    pageXOffset = pageGeometry.value(QStringLiteral("pageXOffset")).toDouble();
    pageYOffset = pageGeometry.value(QStringLiteral("pageYOffset")).toDouble();
    pageScale = pageGeometry.value(QStringLiteral("pageScale")).toDouble();

    // With scale 2, width 500 and offset 10, x = 0.5 gives 2 * (250 + 10) = 520.
    const QPointF p(pageScale * (x * pageCurrentWidth + pageXOffset),
                    pageScale * (y * pageCurrentHeight + pageYOffset));
    savedPos = p;
    currentPos = p;
    setGeometry(QRectF(p + QPointF(1, 1), QSizeF(kIconSize, kIconSize)));
}

int NoteInplace::getNoteId() const { return noteId; }

void NoteInplace::setNoteId(int id) { noteId = id; }

void NoteInplace::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    const QString path = IconPaths::getNoteInplaceIcon(type);
    if (path.isEmpty())
        return;
    const QPixmap pm =
        QPixmap(path).scaled(int(kIconSize), int(kIconSize), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    painter->drawPixmap(0, 0, pm);
}

void NoteInplace::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    // Accepting the press makes this item the mouse grabber, so the moves and the release reach
    // it.
    event->accept();
    emit noteInplaceButtonPress();
}

void NoteInplace::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    // One move event is enough to make the press a drag; the release then no longer counts as a
    // click.
    isMoving = true;
    const double left = pageScale * pageXOffset;
    const double top = pageScale * pageYOffset;
    const double right = pageScale * (pageXOffset + pageCurrentWidth);
    const double bottom = pageScale * (pageYOffset + pageCurrentHeight);
    const QPointF s = event->scenePos();
    double x = s.x();
    double y = s.y();
    // The icon's top-left corner follows the pointer, held back so that the whole square stays on
    // the page: with left 20 and right 1020, x stops at 995.
    if (x < left)
        x = left;
    else if (x > right - kIconSize)
        x = right - kIconSize;
    if (y < top)
        y = top;
    else if (y > bottom - kIconSize)
        y = bottom - kIconSize;
    const QPointF target(x, y);
    // setPos takes parent coordinates, while the limits and currentPos are in scene units.
    setPos(parentItem() ? parentItem()->mapFromScene(target) : target);
    currentPos = target;
}

void NoteInplace::mouseReleaseEvent(QGraphicsSceneMouseEvent *)
{
    if (isMoving) {
        // A drag that ends where it began reports nothing.
        if (currentPos.x() != savedPos.x() || currentPos.y() != savedPos.y()) {
            savedPos = currentPos;
            // Inverse of place(): with the numbers there, (520 / 2 - 10) / 500 is 0.5 again.
            const double fx = pageFraction((currentPos.x() / pageScale - pageXOffset) / pageCurrentWidth);
            const double fy = pageFraction((currentPos.y() / pageScale - pageYOffset) / pageCurrentHeight);
            emit noteInplaceChangePosition(noteId, fx, fy);
        }
    } else {
        emit noteInplaceClicked(noteId, type);
    }
    isMoving = false;
}
