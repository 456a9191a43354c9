/*
 * Declares a bar that shows one of three button pages at a time. The owner picks the page with
 * setCurrentDrawTool and the pen or marker variant with setPopupBarStatus, which also shows the
 * bar; a click on a button hides it again.
 */
#pragma once

#include "foundation/annotationtypes.h"

#include <QList>
#include <QSize>
#include <QVariantMap>
#include <QWidget>

class QStackedLayout;
class WhiteBarButton;

// The vertical pop-up of one page side from which the line mode, the line
// weight and the line colour of the pen or the marker are picked. It holds
// the side's draw state ("Line_Mode", "Line_Weight", "Line_Color") and
// reports every change with changeFrontDrawAreaToolState.
class ReaderDrawSubToolPopupBar : public QWidget
{
    Q_OBJECT
public:
    explicit ReaderDrawSubToolPopupBar(PagePosition pagePosition, QWidget *parent = nullptr);

    void setPopupBarStatus(DrawToolPopupBarStatus status);
    void setCurrentDrawTool(DrawTool tool);
    DrawTool getCurrentDrawTool() const;
    // A copy of the state. Its values start as ints and become strings once changed, so read them
    // with toInt.
    QVariantMap getCurrentDrawState() const;

    // For the owner and tests.
    QList<WhiteBarButton *> buttonsOf(DrawTool tool) const;
    WhiteBarButton *buttonById(const QString &id) const;
    int getStatus() const { return status; }

signals:
    // The id reads "tool_value", as in "2_5" for colour 5. Choosing the current value again sends
    // nothing.
    void changeFrontDrawAreaToolState(QString buttonId, PagePosition pagePosition);

private slots:
    void setCheckedLineModeBarButtons(QString id);
    void setCheckedLineWeightBarButtons(QString id);
    void setCheckedLineColorBarButtons(QString id);
    void enabledPenDefaultColor();
    void enabledMarkerDefaultColor();
    void enabledPenDefaultWeight();
    void enabledMarkerDefaultWeight();

private:
    QWidget *createPage(const QSize &size);
    WhiteBarButton *createButton(QWidget *page, QList<WhiteBarButton *> &list, const QString &id, const QString &icon,
                                 const QString &checkedIcon, bool checked,
                                 void (ReaderDrawSubToolPopupBar::*setter)(QString));
    void createLineModeBar();
    void createLineWeightBar();
    void createLineColorBar();
    void createStackedLayout();
    bool updateDrawState(const QString &id);
    void setCheckedBarButtons(const QString &id, const QList<WhiteBarButton *> &buttons);
    void showLineColorButtons(int forStatus);
    void checkCurrentLineWeightButton();

    int currentDrawTool = 0;
    const QSize buttonSize{180, 60};
    // Each size follows from the buttons plus one pixel gaps and margins: two buttons need 2 * 60
    // + 1 + 2 = 123, three need 184, four need 245, and the width is 180 + 2. Change them together
    // with buttonSize.
    const QSize lineModeSize{182, 123};
    const QSize lineWeightSize{182, 184};
    const QSize lineColorSize{182, 245};
    PagePosition pagePosition;
    QWidget *lineModePage = nullptr;
    QWidget *lineWeightPage = nullptr;
    QWidget *lineColorPage = nullptr;
    QList<WhiteBarButton *> lineModeButtons;
    QList<WhiteBarButton *> lineWeightButtons;
    QList<WhiteBarButton *> lineColorButtons;
    QStackedLayout *stackedLayout = nullptr;
    QVariantMap drawState;
    // The same buttons as in lineWeightButtons, reached by position because their ids change with
    // the status.
    WhiteBarButton *weightButtons[3] = {nullptr, nullptr, nullptr};
    int status = 2;
};
