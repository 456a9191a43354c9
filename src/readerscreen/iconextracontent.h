#pragma once

#include <QGraphicsWidget>
#include <QString>

class QPixmap;

// The clickable icon of an extra content on a page area.
class IconExtraContent : public QGraphicsWidget
{
    Q_OBJECT
public:
    IconExtraContent(const QString &areaId, const QString &extraType, QGraphicsWidget *parent);
    ~IconExtraContent() override;

    const QPixmap &pixmap() const { return *iconPixmap; }

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

signals:
    void iconPress(const QString &areaId);

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;

private:
    QString areaId;
    QString extraType;
    QPixmap *iconPixmap = nullptr;
};
