#pragma once

#include <QWidget>

class QLabel;

// The credits window: the credits picture at 500 x 500, application-modal,
// titled with the program's version.
class CreditsWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CreditsWidget(QWidget *parent = nullptr);

    QLabel *imageLabel() const { return m_image; }

private:
    QLabel *m_image = nullptr;
};
