#pragma once

#include <QMainWindow>

// The program's one window. The master controller puts its page of screens
// in as the central widget and installs the tool bar of the mode shown.
class AppMainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit AppMainWindow(QWidget *parent = nullptr);

    // The exit code that makes the entry build the whole application again.
    static constexpr int RESTART_CODE = -123456789;

public slots:
    // Ends the event loop with the restart code (after a logout).
    void restartSlot();
};
