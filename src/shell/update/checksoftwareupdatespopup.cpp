/*
 * Shows one of four pages as its owner directs and turns button clicks into signals; it sends no
 * request itself. It is for the owner to run the check on startCheckSoftwareUpdate and to report
 * back through the state setters. The address that arrives with an update is kept until the
 * download button is pressed, which tries to open it and then asks for the popup to be closed.
 */
#include "shell/update/checksoftwareupdatespopup.h"

#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QStackedLayout>
#include <QUrl>

CheckSoftwareUpdatesPopup::CheckSoftwareUpdatesPopup(QWidget *parent)
    : QWidget(parent)
    , pages(UpdatePages::build(this))
{
    connect(pages.errorClose, &QPushButton::clicked, this, &CheckSoftwareUpdatesPopup::hidePopup);
    connect(pages.retry, &QPushButton::clicked, this, &CheckSoftwareUpdatesPopup::startCheckSoftwareUpdateSlot);
    connect(pages.noUpdateClose, &QPushButton::clicked, this, &CheckSoftwareUpdatesPopup::hidePopup);
    connect(pages.updateClose, &QPushButton::clicked, this, &CheckSoftwareUpdatesPopup::hidePopup);
    connect(pages.download, &QPushButton::clicked, this, &CheckSoftwareUpdatesPopup::downloadUpgrade);
}

QPushButton *CheckSoftwareUpdatesPopup::button(int page, const QString &text) const
{
    return UpdatePages::button(pages, page, text);
}

int CheckSoftwareUpdatesPopup::currentPage() const { return pages.stack->currentIndex(); }

QString CheckSoftwareUpdatesPopup::messageText() const { return pages.message->text(); }

void CheckSoftwareUpdatesPopup::setWaitState() { pages.stack->setCurrentWidget(pages.checking); }

void CheckSoftwareUpdatesPopup::setErrorState() { pages.stack->setCurrentWidget(pages.error); }

void CheckSoftwareUpdatesPopup::setNoUpdateAvailableState() { pages.stack->setCurrentWidget(pages.noUpdate); }

void CheckSoftwareUpdatesPopup::setUpdateAvailableState(bool criticalUpdate, const QString &p_upgradeUrl)
{
    // Stored before the page with the download button appears, so a click there finds the address
    // of this check.
    upgradeUrl = p_upgradeUrl;
    UpdatePages::showUpdate(pages, criticalUpdate);
}

void CheckSoftwareUpdatesPopup::downloadUpgrade()
{
    // The address comes from the update service: only a web address goes to
    // the system's browser.
    UpdatePages::openDownloadPage(upgradeUrl);
    // Sent whether or not the browser was opened.
    emit hidePopup();
}

// A retry counts as a user request, hence false; the page changes only when the owner calls a
// state setter.
void CheckSoftwareUpdatesPopup::startCheckSoftwareUpdateSlot() { emit startCheckSoftwareUpdate(false); }
