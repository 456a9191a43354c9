#pragma once

#include <QWidget>

class QPushButton;
class TTSTutorialSlides;

// The voice tutorial: the slides that explain how to install the system
// voice of the open issue's language, and a close button.
class TTSMacTutorialPopup : public QWidget
{
    Q_OBJECT
public:
    explicit TTSMacTutorialPopup(QWidget *parent = nullptr);

    TTSTutorialSlides *slides() const { return m_slides; }
    QPushButton *closeButton() const { return m_close; }

signals:
    void closePopup();

private:
    TTSTutorialSlides *m_slides = nullptr;
    QPushButton *m_close = nullptr;
};
