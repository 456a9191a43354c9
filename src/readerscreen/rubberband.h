#pragma once

#include <QPoint>
#include <QWidget>

class QRubberBand;

// The screen-capture frame over the page view: dragged to move, resized by
// its corner grips.
class RubberBand : public QWidget
{
    Q_OBJECT
public:
    explicit RubberBand(QWidget *parent = nullptr);
    ~RubberBand() override;

    QRubberBand *band() const { return m_band; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QRubberBand *m_band = nullptr;
    bool m_dragging = false;
    QPoint m_grabOffset;
};
