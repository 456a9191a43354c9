/*
 * Answers four paths on the plain server with demo data: a start page that hands out session
 * cookies, an entity search in two steps, and a check of posted test results. The handlers are
 * added to the SamplePublisher through handle() and later run on its worker threads. Both search
 * handlers turn a request away before reading the search fields, and text from the request passes
 * through escapeXml() on its way into the page. The cookie counter is the only state that changes
 * between requests.
 */
#include "extras_routes.h"

#include "samplepublisher.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <atomic>
#include <string>

namespace {

using Request = SamplePublisher::Request;
using Response = SamplePublisher::Response;

const char *const kAccountUser = "kel-vitrino";
const char *const kAccountPassword = "samplepw-1234567";

// The id and type are written into XML attributes unescaped, so a new row must keep them free of
// markup characters; the label is escaped on output.
struct Entity {
    const char *id;
    const char *type;
    const char *label;
};

const Entity kEntities[] = {
    {"101", "persona", "Giuseppe Garibaldi"},
    {"102", "evento", "Spedizione dei Mille"},
    {"103", "luogo", "Marsala"},
    {"104", "personaggio_letterario", "Renzo Tramaglino"},
    {"105", "opera", "I promessi sposi"},
    {"106", "autore", "Alessandro Manzoni"},
    {"107", "periodo", "Risorgimento"},
};

// Builds a second string, so an ampersand it has just added is not escaped again. Single quotes
// pass unchanged: attribute values filled from it must stand in double quotes.
std::string escapeXml(const std::string &text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Looks only for the cookie's name: the ids given out are not stored, so its value is not compared
// with anything.
bool hasSession(const Request &req) { return req.get_header_value("Cookie").find("PHPSESSID=") != std::string::npos; }

} // namespace

void registerExtrasRoutes(SamplePublisher &publisher)
{
    using S = SamplePublisher::Server;
    using M = SamplePublisher::Method;
    // Shared, because dispatch() copies the handler for each call and the copies must count
    // together; atomic, because they may run at the same time.
    auto counter = std::make_shared<std::atomic<int>>(0);

    publisher.handle(S::Plain, M::Get, "/", [counter](const Request &, Response &res) {
        // The first visit gets n = 1 and so the id "sess1001".
        const int n = ++*counter;
        res.set_header("Set-Cookie", "PHPSESSID=sess" + std::to_string(1000 + n) + "; path=/");
        res.set_content("<html><body>Vitrino</body></html>", "text/html");
    });

    publisher.handle(S::Plain, M::Post, "/index.php/search/suggestions/", [](const Request &req, Response &res) {
        if (!hasSession(req) || req.get_param_value("usr") != kAccountUser
            || req.get_param_value("pwd") != kAccountPassword) {
            res.status = 403;
            res.set_content("forbidden", "text/plain");
            return;
        }
        const QString term = QString::fromStdString(req.get_param_value("query"));
        std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<entities>";
        for (const Entity &e : kEntities) {
            // "mar" finds only Marsala. An empty term is ruled out first, since every string
            // contains the empty one; it gives an empty list.
            if (term == QLatin1String("*")
                || (!term.isEmpty() && QString::fromUtf8(e.label).contains(term, Qt::CaseInsensitive)))
                xml += std::string("<entity id=\"") + e.id + "\" type=\"" + e.type + "\">" + escapeXml(e.label)
                    + "</entity>";
        }
        xml += "</entities>";
        res.set_content(xml, "text/xml");
    });

    publisher.handle(S::Plain, M::Post, "/index.php/search/results", [](const Request &req, Response &res) {
        if (!hasSession(req)) {
            res.status = 403;
            res.set_content("forbidden", "text/plain");
            return;
        }
        std::string html = "<html><head><title>Vitrino</title></head><body><h1>"
            + escapeXml(req.get_param_value("searchTerm")) + "</h1><ul>";
        // Indexes must run from 0 without a gap: with 0, 1 and 3 sent, the loop ends at 2 and
        // lists two entries.
        for (int i = 0;; ++i) {
            const std::string id = "searchSemID[" + std::to_string(i) + "]";
            if (!req.has_param(id.c_str()))
                break;
            html += "<li data-id=\"" + escapeXml(req.get_param_value(id.c_str())) + "\">"
                + escapeXml(req.get_param_value(("searchSemLabel[" + std::to_string(i) + "]").c_str())) + "</li>";
        }
        html += "</ul></body></html>";
        res.set_content(html, "text/html");
    });

    publisher.handle(S::Plain, M::Post, "/cm/registro/salvaAttStudente", [](const Request &req, Response &res) {
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(req.body), &error);
        // object() gives an empty object for any other kind of document, so the key checks below
        // can run on a failed parse too.
        const QJsonObject o = doc.object();
        if (error.error != QJsonParseError::NoError || !doc.isObject() || !o.contains(QLatin1String("id_res_type"))
            || !o.contains(QLatin1String("id_studente")) || !o.contains(QLatin1String("id_res"))
            || !o.value(QLatin1String("risultato")).isString()) {
            res.status = 400;
            res.set_content("{\"Result\":\"KO\"}", "application/json");
            return;
        }
        // Nothing is stored here; a test can read the posted body from the publisher's request
        // log.
        res.set_content("{\"Result\":\"OK\"}", "application/json");
    });
}
