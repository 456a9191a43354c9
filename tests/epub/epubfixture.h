#pragma once

#include "testsupport/publisher.h"
#include "testsupport/testsupport.h"

#include <QByteArray>
#include <QDir>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <mutex>

// One chapter of a test book, in the package folder.
struct Chapter {
    QString id;
    QString href; // relative to the package folder
    QString mediaType = QStringLiteral("application/xhtml+xml");
    QString body; // inner HTML of <body>
    bool inSpine = true;
    QString fallback; // manifest id of its fallback; empty: none
    QString raw;      // the file's whole text instead of a page made of body
    bool linear = true;
};

// A small EPUB book made from code: mimetype, META-INF/container.xml, the
// package file "content.opf", the navigation file (EPUB 3 "toc.xhtml" or
// EPUB 2 "toc.ncx") and its chapters, by default in the publisher's form
// with the package under "OEBPS/".
struct BookSpec {
    int version = 3;
    QList<Chapter> chapters; // manifest order
    QStringList spineOrder;  // ids ("nav" names the navigation document); empty: the chapters' order
    QString navXml;          // navigation file text; empty: made from the chapters
    QString containerXml;    // empty: the usual container
    QString packageFolder = QStringLiteral("OEBPS"); // empty: the book's top folder
    QString navHref;                                 // relative to the package folder; empty: "toc.xhtml" or "toc.ncx"
    int navVersion = 0;                              // 3: a navigation document, 2: an NCX file; 0: as the version
    QMap<QString, QByteArray> extraFiles;            // further files, by their path in the book

    // The package folder as a prefix ("OEBPS/", or empty).
    QString prefix() const { return packageFolder.isEmpty() ? QString() : packageFolder + QLatin1Char('/'); }
    QString navigationHref() const;

    static BookSpec standard(int version); // three chapters, two screens of text each
    QMap<QString, QByteArray> entries() const;
    QByteArray zip() const;
    // Writes the entries as if the book had been unpacked there.
    bool writeTo(const QString &folder) const;
};

QString chapterXhtml(const QString &title, const QString &body);
QByteArray zipEntries(const QMap<QString, QByteArray> &entries);

// The EPUB area's use of the program's sample publisher (started by main,
// see testsupport/publisher.h): user "anna", and EPUB archives served under
// "/epub/<name>".
class EpubFixture
{
public:
    EpubFixture();

    // The one fixture of this test program.
    static EpubFixture &shared();

    bool isValid() const { return TestSupport::publisher().isRunning(); }
    SamplePublisher &publisher() { return TestSupport::publisher(); }
    QString home() const { return QDir::homePath(); }

    // Serves bytes at "/epub/<name>" and returns the full URL.
    QString serve(const QString &name, const QByteArray &bytes);
    QString url(const QString &name) const;
    // Empties the user's folder, the served files, faults and the log.
    void reset();
    // The book folder of an id, with its record in the tab-contents database.
    QString installBook(const QString &id, const BookSpec &spec, const QString &version);

private:
    std::mutex m_mutex;
    QMap<QString, QByteArray> m_files;
};
