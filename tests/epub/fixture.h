#pragma once

#include "samplepublisher.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantMap>

#include <mutex>

// One chapter of a test book, under "OEBPS/".
struct Chapter
{
    QString id;
    QString href;                                   // relative to OEBPS/
    QString mediaType = QStringLiteral("application/xhtml+xml");
    QString body;                                   // inner HTML of <body>
    bool inSpine = true;
};

// A small EPUB book made from code: mimetype, META-INF/container.xml, the
// package file "OEBPS/content.opf", the navigation file (EPUB 3
// "OEBPS/toc.xhtml" or EPUB 2 "OEBPS/toc.ncx") and its chapters.
struct BookSpec
{
    int version = 3;
    QList<Chapter> chapters;       // manifest order
    QStringList spineOrder;        // ids; empty: the chapters' order
    QString navXml;                // navigation file text; empty: made from the chapters
    QString containerXml;          // empty: the usual container

    static BookSpec standard(int version);   // three chapters, two screens of text each
    QMap<QString, QByteArray> entries() const;
    QByteArray zip() const;
    // Writes the entries as if the book had been unpacked there.
    bool writeTo(const QString &folder) const;
};

QString chapterXhtml(const QString &title, const QString &body);
QByteArray zipEntries(const QMap<QString, QByteArray> &entries);

// A temporary home with user "anna", the edition pointed at a sample
// publisher that serves EPUB archives under "/epub/<name>".
class EpubEnv
{
public:
    EpubEnv();
    ~EpubEnv();
    bool isValid() const { return m_valid; }
    SamplePublisher &publisher() { return m_publisher; }
    QString home() const { return m_home.path(); }

    // Serves bytes at "/epub/<name>" and returns the full URL.
    QString serve(const QString &name, const QByteArray &bytes);
    QString url(const QString &name) const;
    // Empties the user's folder, the served files, faults and the log.
    void reset();
    // The book folder of an id, with its record in the tab-contents database.
    QString installBook(const QString &id, const BookSpec &spec, const QString &version);

private:
    QTemporaryDir m_home;
    SamplePublisher m_publisher;
    std::mutex m_mutex;
    QMap<QString, QByteArray> m_files;
    bool m_valid = false;
};

EpubEnv &sharedEnv();

QObject *newModelTest();
QObject *newDownloadTest();
QObject *newWidgetsTest();
QObject *newViewTest();
QObject *newTabContentsTest();
