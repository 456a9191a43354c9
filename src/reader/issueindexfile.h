#pragma once

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>

// The issue's index file "index.json": a JSON array of entries, each with
// "title" (string), "page" (number: the page position where it begins),
// "children" (array of entries, to any depth) and "level" (integer depth).
// A missing key or a value of another JSON type reads as the default (empty,
// 0, no children). Read only.
namespace IssueIndexFile {

struct Entry {
    QString title;
    int page = 0;
    int level = 0;
    QList<Entry> children;
};

// Opens and parses the file: the bytes up to the first zero byte as UTF-8
// JSON. A file that cannot be opened logs the index's warning and gives an
// empty document, with *opened set to false.
QJsonDocument readDocument(const QString &path, bool *opened = nullptr);

// The top-level array of a document; empty for an object or a document that
// did not parse.
QJsonArray topLevel(const QJsonDocument &doc);

// "page" as a page position: the number written with at most six
// significant digits and read back as an integer; a fraction, a number of a
// million or more and anything that is not a JSON number give 0.
int entryPage(const QJsonValue &page);

// The entries of an array, with their children.
QList<Entry> parseEntries(const QJsonArray &entries);
// The entries of the file at path (empty when it cannot be read).
QList<Entry> read(const QString &path);

// For the multimedia index: an entry with children and a level of 1 or less
// is a section (a line of its own); any other entry is a chapter.
bool isSection(const Entry &entry);

// The "page" values of all entries in reading order (an entry before its
// children), each value once.
QList<int> collectedPages(const QList<Entry> &entries);

// The page range each collected page covers, in the collected order: from the
// page to the page collected right after it minus one, the last one to the
// issue's page count. The list is not sorted, so a range may be empty
// (its end before its start).
QList<QPair<int, int>> pageRanges(const QList<int> &collected, int pageCount);

} // namespace IssueIndexFile
