#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

#include <atomic>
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
    // Null when the file is missing or its tables cannot be read (the caller
    // then asks the file itself), or when cancelled is set during the read.
    static std::shared_ptr<const TermIndex> load(const QString &path, const std::atomic<bool> *cancelled = nullptr);

    // Every word matching the LIKE pattern (SQLite's rules: ASCII letters in
    // any case, no escape character; a null pattern matches nothing), once
    // per page it occurs on.
    QVector<Hit> search(const QString &pattern) const;

    // The same, word by word: the matching words' places, in order, and for
    // each its text and its pages.
    QVector<int> matchingWords(const QString &pattern) const;
    const QString &word(int place) const { return m_terms.at(place).word; }
    int pageCount(int place) const { return m_terms.at(place).pageCount; }
    const QString &pageId(int place, int i) const { return m_distinctPages.at(pageSlot(place, i)); }
    // The pages by slot: each page id once, numbered from 0 in the order
    // first met, and the slot of a word's page.
    int pageSlot(int place, int i) const { return m_pageSlots.at(m_terms.at(place).firstPage + i); }
    int distinctPageCount() const { return m_distinctPages.size(); }
    const QString &distinctPage(int slot) const { return m_distinctPages.at(slot); }

private:
    struct Term {
        // The word as LIKE reads it (UTF-8 up to a NUL), ASCII letters in
        // lower case: a range in m_names, which ends it with a NUL.
        int nameAt = 0;
        int nameSize = 0;
        QString word;
        int firstPage = 0; // range in m_pageSlots
        int pageCount = 0;
    };
    QVector<Term> m_terms;
    QByteArray m_names;       // one block, read in order by a search
    QVector<int> m_pageSlots; // the words' pages, by slot
    QVector<QString> m_distinctPages;
};
