/*
 * Gives StyledBarButton its dark style sheets and turns the base class's hooks into the signals
 * clicked and toggled.
 */
#include "foundation/blackbarbutton.h"

namespace {
const char normalStyleText[] = "BlackBarButton{ background-color:#414042; border: 1px solid #545355; }";
const StyledBarButton::Style blackStyle = {
    normalStyleText,
    "BlackBarButton{background-color:#545355; border: 1px solid #656566}",
    normalStyleText,
    "color: white; font-weight: bold; font-size: 8px",
};
} // namespace

BlackBarButton::BlackBarButton(bool enabled, QWidget *parent)
    : StyledBarButton(blackStyle, enabled, parent)
{}

void BlackBarButton::pressed()
{
    // Toggled first, so that slots of clicked() find the new state.
    toggle();
    emit clicked();
}

void BlackBarButton::checkedChanged(bool checked) { emit toggled(checked); }
