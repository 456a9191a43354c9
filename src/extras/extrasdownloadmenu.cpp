/*
 * Shows an issue's sections as a tree of label rows and allows one download at a time.
 * loadSections numbers the rows, and that index is how clicks, sections and rows find each other
 * through menuLabelAtIndex. The click slots check m_runningIndex (-1 when idle) and emit a
 * request; the results come back through the public slots, which refresh the row with
 * fixItemsStatus and free m_runningIndex. loadSections has to run first, since a download request
 * carries the issue code it stored.
 */
#include "extras/extrasdownloadmenu.h"

#include "accounts/onlinestatus.h"
#include "extras/extrasmanager.h"
#include "extras/extrasmenulabel.h"
#include "extras/extrassection.h"
#include "foundation/messagebox.h"

#include <QDebug>
#include <QHeaderView>

ExtrasDownloadMenu::ExtrasDownloadMenu(QWidget *parent)
    : QTreeWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setHeaderHidden(true);
    setColumnCount(1);
    header()->setSectionResizeMode(QHeaderView::Stretch);
    setAlternatingRowColors(true);
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::NoSelection);
}

ExtrasMenuLabel *ExtrasDownloadMenu::labelOf(QTreeWidgetItem *item) const
{
    return item ? qobject_cast<ExtrasMenuLabel *>(itemWidget(item, 0)) : nullptr;
}

ExtrasMenuLabel *ExtrasDownloadMenu::createMenuLabel(int index, ExtrasSection *section)
{
    if (!section)
        return nullptr;
    // The section remembers its row number, so a signal that carries only the section can find the
    // row again.
    section->menuIndex = index;
    auto *label = new ExtrasMenuLabel(index, section);
    connect(label, &ExtrasMenuLabel::downloadButtonClicked, this, &ExtrasDownloadMenu::itemDownloadClicked);
    connect(label, &ExtrasMenuLabel::stopDownloadButtonClicked, this, &ExtrasDownloadMenu::stopItemDownloadClicked);
    connect(label, &ExtrasMenuLabel::deleteButtonClicked, this, &ExtrasDownloadMenu::itemDeleteClicked);
    ++m_rowCounter;
    return label;
}

void ExtrasDownloadMenu::loadSections(const QString &issueCode, const QList<ExtrasSection *> &sections)
{
    m_issueCode = issueCode;
    m_rowCounter = 0;
    clear();
    QTreeWidgetItem *lastTop = nullptr;
    for (ExtrasSection *section : sections) {
        // Numbers follow the display order, parents before children: a section with two children
        // takes 0, 1 and 2, and the next section gets 3.
        ExtrasMenuLabel *label = createMenuLabel(m_rowCounter, section);
        if (!label)
            continue;
        if (section->isChild) {
            if (lastTop) {
                auto *item = new QTreeWidgetItem(lastTop);
                setItemWidget(item, 0, label);
            } else {
                delete label; // no row, the index stays taken
            }
        } else {
            lastTop = new QTreeWidgetItem(this);
            setItemWidget(lastTop, 0, label);
            for (ExtrasSection *child : qAsConst(section->children)) {
                ExtrasMenuLabel *childLabel = createMenuLabel(m_rowCounter, child);
                if (!childLabel)
                    continue;
                auto *item = new QTreeWidgetItem(lastTop);
                setItemWidget(item, 0, childLabel);
            }
        }
        // Has to come after the rows are in place, since the state is written to the row found by
        // index.
        fixItemsStatus(section);
    }
    scrollToTop();
}

void ExtrasDownloadMenu::fixItemsStatus(ExtrasSection *section)
{
    if (!section)
        return;
    ExtrasManager *model = ExtrasManager::getInstance();
    int complete = 0;
    int last = 0;
    for (const QString &page : qAsConst(section->pages)) {
        last = model->getPageDownloadState(page);
        if (last == 2)
            ++complete;
    }
    // All pages complete gives 2, and a mix such as 2, 0, 2 gives 1. With no complete page the
    // last page's state is taken, so 0, 0, 1 gives 1; an empty list gives 0.
    int state = (complete == section->pages.size() || complete == 0) ? last : 1;
    section->downloadState = state;
    ExtrasMenuLabel *row = menuLabelAtIndex(section->menuIndex, false);
    if (!row) {
        qWarning() << "ExtrasDownloadMenu::fixItemsStatus() NULL WIDGET!!!";
        return;
    }
    row->setDownloadState(state);

    if (section->isChild) {
        // A child's change can alter its parent's state. Parents are top-level rows and not
        // children themselves, so this goes one level up and ends.
        if (ExtrasSection *parent = parentSectionAtIndex(section->menuIndex))
            fixItemsStatus(parent);
        return;
    }
    if (section->children.isEmpty())
        return;

    int zeroChildren = 0;
    int lastChildState = 0;
    for (ExtrasSection *child : qAsConst(section->children)) {
        const QStringList pages = model->getPagesWithExtrasInRange(child->startPage, child->endPage);
        int childComplete = 0;
        if (!pages.isEmpty()) {
            // The range is read again from the database; if it yields nothing, the child keeps its
            // old page list and counts as state 0.
            child->pages = pages;
            for (const QString &page : pages)
                if (model->getPageDownloadState(page) == 2)
                    ++childComplete;
        }
        const int childState = pages.isEmpty() ? 0 : ExtrasManager::computeDownloadState(childComplete, pages.size());
        if (ExtrasMenuLabel *childRow = menuLabelAtIndex(child->menuIndex, false))
            childRow->setDownloadState(childState);
        else
            child->downloadState = childState;
        if (childState == 0)
            ++zeroChildren;
        lastChildState = childState;
    }
    // The children's result replaces the state set on the row before: children 2 and 0 give 1,
    // children 0 and 0 give 0, and without a 0 among them the last child decides.
    state = (zeroChildren > 0 && zeroChildren < section->children.size()) ? 1 : lastChildState;
    row->setDownloadState(state);
}

// Searches the top rows and their children one by one. collapse acts only on a top row with
// children: it folds the row and blocks expanding in the whole tree until a later slot allows it
// again.
ExtrasMenuLabel *ExtrasDownloadMenu::menuLabelAtIndex(int index, bool collapse)
{
    for (int i = 0; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = topLevelItem(i);
        if (!item) {
            qWarning() << "ExtrasDownloadMenu::menuLabelAtIndex() l_item = NULL!!!";
            continue;
        }
        ExtrasMenuLabel *label = labelOf(item);
        if (!label) {
            qWarning() << "ExtrasDownloadMenu::menuLabelAtIndex() l_result = NULL!!!";
            continue;
        }
        if (label->index() == index) {
            if (collapse && item->childCount() > 0) {
                collapseItem(item);
                setItemsExpandable(false);
            }
            return label;
        }
        for (int c = 0; c < item->childCount(); ++c) {
            ExtrasMenuLabel *childLabel = labelOf(item->child(c));
            if (!childLabel) {
                qWarning() << "ExtrasDownloadMenu::menuLabelAtIndex() l_result = NULL!!!";
                continue;
            }
            if (childLabel->index() == index)
                return childLabel;
        }
    }
    return nullptr;
}

// Null for a top-level index, because only child rows are compared.
ExtrasSection *ExtrasDownloadMenu::parentSectionAtIndex(int index)
{
    for (int i = 0; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = topLevelItem(i);
        ExtrasMenuLabel *label = labelOf(item);
        if (!label || item->childCount() == 0)
            continue;
        for (int c = 0; c < item->childCount(); ++c) {
            ExtrasMenuLabel *childLabel = labelOf(item->child(c));
            if (childLabel && childLabel->section() && childLabel->section()->menuIndex == index)
                return label->section();
        }
    }
    return nullptr;
}

void ExtrasDownloadMenu::itemDownloadClicked(int p_index)
{
    if (!OnlineStatus::getInstance()->isOnline()) {
        showInformationBox(tr("Attenzione"), tr("Non puoi effettuare download in modalità offline"));
        return;
    }
    if (m_runningIndex != -1) {
        showInformationBox(tr("Attenzione"), tr("Attendere il completamento del download in corso"));
        return;
    }
    ExtrasMenuLabel *row = menuLabelAtIndex(p_index, true);
    if (!row) {
        qWarning() << "ExtrasDownloadMenu::itemDownloadClicked() NULL item at " << p_index;
        return;
    }
    // Set before the signal: a receiver with nothing to fetch may report the end during the emit,
    // and an index set after that would leave the menu busy.
    m_runningIndex = p_index;
    row->setDownloadingState(false, true);
    emit startExtrasDownload(m_issueCode, p_index, row->section());
}

void ExtrasDownloadMenu::stopItemDownloadClicked(int p_index)
{
    Q_UNUSED(p_index)
    if (m_runningIndex == -1)
        return;
    // The running row is stopped, not necessarily the clicked one; m_runningIndex stays set until
    // the answer arrives in itemDownloadStopped.
    ExtrasMenuLabel *row = menuLabelAtIndex(m_runningIndex, false);
    if (!row) {
        qWarning() << "ExtrasDownloadMenu::stopItemDownloadClicked() NULL item at " << m_runningIndex;
        return;
    }
    row->hideProgressBar();
    emit stopExtrasDownload(m_runningIndex, row->section());
}

void ExtrasDownloadMenu::itemDeleteClicked(int p_index)
{
    if (m_runningIndex != -1) {
        showInformationBox(tr("Attenzione"), tr("Attendere il completamento del download in corso"));
        return;
    }
    ExtrasMenuLabel *row = menuLabelAtIndex(p_index, false);
    if (row) {
        fixItemsStatus(row->section());
        emit deleteDownloadedExtras(p_index, row->section());
    } else {
        qWarning() << "ExtrasDownloadMenu::itemDeleteClicked() NULL item at " << p_index;
    }
    // Undoes the block on expanding that an earlier collapse may have left.
    setItemsExpandable(true);
}

void ExtrasDownloadMenu::itemPercentDownloaded(int percent, ExtrasSection *section)
{
    if (!section)
        return;
    if (ExtrasMenuLabel *row = menuLabelAtIndex(section->menuIndex, false))
        row->setProgress(percent);
}

void ExtrasDownloadMenu::itemDownloaded(ExtrasSection *section)
{
    // A notice that comes when nothing is running only restores expanding.
    if (m_runningIndex != -1) {
        fixItemsStatus(section);
        m_runningIndex = -1;
    }
    setItemsExpandable(true);
}

void ExtrasDownloadMenu::itemDownloadStopped(ExtrasSection *section) { itemDownloaded(section); }

void ExtrasDownloadMenu::itemDeleted(ExtrasSection *section, bool someUndeleted)
{
    if (!someUndeleted)
        fixItemsStatus(section);
}

void ExtrasDownloadMenu::stopCurrentDownload()
{
    if (m_runningIndex == -1)
        return;
    if (ExtrasMenuLabel *row = menuLabelAtIndex(m_runningIndex, true))
        row->stopDownloadButtonClicked_slot();
}
