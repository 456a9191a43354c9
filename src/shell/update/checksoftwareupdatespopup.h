#pragma once

#include "shell/update/updatepages.h"

#include <QString>
#include <QWidget>

class QPushButton;

// The popup of the software-update check: four pages (checking, error, no
// update, update available). "Scarica" opens the download page in the
// system's browser; every "Chiudi" asks the owner to close the popup.
class CheckSoftwareUpdatesPopup : public QWidget
{
    Q_OBJECT
public:
    explicit CheckSoftwareUpdatesPopup(QWidget *parent = nullptr);

    void setWaitState();
    void setErrorState();
    void setNoUpdateAvailableState();
    void setUpdateAvailableState(bool criticalUpdate, const QString &upgradeUrl);

    // For the owner and tests: 0 checking, 1 error, 2 no update, 3 update.
    int currentPage() const;
    QString messageText() const;
    QPushButton *button(int page, const QString &text) const;

signals:
    void hidePopup();
    void startCheckSoftwareUpdate(bool isStartupRequest);

public slots:
    void downloadUpgrade();

private slots:
    void startCheckSoftwareUpdateSlot();

private:
    QString upgradeUrl;
    UpdatePages::Pages pages;
};
