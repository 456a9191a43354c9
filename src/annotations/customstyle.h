#pragma once

#include <QProxyStyle>

// The style of the embedded web views: draws as the native style does, but
// marks a web view as unanimated before one of its check boxes or radio
// buttons is drawn.
class CustomStyle : public QProxyStyle
{
public:
    CustomStyle() = default;

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
};
