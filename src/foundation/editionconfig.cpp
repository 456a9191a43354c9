#include "foundation/editionconfig.h"

#include "foundation/filemanager.h"
#include "foundation/wholefile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QMutex>
#include <QMutexLocker>
#include <QRandomGenerator>
#include <QUrl>
#include <QtDebug>

namespace {

const char *const kDefaultPlainHost = "127.0.0.1:18080";
const char *const kDefaultTlsHost = "127.0.0.1:18443";

struct EditionSettings {
    QMutex mutex;
    bool loaded = false;
    QJsonObject values;
    QString filePath;
    QByteArray cryptoKey; // resolved once
};

EditionSettings &state()
{
    static EditionSettings s;
    return s;
}

QString executableFolder()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    // Before the application object exists.
    const QFileInfo exe(QStringLiteral("/proc/self/exe"));
    return exe.exists() ? QFileInfo(exe.symLinkTarget()).absolutePath() : QDir::currentPath();
}

// Caller holds the mutex.
void ensureLoaded(EditionSettings &s)
{
    if (s.loaded)
        return;
    s.loaded = true;
    const QString path = executableFolder() + QStringLiteral("/edition.json");
    QFile file(path);
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning() << "EditionConfig::load() Unable to open" << path;
        return;
    }
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        qWarning() << "EditionConfig::load() Invalid edition file" << path << error.errorString();
        return;
    }
    s.values = doc.object();
    s.filePath = QFileInfo(path).absoluteFilePath();
}

QJsonValue value(const QString &key)
{
    EditionSettings &s = state();
    QMutexLocker lock(&s.mutex);
    ensureLoaded(s);
    return s.values.value(key);
}

QString text(const char *key, const QString &defaultValue)
{
    const QJsonValue v = value(QString::fromLatin1(key));
    return v.isString() ? v.toString() : defaultValue;
}

bool isValidKey(const QByteArray &key)
{
    if (key.size() != 16)
        return false;
    for (char c : key) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!ok)
            return false;
    }
    return true;
}

// A key made once for this installation and kept beside the account files.
QByteArray installationKey()
{
    const QString path = FileManager::getAppFolder() + QStringLiteral(".credentials.key");
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray key = file.read(64).trimmed();
        file.close();
        if (isValidKey(key))
            return key;
        qWarning() << "EditionConfig::getCryptoKey() Replacing an invalid key file" << path;
    }
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray key;
    for (int i = 0; i < 16; ++i)
        key.append(alphabet[QRandomGenerator::system()->bounded(int(sizeof(alphabet) - 1))]);
    // Kept whole or not at all: an empty or short file would be taken for
    // an invalid key and replaced, and what the key enciphered lost.
    if (!WholeFile::write(path, key, "EditionConfig::getCryptoKey()"))
        qWarning() << "EditionConfig::getCryptoKey() Unable to write the key file" << path;
    return key;
}

} // namespace

namespace EditionConfig {

QString getAppTitle() { return QStringLiteral("DURONA 17 - Zevuda"); }
QString getMagazineId() { return QStringLiteral("DUVE"); }
int getCatalogMaxAgeMinutes() { return 5; }
QString getInteractiveTestsFolderName() { return QStringLiteral("interactive_tests"); }
QString getNewActivityUrl()
{
    return QStringLiteral("http://") + cmServerHost() + QStringLiteral("/cm/widget/newActivity?id_res_type=100808&");
}
int getPageNumberDigits() { return 4; }
QString getPinsManagementUrl()
{
    return QStringLiteral("http://") + classPlatformHost()
        + QStringLiteral("/sibrelo/servizi/login_and_insert_item.jsp");
}

QByteArray getCryptoKey()
{
    EditionSettings &s = state();
    {
        QMutexLocker lock(&s.mutex);
        ensureLoaded(s);
        if (!s.cryptoKey.isEmpty())
            return s.cryptoKey;
        const QJsonValue v = s.values.value(QStringLiteral("CREDENTIALS_KEY"));
        if (v.isString()) {
            const QByteArray key = v.toString().toUtf8();
            if (isValidKey(key)) {
                s.cryptoKey = key;
                return key;
            }
            qWarning() << "EditionConfig::getCryptoKey() CREDENTIALS_KEY must be 16 letters or digits";
        }
    }
    const QByteArray key = installationKey();
    QMutexLocker lock(&s.mutex);
    if (s.cryptoKey.isEmpty())
        s.cryptoKey = key;
    return s.cryptoKey;
}

QString getWebserviceAppId() { return QStringLiteral("DURN"); }
QString getWebserviceBaseUrl()
{
    return QStringLiteral("http://") + contentServerHost() + QStringLiteral("/CarantaWS/");
}
QString getPlatform() { return QStringLiteral("ios"); }
QString getProductionType() { return QStringLiteral("production"); }
QString getTestType() { return QStringLiteral("test"); }
QString getDeviceId() { return QStringLiteral("desktop"); }
// The answer names the address the user downloads from: it comes over TLS.
QString getUpdateServerUrl() { return QStringLiteral("https://") + updateServerHost(); }
QString getVersionCheckPath() { return QStringLiteral("versioncheck"); }
QString getAppTypeName() { return QStringLiteral("DURONA_desktop"); }
QString getAppVersion() { return QStringLiteral("2.5.8"); }
QString getLanguageCode()
{
    return QLocale().name() == QLatin1String("it_IT") ? QStringLiteral("it") : QStringLiteral("en");
}
bool isFullScreenStart() { return false; }
int getMinZoom() { return 20; }
int getMaxZoom() { return 600; }
QString getEditionName() { return QStringLiteral("ZEFIRA"); }
QString getDefaultFontFamily() { return QStringLiteral("Helvetica"); }
QString getTtsProcessPath() { return QStringLiteral("/Applications/KelQuilara.app/Contents/MacOS/ttsproc"); }
QString getTtsFilesFolder() { return QStringLiteral("/Applications/KelQuilara.app/Contents/MacOS/files"); }
QString getTtsSystemMenuCommand() { return QStringLiteral("open \"macos_tts_system_menu_launch.app\""); }
QString getTtsSlowSpeed() { return QString::number(50, 10); }
QString getTtsNormalSpeed() { return QString::number(100, 10); }
QString getTtsFastSpeed() { return QString::number(125, 10); }

QString contentServerHost() { return text("CONTENT_SERVER_HOST", QLatin1String(kDefaultPlainHost)); }
QString cmServerHost() { return text("CM_SERVER_HOST", QLatin1String(kDefaultPlainHost)); }
QString classPlatformHost() { return text("CLASS_PLATFORM_HOST", QLatin1String(kDefaultPlainHost)); }
QString searchServiceHost() { return text("SEARCH_SERVICE_HOST", QLatin1String(kDefaultPlainHost)); }
QString editionSiteHost() { return text("EDITION_SITE_HOST", QLatin1String(kDefaultTlsHost)); }
QString accountSiteHost() { return text("ACCOUNT_SITE_HOST", QLatin1String(kDefaultPlainHost)); }
QString updateServerHost() { return text("UPDATE_SERVER_HOST", QLatin1String(kDefaultTlsHost)); }
QString analyticsServiceHost() { return text("ANALYTICS_SERVICE_HOST", QLatin1String(kDefaultPlainHost)); }
QString onlineProbeUrl()
{
    return text("ONLINE_PROBE_URL",
                QStringLiteral("http://") + QLatin1String(kDefaultPlainHost) + QStringLiteral("/online"));
}
QString ssoProviderId() { return text("SSO_PROVIDER_ID", QStringLiteral("sample-provider")); }
QString searchAccountPassword() { return text("SEARCH_ACCOUNT_PASSWORD", QStringLiteral("samplepw-1234567")); }

QStringList trustedCaCertificates()
{
    QStringList paths;
    const QJsonValue v = value(QStringLiteral("TRUSTED_CA_CERTIFICATES"));
    QStringList raw;
    if (v.isArray()) {
        for (const QJsonValue &item : v.toArray())
            if (item.isString())
                raw << item.toString();
    } else if (v.isString()) {
        raw << v.toString();
    }
    const QString base = editionFilePath().isEmpty() ? executableFolder() : QFileInfo(editionFilePath()).absolutePath();
    for (const QString &p : raw)
        paths << (QDir::isAbsolutePath(p) ? p : QDir(base).filePath(p));
    return paths;
}

QStringList editionHosts()
{
    QStringList hosts;
    for (const QString &h : {contentServerHost(), cmServerHost(), classPlatformHost(), searchServiceHost(),
                             editionSiteHost(), accountSiteHost(), analyticsServiceHost()}) {
        if (!h.isEmpty() && !hosts.contains(h, Qt::CaseInsensitive))
            hosts << h;
    }
    return hosts;
}

QString setting(const QString &key, const QString &defaultValue)
{
    const QJsonValue v = value(key);
    if (v.isString())
        return v.toString();
    if (v.isDouble())
        return QString::number(v.toDouble());
    if (v.isBool())
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return defaultValue;
}

int requestTimeoutMs()
{
    constexpr int kDefault = 30000;
    bool ok = false;
    const int value = setting(QStringLiteral("REQUEST_TIMEOUT_MS"), QString::number(kDefault)).toInt(&ok);
    return ok && value > 0 ? value : kDefault;
}

// A positive whole number setting, given as a JSON number or as text.
static qint64 positiveBytes(const char *key, qint64 defaultValue)
{
    const QJsonValue v = value(QString::fromLatin1(key));
    qint64 bytes = 0;
    if (v.isDouble()) {
        const double d = v.toDouble();
        if (d >= 1 && d < 9.0e18)
            bytes = qint64(d);
    } else if (v.isString()) {
        bool ok = false;
        bytes = v.toString().trimmed().toLongLong(&ok);
        if (!ok)
            bytes = 0;
    }
    return bytes > 0 ? bytes : defaultValue;
}

qint64 zipMaxEntryBytes() { return positiveBytes("ZIP_MAX_ENTRY_BYTES", qint64(1) << 30); }
qint64 zipMaxTotalBytes() { return positiveBytes("ZIP_MAX_TOTAL_BYTES", qint64(4) << 30); }
qint64 answerMaxBytes() { return positiveBytes("ANSWER_MAX_BYTES", qint64(64) << 20); }

bool hasSetting(const QString &key)
{
    const QJsonValue v = value(key);
    return !v.isUndefined() && !v.isNull();
}

QString editionFilePath()
{
    EditionSettings &s = state();
    QMutexLocker lock(&s.mutex);
    ensureLoaded(s);
    return s.filePath;
}

void loadForTests(const QJsonObject &settings)
{
    EditionSettings &s = state();
    QMutexLocker lock(&s.mutex);
    s.loaded = true;
    s.values = settings;
    s.filePath.clear();
    s.cryptoKey.clear();
}

} // namespace EditionConfig
