#pragma once

#include <QLabel>
#include <QString>

// The ">" button at the end of an index-list row: a label with a pointing-hand
// cursor that reports its row's id when the mouse is released on it.
class IndexListButton : public QLabel
{
    Q_OBJECT
public:
    explicit IndexListButton(const QString &id, QWidget *parent = nullptr);
    ~IndexListButton() override;

    QString id() const;

signals:
    void clicked(const QString &id);
    void closeIndexPopup();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QString m_id;
};
