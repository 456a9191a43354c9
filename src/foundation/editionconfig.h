#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

// The edition's fixed values and its deployment settings.
//
// Fixed values are constants of this edition. Deployment settings (hosts,
// keys, passwords, provider ids) are read once, at first use, from
// "edition.json" beside the executable; a missing file or key gives the
// built-in default, which points at the local sample publisher. Every getter
// returns one value for the whole run.
namespace EditionConfig {

QString getAppTitle();
QString getMagazineId();
int getCatalogMaxAgeMinutes();
QString getInteractiveTestsFolderName();
QString getNewActivityUrl();
int getPageNumberDigits();
QString getPinsManagementUrl();
QByteArray getCryptoKey();
QString getWebserviceAppId();
QString getWebserviceBaseUrl();
QString getPlatform();
QString getProductionType();
QString getTestType();
QString getDeviceId();
QString getUpdateServerUrl();
QString getVersionCheckPath();
QString getAppTypeName();
QString getAppVersion();
QString getLanguageCode();
bool isFullScreenStart();
int getMinZoom();
int getMaxZoom();
QString getEditionName();
QString getDefaultFontFamily();
QString getTtsProcessPath();
QString getTtsFilesFolder();
QString getTtsSystemMenuCommand();
QString getTtsSlowSpeed();
QString getTtsNormalSpeed();
QString getTtsFastSpeed();

// ---- Deployment settings (edition.json) ----------------------------------

// Host settings ("host" or "host:port", no scheme).
QString contentServerHost();     // CONTENT_SERVER_HOST
QString cmServerHost();          // CM_SERVER_HOST
QString classPlatformHost();     // CLASS_PLATFORM_HOST
QString searchServiceHost();     // SEARCH_SERVICE_HOST
QString editionSiteHost();       // EDITION_SITE_HOST (https)
QString accountSiteHost();       // ACCOUNT_SITE_HOST
QString analyticsServiceHost();  // ANALYTICS_SERVICE_HOST
QString updateServerHost();      // UPDATE_SERVER_HOST (https)
QString onlineProbeUrl();        // ONLINE_PROBE_URL (a whole URL)
QString ssoProviderId();         // SSO_PROVIDER_ID
QString searchAccountPassword(); // SEARCH_ACCOUNT_PASSWORD

// Extra CA certificates (PEM file paths) that TLS services are trusted with,
// on top of the system's. Relative paths are taken from the edition file's folder.
QStringList trustedCaCertificates(); // TRUSTED_CA_CERTIFICATES

// The hosts of this edition (host[:port]) that may receive the login cookies.
QStringList editionHosts();

// Time limit of the program's web-service requests (sync, test results,
// searches) in milliseconds: REQUEST_TIMEOUT_MS, default 30000. A request
// that stalls for that long ends as failed.
int requestTimeoutMs();

// Limits of zip extraction in bytes: no entry may expand beyond
// ZIP_MAX_ENTRY_BYTES (default 1 GiB) and no archive beyond
// ZIP_MAX_TOTAL_BYTES (default 4 GiB) in all. A missing, non-numeric or
// non-positive value gives the default.
qint64 zipMaxEntryBytes();
qint64 zipMaxTotalBytes();

// Largest answer of a web service that is read (the sync's lists and
// resources): ANSWER_MAX_BYTES, default 64 MiB. A longer answer is not read
// on: the request ends as failed.
qint64 answerMaxBytes();

// Any other setting by key, with the default used when the edition file lacks it.
QString setting(const QString &key, const QString &defaultValue = QString());
// True when the edition file (or the test edition) gives the key.
bool hasSetting(const QString &key);

// Path of the edition file that was read (empty when none was found).
QString editionFilePath();

// Tests: use these settings instead of the edition file. Call before the
// first getter is read; a later call replaces the settings for what follows.
void loadForTests(const QJsonObject &settings);

} // namespace EditionConfig
