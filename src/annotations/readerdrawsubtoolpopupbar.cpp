/*
 * Builds three stacked pages of buttons, for line mode, weight and colour, and keeps the current
 * choice of each in drawState. Every button has an id of the form "tool_value", and that id drives
 * everything: a click hands it to a setter, updateDrawState parses and stores it, the page's check
 * marks follow, and a signal passes it on. Pen and marker share the pages. setPopupBarStatus
 * adapts them by showing one of two colour sets and by giving the three weight buttons new ids and
 * pictures.
 */
#include "annotations/readerdrawsubtoolpopupbar.h"

#include "annotations/whitebarbutton.h"
#include "foundation/iconpaths.h"

#include <QPalette>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

const QString kMode = QStringLiteral("Line_Mode");
const QString kWeight = QStringLiteral("Line_Weight");
const QString kColor = QStringLiteral("Line_Color");

// Colour values of the two sets, top to bottom.
const int kMarkerColors[4] = {3, 2, 4, 0};
// Pen values start at 5 and marker values stay below it; showLineColorButtons tells the sets apart
// by that limit alone. A value ends up in the button id, so 6 becomes "2_6".
const int kPenColors[4] = {5, 6, 7, 8};

} // namespace

// The pages have to exist before createStackedLayout, which adds them to the stack.
ReaderDrawSubToolPopupBar::ReaderDrawSubToolPopupBar(PagePosition position, QWidget *parent)
    : QWidget(parent)
    , pagePosition(position)
{
    createLineModeBar();
    createLineWeightBar();
    createLineColorBar();
    createStackedLayout();
    currentDrawTool = 0;
    stackedLayout->setCurrentIndex(0);
    // These values mirror the buttons created as checked: "0_0", "1_1" and "2_2". If they
    // differed, a click on the unmarked stored value would count as no change and leave the marks
    // wrong.
    drawState.insert(kMode, 0);
    drawState.insert(kWeight, 1);
    drawState.insert(kColor, 2);
    setMinimumSize(lineModeSize);
    setMaximumSize(lineModeSize);
}

// The page starts without a parent; createStackedLayout later makes it a child of the bar. Its one
// pixel margins and spacing are counted in the page sizes of the header.
QWidget *ReaderDrawSubToolPopupBar::createPage(const QSize &size)
{
    auto *page = new QWidget();
    page->setMinimumSize(size);
    page->setMaximumSize(size);
    QPalette pal = page->palette();
    pal.setColor(QPalette::All, QPalette::Window, QColor(QStringLiteral("#D0D0D0")));
    page->setPalette(pal);
    page->setAutoFillBackground(true);
    auto *layout = new QVBoxLayout();
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(1);
    page->setLayout(layout);
    return page;
}

// Appends the button to the list its setter later walks to move the check mark, so list and setter
// must belong to the same tool. The setter takes the argument of clicked as the button id.
WhiteBarButton *ReaderDrawSubToolPopupBar::createButton(QWidget *page, QList<WhiteBarButton *> &list, const QString &id,
                                                        const QString &icon, const QString &checkedIcon, bool checked,
                                                        void (ReaderDrawSubToolPopupBar::*setter)(QString))
{
    auto *button = new WhiteBarButton(true, nullptr);
    button->setId(id);
    button->setIcon(icon);
    button->setCheckable(true, checkedIcon);
    button->showChecked(checked);
    button->setMinimumSize(buttonSize);
    button->setMaximumSize(buttonSize);
    list.append(button);
    page->layout()->addWidget(button);
    connect(button, &WhiteBarButton::clicked, this, setter);
    return button;
}

void ReaderDrawSubToolPopupBar::createLineModeBar()
{
    lineModePage = createPage(lineModeSize);
    createButton(lineModePage, lineModeButtons, QStringLiteral("0_0"), IconPaths::getFreeLinesStateIcon(false),
                 IconPaths::getFreeLinesStateIcon(true), true,
                 &ReaderDrawSubToolPopupBar::setCheckedLineModeBarButtons);
    createButton(lineModePage, lineModeButtons, QStringLiteral("0_1"), IconPaths::getStraightLinesStateIcon(false),
                 IconPaths::getStraightLinesStateIcon(true), false,
                 &ReaderDrawSubToolPopupBar::setCheckedLineModeBarButtons);
}

void ReaderDrawSubToolPopupBar::createLineWeightBar()
{
    lineWeightPage = createPage(lineWeightSize);
    for (int i = 0; i < 3; ++i) {
        // Also kept by position, since setPopupBarStatus changes the ids and needs a fixed way to
        // reach the three buttons.
        weightButtons[i] =
            createButton(lineWeightPage, lineWeightButtons, QStringLiteral("1_%1").arg(i),
                         IconPaths::getMarkerWeightIcon(i, false), IconPaths::getMarkerWeightIcon(i, true), i == 1,
                         &ReaderDrawSubToolPopupBar::setCheckedLineWeightBarButtons);
    }
}

// Both colour sets go into one page and one list, eight buttons in all, though the page is only as
// high as four. showLineColorButtons hides the other set. "2_2" and "2_5" both start checked, one
// in each set.
void ReaderDrawSubToolPopupBar::createLineColorBar()
{
    lineColorPage = createPage(lineColorSize);
    for (int v : kMarkerColors)
        createButton(lineColorPage, lineColorButtons, QStringLiteral("2_%1").arg(v),
                     IconPaths::getMarkerColorIcon(v, false), IconPaths::getMarkerColorIcon(v, true), v == 2,
                     &ReaderDrawSubToolPopupBar::setCheckedLineColorBarButtons);
    for (int v : kPenColors)
        createButton(lineColorPage, lineColorButtons, QStringLiteral("2_%1").arg(v),
                     IconPaths::getMarkerColorIcon(v, false), IconPaths::getMarkerColorIcon(v, true), v == 5,
                     &ReaderDrawSubToolPopupBar::setCheckedLineColorBarButtons);
}

void ReaderDrawSubToolPopupBar::createStackedLayout()
{
    // The bar's layout before the pages go in: a page shown by the layout
    // is then the bar's child, never a window of its own.
    stackedLayout = new QStackedLayout(this);
    // The order matters: setCurrentDrawTool uses the DrawTool value directly as the index of the
    // page.
    stackedLayout->addWidget(lineModePage);
    stackedLayout->addWidget(lineWeightPage);
    stackedLayout->addWidget(lineColorPage);
}

QList<WhiteBarButton *> ReaderDrawSubToolPopupBar::buttonsOf(DrawTool tool) const
{
    switch (tool) {
    case DrawToolLineMode:
        return lineModeButtons;
    case DrawToolLineWeight:
        return lineWeightButtons;
    case DrawToolLineColor:
        return lineColorButtons;
    }
    return {};
}

// Weight ids depend on the status: "1_4" is found only while the pen's ids are set, "1_1" only
// with the marker's. An unknown id gives nullptr.
WhiteBarButton *ReaderDrawSubToolPopupBar::buttonById(const QString &id) const
{
    for (const auto &list : {lineModeButtons, lineWeightButtons, lineColorButtons})
        for (WhiteBarButton *b : list)
            if (b->getId() == id)
                return b;
    return nullptr;
}

// Returns true only if the id changed the state. With colour 2 stored, "2_5" selects Line_Color,
// differs from 2, is stored and gives true; a second "2_5" gives false. An id without an
// underscore or with a tool number outside 0 to 2 changes nothing.
bool ReaderDrawSubToolPopupBar::updateDrawState(const QString &id)
{
    const QStringList parts = id.split(QLatin1Char('_'));
    if (parts.size() < 2)
        return false;
    QString key;
    switch (parts.at(0).toInt()) {
    case 0:
        key = kMode;
        break;
    case 1:
        key = kWeight;
        break;
    case 2:
        key = kColor;
        break;
    default:
        return false;
    }
    // Compared as numbers because the constructor stores ints while later choices are stored as
    // strings.
    if (parts.at(1).toInt() == drawState.value(key).toInt())
        return false;
    drawState.insert(key, parts.at(1));
    return true;
}

// Picking the value already held only closes the bar, with no signal. A new value marks the one
// button whose id matches and clears the rest of the list.
void ReaderDrawSubToolPopupBar::setCheckedBarButtons(const QString &id, const QList<WhiteBarButton *> &buttons)
{
    if (updateDrawState(id)) {
        for (WhiteBarButton *b : buttons)
            b->showChecked(b->getId() == id);
        // Sent after drawState is updated, so a receiver that calls getCurrentDrawState sees the
        // new choice.
        emit changeFrontDrawAreaToolState(id, pagePosition);
    }
    hide();
}

void ReaderDrawSubToolPopupBar::setCheckedLineModeBarButtons(QString id) { setCheckedBarButtons(id, lineModeButtons); }
void ReaderDrawSubToolPopupBar::setCheckedLineWeightBarButtons(QString id)
{
    setCheckedBarButtons(id, lineWeightButtons);
}
void ReaderDrawSubToolPopupBar::setCheckedLineColorBarButtons(QString id)
{
    setCheckedBarButtons(id, lineColorButtons);
}

// The defaults take the same path as a click: they hide the bar and signal a change only if the
// value differs. Weights 4 and 1 both stand for the middle button. If the ids on the buttons still
// belong to the other tool, no button matches and all marks go out until setPopupBarStatus sets
// them again.
void ReaderDrawSubToolPopupBar::enabledPenDefaultColor() { setCheckedLineColorBarButtons(QStringLiteral("2_5")); }
void ReaderDrawSubToolPopupBar::enabledMarkerDefaultColor() { setCheckedLineColorBarButtons(QStringLiteral("2_2")); }
void ReaderDrawSubToolPopupBar::enabledPenDefaultWeight() { setCheckedLineWeightBarButtons(QStringLiteral("1_4")); }
void ReaderDrawSubToolPopupBar::enabledMarkerDefaultWeight() { setCheckedLineWeightBarButtons(QStringLiteral("1_1")); }

void ReaderDrawSubToolPopupBar::setCurrentDrawTool(DrawTool tool)
{
    stackedLayout->setCurrentIndex(static_cast<int>(tool));
    // The pages differ in height, so the bar is resized along with the switch.
    const QSize size = tool == DrawToolLineColor ? lineColorSize
        : tool == DrawToolLineWeight             ? lineWeightSize
                                                 : lineModeSize;
    setMinimumSize(size);
    setMaximumSize(size);
    currentDrawTool = static_cast<int>(tool);
}

DrawTool ReaderDrawSubToolPopupBar::getCurrentDrawTool() const { return static_cast<DrawTool>(currentDrawTool); }

QVariantMap ReaderDrawSubToolPopupBar::getCurrentDrawState() const { return drawState; }

// A button stays visible when its set fits the status: "2_6" yields 6, a pen colour, shown for PEN
// and hidden for any other status.
void ReaderDrawSubToolPopupBar::showLineColorButtons(int forStatus)
{
    const bool pen = forStatus == PEN;
    for (WhiteBarButton *b : qAsConst(lineColorButtons)) {
        const int v = b->getId().section(QLatin1Char('_'), 1).toInt();
        const bool penButton = v >= 5;
        b->setVisible(pen == penButton);
    }
}

// Weights 0 to 2 and 3 to 5 share the three buttons, so 4 marks button 4 % 3 = 1. It only sets a
// mark; the caller has to clear the old ones first.
void ReaderDrawSubToolPopupBar::checkCurrentLineWeightButton()
{
    const int w = drawState.value(kWeight).toInt();
    if (w < 0 || w > 5)
        return;
    weightButtons[w % 3]->showChecked(true);
}

void ReaderDrawSubToolPopupBar::setPopupBarStatus(DrawToolPopupBarStatus newStatus)
{
    showLineColorButtons(newStatus);
    // For an unchanged status the weight ids and pictures already fit, so showing the bar is
    // enough.
    if (static_cast<int>(newStatus) == status) {
        show();
        return;
    }
    // PEN turns the ids into "1_3" to "1_5", otherwise they are "1_0" to "1_2"; a click thus
    // reports a weight that also tells the tool.
    const int base = newStatus == PEN ? 3 : 0;
    for (int i = 0; i < 3; ++i) {
        weightButtons[i]->setId(QStringLiteral("1_%1").arg(base + i));
        weightButtons[i]->setNormalIcon(IconPaths::getMarkerWeightIcon(base + i, false));
        weightButtons[i]->setCheckedIcon(IconPaths::getMarkerWeightIcon(base + i, true));
    }
    for (int i = 0; i < 3; ++i)
        weightButtons[i]->showChecked(false);
    status = static_cast<int>(newStatus);
    checkCurrentLineWeightButton();
    show();
}
