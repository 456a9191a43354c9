#include "update_routes.h"

#include "samplepublisher.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <mutex>

namespace {

struct Store {
    std::mutex mutex;
    UpdateRoutes::Answer answer;
};

Store &store()
{
    static Store s;
    return s;
}

} // namespace

namespace UpdateRoutes {

void setAnswer(const Answer &answer)
{
    std::lock_guard<std::mutex> lock(store().mutex);
    store().answer = answer;
}

void reset() { setAnswer(Answer()); }

} // namespace UpdateRoutes

void registerUpdateRoutes(SamplePublisher &publisher)
{
    // The program asks over TLS; the plain port answers as well.
    const SamplePublisher::Handler versionCheck = [](const SamplePublisher::Request &req,
                                                     SamplePublisher::Response &res) {
        UpdateRoutes::Answer answer;
        {
            std::lock_guard<std::mutex> lock(store().mutex);
            answer = store().answer;
        }
        if (answer.hasRawBody) {
            res.set_content(answer.rawBody, "application/json");
            return;
        }
        const std::string version = req.get_param_value("version");
        const std::string platform = req.get_param_value("platform");
        QJsonObject o;
        if (version.empty() || platform.empty()) {
            o.insert(QStringLiteral("status"), QStringLiteral("KO"));
        } else {
            o.insert(QStringLiteral("status"), QString::fromStdString(answer.status));
            o.insert(QStringLiteral("must_upgrade"), answer.mustUpgrade);
            o.insert(QStringLiteral("should_upgrade"), answer.shouldUpgrade);
            o.insert(QStringLiteral("to"), QString::fromStdString(answer.to.empty() ? version : answer.to));
            o.insert(QStringLiteral("upgrade_url"), QString::fromStdString(answer.upgradeUrl));
        }
        res.set_content(QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString(), "application/json");
    };
    publisher.handle(SamplePublisher::Server::Plain, SamplePublisher::Method::Get, "/versioncheck/?", versionCheck);
    publisher.handle(SamplePublisher::Server::Tls, SamplePublisher::Method::Get, "/versioncheck/?", versionCheck);
}
