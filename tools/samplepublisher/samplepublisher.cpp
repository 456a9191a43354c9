/*
 * Runs a plain and a TLS HTTP server whose requests all meet in dispatch(), which logs each one,
 * applies at most one fault and then calls the first matching route. The servers know only
 * catch-all patterns, so routes and faults can change while they run. One mutex guards the route,
 * fault and log lists and the stop flag; it is not recursive, so it is released before a handler
 * runs or a public method that locks it is called. start() builds new servers each time, while
 * routes, faults and the log outlast stop(). Held requests sleep in waitFor(), which stop() wakes
 * before it joins the threads.
 */
#include "samplepublisher.h"

#include "account_routes.h"
#include "cm_routes.h"
#include "content_routes.h"
#include "elearning_routes.h"
#include "extras_routes.h"
#include "testcerts.h"
#include "update_routes.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/ssl.h>

#include <chrono>
#include <cstdlib>

namespace {

// The second argument is Plain or Tls, as installCatchAll() passes it; only a route can carry
// Both.
bool serverMatches(SamplePublisher::Server routeServer, SamplePublisher::Server actual)
{
    return routeServer == SamplePublisher::Server::Both || routeServer == actual;
}

int portOf(const sockaddr_storage &addr)
{
    if (addr.ss_family == AF_INET)
        return ntohs(reinterpret_cast<const sockaddr_in &>(addr).sin_port);
    if (addr.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6 &>(addr).sin6_port);
    // No real port is negative, so sockets of other families never match a request.
    return -1;
}

// The plain server does not hand out its sockets; find the one of this
// request by its two ports among the process's descriptors.
int findConnectionSocket(int localPort, int remotePort)
{
    // Each entry in this folder is named after one open descriptor of the process.
    DIR *dir = opendir("/proc/self/fd");
    if (!dir)
        return -1;
    int found = -1;
    while (dirent *entry = readdir(dir)) {
        char *end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        // Skips "." and "..", which are not numbers, and the descriptor opened for this listing
        // itself.
        if (end == entry->d_name || *end != '\0' || fd == dirfd(dir))
            continue;
        sockaddr_storage local{}, peer{};
        socklen_t localLen = sizeof local, peerLen = sizeof peer;
        // Fails for descriptors that are not sockets; getpeername() below also rules out listening
        // sockets, which have no peer.
        if (getsockname(int(fd), reinterpret_cast<sockaddr *>(&local), &localLen) != 0)
            continue;
        if (getpeername(int(fd), reinterpret_cast<sockaddr *>(&peer), &peerLen) != 0)
            continue;
        // The order of the ports matters when the client runs in the same process, as in tests:
        // its own socket has the same two ports the other way round and must not be taken.
        if (portOf(local) == localPort && portOf(peer) == remotePort) {
            found = int(fd);
            break;
        }
    }
    closedir(dir);
    return found;
}

// Breaks the connection under the request without closing the descriptor. The HTTP library still
// owns it, and a close here could let the number be reused while the library holds it. When no
// socket is found, nothing happens.
void dropConnection(const httplib::Request &req)
{
    int fd = -1;
    if (req.ssl)
        fd = SSL_get_fd(req.ssl);
    else
        fd = findConnectionSocket(req.local_port, req.remote_port);
    if (fd >= 0) {
        linger l{1, 0}; // reset, no orderly close
        setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
        shutdown(fd, SHUT_RDWR);
    }
}

// Replaces a finished answer by one that promises more bytes than it sends. It needs the final
// body, so it runs after the handler or the fault status has filled the response.
void truncateBody(httplib::Response &res)
{
    // Copied before the response is cleared; the provider runs after this function has returned
    // and keeps its own copy.
    const std::string body = res.body;
    std::string contentType = res.get_header_value("Content-Type");
    if (contentType.empty())
        contentType = "application/octet-stream";
    // Headers are a multimap: an old entry left here could be sent beside the one the provider
    // sets.
    res.headers.erase("Content-Type");
    res.headers.erase("Content-Length");
    res.body.clear();
    // A body of 10 bytes announces 10 and sends 5. An empty one announces 16 and sends none, as an
    // announced length of 0 could not be cut short.
    const size_t announced = body.size() < 2 ? body.size() + 16 : body.size();
    const size_t sent = body.size() / 2;
    res.set_content_provider(announced, contentType, [body, sent](size_t offset, size_t, httplib::DataSink &sink) {
        if (offset == 0 && sent > 0)
            sink.write(body.data(), sent);
        return false; // ends the connection short of the announced length
    });
}

// Returns "" both for a missing field and for an empty one; only `found`, which may be null, tells
// them apart.
std::string decodeForm(const std::string &text, const std::string &name, bool *found)
{
    httplib::Params params;
    httplib::detail::parse_query_text(text, params);
    auto it = params.find(name);
    if (found)
        *found = it != params.end();
    return it == params.end() ? std::string() : it->second;
}

} // namespace

// ---- LoggedRequest ----------------------------------------------------------

std::string SamplePublisher::LoggedRequest::header(const std::string &name) const
{
    auto it = headers.find(name);
    return it == headers.end() ? std::string() : it->second;
}

// The query wins over the body, even with an empty value: "usr=" in the query hides a "usr" in the
// form.
std::string SamplePublisher::LoggedRequest::field(const std::string &name) const
{
    bool found = false;
    std::string value = decodeForm(query, name, &found);
    if (found)
        return value;
    // Searched as a part of the header, since a charset may follow the type.
    if (header("Content-Type").find("application/x-www-form-urlencoded") != std::string::npos)
        return decodeForm(body, name, nullptr);
    return std::string();
}

bool SamplePublisher::LoggedRequest::hasField(const std::string &name) const
{
    bool found = false;
    decodeForm(query, name, &found);
    if (!found && header("Content-Type").find("application/x-www-form-urlencoded") != std::string::npos)
        decodeForm(body, name, &found);
    return found;
}

// ---- SamplePublisher ----------------------------------------------------------

SamplePublisher::SamplePublisher() = default;

SamplePublisher::~SamplePublisher() { stop(); }

bool SamplePublisher::start(int plainPort, int tlsPort, const std::string &host)
{
    // Makes a second start() a restart: the old threads must be joined before their servers and
    // thread objects are replaced.
    stop();
    // A client that goes away mid-answer must not end the process.
    signal(SIGPIPE, SIG_IGN);

    TestCertificates certs;
    std::string error;
    if (!certs.generate(&error)) {
        fprintf(stderr, "SamplePublisher::start() %s\n", error.c_str());
        return false;
    }

    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // stop() has just set this flag; left set, it would make waitFor() return at once and
        // every delayed request be dropped.
        m_stopping = false;
        m_host = host;
        m_caPem = QByteArray::fromStdString(certs.caPem);
    }
    // Replacing the QTemporaryDir removes the folder of an earlier start, so a CA path handed out
    // then is no longer valid.
    m_tempDir.reset(new QTemporaryDir(QDir::tempPath() + QStringLiteral("/samplepublisher-XXXXXX")));
    // Stays empty when the folder or file can't be made. That does not fail the start;
    // editionSettings() then leaves the CA key out.
    m_caPath.clear();
    if (m_tempDir->isValid()) {
        QFile file(m_tempDir->filePath(QStringLiteral("ca.pem")));
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            file.write(m_caPem);
            file.close();
            m_caPath = file.fileName();
        }
    }

    // Done once per object, so a restart neither brings back a removed built-in route nor undoes a
    // replaced one. It runs without the lock because handle() takes it. A route added under the
    // same key before the first start is replaced here.
    if (!m_routesRegistered) {
        m_routesRegistered = true;
        registerAccountRoutes(*this);
        registerContentRoutes(*this);
        registerCmRoutes(*this);
        registerExtrasRoutes(*this);
        registerUpdateRoutes(*this);
        registerELearningRoutes(*this);
    }

    m_plain.reset(new httplib::Server());
    m_tls.reset(new httplib::SSLServer(certs.serverCert, certs.serverKey));
    if (!m_tls->is_valid()) {
        fprintf(stderr, "SamplePublisher::start() TLS server is not valid\n");
        m_plain.reset();
        m_tls.reset();
        return false;
    }
    for (httplib::Server *server : {m_plain.get(), m_tls.get()}) {
        // A held request keeps its worker thread for the whole wait, so the pool size limits how
        // many can be held while others are still answered.
        server->new_task_queue = [] { return new httplib::ThreadPool(24); };
        // An idle kept-alive connection occupies a worker too; the short timeout frees it soon.
        server->set_keep_alive_timeout(2);
        server->set_read_timeout(10);
        server->set_payload_max_length(512u * 1024 * 1024);
        // Address reuse only: a port that another server listens on stays
        // refused (the library's default would let two servers share it).
        server->set_socket_options([](socket_t sock) {
            int yes = 1;
            setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<void *>(&yes), sizeof(yes));
            setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<void *>(&yes), sizeof(yes));
        });
    }
    installCatchAll(*m_plain, Server::Plain);
    installCatchAll(*m_tls, Server::Tls);

    // Port 0 lets the system choose and yields the chosen number; a fixed port yields itself or
    // -1. Both are bound before either thread starts, so a failure can still discard both servers
    // with no thread to join.
    int p = plainPort > 0 ? (m_plain->bind_to_port(host, plainPort) ? plainPort : -1) : m_plain->bind_to_any_port(host);
    int t = tlsPort > 0 ? (m_tls->bind_to_port(host, tlsPort) ? tlsPort : -1) : m_tls->bind_to_any_port(host);
    if (p <= 0 || t <= 0) {
        fprintf(stderr, "SamplePublisher::start() Unable to bind %s (plain %d, tls %d)\n", host.c_str(), plainPort,
                tlsPort);
        m_plain.reset();
        m_tls.reset();
        return false;
    }
    {
        // The ports are stored before the threads start, so a handler that asks for a URL sees the
        // final numbers.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_plainPort = p;
        m_tlsPort = t;
        m_running = true;
    }
    m_plainThread = std::thread([this] { m_plain->listen_after_bind(); });
    m_tlsThread = std::thread([this] { m_tls->listen_after_bind(); });
    // A server's stop() does nothing before its thread has entered the
    // accept loop, and the join in stop() would then wait for ever: return
    // only once both accept.
    for (int i = 0; i < 5000 && !(m_plain->is_running() && m_tls->is_running()); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

// The order matters: set the flag and wake the held requests, stop accepting, join, and only then
// destroy the servers, which the threads use until they end. Without the wake-up, a join could
// last as long as the stall limit. The lock is not held during the joins, because workers need it
// to finish. Null servers and unstarted threads are skipped, so a call before start() or a second
// call does no harm.
void SamplePublisher::stop()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
        m_running = false;
    }
    m_stopCondition.notify_all();
    if (m_plain)
        m_plain->stop();
    if (m_tls)
        m_tls->stop();
    if (m_plainThread.joinable())
        m_plainThread.join();
    if (m_tlsThread.joinable())
        m_tlsThread.join();
    m_plain.reset();
    m_tls.reset();
}

bool SamplePublisher::isRunning() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_running;
}

// 0 before the first successful start; after stop() it still gives the last port used.
int SamplePublisher::plainPort() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_plainPort;
}

int SamplePublisher::tlsPort() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_tlsPort;
}

QString SamplePublisher::plainHost() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return QString::fromStdString(m_host) + QLatin1Char(':') + QString::number(m_plainPort);
}

QString SamplePublisher::tlsHost() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return QString::fromStdString(m_host) + QLatin1Char(':') + QString::number(m_tlsPort);
}

QString SamplePublisher::plainUrl(const QString &path) const { return QStringLiteral("http://") + plainHost() + path; }

QString SamplePublisher::tlsUrl(const QString &path) const { return QStringLiteral("https://") + tlsHost() + path; }

QByteArray SamplePublisher::caCertificatePem() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_caPem;
}

QString SamplePublisher::caCertificatePath() const { return m_caPath; }

// Takes no lock itself, since plainHost() and tlsHost() do. Call it after start(): before that,
// the hosts end in port 0.
QJsonObject SamplePublisher::editionSettings() const
{
    const QString plain = plainHost();
    const QString tls = tlsHost();
    QJsonObject o;
    o.insert(QStringLiteral("CONTENT_SERVER_HOST"), plain);
    o.insert(QStringLiteral("CM_SERVER_HOST"), plain);
    o.insert(QStringLiteral("CLASS_PLATFORM_HOST"), plain);
    o.insert(QStringLiteral("SEARCH_SERVICE_HOST"), plain);
    o.insert(QStringLiteral("EDITION_SITE_HOST"), tls);
    o.insert(QStringLiteral("ACCOUNT_SITE_HOST"), plain);
    o.insert(QStringLiteral("ANALYTICS_SERVICE_HOST"), plain);
    o.insert(QStringLiteral("UPDATE_SERVER_HOST"), tls);
    o.insert(QStringLiteral("ONLINE_PROBE_URL"), QStringLiteral("http://") + plain + QStringLiteral("/online"));
    o.insert(QStringLiteral("SSO_PROVIDER_ID"), QStringLiteral("SampleProvider1"));
    o.insert(QStringLiteral("LOGOUT_URL"), QStringLiteral("https://") + tls + QStringLiteral("/idm/logout"));
    // Here the CA is an absolute path in the temporary folder; the demo's main() replaces it with
    // a file name relative to the edition file.
    if (!m_caPath.isEmpty())
        o.insert(QStringLiteral("TRUSTED_CA_CERTIFICATES"), QJsonArray{m_caPath});
    return o;
}

// ---- Routes ---------------------------------------------------------------------

void SamplePublisher::handle(Server which, Method method, const std::string &pattern, Handler handler)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Only an identical key replaces a handler, and the route keeps its place in the list. The
    // same pattern for Both and for Plain makes two routes, of which dispatch() takes the earlier
    // one for plain requests.
    for (Route &r : m_routes) {
        if (r.server == which && r.method == method && r.pattern == pattern) {
            r.handler = std::move(handler);
            return;
        }
    }
    // The pattern is compiled once, here; a malformed one throws std::regex_error and adds
    // nothing.
    m_routes.push_back(Route{which, method, pattern, std::regex(pattern), std::move(handler)});
}

void SamplePublisher::removeRoute(Server which, Method method, const std::string &pattern)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto it = m_routes.begin(); it != m_routes.end(); ++it) {
        if (it->server == which && it->method == method && it->pattern == pattern) {
            // A request that dispatch() has already matched still finishes, on its own copy of the
            // handler.
            m_routes.erase(it);
            return;
        }
    }
}

// HEAD needs no entry because the library sends it through the GET handlers. PATCH is logged and
// can meet a fault, but has no Method value and so ends in 404.
void SamplePublisher::installCatchAll(httplib::Server &server, Server which)
{
    auto h = [this, which](const Request &req, Response &res) { dispatch(which, req, res); };
    server.Get(".*", h);
    server.Post(".*", h);
    server.Put(".*", h);
    server.Delete(".*", h);
    server.Patch(".*", h);
}

// ---- Faults -----------------------------------------------------------------------

void SamplePublisher::setFault(const std::string &pathPattern, const Fault &fault)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The pattern alone is the key: a second fault for the same pattern replaces the first, its
    // count and its method filter included.
    for (FaultEntry &f : m_faults) {
        if (f.pattern == pathPattern) {
            f.fault = fault;
            return;
        }
    }
    m_faults.push_back(FaultEntry{pathPattern, std::regex(pathPattern), fault});
}

// Affects later requests only. One that is already held works on its own copy of the fault and
// waits on.
void SamplePublisher::clearFault(const std::string &pathPattern)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto it = m_faults.begin(); it != m_faults.end(); ++it) {
        if (it->pattern == pathPattern) {
            m_faults.erase(it);
            return;
        }
    }
}

void SamplePublisher::clearFaults()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_faults.clear();
}

void SamplePublisher::setStallLimitMs(int ms)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Read once when a stall begins, so a new limit does not shorten a stall under way.
    m_stallLimitMs = ms;
}

// Caller holds no lock.
bool SamplePublisher::takeFault(const std::string &method, const std::string &path, Fault *out)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The first fault that fits is the only one used, in the order they were set. Matching and
    // counting share one lock, so two requests at once can't both take the last hit.
    for (auto it = m_faults.begin(); it != m_faults.end(); ++it) {
        if (!std::regex_match(path, it->regex) || (!it->fault.method.empty() && it->fault.method != method))
            continue;
        *out = it->fault;
        // With times = 2 the first hit leaves 1, and the second reaches 0 and removes the entry.
        // Zero or a negative value is never counted down. The fault is copied out beforehand, as
        // erase() destroys it.
        if (it->fault.times > 0 && --it->fault.times == 0)
            m_faults.erase(it);
        return true;
    }
    return false;
}

// The mutex is free during the wait, so other requests go on. The predicate covers false wake-ups
// and a stop() that came first; wait_for() returns its value, and the negation makes true mean
// that the full time passed.
bool SamplePublisher::waitFor(int ms)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return !m_stopCondition.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_stopping; });
}

// ---- Request log ---------------------------------------------------------------------

std::vector<SamplePublisher::LoggedRequest> SamplePublisher::requests() const
{
    // Gives a copy, so the caller can walk through it while new requests are being logged.
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_log;
}

// Compares the path as plain text, unlike the patterns of routes and faults, and without the
// query.
std::vector<SamplePublisher::LoggedRequest> SamplePublisher::requestsTo(const std::string &path) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<LoggedRequest> out;
    for (const LoggedRequest &r : m_log)
        if (r.path == path)
            out.push_back(r);
    return out;
}

int SamplePublisher::requestCount(const std::string &path) const { return int(requestsTo(path).size()); }

void SamplePublisher::clearRequests()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_log.clear();
}

// ---- Dispatch ----------------------------------------------------------------------------

void SamplePublisher::dispatch(Server server, const Request &req, Response &res)
{
    LoggedRequest entry;
    entry.server = server;
    entry.method = req.method;
    entry.path = req.path;
    // The path has no query, so it is cut from the raw target: "/a?x=1" gives "x=1".
    const size_t q = req.target.find('?');
    if (q != std::string::npos)
        entry.query = req.target.substr(q + 1);
    entry.headers = req.headers;
    entry.body = req.body;
    {
        // Logged before any fault is applied, so a test can see a request that is still being
        // held.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_log.push_back(entry);
    }

    Fault fault;
    const bool faulty = takeFault(req.method, req.path, &fault);
    // A delay that runs its full time falls through: the steps below still apply, and with none of
    // them set the route answers as usual. If stop() cuts it short, the connection is dropped.
    if (faulty && fault.delayMs > 0 && !waitFor(fault.delayMs)) {
        dropConnection(req);
        return;
    }
    if (faulty && fault.stall) {
        int limit;
        {
            // Copied in a block of its own, because waitFor() locks the same mutex.
            std::lock_guard<std::mutex> lock(m_mutex);
            limit = m_stallLimitMs;
        }
        // The result doesn't matter: the connection is dropped whether the limit was reached or
        // stop() came.
        waitFor(limit);
        dropConnection(req);
        return;
    }
    if (faulty && fault.dropConnection) {
        dropConnection(req);
        // If the socket could not be found, the client gets an error and not an empty success.
        res.status = 500;
        return;
    }
    // The route is not looked up at all, so its handler has no effects for this request.
    if (faulty && fault.status > 0) {
        res.status = fault.status;
        res.set_content(fault.body, fault.contentType);
    } else {
        // Find the route: HEAD prefers its own route, then the GET one.
        std::vector<Method> methods;
        if (req.method == "HEAD")
            methods = {Method::Head, Method::Get};
        else if (req.method == "GET")
            methods = {Method::Get};
        else if (req.method == "POST")
            methods = {Method::Post};
        else if (req.method == "PUT")
            methods = {Method::Put};
        else if (req.method == "DELETE")
            methods = {Method::Delete};
        Handler handler;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Methods form the outer loop, so a Head route wins over a Get route that was
            // registered earlier.
            for (Method m : methods) {
                for (const Route &r : m_routes) {
                    if (r.method != m || !serverMatches(r.server, server))
                        continue;
                    std::smatch match;
                    if (std::regex_match(req.path, match, r.regex)) {
                        // Copied so that it can be called after the lock is released: a handler
                        // may call waitFor() or handle(), which lock again, and the list may
                        // change meanwhile.
                        handler = r.handler;
                        // Overwrites the groups of the catch-all pattern with those of the route.
                        // They point into req.path, so the match has to be made on that string and
                        // not on a temporary copy.
                        const_cast<Request &>(req).matches = match;
                        break;
                    }
                }
                if (handler)
                    break;
            }
        }
        if (handler) {
            // Set before the call, so a handler only needs to set a status when it differs, such
            // as 403.
            res.status = 200;
            handler(req, res);
        } else {
            res.status = 404;
            res.set_content(std::string("no route for ") + req.method + " " + req.path, "text/plain");
        }
    }
    // Works on whatever answer was built above, be it from a route, a fault status or the 404: a
    // fault body "abcdef" announces 6 bytes and sends "abc".
    if (faulty && fault.truncateBody)
        truncateBody(res);
}
