#pragma once

#include <QString>
#include <QWidget>

class QLabel;

// Shows the short text of an in-depth area with a close button.
class IndepthPopup : public QWidget
{
    Q_OBJECT
public:
    explicit IndepthPopup(QWidget *parent = nullptr);

    void showText(const QString &text);
    QString text() const;

signals:
    void closePopup();

private:
    QLabel *textLabel = nullptr;
};
