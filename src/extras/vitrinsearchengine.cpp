/*
 * Runs session, suggestions and results requests through one send(), which first stops and frees
 * whatever reply is still held. Each kind has its own finished slot; the slots share takeReply(),
 * which checks the reply and sets m_failed, and then emit their signals. The session cookie stored
 * by the first kind is put into the cookie jar for the other two, so fetchCookies() has to succeed
 * before a suggestions or results request. A finished reply stays in m_network_reply until the
 * next request or the destructor releases it.
 */
#include "extras/vitrinsearchengine.h"

#include "accounts/customcookiejar.h"
#include "accounts/sso.h"
#include "foundation/answerlimit.h"
#include "foundation/constants.h"
#include "foundation/editionconfig.h"
#include "foundation/formbody.h"

#include <QDebug>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>
#include <QVariantMap>
#include <QXmlStreamReader>

namespace {
VitrinSearchEngine *s_engine = nullptr;
}

VitrinSearchEngine *VitrinSearchEngine::getInstance()
{
    if (!s_engine)
        s_engine = new VitrinSearchEngine();
    return s_engine;
}

// The next getInstance() makes a new engine without a session, so the cookie has to be fetched
// again.
void VitrinSearchEngine::destroy()
{
    delete s_engine;
    s_engine = nullptr;
}

// The network manager gets no parent, so the destructor has to delete it.
VitrinSearchEngine::VitrinSearchEngine(QObject *parent)
    : QObject(parent)
    , m_network_manager(new QNetworkAccessManager())
{}

VitrinSearchEngine::~VitrinSearchEngine()
{
    // Has to come first: replies are children of the manager, and abort() may still run a slot
    // that uses this object's members.
    stopCurrentOperation();
    delete m_network_manager;
    // The constructor is public, so an engine made outside getInstance() must not clear the shared
    // pointer.
    if (s_engine == this)
        s_engine = nullptr;
}

QByteArray VitrinSearchEngine::suggestionsBody(const QString &term)
{
    return FormBody::build({{QStringLiteral("query"), term},
                            {QStringLiteral("usr"), SEARCH_ACCOUNT_USER},
                            {QStringLiteral("pwd"), SEARCH_ACCOUNT_PASSWORD}});
}

// Numbers the chosen entities from 0 in the map's key order, which is string order. Items {"7":
// "Dante", "12": "Roma"} give searchSemID[0]=12, searchSemLabel[0]=Roma, searchSemID[1]=7,
// searchSemLabel[1]=Dante. With no items only searchTerm is sent.
QByteArray VitrinSearchEngine::searchBody(const QString &term, const QMap<QString, QString> &items)
{
    QList<QPair<QString, QString>> fields = {{QStringLiteral("searchTerm"), term}};
    int index = 0;
    for (auto it = items.constBegin(); it != items.constEnd(); ++it, ++index) {
        fields.append({QStringLiteral("searchSemID[%1]").arg(index), it.key()});
        fields.append({QStringLiteral("searchSemLabel[%1]").arg(index), it.value()});
    }
    return FormBody::build(fields);
}

// Turns <entity id="5" type="opera">Aida</entity> into a row with id "5", type "opera" and label
// "Aida". On malformed XML the rows read so far are still returned, with the reader's message in
// error; after a full read error is empty. A missing attribute gives an empty string.
QVariantList VitrinSearchEngine::parseSuggestions(const QByteArray &xml, QString *error)
{
    QVariantList rows;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd() && !reader.hasError()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == QLatin1String("entity")) {
            QVariantMap row;
            // The attributes are taken before readElementText(), which moves the reader on to the
            // end tag.
            const QXmlStreamAttributes attributes = reader.attributes();
            row.insert(QStringLiteral("id"), attributes.value(QLatin1String("id")).toString());
            row.insert(QStringLiteral("type"), attributes.value(QLatin1String("type")).toString());
            // A child element inside the entity counts as an error here, so that row is dropped
            // and the loop ends.
            const QString label = reader.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
            if (reader.hasError())
                break;
            row.insert(QStringLiteral("label"), label);
            rows << row;
        }
    }
    if (error)
        *error = reader.hasError() ? reader.errorString() : QString();
    return rows;
}

void VitrinSearchEngine::fetchCookies() { send(Kind::Session, QByteArray()); }

void VitrinSearchEngine::fetchSuggestions(QString p_term) { send(Kind::Suggestions, suggestionsBody(p_term)); }

void VitrinSearchEngine::fetchSearch(QString p_term, QMap<QString, QString> p_items)
{
    send(Kind::Results, searchBody(p_term, p_items));
}

void VitrinSearchEngine::send(Kind kind, const QByteArray &body)
{
    stopCurrentOperation();
    // With a session already stored no request is made, and cookiesReady_sig() is emitted before
    // fetchCookies() returns.
    if (kind == Kind::Session && m_cookies_loaded) {
        emit cookiesReady_sig();
        return;
    }
    // Drops cached connections and authentication data, so each request starts without those of
    // the one before.
    m_network_manager->clearAccessCache();

    QUrl url;
    switch (kind) {
    case Kind::Session:
        url = QUrl(SEARCH_BASE_URL);
        break;
    case Kind::Suggestions:
        url = QUrl(SEARCH_SUGGESTIONS_URL);
        break;
    case Kind::Results:
        url = QUrl(SEARCH_RESULTS_URL);
        break;
    }
    QNetworkRequest request(url);
    // A stalled search ends as failed instead of keeping the panel busy.
    request.setTransferTimeout(EditionConfig::requestTimeoutMs());
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      kind == Kind::Session ? QStringLiteral("application/json")
                                            : QStringLiteral("application/x-www-form-urlencoded"));
    CustomCookieJar *jar = SSO::getInstance()->getCookieJar();
    if (kind != Kind::Session)
        jar->insertCookie(m_session_cookie);
    m_network_manager->setCookieJar(jar);

    if (kind == Kind::Session) {
        m_network_reply = m_network_manager->get(request);
        connect(m_network_reply, &QNetworkReply::finished, this, &VitrinSearchEngine::cookiesReceived_slot);
    } else {
        m_network_reply = m_network_manager->post(request, body);
        if (kind == Kind::Suggestions)
            connect(m_network_reply, &QNetworkReply::finished, this, &VitrinSearchEngine::suggestionsReceived_slot);
        else
            connect(m_network_reply, &QNetworkReply::finished, this, &VitrinSearchEngine::searchReceived_slot);
    }
    // Counterpart of the AnswerLimit::exceeded() test in takeReply(), which treats an oversized
    // answer as failed.
    AnswerLimit::watch(m_network_reply);
}

// Returns the finished reply, or null when it failed, was stopped or grew too large. It relies on
// sender(), so it must be called from a slot that a reply's signal has invoked. The reply stays
// owned by m_network_reply; callers must not delete it.
QNetworkReply *VitrinSearchEngine::takeReply(const char *handler)
{
    auto *reply = qobject_cast<QNetworkReply *>(sender());
    // Each reply is handled once: cutting the connection keeps a later abort() or close() from
    // running the slot again.
    if (m_network_reply)
        disconnect(m_network_reply, &QNetworkReply::finished, this, nullptr);
    if (reply && reply != m_network_reply) {
        // An earlier reply that was replaced: it is no longer ours to keep.
        delete m_network_reply;
    }
    if (reply)
        m_network_reply = reply;
    m_failed = false;
    if (!reply || reply->error() != QNetworkReply::NoError || AnswerLimit::exceeded(reply)) {
        // A deliberate stop also ends in an error, but must not be reported as a failure.
        m_failed = !m_stopping;
        qWarning().noquote() << QStringLiteral("VitrinSearchEngine::%1() Error: ").arg(QLatin1String(handler))
                             << (reply ? reply->errorString() : QStringLiteral("NULL reply"));
        return nullptr;
    }
    return reply;
}

void VitrinSearchEngine::cookiesReceived_slot()
{
    QNetworkReply *reply = takeReply("cookiesReceived_slot");
    if (!reply) {
        if (m_failed)
            emit searchFailed_sig();
        return;
    }
    const QVariant header = reply->header(QNetworkRequest::SetCookieHeader);
    // takeReply() has left m_failed false here, since the request itself succeeded, so the failure
    // is signalled directly.
    if (!header.isValid()) {
        qWarning() << "VitrinSearchEngine::cookiesReceived_slot() Unable to load cookies from server response";
        emit searchFailed_sig();
        return;
    }
    const QList<QNetworkCookie> cookies = header.value<QList<QNetworkCookie>>();
    for (const QNetworkCookie &cookie : cookies) {
        if (cookie.name() != SEARCH_SESSION_COOKIE.toLatin1())
            continue;
        if (!cookie.value().isEmpty()) {
            // Cookie and flag are stored before the signal, because a receiver may start a search
            // at once and send() then needs the cookie.
            m_session_cookie = cookie;
            m_cookies_loaded = true;
            emit cookiesReady_sig();
        }
        break;
    }
}

void VitrinSearchEngine::suggestionsReceived_slot()
{
    QNetworkReply *reply = takeReply("suggestionsReceived_slot");
    QVariantList rows;
    if (reply) {
        QString error;
        rows = parseSuggestions(reply->readAll(), &error);
        if (!error.isEmpty())
            qWarning().noquote() << "VitrinSearchEngine::suggestionsReceived_slot() Unable to read XML data " << error;
    }
    // Copied before emitting: a receiver may start another request, whose takeReply() would
    // overwrite m_failed. After a failure the receivers get an empty list first, then
    // searchFailed_sig().
    const bool failed = m_failed;
    emit suggestionReady_sig(rows);
    if (failed)
        emit searchFailed_sig();
}

void VitrinSearchEngine::searchReceived_slot()
{
    QNetworkReply *reply = takeReply("searchReceived_slot");
    const bool failed = m_failed;
    // A failed or stopped request delivers an empty byte array; as with suggestions, the failure
    // flag is saved before this signal.
    emit searchReady_sig(reply ? reply->readAll() : QByteArray());
    if (failed)
        emit searchFailed_sig();
}

void VitrinSearchEngine::stopCurrentOperation()
{
    // Normal for the first request of an engine, when there is nothing to stop yet.
    if (!m_network_reply) {
        qWarning() << "VitrinSearchEngine::stopCurrentOperation() NULL m_network_reply";
        return;
    }
    QNetworkReply *reply = m_network_reply;
    m_stopping = true;
    // abort() emits finished() synchronously on a running reply, so its slot runs inside this call
    // and m_stopping has to be set around it. A stopped suggestions or results request therefore
    // still emits its ready signal, with empty content, but no searchFailed_sig(). On a reply that
    // has already finished, abort() does nothing.
    reply->abort();
    m_stopping = false;
    reply->close();
    // The handler may have run inside abort(); it keeps the same reply.
    delete reply;
    m_network_reply = nullptr;
}
