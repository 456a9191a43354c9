#pragma once

#include <QString>
#include <QWidget>

class QLabel;

// One row of an index list: icon, first line of a text, optional grey subtitle
// and a right-hand label. A click asks to open a page or a note.
class IndexListElement : public QWidget
{
    Q_OBJECT
public:
    IndexListElement(const QString &type, const QString &id, const QString &iconPath, const QString &text,
                     const QString &rightText, const QString &subtitle, QWidget *parent = nullptr);
    ~IndexListElement() override;

    void hideRightLabel();

signals:
    void pageSelected(const QString &id);
    void noteSelected(const QString &id, const QString &type);
    void closeIndexPopup();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_id;
    QLabel *m_rightLabel = nullptr;
    QString m_type;
};
