#pragma once

#include <QGraphicsView>
#include <QSize>

class QGraphicsWidget;

// The view that plays one extra content opened from a page: a window of its
// own (video, gallery), or a child of the reader screen (the audio bar).
// Closed or hidden, it deletes the player; a minimised window keeps it.
class ExtraContentIconContainer : public QGraphicsView
{
    Q_OBJECT
public:
    ExtraContentIconContainer(QGraphicsWidget *item, const QSize &size, QWidget *parent = nullptr);

signals:
    void sizeChange(const QSize &size);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void hideEvent(QHideEvent *event) override;
};
