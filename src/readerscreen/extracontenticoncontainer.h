#pragma once

#include <QGraphicsView>
#include <QSize>

class QGraphicsWidget;

// The top-level window that plays one extra content opened from a page.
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
