#pragma once

#include "usercontents/synchronizable.h"

#include <QString>
#include <QVariantMap>

// The user-content record of one overlay text, as the synchronisation
// handles it: built from the stored overlay row map.
class OverlayText : public Synchronizable
{
public:
    OverlayText(QVariantMap item, QString syncId, QVariantMap syncData);

    QString reservedText() override { return QString(); }
    void reservedHookA() override {}
    void reservedHookB() override {}

    QString getIssueCode() const { return issueCode; }
    QString getBody() const { return body; }
    QString getSource() const { return source; }
    QString getPageId() const { return pageId; }
    double getBoundsX() const { return boundsX; }
    double getBoundsY() const { return boundsY; }
    double getBoundsWidth() const { return boundsWidth; }
    double getBoundsHeight() const { return boundsHeight; }

private:
    QString issueCode;
    QString body;
    QString source;
    QString pageId;
    double boundsX = 0;
    double boundsY = 0;
    double boundsWidth = 0;
    double boundsHeight = 0;
};
