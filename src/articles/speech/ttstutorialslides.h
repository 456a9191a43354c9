#pragma once

#include <QStringList>
#include <QWidget>

class QLabel;
class QPushButton;

// The slide stack of the voice tutorial: the tutorial pictures of the open
// issue's voice, 800 x 600, one at a time, with a previous and a next arrow.
class TTSTutorialSlides : public QWidget
{
    Q_OBJECT
public:
    explicit TTSTutorialSlides(QWidget *parent = nullptr);

    int currentIndex() const { return m_current; }
    QStringList images() const { return m_images; }
    QLabel *pictureLabel() const { return m_picture; }
    QPushButton *previousButton() const { return m_previous; }
    QPushButton *nextButton() const { return m_next; }

public slots:
    void selectNextSlide();
    void selectPreviousSlide();

private:
    void showCurrent();

    QStringList m_images;
    int m_current = 0;
    QLabel *m_picture = nullptr;
    QPushButton *m_previous = nullptr;
    QPushButton *m_next = nullptr;
};
