#pragma once

// The publisher's web services, as one small server for tests and the demo.
//
// A SamplePublisher runs two HTTP servers on their own threads: a plain one
// and a TLS one whose certificate is issued, at start(), by a self-signed CA
// made for this run (in memory, with its PEM file in a temporary folder).
// Tests start one in-process on ephemeral ports and point the program at it:
//
//     SamplePublisher publisher;
//     QVERIFY(publisher.start());                          // ports 0: ephemeral
//     EditionConfig::loadForTests(publisher.editionSettings());
//
// Routes. Each route is a (server, method, path pattern) with a handler; the
// pattern is a std::regex that must match the whole path (the query is not
// part of it; read it from `req.params` or `req.target`). Capture groups are
// in `req.matches`. Routes can be added at any time, also while running, from
// any thread; a later handle() for the same server, method and pattern
// replaces the earlier handler, otherwise the first matching route wins.
// HEAD requests use a Method::Head route when there is one, else the GET
// route (the body is dropped, its length is announced). A request no route
// takes gets 404. Route files add their routes in a registerXxxRoutes()
// function that start() calls (see content_routes.h, account_routes.h).
//
// Faults. setFault(pathPattern, fault) makes every request whose path matches
// the pattern (whole-path std::regex, both servers) fail in the given way, for
// the next `times` requests or until cleared. Faults are applied in this
// order: delay, stall, dropped connection, status, truncated body.
//
// Request log. Every request is logged (also those that a fault answers or
// holds) with the server, method, path, raw query, headers and body, in the
// order of arrival. Tests read and clear it.
//
// Thread safety: every public member may be called from any thread. Handlers
// run on the servers' worker threads, several at a time; route files guard
// their own shared state.

#include <httplib.h>

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <regex>
#include <string>
#include <thread>
#include <vector>

class QTemporaryDir;

class SamplePublisher
{
public:
    enum class Server { Plain, Tls, Both };
    enum class Method { Get, Head, Post, Put, Delete };

    using Request = httplib::Request;
    using Response = httplib::Response;
    using Handler = std::function<void(const Request &, Response &)>;

    struct Fault {
        int status = 0;   // answer with this HTTP status and `body` instead of the route
        std::string body; // body sent with `status`
        std::string contentType = "text/plain";
        int delayMs = 0;             // wait before answering (stop() cuts it short)
        bool stall = false;          // hold the request, no answer, until stop() or stallLimitMs
        bool dropConnection = false; // close the connection without sending anything
        bool truncateBody = false;   // announce the whole body, send half of it, close
        int times = -1;              // how many matching requests it hits; -1: all until cleared
        std::string method;          // only requests of this method ("HEAD", "GET"); empty: any
    };

    struct LoggedRequest {
        Server server = Server::Plain;
        std::string method;
        std::string path;  // without the query
        std::string query; // raw query, without '?' (still percent-encoded)
        httplib::Headers headers;
        std::string body;

        std::string header(const std::string &name) const; // first value, "" when absent
        // A field of the query or, for form bodies, of the body; decoded.
        std::string field(const std::string &name) const;
        bool hasField(const std::string &name) const;
    };

    SamplePublisher();
    ~SamplePublisher(); // stops
    SamplePublisher(const SamplePublisher &) = delete;
    SamplePublisher &operator=(const SamplePublisher &) = delete;

    // Starts both servers on `host` (0 picks an ephemeral port). Generates the
    // CA and the server certificate (for 127.0.0.1 and localhost) and registers
    // the built-in routes on the first start. False when a port can't be bound
    // or the certificates can't be made; then nothing runs.
    bool start(int plainPort = 0, int tlsPort = 0, const std::string &host = "127.0.0.1");
    // Releases held (stalled or delayed) requests, stops both servers and waits
    // for their threads. Safe to call twice.
    void stop();
    bool isRunning() const;

    int plainPort() const;
    int tlsPort() const;
    QString plainHost() const; // "127.0.0.1:<port>"
    QString tlsHost() const;
    QString plainUrl(const QString &path) const; // "http://host:port" + path
    QString tlsUrl(const QString &path) const;   // "https://host:port" + path

    // The CA that signed the TLS server's certificate.
    QByteArray caCertificatePem() const;
    QString caCertificatePath() const; // a PEM file that lives until the publisher is destroyed

    // edition.json keys that point the program at this publisher: every host
    // setting, the probe page, the trusted CA, the provider id and the logout
    // address.
    QJsonObject editionSettings() const;

    // ---- Routes ------------------------------------------------------------
    void handle(Server which, Method method, const std::string &pattern, Handler handler);
    void removeRoute(Server which, Method method, const std::string &pattern);

    // ---- Faults --------------------------------------------------------------
    void setFault(const std::string &pathPattern, const Fault &fault);
    void clearFault(const std::string &pathPattern);
    void clearFaults();
    // Upper bound of a stall (default 10 minutes); stop() ends it sooner.
    void setStallLimitMs(int ms);

    // ---- Request log -----------------------------------------------------------
    std::vector<LoggedRequest> requests() const;
    std::vector<LoggedRequest> requestsTo(const std::string &path) const;
    int requestCount(const std::string &path) const;
    void clearRequests();

    // Waits on a held request's behalf; false when stop() ended the wait early.
    // For route handlers that want to answer slowly on their own terms.
    bool waitFor(int ms);

private:
    struct Route {
        Server server;
        Method method;
        std::string pattern;
        std::regex regex;
        Handler handler;
    };
    struct FaultEntry {
        std::string pattern;
        std::regex regex;
        Fault fault;
    };

    void dispatch(Server server, const Request &req, Response &res);
    bool takeFault(const std::string &method, const std::string &path, Fault *out);
    void installCatchAll(httplib::Server &server, Server which);

    mutable std::mutex m_mutex;
    std::condition_variable m_stopCondition;
    bool m_stopping = false;
    bool m_running = false;
    bool m_routesRegistered = false;
    int m_stallLimitMs = 10 * 60 * 1000;
    std::string m_host = "127.0.0.1";
    int m_plainPort = 0;
    int m_tlsPort = 0;

    std::vector<Route> m_routes;
    std::vector<FaultEntry> m_faults;
    std::vector<LoggedRequest> m_log;

    std::unique_ptr<httplib::Server> m_plain;
    std::unique_ptr<httplib::Server> m_tls;
    std::thread m_plainThread;
    std::thread m_tlsThread;

    QByteArray m_caPem;
    std::unique_ptr<QTemporaryDir> m_tempDir;
    QString m_caPath;
};
