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

// One chapter of a test book, under "OEBPS/".
struct Chapter {
    QString id;
    QString href; // relative to OEBPS/
    QString mediaType = QStringLiteral("application/xhtml+xml");
    QString body; // inner HTML of <body>
    bool inSpine = true;
};

// A small EPUB book made from code: mimetype, META-INF/container.xml, the
// package file "OEBPS/content.opf", the navigation file (EPUB 3
// "OEBPS/toc.xhtml" or EPUB 2 "OEBPS/toc.ncx") and its chapters.
struct BookSpec {
    int version = 3;
    QList<Chapter> chapters; // manifest order
    QStringList spineOrder;  // ids; empty: the chapters' order
    QString navXml;          // navigation file text; empty: made from the chapters
    QString containerXml;    // empty: the usual container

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
