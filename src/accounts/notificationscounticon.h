#pragma once

#include <QWidget>

class QLabel;

// The badge of the unread-notifications count: a white bold number centred
// over a picture whose width follows the number of digits.
class NotificationsCountIcon : public QWidget
{
    Q_OBJECT
public:
    explicit NotificationsCountIcon(QWidget *parent = nullptr);
    ~NotificationsCountIcon() override;

    void setCount(int count);

    // 1, 2 or 3: the picture for a count.
    static int pictureNumber(int count);

    QLabel *countLabel() const { return m_count; }
    QLabel *pictureLabel() const { return m_picture; }

private:
    QLabel *m_picture = nullptr;
    QLabel *m_count = nullptr;
};
