// Word search and the analytics relays.
#include "readercontroller/readercontroller.h"

#include "issuedata/issuemanager.h"
#include "reader/pagespread.h"
#include "readerscreen/readermainwidget.h"

#include <QTimer>

// Restarts the single-shot 500 ms timer on each call, so words arriving at 0 ms and 300 ms lead to
// one search, due at 800 ms, for the second word.
void ReaderController::searchWordSlot(QString word)
{
    searchTimer->stop();
    // The words are read meanwhile, unless they are already.
    IssueManager::getInstance()->prepareSearch();
    // Stored before the timer starts, because the timeout slot takes no argument and reads the
    // word from this member.
    searchWord = word;
    searchTimer->start();
}

void ReaderController::actualSearchWordSlot()
{
    mainWidget->showSearchHits(IssueManager::getInstance()->searchTermHits(searchWord));
}

void ReaderController::trackViewTimerElapsed()
{
    // The flag is true for a single page and false for a spread.
    emit trackViewerPage(!PageSpread::isDoublePage(displayMode), IssueManager::getInstance()->getIssueLabel(),
                         currentPage);
}

void ReaderController::trackPreviewTimerElapsed()
{
    emit trackPreviewPage(!PageSpread::isDoublePage(displayMode), IssueManager::getInstance()->getIssueLabel(),
                          currentPage);
}

void ReaderController::trackIssueIndex() { emit trackIssueIndex_sig(IssueManager::getInstance()->getIssueLabel()); }

void ReaderController::trackViewerTool(QString p_tool_name)
{
    emit trackViewerTool_sig(IssueManager::getInstance()->getIssueLabel(), p_tool_name);
}

void ReaderController::playStartToTracker(QString p_name, QString p_title)
{
    emit trackMultimedia_sig(IssueManager::getInstance()->getIssueLabel(), p_name, p_title);
}
