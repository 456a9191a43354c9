// The drawing layers and the drawn paths of pages.
#include "readercontroller/readerdrawings.h"

#include "annotations/contentsave.h"
#include "issuedata/issuemanager.h"
#include "readercontroller/readercontext.h"
#include "readercontroller/readercontrollerlog.h"
#include "readerscreen/readermainwidget.h"
#include "usercontents/usercontents.h"

// The screen is taken from the context here, so it must already exist when this object is built;
// the controller's constructor makes it before its helpers.
ReaderDrawings::ReaderDrawings(ReaderContext &reader, QObject *parent)
    : QObject(parent)
    , m_reader(reader)
{
    ReaderMainWidget *screen = reader.screen();
    connect(screen, &ReaderMainWidget::openDrawArea, this, &ReaderDrawings::openDrawArea);
    connect(screen, &ReaderMainWidget::saveNewDrawPath, this, &ReaderDrawings::saveNewDrawPath);
    connect(screen, &ReaderMainWidget::deleteAllDrawPaths, this, &ReaderDrawings::deleteAllDrawPaths);
    connect(screen, &ReaderMainWidget::deleteSingleDrawPath, this, &ReaderDrawings::deleteSingleDrawPath);
}

// ---- Drawing layers -----------------------------------------------------------

void ReaderDrawings::openDrawArea(PagePosition pagePosition, QVariantMap currentDrawState,
                                  DrawToolPopupBarStatus drawToolStatus)
{
    ReaderMainWidget *screen = m_reader.screen();
    // Any status other than MARKER is counted as the pen.
    m_reader.trackViewerTool(drawToolStatus == MARKER ? QStringLiteral("evidenziatore") : QStringLiteral("penna"));
    // The count of stored paths picks the branch. A page that has some only gets its front draw
    // area enabled and its state set; a page with none first gets areas created from an empty path
    // list, since the two calls after that work on them.
    if (IssueManager::getInstance()->countPathsOfPage(m_reader.pageIdAtPosition(pagePosition))) {
        screen->setFrontDrawAreaEnabled(pagePosition, true);
        screen->setDrawAreaState(pagePosition, currentDrawState, drawToolStatus);
    } else {
        screen->createDrawAreas(PathRecords(), pagePosition, currentDrawState);
        screen->setDrawAreaState(pagePosition, currentDrawState, drawToolStatus);
        screen->setFrontDrawAreaEnabled(pagePosition, true);
    }
}

void ReaderDrawings::deleteAllDrawPaths(PagePosition pagePosition)
{
    const QString pageId = m_reader.pageIdAtPosition(pagePosition);
    // Counted before the removal, because afterwards the number could no longer be compared with
    // what was removed. With 5 paths and 3 removed, the failure is logged and shown; with 0 paths,
    // a synchronisation is requested and 0 < 0 skips the failure branch.
    const int paths = IssueManager::getInstance()->getPathSyncIdsOfPage(pageId).size();
    const int removed = UserContents::removeDrawingPathsOfPage(pageId);
    // Even with nothing to erase the contents are synchronised, as asked
    // (each path removed is announced by `UserContents::contentChanged`);
    // not when every path stays.
    if (paths == 0)
        m_reader.requestSync();
    if (removed < paths) {
        // The paths that stay are kept whole and shown again with the page.
        qCWarning(lcReaderController) << "Unable to remove every path of page" << pageId;
        ContentSave::showFailure();
    }
}

// The path is named by its page and its position there, not by an id of its own, so the position
// must still match the stored paths when this runs.
void ReaderDrawings::deleteSingleDrawPath(int pos, PagePosition pagePosition)
{
    const QString pageId = m_reader.pageIdAtPosition(pagePosition);
    const UserContentWriter::Result removed = UserContents::removeDrawingPath(pageId, pos);
    ContentSave::settle(lcReaderController(), removed, QStringLiteral("Unable to remove the path from local db"),
                        QStringLiteral("Unable to remove the path in archive db"));
}

// ---- Drawn paths --------------------------------------------------------------

void ReaderDrawings::saveNewDrawPath(QVariantMap pathInfo, PagePosition pagePosition)
{
    // A key absent from the map raises no error: QVariantMap::value() gives an invalid variant,
    // which becomes an empty string, or 0 for the weight. The key names must therefore match those
    // the screen fills in.
    const UserContentWriter::Result saved =
        UserContents::saveDrawingPath(m_reader.pageIdAtPosition(pagePosition), pathInfo.value("path_type").toString(),
                                      pathInfo.value("color").toString(), pathInfo.value("alpha_channel").toString(),
                                      pathInfo.value("weight").toInt(), pathInfo.value("points").toString());
    ContentSave::settle(saved, QStringLiteral("ReaderController::saveNewDrawPath() Unable to insert note in local db"),
                        QStringLiteral("ReaderController::saveNewDrawPath() Unable to insert note in archive db"));
}
