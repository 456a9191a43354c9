#pragma once

#include <QStringList>
#include <QWidget>

class FlowLayout;
class NoteElement;
class QScrollArea;
#include "usercontents/synchronizable.h"

// One scrollable container of archive tiles, laid out left to right in rows.
class ArchiveElementsContainer : public QWidget
{
    Q_OBJECT
public:
    explicit ArchiveElementsContainer(QWidget *parent = nullptr);

    void addElement(Synchronizable *item);
    // Removes every tile. A tile may be inside its own request when the
    // archive is rebuilt, so the tiles are hidden now and released later.
    void clearElements();
    void setSelectionMode(bool on);
    QStringList getSelectedIds() const;

    QList<NoteElement *> elements() const;
    int count() const;

signals:
    void showArchiveItem(Synchronizable *p_item);
    void shareArchiveItem(Synchronizable *p_item);
    void showSelectedNumber(int number);
    void deleteItem(const QString &syncId);
    void deleteAll();
    void addItemToNotebook(Synchronizable *item);

public slots:
    void selectAll();
    void deselectAll();

private slots:
    void itemSelected();

private:
    FlowLayout *flowLayout = nullptr;
    QScrollArea *scrollArea = nullptr;
    QWidget *contentWidget = nullptr;
};
