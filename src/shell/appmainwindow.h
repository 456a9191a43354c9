#pragma once

#include <QMainWindow>
#include <QPointer>

#include <future>

// The program's one window. The master controller puts its page of screens
// in as the central widget and installs the tool bar of the mode shown.
class AppMainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit AppMainWindow(QWidget *parent = nullptr);
    ~AppMainWindow() override;

    // The exit code that makes the entry build the whole application again.
    static constexpr int RESTART_CODE = -123456789;

    // Before the window first shows: the memory it is drawn into, at the
    // size of its screen, is made ready on a worker (the system makes and
    // clears each of its pages the first time it is written, otherwise in
    // the window's first paint). Nothing is shown; the window waits for the
    // worker before it shows, and the memory stays the window's (at most
    // as large as its screen, the window keeps it). Does nothing once the
    // window is shown or when its window system gives no such memory.
    void prepareDrawingMemory();
    // True while the worker of prepareDrawingMemory may still be writing.
    bool preparingDrawingMemory() const;

    void setVisible(bool visible) override;

    // The file of the window's icon, read when the window first shows (the
    // first picture read loads the image readers, which the start reads
    // its other pictures with on a worker meanwhile), or by prepareIcon.
    void setIconFile(const QString &path);
    // The icon set now, before the window first shows, so that its showing
    // after the login only maps it. Does nothing once it is set.
    void prepareIcon();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    // Once, after the window's first exposure has been drawn.
    void firstDrawn();

public slots:
    // Ends the event loop with the restart code (after a logout).
    void restartSlot();

private:
    void waitForDrawingMemory();
    void showAwaitedContents();
    void drawHoverUnderPointer();
    void tellFirstDrawn();

    std::future<void> m_drawingMemory;
    bool m_shownOnce = false;
    bool m_firstDrawnTold = false;
    bool m_iconSet = false;
    QString m_iconFile;
    // From the first showing, maximized or full screen, until the window is
    // first exposed: the central widget, hidden until then.
    QPointer<QWidget> m_contentsAwaitingExpose;
    // The widget drawn under the pointer in the first paint, until the
    // pointer's coming is told or HOVER_CHECK_MS have passed.
    QPointer<QWidget> m_hoverDrawn;
    static constexpr int HOVER_CHECK_MS = 1000;
};
