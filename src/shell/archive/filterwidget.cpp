/*
 * Builds a small popup with a row for each filter on offer and reports the user's choice. A
 * release on a row emits that row's filter value, which the popup passes on unchanged under the
 * same signal name; the close button emits popupClosed. Neither hides the popup, so its owner has
 * to act on both signals. The filter in force is read once, at construction, and only decides
 * which row is bold.
 */
#include "shell/archive/filterwidget.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// ---- FilterWidgetElement ---------------------------------------------------------

FilterWidgetElement::FilterWidgetElement(const QString &text, bool p_selected, ArchiveFilter p_id, QWidget *parent)
    : QWidget(parent)
    , id(p_id)
    , selected(p_selected)
{
    setAutoFillBackground(true);
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(40);
    setMaximumHeight(40);
    // Both palettes are prepared once and swapped on enter and leave. They show because the row
    // fills its own background.
    normalPalette = palette();
    normalPalette.setColor(QPalette::All, QPalette::Window, QColor(QStringLiteral("#FFFFFF")));
    hoverPalette = palette();
    hoverPalette.setColor(QPalette::All, QPalette::Window, QColor(QStringLiteral("#dedede")));
    setPalette(normalPalette);

    auto *box = new QHBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    auto *label = new QLabel(text, this);
    label->setAlignment(Qt::AlignCenter);
    QFont font = label->font();
    font.setWeight(selected ? QFont::Bold : QFont::Normal);
    label->setFont(font);
    box->addWidget(label, 1);
}

// Empty on purpose of effect: the base version ignores the press, which would then go to the
// parent along with the release this row waits for.
void FilterWidgetElement::mousePressEvent(QMouseEvent *) {}

void FilterWidgetElement::mouseReleaseEvent(QMouseEvent *) { emit buttonClicked(id); }

void FilterWidgetElement::enterEvent(QEvent *) { setPalette(hoverPalette); }

void FilterWidgetElement::leaveEvent(QEvent *) { setPalette(normalPalette); }

// ---- FilterWidget ----------------------------------------------------------------

FilterWidget::FilterWidget(ArchiveFilter currentFilter, QWidget *parent)
    : QWidget(parent)
{
    setAutoFillBackground(true);
    // The four rows of 40 take 160 of the 220 in height, leaving 60 for the close button.
    setMinimumSize(250, 220);
    setMaximumSize(250, 220);
    // With a parent the popup becomes a frameless dialog that blocks its parent window; without
    // one it keeps the default window flags.
    if (parent) {
        setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
        setWindowModality(Qt::WindowModal);
    }

    auto *closeButton = new QPushButton(tr("Close"), this);
    connect(closeButton, &QPushButton::clicked, this, &FilterWidget::popupClosed);

    auto *container = new QWidget(this);
    container->setAutoFillBackground(true);
    container->setContentsMargins(0, 0, 0, 0);
    auto *rowsBox = new QVBoxLayout(container);
    rowsBox->setContentsMargins(0, 0, 0, 0);
    rowsBox->setSpacing(0);
    const QList<QPair<QString, ArchiveFilter>> choices = {
        {tr("All"), ArchiveFilters::All},
        {tr("Text Notes"), ArchiveFilters::TextNotes},
        {tr("Vocal Notes"), ArchiveFilters::VocalNotes},
        {tr("Screenshots"), ArchiveFilters::ScreenCaptures},
    };
    for (const auto &choice : choices) {
        // With filter 3 the "Vocal Notes" row is bold. Notebooks (1) and hyperlink notes (4) have
        // no row, so with either in force none is bold.
        auto *row = new FilterWidgetElement(choice.first, choice.second == currentFilter, choice.second, container);
        connect(row, &FilterWidgetElement::buttonClicked, this, &FilterWidget::buttonClicked);
        rowsBox->addWidget(row);
    }

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(container);
    layout->addWidget(closeButton, 0, Qt::AlignCenter);
}

// The search is recursive, which it needs to be: the rows are children of the inner container, not
// of the popup.
QList<FilterWidgetElement *> FilterWidget::rows() const { return findChildren<FilterWidgetElement *>(); }
