/*
 * Turns clicks on one row of drawing buttons into signals that name the page side the bar belongs
 * to, so a receiver can tell two bars apart. The side is handed to the constructor and the class
 * declares no setter for it, while the status changes as the bar is shown and used.
 */
#pragma once

#include "foundation/annotationtypes.h"

#include <QWidget>

class BlackBarButton;
class QHBoxLayout;

// The dark row of drawing buttons at the bottom of the reader for one page
// side: close, line mode, line weight, line colour, single delete, delete
// all and done. It reports every click; the reader screen acts on them.
class ReaderDrawToolPopupBar : public QWidget
{
    Q_OBJECT
public:
    // Has to set pagePosition, which is the one data member here without a default value.
    explicit ReaderDrawToolPopupBar(PagePosition pagePosition, QWidget *parent = nullptr);

    void showPopupBar(DrawToolPopupBarStatus status);
    void hidePopupBar();

    int getStatus() const { return status; }
    PagePosition getPagePosition() const { return pagePosition; }
    BlackBarButton *button(int id) const;
    // Needed by callers because the member named layout hides QWidget::layout() in this class.
    QHBoxLayout *barLayout() const { return layout; }

public slots:
    void changeDrawToolIcon(QString buttonId);

signals:
    void closeButtonClicked(PagePosition pagePosition);
    // The three tool signals carry the button's id, the tool, the side and the status, so the
    // receiver need not ask the bar for them.
    void lineModeButtonClicked(QString buttonId, DrawTool tool, PagePosition pagePosition,
                               DrawToolPopupBarStatus status);
    void lineWeightButtonClicked(QString buttonId, DrawTool tool, PagePosition pagePosition,
                                 DrawToolPopupBarStatus status);
    void lineColorButtonClicked(QString buttonId, DrawTool tool, PagePosition pagePosition,
                                DrawToolPopupBarStatus status);
    void singleDeleteButtonClicked(PagePosition pagePosition);
    void deleteAllButtonClicked(PagePosition pagePosition);
    // These four carry no page side; a receiver that needs it has to know which bar sent them.
    void enabledMarkerDefaultColor();
    void enabledPenDefaultColor();
    void enabledMarkerDefaultWeight();
    void enabledPenDefaultWeight();

private slots:
    void closeButtonClickedSlot();
    void lineModeButtonClickedSlot();
    void lineWeightButtonClickedSlot();
    void lineColorButtonClickedSlot();
    void singleDeleteButtonClickedSlot();
    void deleteAllButtonClickedSlot();

private:
    static void setButtonIcon(BlackBarButton *button, const QString &path);
    BlackBarButton *makeButton(const QString &id, int width, const QString &icon);

    PagePosition pagePosition;
    int status = 2;
    QHBoxLayout *layout = nullptr;
    BlackBarButton *closeButton = nullptr;
    BlackBarButton *lineModeButton = nullptr;
    BlackBarButton *lineWeightButton = nullptr;
    BlackBarButton *lineColorButton = nullptr;
    BlackBarButton *singleDeleteButton = nullptr;
    BlackBarButton *deleteAllButton = nullptr;
    BlackBarButton *doneButton = nullptr;
};
