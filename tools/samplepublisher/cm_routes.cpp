/*
 * Keeps users' synchronised files in memory and serves them over HTTP. An upload or update first
 * lands in a waiting map, and confirm moves it to the confirmed map, which is what the list,
 * metadata, data, delete and status requests look at. The CmResources functions work on the same
 * store directly, so a test can fill or inspect it without going through HTTP. One mutex guards
 * the store, and it isn't recursive, so code that holds it mustn't call a CmResources function.
 */
#include "cm_routes.h"

#include "samplepublisher.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QString>

#include <cstdlib>
#include <map>
#include <mutex>

namespace {

// Both maps are keyed by owner and name. The application isn't part of the key, so the same name
// under two applications of one user is a single resource.
struct Store {
    std::mutex mutex;
    std::map<std::pair<std::string, std::string>, CmResources::Resource> confirmed;
    // Contents waiting for confirm. A second upload under the same key replaces the first.
    std::map<std::pair<std::string, std::string>, CmResources::Resource> uploads;
    // Starts at 1, which leaves 0 free to mean that no id has been given yet.
    int nextId = 1;
    bool mutexEntry = false;
};

// One store for the whole process, so several publishers share the same resources. It is made at
// first use.
Store &store()
{
    static Store s;
    return s;
}

// The LL suffix makes the product 64-bit: 104,857,600 bytes.
const long long QUOTA_LIMIT = 100LL * 1024 * 1024;

// The fixed English locale keeps month names independent of the host's language, and converting in
// UTC makes the added "GMT" true. 0 seconds gives "01 Jan 1970 00:00:00 GMT".
QString serverDate(unsigned seconds)
{
    const QDateTime t = QDateTime::fromSecsSinceEpoch(qint64(seconds), Qt::UTC);
    return QLocale(QLocale::English).toString(t, QStringLiteral("dd MMM yyyy hh:mm:ss")) + QStringLiteral(" GMT");
}

unsigned now() { return unsigned(QDateTime::currentSecsSinceEpoch()); }

// Uses the Host header, so the addresses sent back lead to the name and port the client itself
// used. The result ends in a slash, which metadataOf relies on when it appends the path.
std::string baseAddress(const SamplePublisher::Request &req)
{
    return "http://" + req.get_header_value("Host") + "/cm/";
}

// Also describes contents that still wait for confirm: "Status" says "confirmed" for those as
// well, and "ResourceId" is 0 for a new resource until confirm gives it a number.
QJsonObject metadataOf(const CmResources::Resource &r, const std::string &base)
{
    QJsonObject m;
    m.insert(QStringLiteral("ResourceId"), r.id);
    m.insert(QStringLiteral("Name"), QString::fromStdString(r.name));
    m.insert(QStringLiteral("Created"), serverDate(r.created));
    m.insert(QStringLiteral("Updated"), serverDate(r.updated));
    m.insert(QStringLiteral("Size"), qint64(r.data.size()));
    m.insert(QStringLiteral("ResourceType"), r.resourceType);
    m.insert(QStringLiteral("OwnerId"), QString::fromStdString(r.owner));
    m.insert(QStringLiteral("Uri"),
             QString::fromStdString(base + "resources/" + r.owner + "/" + r.application + "/" + r.name));
    m.insert(QStringLiteral("Application"), QString::fromStdString(r.application));
    m.insert(QStringLiteral("Status"), QStringLiteral("confirmed"));
    m.insert(QStringLiteral("Type"), QString::fromStdString(r.mimeType));
    return m;
}

// Failures are sent with HTTP status 200 too, so clients have to look at "Result". The data
// download answers a missing resource differently, with a real 404.
void answer(SamplePublisher::Response &res, const QJsonObject &o)
{
    res.status = 200;
    res.set_content(QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString(), "application/json");
}

void ok(SamplePublisher::Response &res, const QJsonObject &metadata)
{
    answer(res, QJsonObject{{QStringLiteral("Result"), QStringLiteral("OK")}, {QStringLiteral("Metadata"), metadata}});
}

void ko(SamplePublisher::Response &res, const char *errorCode)
{
    answer(res,
           QJsonObject{{QStringLiteral("Result"), QStringLiteral("KO")},
                       {QStringLiteral("ErrorCodes"), QString::fromLatin1(errorCode)}});
}

// Drops parameters: "application/json; charset=utf-8" becomes "application/json", the form
// knownMime compares with. A request without the header gives an empty string, which knownMime
// refuses.
std::string mimeOf(const SamplePublisher::Request &req)
{
    std::string type = req.get_header_value("Content-Type");
    const size_t semicolon = type.find(';');
    if (semicolon != std::string::npos)
        type = type.substr(0, semicolon);
    return type;
}

// Takes the client's time when it is a whole decimal number and otherwise the server's clock:
// "1700000000" is used as it is, while "17x" falls back to now.
unsigned updatedOf(const SamplePublisher::Request &req)
{
    if (!req.has_param("updated"))
        return now();
    const std::string text = req.get_param_value("updated");
    char *end = nullptr;
    const unsigned long value = std::strtoul(text.c_str(), &end, 10);
    // strtoul must have stopped at the end of the text. Empty text would pass that test as well,
    // since it stops at once on the terminator, so it is checked separately.
    return end && *end == '\0' && !text.empty() ? unsigned(value) : now();
}

bool knownMime(const std::string &type) { return type == "application/zip" || type == "application/json"; }

} // namespace

namespace CmResources {

// Drops waiting uploads and the lock entry too. The id counter runs on, so ids given out earlier
// aren't used again.
void clear()
{
    Store &s = store();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.confirmed.clear();
    s.uploads.clear();
    s.mutexEntry = false;
}

// Stores straight into the confirmed map, without the upload and confirm steps. The id in the
// argument is ignored: a known key keeps its id and a new one gets the next number.
int put(const Resource &resource)
{
    Store &s = store();
    std::lock_guard<std::mutex> lock(s.mutex);
    Resource r = resource;
    auto it = s.confirmed.find({r.owner, r.name});
    r.id = it != s.confirmed.end() ? it->second.id : s.nextId++;
    // Fills in missing times, in this order: with created 0 and updated 500 both become 500, with
    // created 500 and updated 0 likewise, and with both 0 the clock sets created, which the next
    // step copies.
    if (r.created == 0)
        r.created = r.updated ? r.updated : now();
    if (r.updated == 0)
        r.updated = r.created;
    s.confirmed[{r.owner, r.name}] = r;
    return r.id;
}

bool exists(const std::string &owner, const std::string &name)
{
    Store &s = store();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.confirmed.count({owner, name}) > 0;
}

// Returns a copy, usable after the lock is gone. A missing resource gives a default one with id 0,
// an id that no stored resource has.
Resource get(const std::string &owner, const std::string &name)
{
    Store &s = store();
    std::lock_guard<std::mutex> lock(s.mutex);
    auto it = s.confirmed.find({owner, name});
    return it == s.confirmed.end() ? Resource() : it->second;
}

// Copies in map order: by owner, then by name.
std::vector<Resource> all()
{
    Store &s = store();
    std::lock_guard<std::mutex> lock(s.mutex);
    std::vector<Resource> list;
    for (const auto &entry : s.confirmed)
        list.push_back(entry.second);
    return list;
}

// Sets a flag and stores no resource, so the entry shows up in the list answer but can't be
// fetched, deleted or found with exists.
void setMutexEntry(bool present)
{
    Store &s = store();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.mutexEntry = present;
}

} // namespace CmResources

void registerCmRoutes(SamplePublisher &publisher)
{
    using S = SamplePublisher::Server;
    using M = SamplePublisher::Method;
    using Req = SamplePublisher::Request;
    using Res = SamplePublisher::Response;
    // One path segment as a capture group. It can't run across a slash, which keeps the paths with
    // one, two, three and four segments apart.
    const std::string seg = "([^/]+)";
    // Captures 1, 2 and 3 are owner, application and name. Look-ups use 1 and 3, as the store's
    // key does.
    const std::string resource = "/cm/resources/" + seg + "/" + seg + "/" + seg;

    publisher.handle(S::Plain, M::Get, "/cm/resources/list", [](const Req &req, Res &res) {
        const std::string user = req.get_param_value("id_utente");
        const std::string app = req.get_param_value("app_type_name");
        if (user.empty()) {
            ko(res, "NotAuthorized");
            return;
        }
        const std::string base = baseAddress(req);
        QJsonArray list;
        Store &s = store();
        // Held until the answer is built, because the loop works on references into the map.
        std::lock_guard<std::mutex> lock(s.mutex);
        // The lock entry is made up for each answer and belongs to whoever asks. It has id 0 and
        // size 0, and comes first in the list.
        if (s.mutexEntry) {
            CmResources::Resource lockEntry;
            lockEntry.owner = user;
            lockEntry.application = app;
            lockEntry.name = "SYNC_MUTEX";
            lockEntry.created = lockEntry.updated = now();
            list.append(metadataOf(lockEntry, base));
        }
        // An empty application name lists the user's resources of each application.
        for (const auto &entry : s.confirmed) {
            const CmResources::Resource &r = entry.second;
            if (r.owner == user && (app.empty() || r.application == app))
                list.append(metadataOf(r, base));
        }
        answer(res, QJsonObject{{QStringLiteral("Result"), QStringLiteral("OK")}, {QStringLiteral("Metadatas"), list}});
    });

    // Upload of a new resource (kept once confirmed).
    publisher.handle(S::Plain, M::Post, resource, [](const Req &req, Res &res) {
        CmResources::Resource r;
        r.owner = req.matches[1];
        r.application = req.matches[2];
        r.name = req.matches[3];
        // A missing or non-numeric type becomes 0.
        r.resourceType = std::atoi(req.get_param_value("id_res_type").c_str());
        r.mimeType = mimeOf(req);
        r.data = req.body;
        // Depends on the request alone, so it is done before the lock is taken.
        if (!knownMime(r.mimeType) || r.data.empty()) {
            ko(res, "InvalidResource");
            return;
        }
        Store &s = store();
        std::lock_guard<std::mutex> lock(s.mutex);
        auto existing = s.confirmed.find({r.owner, r.name});
        // Just confirmed resources count as existing; an upload still waiting can be replaced
        // without the overwrite parameter. The value must be exactly "true".
        if (existing != s.confirmed.end() && req.get_param_value("overwrite") != "true") {
            ko(res, "Exists");
            return;
        }
        r.updated = updatedOf(req);
        // Overwriting keeps the creation time and id, so the resource stays the same one to
        // clients. A new one takes its update time as creation time and id 0 until confirm.
        r.created = existing != s.confirmed.end() ? existing->second.created : r.updated;
        r.id = existing != s.confirmed.end() ? existing->second.id : 0;
        // The confirmed copy is left alone, so downloads return the old data until confirm.
        s.uploads[{r.owner, r.name}] = r;
        ok(res, metadataOf(r, baseAddress(req)));
    });

    publisher.handle(S::Plain, M::Post, resource + "/update", [](const Req &req, Res &res) {
        Store &s = store();
        std::lock_guard<std::mutex> lock(s.mutex);
        auto existing = s.confirmed.find({req.matches[1], req.matches[3]});
        if (existing == s.confirmed.end()) {
            ko(res, "NotExists");
            return;
        }
        // A copy, so a refused body leaves the stored resource unchanged. Application, type
        // number, creation time and id come from the stored resource, not from the request.
        CmResources::Resource r = existing->second;
        r.mimeType = mimeOf(req);
        r.data = req.body;
        if (!knownMime(r.mimeType) || r.data.empty()) {
            ko(res, "InvalidResource");
            return;
        }
        r.updated = updatedOf(req);
        // Waits for confirm just as a first upload does.
        s.uploads[{r.owner, r.name}] = r;
        ok(res, metadataOf(r, baseAddress(req)));
    });

    publisher.handle(S::Plain, M::Post, resource + "/confirm", [](const Req &req, Res &res) {
        Store &s = store();
        std::lock_guard<std::mutex> lock(s.mutex);
        auto upload = s.uploads.find({req.matches[1], req.matches[3]});
        if (upload == s.uploads.end()) {
            ko(res, "NotUploaded");
            return;
        }
        // Copied before the erase, which makes the iterator invalid.
        CmResources::Resource r = upload->second;
        // The upload is used up, so a second confirm gets "NotUploaded".
        s.uploads.erase(upload);
        // An overwrite or update already carries its id; only a new resource draws a number here,
        // so uploads that are never confirmed use up none.
        if (r.id == 0)
            r.id = s.nextId++;
        s.confirmed[{r.owner, r.name}] = r;
        ok(res, metadataOf(r, baseAddress(req)));
    });

    publisher.handle(S::Plain, M::Get, resource + "/metadata", [](const Req &req, Res &res) {
        Store &s = store();
        std::lock_guard<std::mutex> lock(s.mutex);
        auto it = s.confirmed.find({req.matches[1], req.matches[3]});
        if (it == s.confirmed.end()) {
            ko(res, "NotExists");
            return;
        }
        ok(res, metadataOf(it->second, baseAddress(req)));
    });

    publisher.handle(S::Plain, M::Get, resource, [](const Req &req, Res &res) {
        Store &s = store();
        std::lock_guard<std::mutex> lock(s.mutex);
        auto it = s.confirmed.find({req.matches[1], req.matches[3]});
        if (it == s.confirmed.end()) {
            // The body of a good answer is raw data without an envelope, so the HTTP status has to
            // tell success from failure.
            res.status = 404;
            res.set_content("{\"Result\":\"KO\",\"ErrorCodes\":\"NotExists\"}", "application/json");
            return;
        }
        res.status = 200;
        // Sent with the type it was stored with. The lock is still held while the data is handed
        // over, so a delete can't remove it halfway.
        res.set_content(it->second.data, it->second.mimeType.c_str());
    });

    publisher.handle(S::Plain, M::Delete, resource, [](const Req &req, Res &res) {
        Store &s = store();
        std::lock_guard<std::mutex> lock(s.mutex);
        auto it = s.confirmed.find({req.matches[1], req.matches[3]});
        if (it == s.confirmed.end()) {
            ko(res, "NotExists");
            return;
        }
        // Has to be built before the erase, since it reads the entry through the iterator.
        const QJsonObject metadata = metadataOf(it->second, baseAddress(req));
        // A waiting upload under the same key stays, and confirming it later brings the resource
        // back.
        s.confirmed.erase(it);
        ok(res, metadata);
    });

    publisher.handle(S::Plain, M::Get, "/cm/resources/" + seg + "/status", [](const Req &req, Res &res) {
        Store &s = store();
        std::lock_guard<std::mutex> lock(s.mutex);
        long long bytes = 0;
        int files = 0;
        QJsonArray applications;
        // Counts confirmed data. Two resources of 10 and 30 bytes under one application give 40
        // bytes, 2 files and one application name.
        for (const auto &entry : s.confirmed) {
            if (entry.second.owner != std::string(req.matches[1]))
                continue;
            bytes += qint64(entry.second.data.size());
            ++files;
            const QString app = QString::fromStdString(entry.second.application);
            // Keeps each application name once, in the order in which it is first met.
            if (!applications.contains(app))
                applications.append(app);
        }
        // A user without resources gets "OK" with zeros and an empty list, not an error.
        answer(res,
               QJsonObject{{QStringLiteral("Result"), QStringLiteral("OK")},
                           {QStringLiteral("TotalBytes"), bytes},
                           {QStringLiteral("TotalFiles"), files},
                           {QStringLiteral("QuotaUsageBytes"), bytes},
                           {QStringLiteral("QuotaLimitBytes"), QUOTA_LIMIT},
                           {QStringLiteral("Applications"), applications}});
    });
}
