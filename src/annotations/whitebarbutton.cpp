/*
 * Gives the styled button base its white style sheets and turns the base's two hooks into signals:
 * a press goes out with the button's id, a check change with the new state.
 */
#include "annotations/whitebarbutton.h"

namespace {
const StyledBarButton::Style whiteStyle = {
    "WhiteBarButton{ background-color:#FFFFFF; border: 1px solid #F4F4F4; }",
    "WhiteBarButton{background-color:#DEDEDE; border: 1px solid #F4F4F4}",
    "WhiteBarButton{ background-color:#414042; border: 1px solid #F4F4F4; }",
    "color: black; font-weight: bold",
};
} // namespace

WhiteBarButton::WhiteBarButton(bool enabled, QWidget *parent)
    : StyledBarButton(whiteStyle, enabled, parent)
{}

void WhiteBarButton::pressed() { emit clicked(getId()); }

void WhiteBarButton::checkedChanged(bool checked) { emit toggled(checked); }
