/*
 * Answers the account services from fixed demo data plus a small in-memory state. Login checks the
 * form against the demo accounts and hands out a random token; the catalogue service turns that
 * token back into its account, and logout removes it, so a client has to log in before the other
 * two can succeed. The notification handlers share one set of read marks and one reset flag, which
 * getNewsCount and getList turn into answers. The handlers that need this state hold the same
 * shared pointer and take its mutex around each access.
 */
#include "account_routes.h"

#include "demodata.h"
#include "samplebook/samplebook.h"
#include "samplepublisher.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QXmlStreamReader>

#include <map>
#include <memory>
#include <mutex>

namespace {

// Made once for each call of registerAccountRoutes and kept alive by the handlers that capture it.
// The mutex guards the three members below, because the HTTP server may run handlers on several
// threads at once.
struct AccountState {
    std::mutex mutex;
    // The account pointers refer to entries of DemoData::ACCOUNTS and aren't owned here. A new
    // login adds a token without removing older ones, so one account can have several sessions
    // open.
    std::map<std::string, const DemoData::Account *> sessions; // token -> account
    // An id that is absent counts as unread. The marks belong to the whole publisher, not to a
    // user.
    std::map<int, std::string> readTimes;                      // notification id -> read time
    // Set by resetNews and not cleared again, so the news count stays 0 from then on.
    bool countReset = false;
};

// QJsonObject keeps its keys sorted, so the text follows key order and not the order in which a
// handler lists the fields.
std::string json(const QJsonObject &o) { return QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString(); }

// Reads the body as URL-encoded form text, whatever its Content-Type says. A missing field and an
// empty one both come back as an empty string.
std::string formField(const SamplePublisher::Request &req, const char *name)
{
    httplib::Params params;
    // Also undoes the URL encoding, so a%40b arrives as a@b. The function sits in httplib's detail
    // namespace, so check it when the library is upgraded.
    httplib::detail::parse_query_text(req.body, params);
    auto it = params.find(name);
    return it == params.end() ? std::string() : it->second;
}

// Exact, case-sensitive search; gives null when no account has the name. The result points into
// the demo table and mustn't be deleted.
const DemoData::Account *findAccount(const std::string &username)
{
    for (const DemoData::Account *a : DemoData::ACCOUNTS)
        if (username == a->username)
            return a;
    return nullptr;
}

// Gives the 32 upper-case hex digits that login expects as the password field: for the text "a"
// that is 0CC175B9C0F1B6A831C399E269772661. Login compares the strings exactly, so a lower-case
// digest is refused.
std::string upperMd5(const char *text)
{
    return QCryptographicHash::hash(QByteArray(text), QCryptographicHash::Md5).toHex().toUpper().toStdString();
}

std::string newToken()
{
    // Starting uninitialised is fine because the loop writes each of the 16 bytes before they are
    // read. In hex they make a 32-character token.
    QByteArray bytes(16, Qt::Uninitialized);
    for (char &c : bytes)
        c = char(QRandomGenerator::global()->bounded(256));
    return bytes.toHex().toStdString();
}

// The user catalogue names a release by its catalogue release code
// (magazine_year_number), as the catalogue's purchase look-up expects.
QString releaseCodeOf(const char *issueCode)
{
    // Built at the first call and then reused. Initialising a function-local static is
    // thread-safe, so two catalogue requests can arrive together.
    static const QList<SampleBook::DemoBook> books = SampleBook::demoLibrary();
    for (const SampleBook::DemoBook &book : books)
        if (book.spec.code == QLatin1String(issueCode))
            return book.entry.releaseCode();
    // A code the demo library doesn't have is passed through unchanged, so the release still
    // appears in the catalogue.
    return QString::fromLatin1(issueCode);
}

// Builds nested objects, not arrays: "magazines" holds one magazine under the key "1", and its
// "releases" holds entries under "r001", "r002" and so on.
QJsonObject catalogueOf(const DemoData::Account &account)
{
    QJsonObject releases;
    int n = 0;
    // A null ends the list early, so codes must be filled in from the front without gaps.
    for (const char *code : account.releases) {
        if (!code)
            break;
        QJsonObject release{{QStringLiteral("idrelease"), releaseCodeOf(code)},
                            {QStringLiteral("purchase"), QString::fromLatin1(DemoData::PURCHASE)}};
        // The zero padding keeps the account's order: keys are sorted as text, where "r10" would
        // come before "r2" but "r002" comes before "r010".
        releases.insert(QStringLiteral("r%1").arg(++n, 3, 10, QLatin1Char('0')), release);
    }
    QJsonObject magazine{{QStringLiteral("idmagazine"), QString::fromLatin1(DemoData::MAGAZINE_ID)},
                         {QStringLiteral("releases"), releases}};
    return QJsonObject{{QStringLiteral("magazines"), QJsonObject{{QStringLiteral("1"), magazine}}}};
}

struct DemoNotification {
    int id;
    const char *title;
    const char *descShort;
    const char *descLong;
    const char *link;
    const char *appType;
    const char *type;
    const char *sendTs;
};

// Constant, so handlers read it without the lock. The texts must be UTF-8, since getList decodes
// them that way, and ids must be unique because the read marks are kept by id.
const DemoNotification kNotifications[] = {
    {301, "Nuovo compito", "Compito: verifica di grammatica",
     "Il docente ha assegnato la verifica di grammatica del capitolo 2.",
     "http://127.0.0.1/assign?original_url=crquizora%3A%2F%2FDURN0001%2Fp12%2Fa3", "ZEFIRA", "AssignmentToStudent",
     "2024-03-04 09:15:00"},
    {302, "Materiale condiviso", "Appunti condivisi dal docente",
     "Il docente ha condiviso gli appunti della lezione di martedì.",
     "http://127.0.0.1:18080/cm/resources/u-2001/ZEFIRA/0123456789abcdef0123456789abcdef", "ZEFIRA", "share",
     "2024-03-05 14:30:00"},
    {303, "Benvenuto", "Benvenuto nella classe digitale", "La classe digitale è pronta.", "", "ZEFIRA", "info",
     "2024-03-01 08:00:00"},
};

} // namespace

void registerAccountRoutes(SamplePublisher &publisher)
{
    // The handlers copy this pointer, so the state outlives this function. Each registration
    // starts with no sessions and no read marks.
    auto state = std::make_shared<AccountState>();
    using S = SamplePublisher::Server;
    using M = SamplePublisher::Method;

    publisher.handle(S::Plain, M::Get, "/online", [](const SamplePublisher::Request &, SamplePublisher::Response &res) {
        res.set_content("<html><body>online</body></html>", "text/html");
    });

    // A refused login is reported in the body, as an empty token and an "errors" array; the
    // handler sets no HTTP status of its own.
    publisher.handle(
        S::Tls, M::Post, "/webservices/trovel/login/index.php",
        [state](const SamplePublisher::Request &req, SamplePublisher::Response &res) {
            const std::string username = formField(req, "username");
            const std::string digest = formField(req, "password");
            const DemoData::Account *account = findAccount(username);
            // The null test has to come first, as the digest test reads the account. An unknown
            // name and a wrong password get the same answer.
            if (!account || digest != upperMd5(account->password)) {
                QJsonObject error{{QStringLiteral("code"), QStringLiteral("401")},
                                  {QStringLiteral("description"), QString::fromLatin1(DemoData::ACCESS_DENIED)}};
                res.set_content(json(QJsonObject{{QStringLiteral("token"), QString()},
                                                 {QStringLiteral("errors"), QJsonArray{error}}}),
                                "application/json");
                return;
            }
            const std::string token = newToken();
            {
                // Held just for the insertion; the account data used afterwards is constant.
                std::lock_guard<std::mutex> lock(state->mutex);
                state->sessions[token] = account;
            }
            // httplib keeps headers in a multimap, so the second call below adds another
            // Set-Cookie line and doesn't replace this one. The catalogue and logout services take
            // the token from the request body, not from this cookie.
            res.set_header("Set-Cookie", "SAMPLESESSION=" + token + "; Path=/; HttpOnly");
            // Tells the class platform's pages whether a teacher or a student is logged in.
            // Without HttpOnly, scripts in a page can read it.
            res.set_header("Set-Cookie",
                           std::string(DemoData::TEACHER_COOKIE_NAME) + "="
                               + (account->teacher ? DemoData::TEACHER_COOKIE_VALUE : DemoData::STUDENT_COOKIE_VALUE)
                               + "; Path=/");
            QJsonObject answer{{QStringLiteral("token"), QString::fromStdString(token)},
                               {QStringLiteral("name"), QString::fromUtf8(account->firstName)},
                               {QStringLiteral("surname"), QString::fromUtf8(account->secondName)},
                               {QStringLiteral("sex"), QString::fromUtf8(account->gender)},
                               {QStringLiteral("userid"), QString::fromUtf8(account->userId)}};
            res.set_content(json(answer), "application/json");
        });

    publisher.handle(S::Tls, M::Post, "/webservices/trovel/getUserDigitalCatalog/index.php",
                     [state](const SamplePublisher::Request &req, SamplePublisher::Response &res) {
                         const std::string token = formField(req, "token");
                         const DemoData::Account *account = nullptr;
                         {
                             // The pointer is copied out under the lock and used after it. That
                             // holds even if a logout erases the session meanwhile, because the
                             // pointer leads to the demo table and not into the map.
                             std::lock_guard<std::mutex> lock(state->mutex);
                             // Uses find because operator[] would store a null session for each
                             // unknown token.
                             auto it = state->sessions.find(token);
                             if (it != state->sessions.end())
                                 account = it->second;
                         }
                         // An unknown token gets the empty answer.
                         res.set_content(account ? json(catalogueOf(*account)) : std::string("{}"), "application/json");
                     });

    publisher.handle(S::Tls, M::Post, "/idm/logout",
                     [state](const SamplePublisher::Request &req, SamplePublisher::Response &res) {
                         // A malformed body gives an empty object, so the token becomes an empty
                         // string, nothing is erased and the answer is status 1.
                         const QJsonObject body = QJsonDocument::fromJson(QByteArray::fromStdString(req.body)).object();
                         const std::string token = body.value(QStringLiteral("sessionId")).toString().toStdString();
                         int status = 1;
                         {
                             std::lock_guard<std::mutex> lock(state->mutex);
                             // erase returns the number of entries removed, so a second logout
                             // with the same token gets status 1.
                             if (state->sessions.erase(token) > 0)
                                 status = 0;
                         }
                         res.set_content(json(QJsonObject{{QStringLiteral("status"), status}}), "application/json");
                     });

    publisher.handle(S::Plain, M::Get, "/sibrelo/servizi/cookie-token.action",
                     [](const SamplePublisher::Request &, SamplePublisher::Response &res) {
                         res.set_content("<html><body>Sample class platform</body></html>", "text/html");
                     });

    publisher.handle(S::Plain, M::Get, "/cm/notifiche/getNewsCount",
                     [state](const SamplePublisher::Request &, SamplePublisher::Response &res) {
                         // With three notifications the count starts at 3, drops to 2 after
                         // setRead for id 302, and is 0 once resetNews has been called.
                         int unread = 0;
                         {
                             std::lock_guard<std::mutex> lock(state->mutex);
                             if (!state->countReset)
                                 for (const DemoNotification &n : kNotifications)
                                     if (!state->readTimes.count(n.id))
                                         ++unread;
                         }
                         res.set_content(json(QJsonObject{{QStringLiteral("Result"), QStringLiteral("OK")},
                                                          {QStringLiteral("count"), unread}}),
                                         "application/json");
                     });

    publisher.handle(S::Plain, M::Get, "/cm/notifiche/getList",
                     [state](const SamplePublisher::Request &, SamplePublisher::Response &res) {
                         QJsonArray list;
                         // Held to the end of the handler because the loop reads the time through
                         // an iterator into the map.
                         std::lock_guard<std::mutex> lock(state->mutex);
                         for (const DemoNotification &n : kNotifications) {
                             auto read = state->readTimes.find(n.id);
                             // Listing changes nothing: an unread entry has an empty "read_ts" and
                             // stays unread until setRead names it. A reset count doesn't show
                             // here either.
                             list.append(QJsonObject{
                                 {QStringLiteral("id"), n.id},
                                 {QStringLiteral("title"), QString::fromUtf8(n.title)},
                                 {QStringLiteral("desc_short"), QString::fromUtf8(n.descShort)},
                                 {QStringLiteral("desc_long"), QString::fromUtf8(n.descLong)},
                                 {QStringLiteral("link"), QString::fromUtf8(n.link)},
                                 {QStringLiteral("app_type"), QString::fromUtf8(n.appType)},
                                 {QStringLiteral("color"), QStringLiteral("#3366cc")},
                                 {QStringLiteral("send_ts"), QString::fromUtf8(n.sendTs)},
                                 {QStringLiteral("read_ts"),
                                  read == state->readTimes.end() ? QString() : QString::fromStdString(read->second)},
                                 {QStringLiteral("type"), QString::fromUtf8(n.type)}});
                         }
                         res.set_content(json(QJsonObject{{QStringLiteral("Result"), QStringLiteral("OK")},
                                                          {QStringLiteral("last"), 0},
                                                          {QStringLiteral("notifications"), list}}),
                                         "application/json");
                     });

    publisher.handle(
        S::Plain, M::Get, "/cm/notifiche/setRead",
        [state](const SamplePublisher::Request &req, SamplePublisher::Response &res) {
            // atoi gives 0 for a missing or non-numeric value. No notification has id 0, so such
            // requests end in the "KO" answer.
            const int id = std::atoi(req.get_param_value("id_notifica").c_str());
            bool known = false;
            for (const DemoNotification &n : kNotifications)
                known = known || n.id == id;
            // Refusing unknown ids here means the read marks hold no id that is absent from the
            // table.
            if (!known) {
                res.set_content(json(QJsonObject{{QStringLiteral("Result"), QStringLiteral("KO")},
                                                 {QStringLiteral("ErrorMsg"), QStringLiteral("Notifica sconosciuta")}}),
                                "application/json");
                return;
            }
            {
                std::lock_guard<std::mutex> lock(state->mutex);
                // A fixed time, later than each send time in the table, so answers are the same on
                // each run and marking an entry twice changes nothing.
                state->readTimes[id] = "2024-03-06 10:00:00";
            }
            res.set_content(json(QJsonObject{{QStringLiteral("Result"), QStringLiteral("OK")}}), "application/json");
        });

    publisher.handle(
        S::Plain, M::Get, "/cm/notifiche/resetNews",
        [state](const SamplePublisher::Request &, SamplePublisher::Response &res) {
            {
                std::lock_guard<std::mutex> lock(state->mutex);
                // Silences the counter without marking anything as read.
                state->countReset = true;
            }
            res.set_content(json(QJsonObject{{QStringLiteral("Result"), QStringLiteral("OK")}}), "application/json");
        });

    // The collector accepts a well-formed report whose root is "request".
    publisher.handle(
        S::Plain, M::Post, "/b/ss//6", [](const SamplePublisher::Request &req, SamplePublisher::Response &res) {
            QXmlStreamReader xml(QByteArray::fromStdString(req.body));
            bool rootOk = false;
            // Reads on past the root to the end of the document, so an error further down is
            // noticed too. atEnd also becomes true after a parse error, which ends the loop.
            while (!xml.atEnd()) {
                xml.readNext();
                if (xml.isStartElement() && !rootOk) {
                    // Tested at the first start element; once it has matched, nested elements skip
                    // this branch.
                    rootOk = xml.name() == QLatin1String("request");
                    if (!rootOk)
                        break;
                }
            }
            // Both parts are needed: a report cut off inside its root has the right root name but
            // a parse error, and a complete document with another root has no error but the wrong
            // name.
            const bool ok = rootOk && !xml.hasError();
            res.set_content(ok ? "<status>SUCCESS</status>" : "<status>FAILURE</status>", "application/xml");
        });
}
