// Overlay texts and screen-capture notes.
#include "readercontroller/readercontroller.h"

#include "annotations/contentsave.h"
#include "annotations/overlaytextpopup.h"
#include "foundation/messagebox.h"
#include "issuedata/issuemanager.h"
#include "readerscreen/readermainwidget.h"
#include "readerscreen/screencapturepopup.h"
#include "usercontents/archivedbmanager.h"
#include "usercontents/usercontents.h"

#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QMainWindow>

namespace {

// Writes the editor's or the item's map over an overlay text, in both places.
UserContentWriter::Result updateOverlay(const QString &syncId, const QVariantMap &data)
{
    // A missing entry is passed on as 0 or as empty text, not left out, so the map has to carry
    // all six values even when only one of them changed.
    return UserContents::updateOverlayText(syncId, data.value("page_id").toInt(), data.value("font_size").toFloat(),
                                           data.value("font_color").toString(), data.value("bg_color").toString(),
                                           data.value("text").toString(), data.value("rect").toString());
}

} // namespace

// ---- Overlay texts ------------------------------------------------------------------

void ReaderController::ensureOverlayTextPopup()
{
    // The editor is built at its first use and then kept. Returning early also keeps the
    // connections single: connecting again would run each slot twice for one signal.
    if (overlayTextPopup)
        return;
    overlayTextPopup = new OverlayTextPopup(mainWindow);
    connect(overlayTextPopup, &OverlayTextPopup::saveOverlayText, this, &ReaderController::saveOverlayText);
    connect(overlayTextPopup, &OverlayTextPopup::deleteOverlayText, this, &ReaderController::deleteOverlayText);
    connect(overlayTextPopup, &OverlayTextPopup::closeOverlayText, this, &ReaderController::closeOverlayTextPopup);
}

void ReaderController::showOverlayTextPopup(PagePosition p_page_pos)
{
    // The overlay raises itself when shown, so the editor is raised last, to lie above it.
    showPopupOverlay();
    ensureOverlayTextPopup();
    // The empty id marks a new text and later makes saveOverlayText() insert instead of update.
    // The four -1 values fill the places where an edit passes x, y, width and height.
    overlayTextPopup->setData(QString(), pageIdAtPosition(p_page_pos), p_page_pos, QString(), -1, -1, -1, -1);
    overlayTextPopup->prepareToShow();
    overlayTextPopup->show();
    overlayTextPopup->raise();
}

void ReaderController::editOverlayTextContentsSlot(QVariantMap p_data)
{
    showPopupOverlay();
    ensureOverlayTextPopup();
    const QPointF coords = p_data.value("coords").toPointF();
    // The side travels in the map as a plain number, so it is cast back here; saveOverlayText()
    // writes it in the same form.
    overlayTextPopup->setData(p_data.value("id").toString(), p_data.value("page_id").toString(),
                              static_cast<PagePosition>(p_data.value("page_pos").toInt()),
                              p_data.value("text").toString(), coords.x(), coords.y(), p_data.value("width").toDouble(),
                              p_data.value("height").toDouble());
    overlayTextPopup->prepareToShow();
    overlayTextPopup->show();
    overlayTextPopup->raise();
    // Only an existing text can be deleted, so the button is shown on this path alone.
    // closeOverlayTextPopup() hides it again, and the next new text opens without it.
    overlayTextPopup->setDeleteButtonVisible(true);
}

// The id in the map decides: empty means insert, anything else means update. Both branches leave
// the logging, the change on the page and the closing of the editor to ContentSave::settle().
void ReaderController::saveOverlayText(QVariantMap p_data, int p_page_id, PagePosition p_page_pos, QPointF p_pos,
                                       qreal p_width, qreal p_height)
{
    const QString id = p_data.value("id").toString();
    const auto closePopup = [this] { closeOverlayTextPopup(); };
    if (id.isEmpty()) {
        // What is stored takes its page from the map, while the item on the page takes it from
        // p_page_id, so the two have to name the same page.
        const UserContentWriter::Result saved = UserContents::saveOverlayText(
            p_data.value("page_id").toInt(), p_data.value("font_size").toFloat(), p_data.value("font_color").toString(),
            p_data.value("bg_color").toString(), p_data.value("text").toString(), p_data.value("rect").toString());
        // A text that could not be stored is not put on the page as if it
        // had been.
        ContentSave::settle(
            saved, QStringLiteral("ReaderController::saveOverlayText() Unable to insert text overlay in local db"),
            QStringLiteral("ReaderController::saveOverlayText() Unable to insert text overlay in archive db"),
            [&] {
                // The new item gets the id that the insert returned, the same id by which
                // removeOverlayText() is asked for it later. The lambda refers to local variables,
                // so it has to run before settle() returns.
                mainWidget->addOverlayText(saved.syncId, p_page_id, p_page_pos, p_data.value("text").toString(),
                                           p_pos.x(), p_pos.y(), p_width, p_height);
            },
            closePopup);
    } else {
        const UserContentWriter::Result saved = updateOverlay(id, p_data);
        ContentSave::settle(
            saved, QStringLiteral("ReaderController::saveOverlayText() Unable to update text overlay in local db"),
            QStringLiteral("ReaderController::saveOverlayText() Unable to update text overlay in archive db"),
            [&] {
                // The side is worked out from the page id and added after the write, which does
                // not read it. The p_page_pos argument plays no part in this branch.
                p_data.insert(QStringLiteral("page_pos"),
                              static_cast<int>(pagePositionOfPageId(p_data.value("page_id").toString())));
                mainWidget->updateOverlayTextItem(p_data);
            },
            closePopup);
    }
}

void ReaderController::deleteOverlayText(QString p_sync_id)
{
    // The editor is closed and cleared before the removal. The id was passed by value, so clearing
    // the editor cannot change it.
    closeOverlayTextPopup();
    const UserContentWriter::Result removed = UserContents::removeOverlayText(p_sync_id);
    ContentSave::settle(
        removed, QStringLiteral("ReaderController::deleteOverlayText() Unable to remove text overlay from local db"),
        QStringLiteral("ReaderController::deleteOverlayText() Unable to remove text overlay from archive db"),
        [&] { mainWidget->removeOverlayText(p_sync_id); });
}

void ReaderController::closeOverlayTextPopup()
{
    // Done even when no editor was ever built, so the overlay does not stay behind.
    hidePopupOverlay();
    if (overlayTextPopup) {
        overlayTextPopup->setDeleteButtonVisible(false);
        overlayTextPopup->hide();
        // The same editor serves the next text, so nothing of this one may remain in it.
        overlayTextPopup->clearContents();
    }
}

void ReaderController::alignOverlayTextPopup()
{
    // The editor centres itself when it is shown.
}

// Only writes: no step for the page or the editor is handed to settle(), so the item on the page
// is not touched from here.
void ReaderController::updateOverlayInDBSlot(QVariantMap p_data)
{
    const UserContentWriter::Result saved = updateOverlay(p_data.value("id").toString(), p_data);
    ContentSave::settle(
        saved, QStringLiteral("ReaderController::updateOverlayInDBSlot() Unable to update text overlay in local db"),
        QStringLiteral(
            "ReaderController::updateOverlayInDBSlot() Unable to update text overlay timestamp in archive db"));
}

// ---- Screen captures ------------------------------------------------------------------

void ReaderController::showScreenCapturePopupSlot(PagePosition p_pagepos, QString p_filename)
{
    showPopupOverlay();
    // Built and connected once, like the overlay text editor, then reused for later captures.
    if (!screenCapturePopup) {
        screenCapturePopup = new ScreenCapturePopup(mainWindow);
        connect(screenCapturePopup, &ScreenCapturePopup::disposePopup, this,
                &ReaderController::closeScreenCapturePopup);
        connect(screenCapturePopup, &ScreenCapturePopup::saveScreenCapture, this,
                &ReaderController::saveScreenCaptureNote);
    }
    // Image, title and side are set at each showing, because the reused popup was last left with
    // other values.
    screenCapturePopup->setImageFile(p_filename);
    screenCapturePopup->setTitle(QString());
    screenCapturePopup->pagePosition = p_pagepos;
    screenCapturePopup->alignPopup();
    screenCapturePopup->show();
    screenCapturePopup->raise();
}

void ReaderController::saveScreenCaptureNote(QString p_title, QString p_filename)
{
    if (!QFile::exists(p_filename)) {
        // A capture whose file is not there is not a note.
        qWarning() << "ReaderController::saveScreenCaptureNote() No capture file" << p_filename;
        showInformationBox(tr("Screen capture not saved"), tr("The screen capture could not be written."));
        // Closing here also tells the screen not to keep the capture, so the reader leaves this
        // state just as after a cancel.
        closeScreenCapturePopup();
        return;
    }
    // The side is read before the closing step below resets it. Without a popup, the left page is
    // assumed.
    const PagePosition side = screenCapturePopup ? screenCapturePopup->pagePosition : PagePositionLeft;
    const QString pageId = pageIdAtPosition(side);
    // One that cannot be stored is removed with its image, as a capture
    // that is not kept.
    const UserContentWriter::Result saved = UserContents::saveScreenCapture(pageId, p_filename, p_title);
    ContentSave::settle(saved, QStringLiteral("ReaderController::saveScreenCaptureNote() Unable to save item into db"),
                        QStringLiteral("ReaderController::saveScreenCaptureNote() Unable to save item in archive db"),
                        {}, [this] {
                            // The popup is reset by hand here. Calling closeScreenCapturePopup()
                            // instead would tell the screen not to save the capture that has just
                            // been handled.
                            if (screenCapturePopup) {
                                screenCapturePopup->hide();
                                screenCapturePopup->setImageFile(QString());
                                screenCapturePopup->pagePosition = PagePositionBoth;
                            }
                            hidePopupOverlay();
                            mainWidget->hideScreenCaptureControls();
                        });
}

// Closing this way means discarding: the screen is told which image file is not to be kept.
void ReaderController::closeScreenCapturePopup()
{
    hidePopupOverlay();
    // With no popup there is no image to give up, but the overlay has been hidden all the same.
    if (!screenCapturePopup)
        return;
    // Has to come before the image file is emptied, or the screen would not learn which file is
    // meant.
    mainWidget->doNotSaveScreenCapture(screenCapturePopup->imageFile);
    screenCapturePopup->setImageFile(QString());
    screenCapturePopup->pagePosition = PagePositionBoth;
    screenCapturePopup->hide();
}
