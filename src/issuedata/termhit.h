#pragma once

#include <QString>
#include <QVector>

// One row of a word search: the word, the page it is on and that page's
// label (empty when the page is not in the issue).
struct TermHit {
    QString word;
    QString pageId;
    QString pageLabel;
};

using TermHits = QVector<TermHit>;
