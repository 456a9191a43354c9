#pragma once

#include "foundation/annotationtypes.h"

#include <QObject>
#include <QPointF>
#include <QString>
#include <QVariantMap>

class OverlayTextPopup;
class ReaderContext;

// The texts laid over the reader's pages: the editor of a new or an
// existing text, made on first use over the main window, and the storing,
// changing and removing of the texts, each put on the page, changed on it
// or taken off it only once stored.
//
// The reader controller owns it; the screen's overlay-text signals reach it
// directly. What it stores, `UserContents` announces.
class ReaderOverlayTexts : public QObject
{
    Q_OBJECT
public:
    ReaderOverlayTexts(ReaderContext &reader, QObject *parent);

public slots:
    void showOverlayTextPopup(PagePosition p_page_pos);
    void saveOverlayText(QVariantMap p_data, int p_page_id, PagePosition p_page_pos, QPointF p_pos, qreal p_width,
                         qreal p_height);
    void deleteOverlayText(QString p_sync_id);
    void closeOverlayTextPopup();
    void alignOverlayTextPopup();
    void updateOverlayInDBSlot(QVariantMap p_data);
    void editOverlayTextContentsSlot(QVariantMap p_data);

private:
    void ensureOverlayTextPopup();

    ReaderContext &m_reader;
    OverlayTextPopup *m_popup = nullptr;
};
