#include "shell/appmainwindow.h"

#include <QBackingStore>
#include <QCoreApplication>
#include <QImage>
#include <QScreen>

AppMainWindow::AppMainWindow(QWidget *parent)
    : QMainWindow(parent)
{}

AppMainWindow::~AppMainWindow() { waitForDrawingMemory(); }

void AppMainWindow::prepareDrawingMemory()
{
    if (isVisible() || m_drawingMemory.valid())
        return;
    winId();
    QScreen *shownOn = screen();
    QBackingStore *store = backingStore();
    if (!shownOn || !store)
        return;
    store->resize(shownOn->geometry().size());
    auto *image = dynamic_cast<QImage *>(store->paintDevice());
    if (!image || image->isNull())
        return;
    // One byte a page is enough; the first paint draws every pixel.
    auto *bits = const_cast<uchar *>(image->constBits());
    const qsizetype bytes = image->sizeInBytes();
    m_drawingMemory = std::async(std::launch::async, [bits, bytes] {
        for (qsizetype at = 0; at < bytes; at += 4096)
            bits[at] = 0xff;
    });
}

bool AppMainWindow::preparingDrawingMemory() const
{
    return m_drawingMemory.valid() && m_drawingMemory.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
}

void AppMainWindow::waitForDrawingMemory()
{
    if (m_drawingMemory.valid())
        m_drawingMemory.get();
}

void AppMainWindow::setVisible(bool visible)
{
    // The backing store is the window's to draw into again.
    if (visible)
        waitForDrawingMemory();
    QMainWindow::setVisible(visible);
}

void AppMainWindow::restartSlot() { QCoreApplication::exit(RESTART_CODE); }
