#pragma once

#include <QPixmap>
#include <QString>
#include <QWidget>

class QLabel;

// The user box at the top of the main bar: picture, greeting and the
// user's name in bold.
class UserSpace : public QWidget
{
    Q_OBJECT
public:
    explicit UserSpace(QWidget *parent = nullptr);
    UserSpace(const QString &name, const QString &greeting, const QString &picturePath, QWidget *parent = nullptr);

    QLabel *pictureLabel() const { return m_picture; }
    QLabel *greetingLabel() const { return m_greeting; }
    QLabel *nameLabel() const { return m_name; }
    void setName(const QString &name);

private:
    void build(const QString &name, const QString &greeting, const QString &picturePath, bool withTexts);

    QLabel *m_picture = nullptr;
    QLabel *m_greeting = nullptr;
    QLabel *m_name = nullptr;
    QPixmap m_pixmap;
};
