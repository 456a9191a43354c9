#pragma once

#include <QString>
#include <QWidget>

class QLabel;

// The dark square button of the side bars and tool popups. It shows one
// centred picture or a short text, lightens under the mouse, can keep a
// checked state with a picture of its own and shows a separate picture while
// disabled. Users give it a fixed size.
class BlackBarButton : public QWidget
{
    Q_OBJECT
public:
    explicit BlackBarButton(bool enabled = true, QWidget *parent = nullptr);

    QString getId() const;
    void setId(const QString &id);

    void setText(const QString &text);
    void clearText();

    // The picture of the normal state, also used while disabled until
    // setDisabledIcon names another one; shown at once.
    void setIcon(const QString &path);
    // Stored only: shown at the next toggle or enabled-state change.
    void setEnabledIcon(const QString &path);
    void setDisabledIcon(const QString &path);
    void clearIcon();

    void setCheckable(bool checkable, const QString &checkedIconPath = QString());
    void toggle();
    void setChecked(bool checked);
    bool isChecked() const;

signals:
    void clicked();
    void toggled(bool checked);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void showIcon(const QString &path);

    bool m_checkable = false;
    bool m_checked = false;
    QLabel *m_label = nullptr;
    QString m_disabledStyle;
    QString m_normalStyle;
    QString m_hoverStyle;
    QString m_iconPath;
    QString m_disabledIconPath;
    QString m_checkedIconPath;
    QString m_id;
};
