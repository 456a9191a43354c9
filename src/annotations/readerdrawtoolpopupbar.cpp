/*
 * Lays out a dark bar of seven buttons for drawing on one page side and reports clicks as signals
 * that carry that side. showPopupBar fits the bar to pen or marker and asks for that tool's
 * default colour and weight when the tool changes. In the other direction, changeDrawToolIcon
 * takes a "tool_value" id and updates the picture of the matching button, so the bar displays the
 * current choices without storing them.
 */
#include "annotations/readerdrawtoolpopupbar.h"

#include "foundation/blackbarbutton.h"
#include "foundation/iconpaths.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QPalette>

ReaderDrawToolPopupBar::ReaderDrawToolPopupBar(PagePosition position, QWidget *parent)
    : QWidget(parent)
    , pagePosition(position)
{
    // The exact room for the buttons: 40 + 6 * 60 wide, plus six gaps and two margins of one
    // pixel, makes 408; the height is 60 + 2.
    setMinimumSize(408, 62);
    setMaximumSize(408, 62);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    QPalette pal = palette();
    pal.setColor(QPalette::All, QPalette::Window, QColor(QStringLiteral("#222222")));
    setPalette(pal);
    setAutoFillBackground(true);

    // Created before the buttons because makeButton adds each one to it.
    layout = new QHBoxLayout();
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(1);
    // The buttons are added in the same order for both sides; the direction alone mirrors them,
    // which puts the close button at the left end for PagePositionLeft and at the right end
    // otherwise.
    layout->setDirection(pagePosition == PagePositionLeft ? QBoxLayout::LeftToRight : QBoxLayout::RightToLeft);

    // The close and delete-all buttons get no picture here, since theirs depends on the tool and
    // is set in showPopupBar.
    closeButton = makeButton(QStringLiteral("0"), 40, QString());
    lineModeButton = makeButton(QStringLiteral("1"), 60, IconPaths::getFreeLinesIcon());
    // Weight 1 and colour 2 are also the starting state of ReaderDrawSubToolPopupBar, which
    // signals only changes; other pictures here would stay out of step until a different value is
    // picked.
    lineWeightButton = makeButton(QStringLiteral("2"), 60, IconPaths::getWeightIcon(1));
    lineColorButton = makeButton(QStringLiteral("3"), 60, IconPaths::getMarkerColorIcon(2, false));
    singleDeleteButton = makeButton(QStringLiteral("4"), 60, IconPaths::getSingleDeleteIcon(false));
    singleDeleteButton->setCheckable(true, IconPaths::getSingleDeleteIcon(true));
    deleteAllButton = makeButton(QStringLiteral("5"), 60, QString());
    doneButton = makeButton(QStringLiteral("6"), 60, IconPaths::getCheckDoneIcon());
    setLayout(layout);

    connect(closeButton, &BlackBarButton::clicked, this, &ReaderDrawToolPopupBar::closeButtonClickedSlot);
    connect(lineModeButton, &BlackBarButton::clicked, this, &ReaderDrawToolPopupBar::lineModeButtonClickedSlot);
    connect(lineWeightButton, &BlackBarButton::clicked, this, &ReaderDrawToolPopupBar::lineWeightButtonClickedSlot);
    connect(lineColorButton, &BlackBarButton::clicked, this, &ReaderDrawToolPopupBar::lineColorButtonClickedSlot);
    connect(singleDeleteButton, &BlackBarButton::clicked, this, &ReaderDrawToolPopupBar::singleDeleteButtonClickedSlot);
    connect(deleteAllButton, &BlackBarButton::clicked, this, &ReaderDrawToolPopupBar::deleteAllButtonClickedSlot);
}

// An empty icon path leaves the button without a picture and without the iconPath property.
BlackBarButton *ReaderDrawToolPopupBar::makeButton(const QString &id, int width, const QString &icon)
{
    auto *button = new BlackBarButton(true, nullptr);
    button->setId(id);
    if (!icon.isEmpty())
        setButtonIcon(button, icon);
    button->setMinimumSize(width, 60);
    button->setMaximumSize(width, 60);
    layout->addWidget(button);
    return button;
}

void ReaderDrawToolPopupBar::setButtonIcon(BlackBarButton *button, const QString &path)
{
    button->setIcon(path);
    // Kept beside the button so that the shown picture can be read back.
    button->setProperty("iconPath", path);
}

// The numbers are the ids given in the constructor; any other number yields nullptr.
BlackBarButton *ReaderDrawToolPopupBar::button(int id) const
{
    switch (id) {
    case 0:
        return closeButton;
    case 1:
        return lineModeButton;
    case 2:
        return lineWeightButton;
    case 3:
        return lineColorButton;
    case 4:
        return singleDeleteButton;
    case 5:
        return deleteAllButton;
    case 6:
        return doneButton;
    default:
        return nullptr;
    }
}

void ReaderDrawToolPopupBar::showPopupBar(DrawToolPopupBarStatus newStatus)
{
    // Showing the same tool again returns before the default signals, so the colour and weight
    // picked earlier are kept.
    if (static_cast<int>(newStatus) == status) {
        show();
        return;
    }
    switch (newStatus) {
    case MARKER:
        qWarning().noquote() << "ReaderDrawToolPopupBar::showPopupBar  ::  case : MARKER";
        setButtonIcon(closeButton, IconPaths::getMarkerOffIcon());
        setButtonIcon(deleteAllButton, IconPaths::getMarkerDeleteAllIcon());
        // The defaults are requested while status still holds the previous tool and before this
        // call shows the bar.
        emit enabledMarkerDefaultColor();
        emit enabledMarkerDefaultWeight();
        break;
    case PEN:
        qWarning().noquote() << "ReaderDrawToolPopupBar::showPopupBar  ::  case : PEN";
        setButtonIcon(closeButton, IconPaths::getPenOffIcon());
        setButtonIcon(deleteAllButton, IconPaths::getPenDeleteAllIcon());
        emit enabledPenDefaultColor();
        emit enabledPenDefaultWeight();
        break;
    default:
        qWarning().noquote() << "ReaderDrawToolPopupBar::showPopupBar  ::  switch-case DEFAULT";
        break;
    }
    status = static_cast<int>(newStatus);
    show();
}

void ReaderDrawToolPopupBar::hidePopupBar()
{
    // Switches single delete off on hiding, so that the bar does not come back with the button
    // still checked.
    if (singleDeleteButton->isChecked())
        singleDeleteButton->toggle();
    hide();
}

// Takes the ids of the sub-tool bar. An id without an underscore, an unknown tool or a weight or
// colour out of range leaves the pictures as they are.
void ReaderDrawToolPopupBar::changeDrawToolIcon(QString buttonId)
{
    const QStringList parts = buttonId.split(QLatin1Char('_'));
    if (parts.size() < 2)
        return;
    const int tool = parts.at(0).toInt();
    const int value = parts.at(1).toInt();
    switch (tool) {
    case DrawToolLineMode:
        setButtonIcon(lineModeButton, value == 0 ? IconPaths::getFreeLinesIcon() : IconPaths::getStraightLinesIcon());
        break;
    case DrawToolLineWeight:
        // Pen weights 3 to 5 reuse the pictures of 0 to 2: "1_4" shows picture 4 % 3 = 1.
        if (value >= 0 && value <= 5)
            setButtonIcon(lineWeightButton, IconPaths::getWeightIcon(value % 3));
        break;
    case DrawToolLineColor:
        // Accepts just the values the sub-tool bar offers, 0 and 2 to 8; there is no colour button
        // with value 1.
        if (value >= 0 && value <= 8 && value != 1)
            setButtonIcon(lineColorButton, IconPaths::getMarkerColorIcon(value, false));
        break;
    default:
        break;
    }
}

void ReaderDrawToolPopupBar::closeButtonClickedSlot() { emit closeButtonClicked(pagePosition); }

// Sends tool, side and status together, enough for a receiver to choose the page and the pen or
// marker variant of the sub-tool bar.
void ReaderDrawToolPopupBar::lineModeButtonClickedSlot()
{
    emit lineModeButtonClicked(lineModeButton->getId(), DrawToolLineMode, pagePosition,
                               static_cast<DrawToolPopupBarStatus>(status));
}

void ReaderDrawToolPopupBar::lineWeightButtonClickedSlot()
{
    emit lineWeightButtonClicked(lineWeightButton->getId(), DrawToolLineWeight, pagePosition,
                                 static_cast<DrawToolPopupBarStatus>(status));
}

void ReaderDrawToolPopupBar::lineColorButtonClickedSlot()
{
    emit lineColorButtonClicked(lineColorButton->getId(), DrawToolLineColor, pagePosition,
                                static_cast<DrawToolPopupBarStatus>(status));
}

// Only the side is sent, not whether the button is now checked.
void ReaderDrawToolPopupBar::singleDeleteButtonClickedSlot() { emit singleDeleteButtonClicked(pagePosition); }
void ReaderDrawToolPopupBar::deleteAllButtonClickedSlot() { emit deleteAllButtonClicked(pagePosition); }
