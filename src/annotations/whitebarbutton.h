#pragma once

#include <QString>
#include <QWidget>

class QLabel;

// The light button of the draw sub-bars: one icon on a white ground, an id,
// a press reported with the id. The owner decides which icon (normal or
// checked) it shows; a press never toggles it.
class WhiteBarButton : public QWidget
{
    Q_OBJECT
public:
    explicit WhiteBarButton(bool enabled = true, QWidget *parent = nullptr);

    void setId(const QString &id);
    QString getId() const;
    void setIcon(const QString &path);
    void setNormalIcon(const QString &path);
    void setCheckedIcon(const QString &path);
    void setDisabledIcon(const QString &path);
    void setCheckable(bool checkable, const QString &checkedIconPath);
    void showChecked(bool checked);
    void toggle();
    bool isChecked() const;
    void setText(const QString &text);
    void clearText();
    void clearIcon();

    // The path of the icon shown last (empty for none), for the owner and tests.
    QString shownIconPath() const { return m_shownIcon; }
    QLabel *label() const { return m_label; }

signals:
    void clicked(QString id);
    void toggled(bool checked);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void init();
    void showIcon(const QString &path);

    bool m_checkable = false;
    bool m_checked = false;
    QLabel *m_label = nullptr;
    QString m_disabledStyle;
    QString m_normalStyle;
    QString m_hoverStyle;
    QString m_normalIcon;
    QString m_checkedIcon;
    QString m_disabledIcon;
    QString m_id;
    QString m_shownIcon;
};
