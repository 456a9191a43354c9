// Moving through the issue and switching between single pages and spreads.
#include "readercontroller/readercontroller.h"

#include "issuedata/issuemanager.h"
#include "reader/pagespread.h"
#include "readerscreen/readermainwidget.h"
#include "readerscreen/toolbar/readertoolbar.h"

#include <QDebug>

// The label is more than display: switchDisplayMode() reads it back from the tool bar to find the
// current page again. Moves therefore call this with the position they have just shown.
void ReaderController::showLabelOf(int position)
{
    // From the pages read with the issue: a turn reads no file for it.
    toolBar->setCurrentPageNumber(IssueManager::getInstance()->pageRecordAt(PageSpread::labelPosition(position)).label);
}

void ReaderController::showPreviousPage()
{
    // The test below is on the optional and not on its value, so position 0 is a valid target.
    // With no target, popups and panels stay as they are.
    const std::optional<int> target = PageSpread::previousPage(currentPage, displayMode);
    if (!target)
        return;
    showPage(*target);
    showLabelOf(*target);
    mainWidget->hideAllPopups();
    toolBar->deselectAllPanels();
}

void ReaderController::showNextPage()
{
    const std::optional<int> target =
        PageSpread::nextPage(currentPage, displayMode, IssueManager::getInstance()->getPageCount());
    if (!target)
        return;
    showPage(*target);
    showLabelOf(*target);
    mainWidget->hideAllPopups();
    toolBar->deselectAllPanels();
}

// Shared by the three position slots. Unlike the previous and next steps, it leaves popups and
// tool bar panels alone.
void ReaderController::selectPosition(int position)
{
    const std::optional<int> target = PageSpread::pageForSelectedPosition(position, currentPage, displayMode,
                                                                          IssueManager::getInstance()->getPageCount());
    if (!target)
        return;
    showPage(*target);
    showLabelOf(*target);
}

void ReaderController::pageSelected(int pagePosition) { selectPosition(pagePosition); }

void ReaderController::pageSelectedByReader(int pagePosition) { selectPosition(pagePosition); }

void ReaderController::pageSelectedByPreview(int pagePosition) { selectPosition(pagePosition); }

// The page's own number is turned into a position to show by pageForNumber(); a missing number
// reads as 0.
void ReaderController::pageSelected(QString pageId)
{
    const int page = PageSpread::pageForNumber(IssueManager::getInstance()->getPage(pageId).value("number").toInt());
    showPage(page);
    showLabelOf(page);
}

void ReaderController::pageSelectedByReader(QString pageId) { pageSelected(pageId); }

void ReaderController::pageSelectedByPreview(QString pageId) { pageSelected(pageId); }

// A label that matches no page gives an empty id, and the reader stays where it is.
void ReaderController::pageSelectedByToolbar(QString label)
{
    const QString id = IssueManager::getInstance()->getPageIdByLabel(label);
    qWarning().noquote() << "ReaderController::pageSelectedByToolbar() label:" << ('"' + label + '"')
                         << "page-ID:" << ('"' + id + '"');
    if (!id.isEmpty())
        pageSelected(id);
}

// The number is used as a position directly, without passing through PageSpread.
void ReaderController::returnToPreviousPage(int pageNumber)
{
    mainWidget->hidePageLinkReturnButton();
    showPage(pageNumber);
    showLabelOf(pageNumber);
}

void ReaderController::hidePageLinkReturnButton() { mainWidget->hidePageLinkReturnButton(); }

// Types other than these two are ignored.
void ReaderController::noteSelectedFromIndex(QString locationId, QString type)
{
    if (type == QLatin1String("pageNote")) {
        IssueManager *issue = IssueManager::getInstance();
        const int page = issue->getPage(locationId).value("number").toInt();
        showPage(page);
        // Page 0 takes the label of position 1, while page 5 keeps that of position 5.
        toolBar->setCurrentPageNumber(issue->getPageLabelByPosition(page == 0 ? 1 : page));
    } else if (type == QLatin1String("articleNote")) {
        emit showRichtext(locationId, QString());
    }
}

// Redraws only after a real change; by then currentPage has already been worked out anew.
void ReaderController::setDisplayMode(DisplayMode mode)
{
    if (switchDisplayMode(mode))
        showPage(currentPage);
}

bool ReaderController::switchDisplayMode(DisplayMode mode)
{
    const bool changed = mode != displayMode;
    if (changed) {
        // Stored before the tool bar hears of it, so that its echo finds
        // nothing to do.
        displayMode = mode;
        // The keys of both sides are cleared together with the images, so that none from the old
        // mode survives the switch.
        m_aheadImageKeys[PagePositionLeft] = m_aheadImageKeys[PagePositionRight] = 0;
        emit mainWidget->deleteLeftImage();
        emit mainWidget->deleteRightImage();
        IssueManager *issue = IssueManager::getInstance();
        // Goes from label to page id to position, and reads the label before the tool bar is told
        // of the new mode.
        currentPage = issue->getPagePositionById(issue->getPageIdByLabel(toolBar->getCurrentPageNumber()));
    }
    // The tool bar and the screen are told even when the mode is unchanged; only the return value
    // says whether a redraw is due.
    toolBar->setDisplayMode(mode);
    mainWidget->setDisplayMode(mode);
    return changed;
}
