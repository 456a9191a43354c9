#pragma once

// Books for the reader-screen index and preview tests: real sample books
// from tools/samplebook, and a small issue written from statements whose
// extra contents are known page by page.

#include "foundation/filemanager.h"
#include "issuedata/issuefixture.h"
#include "issuedata/issuemanager.h"
#include "samplebook/samplebook.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QString>
#include <QStringList>
#include <QTreeWidget>

namespace IndexesFixture {

// Writes the sample book (once per code) and opens it.
inline bool openSampleBook(const QString &code, int pages = 12, quint32 seed = 7)
{
    const QString folder = FileManager::getIssueFolder(code);
    if (!QFileInfo::exists(FileManager::getIssueDbPath(code))) {
        SampleBook::IssueSpec spec;
        spec.code = code;
        spec.pages = pages;
        spec.seed = seed;
        if (!SampleBook::writeIssueFolder(spec, folder))
            return false;
    }
    IssueManager::getInstance()->setIssue(code);
    return IssueManager::getInstance()->getPageCount() == pages;
}

// The small issue "MMX": twelve pages at positions 1 to 12, ids 101 to 112,
// labels "p1" to "p12", and these extra contents (area id, page, type,
// title): a1 2 video "V2"; a2 3 fileAttachment "F3"; a3 3 link "L3";
// a4 6 gallery "G6"; a5 9 audio "A9"; a6 11 html "H11".
inline QString mmxCode() { return QStringLiteral("MMX"); }

inline void writeMmx()
{
    QStringList rows;
    for (int p = 1; p <= 12; ++p)
        rows << Fixture::page(100 + p, p, QStringLiteral("p%1").arg(p));
    struct E {
        const char *id;
        int page;
        const char *type;
        const char *title;
    };
    const E extras[] = {{"a1", 2, "video", "V2"},   {"a2", 3, "fileAttachment", "F3"}, {"a3", 3, "link", "L3"},
                        {"a4", 6, "gallery", "G6"}, {"a5", 9, "audio", "A9"},          {"a6", 11, "html", "H11"}};
    for (const E &e : extras) {
        rows << Fixture::area(QString::fromLatin1(e.id), QString::fromLatin1(e.type), 100 + e.page);
        rows << Fixture::extra(QString::fromLatin1(e.id), 100 + e.page, QString::fromLatin1(e.title),
                               QString::fromLatin1(e.type));
    }
    Fixture::writeIssue(mmxCode(), rows);
}

// Opens "MMX" with the given index file text ("" writes no file).
inline QString openMmx(const QByteArray &indexJson)
{
    static bool written = false;
    if (!written) {
        writeMmx();
        written = true;
    }
    const QString path = FileManager::getIssueIndexJsonPath(mmxCode());
    QFile::remove(path);
    if (!indexJson.isNull()) {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(indexJson);
    }
    IssueManager::getInstance()->setIssue(mmxCode());
    return path;
}

// The tree as text: "title@label" per row, children in brackets.
inline QString treeText(QTreeWidgetItem *item)
{
    QString text = item->text(0) + '@' + item->text(1);
    if (item->childCount()) {
        QStringList children;
        for (int i = 0; i < item->childCount(); ++i)
            children << treeText(item->child(i));
        text += '[' + children.join(' ') + ']';
    }
    return text;
}

inline QString treeText(QTreeWidget *tree)
{
    QStringList rows;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        rows << treeText(tree->topLevelItem(i));
    return rows.join(' ');
}

} // namespace IndexesFixture
