#pragma once

#include "foundation/styledbarbutton.h"

// The dark square button of the side bars and tool popups. It shows one
// centred picture or a short text, lightens under the mouse, can keep a
// checked state with a picture of its own and shows a separate picture while
// disabled. A press toggles a checkable button, then reports the click.
// Users give it a fixed size.
class BlackBarButton : public StyledBarButton
{
    Q_OBJECT
public:
    explicit BlackBarButton(bool enabled = true, QWidget *parent = nullptr);

    // Stored only: shown at the next toggle or enabled-state change.
    void setEnabledIcon(const QString &path) { setNormalIcon(path); }

signals:
    void clicked();
    void toggled(bool checked);

protected:
    void pressed() override;
    void checkedChanged(bool checked) override;
};
