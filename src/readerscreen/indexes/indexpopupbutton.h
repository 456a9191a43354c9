#pragma once

#include <QAbstractButton>
#include <QString>

class QLabel;

// A checkable tab of the index popup: an icon over a two-line caption, with a
// light blue look while checked.
class IndexPopupButton : public QAbstractButton
{
    Q_OBJECT
public:
    IndexPopupButton(const QString &text, const QString &offIconPath, const QString &onIconPath,
                     QWidget *parent = nullptr);

    QLabel *iconLabel() const { return m_iconLabel; }
    QLabel *textLabel() const { return m_textLabel; }

protected:
    void paintEvent(QPaintEvent *event) override;

private slots:
    void setButtonStyle(bool checked);

private:
    QString m_onIconPath;
    QString m_offIconPath;
    QLabel *m_iconLabel = nullptr;
    QLabel *m_textLabel = nullptr;
};
