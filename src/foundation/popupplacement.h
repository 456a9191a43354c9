#pragma once

class QWidget;

// Where the program's popups open when nothing else places them: centred
// over a widget of the program (the main window), so that they never open
// at the screen's corner where no window manager places them.
namespace PopupPlacement {

// Moves the popup so that it is centred over `over`, as it lies on screen.
// Without `over`, or while it is not visible, the popup is centred on the
// available area of the primary screen. A popup that is not a window of its
// own is moved within its parent.
void centreOver(QWidget *popup, const QWidget *over);

// The program's main window: the first visible top-level main window, else
// null.
QWidget *mainWindow();

// centreOver with the main window.
void centreOverMainWindow(QWidget *popup);

} // namespace PopupPlacement
