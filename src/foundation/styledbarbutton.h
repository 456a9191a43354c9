#pragma once

#include <QString>
#include <QWidget>

class QLabel;

// The square bar button, dark or light: one centred picture or a short text
// in a label, a look for rest, hover and disabled given as style sheets, an
// id, and pictures for the normal, checked and disabled states. What a press
// does and the signals it sends belong to the kind of button built on it.
//
// It declares no signals and no meta-object of its own, so that each kind of
// button keeps its class name as the type selector of its style sheets and
// sits directly under QWidget in the meta-object hierarchy.
class StyledBarButton : public QWidget
{
public:
    // Style sheets of the button at rest (and while pressed), under the mouse
    // and while disabled, and of its label.
    struct Style {
        const char *normal;
        const char *hover;
        const char *disabled;
        const char *label;
    };

    QString getId() const;
    void setId(const QString &id);

    void setText(const QString &text);
    void clearText();

    // The picture of the normal state, also used while disabled until
    // setDisabledIcon names another one; shown at once.
    void setIcon(const QString &path);
    // Stored only: shown at the next toggle, showChecked or enabled-state change.
    void setNormalIcon(const QString &path);
    void setCheckedIcon(const QString &path);
    void setDisabledIcon(const QString &path);
    void clearIcon();

    // Stores both; the checked flag and the shown picture stay.
    void setCheckable(bool checkable, const QString &checkedIconPath = QString());
    // For a checkable button: flips the checked flag, shows its picture and
    // reports the new flag; nothing for one that is not checkable.
    void toggle();
    void setChecked(bool checked);
    bool isChecked() const;
    // Shows the checked or the normal picture; the checked flag stays.
    void showChecked(bool checked);

    // The path of the picture shown last (empty for none), for the owner and tests.
    QString shownIconPath() const { return m_shownIcon; }
    QLabel *label() const { return m_label; }

protected:
    StyledBarButton(const Style &style, bool enabled, QWidget *parent);

    // A press on the enabled button, after the normal look is applied.
    virtual void pressed() = 0;
    // The checked flag changed through toggle.
    virtual void checkedChanged(bool checked) = 0;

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
    QString m_normalIcon;
    QString m_disabledIcon;
    QString m_checkedIcon;
    QString m_id;
    QString m_shownIcon;
};
