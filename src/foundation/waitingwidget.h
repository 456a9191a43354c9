#pragma once

#include <QSize>
#include <QWidget>

class QMovie;

// A fixed-size white box that plays the waiting animation in its centre
// from construction until it is destroyed.
class WaitingWidget : public QWidget
{
    Q_OBJECT
public:
    explicit WaitingWidget(QSize size, QWidget *parent = nullptr);
    ~WaitingWidget() override;

private:
    QMovie *m_movie = nullptr;
};
