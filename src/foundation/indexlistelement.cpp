/*
 * Lays out one clickable row from the values given to the constructor and keeps its id and type
 * for later. On a mouse release those two decide whether a note or a page is asked for, and a
 * request to close the popup follows. Painting is overridden so that the background from the style
 * sheet shows.
 */
#include "foundation/indexlistelement.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QStyleOption>
#include <QVBoxLayout>

IndexListElement::IndexListElement(const QString &type, const QString &id, const QString &iconPath, const QString &text,
                                   const QString &rightText, const QString &subtitle, QWidget *parent)
    : QWidget(parent)
    , m_id(id)
    , m_type(type)
{
    setStyleSheet(QStringLiteral("IndexListElement{background-color: #f3f6fa;}"));

    auto *iconLabel = new QLabel(this);
    if (!iconPath.isEmpty())
        iconLabel->setPixmap(QPixmap(iconPath));

    auto *textLabel = new QLabel(this);
    textLabel->setWordWrap(false);
    textLabel->setMaximumWidth(350);
    // Splitting an empty text still gives one empty part, so first() always has an element.
    // "Title\nBody" shows as "Title", while the tooltip keeps both lines.
    textLabel->setText(text.split(QLatin1Char('\n')).first());
    textLabel->setToolTip(text);

    m_rightLabel = new QLabel(rightText, this);

    auto *layout = new QHBoxLayout(this);
    layout->addWidget(iconLabel);

    if (subtitle.isEmpty()) {
        layout->addWidget(textLabel, 1);
        // Equal minimum and maximum fix the row's height: 45 pixels with one line of text, 60 with
        // a subtitle.
        setMinimumHeight(45);
        setMaximumHeight(45);
    } else {
        setMinimumHeight(60);
        setMaximumHeight(60);
        auto *subtitleLabel = new QLabel(subtitle, this);
        subtitleLabel->setStyleSheet(QStringLiteral("QLabel{color: gray; font-size:0.8em}"));
        auto *column = new QVBoxLayout;
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        column->addWidget(textLabel);
        column->addWidget(subtitleLabel);
        layout->addLayout(column, 1);
    }
    layout->addStretch(1);
    layout->addWidget(m_rightLabel);
}

IndexListElement::~IndexListElement() = default;

void IndexListElement::hideRightLabel() { m_rightLabel->hide(); }

void IndexListElement::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    // The type is matched by substring, so a longer type that contains either word also counts as
    // a note.
    if (m_type.contains(QLatin1String("articleNote")) || m_type.contains(QLatin1String("pageNote")))
        emit noteSelected(m_id, m_type);
    else
        emit pageSelected(m_id);
    emit closeIndexPopup();
}

void IndexListElement::paintEvent(QPaintEvent *)
{
    // A QWidget subclass does not draw its style sheet background by itself; without this
    // primitive the colour set in the constructor would not appear.
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
