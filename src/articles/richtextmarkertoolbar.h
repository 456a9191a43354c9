#pragma once

#include "foundation/markercolor.h"

#include <QList>
#include <QWidget>

class BlackBarButton;
class QStackedLayout;

// Floats under the article page while text is selected: four marker colours
// for a new selection (state 0) or one delete button when the selection
// touches markers (state 1).
class RichtextMarkerToolbar : public QWidget
{
    Q_OBJECT
public:
    enum State { Colors = 0, Delete = 1 };
    Q_ENUM(State)

    explicit RichtextMarkerToolbar(QWidget *parent = nullptr);

    QList<BlackBarButton *> colorButtons() const { return m_buttons; }
    int currentPage() const;

signals:
    void colorSelected(MarkerColor);
    void deleteSelection();

public slots:
    void switchState(RichtextMarkerToolbar::State state);

private slots:
    void colorClicked();

private:
    QList<BlackBarButton *> m_buttons;
    QStackedLayout *m_layout = nullptr;
};
