#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

class QLabel;

// A round arrow of the slide container: a 30 x 30 icon that reports a
// mouse release with buttonClicked.
class SlideContainerButton : public QWidget
{
    Q_OBJECT
public:
    explicit SlideContainerButton(const QString &iconPath, QWidget *parent = nullptr);

signals:
    void buttonClicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QLabel *m_icon = nullptr;
};

// An 800 x 600 stack of full-size pictures (the speech tutorial's slides of
// the open issue's voice) stepped through with a previous and a next arrow.
// The next arrow hides on the last slide; the previous one always stays.
class SlideContainer : public QWidget
{
    Q_OBJECT
public:
    explicit SlideContainer(QWidget *parent = nullptr);

    int currentIndex() const { return m_current; }
    QStringList slides() const { return m_slides; }
    QLabel *imageLabel() const { return m_image; }
    SlideContainerButton *previousButton() const { return m_previous; }
    SlideContainerButton *nextButton() const { return m_next; }

public slots:
    void selectNextSlide();
    void selectPreviousSlide();

private:
    void showCurrentSlide();

    QStringList m_slides;
    QLabel *m_image = nullptr;
    SlideContainerButton *m_previous = nullptr;
    SlideContainerButton *m_next = nullptr;
    int m_current = 0;
};
