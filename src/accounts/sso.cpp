#include "accounts/sso.h"

#include "accounts/accountfiles.h"
#include "accounts/customcookiejar.h"
#include "accounts/networktrust.h"
#include "accounts/onlinestatus.h"
#include "accounts/usercatalog.h"
#include "foundation/editionconfig.h"
#include "foundation/filemanager.h"
#include "foundation/firstdrawing.h"
#include "foundation/formbody.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkInterface>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QtDebug>

namespace {

SSO *s_instance = nullptr;
int s_requestTimeoutMs = 20000;

const char kNetworkError[] = "Errore di rete";
const char kAccessDenied[] = "Access denied";
// Answers of the login service are small; anything larger is not one.
const qint64 kMaxAnswerBytes = 16 * 1024 * 1024;

// A JSON answer as the service means it: null for text that does not parse
// and for an empty object or array.
QJsonDocument parseAnswer(const QString &answer)
{
    const QJsonDocument doc = QJsonDocument::fromJson(answer.toUtf8());
    if (doc.isNull() || doc.isEmpty() || (doc.isObject() && doc.object().isEmpty())
        || (doc.isArray() && doc.array().isEmpty()))
        return QJsonDocument();
    return doc;
}

} // namespace

SSO *SSO::getInstance()
{
    if (!s_instance)
        s_instance = new SSO();
    return s_instance;
}

void SSO::destroy()
{
    delete s_instance;
    s_instance = nullptr;
}

void SSO::setRequestTimeoutForTests(int ms) { s_requestTimeoutMs = ms; }
int SSO::requestTimeoutMs() { return s_requestTimeoutMs; }

SSO::SSO()
    : m_providerId(EditionConfig::ssoProviderId())
    , m_applicationId(QStringLiteral("ROPA"))
    , m_cookieTokenUrl(QStringLiteral("http://") + EditionConfig::classPlatformHost()
                       + QStringLiteral("/sibrelo/servizi/cookie-token.action"))
    , m_logoutUrl(EditionConfig::setting(QStringLiteral("LOGOUT_URL")))
{
    NetworkTrust::install();
    m_networkManager = new QNetworkAccessManager();
    m_cookieJar = new CustomCookieJar();

    m_requestTimer = new QTimer();
    m_requestTimer->setInterval(s_requestTimeoutMs);
    m_requestTimer->setSingleShot(true);
    connect(m_requestTimer, &QTimer::timeout, this, &SSO::timeoutRequest);

    connect(OnlineStatus::getInstance(), &OnlineStatus::ready, this, &SSO::onlineStatusReady);
}

SSO::~SSO()
{
    m_requestKind = REQUEST_NONE;
    m_pending.clear();
    m_requestTimer->stop();
    delete m_requestTimer;
    if (m_currentReply) {
        QNetworkReply *reply = m_currentReply;
        m_currentReply = nullptr;
        reply->disconnect(this);
        if (reply->isRunning())
            reply->abort();
        reply->close();
        delete reply;
    }
    if (!m_cookieJar->parent())
        delete m_cookieJar;
    delete m_networkManager; // with the cookie jar it owns
    delete m_userCatalog;
}

bool SSO::isReady() const { return m_ready; }
bool SSO::isLoggedIn() const { return m_loggedIn; }
UserData SSO::getUserData() const { return m_userData; }
QString SSO::getToken() const { return m_token; }
QString SSO::getUserID() const { return m_userId; }
int SSO::currentRequestKind() const { return m_requestKind; }
int SSO::pendingRequestCount() const { return m_pending.size(); }

void SSO::setLoginUrl()
{
    m_loginUrl = QStringLiteral("https://") + EditionConfig::editionSiteHost()
        + QStringLiteral("/webservices/trovel/login/index.php");
}

void SSO::openLoginConnection()
{
    if (m_loginConnectionOpened)
        return;
    m_loginConnectionOpened = true;
    // The host of the login address (setLoginUrl), as its requests name it.
    const QUrl site(QStringLiteral("https://") + EditionConfig::editionSiteHost(), QUrl::StrictMode);
    if (!site.isValid() || site.host().isEmpty())
        return;
    m_networkManager->connectToHostEncrypted(site.host(), quint16(site.port(443)));
}

void SSO::onlineStatusReady()
{
    disconnect(OnlineStatus::getInstance(), &OnlineStatus::ready, this, &SSO::onlineStatusReady);
    if (OnlineStatus::getInstance()->isOnline())
        setLoginUrl();
    m_ready = true;
    emit ready();
}

// ---- The request gate ----------------------------------------------------------

void SSO::sendRequest(int kind, const QString &url, const QString &method, const QByteArray &body,
                      const QString &contentType)
{
    const PendingRequest request{kind, url, method, body, contentType};
    if (m_requestKind != REQUEST_NONE) {
        m_pending.append(request); // goes out when the outstanding one is released
        return;
    }
    startRequest(request);
}

void SSO::startRequest(const PendingRequest &request)
{
    m_requestKind = request.kind;
    QNetworkRequest networkRequest(QUrl(request.url, QUrl::TolerantMode));
    networkRequest.setHeader(QNetworkRequest::ContentTypeHeader, request.contentType);
    m_networkManager->setCookieJar(m_cookieJar);
    QNetworkReply *reply = nullptr;
    if (request.method == QLatin1String("POST"))
        reply = m_networkManager->post(networkRequest, request.body);
    else
        reply = m_networkManager->get(networkRequest);
    m_currentReply = reply;
    connect(reply, &QNetworkReply::finished, this, &SSO::redirectAnswer);
    connect(reply, &QNetworkReply::downloadProgress, this, [reply](qint64 received, qint64) {
        if (received > kMaxAnswerBytes && reply->isRunning()) {
            qWarning() << "SSO::sendRequest() Answer too large, abandoned:" << received << "bytes";
            reply->abort();
        }
    });
    m_requestTimer->start();
}

void SSO::releaseRequest()
{
    m_requestKind = REQUEST_NONE;
    if (!m_pending.isEmpty())
        QTimer::singleShot(0, this, &SSO::sendNextPending);
}

void SSO::sendNextPending()
{
    if (m_requestKind != REQUEST_NONE || m_pending.isEmpty())
        return;
    startRequest(m_pending.takeFirst());
}

void SSO::redirectAnswer()
{
    QNetworkReply *reply = qobject_cast<QNetworkReply *>(sender());
    if (reply && reply != m_currentReply) {
        reply->deleteLater(); // a reply this service no longer waits for
        return;
    }
    m_requestTimer->stop();
    QString answer;
    if (!m_currentReply) {
        qWarning() << "Request was NULL";
    } else {
        QByteArray bytes =
            m_currentReply->bytesAvailable() <= kMaxAnswerBytes ? m_currentReply->readAll() : QByteArray();
        const int nul = bytes.indexOf('\0');
        if (nul >= 0)
            bytes.truncate(nul);
        answer = QString::fromUtf8(bytes);
        if (m_currentReply->error() != QNetworkReply::NoError)
            qWarning() << "Request threw an error:" << m_currentReply->errorString();
        disconnect(m_currentReply, &QNetworkReply::finished, this, &SSO::redirectAnswer);
        m_currentReply->deleteLater();
        m_currentReply = nullptr;
    }
    switch (m_requestKind) {
    case REQUEST_USER_CATALOG:
        catalogAnswer(answer);
        break;
    case REQUEST_LOGOUT:
        logoutAnswer(answer);
        break;
    case REQUEST_LOGIN:
        loginAnswer(answer);
        break;
    default:
        break;
    }
}

void SSO::timeoutRequest()
{
    if (m_currentReply) {
        // Ends the reply as cancelled; its finished() hands the handler what arrived.
        QNetworkReply *reply = m_currentReply;
        reply->abort();
        if (reply == m_currentReply && !reply->isFinished())
            reply->close();
    } else {
        releaseRequest();
    }
}

// ---- Login -------------------------------------------------------------------------

QByteArray SSO::buildLoginBody(const QString &username, const QString &password, const QString &deviceId)
{
    const QByteArray digest = QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Md5).toHex().toUpper();
    QByteArray body;
    body += "username=" + FormBody::encode(username) + "&";
    body += "password=" + FormBody::encode(QString::fromLatin1(digest)) + "&";
    body += "udid=" + FormBody::encode(deviceId) + "&";
    return body;
}

void SSO::login(const QString &username, const QString &password)
{
    // A run that started offline logs in online once the network is back.
    if (m_loginUrl.isEmpty() && OnlineStatus::getInstance()->isOnline())
        setLoginUrl();
    m_loginAttempt = true;
    sendRequest(REQUEST_LOGIN, m_loginUrl, QStringLiteral("POST"), buildLoginBody(username, password, getMACAddress()),
                QStringLiteral("application/x-www-form-urlencoded"));
}

void SSO::failLoginAttempt(const QString &cause)
{
    m_loginAttempt = false;
    emit error(cause);
}

SSO::LoginAnswer SSO::parseLoginAnswer(const QString &answer)
{
    LoginAnswer result;
    const QJsonDocument doc = parseAnswer(answer);
    if (doc.isNull()) {
        result.failure = QString::fromUtf8(kNetworkError);
        return result;
    }
    result.parsed = true;
    const QJsonObject object = doc.object();
    const QString token = object.value(QStringLiteral("token")).toString();
    if (token.isEmpty()) {
        const QJsonArray errors = object.value(QStringLiteral("errors")).toArray();
        if (!errors.isEmpty()) {
            result.failure = errors.first().toObject().value(QStringLiteral("description")).toString();
            if (result.failure.isEmpty())
                result.failure = QString::fromUtf8(kAccessDenied);
        } else {
            // Neither a token nor a reason: the attempt still has to end.
            result.failure = QString::fromUtf8(kNetworkError);
        }
        return result;
    }
    result.token = token;
    result.userData.firstName = object.value(QStringLiteral("name")).toString();
    result.userData.secondName = object.value(QStringLiteral("surname")).toString();
    result.userData.gender = object.value(QStringLiteral("sex")).toString();
    result.userId = object.value(QStringLiteral("userid")).toString();
    return result;
}

void SSO::loginAnswer(const QString &answer)
{
    const LoginAnswer parsed = parseLoginAnswer(answer);
    if (parsed.token.isEmpty()) {
        if (!parsed.parsed)
            qWarning() << "Login JSON was null or empty. Request was:" << m_loginUrl;
        m_loggedIn = false;
        releaseRequest();
        failLoginAttempt(parsed.failure);
        return;
    }
    releaseRequest();
    m_token = parsed.token;
    m_userData = parsed.userData;
    if (!parsed.userId.isEmpty()) {
        m_userId = parsed.userId;
        persistUserID();
    } else {
        loadUserID();
    }
    requestUserDigitalCatalog(parsed.token);
}

void SSO::requestUserDigitalCatalog(const QString &token)
{
    m_catalogUrl = QStringLiteral("https://") + EditionConfig::editionSiteHost()
        + QStringLiteral("/webservices/trovel/getUserDigitalCatalog/index.php");
    sendRequest(REQUEST_USER_CATALOG, m_catalogUrl, QStringLiteral("POST"), "token=" + FormBody::encode(token) + "&",
                QStringLiteral("application/x-www-form-urlencoded"));
}

void SSO::catalogAnswer(const QString &answer)
{
    const bool loginAttempt = m_loginAttempt;
    if (parseAnswer(answer).isNull()) {
        releaseRequest();
        if (loginAttempt)
            failLoginAttempt(QString::fromUtf8(kNetworkError));
        return;
    }
    if (m_userCatalog)
        m_userCatalog->deleteLater();
    m_userCatalog = UserCatalog::fromJson(answer);
    m_catalogFromServer = true;
    m_loginAttempt = false;
    m_loggedIn = true;
    if (loginAttempt) {
        loadTeacherFlagFromCookie();
        // After the window's first drawing at a start; not after a logout.
        const QPointer<SSO> self(this);
        FirstDrawing::after([self] {
            if (self && self->m_loggedIn)
                self->saveLoginTime();
        });
    }
    emit loggedIn(true, m_userData);
    emit ready();
    emit catalogDownloaded();
    releaseRequest();
}

// ---- Logout -------------------------------------------------------------------------

// One member of a JSON object, `"key":"value"`, escaped by the JSON writer.
static QString jsonMember(const QString &key, const QString &value)
{
    const QByteArray object = QJsonDocument(QJsonObject{{key, value}}).toJson(QJsonDocument::Compact);
    // The writer's object without its braces.
    return QString::fromUtf8(object.mid(1, object.size() - 2));
}

QString SSO::buildLogoutBody() const
{
    // The service reads the members in this order, so the object is written
    // member by member; each value goes through the JSON writer, so no token
    // can end its string or add members.
    return QStringLiteral("{   ") + jsonMember(QStringLiteral("providerId"), m_providerId) + QLatin1Char(',')
        + jsonMember(QStringLiteral("applicationId"), m_applicationId) + QLatin1Char(',')
        + jsonMember(QStringLiteral("sessionId"), m_token) + QLatin1Char('}');
}

void SSO::logout()
{
    deleteLoginTime();
    m_loggedIn = false;
    m_userData = UserData();
    emit loggedIn(false, m_userData);
    // Without a logout address the session ends here, on this computer.
    if (m_logoutUrl.isEmpty())
        return;
    sendRequest(REQUEST_LOGOUT, m_logoutUrl, QStringLiteral("POST"), buildLogoutBody().toUtf8(),
                QStringLiteral("application/json"));
}

void SSO::logoutAnswer(const QString &answer)
{
    const QJsonDocument doc = parseAnswer(answer);
    if (doc.isNull()) {
        qWarning() << "Logout JSON was null or empty. Request was:" << m_logoutUrl;
        releaseRequest();
        emit error(QString::fromUtf8(kNetworkError));
        return;
    }
    const QJsonValue status = doc.object().value(QStringLiteral("status"));
    if (!status.isDouble() || status.toDouble() != 0)
        qWarning() << "SSO::logoutAnswer() The server kept the session open";
    releaseRequest();
}

// ---- Catalogue, cookies ----------------------------------------------------------------

UserCatalog *SSO::getUserCatalog()
{
    // Offline the kept catalogue is read afresh. Online it is the server's
    // answer of this run; until that has come (a session begun offline whose
    // network is back) the kept one is read as offline, and not written
    // back, rather than no catalogue and no books.
    if (!OnlineStatus::getInstance()->isOnline() || !m_catalogFromServer) {
        if (m_userCatalog)
            m_userCatalog->deleteLater();
        m_userCatalog = UserCatalog::parse(UserCatalog::readFromFile());
    }
    return m_userCatalog;
}

CustomCookieJar *SSO::getCookieJar() const { return m_cookieJar->clone(); }

QString SSO::buildCookieTokenUrl(const QString &url) const
{
    // Both go in as query values: a "&", "#" or "=" of theirs can neither
    // add a field nor cut the address.
    return m_cookieTokenUrl + QStringLiteral("?token=") + QString::fromLatin1(QUrl::toPercentEncoding(m_token))
        + QStringLiteral("&&") + QString::fromLatin1(QUrl::toPercentEncoding(url));
}

void SSO::loadTeacherFlagFromCookie()
{
    for (const QNetworkCookie &cookie : m_cookieJar->getAllCookies()) {
        if (cookie.name() != "doziveverivozevu")
            continue;
        QString value = QString::fromUtf8(cookie.value().toLower().trimmed());
        value.remove(QLatin1Char('"'));
        User::getInstance()->setTeacher(value.endsWith(QLatin1String("docente")));
        return;
    }
}

// ---- Account files ----------------------------------------------------------------------

namespace {

// Earlier versions kept the device id in the working directory of the run:
// one found there, when the data folder has none, is moved into it, so the
// device keeps its id and the folder is left as it was before them.
void adoptDeviceIdFromWorkingDirectory(const QString &path)
{
    const QString old = QDir::current().absoluteFilePath(FileManager::getDeviceIdFileName());
    const QFileInfo info(old);
    if (QFileInfo::exists(path) || !info.isFile() || info.isSymLink() || QDir::cleanPath(old) == QDir::cleanPath(path))
        return;
    QFile file(old);
    // A device id is a short text: anything longer is no file of ours.
    if (info.size() > 4096 || !file.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = file.readAll();
    file.close();
    if (AccountFiles::writePrivate(path, bytes))
        QFile::remove(old);
    else
        qWarning() << "Could not move the device ID file" << old << "to" << path;
}

} // namespace

QString SSO::getMACAddress()
{
    const QString path = FileManager::getDeviceIdFilePath();
    adoptDeviceIdFromWorkingDirectory(path);
    QFile file(path);
    if (file.exists() && file.open(QIODevice::ReadOnly)) {
        QByteArray bytes = file.readAll();
        const int nul = bytes.indexOf('\0');
        if (nul >= 0)
            bytes.truncate(nul);
        return QString::fromUtf8(bytes);
    }
    QString id;
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &iface : interfaces) {
        if (iface.flags() & QNetworkInterface::IsLoopBack)
            continue;
        const QString address = iface.hardwareAddress().trimmed();
        if (!address.isEmpty()) {
            id = address;
            break;
        }
    }
    if (!id.isEmpty()) {
        if (!AccountFiles::writePrivate(path, id.toUtf8()))
            qWarning() << "Could not write device ID to file named" << path;
    } else {
        qWarning() << "Could not write device ID to file because we didn't find any MAC address";
    }
    return id;
}

void SSO::loadUserID()
{
    const QString path = FileManager::getUserIdFilePath();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning() << "SSO::loadUserID() Could not read user ID from file named" << path;
        return;
    }
    file.close();
    m_userId = AccountFiles::readText(path);
}

void SSO::persistUserID()
{
    const QString path = FileManager::getUserIdFilePath();
    AccountFiles::protectFolder(FileManager::getUserFolder());
    // The same user logging in again leaves the file as it is.
    if (!AccountFiles::writePrivate(path, m_userId.toUtf8()))
        qWarning() << "SSO::persistUserID() Could not write user ID to file named" << path;
}

void SSO::saveLoginTime()
{
    // Written at every login, on the way to the dashboard: not waited for
    // on the disk. Lost in a crash, the previous login time stays, and an
    // expired one asks for a login again.
    const QString path = FileManager::getAppFolder() + QStringLiteral("tktime.dat");
    AccountFiles::replacePrivate(path, QByteArray::number(QDateTime::currentMSecsSinceEpoch()));
}

bool SSO::isLoginTimeExpired() const
{
    const QString path = FileManager::getAppFolder() + QStringLiteral("tktime.dat");
    if (!QFile::exists(path))
        return true;
    bool ok = false;
    qint64 ms = AccountFiles::readText(path).toLongLong(&ok, 10);
    if (!ok)
        ms = 0;
    const QDateTime loginTime = QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
    return loginTime.addSecs(qint64(m_tokenLifetimeMinutes) * 60) < QDateTime::currentDateTimeUtc();
}

void SSO::deleteLoginTime()
{
    const QString path = FileManager::getAppFolder() + QStringLiteral("tktime.dat");
    if (QFile::exists(path))
        QFile::remove(path);
}
