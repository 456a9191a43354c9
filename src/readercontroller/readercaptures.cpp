// Screen-capture notes.
#include "readercontroller/readercaptures.h"

#include "annotations/contentsave.h"
#include "foundation/messagebox.h"
#include "readercontroller/readercontext.h"
#include "readercontroller/readercontrollerlog.h"
#include "readerscreen/readermainwidget.h"
#include "readerscreen/screencapturepopup.h"
#include "usercontents/usercontents.h"

#include <QCoreApplication>
#include <QFile>
#include <QMainWindow>

// Shows a popup for a finished screen capture and either stores it as a note or drops it. The
// popup is made on first use and holds the state between the steps: the image file and the side of
// the page it was taken from. Its save signal leads to saveScreenCaptureNote(), its dispose signal
// to closeScreenCapturePopup(), and both paths end by emptying that state and hiding the popup and
// its overlay.
ReaderCaptures::ReaderCaptures(ReaderContext &reader, QObject *parent)
    : QObject(parent)
    , m_reader(reader)
{
    connect(reader.screen(), &ReaderMainWidget::showScreenCapturePopup, this,
            &ReaderCaptures::showScreenCapturePopupSlot);
}

// The signals are connected only when the popup is made; connecting at each showing would save one
// capture several times. The title is emptied each time so that an earlier note's title does not
// carry over.
void ReaderCaptures::showScreenCapturePopupSlot(PagePosition p_pagepos, QString p_filename)
{
    m_reader.showPopupOverlay();
    if (!m_popup) {
        m_popup = new ScreenCapturePopup(m_reader.window());
        connect(m_popup, &ScreenCapturePopup::disposePopup, this, &ReaderCaptures::closeScreenCapturePopup);
        connect(m_popup, &ScreenCapturePopup::saveScreenCapture, this, &ReaderCaptures::saveScreenCaptureNote);
    }
    m_popup->setImageFile(p_filename);
    m_popup->setTitle(QString());
    // The side is kept as well as the file, because saveScreenCaptureNote() needs it to find the
    // page id.
    m_popup->pagePosition = p_pagepos;
    m_popup->alignPopup();
    m_popup->show();
    m_popup->raise();
}

void ReaderCaptures::saveScreenCaptureNote(QString p_title, QString p_filename)
{
    if (!QFile::exists(p_filename)) {
        // A capture whose file is not there is not a note.
        qCWarning(lcReaderController) << "No capture file" << p_filename;
        showInformationBox(QCoreApplication::translate("ReaderController", "Screen capture not saved"),
                           QCoreApplication::translate("ReaderController", "The screen capture could not be written."));
        // Ends like a cancel, so the screen is told to drop the capture and the popup does not
        // stay open over a file that is gone.
        closeScreenCapturePopup();
        return;
    }
    // Read before the closure below resets it to PagePositionBoth. Without a popup the left page
    // is taken.
    const PagePosition side = m_popup ? m_popup->pagePosition : PagePositionLeft;
    const QString pageId = m_reader.pageIdAtPosition(side);
    // One that cannot be stored is removed with its image, as a capture
    // that is not kept.
    const UserContentWriter::Result saved = UserContents::saveScreenCapture(pageId, p_filename, p_title);
    // The closure does not call doNotSaveScreenCapture(), as closing does: a stored note still
    // needs its image. It only hides the capture controls.
    ContentSave::settle(saved, QStringLiteral("ReaderController::saveScreenCaptureNote() Unable to save item into db"),
                        QStringLiteral("ReaderController::saveScreenCaptureNote() Unable to save item in archive db"),
                        {}, [this] {
                            if (m_popup) {
                                m_popup->hide();
                                m_popup->setImageFile(QString());
                                m_popup->pagePosition = PagePositionBoth;
                            }
                            m_reader.hidePopupOverlay();
                            m_reader.screen()->hideScreenCaptureControls();
                        });
}

// The overlay is hidden even when no popup was ever made; the rest needs the popup.
void ReaderCaptures::closeScreenCapturePopup()
{
    m_reader.hidePopupOverlay();
    if (!m_popup)
        return;
    // The file name must be handed over before the next line empties it, or the screen would not
    // know which capture to drop.
    m_reader.screen()->doNotSaveScreenCapture(m_popup->imageFile);
    m_popup->setImageFile(QString());
    m_popup->pagePosition = PagePositionBoth;
    m_popup->hide();
}
