/*
 * Reads an issue's JSON index into a tree of entries and derives page numbers from it. Loading
 * runs from readDocument through topLevel to parseEntries, which recurses into children.
 * collectedPages then flattens the tree, and pageRanges needs that list in its collected order. No
 * state is kept between calls.
 */
#include "reader/issueindexfile.h"

#include <QDebug>
#include <QFile>
#include <QJsonObject>

namespace IssueIndexFile {

QJsonDocument readDocument(const QString &path, bool *opened)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qWarning() << "GeneralIndex::parseJson() cannot find" << path;
        if (opened)
            *opened = false;
        return QJsonDocument();
    }
    // Set before parsing, so true says only that the file opened; malformed JSON still leaves it
    // true.
    if (opened)
        *opened = true;
    QByteArray bytes = file.readAll();
    const int zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    return QJsonDocument::fromJson(bytes);
}

QJsonArray topLevel(const QJsonDocument &doc) { return doc.array(); }

int entryPage(const QJsonValue &page)
{
    if (!page.isDouble())
        return 0;
    bool ok = false;
    // 12 prints as "12" and gives 12; 2.5 fails toInt, and 1000000 prints as "1e+06", which fails
    // too.
    const int position = QString::number(page.toDouble(), 'g', 6).toInt(&ok, 10);
    return ok ? position : 0;
}

QList<Entry> parseEntries(const QJsonArray &entries)
{
    QList<Entry> result;
    for (const QJsonValue &value : entries) {
        // An element that is no object still yields an entry, with defaults throughout.
        const QJsonObject o = value.toObject();
        Entry e;
        e.title = o.value(QStringLiteral("title")).toString();
        e.page = entryPage(o.value(QStringLiteral("page")));
        const QJsonValue level = o.value(QStringLiteral("level"));
        e.level = level.isDouble() ? level.toInt(0) : 0;
        e.children = parseEntries(o.value(QStringLiteral("children")).toArray());
        result.append(e);
    }
    return result;
}

QList<Entry> read(const QString &path) { return parseEntries(topLevel(readDocument(path))); }

bool isSection(const Entry &entry) { return !entry.children.isEmpty() && entry.level <= 1; }

namespace {

void collect(const QList<Entry> &entries, QList<int> &pages)
{
    for (const Entry &e : entries) {
        // One list serves the whole recursion, so a child repeating its parent's page adds
        // nothing.
        if (!pages.contains(e.page))
            pages.append(e.page);
        collect(e.children, pages);
    }
}

} // namespace

QList<int> collectedPages(const QList<Entry> &entries)
{
    QList<int> pages;
    collect(entries, pages);
    return pages;
}

QList<QPair<int, int>> pageRanges(const QList<int> &collected, int pageCount)
{
    QList<QPair<int, int>> ranges;
    for (int i = 0; i < collected.size(); ++i) {
        // Pages 1, 5, 3 of 10 give (1,4), (5,2) and (3,10).
        const int last = i + 1 < collected.size() ? collected.at(i + 1) - 1 : pageCount;
        ranges.append(qMakePair(collected.at(i), last));
    }
    return ranges;
}

} // namespace IssueIndexFile
