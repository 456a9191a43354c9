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
    // Reads the icon of such an area ahead, for the icons still to be made:
    // a picture file read once is kept (by its path and time of change).
    static void prepareIcon(const QString &areaId, const QString &extraType);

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
