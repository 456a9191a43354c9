/*
 * Shows search hits as a scrolling list of rows, or a "No results" label when there are none. Hits
 * arrive as maps or as ready records, and both ways end in loadHits(), which replaces the whole
 * list. A click on a row's arrow sends the page id up from the button through the row to the
 * popup's own pageSelected signal. The scroll area and the label share the popup's full area, and
 * the label is shown or hidden as the list changes.
 */
#include "readerscreen/searchlistpopup.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStyleOption>
#include <QVBoxLayout>

SearchListButton::SearchListButton(const QString &id, QWidget *parent)
    : QLabel(parent)
    , pageId(id)
{
    setText(QStringLiteral(" > "));
    setCursor(Qt::PointingHandCursor);
}

// The event isn't looked at, so any mouse button counts.
void SearchListButton::mouseReleaseEvent(QMouseEvent *) { emit clicked(pageId); }

SearchListElement::SearchListElement(const QString &pageId, const QString &word, const QString &pageLabel,
                                     QWidget *parent)
    : QWidget(parent)
{
    setStyleSheet(QStringLiteral("SearchListElement{background-color: #f3f6fa;}"));
    setFixedHeight(35);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(new QLabel(word, this), 1);
    layout->addWidget(new QLabel(pageLabel, this));
    auto *button = new SearchListButton(pageId, this);
    layout->addWidget(button);
    // The signal is passed on as it is; the rest of the row doesn't react to clicks.
    connect(button, &SearchListButton::clicked, this, &SearchListElement::pageSelected);
}

// A plain QWidget subclass doesn't paint its style sheet background by itself. Without this
// drawing, the colour set in the constructor wouldn't show.
void SearchListElement::paintEvent(QPaintEvent *)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

SearchListPopup::SearchListPopup(QWidget *parent)
    : QWidget(parent)
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::All, QPalette::Window, QColor(QStringLiteral("#D9DCE0")));
    setPalette(pal);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    scroll = new QScrollArea(this);
    scroll->setPalette(pal);
    scroll->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // No layout manages the scroll area or the label, so both are sized by hand here and again in
    // resizeEvent().
    scroll->resize(size());
    auto *list = new QWidget;
    list->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    scroll->setWidget(list);
    scroll->setWidgetResizable(true);
    listLayout = new QVBoxLayout(list);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->setSpacing(1);

    // Created after the scroll area and so stacked over it, which is why it must be hidden while
    // there are rows.
    noResults = new QLabel(tr("No results"), this);
    noResults->setAlignment(Qt::AlignCenter);
    noResults->setWordWrap(true);
    noResults->resize(size());
    noResults->show();
}

void SearchListPopup::clearElements()
{
    while (QLayoutItem *item = listLayout->takeAt(0)) {
        // Taking an item from the layout deletes neither the item nor its widget, so both are
        // deleted here. The stretch at the end has no widget, and deleting null does nothing.
        delete item->widget();
        delete item;
    }
    noResults->show();
}

// A key missing from a map gives an empty string; the hit still gets its row.
void SearchListPopup::loadElements(const QList<QVariantMap> &results)
{
    TermHits hits;
    hits.reserve(results.size());
    for (const QVariantMap &r : results)
        hits.append(TermHit{r.value(QStringLiteral("word")).toString(), r.value(QStringLiteral("page_id")).toString(),
                            r.value(QStringLiteral("page_label")).toString()});
    loadHits(hits);
}

void SearchListPopup::loadHits(const TermHits &hits)
{
    // Clearing also brings the label back, so an empty result can return at once with "No results"
    // showing.
    clearElements();
    if (hits.isEmpty())
        return;
    noResults->hide();
    for (const TermHit &hit : hits) {
        auto *row = new SearchListElement(hit.pageId, hit.word, hit.pageLabel);
        // The row is made without a parent; the layout gives it to the list widget, which then
        // owns it.
        listLayout->addWidget(row);
        connect(row, &SearchListElement::pageSelected, this, &SearchListPopup::pageSelected);
    }
    // The stretch takes the spare height, so a few rows stay at the top. It is cleared with the
    // rows, so reloading doesn't pile up stretches.
    listLayout->addStretch();
}

// Gives the rows in the order shown. The stretch has no widget, so the cast yields null and it is
// left out.
QList<SearchListElement *> SearchListPopup::rows() const
{
    QList<SearchListElement *> out;
    for (int i = 0; i < listLayout->count(); ++i)
        if (auto *row = qobject_cast<SearchListElement *>(listLayout->itemAt(i)->widget()))
            out << row;
    return out;
}

void SearchListPopup::resizeEvent(QResizeEvent *event)
{
    noResults->resize(event->size());
    scroll->resize(event->size());
}
