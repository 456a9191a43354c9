#pragma once

#include "shell/update/updatepages.h"

#include <QString>
#include <QWidget>

class QNetworkAccessManager;
class QNetworkReply;
class QPushButton;

// The software-update check in one popup: it sends the version check itself
// and reads the answer itself. Four pages: checking, error, no update,
// update available. A user check always ends on a page; a start-up check
// only fills the update page when an update is offered and then emits
// `showPopupOnStartup`, leaving it to the owner to show the popup.
// GUI thread only.
class CheckUpdatesPopup : public QWidget
{
    Q_OBJECT
public:
    explicit CheckUpdatesPopup(QWidget *parent = nullptr);
    ~CheckUpdatesPopup() override;

    // Shows the popup on the checking page and sends a user check.
    void checkVersion();
    void sendVersionRequest(bool isStartupRequest);

    // For the owner and tests: 0 checking, 1 error, 2 no update, 3 update.
    int currentPage() const;
    QString messageText() const;
    QString versionText() const;
    QPushButton *button(int page, const QString &text) const;

signals:
    void hidePopup();
    void showPopupOnStartup();

public slots:
    void replyFinished(QNetworkReply *reply);
    void startupReplyFinished(QNetworkReply *reply);

private slots:
    void setWaitState();
    void setErrorState();
    void setUpdateAvailableState(bool criticalUpdate);
    void setNoUpdateAvailableState();
    void reCheckVersionSlot();
    void downloadUpgrade();

private:
    UpdatePages::Pages pages;
    QString upgradeUrl;
    QNetworkAccessManager *networkManager = nullptr;
};
