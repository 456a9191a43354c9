#pragma once

#include "usercontents/synchronizable.h"

#include <QString>
#include <QVariantMap>

struct OverlayTextRecord;

// The synchronised form of an overlay text of a page: what travels to the
// class-management server (issue, text, page and bounds rectangle), read from
// the overlay's row map ("issue_code", "body", "page_id", "boundsRect").
class SyncOverlayText : public Synchronizable
{
public:
    SyncOverlayText(QVariantMap item, QString syncId, QVariantMap syncData);
    // The overlay text of this row of the issue's user-contents file.
    SyncOverlayText(const OverlayTextRecord &row, const QString &issueCode);

    QString reservedText() override { return QString(); }
    void reservedHookA() override {}
    void reservedHookB() override {}

    QString getIssueCode() const { return m_issue_code; }
    QString getBody() const { return m_body; }
    QString getMagazineCode() const { return m_magazine_code; }
    QString getPageId() const { return m_page_id; }
    double getX() const { return m_x; }
    double getY() const { return m_y; }
    double getWidth() const { return m_width; }
    double getHeight() const { return m_height; }

private:
    void setBounds(QString rect);

    QString m_issue_code;
    QString m_body;
    QString m_magazine_code;
    QString m_page_id;
    double m_x = 0;
    double m_y = 0;
    double m_width = 0;
    double m_height = 0;
};
