/*
 * Puts the tool bar above two stacked tile containers and passes signals between them. Tile
 * requests and the filter and order clicks leave as the page's own signals, while selection is
 * handled here: the bar's signals change the mode or the ticks, and the containers send their
 * totals straight back to the bar. The page's selection flag and the bar's button state are
 * separate copies that have to change together, which is why leaving the mode also resets the bar.
 */
#include "shell/archive/archivemainwidget.h"

#include "shell/archive/archiveelementscontainer.h"
#include "shell/archive/archivetoolbar.h"

#include <QLabel>
#include <QPointer>
#include <QStackedLayout>
#include <QVBoxLayout>

ArchiveMainWidget::ArchiveMainWidget(QWidget *parent)
    : QWidget(parent)
{
    setAutoFillBackground(true);
    setContentsMargins(0, 0, 0, 0);

    // Made without a parent; the main layout adopts it when it is added below.
    m_toolBar = new ArchiveToolBar;
    connect(m_toolBar, &ArchiveToolBar::selectionButtonClicked, this, &ArchiveMainWidget::toggleSelectionMode);
    connect(m_toolBar, &ArchiveToolBar::selectionQuit, this, &ArchiveMainWidget::disableSelectionMode);
    connect(m_toolBar, &ArchiveToolBar::filterButtonClicked, this, &ArchiveMainWidget::filterButtonClicked);
    connect(m_toolBar, &ArchiveToolBar::orderButtonClicked, this, &ArchiveMainWidget::orderButtonClicked);

    // Children from the start: the page stack shows its first page at once,
    // which would otherwise be a window of its own.
    ownElements = new ArchiveElementsContainer(this);
    sharedElements = new ArchiveElementsContainer(this);
    stack = new QStackedLayout;
    stack->addWidget(ownElements);
    stack->addWidget(sharedElements);
    stack->setCurrentIndex(0);
    // Both containers get the same wiring, so a request reads the same whichever page it came
    // from.
    for (ArchiveElementsContainer *container : {ownElements, sharedElements}) {
        connect(container, &ArchiveElementsContainer::showArchiveItem, this, &ArchiveMainWidget::showArchiveItem);
        connect(container, &ArchiveElementsContainer::shareArchiveItem, this, &ArchiveMainWidget::shareArchiveItem);
        connect(container, &ArchiveElementsContainer::deleteItem, this, &ArchiveMainWidget::deleteItem);
        connect(container, &ArchiveElementsContainer::showSelectedNumber, m_toolBar,
                &ArchiveToolBar::setSelectedNumber);
    }
    connect(m_toolBar, &ArchiveToolBar::selectAll, ownElements, &ArchiveElementsContainer::selectAll);
    connect(m_toolBar, &ArchiveToolBar::deselectAll, ownElements, &ArchiveElementsContainer::deselectAll);
    connect(m_toolBar, &ArchiveToolBar::deleteSelected, this, &ArchiveMainWidget::deleteSelectedItems);
    connect(m_toolBar, &ArchiveToolBar::showLocalElements, this, &ArchiveMainWidget::showLocalElements);
    connect(m_toolBar, &ArchiveToolBar::showSharedElements, this, &ArchiveMainWidget::showSharedElements);

    auto *line = new QLabel;
    line->setMaximumHeight(3);
    line->setFrameStyle(QFrame::HLine | QFrame::Raised);

    mainLayout = new QVBoxLayout(this);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    mainLayout->setSpacing(0);
    mainLayout->addWidget(m_toolBar);
    mainLayout->addWidget(line);
    // The stretch of 1 gives the stack the height left over by the bar and the line.
    mainLayout->addLayout(stack, 1);
}

ArchiveElementsContainer *ArchiveMainWidget::visibleContainer() const
{
    return stack->currentIndex() == 0 ? ownElements : sharedElements;
}

void ArchiveMainWidget::addLocalElement(Synchronizable *item) { ownElements->addElement(item); }

void ArchiveMainWidget::addSharedElement(Synchronizable *item) { sharedElements->addElement(item); }

void ArchiveMainWidget::clearElements()
{
    ownElements->clearElements();
    sharedElements->clearElements();
    // Emptying a container emits no total, so without this the bar would keep the old count and an
    // enabled delete button.
    m_toolBar->setSelectedNumber(0);
}

void ArchiveMainWidget::clearSharedElements()
{
    sharedElements->clearElements();
    m_toolBar->setSelectedNumber(0);
}

QStringList ArchiveMainWidget::getSelectedIds() const { return visibleContainer()->getSelectedIds(); }

// The bar's signal carries no state, so the flag is flipped here. It starts false, as the bar's
// button starts unchecked.
void ArchiveMainWidget::toggleSelectionMode()
{
    selectionMode = !selectionMode;
    visibleContainer()->setSelectionMode(selectionMode);
}

void ArchiveMainWidget::disableSelectionMode()
{
    selectionMode = false;
    visibleContainer()->setSelectionMode(false);
    // Besides clearing the ticks this emits a total of 0, which disables the bar's delete button.
    visibleContainer()->deselectAll();
    // Also unchecks the selection button, so the next click on it enters the mode again and
    // matches the flag.
    m_toolBar->resetButtons();
}

void ArchiveMainWidget::deleteSelectedItems()
{
    // The ids are copied before the first request, because a rebuild during the loop replaces the
    // tiles they were read from. With nothing selected the loop does not run.
    const QStringList ids = getSelectedIds();
    // Each request may rebuild the page (and, through its owner, end it).
    QPointer<ArchiveMainWidget> self(this);
    for (const QString &id : ids) {
        emit deleteItem(id);
        // The guarded pointer turns null if the page was destroyed during the emit; from then on
        // no member may be touched.
        if (!self)
            return;
    }
    // Tiles made by a rebuild have not been told of the mode, so it is applied again to the
    // visible container.
    visibleContainer()->setSelectionMode(selectionMode);
}

void ArchiveMainWidget::showLocalElements() { stack->setCurrentIndex(0); }

void ArchiveMainWidget::showSharedElements() { stack->setCurrentIndex(1); }
