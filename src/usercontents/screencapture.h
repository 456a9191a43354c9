#pragma once

#include "usercontents/synchronizable.h"

// A screen capture of a page (an image file with a title).
class ScreenCapture : public Synchronizable
{
public:
    ScreenCapture(QVariantMap item, QString syncId, QVariantMap syncData);

    QString reservedText() override { return QString(); }
    void reservedHookA() override {}
    void reservedHookB() override {}

    QString getIssueCode() const { return issueCode; }
    QString getBody() const { return body; }
    QString getMagazineCode() const { return magazineCode; }
    // The page the capture was taken of ("0" when not known).
    QString getPageId() const { return pageId; }

private:
    QString issueCode;
    QString body;
    QString magazineCode;
    QString pageId;
};
