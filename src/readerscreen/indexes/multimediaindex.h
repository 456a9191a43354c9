#pragma once

#include "readerscreen/indexes/generalindex.h"

#include <QHash>
#include <QIcon>
#include <QList>
#include <QMap>
#include <QPair>
#include <QSet>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

// The multimedia contents of the open issue (videos, HTML, galleries, audio,
// file attachments, 360-degree photos) arranged by the table of contents:
// heading entries become heading rows, leaf entries list the contents of
// their page range, and contents that no range reaches are placed
// afterwards by page position.
class MultimediaIndex : public GeneralIndex
{
    Q_OBJECT
public:
    explicit MultimediaIndex(QWidget *parent = nullptr);
    ~MultimediaIndex() override;

    void loadMultimediaContentsList();

    void addMissingItems(const QVariantList &contents);
    int getPositionByLabel(const QString &label) const;
    bool containsPosition(const QString &position) const;
    QString getPositionByAreaId(const QString &areaId) const;
    QList<QVariantMap> getItemsByPageId(const QString &pageId) const;
    bool isAreaIdVisited(const QString &areaId) const;

    QList<QVariantMap> multimediaContents() const { return multimediaContentsList; }
    QStringList collectedPagePositions() const { return pagePositions; }
    QMap<QString, QPair<QString, QString>> collectedPageRanges() const { return pageRanges; }

protected:
    QList<QTreeWidgetItem *> parseJsonArray(const QJsonArray &entries) override;
    void parseJson(const QString &indexPath) override;
    void fixMissingItems() override;

private:
    void collectPagePositions(const QJsonArray &entries);
    void computePageRanges();
    int rowPosition(QTreeWidgetItem *item, bool topLevel) const;
    void dropItem(QTreeWidgetItem *item);
    void setContentColumns(QTreeWidgetItem *item, const QVariantMap &content);
    void markLeafVisited(const QString &pageText);
    void markAreaIdVisited(const QString &areaId);

    QList<QVariantMap> multimediaContentsList;
    QStringList pagePositions;
    QMap<QString, QPair<QString, QString>> pageRanges;
    QStringList pagePositionsLeafVisited;
    QStringList areaIdsVisited;

    // Look-ups over the lists above, made with them: one load asks them for
    // every page and every content.
    QHash<QString, QList<int>> contentIndexesByPageId;
    QHash<QString, int> firstContentIndexByLabel;
    QHash<QString, QString> positionByAreaId;
    QSet<QString> contentPositions;
    QSet<QString> pagePositionsSeen;
    QSet<QString> leafPagesVisited;
    QSet<QString> areaIdsVisitedSet;
    // Row icons by file; many rows share one.
    QHash<QString, QIcon> iconsByPath;
};
