#include "accounts/trackinghandler.h"

#include "accounts/onlinestatus.h"
#include "accounts/trackingdbmanager.h"
#include "accounts/user.h"
#include "foundation/editionconfig.h"

#include <QDateTime>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSet>
#include <QTimer>
#include <QUrl>
#include <QXmlStreamReader>
#include <QtDebug>

const QString ANALYTICS_PLATFORM = QStringLiteral("mac");
const QString ANALYTICS_REQUEST_TEMPLATE =
    QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><request><scXmlVer>1.0</scXmlVer>"
                   "<reportSuiteID>tavor.zefira.prod,tavor.global.prod</reportSuiteID><timestamp>%1</timestamp>"
                   "<visitorID>%2</visitorID><ipAddress>%3</ipAddress><contextData><loginStatus>%4</loginStatus>"
                   "<onlineStatus>%5</onlineStatus><id_utente>%6</id_utente><tipologia_utente>%7</tipologia_utente>"
                   "<ordine_scolastico>%8</ordine_scolastico><privacy_accettata>%9</privacy_accettata>"
                   "<area_disciplinare>%10</area_disciplinare><pacchetti>%11</pacchetti><piattaforma>%12</piattaforma>"
                   "</contextData>%13</request>");
const QString ANALYTICS_BODY_HOMEPAGE =
    QStringLiteral("<channel>homepage</channel><pageName>quilara:zefira:homepage</pageName>");
const QString ANALYTICS_BODY_HOMEPAGE_PIN =
    QStringLiteral("<channel>homepage</channel><pageName>quilara:zefira:homepage:pin</pageName>");
const QString ANALYTICS_BODY_COVER = QStringLiteral("<channel>zefira</channel><pageName>quilara:zefira:%1:copertina</"
                                                    "pageName><contextData><sottosezione>copertina</sottosezione>"
                                                    "<zefira>%2</zefira></contextData>");
const QString ANALYTICS_BODY_DOWNLOAD =
    QStringLiteral("<channel>zefira</channel><pageName>quilara:zefira:%1:download</"
                   "pageName><linkName>quilara:zefira:%2:download</linkName>"
                   "<linkType>o</linkType><linkURL>app "
                   "nativa</linkURL><contextData><sottosezione>copertina</sottosezione><zefira>%3</zefira>"
                   "<download>1</download></contextData>");
const QString ANALYTICS_BODY_DELETION =
    QStringLiteral("<channel>zefira</channel><pageName> quilara:zefira:%1:eliminazione</pageName><linkName> "
                   "quilara:zefira:%2:eliminazione</linkName>"
                   "<linkType>o</linkType><linkURL>app "
                   "nativa</linkURL><contextData><sottosezione>copertina</sottosezione><zefira>%3</zefira>"
                   "<eliminazione>1</eliminazione></contextData>");
const QString ANALYTICS_BODY_SUMMARY = QStringLiteral("<channel>zefira</channel><pageName>quilara:zefira:%1:sommario</"
                                                      "pageName><contextData><sottosezione>sommario</sottosezione>"
                                                      "<zefira>%2</zefira></contextData>");
const QString ANALYTICS_BODY_PREVIEW_PAGE =
    QStringLiteral("<channel>zefira</channel><pageName>quilara:zefira:%1:preview:pagina:%2</"
                   "pageName><contextData><sottosezione>sfogliatore</sottosezione>"
                   "<zefira>%3</zefira><tipo_contenuto>pagina</tipo_contenuto><pagina>1</pagina></contextData>");
const QString ANALYTICS_BODY_VIEWER_PAGE =
    QStringLiteral("<channel>zefira</channel><pageName>quilara:zefira:%1:sfogliatore:pagina:%2</"
                   "pageName><contextData><sottosezione>sfogliatore</sottosezione>"
                   "<zefira>%3</zefira><tipo_contenuto>pagina</tipo_contenuto><pagina>1</pagina></contextData>");
const QString ANALYTICS_BODY_INDEX =
    QStringLiteral("<channel>zefira</channel><pageName>quilara:zefira:%1:sfogliatore:indice</"
                   "pageName><contextData><sottosezione>sfogliatore</sottosezione>"
                   "<zefira>%2</zefira><tipo_contenuto>pagina</tipo_contenuto></contextData>");
const QString ANALYTICS_BODY_MULTIMEDIA = QStringLiteral(
    "<channel>zefira</channel><pageName>quilara:zefira:%1:sfogliatore:%2:%3</"
    "pageName><contextData><sottosezione>sfogliatore</sottosezione>"
    "<zefira>%4</zefira><tipo_contenuto>%5</tipo_contenuto><nome_contenuto>%6</nome_contenuto></contextData>");
const QString ANALYTICS_BODY_TEXT = QStringLiteral(
    "<channel>zefira</channel><pageName>quilara:zefira:%1:sfogliatore:%2</"
    "pageName><contextData><sottosezione>sfogliatore</sottosezione>"
    "<zefira>%3</zefira><tipo_contenuto>testo</tipo_contenuto><nome_contenuto>%4</nome_contenuto></contextData>");
const QString ANALYTICS_BODY_TOOL =
    QStringLiteral("<channel>zefira</channel><pageName>quilara:zefira:%1:sfogliatore:%2</"
                   "pageName><linkName>quilara:zefira:%3:sfogliatore:%4</linkName>"
                   "<linkType>o</linkType><linkURL>app "
                   "nativa</linkURL><contextData><sottosezione>sfogliatore</sottosezione><zefira>%5</zefira>"
                   "<strumento>%6</strumento><%7>1</%8></contextData>");
const QString ANALYTICS_BODY_SEARCH = QStringLiteral(
    "<channel>zefira</channel><pageName>quilara:zefira:%1:sfogliatore:ricerca</"
    "pageName><linkName>quilara:zefira:%2:sfogliatore:ricerca</linkName>"
    "<linkType>o</linkType><linkURL>app "
    "nativa</linkURL><contextData><sottosezione>sfogliatore</sottosezione><zefira>%3</zefira>"
    "<strumento>ricerca</strumento><chiave_ricerca>%4</chiave_ricerca><ricerca>1</ricerca></contextData>");

QString analyticsUrl()
{
    return QStringLiteral("http://") + EditionConfig::analyticsServiceHost() + QStringLiteral("/b/ss//6");
}

namespace {

TrackingHandler *s_instance = nullptr;
int s_retryDelayMs = 30000;
int s_maxAttempts = 5;

// Puts values[n-1] in place of each %n, in one pass: inserted values are not
// searched for placeholders. Two digits are read when that number has a value.
QString fillPlaceholders(const QString &text, const QStringList &values)
{
    QString out;
    out.reserve(text.size() + 64);
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('%') && i + 1 < text.size() && text.at(i + 1).isDigit()) {
            int n = text.at(i + 1).digitValue();
            int length = 1;
            if (i + 2 < text.size() && text.at(i + 2).isDigit()) {
                const int two = n * 10 + text.at(i + 2).digitValue();
                if (two >= 1 && two <= values.size()) {
                    n = two;
                    length = 2;
                }
            }
            if (n >= 1 && n <= values.size()) {
                out += values.at(n - 1);
                i += length;
                continue;
            }
        }
        out += c;
    }
    return out;
}

} // namespace

TrackingHandler *TrackingHandler::getInstance()
{
    if (!s_instance)
        s_instance = new TrackingHandler();
    return s_instance;
}

void TrackingHandler::destroy()
{
    delete s_instance;
    s_instance = nullptr;
}

void TrackingHandler::setRetryForTests(int delayMs, int maxAttempts)
{
    s_retryDelayMs = delayMs;
    s_maxAttempts = maxAttempts;
}

TrackingHandler::TrackingHandler()
{
    m_db = new TrackingDbManager();
    m_networkManager = new QNetworkAccessManager();
    m_queue = m_db->getAllItems();
    connect(m_networkManager, &QNetworkAccessManager::finished, this, &TrackingHandler::networkXmlResponse);
    m_retryTimer = new QTimer(this);
    m_retryTimer->setSingleShot(true);
    connect(m_retryTimer, &QTimer::timeout, this, &TrackingHandler::processNextItem);
}

TrackingHandler::~TrackingHandler()
{
    m_stopping = true;
    m_retryTimer->stop();
    delete m_networkManager;
    m_networkManager = nullptr;
    delete m_db;
    m_db = nullptr;
    m_queue.clear();
}

QString TrackingHandler::xmlEscape(const QString &text)
{
    QString out = text.toHtmlEscaped(); // & < > "
    out.replace(QLatin1Char('\''), QStringLiteral("&apos;"));
    return out;
}

QString TrackingHandler::buildBody(const QString &bodyTemplate, const QStringList &values)
{
    QStringList escaped;
    for (const QString &v : values)
        escaped << xmlEscape(v);
    return fillPlaceholders(bodyTemplate, escaped);
}

QString TrackingHandler::buildReport(const QString &body, quint32 timestampSeconds)
{
    User *user = User::getInstance();
    const QString userId = xmlEscape(user->getUserID());
    const QStringList values{QString::number(timestampSeconds),
                             userId,
                             userId,
                             user->isLoggedIn() ? QStringLiteral("1") : QStringLiteral("0"),
                             OnlineStatus::getInstance()->isOnline() ? QStringLiteral("1") : QStringLiteral("0"),
                             userId,
                             QString(),
                             QString(),
                             QString(),
                             QString(),
                             QString(),
                             ANALYTICS_PLATFORM,
                             body};
    return fillPlaceholders(ANALYTICS_REQUEST_TEMPLATE, values);
}

// The low 32 bits of the time in milliseconds, moved on while another
// report of the queue or the file holds that key.
quint32 TrackingHandler::newKey() const
{
    QSet<quint32> used;
    for (const Item &item : m_queue)
        used.insert(item.first);
    for (const Item &item : m_db->getAllItems())
        used.insert(item.first);
    quint32 key = quint32(quint64(QDateTime::currentMSecsSinceEpoch()) & 0xFFFFFFFFu);
    while (used.contains(key))
        ++key;
    return key;
}

void TrackingHandler::addItemToQueue(const QString &body)
{
    const quint32 seconds = quint32(QDateTime::currentSecsSinceEpoch());
    const QString report = buildReport(body, seconds);
    const quint32 key = newKey();
    if (m_db->insertItem(key, report))
        m_queue.append(qMakePair(key, report));
    else
        qWarning() << "TrackingHandler::addItemToQueue() Unable to insert item in DB";
    if (!m_running)
        processNextItem();
}

void TrackingHandler::processNextItem()
{
    if (!m_stopping && !m_running && !m_queue.isEmpty() && OnlineStatus::getInstance()->isOnline()) {
        m_running = true;
        m_currentKey = m_queue.first().first;
        m_currentReport = m_queue.first().second;
        sendCurrentItemToServer();
        return;
    }
    qWarning() << "TrackingHandler::processNextItem() Not invoking sendCurrentItemToServer() because m_running ="
               << (m_running ? "true" : "false") << "or m_queue.size() =" << m_queue.size()
               << "or is not online or application is going to be stopped";
}

void TrackingHandler::sendCurrentItemToServer()
{
    if (m_currentReport.isEmpty()) {
        // A report without text can never be delivered: drop it, go on.
        qWarning() << "TrackingHandler::sendCurrentItemToServer() Empty l_xml_data";
        removeItemFromDb(m_currentKey);
        if (!m_queue.isEmpty() && m_queue.first().first == m_currentKey)
            m_queue.removeFirst();
        m_running = false;
        if (!m_queue.isEmpty())
            QTimer::singleShot(0, this, &TrackingHandler::processNextItem);
        return;
    }
    const QByteArray data = m_currentReport.toUtf8();
    QNetworkRequest request{QUrl(analyticsUrl())};
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/xml"));
    request.setHeader(QNetworkRequest::ContentLengthHeader, data.size());
    if (!m_networkManager) {
        qWarning() << "TrackingHandler::sendCurrentItemToServer() NULL network manager!";
        m_running = false;
        return;
    }
    m_networkManager->clearAccessCache();
    m_networkManager->post(request, data);
}

void TrackingHandler::removeItemFromDb(quint32 key)
{
    if (!m_db->deleteItem(key))
        qWarning() << "TrackingHandler::removeItemFromDb() Unable to remove item from db " << key;
}

// The head was not accepted: it goes to the back, and after too many
// refusals it waits for the next run (it stays in the file).
void TrackingHandler::refuseCurrent()
{
    if (m_queue.isEmpty() || m_queue.first().first != m_currentKey)
        return;
    int refusals = 1;
    for (auto &entry : m_refusals) {
        if (entry.first == m_currentKey) {
            refusals = ++entry.second;
            break;
        }
    }
    if (refusals == 1)
        m_refusals.append(qMakePair(m_currentKey, 1));
    const Item head = m_queue.takeFirst();
    if (refusals < s_maxAttempts)
        m_queue.append(head);
    else
        qWarning() << "TrackingHandler::networkXmlResponse() Report refused" << refusals
                   << "times, kept for the next run:" << head.first;
}

void TrackingHandler::networkXmlResponse(QNetworkReply *reply)
{
    bool accepted = false;
    if (!reply) {
        qWarning() << "TrackingHandler::networkXmlResponse() Null reply!";
    } else {
        QXmlStreamReader xml(reply->readAll());
        if (xml.readNextStartElement() && xml.name() == QLatin1String("status")
            && xml.readElementText() == QLatin1String("SUCCESS") && !m_queue.isEmpty()) {
            accepted = true;
            m_db->deleteItem(m_currentKey);
            if (m_queue.first().first == m_currentKey)
                m_queue.removeFirst();
        }
        reply->deleteLater();
    }
    if (!accepted)
        refuseCurrent();
    m_running = false;
    if (m_queue.isEmpty())
        return;
    if (accepted)
        processNextItem();
    else
        m_retryTimer->start(s_retryDelayMs);
}

void TrackingHandler::trackShowDashboard_slot() {}
void TrackingHandler::trackPinInsert_slot() {}
void TrackingHandler::trackBookInfoOpen_slot(QString) {}
void TrackingHandler::trackSummaryOpen_slot(QString) {}
void TrackingHandler::trackIssueDownload_slot(QString) {}
void TrackingHandler::trackIssueDeletion_slot(QString) {}
void TrackingHandler::trackViewerPage_slot(bool, QString, int) {}
void TrackingHandler::trackPreviewPage_slot(bool, QString, int) {}
void TrackingHandler::trackSearch_slot(QString, QString) {}
void TrackingHandler::trackIssueIndex_slot(QString) {}
void TrackingHandler::trackViewerTool_slot(QString, QString) {}
void TrackingHandler::trackRichtext_slot(QString, QString) {}
void TrackingHandler::trackMultimedia_slot(QString, QString, QString) {}
