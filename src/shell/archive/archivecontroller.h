#pragma once

#include "shell/archive/archivefilter.h"

#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <vector>

class ArchiveMainWidget;
class Note;
class ScreenCapture;
#include "usercontents/synchronizable.h"

// The archive screen's controller: gathers the user's notes, screen
// captures and notebooks of every issue from the archive database and the
// issues' user-contents files, keeps those that pass the filter, splits them
// into the user's own items and those of other users, orders each group by
// time and fills the archive page. It also performs the confirmed (soft)
// deletion of an item and relays the requests to show or share one.
//
// The records of a load are owned by the controller and stay valid until the
// next load has rebuilt the page (they are released after the old tiles).
// GUI thread only.
class ArchiveController : public QObject
{
    Q_OBJECT
public:
    explicit ArchiveController(QObject *parent = nullptr);
    ~ArchiveController() override;

    // The page, made when first asked for (the dashboard places it when the
    // archive is first shown): a dashboard that never shows its archive
    // never builds it.
    ArchiveMainWidget *getMainWidget() const;
    bool hasMainWidget() const { return mainWidget != nullptr; }

    void setFilter(ArchiveFilter filter);
    void resetFilter();
    void resetOrder();
    void quitSelectionMode();

    ArchiveFilter filter() const { return currentFilter; }
    int order() const { return currentOrder; }

    // Order 0 oldest first, 1 newest first; any other order leaves the list as
    // it is.
    static QList<Synchronizable *> sortItems(QList<Synchronizable *> items, int order);

    // The list is read when the page next shows (at once while it shows):
    // until then it is nobody's to see. A load meanwhile does it at once.
    void loadArchiveContentsWhenShown();

signals:
    void closeArchive();
    void showNote(Synchronizable *item, bool fromNotebook);
    void showScreenCapture(Synchronizable *item, bool fromNotebook);
    void showFilterWidget(ArchiveFilter currentFilter);
    void notifyDeletedToSync();
    void clearNotebookList();
    void addItemToNotebookList(Synchronizable *item);
    void addItemAttachmentToNotebook(Synchronizable *item);
    void addStretchToNotebookList();

public slots:
    void loadArchiveContents();
    void setItemDeleted(const QString &p_sync_id);
    void deleteSelected();
    void showArchiveItem(Synchronizable *p_item);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void filterButtonClickedSlot();
    void orderButtonClickedSlot();

private:
    ArchiveMainWidget *page();
    Synchronizable *keep(std::unique_ptr<Synchronizable> item);
    void releaseEarlierItems();

    ArchiveFilter currentFilter = ArchiveFilters::VocalNotes;
    int currentOrder = 0;
    bool m_loadPending = false; // read at the page's next show
    ArchiveMainWidget *mainWidget = nullptr;
    std::vector<std::unique_ptr<Synchronizable>> m_items;
};
