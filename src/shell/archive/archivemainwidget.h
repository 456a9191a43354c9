#pragma once

#include <QStringList>
#include <QWidget>

class ArchiveElementsContainer;
class ArchiveToolBar;
class QStackedLayout;
class QVBoxLayout;
#include "usercontents/synchronizable.h"

// The archive page of the dashboard: tool bar, a line, and two stacked tile
// containers (page 0 the user's own items, page 1 items of other users).
// It holds no data: the archive controller empties and fills it.
class ArchiveMainWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ArchiveMainWidget(QWidget *parent = nullptr);

    void addLocalElement(Synchronizable *item);
    void addSharedElement(Synchronizable *item);
    void clearElements();
    void clearSharedElements();
    QStringList getSelectedIds() const;

    ArchiveToolBar *toolBar() const { return m_toolBar; }
    ArchiveElementsContainer *ownContainer() const { return ownElements; }
    ArchiveElementsContainer *sharedContainer() const { return sharedElements; }
    ArchiveElementsContainer *visibleContainer() const;
    bool isSelectionMode() const { return selectionMode; }

signals:
    void showArchiveItem(Synchronizable *item);
    void shareArchiveItem(Synchronizable *item);
    void deleteItem(const QString &syncId);
    void filterButtonClicked();
    void orderButtonClicked();
    void addItemAttachmentToNotebook(Synchronizable *item);

public slots:
    void disableSelectionMode();
    void deleteSelectedItems();
    void showLocalElements();
    void showSharedElements();

private slots:
    void toggleSelectionMode();

private:
    QVBoxLayout *mainLayout = nullptr;
    ArchiveToolBar *m_toolBar = nullptr;
    QStackedLayout *stack = nullptr;
    ArchiveElementsContainer *ownElements = nullptr;
    ArchiveElementsContainer *sharedElements = nullptr;
    bool selectionMode = false;
};
