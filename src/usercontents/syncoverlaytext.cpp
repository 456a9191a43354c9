/*
 * Builds the synchronised form of an overlay text, either from a row map with its archive data or
 * from a typed record alone; both ways read the rectangle through setBounds.
 */
#include "usercontents/syncoverlaytext.h"

#include "foundation/syncrestype.h"
#include "issuedata/contentrecords.h"

#include <QStringList>

SyncOverlayText::SyncOverlayText(QVariantMap item, QString syncId, QVariantMap syncData)
    : Synchronizable(syncId, 0, syncData)
{
    m_issue_code = item.value(QStringLiteral("issue_code")).toString();
    m_body = item.value(QStringLiteral("body")).toString();
    m_magazine_code = Synchronizable::MAGAZINE_CODE;
    m_page_id = item.value(QStringLiteral("page_id")).toString();
    // Replaces the type that the base constructor took from the sync data.
    setKelType(SYNC_RES_TYPE_OVERLAY_TEXT);
    setType(item.value(QStringLiteral("type")).toString());
    setBounds(item.value(QStringLiteral("boundsRect")).toString());
}

SyncOverlayText::SyncOverlayText(const OverlayTextRecord &row, const QString &issueCode)
    : Synchronizable(row.syncId, 0, QVariantMap())
{
    m_issue_code = issueCode;
    m_body = row.body;
    m_magazine_code = Synchronizable::MAGAZINE_CODE;
    m_page_id = QString::number(row.pageId);
    setKelType(SYNC_RES_TYPE_OVERLAY_TEXT);
    setBounds(row.rect);
}

void SyncOverlayText::setBounds(QString rect)
{
    // "[10, 20, 30.5, 40]" gives x 10, y 20, width 30.5 and height 40. The separator is a comma
    // with a space: "10,20,30,40" stays one part, and the bounds keep their initial 0.
    rect.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
    const QStringList parts = rect.split(QStringLiteral(", "));
    if (parts.size() == 4) {
        m_x = parts.at(0).toDouble();
        m_y = parts.at(1).toDouble();
        m_width = parts.at(2).toDouble();
        m_height = parts.at(3).toDouble();
    }
}
