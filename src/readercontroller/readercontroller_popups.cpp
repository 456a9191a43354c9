// The dimming overlay behind the reader's popups, the reader information
// popup and the centring of the popups on the main window.
#include "readercontroller/readercontroller.h"

#include "accounts/infowidget.h"
#include "foundation/transparentwidget.h"
#include "readerscreen/groupextracontentpopup.h"
#include "readerscreen/readermainwidget.h"
#include "readerscreen/toolbar/readertoolbar.h"

#include <QMainWindow>

void ReaderController::createPopupOverlay()
{
    // A second call changes nothing; otherwise there would be two overlays, each closing the same
    // popups.
    if (popupOverlay)
        return;
    popupOverlay = new TransparentWidget(QStringLiteral("background-color: rgba(65,64,66,87%)"), mainWindow);
    popupOverlay->hide();
    // One closePopup signal calls all three hide slots, so each of them has to cope with its popup
    // not being open. The overlay text editor and the capture popup are not connected here.
    connect(popupOverlay, &TransparentWidget::closePopup, this, &ReaderController::hideGroupExtraContentPopup);
    connect(popupOverlay, &TransparentWidget::closePopup, this, &ReaderController::hideIndepthPopup);
    connect(popupOverlay, &TransparentWidget::closePopup, this, &ReaderController::hideReaderInfoPopup);
}

void ReaderController::showPopupOverlay()
{
    if (!popupOverlay)
        return;
    // The size is taken from the main window at each showing, so changes made while the overlay
    // was hidden are caught up. Without an overlay the call does nothing.
    popupOverlay->show();
    popupOverlay->raise();
    if (mainWindow)
        popupOverlay->resize(mainWindow->width(), mainWindow->height());
}

void ReaderController::hidePopupOverlay()
{
    if (popupOverlay)
        popupOverlay->hide();
}

// Accepts a popup that has not been built yet. For a window 1000 wide and a popup 301 wide, x is
// 500 - 150 = 350; halving the difference would give 349.
void ReaderController::centreOnMainWindow(QWidget *popup)
{
    if (!popup || !mainWindow)
        return;
    // Each half is taken on its own, fractions dropped.
    popup->move(mainWindow->width() / 2 - popup->width() / 2, mainWindow->height() / 2 - popup->height() / 2);
}

void ReaderController::alignGroupExtraContentPopup() { centreOnMainWindow(groupExtraContentPopup); }

void ReaderController::alignReaderInfoPopup() { centreOnMainWindow(readerInfoPopup); }

void ReaderController::showReaderInfoPopupSlot(QString buttonType)
{
    mainWidget->hideAllPopups();
    toolBar->deselectAllPanels();
    if (!readerInfoPopup) {
        readerInfoPopup = new InfoWidget(mainWindow);
        connect(readerInfoPopup, &InfoWidget::closeButtonClicked, this, &ReaderController::hideReaderInfoPopup);
    }
    showPopupOverlay();
    readerInfoPopup->show();
    readerInfoPopup->raise();
    // The button type is the bare name of the page: "notes" would load "notes.html" from that
    // resource folder.
    readerInfoPopup->showHtmlFile(QStringLiteral(":///toolsInfoHtml/toolsInfoHtml/") + buttonType
                                  + QStringLiteral(".html"));
    // Centred last, with the size the popup has once its page was requested.
    alignReaderInfoPopup();
}

void ReaderController::hideReaderInfoPopup()
{
    // The visibility test protects the shared overlay: without it, a call for a popup already
    // closed would hide the overlay behind another one.
    if (readerInfoPopup && readerInfoPopup->isVisible()) {
        readerInfoPopup->hide();
        hidePopupOverlay();
    }
}

// Moves only the popups built so far; the overlay takes its size in showPopupOverlay().
void ReaderController::alignAllPopups()
{
    if (groupExtraContentPopup)
        alignGroupExtraContentPopup();
    if (readerInfoPopup)
        alignReaderInfoPopup();
}
