#pragma once

// The content web service of the sample publisher: the catalogue, issue
// descriptors, the six packages of an issue, single pages, covers,
// thumbnails, search data, tools and page extras, under "/CarantaWS/".
// registerContentRoutes() is called once by SamplePublisher::start().
//
// Paths (both servers, GET; HEAD answers with the same headers and the
// length of the body it would send):
//   catalog/<app id>                  catalog.sqlite (application/x-sqlite3)
//   issue/<code>                      issue.zip     (descriptor package)
//   issue/<code>/pages/pdf            pdf.zip       (page package)
//   issue/<code>/page/<NNNN>/pdf      one page PDF
//   issue/<code>/cover/<size>         cover JPEG: 75 the cover (300 px wide),
//                                     20 the thumbnail (120 px), else size x 4 px
//   issue/<code>/extras               extras.zip    (query also "restricted")
//   issue/<code>/articles             articles.zip
//   issue/<code>/raster/<size>        thumbs.zip
//   issue/<code>/searchdata           searchdata.zip
//   issue/<code>/tools                tools/tools.json of the issue (JSON)
//   issue/<code>/extras/page/<NNNN>   the page's extras zip (404 when none)
// Every path but the last two needs the common query device_id=desktop,
// platform=ios and type=production, or type=test with test_password set to
// the test catalogue's password; the last two need device_id and platform.
// A wrong or missing value answers 400, a wrong test password 403, an
// unknown issue, package or catalogue 404. Zip answers carry
// "Content-Disposition: attachment; filename=<name>".
//
// Production catalogue: "catalog/DURN". Test catalogue: "catalog/<test code>"
// with type=test and the test password (TEST_CATALOG_CODE and
// TEST_CATALOG_PASSWORD unless a test sets others).
//
// Books. By default the demo library of samplebook is served; tests add the
// books they need (addBook) or serve only their own (clearBooks). Books are
// made with samplebook into a temporary folder the first time they are
// needed and cached for the whole run of the process (same spec, same files).
// Making books needs a QGuiApplication (fonts); without one, the issue paths
// answer 503.
//
// Faults: the core's fault switches (SamplePublisher::setFault) hit every
// route, HEAD and GET alike. setDownloadFault() gives the same faults for GET
// requests only, so that a package can be sized and then fail its download.

#include "samplepublisher.h"

#include <QByteArray>
#include <QString>

#include <string>

namespace SampleBook {
struct IssueSpec;
struct CatalogEntry;
} // namespace SampleBook

void registerContentRoutes(SamplePublisher &publisher);

namespace ContentRoutes {

inline constexpr const char *BASE_PATH = "/CarantaWS/";
inline constexpr const char *PRODUCTION_APP_ID = "DURN";
inline constexpr const char *TEST_CATALOG_CODE = "DURNPROVA";
inline constexpr const char *TEST_CATALOG_PASSWORD = "Bozze-2024";

// Serves a book (replacing a book of the same code). Makes its files now,
// on the calling thread, unless the run made them already.
void addBook(SamplePublisher &publisher, const SampleBook::IssueSpec &spec, const SampleBook::CatalogEntry &entry);
void addBook(SamplePublisher &publisher, const SampleBook::IssueSpec &spec);
// Serves no book (not even the demo library) until addBook.
void clearBooks(SamplePublisher &publisher);

// Answers one package of an issue with these bytes instead of the made one
// (an empty array: the package does not exist, 404).
void setPackageBytes(SamplePublisher &publisher, const QString &issueCode, const QString &zipName,
                     const QByteArray &bytes);
void clearPackageOverrides(SamplePublisher &publisher);

// The body of the production catalogue instead of the one made from the books.
void setCatalogBytes(SamplePublisher &publisher, const QByteArray &bytes);
void clearCatalogBytes(SamplePublisher &publisher);
// Code and password of the test catalogue.
void setTestCatalog(SamplePublisher &publisher, const QString &code, const QString &password);

// Faults for GET requests only; same fields and order as the core's.
void setDownloadFault(SamplePublisher &publisher, const std::string &pathPattern, const SamplePublisher::Fault &fault);
void clearDownloadFaults(SamplePublisher &publisher);
// Upper bound of a GET-only stall (default 10 minutes); stop() ends it sooner.
void setDownloadStallLimitMs(SamplePublisher &publisher, int ms);

// The folder that holds a served book's six packages as they are answered
// (made when needed); empty for a code that is not served.
QString packageFolder(SamplePublisher &publisher, const QString &issueCode);

} // namespace ContentRoutes
