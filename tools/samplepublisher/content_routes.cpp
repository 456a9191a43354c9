/*
 * Serves the catalogue, issue packages, single pages, covers, tools and page extras as downloads.
 * Each publisher has its own State with added books, overrides and faults, found through a
 * registry keyed by the publisher's address, while one BookCache for the process makes the files
 * and keeps them in a temporary folder. A request passes through the query checks, the book
 * look-up, the making or reading of the bytes and the answer; applyDownloadFault comes last and
 * may spoil an answer already made. The ContentRoutes functions change the State, and later
 * requests see the change. Register the routes first, because registration replaces the State.
 */
#include "content_routes.h"

#include "samplebook/samplebook.h"
#include "samplepublisher.h"

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMap>
#include <QPair>
#include <QTemporaryDir>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <regex>
#include <vector>

namespace {

using Request = SamplePublisher::Request;
using Response = SamplePublisher::Response;

// The spec is what the files are made from; the entry is what the catalogue says about the book.
struct BookRecord {
    SampleBook::IssueSpec spec;
    SampleBook::CatalogEntry entry;
};

// The pattern's text is kept beside the compiled regex because a std::regex can't be compared or
// turned back into text, and setDownloadFault looks for an existing fault by that text.
struct GetFault {
    std::string pattern;
    std::regex regex;
    SamplePublisher::Fault fault;
};

// What one publisher serves.
struct State {
    // Guards the members below. Handlers copy what they need under it and then release it, so slow
    // work such as making books doesn't hold up other requests.
    std::mutex mutex;
    // Whether the demo books are served besides the added ones. clearBooks turns it off.
    bool demoLibrary = true;
    QMap<QString, BookRecord> books;
    // Keyed by issue code and zip name. Empty bytes mean that the package is to be missing.
    QMap<QPair<QString, QString>, QByteArray> packageOverrides;
    // A flag of its own, so that empty bytes can be an override too.
    bool hasCatalogOverride = false;
    QByteArray catalogOverride;
    QString testCode = QString::fromLatin1(ContentRoutes::TEST_CATALOG_CODE);
    QString testPassword = QString::fromLatin1(ContentRoutes::TEST_CATALOG_PASSWORD);
    // Searched from the front, and the first match is used, so order matters when patterns
    // overlap.
    std::vector<GetFault> faults;
    // Ten minutes, 600,000 ms.
    int stallLimitMs = 10 * 60 * 1000;
};

// Protects the registry map alone; what is inside a State is protected by that State's own mutex.
std::mutex &registryMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Call with registryMutex held.
std::map<const SamplePublisher *, std::shared_ptr<State>> &registry()
{
    static std::map<const SamplePublisher *, std::shared_ptr<State>> map;
    return map;
}

// Makes the State when there is none yet. The shared pointer keeps it alive for a running request
// even if a new registration replaces it in the map.
std::shared_ptr<State> stateOf(const SamplePublisher &publisher)
{
    std::lock_guard<std::mutex> lock(registryMutex());
    std::shared_ptr<State> &state = registry()[&publisher];
    if (!state)
        state = std::make_shared<State>();
    return state;
}

// ---- Books made for the run ------------------------------------------------

QString specKey(const SampleBook::IssueSpec &spec)
{
    // Decides which specs share a cache folder. Each field that changes the generated files must
    // be in this list, otherwise two different books would get each other's files. The separator
    // keeps neighbours apart: "ab" with "c" and "a" with "bc" give different keys.
    const QString text = QStringList{spec.code,
                                     QString::number(spec.seed),
                                     QString::number(spec.pages),
                                     spec.textbook ? QStringLiteral("t") : QStringLiteral("f"),
                                     spec.large ? QStringLiteral("l") : QStringLiteral("s"),
                                     spec.title,
                                     spec.authors,
                                     QString::number(spec.areas),
                                     QString::number(spec.terms),
                                     QString::number(spec.thumbScale, 'g', 10),
                                     spec.pageExtras ? QStringLiteral("e") : QStringLiteral("n"),
                                     spec.mediaBaseUrl}
                             .join(QChar(0x1f));
    // The hash makes a folder name of 40 hex digits, whatever characters the title or address
    // contains.
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha1).toHex());
}

// Shared by all publishers in the process, so a spec is made once and then read from disk. The
// mutex stays locked while files are made: a second request for the same book waits and then finds
// the files finished.
class BookCache
{
public:
    static BookCache &instance()
    {
        static BookCache cache;
        return cache;
    }

    // The cast gives null when there is no application object or just a non-GUI one; callers then
    // answer with an error.
    static bool canMakeBooks() { return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr; }

    // The folder with the book's six packages; empty when they can't be made.
    QString packages(const SampleBook::IssueSpec &spec)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const QString dir = folderLocked(spec);
        if (dir.isEmpty())
            return QString();
        // The marker is written after writePackages has succeeded. A folder left half filled by a
        // failure has no marker and is written again at the next request.
        if (!QFile::exists(dir + QStringLiteral("/.packages"))) {
            if (!SampleBook::writePackages(spec, dir))
                return QString();
            QFile done(dir + QStringLiteral("/.packages"));
            // Opening for writing is enough to create the empty marker; the QFile closes itself at
            // the end of the block.
            done.open(QIODevice::WriteOnly);
        }
        return dir;
    }

    QByteArray cached(const SampleBook::IssueSpec &spec, const QString &name, const std::function<QByteArray()> &make)
    {
        // Still held while make runs, so make mustn't call back into BookCache: the mutex isn't
        // recursive and the thread would wait for itself.
        std::lock_guard<std::mutex> lock(m_mutex);
        const QString dir = folderLocked(spec);
        if (dir.isEmpty())
            return QByteArray();
        // The name must contain whatever the result depends on besides the spec, such as the page
        // number or the cover width, or a different result would be returned from the cache.
        QFile file(dir + QLatin1Char('/') + name);
        if (file.open(QIODevice::ReadOnly))
            return file.readAll();
        const QByteArray bytes = make();
        // The failed open above left the file closed, so it can be opened again for writing. Empty
        // results aren't stored, which means make is tried again next time.
        if (!bytes.isEmpty() && file.open(QIODevice::WriteOnly))
            file.write(bytes);
        return bytes;
    }

    QByteArray catalog(const QList<SampleBook::CatalogEntry> &entries)
    {
        // The key covers the entries' contents and their order, so a changed list gets a new file
        // and an unchanged one reuses the old. A new catalogue field has to be added here as well,
        // or edits to it wouldn't show.
        QByteArray key;
        for (const SampleBook::CatalogEntry &e : entries) {
            key += QStringList{e.issueCode,
                               QString::number(e.id),
                               e.label,
                               e.year,
                               e.teaser,
                               e.language,
                               e.magazineId,
                               e.number,
                               e.published ? "1" : "0",
                               e.free ? "1" : "0",
                               e.releaseDate,
                               e.latestExport,
                               e.authors,
                               e.brand,
                               e.volume}
                       .join(QChar(0x1f))
                       .toUtf8();
            // Ends each entry, so fields can't run over into the next one.
            key += '\x1e';
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!ensureRoot())
            return QByteArray();
        const QString path = m_root->path() + QStringLiteral("/catalog-")
            + QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex())
            + QStringLiteral(".sqlite");
        // An existing file is taken as it is, because its name stands for its contents.
        if (!QFile::exists(path) && !SampleBook::writeCatalog(entries, path))
            return QByteArray();
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    // Makes the temporary folder at first use. Call with the mutex held.
    bool ensureRoot()
    {
        if (!m_root) {
            m_root =
                std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/samplepublisher-books-XXXXXX"));
            if (!m_root->isValid()) {
                // Dropping the invalid folder lets the next call try again; otherwise the test
                // above would take it for a usable one.
                m_root.reset();
                return false;
            }
        }
        return true;
    }

    // Call with the mutex held. Creates the spec's folder if needed, and returns an empty string
    // when there is no GUI application or the folder can't be made.
    QString folderLocked(const SampleBook::IssueSpec &spec)
    {
        if (!canMakeBooks() || !ensureRoot())
            return QString();
        const QString dir = m_root->path() + QLatin1Char('/') + specKey(spec);
        if (!QDir().mkpath(dir))
            return QString();
        return dir;
    }

    std::mutex m_mutex;
    // QTemporaryDir deletes the folder with its contents when the cache is destroyed at the end of
    // the process.
    std::unique_ptr<QTemporaryDir> m_root;
};

// ---- Answers ------------------------------------------------------------------

void sendBytes(Response &res, const QByteArray &bytes, const char *type, const QString &fileName = QString())
{
    res.status = 200;
    if (!fileName.isEmpty())
        res.set_header("Content-Disposition", "attachment; filename=" + fileName.toStdString());
    // Passes the length explicitly, since zip and image data contain zero bytes.
    res.set_content(bytes.constData(), size_t(bytes.size()), type);
}

void sendError(Response &res, int status, const std::string &text)
{
    res.status = status;
    res.set_content(text, "text/plain");
}

QString param(const Request &req, const char *name)
{
    // Absent and empty parameters compare as equal afterwards; a caller that must tell them apart
    // has to ask has_param.
    return req.has_param(name) ? QString::fromStdString(req.get_param_value(name)) : QString();
}

// device_id and platform of every content address.
bool checkClient(const Request &req, Response &res)
{
    if (param(req, "device_id") != QLatin1String("desktop") || param(req, "platform") != QLatin1String("ios")) {
        sendError(res, 400, "device_id=desktop and platform=ios are required");
        return false;
    }
    return true;
}

// The catalogue type of the common query; *test tells which one was asked.
bool checkType(const Request &req, Response &res, State &state, bool *test)
{
    // Sets *test on success and otherwise has already written the error answer, so callers just
    // return.
    if (!checkClient(req, res))
        return false;
    const QString type = param(req, "type");
    if (type == QLatin1String("production")) {
        *test = false;
        return true;
    }
    if (type == QLatin1String("test")) {
        QString password;
        {
            // The password can be changed by setTestCatalog at any time, so it is copied under the
            // lock and compared afterwards.
            std::lock_guard<std::mutex> lock(state.mutex);
            password = state.testPassword;
        }
        // has_param is asked as well because a missing parameter would otherwise equal an empty
        // password.
        if (!req.has_param("test_password") || param(req, "test_password") != password) {
            sendError(res, 403, "Access denied");
            return false;
        }
        *test = true;
        return true;
    }
    sendError(res, 400, "type must be production or test");
    return false;
}

bool findBook(State &state, const QString &code, BookRecord *out)
{
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        // Added books are searched first, so one with a demo book's code takes its place.
        auto it = state.books.constFind(code);
        if (it != state.books.constEnd()) {
            *out = it.value();
            return true;
        }
        if (!state.demoLibrary)
            return false;
    }
    // Needs no lock: it is built once and then just read.
    static const QList<SampleBook::DemoBook> demo = SampleBook::demoLibrary();
    for (const SampleBook::DemoBook &book : demo) {
        if (book.spec.code == code) {
            out->spec = book.spec;
            out->entry = book.entry;
            return true;
        }
    }
    return false;
}

// The book the route's first capture names; answers 404 when there is none.
bool findRequestedBook(State &state, const Request &req, Response &res, BookRecord *out)
{
    if (findBook(state, QString::fromStdString(req.matches[1].str()), out))
        return true;
    sendError(res, 404, "no such issue");
    return false;
}

QList<SampleBook::CatalogEntry> catalogEntries(State &state)
{
    // Map for the entries, list for their order: demo books come first in library order, then
    // added books by code. With demo books A and B and added books B and C the result is A, the
    // added B, C.
    QMap<QString, SampleBook::CatalogEntry> byCode;
    QStringList order;
    bool demo;
    {
        // Released before the demo library is built and taken again below for the added books.
        std::lock_guard<std::mutex> lock(state.mutex);
        demo = state.demoLibrary;
    }
    if (demo) {
        for (const SampleBook::DemoBook &book : SampleBook::demoLibrary()) {
            byCode.insert(book.spec.code, book.entry);
            order << book.spec.code;
        }
    }
    std::lock_guard<std::mutex> lock(state.mutex);
    for (auto it = state.books.constBegin(); it != state.books.constEnd(); ++it) {
        if (!byCode.contains(it.key()))
            order << it.key();
        // Replaces a demo entry of the same code; its place in the order stays.
        byCode.insert(it.key(), it.value().entry);
    }
    QList<SampleBook::CatalogEntry> entries;
    for (const QString &code : qAsConst(order))
        entries << byCode.value(code);
    return entries;
}

// Applies a GET-only fault to an answer already made. False when the
// request is to be left without the answer.
void applyDownloadFault(SamplePublisher &publisher, State &state, const Request &req, Response &res)
{
    // httplib also sends HEAD requests to GET handlers. They pass unharmed here and don't use up a
    // fault.
    if (req.method != "GET")
        return;
    SamplePublisher::Fault fault;
    bool found = false;
    {
        // Matching and counting down happen under one lock, so a fault meant for one request can't
        // hit two that arrive together.
        std::lock_guard<std::mutex> lock(state.mutex);
        for (auto it = state.faults.begin(); it != state.faults.end(); ++it) {
            // The pattern has to match the whole path, not a part of it.
            if (!std::regex_match(req.path, it->regex))
                continue;
            // Copied first, because the erase below destroys the original.
            fault = it->fault;
            found = true;
            // With times 2 the first hit leaves 1 and the second removes the fault. With times 0
            // nothing is counted and the fault stays until it is cleared.
            if (it->fault.times > 0 && --it->fault.times == 0)
                state.faults.erase(it);
            break;
        }
    }
    if (!found)
        return;
    // Waits without holding the lock, so other requests go on. If the wait succeeds, the remaining
    // settings still apply; with none of them set the client gets the normal answer, just later.
    if (fault.delayMs > 0 && !publisher.waitFor(fault.delayMs)) {
        sendError(res, 503, "stopped");
        return;
    }
    if (fault.stall) {
        int limit;
        {
            std::lock_guard<std::mutex> lock(state.mutex);
            limit = state.stallLimitMs;
        }
        // The result doesn't matter: whether the limit ran out or the wait ended early, the
        // request ends with the same error.
        publisher.waitFor(limit);
        sendError(res, 503, "stalled");
        return;
    }
    // Read now, because the branches below remove the header before they set a new body.
    const std::string contentType = res.get_header_value("Content-Type").empty()
        ? std::string("application/octet-stream")
        : res.get_header_value("Content-Type");
    if (fault.dropConnection) {
        // The headers go out, then the connection closes without a byte of
        // the announced body.
        const size_t announced = res.body.size() + 16;
        // The old headers go first, so the answer doesn't carry two types or two lengths once the
        // provider is set.
        res.headers.erase("Content-Type");
        res.headers.erase("Content-Length");
        res.body.clear();
        res.set_content_provider(announced, contentType.c_str(),
                                 [](size_t, size_t, httplib::DataSink &) { return false; });
        return;
    }
    if (fault.status > 0) {
        // The file name belonged to the package, which the fault's own body now replaces.
        res.headers.erase("Content-Disposition");
        res.status = fault.status;
        res.set_content(fault.body, fault.contentType.c_str());
    }
    // Comes after the status step, so a fault with both settings cuts its own error body.
    if (fault.truncateBody) {
        // A copy, since the body is cleared below and the provider, which captures it by value,
        // runs after this function has returned.
        const std::string body = res.body;
        const std::string type =
            res.get_header_value("Content-Type").empty() ? contentType : res.get_header_value("Content-Type");
        res.headers.erase("Content-Type");
        res.headers.erase("Content-Length");
        res.body.clear();
        // A body of 100 bytes is announced as 100 and stops after 50. One of 0 or 1 bytes is
        // announced as 16 or 17 and sends nothing.
        const size_t announced = body.size() < 2 ? body.size() + 16 : body.size();
        const size_t sent = body.size() / 2;
        res.set_content_provider(announced, type.c_str(), [body, sent](size_t offset, size_t, httplib::DataSink &sink) {
            // Writes the first half on the first call; returning false then breaks off the
            // transfer short of the announced length.
            if (offset == 0 && sent > 0)
                sink.write(body.data(), sent);
            return false;
        });
    }
}

// An unreadable file and an empty one both give empty bytes, which callers treat as missing.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Gives empty bytes when the archive can't be opened or has no such entry.
QByteArray zipEntry(const QString &zipPath, const QString &entry)
{
    QuaZip zip(zipPath);
    if (!zip.open(QuaZip::mdUnzip))
        return QByteArray();
    if (!zip.setCurrentFile(entry))
        return QByteArray();
    QuaZipFile file(&zip);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    const QByteArray bytes = file.readAll();
    file.close();
    return bytes;
}

// Answers one package of an issue.
void answerPackage(SamplePublisher &publisher, State &state, const Request &req, Response &res, const QString &zipName)
{
    bool test = false;
    if (!checkType(req, res, state, &test))
        return;
    const QString code = QString::fromStdString(req.matches[1].str());
    bool overridden = false;
    QByteArray overrideBytes;
    {
        // Overrides are looked up before the book, so they also work for issue codes without a
        // book and in a process without a GUI application.
        std::lock_guard<std::mutex> lock(state.mutex);
        auto it = state.packageOverrides.constFind(qMakePair(code, zipName));
        if (it != state.packageOverrides.constEnd()) {
            overridden = true;
            overrideBytes = it.value();
        }
    }
    if (overridden) {
        // An empty override plays a missing package.
        if (overrideBytes.isEmpty())
            sendError(res, 404, "no such package");
        else
            sendBytes(res, overrideBytes, "application/zip", zipName);
        // Faults also apply to the 404 of an empty override. The error answers further down return
        // before this step and use up no fault.
        applyDownloadFault(publisher, state, req, res);
        return;
    }
    BookRecord book;
    if (!findBook(state, code, &book)) {
        sendError(res, 404, "no such issue");
        return;
    }
    if (!BookCache::canMakeBooks()) {
        sendError(res, 503, "sample books need a QGuiApplication");
        return;
    }
    const QString dir = BookCache::instance().packages(book.spec);
    // The cache has written the six packages together, so the one asked for is just read from the
    // folder.
    const QByteArray bytes = dir.isEmpty() ? QByteArray() : readFile(dir + QLatin1Char('/') + zipName);
    if (bytes.isEmpty()) {
        sendError(res, 404, "no such package");
        return;
    }
    sendBytes(res, bytes, "application/zip", zipName);
    applyDownloadFault(publisher, state, req, res);
}

} // namespace

void registerContentRoutes(SamplePublisher &publisher)
{
    {
        std::lock_guard<std::mutex> lock(registryMutex());
        // A fresh State, so a publisher that happens to get the address of an earlier one doesn't
        // inherit its books or faults.
        registry()[&publisher] = std::make_shared<State>();
    }
    // Captured as a plain pointer, so the publisher must outlive its handlers. They look up the
    // State at each request.
    SamplePublisher *pub = &publisher;
    const std::string base = ContentRoutes::BASE_PATH;
    const auto both = SamplePublisher::Server::Both;
    const auto get = SamplePublisher::Method::Get;

    publisher.handle(both, get, base + "catalog/([^/]+)", [pub](const Request &req, Response &res) {
        std::shared_ptr<State> state = stateOf(*pub);
        bool test = false;
        if (!checkType(req, res, *state, &test))
            return;
        const QString appId = QString::fromStdString(req.matches[1].str());
        QString testCode;
        bool hasOverride;
        QByteArray override;
        {
            // The three values are copied under one lock, so they belong together even if a setter
            // runs meanwhile.
            std::lock_guard<std::mutex> lock(state->mutex);
            testCode = state->testCode;
            hasOverride = state->hasCatalogOverride;
            override = state->catalogOverride;
        }
        // The test type goes with the configured test code and production with the fixed
        // application id; a mix of the two is a 404.
        if (test ? appId != testCode : appId != QLatin1String(ContentRoutes::PRODUCTION_APP_ID)) {
            sendError(res, 404, "no such catalogue");
            return;
        }
        QByteArray bytes;
        // The override replaces the production catalogue; the test catalogue is still made from
        // the books.
        if (!test && hasOverride) {
            bytes = override;
        } else {
            QList<SampleBook::CatalogEntry> entries = catalogEntries(*state);
            if (test) {
                // The test catalogue also lists the books not yet published.
                for (SampleBook::CatalogEntry &entry : entries)
                    entry.published = true;
            }
            // The published flag is part of the cache key, so the two catalogues get separate
            // files as soon as one book is unpublished.
            bytes = BookCache::instance().catalog(entries);
            if (bytes.isEmpty()) {
                sendError(res, 503, "the catalogue could not be made");
                return;
            }
        }
        sendBytes(res, bytes, "application/x-sqlite3", QStringLiteral("catalog.sqlite"));
        applyDownloadFault(*pub, *state, req, res);
    });

    // Paths below the base with the package each one delivers. The number after "raster" must be
    // there but has no influence: each size gets the same thumbs.zip.
    const struct {
        const char *path;
        const char *zip;
    } packages[] = {
        {"issue/([^/]+)", "issue.zip"},
        {"issue/([^/]+)/pages/pdf", "pdf.zip"},
        {"issue/([^/]+)/extras", "extras.zip"},
        {"issue/([^/]+)/articles", "articles.zip"},
        {"issue/([^/]+)/raster/([0-9]+)", "thumbs.zip"},
        {"issue/([^/]+)/searchdata", "searchdata.zip"},
    };
    for (const auto &package : packages) {
        // Captured by value in the handler, which runs long after this loop.
        const QString zipName = QString::fromLatin1(package.zip);
        publisher.handle(both, get, base + package.path, [pub, zipName](const Request &req, Response &res) {
            std::shared_ptr<State> state = stateOf(*pub);
            answerPackage(*pub, *state, req, res, zipName);
        });
    }

    publisher.handle(both, get, base + "issue/([^/]+)/page/([0-9]+)/pdf", [pub](const Request &req, Response &res) {
        std::shared_ptr<State> state = stateOf(*pub);
        bool test = false;
        if (!checkType(req, res, *state, &test))
            return;
        BookRecord book;
        if (!findRequestedBook(*state, req, res, &book))
            return;
        const int position = std::stoi(req.matches[2].str());
        // Pages count from 1 to the spec's page count, so 0 is refused.
        if (position < 1 || position > book.spec.pages || !BookCache::canMakeBooks()) {
            sendError(res, 404, "no such page");
            return;
        }
        // Capturing by reference is fine here, as cached calls the function before it returns.
        const QByteArray bytes =
            BookCache::instance().cached(book.spec, QStringLiteral("page-%1.pdf").arg(position),
                                         [&book, position] { return SampleBook::pageFile(book.spec, position); });
        if (bytes.isEmpty()) {
            sendError(res, 404, "no such page");
            return;
        }
        // The download name is padded to four digits: page 7 is sent as 0007.pdf.
        sendBytes(res, bytes, "application/pdf", QStringLiteral("%1.pdf").arg(position, 4, 10, QLatin1Char('0')));
        applyDownloadFault(*pub, *state, req, res);
    });

    publisher.handle(both, get, base + "issue/([^/]+)/cover/([0-9]+)", [pub](const Request &req, Response &res) {
        std::shared_ptr<State> state = stateOf(*pub);
        bool test = false;
        if (!checkType(req, res, *state, &test))
            return;
        BookRecord book;
        if (!findRequestedBook(*state, req, res, &book))
            return;
        if (!BookCache::canMakeBooks()) {
            sendError(res, 503, "sample books need a QGuiApplication");
            return;
        }
        const int size = std::stoi(req.matches[2].str());
        // Normally four times the size, kept within 8 and 2000: 75 gives 300, 1 gives 8 and 600
        // gives 2000. Size 20 is the exception and gives 120 instead of 80.
        const int width = size == 75 ? 300 : size == 20 ? 120 : qBound(8, size * 4, 2000);
        // Stored by width, so sizes that lead to the same width, such as 20 and 30, share one
        // file.
        const QByteArray bytes =
            BookCache::instance().cached(book.spec, QStringLiteral("cover-%1.jpg").arg(width),
                                         [&book, width] { return SampleBook::coverJpeg(book.spec, width); });
        if (bytes.isEmpty()) {
            sendError(res, 404, "no cover");
            return;
        }
        sendBytes(res, bytes, "image/jpeg", book.spec.code + QStringLiteral(".jpg"));
        applyDownloadFault(*pub, *state, req, res);
    });

    publisher.handle(both, get, base + "issue/([^/]+)/tools", [pub](const Request &req, Response &res) {
        std::shared_ptr<State> state = stateOf(*pub);
        // Tools and page extras check just the client parameters; they need no catalogue type and
        // no test password.
        if (!checkClient(req, res))
            return;
        BookRecord book;
        if (!findRequestedBook(*state, req, res, &book))
            return;
        const QString dir = BookCache::instance().packages(book.spec);
        // Read from the generated extras.zip in the cache, so a package override of extras.zip
        // doesn't change this answer.
        const QByteArray json = dir.isEmpty()
            ? QByteArray()
            : zipEntry(dir + QStringLiteral("/extras.zip"), QStringLiteral("tools/tools.json"));
        if (json.isEmpty()) {
            sendError(res, 404, "no tools");
            return;
        }
        sendBytes(res, json, "application/json");
        applyDownloadFault(*pub, *state, req, res);
    });

    publisher.handle(both, get, base + "issue/([^/]+)/extras/page/([^/]+)", [pub](const Request &req, Response &res) {
        std::shared_ptr<State> state = stateOf(*pub);
        if (!checkClient(req, res))
            return;
        BookRecord book;
        if (!findRequestedBook(*state, req, res, &book))
            return;
        bool ok = false;
        const QString page = QString::fromStdString(req.matches[2].str());
        const int position = page.toInt(&ok);
        // The route takes any text as the page, so one that isn't a number ends here. The range
        // isn't checked; a page for which no package results gets the 404 below.
        if (!ok || !BookCache::canMakeBooks()) {
            sendError(res, 404, "no such page");
            return;
        }
        const QByteArray bytes = BookCache::instance().cached(
            book.spec, QStringLiteral("page-extras-%1.zip").arg(position),
            [&book, position] { return SampleBook::pageExtrasPackage(book.spec, position); });
        if (bytes.isEmpty()) {
            sendError(res, 404, "no extras on this page");
            return;
        }
        // Named after the page text as it was asked: "007" is sent as 007.zip, though it is cached
        // under 7.
        sendBytes(res, bytes, "application/zip", page + QStringLiteral(".zip"));
        applyDownloadFault(*pub, *state, req, res);
    });
}

namespace ContentRoutes {

void addBook(SamplePublisher &publisher, const SampleBook::IssueSpec &spec, const SampleBook::CatalogEntry &entry)
{
    // Makes the packages in advance, so the first download needn't wait. The result isn't looked
    // at; if this fails, a later request tries again.
    BookCache::instance().packages(spec);
    std::shared_ptr<State> state = stateOf(publisher);
    std::lock_guard<std::mutex> lock(state->mutex);
    // A book with the same code is replaced.
    state->books.insert(spec.code, BookRecord{spec, entry});
}

void addBook(SamplePublisher &publisher, const SampleBook::IssueSpec &spec)
{
    std::shared_ptr<State> state = stateOf(publisher);
    int id;
    {
        std::lock_guard<std::mutex> lock(state->mutex);
        // Ids run from 900 by the number of added books: the first gets 900, the second 901.
        id = 900 + state->books.size();
    }
    // Called after the lock above is released, because the other overload takes the same mutex.
    addBook(publisher, spec, SampleBook::catalogEntryFor(spec, id));
}

void clearBooks(SamplePublisher &publisher)
{
    std::shared_ptr<State> state = stateOf(publisher);
    std::lock_guard<std::mutex> lock(state->mutex);
    state->books.clear();
    // Removes the demo books as well, so the catalogue is empty until books are added. Overrides
    // and faults stay.
    state->demoLibrary = false;
}

void setPackageBytes(SamplePublisher &publisher, const QString &issueCode, const QString &zipName,
                     const QByteArray &bytes)
{
    std::shared_ptr<State> state = stateOf(publisher);
    std::lock_guard<std::mutex> lock(state->mutex);
    // Takes the place of the generated zip for this publisher alone and leaves the shared cache
    // untouched. A second call for the same package replaces the first.
    state->packageOverrides.insert(qMakePair(issueCode, zipName), bytes);
}

void clearPackageOverrides(SamplePublisher &publisher)
{
    std::shared_ptr<State> state = stateOf(publisher);
    std::lock_guard<std::mutex> lock(state->mutex);
    state->packageOverrides.clear();
}

void setCatalogBytes(SamplePublisher &publisher, const QByteArray &bytes)
{
    std::shared_ptr<State> state = stateOf(publisher);
    std::lock_guard<std::mutex> lock(state->mutex);
    // The flag makes the bytes count even when they are empty.
    state->hasCatalogOverride = true;
    state->catalogOverride = bytes;
}

void clearCatalogBytes(SamplePublisher &publisher)
{
    std::shared_ptr<State> state = stateOf(publisher);
    std::lock_guard<std::mutex> lock(state->mutex);
    state->hasCatalogOverride = false;
    state->catalogOverride.clear();
}

void setTestCatalog(SamplePublisher &publisher, const QString &code, const QString &password)
{
    std::shared_ptr<State> state = stateOf(publisher);
    std::lock_guard<std::mutex> lock(state->mutex);
    // Code and password change under one lock. Requests are checked against the new pair from then
    // on.
    state->testCode = code;
    state->testPassword = password;
}

void setDownloadFault(SamplePublisher &publisher, const std::string &pathPattern, const SamplePublisher::Fault &fault)
{
    std::shared_ptr<State> state = stateOf(publisher);
    std::lock_guard<std::mutex> lock(state->mutex);
    // The same pattern text replaces the fault where it stands, so its priority among overlapping
    // patterns stays and its count starts anew.
    for (GetFault &existing : state->faults) {
        if (existing.pattern == pathPattern) {
            existing.fault = fault;
            return;
        }
    }
    // An invalid pattern makes std::regex throw here, before anything has been added.
    state->faults.push_back(GetFault{pathPattern, std::regex(pathPattern), fault});
}

void setDownloadStallLimitMs(SamplePublisher &publisher, int ms)
{
    std::shared_ptr<State> state = stateOf(publisher);
    std::lock_guard<std::mutex> lock(state->mutex);
    // Read when a stall begins, so requests already stalling keep their old limit.
    state->stallLimitMs = ms;
}

void clearDownloadFaults(SamplePublisher &publisher)
{
    std::shared_ptr<State> state = stateOf(publisher);
    std::lock_guard<std::mutex> lock(state->mutex);
    // Requests already being delayed or stalled work on their own copy and aren't released by
    // this.
    state->faults.clear();
}

QString packageFolder(SamplePublisher &publisher, const QString &issueCode)
{
    std::shared_ptr<State> state = stateOf(publisher);
    BookRecord book;
    if (!findBook(*state, issueCode, &book))
        return QString();
    // Makes the packages if they don't exist yet; an empty string means they couldn't be made. The
    // folder belongs to the cache, so a file changed in it is what later downloads of the same
    // spec deliver.
    return BookCache::instance().packages(book.spec);
}

} // namespace ContentRoutes
