#pragma once

#include <QProxyStyle>
#include <QWidget>

class QPushButton;
class QToolButton;

// A 42-pixel side bar of the reading screens with one tall change button
// (left arrow for side 0, right arrow for side 1) and a tool button under it.
class EPubLateralBar : public QWidget
{
    Q_OBJECT
public:
    EPubLateralBar(int side, bool hideToolButton, QWidget *parent = nullptr);

    QPushButton *changeButton() const { return m_change_button; }

signals:
    void changeArticleButtonClicked();

private:
    QPushButton *m_change_button = nullptr;
    QToolButton *m_tool_button = nullptr;
};

// The style of the embedded web views: the controls it handles are drawn
// without animation.
class EPubWebStyle : public QProxyStyle
{
    Q_OBJECT
public:
    EPubWebStyle();
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
};
