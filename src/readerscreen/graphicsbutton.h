#pragma once

#include <QGraphicsWidget>
#include <QPixmap>
#include <QString>

// An image button for graphics scenes, optionally checkable with a second
// image, and with a text id sent on every click.
class GraphicsButton : public QGraphicsWidget
{
    Q_OBJECT
public:
    explicit GraphicsButton(const QPixmap &pixmap, QGraphicsWidget *parent = nullptr);

    void setPixmap(const QPixmap &pixmap);
    void setCheckedPixmap(const QPixmap &pixmap);
    void setCheckable(bool checkable, const QPixmap &checkedPixmap = QPixmap());
    void setId(const QString &id);
    bool isCheckable() const;
    bool isChecked() const;

    // The image the next paint draws.
    const QPixmap &currentPixmap() const;

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

public slots:
    void setChecked();
    void setUnchecked();
    void checkButtonId(const QString &id);

signals:
    void clicked();
    void toggled(bool checked);
    void sendButtonId(const QString &id);

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;

private:
    bool checkable = false;
    bool checked = false;
    QPixmap pixmap;
    QPixmap checkedPixmap;
    QString id;
};

// Progress bar of the video command bar: draws the played part and turns
// presses and drags into a position in pixels.
class GraphicsSlider : public QGraphicsWidget
{
    Q_OBJECT
public:
    explicit GraphicsSlider(QGraphicsWidget *parent = nullptr);

    qint64 getMaximum() const;
    qint64 getPosition() const { return position; }

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

public slots:
    void setVideoDuration(qlonglong d);
    void setValue(qlonglong videoPos);

signals:
    void valueChange(qlonglong position);

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;

private:
    qint64 position;
    qint64 duration = 0;
};
