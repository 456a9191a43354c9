/*
 * Runs the version check and shows its outcome in the same widget. A request goes out through
 * sendVersionRequest(), and its finished signal leads to one of two handlers, chosen by the kind
 * of request captured when it was sent. Both handlers read the answer with
 * CheckSoftwareUpdatesManager::readAnswer() and keep the download address for the button. They
 * differ in what they do without an update: the user's handler shows a page, the start-up handler
 * changes nothing.
 */
#include "shell/update/checkupdatespopup.h"

#include "accounts/networktrust.h"
#include "foundation/editionconfig.h"
#include "shell/update/checksoftwareupdatesmanager.h"

#include <QDesktopServices>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPushButton>
#include <QStackedLayout>
#include <QUrl>

CheckUpdatesPopup::CheckUpdatesPopup(QWidget *parent)
    : QWidget(parent)
    , pages(UpdatePages::build(this))
{
    connect(pages.errorClose, &QPushButton::clicked, this, &CheckUpdatesPopup::hidePopup);
    connect(pages.retry, &QPushButton::clicked, this, &CheckUpdatesPopup::reCheckVersionSlot);
    connect(pages.noUpdateClose, &QPushButton::clicked, this, &CheckUpdatesPopup::hidePopup);
    connect(pages.updateClose, &QPushButton::clicked, this, &CheckUpdatesPopup::hidePopup);
    // Open first, then close.
    connect(pages.download, &QPushButton::clicked, this, &CheckUpdatesPopup::downloadUpgrade);
    // Qt calls directly connected slots in the order they were connected, so this connection must
    // stay after the one to downloadUpgrade().
    connect(pages.download, &QPushButton::clicked, this, &CheckUpdatesPopup::hidePopup);

    // A child of the popup, so it is destroyed with it and needs no delete in the destructor.
    networkManager = new QNetworkAccessManager(this);
}

CheckUpdatesPopup::~CheckUpdatesPopup() = default;

QPushButton *CheckUpdatesPopup::button(int page, const QString &text) const
{
    return UpdatePages::button(pages, page, text);
}

int CheckUpdatesPopup::currentPage() const { return pages.stack->currentIndex(); }

QString CheckUpdatesPopup::messageText() const { return pages.message->text(); }

QString CheckUpdatesPopup::versionText() const { return pages.version->text(); }

void CheckUpdatesPopup::checkVersion()
{
    // Set before show(), so that the popup does not open on the result of an earlier check.
    setWaitState();
    show();
    sendVersionRequest(false);
}

void CheckUpdatesPopup::reCheckVersionSlot()
{
    setWaitState();
    sendVersionRequest(false);
}

void CheckUpdatesPopup::sendVersionRequest(bool isStartupRequest)
{
    // The same version check as the dashboard's update manager, with the
    // program's time limit: a stalled answer ends as a failed check. It goes
    // over TLS, against the edition's CAs.
    NetworkTrust::install();
    QNetworkRequest request(QUrl(CheckSoftwareUpdatesManager::versionCheckUrl(), QUrl::TolerantMode));
    request.setTransferTimeout(EditionConfig::requestTimeoutMs());
    QNetworkReply *reply = networkManager->get(request);
    // Each answer goes to the handler of its own request's kind, once.
    connect(reply, &QNetworkReply::finished, this, [this, reply, isStartupRequest] {
        // The flag is captured by value, so a start-up check and a user check under way together
        // do not change each other's handling.
        if (isStartupRequest)
            startupReplyFinished(reply);
        else
            replyFinished(reply);
    });
}

void CheckUpdatesPopup::replyFinished(QNetworkReply *reply)
{
    // This runs inside the reply's own finished signal, so the reply must not be deleted directly;
    // deleteLater() leaves it readable until control returns to the event loop.
    reply->deleteLater();
    const VersionCheckAnswer a = CheckSoftwareUpdatesManager::readAnswer(reply);
    if (!a.ok) {
        setErrorState();
        return;
    }
    // Either flag alone offers an update, and mustUpgrade alone picks the wording: false and true
    // give the ordinary message, true and false the critical one.
    if (!a.mustUpgrade && !a.shouldUpgrade) {
        setNoUpdateAvailableState();
        return;
    }
    upgradeUrl = a.upgradeUrl;
    setUpdateAvailableState(a.mustUpgrade);
}

void CheckUpdatesPopup::startupReplyFinished(QNetworkReply *reply)
{
    reply->deleteLater();
    const VersionCheckAnswer a = CheckSoftwareUpdatesManager::readAnswer(reply);
    // A failed check and an up-to-date program both end here, with the page and the stored address
    // untouched.
    if (!a.ok || (!a.mustUpgrade && !a.shouldUpgrade))
        return;
    upgradeUrl = a.upgradeUrl;
    pages.version->setText(QStringLiteral("(versione disponibile :  ") + a.to + QLatin1Char(')'));
    setUpdateAvailableState(a.mustUpgrade);
    // Emitted last, when address, version text and page are all in place, so the owner can show
    // the popup at once.
    emit showPopupOnStartup();
}

void CheckUpdatesPopup::setWaitState() { pages.stack->setCurrentWidget(pages.checking); }

void CheckUpdatesPopup::setErrorState() { pages.stack->setCurrentWidget(pages.error); }

void CheckUpdatesPopup::setNoUpdateAvailableState() { pages.stack->setCurrentWidget(pages.noUpdate); }

void CheckUpdatesPopup::setUpdateAvailableState(bool criticalUpdate) { UpdatePages::showUpdate(pages, criticalUpdate); }

void CheckUpdatesPopup::downloadUpgrade() { UpdatePages::openDownloadPage(upgradeUrl); }
