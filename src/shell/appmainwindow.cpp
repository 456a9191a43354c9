#include "shell/appmainwindow.h"

#include <QCoreApplication>

AppMainWindow::AppMainWindow(QWidget *parent)
    : QMainWindow(parent)
{}

void AppMainWindow::restartSlot() { QCoreApplication::exit(RESTART_CODE); }
