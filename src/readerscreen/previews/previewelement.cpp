#include "readerscreen/previews/previewelement.h"

#include "foundation/iconpaths.h"
#include "issuedata/issuemanager.h"

#include <QHash>
#include <QImageReader>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <utility>

namespace {

// The card inside the tile's 20-pixel frame: two columns of 80 pixels, rows
// of 100 (thumbnail), 20 (page label) and 26 (extras icons).
const QRect CARD(20, 20, 160, 146);
const int COLUMN_WIDTH = 80;
const int IMAGE_HEIGHT = 100;
const int LABEL_HEIGHT = 20;
const int ICONS_HEIGHT = 26;
const int ICON_SIZE = 20;
const int BORDER_WIDTH = 2;
const QColor BORDER_COLOR(0x00, 0x73, 0xcf);

} // namespace

PreviewElement::PreviewElement(QWidget *parent)
    : QWidget(parent)
{
    resize(tileSize());
    setMinimumSize(tileSize());
}

void PreviewElement::setLeftPage(const QString &thumbnailPath, int position, const QString &label, Thumbnail when)
{
    fill(m_left, thumbnailPath, position, label, when);
    update();
}

void PreviewElement::setRightPage(const QString &thumbnailPath, int position, const QString &label, Thumbnail when)
{
    fill(m_right, thumbnailPath, position, label, when);
    update();
}

void PreviewElement::fill(Half &half, const QString &thumbnailPath, int position, const QString &label, Thumbnail when)
{
    half.pendingThumbnail.clear();
    half.thumbnail = QPixmap();
    if (when == Thumbnail::Now)
        half.thumbnail = readThumbnail(thumbnailPath);
    else
        half.pendingThumbnail = thumbnailPath;
    half.label = label;
    half.iconTypes = extrasTypes(position);
    half.position = position;
}

void PreviewElement::loadThumbnails()
{
    for (Half *half : {&m_left, &m_right}) {
        if (!half->pendingThumbnail.isEmpty())
            half->thumbnail = readThumbnail(std::exchange(half->pendingThumbnail, QString()));
    }
}

void PreviewElement::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

bool PreviewElement::containsPosition(int position) const
{
    return position == m_left.position || position == m_left.position + 1 || position == m_right.position
        || position == m_right.position - 1;
}

int PreviewElement::positionAt(const QPoint &point) const
{
    // The tile splits between its two columns; the frame beside a column
    // belongs to it. A press on an empty half takes the tile's one page.
    const bool onLeft = point.x() < CARD.left() + COLUMN_WIDTH;
    const int pressed = onLeft ? m_left.position : m_right.position;
    if (pressed != -1)
        return pressed;
    return onLeft ? m_right.position : m_left.position;
}

void PreviewElement::mousePressEvent(QMouseEvent *event)
{
    // The page pressed opens; in double-page view the reader shows the
    // spread that holds it.
    emit clicked(positionAt(event->pos()));
}

void PreviewElement::enterEvent(QEvent *event)
{
    Q_UNUSED(event)
    m_hovered = true;
    update();
}

void PreviewElement::leaveEvent(QEvent *event)
{
    Q_UNUSED(event)
    m_hovered = false;
    update();
}

void PreviewElement::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    loadThumbnails();
    QPainter painter(this);
    painter.fillRect(CARD, palette().window());
    paintHalf(painter, m_left, CARD.left());
    paintHalf(painter, m_right, CARD.left() + COLUMN_WIDTH);
    if (showsBorder()) {
        // The border lies on the tile's own edge, in its frame.
        const QRect r = rect();
        painter.fillRect(QRect(r.left(), r.top(), r.width(), BORDER_WIDTH), BORDER_COLOR);
        painter.fillRect(QRect(r.left(), r.bottom() - BORDER_WIDTH + 1, r.width(), BORDER_WIDTH), BORDER_COLOR);
        painter.fillRect(QRect(r.left(), r.top(), BORDER_WIDTH, r.height()), BORDER_COLOR);
        painter.fillRect(QRect(r.right() - BORDER_WIDTH + 1, r.top(), BORDER_WIDTH, r.height()), BORDER_COLOR);
    }
}

void PreviewElement::paintHalf(QPainter &painter, const Half &half, int x) const
{
    // The thumbnail at the column's left edge, centred in its row; the label
    // and the icons centred in theirs.
    const int top = CARD.top();
    if (!half.thumbnail.isNull()) {
        const QSize size = half.thumbnail.size() / half.thumbnail.devicePixelRatio();
        painter.drawPixmap(QRect(QPoint(x, top + (IMAGE_HEIGHT - size.height()) / 2), size), half.thumbnail);
    }
    if (!half.label.isEmpty()) {
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(QRect(x, top + IMAGE_HEIGHT, COLUMN_WIDTH, LABEL_HEIGHT), Qt::AlignCenter, half.label);
    }
    if (half.iconTypes.isEmpty())
        return;
    // The row of icons stays inside its column: when they do not fit side
    // by side at their size, each gets an equal share of the column.
    const int count = half.iconTypes.size();
    const int step = qMin(ICON_SIZE, COLUMN_WIDTH / count);
    int iconX = x + (COLUMN_WIDTH - step * count) / 2;
    const int iconTop = top + IMAGE_HEIGHT + LABEL_HEIGHT;
    for (const QString &type : half.iconTypes) {
        const QPixmap icon = extrasIcon(type);
        if (!icon.isNull()) {
            QSize size = icon.size() / icon.devicePixelRatio();
            if (size.width() > step || size.height() > step)
                size.scale(step, step, Qt::KeepAspectRatio);
            const QRect target(QPoint(iconX + (step - size.width()) / 2, iconTop + (ICONS_HEIGHT - size.height()) / 2),
                               size);
            if (target.size() == icon.size() / icon.devicePixelRatio()) {
                painter.drawPixmap(target, icon);
            } else {
                painter.save();
                painter.setRenderHint(QPainter::SmoothPixmapTransform);
                painter.drawPixmap(target, icon);
                painter.restore();
            }
        }
        iconX += step;
    }
}

QStringList PreviewElement::extrasTypes(int position)
{
    // One icon per kind of extra content, in the order of the first area of
    // each kind; rich-text areas have none.
    QStringList types;
    if (position < 0)
        return types;
    IssueManager *issue = IssueManager::getInstance();
    const QStringList areaIds = issue->getAreaIdsByPosition(position);
    for (const QString &areaId : areaIds) {
        const QString type = issue->areaRecord(areaId).extraType;
        if (type == QLatin1String("richText") || types.contains(type))
            continue;
        types.append(type);
    }
    return types;
}

QPixmap PreviewElement::extrasIcon(const QString &type)
{
    // A few kinds of extra content serve every tile of a book.
    static QHash<QString, QPixmap> icons;
    auto it = icons.constFind(type);
    if (it == icons.constEnd()) {
        const QPixmap pixmap(IconPaths::getExtraContentTypeIcon(type, QString()));
        it = icons.insert(type,
                          pixmap.isNull()
                              ? pixmap
                              : pixmap.scaled(ICON_SIZE, ICON_SIZE, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    return it.value();
}

QPixmap PreviewElement::readThumbnail(const QString &thumbnailPath)
{
    // A missing or unreadable thumbnail leaves the image empty; the label
    // below still names the page. The reader decodes straight to the tile's
    // size where the format allows.
    if (thumbnailPath.isEmpty())
        return QPixmap();
    QImageReader reader(thumbnailPath);
    const QSize fullSize = reader.size();
    if (fullSize.isValid())
        reader.setScaledSize(fullSize.scaled(COLUMN_WIDTH, IMAGE_HEIGHT, Qt::KeepAspectRatio));
    QImage thumbnail = reader.read();
    if (thumbnail.isNull())
        return QPixmap();
    if (thumbnail.width() > COLUMN_WIDTH || thumbnail.height() > IMAGE_HEIGHT)
        thumbnail = thumbnail.scaled(COLUMN_WIDTH, IMAGE_HEIGHT, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return QPixmap::fromImage(thumbnail);
}
