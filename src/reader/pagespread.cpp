/*
 * Computes which pages a display shows and where a turn or a pick leads, from the numbers passed
 * in and without keeping state between calls. A navigation result is a page to show, not yet a
 * current page: in spread mode it can be 1, which currentPageFor, and so layoutFor, lowers to the
 * first spread, 0. The checks on finished images compare against such a normalised current page,
 * so they expect the even left position in spread mode.
 */
#include "reader/pagespread.h"

#include "reader/renderqueueelement.h"

namespace PageSpread {

int currentPageFor(int page, int displayMode)
{
    // Page 5 gives 4. A negative odd page stays as it is, since its remainder is -1.
    if (isDoublePage(displayMode) && page % 2 == 1)
        return page - 1;
    return page;
}

Layout layoutFor(int page, int displayMode, int pageCount)
{
    Layout l;
    l.currentPage = currentPageFor(page, displayMode);
    l.previewSelection = l.currentPage;
    if (isDoublePage(displayMode)) {
        const int c = l.currentPage;
        l.leftPage = c != 0 ? c : 0;
        // With 5 pages, c = 4 shows 4 and 5; with 4 pages it shows 4 alone.
        l.rightPage = c < pageCount ? c + 1 : 0;
        l.leftBarVisible = l.leftPage != 0;
        l.rightBarVisible = l.rightPage != 0;
        l.nextButtonEnabled = c != pageCount - 1;
        l.previousButtonTouched = false;
        l.closesPopups = false;
    } else {
        if (l.currentPage == 0)
            l.currentPage = 1;
        const int p = l.currentPage;
        l.leftPage = p;
        l.rightPage = 0;
        l.leftBarVisible = p != 1;
        l.rightBarVisible = p != pageCount;
        l.nextButtonEnabled = true;
        l.previousButtonTouched = true;
        l.closesPopups = true;
    }
    return l;
}

int positionForSide(int currentPage, int displayMode, PagePosition side)
{
    if (side == PagePositionLeft || !isDoublePage(displayMode))
        return currentPage;
    return currentPage + 1;
}

std::optional<int> previousPage(int currentPage, int displayMode)
{
    const bool twoPages = isDoublePage(displayMode);
    // Nothing before the first spread or the first page (nor before any
    // display at all, when the current page is still below 0).
    if (currentPage <= 0 || (!twoPages && currentPage == 1))
        return std::nullopt;
    const int n = currentPage - (twoPages ? 2 : 1);
    // From spread 2 the step gives 0, returned as 1; displaying page 1 leads back to spread 0.
    return n < 1 ? 1 : n;
}

std::optional<int> nextPage(int currentPage, int displayMode, int pageCount)
{
    const bool twoPages = isDoublePage(displayMode);
    // In spread mode pageCount - 1 is already the last spread: with 5 pages, 4 also shows 5.
    if (currentPage >= pageCount || (twoPages && currentPage >= pageCount - 1))
        return std::nullopt;
    const int n = currentPage + (twoPages ? 2 : 1);
    // Stepping by one from -1 gives 0, which is no page.
    return n == 0 ? 1 : n;
}

std::optional<int> pageForSelectedPosition(int position, int currentPage, int displayMode, int pageCount)
{
    if (position < 0 || position > pageCount || position == currentPage)
        return std::nullopt;
    if (isDoublePage(displayMode)) {
        // The right page of the current spread is already on screen.
        if (position == currentPage + 1)
            return std::nullopt;
        if (position % 2 == 1)
            return position - 1;
    }
    return position;
}

int labelPosition(int position) { return position < 1 ? 1 : position; }

int pageForNumber(int number) { return number == 0 ? 1 : number; }

bool isPageShown(int page, int currentPage, int displayMode)
{
    if (page < 1)
        return false;
    if (isDoublePage(displayMode))
        return page == currentPage || page == currentPage + 1;
    return page == currentPage;
}

PagePosition sideOfPage(int page, int displayMode)
{
    if (page % 2 == 0)
        return PagePositionLeft;
    return isDoublePage(displayMode) ? PagePositionRight : PagePositionLeft;
}

std::optional<PagePosition> sideForRenderId(const QString &renderId, int currentPage, int displayMode)
{
    if (RenderId::prefix(renderId) != RenderId::Prefix)
        return std::nullopt;
    const int page = RenderId::page(renderId);
    // Must come before sideOfPage, which looks at parity alone and would give a side for a page
    // not shown too.
    if (!isPageShown(page, currentPage, displayMode))
        return std::nullopt;
    return sideOfPage(page, displayMode);
}

} // namespace PageSpread
