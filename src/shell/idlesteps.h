#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QVector>

#include <functional>

class QWidget;
class QWindow;

// Work that can wait for the screen to settle, done where it delays nothing
// the user sees: the steps run one at a time, each once the window, after
// it has painted, has gone a quiet interval without repainting and without
// a press of a key or a button. finish runs what is left at once, for the
// moment the work is needed. The object deletes itself after the last step.
class IdleSteps : public QObject
{
    Q_OBJECT

public:
    IdleSteps(QWidget *window, int quietMs, QVector<std::function<void()>> steps, QObject *parent = nullptr);
    ~IdleSteps() override;

    void finish();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void runNext();

    QPointer<QWidget> m_window;
    QPointer<QWindow> m_windowHandle;
    QTimer m_quiet;
    QVector<std::function<void()>> m_steps;
};
