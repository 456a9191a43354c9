#pragma once

#include "foundation/styledbarbutton.h"

// The light button of the draw sub-bars: one icon on a white ground, an id,
// a press reported with the id. The owner decides which icon (normal or
// checked) it shows; a press never toggles it.
class WhiteBarButton : public StyledBarButton
{
    Q_OBJECT
public:
    explicit WhiteBarButton(bool enabled = true, QWidget *parent = nullptr);

signals:
    void clicked(QString id);
    void toggled(bool checked);

protected:
    void pressed() override;
    void checkedChanged(bool checked) override;
};
