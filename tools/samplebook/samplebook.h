#pragma once

// Sample books made from code, for tests, benchmarks and the demo.
//
// Everything here is deterministic: the same IssueSpec (above all the same
// seed) gives the same databases, texts, JSON files, images and zip
// packages, byte for byte, on the same machine (fonts take part in the
// layout, so another machine may place text differently).
//
// Requirements: a QGuiApplication must exist (fonts, QPdfWriter, QImage text
// drawing). Tests and the program run with QT_QPA_PLATFORM=offscreen.
// The functions may be called from any thread; they build everything on the
// calling thread and keep no state (PDF pages of concurrent calls are written
// one at a time). Each call builds the book again from its spec, so callers
// that serve many files of one large book should cache what they get.
//
// What an issue folder holds (paths relative to the issue folder), and which
// package carries it (the packages unpack as the reader installs them:
// "thumbs.zip" into "thumbs/", every other package into the issue folder):
//
//   issue.zip       issue.sqlite, terms.sqlite, index.json
//   pdf.zip         pdf/0001.pdf ... one PDF file per page (position, 4 digits)
//   articles.zip    articles/<article id> (HTML body, no extension),
//                   articles/images/...
//   extras.zip      extras.sqlite, extras/... (files of the embedded extra
//                   contents, extras/interactive_tests/<test>/..., custom icons
//                   in extras/icons/other/drawable/), tools/tools.json and
//                   tools/<tool>/...
//   thumbs.zip      0001.jpg ... (page thumbnails, at the top level)
//   searchdata.zip  searchdata/0001.txt ... (plain text of every page)
//
// Files of the per-page extras (listed in extras.sqlite, tables `file` and
// `page`) are not in extras.zip: pageExtrasPackage() makes the zip of one page,
// as the content service hands it out, and `page`.`dimension` is its size.
//
// Database layout written here:
//   issue.sqlite   page(id INTEGER, position INTEGER, label TEXT, width REAL,
//                       height REAL)
//                  area(area_id INTEGER, type TEXT, x REAL, y REAL, width REAL,
//                       height REAL, x_norm REAL, y_norm REAL, page_id INTEGER)
//                       x, width are page points, x_norm = 1 / page width,
//                       y, height page points, y_norm = 1 / page height
//                  extra_content(area_id INTEGER, page_id INTEGER, title TEXT,
//                       caption TEXT, type TEXT, embedded TEXT, view_mode TEXT,
//                       definition TEXT, group_id INTEGER, restricted TEXT,
//                       icon TEXT)   embedded/restricted hold "true"/"false"
//                  article(id INTEGER, title TEXT, teaser TEXT, author TEXT,
//                       summary INTEGER, type TEXT)
//                  article_page(article_id INTEGER, page_id INTEGER)
//   terms.sqlite   term(id INTEGER, name TEXT), page_term(term_id INTEGER,
//                       page_id INTEGER)
//   extras.sqlite  file(name TEXT, page_position INTEGER),
//                  page(position INTEGER, dimension INTEGER)
//   catalog.sqlite issue(issue_code TEXT, id INTEGER, label TEXT, year TEXT,
//                       teaser TEXT, language TEXT, magazine_id TEXT,
//                       number TEXT, published TEXT, free TEXT,
//                       release_date TEXT, latest_export TEXT)
//                  issue_properties(issue_id INTEGER, name TEXT, value TEXT)
//
// Page ids are not page positions: page id = 1000 + position. Area ids start
// at 5001, article ids at 701. Labels of the textbook's front matter are
// roman numerals; the other labels count the body pages from 1.

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QMap>
#include <QSizeF>
#include <QString>
#include <QStringList>

namespace SampleBook {

struct IssueSpec {
    QString code;          // issue code; one path component
    quint32 seed = 1;      // everything random is drawn from it
    int pages = 12;        // page count; the textbook has at least its 37 pages (more add note pages)
    bool textbook = false; // Italian school textbook: title page, contents, chapters, exercises
    bool large = false;    // benchmark book: at least 500 pages, 4 areas and 40 term rows a page (overrides the counts)
    QString title;         // book title; made up when empty
    QString authors;       // author line; made up when empty
    int areas = -1;        // number of areas; -1: what the book kind brings
    int terms = -1;        // number of term rows; -1: the distinct words of the text
    double thumbScale = 0.2; // thumbnail size as a fraction of the page size in points
    bool pageExtras = true;  // list per-page extras in extras.sqlite
    QString mediaBaseUrl = QStringLiteral("http://127.0.0.1:18080/media/"); // streamed contents
};

// The unpacked layout of an installed issue in dir (the issue folder), minus
// the install marker. dir is created when missing. False when a file cannot be
// written.
bool writeIssueFolder(const IssueSpec &spec, const QString &dir);

// The six packages issue.zip, pdf.zip, articles.zip, extras.zip, thumbs.zip
// and searchdata.zip in dir (created when missing).
bool writePackages(const IssueSpec &spec, const QString &dir);

// One package by its file name ("issue.zip", "pdf.zip", ...), as bytes;
// empty for an unknown name.
QByteArray package(const IssueSpec &spec, const QString &zipName);

// Positions of the pages that have per-page extras, and the zip of one of
// them (entries relative to the issue's "extras/" folder); empty when the page
// has none.
QList<int> pageExtrasPositions(const IssueSpec &spec);
QByteArray pageExtrasPackage(const IssueSpec &spec, int position);

// Single page file (pdf/<position>.pdf) and thumbnail (JPEG) of one page;
// empty outside 1..pages.
QByteArray pageFile(const IssueSpec &spec, int position);
QByteArray pageThumbnail(const IssueSpec &spec, int position);

// Catalogue cover and thumbnail: the title page as JPEG, width in pixels.
QByteArray coverJpeg(const IssueSpec &spec, int widthPx);

// A single-page PDF of the given size in points, filled with one colour; text,
// when not empty, is written in the middle in black or white (whichever
// contrasts). With empty text the page holds nothing but the fill.
QByteArray pagePdf(QSizeF points, QColor fill, const QString &text = QString());

// One row of the catalogue (tables `issue` and `issue_properties`).
// Free issues: free "true", published "true". Purchased issues: free "false",
// published "true", found through a release code magazineId_year_number of the
// user catalogue. Gravo issues: magazineId "DURN". Unpublished: published "false".
struct CatalogEntry {
    QString issueCode;
    int id = 0; // catalogue id (key of issue_properties)
    QString label;
    QString year = QStringLiteral("2017");
    QString teaser;
    QString language = QStringLiteral("it");
    QString magazineId = QStringLiteral("DUVE");
    QString number = QStringLiteral("1");
    bool published = true;
    bool free = true;
    QString releaseDate = QStringLiteral("2017-09-01");
    QString latestExport = QStringLiteral("2017-03-15 10:20:30"); // UTC
    QString authors;
    QString brand = QStringLiteral("Edizioni Zevuda");
    QString volume = QStringLiteral("1");

    QString releaseCode() const { return magazineId + QLatin1Char('_') + year + QLatin1Char('_') + number; }
};

// Writes catalog.sqlite at path (replacing a file that is there).
bool writeCatalog(const QList<CatalogEntry> &entries, const QString &path);
// The same file as bytes, as the content service hands it out.
QByteArray catalogFile(const QList<CatalogEntry> &entries);

// Catalogue entry that matches a spec (label = the book's title, authors).
CatalogEntry catalogEntryFor(const IssueSpec &spec, int id);

// The demo books: a complete textbook and a few smaller ones, free,
// purchased and Gravo, with their catalogue rows.
struct DemoBook {
    IssueSpec spec;
    CatalogEntry entry;
};
QList<DemoBook> demoLibrary();

// The demo catalogue, covers and packages laid out as the content service
// serves them: dir/catalog.sqlite, dir/covers/<code>.jpg (cover, 75),
// dir/thumbs/<code>.jpg (thumbnail, 20) and dir/issues/<code>/<package>.zip.
bool writeDemoLibrary(const QString &dir);

// The book's title and author line as they are made for a spec.
QString bookTitle(const IssueSpec &spec);
QString bookAuthors(const IssueSpec &spec);

} // namespace SampleBook
