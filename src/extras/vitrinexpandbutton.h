#pragma once

#include <QString>
#include <QWidget>

class QLabel;

// The 18 x 18 button at the edge of the page-preview grid: shows the expand
// icon, then the collapse icon after each click in turn, with a hover look,
// and reports every click.
class VitrinExpandButton : public QWidget
{
    Q_OBJECT
public:
    explicit VitrinExpandButton(QWidget *parent = nullptr);

    int state() const { return m_state; }
    QString currentIconPath() const { return m_currentPath; }

signals:
    void vitrinButtonClicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void updateIcon(bool hover);

    int m_state = 1;
    QString m_expandPath;
    QString m_expandHoverPath;
    QString m_collapsePath;
    QString m_collapseHoverPath;
    QLabel *m_iconLabel = nullptr;
    QString m_currentPath;
};
