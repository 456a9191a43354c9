// The dashboard controller's answers to the bottom buttons and feature
// requests, the logout, the notification and archive-item relays, and the
// EPUB information panel with its downloads.

#include "shell/dashboard/dashboardcontroller.h"

#include "accounts/user.h"
#include "epub/epubdownloadmanager.h"
#include "epub/epubinfo.h"
#include "foundation/filemanager.h"
#include "foundation/messagebox.h"
#include "shell/dashboard/creditswidget.h"
#include "shell/dashboard/dashboardmainwidget.h"

#include <QMainWindow>
#include <QTimer>
#include <QtDebug>

namespace {

const char *const kInfoPagesFolder = ":///dashboardInfoHtml/dashboardInfoHtml/";

} // namespace

// ---- bottom buttons and features ----

void DashboardController::openDashboardPopup(const QString &buttonId)
{
    if (buttonId == QLatin1String("testCatalog")) {
        m_window->showTestCatalogRequestPopup();
    } else if (buttonId == QLatin1String("credits")) {
        // A window of its own, centred on the main window; it goes when it
        // is closed.
        auto *credits = new CreditsWidget;
        credits->setAttribute(Qt::WA_DeleteOnClose);
        credits->show();
        const QWidget *over = m_mainWindow ? static_cast<QWidget *>(m_mainWindow) : m_window;
        credits->move(over->x() + over->width() / 2 - 250, over->y() + over->height() / 2 - 250);
    } else if (buttonId == QLatin1String("checkSoftwareUpdate")) {
        m_window->startCheckSoftwareUpdate(false);
    } else if (buttonId == QLatin1String("updateCatalog")) {
        m_window->showTransparentWidget();
        updateCatalog();
    } else if (buttonId == QLatin1String("logout")) {
        if (!showQuestionBox(tr("Confirm logout"), tr("Are you sure you want to switch to another user?"), tr("Yes"),
                             tr("No")))
            return;
        User *user = User::getInstance();
        connect(user, &User::loggedIn, this, &DashboardController::loggedOutSlot, Qt::UniqueConnection);
        user->logout();
    } else if (buttonId == QLatin1String("dash")) {
        m_window->showDashboard(QStringLiteral("dash"));
    } else {
        m_window->showInfoWidget(QLatin1String(kInfoPagesFolder) + buttonId + QStringLiteral(".html"));
    }
}

void DashboardController::loggedOutSlot(bool loggedIn)
{
    if (loggedIn)
        return;
    disconnect(User::getInstance(), &User::loggedIn, this, &DashboardController::loggedOutSlot);
    emit restartApplication();
}

// ---- notifications and archive items ----

void DashboardController::newNotifications(const QList<Notification> &p_notifications)
{
    m_window->setNotifications(p_notifications);
}

void DashboardController::showNote(Synchronizable *p_note, bool p_from_notebook)
{
    m_window->showArchiveItem(p_note, p_from_notebook);
}

void DashboardController::shareNote(Note *) {}

void DashboardController::showScreenCapture(Synchronizable *p_screen, bool p_from_notebook)
{
    m_window->showArchiveItem(p_screen, p_from_notebook);
}

void DashboardController::shareScreenCapture(ScreenCapture *) {}

// ---- EPUB panel and downloads ----

void DashboardController::ePubClicked(QVariantMap p_data)
{
    const QString id = p_data.value(QStringLiteral("id")).toString();
    // The book being fetched or unpacked is still in the queue: its own
    // state is asked before the queue's, or the panel would show it waiting.
    EPubInfo::State state = EPubInfo::NotDownloaded;
    if (m_ePubDownloads->isEPubDownloaded(id))
        state = EPubInfo::Downloaded;
    else if (m_ePubDownloads->isEPubDownloading(id))
        state = EPubInfo::Downloading;
    else if (m_ePubDownloads->isEPubUnzipping(id))
        state = EPubInfo::Extracting;
    else if (m_ePubDownloads->isEPubQueued(id))
        state = EPubInfo::Queued;
    p_data.insert(QStringLiteral("state"), int(state));
    m_window->showEPubInfo(p_data);
}

void DashboardController::downloadEPub(const QVariantMap &p_data)
{
    const QString id = p_data.value(QStringLiteral("id")).toString();
    const QString folder = FileManager::getEpubFolder(id);
    if (folder.isEmpty()) {
        // Not a name a book folder can have: nothing is queued and the panel
        // keeps offering the download.
        qWarning() << "DashboardController::downloadEPub() Refused book id" << id;
        return;
    }
    const EPubDownloadItem item{id, p_data.value(QStringLiteral("epub_url")).toString(), folder};
    m_window->setEPubInfoState(id, EPubInfo::Queued);
    m_window->setEPubProgressBarIndeterminate(id);
    m_ePubDownloads->addToQueue(item);
}

void DashboardController::ePubDownloading(const QString &p_id, qlonglong p_current_size, qlonglong p_total_size)
{
    m_window->setEPubInfoState(p_id, EPubInfo::Downloading);
    m_window->setEPubProgressBar(p_id, p_current_size, p_total_size);
}

void DashboardController::ePubUnzipping(const QString &p_id) { m_window->setEPubInfoState(p_id, EPubInfo::Extracting); }

void DashboardController::ePubDownloaded(const QString &p_id)
{
    m_window->setEPubInfoState(p_id, EPubInfo::Downloaded);
}

void DashboardController::ePubCancelDownload(const QString &p_id)
{
    m_window->setEPubInfoState(p_id, EPubInfo::NotDownloaded);
    m_ePubDownloads->cancelDownload(p_id);
}

void DashboardController::ePubDownloadFailed(const QString &p_id)
{
    // The panel offers the download again and the user is told; the box
    // opens from the event loop, not inside the downloader's handler.
    m_window->setEPubInfoState(p_id, EPubInfo::NotDownloaded);
    QTimer::singleShot(0, this, []() {
        showInformationBox(tr("Download non riuscito"),
                           tr("Non è stato possibile scaricare l'ePub. Riprova più tardi."));
    });
}
