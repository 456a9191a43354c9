#pragma once

#include <QPalette>
#include <QSize>
#include <QString>
#include <QWidget>

class QLabel;

// The coloured button of a book tile: a centred white text on a fill that
// changes colour when pressed and hovered. Emits buttonClicked on every
// mouse release, wherever the pointer is.
class BookButton : public QWidget
{
    Q_OBJECT
public:
    BookButton(const QString &text, QSize size, const QString &color, const QString &pressedColor,
               const QString &hoverColor, QWidget *parent = nullptr);

    QString text() const;
    QLabel *textLabel() const { return m_text; }

signals:
    void buttonClicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_text = nullptr;
    QPalette m_normal;
    QPalette m_pressed;
    QPalette m_hover;
};
