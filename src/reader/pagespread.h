#pragma once

#include "foundation/annotationtypes.h"

#include <optional>

#include <QString>

// Page and spread arithmetic of the page reader, free of widgets.
//
// Pages are positions 1 to N; there is no page 0. The display mode is 0 for
// single pages and anything else for two-page spreads. In spread mode the
// current page is the even left position of the spread: [none, 1], [2, 3],
// [4, 5], ...; 0 names the first spread, whose left side is empty.
namespace PageSpread {

inline bool isDoublePage(int displayMode) { return displayMode != 0; }

// The current page that showing `page` makes: in spread mode an odd page
// gives the spread in which it is the right page.
int currentPageFor(int page, int displayMode);

// What one display of `page` puts on the screen.
struct Layout {
    int currentPage = 0;      // the current page after the display
    int previewSelection = 0; // the position handed to the preview selection
    int leftPage = 0;         // position on the left (or single) side; 0: side empty
    int rightPage = 0;        // position on the right side; 0: side empty (always in single mode)
    bool leftBarVisible = false;
    bool rightBarVisible = false;
    bool nextButtonEnabled = true;
    bool previousButtonTouched = false; // single mode enables it; spread mode leaves it as it is
    bool closesPopups = false;          // single mode closes the popups and panels
};
Layout layoutFor(int page, int displayMode, int pageCount);

// The position shown on a side of the current page or spread: side 0, or any
// side in single mode, is the current page; otherwise the page after it.
int positionForSide(int currentPage, int displayMode, PagePosition side);

// Navigation targets; nothing (std::nullopt) when the reader stays.
// "Previous" from the first spread stays; from an odd current page 1 in
// spread mode (set from outside) it lands on the first spread.
std::optional<int> previousPage(int currentPage, int displayMode);
std::optional<int> nextPage(int currentPage, int displayMode, int pageCount);

// A page chosen by position (previews): nothing when it is already shown or
// lies outside 0..pageCount; in spread mode an odd position is lowered to its
// spread.
std::optional<int> pageForSelectedPosition(int position, int currentPage, int displayMode, int pageCount);

// The position whose label the page-number field shows for a target: the
// first spread (and anything below 1) shows the label of page 1.
int labelPosition(int position);

// A page chosen by id: its position ("number"), 1 when the id names no page.
int pageForNumber(int number);

// Whether a finished image of `page` belongs to the current page or spread,
// and on which side it goes.
bool isPageShown(int page, int currentPage, int displayMode);
PagePosition sideOfPage(int page, int displayMode);

// The side a finished image with this render id goes to; nothing when the id
// is not a page image id or its page is not shown.
std::optional<PagePosition> sideForRenderId(const QString &renderId, int currentPage, int displayMode);

} // namespace PageSpread
