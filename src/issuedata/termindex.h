#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

#include <memory>

// The words of an issue's "terms.sqlite" held in memory, so that a word
// search does not make SQLite build a throw-away index over the whole
// page-term table on every query. The rows come out exactly as the join of
// the two tables gives them: the words in the order of the word table, each
// word's pages in the order of their page ids (then their storing order).
class TermIndex
{
public:
    struct Hit {
        QString word;
        QString pageId;
    };

    // Reads the file through a read-only connection of its own (any thread).
    // Null when the file is missing or its tables cannot be read: the caller
    // then asks the file itself.
    static std::shared_ptr<const TermIndex> load(const QString &path);

    // Every word matching the LIKE pattern (SQLite's rules: ASCII letters in
    // any case, no escape character), once per page it occurs on.
    QVector<Hit> search(const QString &pattern) const;

private:
    struct Term {
        QByteArray name;       // UTF-8, as LIKE compares it
        QString word;
        int firstPage = 0;     // range in m_pages
        int pageCount = 0;
    };
    QVector<Term> m_terms;
    QVector<QString> m_pages;
};
