#pragma once

#include <QPalette>
#include <QString>
#include <QWidget>

class QLabel;
class QMovie;

// A button of the dashboard's main bar: icon and text on a background that
// is transparent, yellow when selected and light grey under the pointer.
// A checkable button keeps the selected look after a click; only a
// selectable one takes it at all (on press and through select()).
class BarButton : public QWidget
{
    Q_OBJECT
public:
    BarButton(const QString &text, const QString &iconPath, const QString &activeIconPath, const QString &buttonId,
              bool checkable, QWidget *parent = nullptr);
    ~BarButton() override;

    void setSelectable(bool selectable);
    void setIconPixmap(const QString &path);
    void showSyncingAnimation();
    void setText(const QString &text);

    QString id() const { return m_id; }
    QString text() const;
    bool isSelected() const { return m_selected; }
    bool isCheckable() const { return m_checkable; }
    bool isSelectable() const { return m_selectable; }
    // The icon file shown now, and the background and text look in force.
    QString shownIconPath() const { return m_shownIcon; }
    QBrush background() const;
    QLabel *textLabel() const { return m_text; }
    QLabel *iconLabel() const { return m_icon; }

signals:
    void buttonClicked(QString buttonId = QString());

public slots:
    void select();
    void deselect();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void showIcon(const QString &path);
    void setNormalLook();
    void setSelectedLook();
    void applyPalette(const QPalette &palette);

    QLabel *m_text = nullptr;
    QLabel *m_icon = nullptr;
    QMovie *m_syncing = nullptr;
    QString m_id;
    QString m_iconPath;
    QString m_activeIconPath;
    QString m_shownIcon;
    bool m_checkable = false;
    bool m_selected = false;
    bool m_selectable = false;
    QPalette m_normal;
    QPalette m_selectedPalette;
    QPalette m_hover;
    QBrush m_background;
};
