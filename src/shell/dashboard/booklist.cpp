/*
 * Lays out a single row of fixed height inside a scroll area and can empty it again. m_codes and
 * m_tiles are read as parallel lists, where the index of a code is the index of its tile, so they
 * must change together.
 */
#include "shell/dashboard/booklist.h"

#include "foundation/iconpaths.h"
#include "shell/dashboard/bookthumb.h"

#include <QHBoxLayout>
#include <QPixmap>

BookList::BookList(QWidget *parent)
    : QScrollArea(parent)
{
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_palette = palette();
    m_palette.setBrush(QPalette::Window, QBrush(QPixmap(IconPaths::getBookInfoPattern())));
    setPalette(m_palette);

    m_inner = new QWidget;
    m_row = new QHBoxLayout(m_inner);
    m_row->setSpacing(20);
    m_row->setContentsMargins(10, 0, 10, 0);
    m_inner->setAutoFillBackground(true);
    m_inner->setPalette(m_palette);

    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_inner->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setMinimumSize(250, 320);
    setMaximumHeight(320);
    setWidgetResizable(true);
    setWidget(m_inner);
    setContentsMargins(0, 0, 0, 0);
}

BookList::BookList(const QList<QStringList> & /*books*/, QWidget *parent)
    : BookList(parent)
{}

void BookList::clear()
{
    // takeAt() hands over the layout item but not its widget, which remains a child of m_inner. It
    // is therefore hidden at once and deleted later from the event loop.
    while (QLayoutItem *item = m_row->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    m_codes.clear();
    m_tiles.clear();
}

void BookList::updateIssueThumb(const QString &issueCode)
{
    // With a repeated code only the first tile is reloaded.
    const int i = m_codes.indexOf(issueCode);
    if (i >= 0 && i < m_tiles.size())
        m_tiles.at(i)->reloadThumbnail();
}

void BookList::addStretch() { m_row->addStretch(); }
