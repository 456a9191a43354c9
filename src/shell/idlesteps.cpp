#include "shell/idlesteps.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

IdleSteps::IdleSteps(QWidget *window, int quietMs, QVector<std::function<void()>> steps, QObject *parent)
    : QObject(parent)
    , m_window(window)
    , m_steps(std::move(steps))
{
    m_quiet.setSingleShot(true);
    m_quiet.setInterval(quietMs);
    connect(&m_quiet, &QTimer::timeout, this, &IdleSteps::runNext);
    // A repaint paints the window's widget (an update that paints nothing,
    // of a hidden child, does not count); input comes to its window. The
    // quiet is counted from the window's next paint: before it the window
    // is still to be drawn.
    if (m_window) {
        m_window->installEventFilter(this);
        m_windowHandle = m_window->windowHandle();
        if (m_windowHandle)
            m_windowHandle->installEventFilter(this);
        // Without the window the steps are left to the quiet alone.
        connect(m_window, &QObject::destroyed, this, [this] {
            if (!m_steps.isEmpty())
                m_quiet.start();
        });
    } else {
        m_quiet.start();
    }
}

IdleSteps::~IdleSteps()
{
    if (m_window)
        m_window->removeEventFilter(this);
    if (m_windowHandle)
        m_windowHandle->removeEventFilter(this);
}

void IdleSteps::finish()
{
    m_quiet.stop();
    // A step may finish the steps itself: each is taken off the list first.
    while (!m_steps.isEmpty()) {
        const std::function<void()> step = m_steps.takeFirst();
        step();
    }
    deleteLater();
}

bool IdleSteps::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Paint:
    case QEvent::MouseButtonPress:
    case QEvent::KeyPress:
        // Another quiet interval before the next step.
        if (!m_steps.isEmpty())
            m_quiet.start();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void IdleSteps::runNext()
{
    if (!m_steps.isEmpty()) {
        const std::function<void()> step = m_steps.takeFirst();
        step();
    }
    if (m_steps.isEmpty())
        deleteLater();
    else
        m_quiet.start();
}
