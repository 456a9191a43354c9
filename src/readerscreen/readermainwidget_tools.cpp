// The page tools of the reader screen: drawing with pen or marker, overlay
// texts and screen captures. Per page side the bottom bars take turns: the
// page tool popup bar, or the draw tool bar (with at most one sub-bar above
// it), or the screen-capture bar (with the capture frame on the page scene).

#include "readerscreen/readermainwidget.h"

#include "annotations/readerdrawsubtoolpopupbar.h"
#include "annotations/readerdrawtoolpopupbar.h"
#include "foundation/filemanager.h"
#include "foundation/messagebox.h"
#include "issuedata/issuemanager.h"
#include "readerscreen/bars/readertoolpopupbar.h"
#include "readerscreen/readerscreencapturetoolpopupbar.h"
#include "readerscreen/scene/readerview.h"

#include <QDateTime>
#include <QDebug>
#include <QFile>

// ---- Drawing -----------------------------------------------------------------

void ReaderMainWidget::showDrawToolPopupBarSlot(PagePosition pagePosition, DrawToolPopupBarStatus drawToolStatus)
{
    hideScreenCaptureBars();
    getToolPopupBar(pagePosition)->hide();
    ensureDrawSubToolPopupBars();
    const bool right = pagePosition == PagePositionRight;
    (right ? rightDrawToolPopupBar : leftDrawToolPopupBar)->showPopupBar(drawToolStatus);
    const QVariantMap drawState = (right ? rightDrawSubToolPopupBar : leftDrawSubToolPopupBar)->getCurrentDrawState();
    emit openDrawArea(pagePosition, drawState, drawToolStatus);
}

void ReaderMainWidget::hideDrawToolPopupBarSlot(PagePosition pagePosition)
{
    ensurePageToolBars();
    const bool right = pagePosition == PagePositionRight;
    // Draw bars not made yet are not in sight.
    if (ReaderDrawToolPopupBar *draw = right ? rightDrawToolPopupBar : leftDrawToolPopupBar)
        draw->hidePopupBar();
    if (ReaderDrawSubToolPopupBar *sub = right ? rightDrawSubToolPopupBar : leftDrawSubToolPopupBar)
        sub->hide();
    // The page's tool bar comes back in its place.
    showToolPopupBar(pagePosition);
    readerView->setFrontDrawAreaEnabled(pagePosition, false);
}

void ReaderMainWidget::showDrawSubToolPopupBarSlot(QString buttonId, DrawTool stackLayoutIndex,
                                                   PagePosition pagePosition, DrawToolPopupBarStatus drawToolState)
{
    ensureDrawSubToolPopupBars();
    const bool right = pagePosition == PagePositionRight;
    ReaderDrawSubToolPopupBar *sub = right ? rightDrawSubToolPopupBar : leftDrawSubToolPopupBar;
    ReaderDrawToolPopupBar *draw = right ? rightDrawToolPopupBar : leftDrawToolPopupBar;

    if (sub->isHidden())
        sub->setPopupBarStatus(drawToolState);
    else if (sub->getCurrentDrawTool() == stackLayoutIndex)
        sub->hide(); // a second press on the same button closes the sub-bar
    sub->setCurrentDrawTool(stackLayoutIndex);

    // The sub-bar stands on the draw tool bar, lined up with the pressed
    // button (mirrored on the right page).
    bool isNumber = false;
    int n = buttonId.toInt(&isNumber, 10);
    if (!isNumber)
        n = 0;
    const int x = right ? width() - sub->width() + 19 - 61 * n : 61 * n - 19;
    sub->move(x, height() - sub->height() - draw->height());
}

void ReaderMainWidget::changeDrawToolIcon(QString state, PagePosition pagePosition)
{
    if (ReaderDrawToolPopupBar *draw = pagePosition == PagePositionLeft ? leftDrawToolPopupBar : rightDrawToolPopupBar)
        draw->changeDrawToolIcon(state);
}

void ReaderMainWidget::deleteAllDrawPathsSlot(PagePosition pagePosition)
{
    // The page scene asks the user first; the stored paths go only on Yes.
    if (readerView->deleteAllDrawPaths(pagePosition))
        emit deleteAllDrawPaths(pagePosition);
}

void ReaderMainWidget::toggleDrawAreaMode(PagePosition pagePosition) { readerView->toggleDrawAreaMode(pagePosition); }

void ReaderMainWidget::hideLeftDrawToolPopupBar()
{
    if (leftDrawToolPopupBar)
        leftDrawToolPopupBar->hidePopupBar();
}

void ReaderMainWidget::showLeftDrawToolPopupBar(DrawToolPopupBarStatus drawToolStatus)
{
    ensureDrawSubToolPopupBars();
    leftDrawToolPopupBar->showPopupBar(drawToolStatus);
}

void ReaderMainWidget::hideRightDrawToolPopupBar()
{
    if (rightDrawToolPopupBar)
        rightDrawToolPopupBar->hidePopupBar();
}

void ReaderMainWidget::showRightDrawToolPopupBar(DrawToolPopupBarStatus drawToolStatus)
{
    ensureDrawSubToolPopupBars();
    rightDrawToolPopupBar->showPopupBar(drawToolStatus);
}

void ReaderMainWidget::hideLeftDrawSubToolPopupBar()
{
    if (leftDrawSubToolPopupBar)
        leftDrawSubToolPopupBar->hide();
}

void ReaderMainWidget::hideRightDrawSubToolPopupBar()
{
    if (rightDrawSubToolPopupBar)
        rightDrawSubToolPopupBar->hide();
}

// ---- Overlay texts -----------------------------------------------------------

void ReaderMainWidget::showOverlayTextToolsSlot(PagePosition p_page_pos)
{
    getToolPopupBar(p_page_pos == PagePositionRight ? PagePositionRight : PagePositionLeft)->hide();
    emit showOverlayTextPopup(p_page_pos);
    emit trackViewerTool(QStringLiteral("testo_overlay"));
}

// ---- Screen captures ---------------------------------------------------------

void ReaderMainWidget::showScreenCaptureToolsSlot(PagePosition p_page_pos)
{
    ensureScreenCaptureBars();
    if (p_page_pos == PagePositionRight) {
        rightToolPopupBar->hide();
        rightScreenCaptureBar->show();
    } else {
        leftToolPopupBar->hide();
        leftScreenCaptureBar->show();
    }
    readerView->showRubberBand();
    emit trackViewerTool(QStringLiteral("cattura_schermata"));
}

void ReaderMainWidget::saveScreenCaptureAndShowPopup(PagePosition p_pagepos)
{
    const QString folder = FileManager::getScreenCapturesFolder(IssueManager::getInstance()->getIssueCode());
    // The captures are the user's: their folder is owner-only, whoever made
    // it (each file is written 0600).
    if (!folder.isEmpty())
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // A capture never replaces an earlier one: two within the same second
    // take the next free second.
    qint64 seconds = QDateTime::currentDateTimeUtc().toSecsSinceEpoch();
    QString fileName;
    do {
        fileName = folder + QStringLiteral("SC_") + QString::number(seconds++) + QStringLiteral(".jpg");
    } while (QFile::exists(fileName));
    // A capture is stored only whole (ReaderView::saveScreenCapture): a
    // failed one leaves no file.
    if (folder.isEmpty() || !saveScreenCapture(fileName)) {
        // Nothing to keep: no title is asked for a file that is not there.
        qWarning() << "ReaderMainWidget::saveScreenCaptureAndShowPopup() Unable to write" << fileName;
        hideScreenCaptureControls();
        showInformationBox(tr("Screen capture not saved"), tr("The screen capture could not be written."));
        return;
    }
    emit showScreenCapturePopup(p_pagepos, fileName);
}

bool ReaderMainWidget::saveScreenCapture(QString p_filename) { return readerView->saveScreenCapture(p_filename); }

void ReaderMainWidget::doNotSaveScreenCapture(QString p_filename)
{
    if (QFile::exists(p_filename))
        QFile::remove(p_filename);
    hideScreenCaptureBars();
    readerView->hideRubberBand();
}

void ReaderMainWidget::hideScreenCaptureControls()
{
    hideScreenCaptureBars();
    readerView->hideRubberBand();
}

void ReaderMainWidget::hideLeftScreenCaptureBar()
{
    if (leftScreenCaptureBar)
        leftScreenCaptureBar->hide();
}

void ReaderMainWidget::hideRightScreenCaptureBar()
{
    if (rightScreenCaptureBar)
        rightScreenCaptureBar->hide();
}
