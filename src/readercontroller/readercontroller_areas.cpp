// Clicks on page areas: the hit test on the page images, the dispatch by
// the kind of extra content, groups, in-depth texts, page links and the
// articles of the pages on screen.
#include "readercontroller/readercontroller.h"

#include "articles/articleslistpopup.h"
#include "issuedata/issuemanager.h"
#include "reader/extracontentdefinition.h"
#include "reader/pageareas.h"
#include "reader/pagespread.h"
#include "readercontroller/digitaltestview.h"
#include "readercontroller/pdfdownload.h"
#include "readerscreen/groupextracontentpopup.h"
#include "readerscreen/indepthpopup.h"
#include "readerscreen/readermainwidget.h"
#include "readerscreen/toolbar/readertoolbar.h"

#include <QDebug>
#include <QJsonObject>
#include <QMainWindow>

// ---- Hit test and dispatch --------------------------------------------------------

void ReaderController::leftImageClicked(QPointF point) { imageClicked(currentPage, point); }

// In double-page mode the right image shows the page after the current one, so with currentPage 4
// the hit test runs on page 5. In single mode there is no right page, and testing currentPage + 1
// would open areas of a page that is not on screen.
void ReaderController::rightImageClicked(QPointF point)
{
    if (!PageSpread::isDoublePage(displayMode))
        return;
    imageClicked(currentPage + 1, point);
}

// The two image slots end here with a page position. When the hit test returns no ids, nothing is
// dispatched and inhibitRichText is not emitted.
void ReaderController::imageClicked(int page, QPointF point)
{
    // Every area under the point is dispatched, in the page's order.
    for (const QString &id : PageAreas::hitAreaIdsAtPosition(page, point))
        areaClicked(id);
}

// Sends inhibitRichText with false or true after a dispatch. With several areas under one click it
// is sent once for each dispatched area, so the last one in the page's order decides the state
// that stands.
void ReaderController::finishAreaDispatch(const QString &extraType)
{
    if (!PageAreas::inhibitsRichText(extraType)) {
        qWarning() << "###### richtext";
        emit inhibitRichText(false);
    } else {
        qWarning() << "###### NOT richtext [" << extraType << "]";
        emit inhibitRichText(true);
    }
}

// Looks the area up by id and lets PageAreas choose the case. It is reached from clicks on the
// page images and from the elements of the group popup, so both kinds of choice open contents in
// the same way.
void ReaderController::areaClicked(QString areaId)
{
    const QVariantMap area = IssueManager::getInstance()->getArea(areaId);
    const PageAreas::Dispatch dispatch = PageAreas::dispatchFor(area);
    // Returning here also skips finishAreaDispatch: an ignored area leaves the last announced
    // inhibitRichText value as it was.
    if (dispatch == PageAreas::Dispatch::Ignore)
        return;
    // The dispatch value alone picks the case below; this text serves the warning for an
    // unrecognized type and the closing step. It is empty when the area has no such key.
    const QString extraType = area.value(QStringLiteral("extra_type")).toString();
    switch (dispatch) {
    case PageAreas::Dispatch::Article: {
        const PageAreas::ArticleTarget target = PageAreas::articleTarget(area);
        emit showRichtext(target.articleId, target.fragment);
        break;
    }
    case PageAreas::Dispatch::InPlace:
        // Shown on the page itself: nothing to open.
        break;
    case PageAreas::Dispatch::Video:
        openVideo(area);
        break;
    case PageAreas::Dispatch::Gallery:
        openGallery(area);
        break;
    case PageAreas::Dispatch::Html:
        openHtml(area);
        break;
    case PageAreas::Dispatch::Audio:
        openAudio(area);
        break;
    case PageAreas::Dispatch::Slide:
        openSlide(area);
        break;
    case PageAreas::Dispatch::Link:
        openLink(area);
        break;
    case PageAreas::Dispatch::FileAttachment:
        openAttachment(area);
        break;
    case PageAreas::Dispatch::Form:
        openForm(area);
        break;
    case PageAreas::Dispatch::Pdf:
        pdfDownload->downloadPdf(area);
        break;
    case PageAreas::Dispatch::Group:
        openGroup(area);
        break;
    case PageAreas::Dispatch::IndepthPopup:
        showIndepthPopup(extraContentFirstItem(area).value(QStringLiteral("text")).toString());
        break;
    case PageAreas::Dispatch::PageLink:
        followPageLink(area);
        break;
    // An unrecognized type opens nothing, yet it leaves the switch by break and so still goes
    // through the closing step.
    case PageAreas::Dispatch::Unrecognized:
        qWarning() << "ReaderController::areaClicked() Unrecognized extraType: " << extraType;
        break;
    case PageAreas::Dispatch::Quizora:
        digitalTests->chooseQuizoraAction(area);
        break;
    case PageAreas::Dispatch::Ignore:
        // Left before the switch.
        break;
    }
    finishAreaDispatch(extraType);
}

// ---- Groups, in-depth texts, page links ---------------------------------------------

void ReaderController::openGroup(const QVariantMap &area)
{
    IssueManager *issue = IssueManager::getInstance();
    const QString groupId = area.value(QStringLiteral("id")).toString();
    const QStringList definitionIds = issue->getExtraContentItemIds(groupId);
    const QList<QVariantMap> items = issue->getGroupItems(groupId);
    QList<QVariantMap> list;
    // The items are put in the definition's order: ids b, a with items a, b give b, a. The inner
    // break takes one item for each id, and an id without a matching item adds nothing. When the
    // two counts differ, the list stays empty.
    if (definitionIds.size() == items.size()) {
        // In the order of the group's own definition.
        for (const QString &id : definitionIds) {
            for (const QVariantMap &item : items) {
                if (item.value(QStringLiteral("id")).toString() == id) {
                    list << item;
                    break;
                }
            }
        }
    } else {
        qWarning() << "ReaderController::areaClicked() FATAL ERROR: group size result != group size definition "
                      "[this isn't supposed to happen]";
    }
    // The popup is made once and reused. The connection belongs in this branch: repeated at each
    // opening, it would dispatch one chosen element several times.
    if (!groupExtraContentPopup) {
        groupExtraContentPopup = new GroupExtraContentPopup(mainWindow);
        connect(groupExtraContentPopup, &GroupExtraContentPopup::openGroupExtraContentElement, this,
                &ReaderController::openGroupExtraContentElement);
    }
    showPopupOverlay();
    groupExtraContentPopup->loadElements(list);
    groupExtraContentPopup->raise();
    alignGroupExtraContentPopup();
}

// The group popup and its dimming layer go before the element is dispatched. The element may open
// a popup of its own, such as an in-depth text, which calls showPopupOverlay; hiding the layer
// after areaClicked would take it from that new popup.
void ReaderController::openGroupExtraContentElement(QString areaId)
{
    if (groupExtraContentPopup && groupExtraContentPopup->isVisible()) {
        groupExtraContentPopup->hide();
        hidePopupOverlay();
    }
    areaClicked(areaId);
}

void ReaderController::hideGroupExtraContentPopup()
{
    // The dimming layer is shared by the reader's popups, so it is hidden only when this popup was
    // really on screen. A call that finds the popup closed leaves the layer to whichever popup is
    // using it.
    if (groupExtraContentPopup && groupExtraContentPopup->isVisible()) {
        groupExtraContentPopup->hide();
        hidePopupOverlay();
    }
}

void ReaderController::showIndepthPopup(QString text)
{
    // Made on the first in-depth text and kept; later openings replace its text through showText.
    if (!indepthPopup) {
        indepthPopup = new IndepthPopup(mainWindow);
        connect(indepthPopup, &IndepthPopup::closePopup, this, &ReaderController::hideIndepthPopup);
    }
    showPopupOverlay();
    indepthPopup->showText(text);
    indepthPopup->raise();
}

void ReaderController::hideIndepthPopup()
{
    // The same visibility test as for the group popup, since the dimming layer may belong to
    // another popup.
    if (indepthPopup && indepthPopup->isVisible()) {
        indepthPopup->hide();
        hidePopupOverlay();
    }
}

void ReaderController::followPageLink(const QVariantMap &area)
{
    const int target = PageAreas::pageLinkTarget(area);
    const int pageCount = IssueManager::getInstance()->getPageCount();
    // Page positions start at 1. In an issue of 40 pages the links to 1 and 40 are followed, those
    // to 0 and 41 are not; with a page count of 0 every link is refused.
    if (target < 1 || target > pageCount) {
        // A link to no page of the issue leads nowhere: the reader stays.
        qWarning() << "ReaderController::followPageLink() Page link" << area.value(QStringLiteral("id")).toString()
                   << "to page" << target << "of" << pageCount << "ignored";
        return;
    }
    // The return page is recorded before showPage is called, while currentPage still names the
    // page the link was on.
    mainWidget->setPageLinkReturnPage(currentPage);
    showPage(target);
    toolBar->setCurrentPageNumber(IssueManager::getInstance()->getPageLabelByPosition(target == 0 ? 1 : target));
    mainWidget->showPageLinkReturnButton();
}

// ---- Articles of the pages on screen --------------------------------------------------

void ReaderController::openArticlesListPopup()
{
    IssueManager *issue = IssueManager::getInstance();
    QStringList ids;
    if (!PageSpread::isDoublePage(displayMode)) {
        ids = issue->getDistinctArticleIdsOfPage(issue->getPageByPosition(currentPage).value("id").toString());
    } else {
        // An article that runs across the spread is listed by both pages. Right {a7, a9} and left
        // {a7} join to a7, a9, a7 and come out as a7, a9. The sort compares text, so "10" comes
        // before "9".
        ids = issue->getDistinctArticleIdsOfPage(getCurrentPageId(PagePositionRight))
            + issue->getDistinctArticleIdsOfPage(getCurrentPageId(PagePositionLeft));
        ids.removeDuplicates();
        ids.sort(Qt::CaseSensitive);
    }
    // Tested after the duplicates are gone, so a spread whose two pages share one single article
    // opens it at once, without a list. With no article at all the list popup is still made, from
    // an empty list.
    if (ids.size() == 1) {
        emit showRichtext(ids.first(), QString());
        emit trackRichtext_sig(issue->getIssueLabel(), issue->getArticleTitle(ids.first()));
        return;
    }
    if (articlesListPopup)
        return;
    // The ids are given to the constructor, so the popup serves one opening and is built anew for
    // the next pages. A non-null pointer therefore means that a list is already open.
    articlesListPopup = new ArticlesListPopup(ids, mainWindow);
    connect(articlesListPopup, &ArticlesListPopup::closePopup, this,
            &ReaderController::hideAndDestructArticlesListPopup);
    connect(articlesListPopup, &ArticlesListPopup::openArticle, this, &ReaderController::openArticleFromList);
    showPopupOverlay();
    articlesListPopup->show();
    articlesListPopup->raise();
}

void ReaderController::hideAndDestructArticlesListPopup()
{
    if (articlesListPopup)
        articlesListPopup->hide();
    hidePopupOverlay();
    if (articlesListPopup) {
        // Runs inside the popup's own signal.
        articlesListPopup->deleteLater();
        // Cleared at once, although the object lives until control returns to the event loop: the
        // next opening tests this pointer to decide whether to build a list.
        articlesListPopup = nullptr;
    }
}

void ReaderController::openArticleFromList(QString articleId)
{
    // Closing first removes the list and the dimming layer before the article's text is asked for.
    hideAndDestructArticlesListPopup();
    emit showRichtext(articleId, QString());
}
