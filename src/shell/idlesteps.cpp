#include "shell/idlesteps.h"

#include <QCoreApplication>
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
    // A repaint paints some widget of the window (an update that paints
    // nothing, of a hidden child, does not count; nor does the window's own
    // widget always paint, when children that paint every pixel of theirs
    // cover it); input comes to its window. The quiet is counted from the
    // window's next paint: before it the window is still to be drawn.
    if (m_window) {
        m_windowHandle = m_window->windowHandle();
        if (QCoreApplication::instance())
            QCoreApplication::instance()->installEventFilter(this);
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
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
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
        if (!m_steps.isEmpty() && m_window
            && (watched == m_windowHandle
                || (watched->isWidgetType() && static_cast<QWidget *>(watched)->window() == m_window)))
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
