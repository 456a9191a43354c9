#include "elearning_routes.h"

#include "samplepublisher.h"

#include <QByteArray>
#include <QRandomGenerator>

#include <string>

namespace {

std::string sessionId()
{
    QByteArray bytes(16, Qt::Uninitialized);
    for (char &c : bytes)
        c = char(QRandomGenerator::global()->bounded(256));
    return bytes.toHex().toStdString();
}

std::string language(const SamplePublisher::Request &req) { return req.get_param_value("lang") == "it" ? "it" : "en"; }

void redirect(const SamplePublisher::Request &req, SamplePublisher::Response &res, const std::string &site)
{
    if (req.get_param_value("token").empty()) {
        res.status = 401;
        res.set_content("<html><head><title>Accesso negato</title></head>"
                        "<body><p>Accesso negato</p></body></html>",
                        "text/html; charset=utf-8");
        return;
    }
    res.set_header("Set-Cookie", "ELEARNINGSESSION=" + sessionId() + "; Path=/; Secure; HttpOnly");
    res.set_redirect(site + "?lang=" + language(req), 302);
}

void home(const SamplePublisher::Request &req, SamplePublisher::Response &res, const std::string &title)
{
    const bool session = req.get_header_value("Cookie").find("ELEARNINGSESSION=") != std::string::npos;
    const bool it = language(req) == "it";
    std::string html = "<html><head><meta charset=\"utf-8\"><title>" + title + "</title></head><body>";
    html += "<h1>" + title + "</h1>";
    html += std::string("<p id=\"session\">") + (session ? "Sessione attiva" : "Sessione assente") + "</p>";
    html += std::string("<p id=\"lang\">") + (it ? "it" : "en") + "</p>";
    html += "<p><a href=\"/elearning/\" target=\"_blank\">" + std::string(it ? "Corsi" : "Courses") + "</a></p>";
    html += "</body></html>";
    res.set_content(html, "text/html; charset=utf-8");
}

} // namespace

void registerELearningRoutes(SamplePublisher &publisher)
{
    using S = SamplePublisher::Server;
    using M = SamplePublisher::Method;
    publisher.handle(
        S::Tls, M::Get, "/webservices/trovel/webviewredirect/index.php",
        [](const SamplePublisher::Request &req, SamplePublisher::Response &res) { redirect(req, res, "/elearning/"); });
    publisher.handle(S::Tls, M::Get, "/webservices/ozra/webviewredirect/index.php",
                     [](const SamplePublisher::Request &req, SamplePublisher::Response &res) {
                         redirect(req, res, "/elearning/agorix/");
                     });
    publisher.handle(S::Tls, M::Get, "/elearning/",
                     [](const SamplePublisher::Request &req, SamplePublisher::Response &res) {
                         home(req, res, "Area web riservata");
                     });
    publisher.handle(
        S::Tls, M::Get, "/elearning/agorix/",
        [](const SamplePublisher::Request &req, SamplePublisher::Response &res) { home(req, res, "Agorix Campus"); });
}
