/*
 * Fills the archive page with the user's notes, screen captures and notebooks. A load turns each
 * database row not marked deleted into a record owned by m_items, then hands plain pointers to the
 * page and to the listeners of the notebook list. Changing the filter or the order, or confirming
 * a deletion, reads everything again instead of editing the tiles. Records therefore live from one
 * load to the next, and the old tiles must be cleared before their records are released.
 */
#include "shell/archive/archivecontroller.h"

#include "accounts/user.h"
#include "foundation/filemanager.h"
#include "foundation/messagebox.h"
#include "foundation/syncrestype.h"
#include "shell/archive/archivemainwidget.h"
#include "sync/sync.h"
#include "usercontents/archivedbmanager.h"
#include "usercontents/note.h"
#include "usercontents/notebook.h"
#include "usercontents/screencapture.h"
#include "usercontents/usercontents.h"

#include <QEvent>
#include <QtDebug>

#include <algorithm>

namespace {

// A row without sync data or without an owner gives an empty string, not an error.
QString ownerOf(const QVariantMap &map)
{
    return map.value(QStringLiteral("sync_data")).toMap().value(QStringLiteral("owner_id")).toString();
}

// A note type not named here passes only under All; the ScreenCaptures and Notebooks filters let
// no note through.
bool noteFilterPasses(ArchiveFilter filter, const QString &type)
{
    return filter == ArchiveFilters::All || (filter == ArchiveFilters::TextNotes && type == QLatin1String("text"))
        || (filter == ArchiveFilters::HyperlinkNotes && type == QLatin1String("hyperlink"))
        || (filter == ArchiveFilters::VocalNotes && type == QLatin1String("vocal"));
}

// Releases the records of an earlier load once the tiles that show them,
// released in the same pass, are gone.
class ItemBatch : public QObject
{
public:
    explicit ItemBatch(std::vector<std::unique_ptr<Synchronizable>> items)
        : m_items(std::move(items))
    {}

private:
    std::vector<std::unique_ptr<Synchronizable>> m_items;
};

} // namespace

ArchiveController::ArchiveController(QObject *parent)
    : QObject(parent)
{}

// The cast is needed because the first call may have to build the page.
ArchiveMainWidget *ArchiveController::getMainWidget() const { return const_cast<ArchiveController *>(this)->page(); }

ArchiveMainWidget *ArchiveController::page()
{
    if (mainWidget)
        return mainWidget;
    mainWidget = new ArchiveMainWidget;
    // Lets eventFilter see the page's Show event, on which a postponed load runs.
    mainWidget->installEventFilter(this);
    connect(mainWidget, &ArchiveMainWidget::filterButtonClicked, this, &ArchiveController::filterButtonClickedSlot);
    connect(mainWidget, &ArchiveMainWidget::orderButtonClicked, this, &ArchiveController::orderButtonClickedSlot);
    connect(mainWidget, &ArchiveMainWidget::showArchiveItem, this, &ArchiveController::showArchiveItem);
    Sync *sync = Sync::getInstance();
    connect(mainWidget, &ArchiveMainWidget::shareArchiveItem, sync, &Sync::shareItem);
    // A deletion comes here first, unlike sharing, which goes straight to Sync: Sync is told
    // through notifyDeletedToSync only after the row was marked.
    connect(mainWidget, &ArchiveMainWidget::deleteItem, this, &ArchiveController::setItemDeleted);
    connect(this, &ArchiveController::notifyDeletedToSync, sync, &Sync::mustSync);
    connect(mainWidget, &ArchiveMainWidget::addItemAttachmentToNotebook, this,
            &ArchiveController::addItemAttachmentToNotebook);
    return mainWidget;
}

ArchiveController::~ArchiveController()
{
    // The page belongs to the dashboard's page stack once placed there; one
    // that never was goes with the controller.
    if (mainWidget && !mainWidget->parent())
        delete mainWidget;
}

void ArchiveController::setFilter(ArchiveFilter filter)
{
    currentFilter = filter;
    loadArchiveContents();
}

// Changes the stored value only; the list on screen keeps its old filter until the next load.
// resetOrder works the same way.
void ArchiveController::resetFilter() { currentFilter = ArchiveFilters::All; }

void ArchiveController::resetOrder() { currentOrder = 0; }

void ArchiveController::quitSelectionMode()
{
    // No page is built just to leave a mode it cannot be in.
    if (mainWidget)
        mainWidget->disableSelectionMode();
}

void ArchiveController::filterButtonClickedSlot() { emit showFilterWidget(currentFilter); }

void ArchiveController::orderButtonClickedSlot()
{
    currentOrder = currentOrder == 0 ? 1 : 0;
    loadArchiveContents();
}

void ArchiveController::showArchiveItem(Synchronizable *p_item)
{
    if (!p_item)
        return;
    // Whatever is not a screenshot, notebooks included, is announced through showNote.
    if (p_item->getKelType() == SYNC_RES_TYPE_SCREENSHOT)
        emit showScreenCapture(p_item, false);
    else
        emit showNote(p_item, false);
}

// The returned pointer stays good while m_items grows, since the vector moves the owning pointers
// and not the records. It ends with the next load.
Synchronizable *ArchiveController::keep(std::unique_ptr<Synchronizable> item)
{
    m_items.push_back(std::move(item));
    return m_items.back().get();
}

// Call it after the page's tiles were cleared: deferred deletions run in the order they were
// posted, so the records go after the tiles.
void ArchiveController::releaseEarlierItems()
{
    if (m_items.empty())
        return;
    (new ItemBatch(std::move(m_items)))->deleteLater();
    // A moved-from vector has no guaranteed content; clearing it gives the next load an empty one.
    m_items.clear();
}

// Works on its own copy of the list. Timestamps 30, 10, 20 become 10, 20, 30 with order 0 and 30,
// 20, 10 with order 1; another order leaves them as read. Items with equal timestamps may come out
// in either order.
QList<Synchronizable *> ArchiveController::sortItems(QList<Synchronizable *> items, int order)
{
    if (order == 0) {
        std::sort(items.begin(), items.end(), [](const Synchronizable *a, const Synchronizable *b) {
            return a->getTimestamp() < b->getTimestamp();
        });
    } else if (order == 1) {
        std::sort(items.begin(), items.end(), [](const Synchronizable *a, const Synchronizable *b) {
            return a->getTimestamp() > b->getTimestamp();
        });
    }
    return items;
}

// Several calls while the page is hidden or not yet built lead to a single load, when it shows.
void ArchiveController::loadArchiveContentsWhenShown()
{
    if (mainWidget && mainWidget->isVisible())
        loadArchiveContents();
    else
        m_loadPending = true;
}

bool ArchiveController::eventFilter(QObject *watched, QEvent *event)
{
    // Sent before the page's first paint: it shows the list already read.
    if (watched == mainWidget && event->type() == QEvent::Show && m_loadPending)
        loadArchiveContents();
    return QObject::eventFilter(watched, event);
}

void ArchiveController::loadArchiveContents()
{
    // Any load answers a postponed request too, so the next showing does not read the databases
    // again.
    m_loadPending = false;
    emit clearNotebookList();
    // Also builds the page if need be, which is why mainWidget can be used directly further down.
    page()->clearElements();
    releaseEarlierItems();

    // A save a kill cut in two is completed before the list is read.
    UserContents::repairInterruptedSaves();
    const QString userId = User::getInstance()->getUserID();
    QList<Synchronizable *> own;
    QList<Synchronizable *> shared;
    ArchiveDbManager *archive = ArchiveDbManager::getInstance();

    const QStringList issueCodes = archive->getAllIssueCodes();
    for (const QString &code : issueCodes) {
        // Notebooks belong to no issue; a code the path rules refuse gives no
        // path, hence nothing to read.
        if (code.isEmpty())
            continue;
        const QString path = FileManager::getIssueLocalDbPath(code);
        if (path.isEmpty())
            continue;
        for (const QVariantMap &map : archive->getAllNotesFromLocalDB(path, code)) {
            if (map.value(QStringLiteral("deleted")).toBool())
                continue;
            // Kept even if the filter rejects it, because the notebook list receives it
            // regardless: under TextNotes a vocal note gets no tile but is still offered there.
            Synchronizable *note = keep(std::make_unique<Note>(map, map.value(QStringLiteral("sync_id")).toString(),
                                                               map.value(QStringLiteral("sync_data")).toMap()));
            const QString owner = ownerOf(map);
            if (noteFilterPasses(currentFilter, note->getType())) {
                // A note that names no owner counts as the user's own.
                if (owner == userId || owner.isEmpty())
                    own.append(note);
                else
                    shared.append(note);
            }
            emit addItemToNotebookList(note);
        }
        for (const QVariantMap &map : archive->getAllScreencapturesFromLocalDB(path, code)) {
            if (map.value(QStringLiteral("deleted")).toBool())
                continue;
            Synchronizable *capture = keep(std::make_unique<ScreenCapture>(
                map, map.value(QStringLiteral("sync_id")).toString(), map.value(QStringLiteral("sync_data")).toMap()));
            if (currentFilter == ArchiveFilters::ScreenCaptures || currentFilter == ArchiveFilters::All) {
                if (ownerOf(map) == userId)
                    own.append(capture);
                else
                    shared.append(capture);
            }
            emit addItemToNotebookList(capture);
        }
    }

    // Notebooks are read once from the archive, outside the loop over issues, and are not sent to
    // the notebook list.
    if (currentFilter == ArchiveFilters::All || currentFilter == ArchiveFilters::Notebooks) {
        for (const QVariantMap &map : archive->getAllNotebooks()) {
            if (map.value(QStringLiteral("deleted")).toBool())
                continue;
            Synchronizable *notebook = keep(std::make_unique<Notebook>(
                map, map.value(QStringLiteral("sync_id")).toString(), map.value(QStringLiteral("sync_data")).toMap()));
            if (ownerOf(map) == userId)
                own.append(notebook);
            else
                shared.append(notebook);
        }
    }

    // Comes after the last note and capture so that the stretch ends the list.
    emit addStretchToNotebookList();

    // Own and shared items are sorted separately, each group in the chosen order.
    for (Synchronizable *item : sortItems(own, currentOrder))
        mainWidget->addLocalElement(item);
    for (Synchronizable *item : sortItems(shared, currentOrder))
        mainWidget->addSharedElement(item);
}

// Declining the question leaves the row, the page and Sync untouched.
void ArchiveController::setItemDeleted(const QString &p_sync_id)
{
    if (!showQuestionBox(tr("Confirm delete"), tr("Are you sure you want to delete this item?"), tr("Yes"), tr("No")))
        return;
    // Only the archive row of this sync id is marked; the record and its
    // files stay. A sync id without an archive row marks nothing, so it is
    // no deletion to report.
    ArchiveDbManager *archive = ArchiveDbManager::getInstance();
    bool written = false;
    if (!archive->itemExists(p_sync_id))
        qWarning() << "ArchiveController::setItemDeleted() No archive row for" << p_sync_id;
    else
        written = archive->setItemRemoved(p_sync_id);
    // Reloads even when nothing was marked, so the page matches the databases again.
    loadArchiveContents();
    if (written)
        emit notifyDeletedToSync();
}

void ArchiveController::deleteSelected()
{
    // The ids are taken before the loop because each confirmed deletion reloads the page. The
    // question is asked for each id: with three selected and the second declined, the first and
    // third are still processed.
    const QStringList ids = page()->getSelectedIds();
    for (const QString &id : ids)
        setItemDeleted(id);
    loadArchiveContents();
}
