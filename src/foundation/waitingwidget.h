#pragma once

#include <QSize>
#include <QWidget>

class QMovie;

// A fixed-size white box that plays the waiting animation in its centre
// whenever it is on screen (a hidden box spends no time on its frames).
class WaitingWidget : public QWidget
{
    Q_OBJECT
public:
    explicit WaitingWidget(QSize size, QWidget *parent = nullptr);
    ~WaitingWidget() override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QMovie *m_movie = nullptr;
};
