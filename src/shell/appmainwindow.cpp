#include "shell/appmainwindow.h"

#include "foundation/imagefiles.h"

#include <QBackingStore>
#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QIcon>
#include <QImage>
#include <QScreen>
#include <QTimer>
#include <QWindow>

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
    // Shown maximized or full screen for the first time, the window is laid
    // out at the size it is given, and the window manager's answer, the
    // final size, comes a moment later, before the window is first drawn:
    // its contents would be laid out twice. They are laid out once, when
    // the window is first to be drawn, at the size it then has.
    QWidget *contents = centralWidget();
    const bool firstShow = visible && !isVisible() && !m_shownOnce;
    if (firstShow && contents && !contents->isHidden()
        && (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) {
        contents->hide();
        m_contentsAwaitingExpose = contents;
    }
    if (firstShow) {
        prepareIcon();
        // Its exposures are watched until the first.
        winId();
        windowHandle()->installEventFilter(this);
    }
    if (visible)
        m_shownOnce = true;
    else if (m_contentsAwaitingExpose)
        showAwaitedContents();
    QMainWindow::setVisible(visible);
    if (visible && isVisible() && windowHandle()->isExposed()) {
        if (m_contentsAwaitingExpose)
            showAwaitedContents();
        tellFirstDrawn();
    }
}

void AppMainWindow::setIconFile(const QString &path)
{
    m_iconFile = path;
    m_iconSet = false;
    if (m_shownOnce)
        prepareIcon();
}

void AppMainWindow::prepareIcon()
{
    if (m_iconSet || m_iconFile.isEmpty())
        return;
    m_iconSet = true;
    setWindowIcon(ImageFiles::icon(m_iconFile));
}

void AppMainWindow::tellFirstDrawn()
{
    if (m_firstDrawnTold)
        return;
    m_firstDrawnTold = true;
    windowHandle()->removeEventFilter(this);
    // Queued: the exposure is drawn once its event has been delivered.
    QMetaObject::invokeMethod(this, &AppMainWindow::firstDrawn, Qt::QueuedConnection);
}

bool AppMainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_hoverDrawn.data()
        && (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverLeave)) {
        m_hoverDrawn->removeEventFilter(this);
        m_hoverDrawn.clear();
        // Drawn under the pointer already.
        if (event->type() == QEvent::HoverEnter)
            return true;
    }
    if (event->type() == QEvent::Expose && watched == windowHandle() && windowHandle()->isExposed()) {
        if (m_contentsAwaitingExpose)
            showAwaitedContents();
        tellFirstDrawn();
    }
    return QMainWindow::eventFilter(watched, event);
}

void AppMainWindow::showAwaitedContents()
{
    if (QWidget *contents = m_contentsAwaitingExpose.data()) {
        m_contentsAwaitingExpose.clear();
        if (contents == centralWidget()) {
            contents->show();
            // Each widget shown asks to be drawn, later: taken now, those
            // requests fall into the paint that comes with this exposure.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateLater);
            if (isVisible())
                drawHoverUnderPointer();
        }
    }
}

void AppMainWindow::drawHoverUnderPointer()
{
    // The pointer may already lie over a widget that draws itself otherwise
    // under it (a button) when the window first shows. Told so only once the
    // window is drawn, that widget would be drawn a second time at once,
    // after waiting for the window system to have taken the first drawing:
    // it is drawn under the pointer in the first paint instead, and the news
    // of the pointer's coming, when it comes, draws nothing more.
    const QPoint at = mapFromGlobal(QCursor::pos());
    QWidget *under = rect().contains(at) ? childAt(at) : nullptr;
    while (under && !under->testAttribute(Qt::WA_Hover))
        under = under->parentWidget() == this ? nullptr : under->parentWidget();
    if (!under || under->underMouse())
        return;
    under->setAttribute(Qt::WA_UnderMouse);
    m_hoverDrawn = under;
    under->installEventFilter(this);
    // Should the pointer's coming not be told (it left at once), the widget
    // is drawn again as the pointer is.
    QTimer::singleShot(HOVER_CHECK_MS, this, [this] {
        QWidget *w = m_hoverDrawn.data();
        m_hoverDrawn.clear();
        if (!w)
            return;
        w->removeEventFilter(this);
        if (!w->rect().contains(w->mapFromGlobal(QCursor::pos()))) {
            w->setAttribute(Qt::WA_UnderMouse, false);
            w->update();
        }
    });
}

void AppMainWindow::restartSlot() { QCoreApplication::exit(RESTART_CODE); }
