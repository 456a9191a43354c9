/*
 * Holds the issue, page and article of one bookmark, while its base keeps the sync id, time and
 * label; the constructor fills them from a map, and the class itself offers getters but no
 * setters.
 */
#pragma once

#include "usercontents/synchronizable.h"

// A page bookmark.
class Bookmark : public Synchronizable
{
public:
    Bookmark(QVariantMap item, QString syncId, QVariantMap syncData);

    QString reservedText() override { return QString(); }
    void reservedHookA() override {}
    void reservedHookB() override {}

    QString getIssueCode() const { return issueCode; }
    QString getReferenceId() const { return referenceId; }
    QString getArticleId() const { return articleId; }
    QString getSpareText() const { return spareText; }
    QString getMagazineCode() const { return magazineCode; }

private:
    QString issueCode;
    QString referenceId;
    QString articleId;
    QString spareText;
    QString magazineCode;
};
