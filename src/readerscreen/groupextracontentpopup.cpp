/*
 * Shows the contents of a group as a scrolling column of clickable rows of one fixed size. Each
 * loadElements call throws the old rows away, builds one row per item from its id, title and type,
 * sets the heights for the new count and shows the popup. A click travels as a signal that carries
 * the content's id, from the row through the popup to whoever listens there; the popup neither
 * opens the content nor hides itself.
 */
#include "readerscreen/groupextracontentpopup.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QScrollArea>
#include <QVBoxLayout>

#include "foundation/iconpaths.h"
#include "issuedata/areaicons.h"

GroupExtraContentElement::GroupExtraContentElement(const QString &elementId, const QString &title, const QString &type,
                                                   QWidget *parent)
    : QWidget(parent)
    , id(elementId)
{
    // Both palettes are prepared once, and entering or leaving the row only swaps them. They show
    // because the row fills its own background with the Window colour.
    normalPalette = palette();
    normalPalette.setColor(QPalette::All, QPalette::Window, QColor(QStringLiteral("#FFFFFF")));
    hoverPalette = palette();
    hoverPalette.setColor(QPalette::All, QPalette::Window, QColor(QStringLiteral("#dedede")));
    setAutoFillBackground(true);
    setCursor(Qt::PointingHandCursor);
    // Equal minimum and maximum sizes pin the row, and the popup's height sums count on that.
    setMinimumSize(elementSize());
    setMaximumSize(elementSize());
    setPalette(normalPalette);

    auto *icon = new QLabel(this);
    icon->setPixmap(QPixmap(IconPaths::getExtraContentSmallIcon(type, id)));
    auto *titleLabel = new QLabel(title.isEmpty() ? QStringLiteral("Nessun titolo") : title, this);
    titleLabel->setStyleSheet(
        QStringLiteral("text-align: left; font-size: 14px; padding-left: 4px; padding-right: 4px"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(icon, 0, Qt::AlignCenter);
    layout->addWidget(titleLabel, 1, Qt::AlignCenter);
}

QSize GroupExtraContentElement::elementSize() { return QSize(290, 40); }

// Accepted here, the press does not go on to the parent widget, and the row gets the release that
// opens the content.
void GroupExtraContentElement::mousePressEvent(QMouseEvent *event) { event->accept(); }

void GroupExtraContentElement::mouseReleaseEvent(QMouseEvent *) { emit openGroupExtraContentElement(id); }

void GroupExtraContentElement::enterEvent(QEvent *) { setPalette(hoverPalette); }

void GroupExtraContentElement::leaveEvent(QEvent *) { setPalette(normalPalette); }

GroupExtraContentPopup::GroupExtraContentPopup(QWidget *parent)
    : QWidget(parent)
{
    setWindowFlags(Qt::FramelessWindowHint);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::All, QPalette::Window, QColor(QStringLiteral("#BBBBBB")));
    setPalette(pal);

    const int rowWidth = GroupExtraContentElement::elementSize().width();
    list = new QWidget;
    list->setAutoFillBackground(true);
    list->setFixedWidth(rowWidth);

    scroll = new QScrollArea(this);
    scroll->setAutoFillBackground(true);
    scroll->setFixedWidth(rowWidth);
    scroll->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The list is as wide as the scroll area, so a vertical bar covers part of it; without this
    // policy a horizontal bar would appear too.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(list);
    scroll->setWidgetResizable(false);

    // The 4 extra pixels here, and in the height set by loadElements, leave the grey background
    // visible around the list.
    setFixedWidth(rowWidth + 4);
    setContentsMargins(2, 0, 0, 0);

    listLayout = new QVBoxLayout(list);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->setSpacing(0);
    outerLayout = new QVBoxLayout(this);
    outerLayout->setContentsMargins(0, 0, 0, 0);
    outerLayout->setSpacing(0);
    outerLayout->addWidget(scroll, 1);
}

void GroupExtraContentPopup::clearElements()
{
    // takeAt hands over the layout item but not its widget, so both are deleted. The rows go at
    // once, and pointers to them end here.
    while (QLayoutItem *item = listLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
}

void GroupExtraContentPopup::loadElements(const QList<QVariantMap> &items)
{
    clearElements();
    for (const QVariantMap &item : items) {
        auto *row = new GroupExtraContentElement(item.value(QStringLiteral("id")).toString(),
                                                 item.value(QStringLiteral("title")).toString(),
                                                 item.value(QStringLiteral("type")).toString());
        // The row is made without a parent; adding it to the layout gives it to the list widget.
        listLayout->addWidget(row);
        connect(row, &GroupExtraContentElement::openGroupExtraContentElement, this,
                &GroupExtraContentPopup::openGroupExtraContentElement);
    }
    const int n = items.size();
    const int h = GroupExtraContentElement::elementSize().height();
    // The scroll area does not resize its widget, so this minimum is what makes the list tall
    // enough for its rows.
    list->setMinimumHeight((h + 1) * n + 1);
    // Each row counts 41 pixels, plus 1: three rows give 124. Both branches agree at eight rows,
    // 329, and from there on the list scrolls. No items give 1, and the popup still shows.
    const int visible = n <= 8 ? (h + 1) * n + 1 : 8 * h + 9;
    scroll->setFixedHeight(visible);
    setFixedHeight(visible + 4);
    show();
}
