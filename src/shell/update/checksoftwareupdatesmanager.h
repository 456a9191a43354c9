#pragma once

#include <QObject>
#include <QString>

class QNetworkAccessManager;
class QNetworkReply;

// The fields of one version-check answer; ok is false for a failed request
// or an answer whose status is not "OK".
struct VersionCheckAnswer {
    bool ok = false;
    bool mustUpgrade = false;
    bool shouldUpgrade = false;
    QString upgradeUrl;
    QString to;
};

// Asks the maker's version-check service whether a newer version of the
// program exists. A start-up request stays silent unless an update is
// offered; a user request always ends in `requestError` or `response`.
// The kind of the latest request decides how every answer is read.
// GUI thread only.
class CheckSoftwareUpdatesManager : public QObject
{
    Q_OBJECT
public:
    explicit CheckSoftwareUpdatesManager(QObject *parent = nullptr);
    ~CheckSoftwareUpdatesManager() override;

    void checkSoftwareUpdate(bool isStartupRequest);

    // The address of the version check.
    static QString versionCheckUrl();
    // Reads a finished version-check reply (the body up to a NUL byte).
    static VersionCheckAnswer readAnswer(QNetworkReply *reply);
    QString lastUpgradeUrl() const { return upgradeUrl; }

signals:
    void requestError();
    void response(bool isUpToDate, bool isCriticalUpdate, const QString &upgradeUrl);

public slots:
    void replyFinished(QNetworkReply *reply);

private:
    bool isStartupRequest = false;
    QString upgradeUrl;
    QNetworkAccessManager *networkManager = nullptr;
};
