#pragma once

#include <QMetaType>

// Which page of the spread an item belongs to.
enum PagePosition { PagePositionLeft = 0, PagePositionRight = 1, PagePositionBoth = 2 };

// The two sides of a spread, left first.
inline constexpr PagePosition PageSides[] = {PagePositionLeft, PagePositionRight};

// How the page reader shows its pages: one page, or a spread of two.
enum DisplayMode { DisplayModeSingle = 0, DisplayModeDouble = 1 };

// The three pages of the draw sub-bar; also the first half of a sub-bar
// button id ("<tool>_<value>").
enum DrawTool { DrawToolLineMode = 0, DrawToolLineWeight = 1, DrawToolLineColor = 2 };

// The tool whose bar is open on a page side.
enum DrawToolPopupBarStatus { MARKER = 0, PEN = 1 };

Q_DECLARE_METATYPE(PagePosition)
Q_DECLARE_METATYPE(DrawTool)
Q_DECLARE_METATYPE(DrawToolPopupBarStatus)
Q_DECLARE_METATYPE(DisplayMode)
