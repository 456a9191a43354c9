/*
 * Switches a fixed-height tool bar between a normal and a selection set of buttons and turns
 * clicks into signals, without touching the tiles itself. A release on the selection button flips
 * its check state, buttonClicked carries the new state to the bar, the bar swaps the visible sets
 * and then tells its listener. Cancel takes the opposite way through resetButtons. The selected
 * total comes in from outside through setSelectedNumber, which also decides whether delete is
 * enabled.
 */
#include "shell/archive/archivetoolbar.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>

// ---- ArchiveToolBarButton --------------------------------------------------------

ArchiveToolBarButton::ArchiveToolBarButton(const QString &iconPath, const QString &hoverIconPath, QWidget *parent)
    : QToolButton(parent)
    , normalIcon(iconPath)
    , hoverIcon(hoverIconPath)
{
    setIcon(normalIcon);
    // Without this setChecked has no effect, and the state reported would stay false.
    setCheckable(true);
}

// Changes the state without emitting buttonClicked, so resetting the bar does not start another
// mode switch.
void ArchiveToolBarButton::uncheck() { setChecked(false); }

void ArchiveToolBarButton::mouseReleaseEvent(QMouseEvent *event)
{
    // Not passed on: the button reports its state only through buttonClicked.
    event->accept();
    // The base class is not called, since its own click handling would also toggle the checkable
    // button. The state is flipped before the emit, so listeners receive the new one.
    setChecked(!isChecked());
    emit buttonClicked(isChecked());
}

void ArchiveToolBarButton::enterEvent(QEvent *event)
{
    setIcon(hoverIcon);
    QToolButton::enterEvent(event);
}

void ArchiveToolBarButton::leaveEvent(QEvent *event)
{
    setIcon(normalIcon);
    QToolButton::leaveEvent(event);
}

// ---- ArchiveToolBar --------------------------------------------------------------

ArchiveToolBar::ArchiveToolBar(QWidget *parent)
    : QToolBar(parent)
{
    setAutoFillBackground(true);
    setMovable(false);
    setMinimumHeight(40);
    setMaximumHeight(40);

    auto *leftSpacer = new QWidget;
    leftSpacer->resize(20, 20);
    cancelButton = new QToolButton;
    cancelButton->setText(tr("< Cancel"));
    auto *expander = new QWidget;
    // Takes up the free width, which keeps cancel at the left edge and pushes the later buttons to
    // the right.
    expander->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    selectionButton =
        new ArchiveToolBarButton(QStringLiteral(":/archive/icons/archive/tavor_archive_selection.png"),
                                 QStringLiteral(":/archive/icons/archive/tavor_archive_selection_hover.png"));
    countLabel = new QLabel(tr("0 items selected"));
    menuButton = new QToolButton;
    menuButton->setText(QStringLiteral("..."));
    deleteButton = new QToolButton;
    deleteButton->setIcon(QIcon(QStringLiteral(":/archive/icons/archive/tavor_archive_delete.png")));
    orderButton = new QToolButton;
    orderButton->setIcon(QIcon(QStringLiteral(":/archive/icons/archive/tavor_archive_order.png")));
    filterButton = new QToolButton;
    filterButton->setIcon(QIcon(QStringLiteral(":/archive/icons/archive/tavor_archive_filter.png")));
    auto *rightSpacer = new QWidget;
    rightSpacer->resize(20, 20);

    connect(cancelButton, &QToolButton::clicked, this, &ArchiveToolBar::cancelButtonClicked);
    connect(menuButton, &QToolButton::clicked, this, &ArchiveToolBar::showMenu);
    connect(selectionButton, &ArchiveToolBarButton::buttonClicked, this, &ArchiveToolBar::selectionButtonClicked_slot);
    connect(orderButton, &QToolButton::clicked, this, &ArchiveToolBar::orderButtonClicked);
    connect(filterButton, &QToolButton::clicked, this, &ArchiveToolBar::filterButtonClicked);
    connect(deleteButton, &QToolButton::clicked, this, &ArchiveToolBar::deleteSelected);

    addWidget(leftSpacer);
    // A widget in a tool bar is shown or hidden through the action addWidget returns, not through
    // its own setVisible, so these actions are kept.
    cancelButtonAction = addWidget(cancelButton);
    addWidget(expander);
    selectionButtonAction = addWidget(selectionButton);
    countLabelAction = addWidget(countLabel);
    menuButtonAction = addWidget(menuButton);
    deleteButtonAction = addWidget(deleteButton);
    orderButtonAction = addWidget(orderButton);
    filterButtonAction = addWidget(filterButton);
    addWidget(rightSpacer);

    // Starts in the normal set, the same one resetButtons restores. Delete is also disabled until
    // a nonzero total arrives.
    cancelButtonAction->setVisible(false);
    countLabelAction->setVisible(false);
    menuButtonAction->setVisible(false);
    deleteButtonAction->setVisible(false);
    deleteButtonAction->setEnabled(false);
}

QString ArchiveToolBar::countText() const { return countLabel->text(); }

// Safe to repeat: it sets fixed states and emits nothing of the bar's own. Cancelling relies on
// this, as the page calls it again in answer to selectionQuit.
void ArchiveToolBar::resetButtons()
{
    deleteButtonAction->setVisible(false);
    menuButtonAction->setVisible(false);
    countLabelAction->setVisible(false);
    cancelButtonAction->setVisible(false);
    selectionButtonAction->setVisible(true);
    orderButtonAction->setVisible(true);
    filterButtonAction->setVisible(true);
    // The button has to be unchecked here, or its next release would flip it to false and ask for
    // the normal set instead of selection.
    selectionButton->uncheck();
}

// With true, cancel, count, menu and delete appear while selection, order and filter vanish; false
// does the reverse. The selection button thus hides itself on entry, and cancel is the visible way
// out.
void ArchiveToolBar::selectionButtonClicked_slot(bool p_checked)
{
    deleteButtonAction->setVisible(p_checked);
    menuButtonAction->setVisible(p_checked);
    cancelButtonAction->setVisible(p_checked);
    countLabelAction->setVisible(p_checked);
    selectionButtonAction->setVisible(!p_checked);
    orderButtonAction->setVisible(!p_checked);
    filterButtonAction->setVisible(!p_checked);
    emit selectionButtonClicked();
}

void ArchiveToolBar::cancelButtonClicked()
{
    // The bar is back in its normal set before listeners hear of the exit.
    resetButtons();
    emit selectionQuit();
}

// A total of 3 reads "3 selected" and enables delete; 0 disables it, whether or not the button is
// visible.
void ArchiveToolBar::setSelectedNumber(int p_num)
{
    countLabel->setText(QString::number(p_num) + tr(" selected"));
    deleteButtonAction->setEnabled(p_num != 0);
}

QMenu *ArchiveToolBar::createSelectionMenu()
{
    // Has no parent, so it lives until the caller deletes it. Its entries only emit the bar's
    // signals.
    auto *menu = new QMenu;
    connect(menu->addAction(tr("Select all")), &QAction::triggered, this, &ArchiveToolBar::selectAll);
    connect(menu->addAction(tr("Deselect all")), &QAction::triggered, this, &ArchiveToolBar::deselectAll);
    return menu;
}

void ArchiveToolBar::showMenu()
{
    QMenu *menu = createSelectionMenu();
    // Blocks in its own event loop until the menu closes, with the menu's corner placed at the
    // button's top left. A chosen entry has emitted its signal by the time this returns.
    menu->exec(menuButton->mapToGlobal(QPoint(0, 0)));
    menu->deleteLater();
}
