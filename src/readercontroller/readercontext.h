#pragma once

#include "foundation/annotationtypes.h"

#include <QString>

class QMainWindow;
class ReaderMainWidget;
class ReaderToolBar;

// What the reader's helpers (the notes, the bookmarks, the drawings, the
// overlay texts and the screen captures) may ask of the reader: the windows
// their popups go on, the pages on screen, the dimming layer behind their
// popups, the index lists read again, the report of a tool put to use and
// a request to synchronise. The reader controller fills it in and outlives
// its helpers; a helper sees nothing else of it.
class ReaderContext
{
public:
    // The main window the popups are made over; null until the shell sets
    // one, and another one for a later issue.
    virtual QMainWindow *window() const = 0;
    // The reader screen and its tool bar, made with the controller.
    virtual ReaderMainWidget *screen() const = 0;
    virtual ReaderToolBar *toolBar() const = 0;
    // Single pages or two-page spreads.
    virtual DisplayMode displayMode() const = 0;
    // The id of the page shown on a side of the current page or spread;
    // empty when that side has no page.
    virtual QString pageIdAtPosition(PagePosition side) const = 0;
    // The side on which the page is shown: left when it is the current page.
    virtual PagePosition pagePositionOfPageId(const QString &pageId) const = 0;
    // The dimming layer over the main window behind a popup.
    virtual void showPopupOverlay() = 0;
    virtual void hidePopupOverlay() = 0;
    // The screen's bookmark and note index lists, read again.
    virtual void loadBookmarksIndex() = 0;
    virtual void loadNotesIndex() = 0;
    // Reports that a tool of the viewer was put to use.
    virtual void trackViewerTool(const QString &toolName) = 0;
    // Asks for a synchronisation that no stored content announces.
    virtual void requestSync() = 0;

protected:
    ~ReaderContext() = default;
};
