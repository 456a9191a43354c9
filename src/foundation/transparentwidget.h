#pragma once

#include <QSize>
#include <QString>
#include <QWidget>

// The backdrop laid over a window while a popup is open: filled by the
// caller's style sheet, it swallows mouse presses and reports a click on it
// with `closePopup`.
class TransparentWidget : public QWidget
{
    Q_OBJECT
public:
    explicit TransparentWidget(const QString &styleSheet, QWidget *parent = nullptr);
    ~TransparentWidget() override;

    // Shows a picture centred on the backdrop; meant to be called once.
    void setPixmap(const QString &imagePath);

signals:
    void closePopup();

public slots:
    // Centres the widget in an area of size s.
    void moveWidget(QSize s);
    void resizeWidget(QSize s);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_styleSheet;
};
