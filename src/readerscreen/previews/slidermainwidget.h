#pragma once

#include "issuedata/issuemanager.h"
#include "readerscreen/previews/previewtiles.h"

#include <QList>
#include <QWidget>

class PreviewElement;
class QScrollArea;

// The page-preview slider: the spread tiles in one horizontally scrolling row.
class SliderMainWidget : public QWidget
{
    Q_OBJECT
public:
    explicit SliderMainWidget(QWidget *parent = nullptr);

    void loadPreviews(const QList<PagePreview> &previews);
    void selectPreview(int pagePosition);

    // The tiles and their container; a load that waited is made first.
    QList<PreviewElement *> tiles();
    QScrollArea *scrollArea() const { return m_lazy.scrollArea; }
    QWidget *container();

signals:
    void previewClicked(int pagePosition);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void makeWaitingTiles();

    PreviewTiles::LazyTiles m_lazy;
};
