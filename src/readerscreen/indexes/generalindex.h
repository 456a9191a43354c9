#pragma once

#include <QJsonArray>
#include <QJsonDocument>
#include <QList>
#include <QMap>
#include <QString>
#include <QTreeWidget>

class QTreeWidgetItem;

// The table of contents of the open issue, read from its "index.json": a tree
// of title, page label and a ">" button per row; the button chooses the
// entry's page. Subclasses replace the three load steps.
class GeneralIndex : public QTreeWidget
{
    Q_OBJECT
public:
    explicit GeneralIndex(QWidget *parent = nullptr);
    ~GeneralIndex() override;

    // Rebuilds the tree from the index file at indexPath; the maps go from
    // page position to page label and to page id.
    void loadIndex(const QString &indexPath, const QMap<int, QString> &pageLabelsByPosition,
                   const QMap<int, QString> &pageIdsByPosition);
    void setItemButtons();

    // Page position of an index entry's "page" value: whole numbers below
    // 1000000 give themselves, anything else 0.
    static int pagePositionOf(const QJsonValue &page);
    // The entry's "page" value as page text (%g, 6 significant digits).
    static QString pageTextOf(const QJsonValue &page);

signals:
    void jsonFileNotFound();
    void pageSelected(const QString &page);
    void closeIndexPopup();

protected:
    virtual QList<QTreeWidgetItem *> parseJsonArray(const QJsonArray &entries);
    virtual void parseJson(const QString &indexPath);
    virtual void fixMissingItems();

    // Makes the row button of item (an IndexListButton carrying pageId) and
    // records it.
    void makeItemButton(QTreeWidgetItem *item, const QString &pageId);

    QMap<int, QString> pageIdsByPosition;
    QMap<int, QString> pageLabelsByPosition;
    QMap<QTreeWidgetItem *, QWidget *> itemWidgets;
    QJsonDocument indexDocument;
};
