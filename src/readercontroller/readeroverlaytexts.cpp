// Overlay texts on pages.
#include "readercontroller/readeroverlaytexts.h"

#include "annotations/contentsave.h"
#include "annotations/overlaytextpopup.h"
#include "readercontroller/readercontext.h"
#include "readercontroller/readercontrollerlog.h"
#include "readerscreen/readermainwidget.h"
#include "usercontents/usercontents.h"

#include <QMainWindow>

namespace {

// Writes the editor's or the item's map over an overlay text, in both places.
UserContentWriter::Result updateOverlay(const QString &syncId, const QVariantMap &data)
{
    // All six values are read from the map on each call. A missing key is not left as stored:
    // `value()` gives an invalid variant, which turns into 0 or an empty string and is passed on.
    // Callers must therefore hand over the whole map, even to change one value.
    return UserContents::updateOverlayText(syncId, data.value("page_id").toInt(), data.value("font_size").toFloat(),
                                           data.value("font_color").toString(), data.value("bg_color").toString(),
                                           data.value("text").toString(), data.value("rect").toString());
}

} // namespace

// Connects only the screen's signals. The editor does not exist yet, so its own signals are
// connected where it is made. The screen must already be there when this object is constructed.
ReaderOverlayTexts::ReaderOverlayTexts(ReaderContext &reader, QObject *parent)
    : QObject(parent)
    , m_reader(reader)
{
    ReaderMainWidget *screen = reader.screen();
    connect(screen, &ReaderMainWidget::showOverlayTextPopup, this, &ReaderOverlayTexts::showOverlayTextPopup);
    connect(screen, &ReaderMainWidget::updateOverlayTextInDB, this, &ReaderOverlayTexts::updateOverlayInDBSlot);
    connect(screen, &ReaderMainWidget::editOverlayTextContents, this, &ReaderOverlayTexts::editOverlayTextContentsSlot);
}

void ReaderOverlayTexts::ensureOverlayTextPopup()
{
    // Both ways of opening the editor come through here. The early return keeps one editor for the
    // object's life and its three signals connected once; connected twice, one press would store a
    // text twice.
    if (m_popup)
        return;
    m_popup = new OverlayTextPopup(m_reader.window());
    connect(m_popup, &OverlayTextPopup::saveOverlayText, this, &ReaderOverlayTexts::saveOverlayText);
    connect(m_popup, &OverlayTextPopup::deleteOverlayText, this, &ReaderOverlayTexts::deleteOverlayText);
    connect(m_popup, &OverlayTextPopup::closeOverlayText, this, &ReaderOverlayTexts::closeOverlayTextPopup);
}

void ReaderOverlayTexts::showOverlayTextPopup(PagePosition p_page_pos)
{
    m_reader.showPopupOverlay();
    ensureOverlayTextPopup();
    // The empty id marks a new text: `saveOverlayText()` inserts when the id is empty and updates
    // otherwise. There is no item yet, so the four geometry values are -1, where editing passes
    // the item's own place and size.
    m_popup->setData(QString(), m_reader.pageIdAtPosition(p_page_pos), p_page_pos, QString(), -1, -1, -1, -1);
    m_popup->prepareToShow();
    m_popup->show();
    m_popup->raise();
}

void ReaderOverlayTexts::editOverlayTextContentsSlot(QVariantMap p_data)
{
    m_reader.showPopupOverlay();
    ensureOverlayTextPopup();
    // Place and side travel inside the map as plain variants: the point as a QPointF, the side as
    // an int that has to be cast back to `PagePosition`.
    const QPointF coords = p_data.value("coords").toPointF();
    m_popup->setData(p_data.value("id").toString(), p_data.value("page_id").toString(),
                     static_cast<PagePosition>(p_data.value("page_pos").toInt()), p_data.value("text").toString(),
                     coords.x(), coords.y(), p_data.value("width").toDouble(), p_data.value("height").toDouble());
    m_popup->prepareToShow();
    m_popup->show();
    m_popup->raise();
    // Only an existing text can be deleted, so the button appears on this path alone. The editor
    // is reused, and `closeOverlayTextPopup()` hides the button again before a new text can be
    // opened in it.
    m_popup->setDeleteButtonVisible(true);
}

void ReaderOverlayTexts::saveOverlayText(QVariantMap p_data, int p_page_id, PagePosition p_page_pos, QPointF p_pos,
                                         qreal p_width, qreal p_height)
{
    const QString id = p_data.value("id").toString();
    // Both branches pass this to `settle()` as the last callable; the function itself never closes
    // the editor.
    const auto closePopup = [this] { closeOverlayTextPopup(); };
    if (id.isEmpty()) {
        // The row is stored under the map's own `page_id`, while the item on the page is placed
        // with the separate page, side and geometry arguments.
        const UserContentWriter::Result saved = UserContents::saveOverlayText(
            p_data.value("page_id").toInt(), p_data.value("font_size").toFloat(), p_data.value("font_color").toString(),
            p_data.value("bg_color").toString(), p_data.value("text").toString(), p_data.value("rect").toString());
        // A text that could not be stored is not put on the page as if it
        // had been.
        ContentSave::settle(
            saved, QStringLiteral("ReaderController::saveOverlayText() Unable to insert text overlay in local db"),
            QStringLiteral("ReaderController::saveOverlayText() Unable to insert text overlay in archive db"),
            [&] {
                // The id given by the store becomes the item's id, so that a later edit or
                // deletion from the page names the stored row. The callable holds references to
                // `saved` and the parameters, so it may only run before this function returns.
                m_reader.screen()->addOverlayText(saved.syncId, p_page_id, p_page_pos, p_data.value("text").toString(),
                                                  p_pos.x(), p_pos.y(), p_width, p_height);
            },
            closePopup);
    } else {
        const UserContentWriter::Result saved = updateOverlay(id, p_data);
        ContentSave::settle(
            saved, QStringLiteral("ReaderController::saveOverlayText() Unable to update text overlay in local db"),
            QStringLiteral("ReaderController::saveOverlayText() Unable to update text overlay in archive db"),
            [&] {
                // The side is looked up from the page id at this moment, and `insert()` replaces a
                // side already in the map. The `p_page_pos` argument is not used for an update.
                // This must come before the map goes to the screen, which receives nothing else.
                p_data.insert(QStringLiteral("page_pos"),
                              static_cast<int>(m_reader.pagePositionOfPageId(p_data.value("page_id").toString())));
                m_reader.screen()->updateOverlayTextItem(p_data);
            },
            closePopup);
    }
}

void ReaderOverlayTexts::deleteOverlayText(QString p_sync_id)
{
    // Closed before the removal, so the editor goes away whether or not the store succeeds. The id
    // is a by-value parameter and so outlives the clearing of the editor's contents.
    closeOverlayTextPopup();
    const UserContentWriter::Result removed = UserContents::removeOverlayText(p_sync_id);
    ContentSave::settle(
        removed, QStringLiteral("ReaderController::deleteOverlayText() Unable to remove text overlay from local db"),
        QStringLiteral("ReaderController::deleteOverlayText() Unable to remove text overlay from archive db"),
        [&] { m_reader.screen()->removeOverlayText(p_sync_id); });
}

void ReaderOverlayTexts::closeOverlayTextPopup()
{
    // The dimming goes even when no editor was made yet; only the steps on the editor need the
    // check. The contents are cleared after hiding, so the fields are not seen emptying.
    m_reader.hidePopupOverlay();
    if (m_popup) {
        m_popup->setDeleteButtonVisible(false);
        m_popup->hide();
        m_popup->clearContents();
    }
}

void ReaderOverlayTexts::alignOverlayTextPopup()
{
    // The editor centres itself when it is shown.
}

void ReaderOverlayTexts::updateOverlayInDBSlot(QVariantMap p_data)
{
    // This change comes from the item on the page, not from the editor. Only the store is written:
    // `settle()` gets a log category and no callables, so neither the page nor the popup is
    // touched.
    const UserContentWriter::Result saved = updateOverlay(p_data.value("id").toString(), p_data);
    ContentSave::settle(lcReaderController(), saved, QStringLiteral("Unable to update text overlay in local db"),
                        QStringLiteral("Unable to update text overlay timestamp in archive db"));
}
