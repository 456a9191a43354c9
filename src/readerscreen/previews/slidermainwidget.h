#pragma once

#include "issuedata/issuemanager.h"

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

    QList<PreviewElement *> tiles() const { return m_tiles; }
    QScrollArea *scrollArea() const { return m_scrollArea; }
    QWidget *container() const { return m_container; }

signals:
    void previewClicked(int pagePosition);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<PreviewElement *> m_tiles;
    QScrollArea *m_scrollArea = nullptr;
    QWidget *m_container = nullptr;
};
