// The dashboard window's popups: the overlay they share, their placement,
// and the show and hide paths of each.

#include "shell/dashboard/dashboardmainwidget.h"

#include "accounts/infowidget.h"
#include "downloads/testcatalogrequestpopup.h"
#include "foundation/configfilemanager.h"
#include "foundation/popupplacement.h"
#include "foundation/transparentwidget.h"
#include "shell/archive/archivecontroller.h"
#include "shell/archive/filterwidget.h"
#include "shell/archive/notewidget.h"
#include "shell/update/checksoftwareupdatesmanager.h"
#include "shell/update/checksoftwareupdatespopup.h"
#include "sync/sync.h"
#include "sync/syncpopup.h"

// A popup that goes is hidden, cut off from the window and deleted once
// control is back in the event loop: most of them go from inside one of
// their own signals.
template <typename Popup>
void DashboardMainWidget::dropPopup(Popup *&popup)
{
    // With a null pointer this does nothing, so removeOverlay() can be called when no overlay is
    // up.
    if (!popup)
        return;
    Popup *old = popup;
    // The member is cleared before hide(), so a hide path entered again while the popup closes
    // finds null and returns at once. The next show path then builds a new popup even if the old
    // one still awaits deletion.
    popup = nullptr;
    old->hide();
    // Links are cut in both directions, popup to window and window to popup. A popup waiting for
    // deletion can thus neither call a slot here nor be reached by a signal of this window.
    old->disconnect(this);
    disconnect(this, nullptr, old, nullptr);
    old->deleteLater();
}

// ---- overlay and placement ----

void DashboardMainWidget::showTransparentWidget()
{
    if (!m_overlay) {
        m_overlay = new TransparentWidget(QStringLiteral("background-color: rgba(65,64,66,87%)"), this);
        // While isFirstTimeRunning() holds, closePopup of the overlay is left unconnected and
        // closes nothing here. The question is asked again for each new overlay, since
        // removeOverlay() deletes the old one.
        if (!ConfigFileManager::getInstance()->isFirstTimeRunning()) {
            // One signal serves both panels: each slot returns unless its own panel is visible.
            // Other popups are not linked to the overlay and close through their own signals.
            connect(m_overlay, &TransparentWidget::closePopup, this, &DashboardMainWidget::hideInfoWidget);
            connect(m_overlay, &TransparentWidget::closePopup, this, &DashboardMainWidget::hideNoteWidget);
        }
    }
    m_overlay->show();
    updatePopupsGeometry();
}

void DashboardMainWidget::hideTransparentWidget() { removeOverlay(); }

void DashboardMainWidget::removeOverlay() { dropPopup(m_overlay); }

// Places the three panels that are positioned in this widget's coordinates and stretches the
// overlay over the whole window. The show paths call it again at their end, because the call
// inside showTransparentWidget() comes before a new panel exists.
void DashboardMainWidget::updatePopupsGeometry()
{
    const int w = width();
    const int h = height();
    // Half the popup is taken from half the window: at a width of 1000, a popup 400 wide goes to x
    // = 500 - 200 = 300. A popup larger than the window gets a negative position and sticks out
    // evenly on both sides.
    const auto centre = [w, h](QWidget *popup) {
        if (popup)
            popup->move(w / 2 - popup->width() / 2, h / 2 - popup->height() / 2);
    };
    centre(m_ePubInfo);
    centre(m_infoWidget);
    centre(m_noteWidget);
    if (m_overlay)
        m_overlay->resize(w, h);
}

// ---- information panel ----

void DashboardMainWidget::showNotifications()
{
    showTransparentWidget();
    // ensureInfoWidget() has to leave m_infoWidget set, as the lines after it use the member
    // without a check.
    ensureInfoWidget()->show();
    // A freshly made overlay is the topmost child and would cover a panel kept from an earlier
    // showing; raise() brings the panel back above it.
    m_infoWidget->raise();
    m_infoWidget->showNotifications();
    updatePopupsGeometry();
}

void DashboardMainWidget::showInfoWidget(const QString &path)
{
    showTransparentWidget();
    ensureInfoWidget()->showHtmlFile(path);
    m_infoWidget->show();
    m_infoWidget->raise();
    updatePopupsGeometry();
}

void DashboardMainWidget::hideInfoWidget()
{
    // The visibility test protects the overlay: this slot also runs on the overlay's closePopup,
    // and without the test it would take the overlay away from under another popup.
    if (!m_infoWidget || !m_infoWidget->isVisible())
        return;
    m_infoWidget->hide();
    removeOverlay();
}

// ---- EPUB panel ----

void DashboardMainWidget::showEPubInfo(const QVariantMap &p_data)
{
    showTransparentWidget();
    if (!m_ePubInfo) {
        m_ePubInfo = new EPubInfo(this);
        connect(m_ePubInfo, &EPubInfo::closeEPubInfo, this, &DashboardMainWidget::hideEPubInfo);
        connect(m_ePubInfo, &EPubInfo::readEPub, this, &DashboardMainWidget::readEPubSlot);
        connect(m_ePubInfo, &EPubInfo::downloadEPub, this, &DashboardMainWidget::downloadEPub);
        connect(m_ePubInfo, &EPubInfo::cancelEPubDownload, this, &DashboardMainWidget::cancelEPubDownload);
    }
    // The panel is only hidden between showings, so its signals are connected once, while its data
    // has to be set on every call.
    m_ePubInfo->setInfo(p_data);
    m_ePubInfo->show();
    m_ePubInfo->raise();
    updatePopupsGeometry();
}

void DashboardMainWidget::hideEPubInfo()
{
    if (!m_ePubInfo || !m_ePubInfo->isVisible())
        return;
    m_ePubInfo->hide();
    removeOverlay();
}

void DashboardMainWidget::readEPubSlot(const QString &p_id)
{
    // The panel and the overlay go first, so whoever handles readEPub() finds the dashboard
    // uncovered.
    hideEPubInfo();
    emit readEPub(p_id);
}

// ---- archive item viewer and filter ----

void DashboardMainWidget::showArchiveItem(Synchronizable *p_item, bool p_from_notebook)
{
    showTransparentWidget();
    if (!m_noteWidget) {
        m_noteWidget = new NoteWidget(p_item, p_from_notebook, this);
        connect(m_noteWidget, &NoteWidget::closePopup, this, &DashboardMainWidget::hideNoteWidget);
        connect(m_noteWidget, &NoteWidget::deleteItem, this, &DashboardMainWidget::deleteItemSlot);
        connect(m_noteWidget, &NoteWidget::shareItem, Sync::getInstance(), &Sync::shareItem);
    }
    m_noteWidget->show();
    m_noteWidget->raise();
    updatePopupsGeometry();
}

void DashboardMainWidget::hideNoteWidget()
{
    if (!m_noteWidget || !m_noteWidget->isVisible())
        return;
    // Unlike the information and EPUB panels, the viewer is dropped: its item goes in through the
    // constructor, so another item needs a new viewer.
    dropPopup(m_noteWidget);
    removeOverlay();
}

void DashboardMainWidget::deleteItemSlot(const QString &p_sync_id)
{
    // p_sync_id may refer to a string held by the viewer. It can still be read for the signal
    // below because dropPopup() defers the deletion to the event loop.
    hideNoteWidget();
    emit deleteItem(p_sync_id);
}

void DashboardMainWidget::showFilterWidget(ArchiveFilter filter)
{
    // The filter is handed over only at construction. A call while the popup is open therefore
    // leaves the choice shown in it alone, and the next opening after a close starts from the
    // filter passed then.
    if (!m_filterWidget) {
        showTransparentWidget();
        m_filterWidget = new FilterWidget(filter, this);
        connect(m_filterWidget, &FilterWidget::popupClosed, this, &DashboardMainWidget::hideFilterWidget);
        connect(m_filterWidget, &FilterWidget::buttonClicked, this, &DashboardMainWidget::setArchiveFilter);
        // A window of its own: over the main window, wherever it is.
        PopupPlacement::centreOver(m_filterWidget, window());
        m_filterWidget->show();
        m_filterWidget->raise();
    }
    updatePopupsGeometry();
}

void DashboardMainWidget::hideFilterWidget()
{
    if (!m_filterWidget || !m_filterWidget->isVisible())
        return;
    dropPopup(m_filterWidget);
    removeOverlay();
}

void DashboardMainWidget::setArchiveFilter(ArchiveFilter filter)
{
    // The filter was passed by value, so it outlives the popup that sent it. Without an archive
    // controller the popup still closes and the choice is dropped.
    hideFilterWidget();
    if (m_archiveController)
        m_archiveController->setFilter(filter);
}

// ---- test catalogue ----

void DashboardMainWidget::showTestCatalogRequestPopup()
{
    showTransparentWidget();
    if (!m_testCatalogPopup) {
        m_testCatalogPopup = new TestCatalogRequestPopup(this);
        connect(m_testCatalogPopup, &TestCatalogRequestPopup::hidePopup, this,
                &DashboardMainWidget::hideTestCatalogRequestPopup);
        connect(m_testCatalogPopup, &TestCatalogRequestPopup::downloadCatalog, this,
                &DashboardMainWidget::downloadCatalog);
    }
    // The state is chosen on every showing, as the setting may have changed since the popup was
    // made, and before centring, so that the popup is placed with the size it then has.
    if (ConfigFileManager::getInstance()->testCatalogIsEnabled())
        m_testCatalogPopup->setLogoutState();
    else
        m_testCatalogPopup->setInsertState();
    // A window of its own, centred over the dashboard.
    PopupPlacement::centreOver(m_testCatalogPopup, this);
    m_testCatalogPopup->show();
    m_testCatalogPopup->raise();
    updatePopupsGeometry();
}

// The parameter hides the method of the same name inside this body, which is why the overlay is
// taken down through removeOverlay(). Passing false keeps the overlay up after the popup has gone.
void DashboardMainWidget::hideTestCatalogRequestPopup(bool hideTransparentWidget)
{
    if (!m_testCatalogPopup)
        return;
    dropPopup(m_testCatalogPopup);
    if (hideTransparentWidget)
        removeOverlay();
}

// ---- sync status ----

void DashboardMainWidget::showSyncPopup()
{
    showTransparentWidget();
    SyncPopup *popup = ensureSyncPopup();
    // A sync in progress takes precedence over isSynced(), which is asked only when m_syncing is
    // false.
    if (m_syncing)
        popup->setSyncingStateWidget();
    else if (Sync::getInstance()->isSynced())
        popup->setSyncedStateWidget();
    else
        popup->setNotSyncedStateWidget();
    popup->show();
    popup->raise();
    updatePopupsGeometry();
}

// The popup is hidden but kept, so the state setters below can go on updating it while it is out
// of sight. The overlay goes even if no sync popup was ever made.
void DashboardMainWidget::hideSyncPopup()
{
    if (m_syncPopup)
        m_syncPopup->hide();
    removeOverlay();
}

void DashboardMainWidget::setSyncingState()
{
    // The flag and the popup change before startSync(), so a result reported during that call
    // would have the last word instead of being overwritten by the syncing state.
    m_syncing = true;
    if (m_syncPopup)
        m_syncPopup->setSyncingStateWidget();
    Sync::getInstance()->startSync();
}

void DashboardMainWidget::setSyncedState()
{
    m_syncing = false;
    if (m_syncPopup)
        m_syncPopup->setSyncedStateWidget();
}

// Besides showing the state, this stops the sync, whereas setSyncedState() only records and shows
// the result.
void DashboardMainWidget::setNotSyncedState()
{
    m_syncing = false;
    if (m_syncPopup)
        m_syncPopup->setNotSyncedStateWidget();
    Sync::getInstance()->stopSync();
}

// ---- software update ----

void DashboardMainWidget::startCheckSoftwareUpdate(bool isStartupRequest)
{
    // The manager is kept for later checks, so its signals are connected once; connecting on each
    // check would deliver every answer several times. No popup opens here: it comes with the
    // answer.
    if (!m_updateManager) {
        m_updateManager = new CheckSoftwareUpdatesManager;
        connect(m_updateManager, &CheckSoftwareUpdatesManager::requestError, this,
                &DashboardMainWidget::showUpdateErrorFeedback);
        connect(m_updateManager, &CheckSoftwareUpdatesManager::response, this,
                &DashboardMainWidget::showUpdateResponseFeedback);
    }
    m_updateManager->checkSoftwareUpdate(isStartupRequest);
}

void DashboardMainWidget::showSoftwareUpdatePopup()
{
    if (!m_updatePopup) {
        // The overlay comes before the popup, since a new child is stacked above its older
        // siblings and nothing raises the popup afterwards.
        showTransparentWidget();
        m_updatePopup = new CheckSoftwareUpdatesPopup(this);
        connect(m_updatePopup, &CheckSoftwareUpdatesPopup::hidePopup, this,
                &DashboardMainWidget::hideSoftwareUpdatePopup);
        connect(m_updatePopup, &CheckSoftwareUpdatesPopup::startCheckSoftwareUpdate, this,
                &DashboardMainWidget::startCheckSoftwareUpdate);
        m_updatePopup->show();
    }
    updatePopupsGeometry();
}

void DashboardMainWidget::showUpdateErrorFeedback()
{
    // This call guarantees that m_updatePopup is set, whether the popup was already open or is
    // made now, so the state can be applied without a check.
    showSoftwareUpdatePopup();
    m_updatePopup->setErrorState();
}

void DashboardMainWidget::showUpdateResponseFeedback(bool isUpToDate, bool isCriticalUpdate, const QString &upgradeUrl)
{
    showSoftwareUpdatePopup();
    // The critical flag and the address count only when an update is available; otherwise both are
    // ignored.
    if (isUpToDate)
        m_updatePopup->setNoUpdateAvailableState();
    else
        m_updatePopup->setUpdateAvailableState(isCriticalUpdate, upgradeUrl);
}

void DashboardMainWidget::hideSoftwareUpdatePopup()
{
    if (!m_updatePopup)
        return;
    dropPopup(m_updatePopup);
    removeOverlay();
}
