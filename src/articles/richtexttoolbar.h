#pragma once

#include <QToolBar>

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QToolButton;

// The main window's tool bar while the article view is open: back, font
// choice, zoom and the three letter-case buttons.
class RichtextToolBar : public QToolBar
{
    Q_OBJECT
public:
    explicit RichtextToolBar(QWidget *parent = nullptr);

    int getFontIndex() const;
    // 2 upper case, 0 lower case, 1 otherwise.
    int getCaseState() const;
    // Emits the current font signal, then the checked case button's signal.
    void emitCurrentSettings();

signals:
    void backButtonClicked();
    void lowercaseToggle(bool);
    void uppercaseToggle(bool);
    void normalcaseToggle(bool);
    void lowercaseSet();
    void uppercaseSet();
    void normalcaseSet();
    void zoomUpClicked();
    void zoomDownClicked();
    void serifSet();
    void sansSerifSet();
    void easyReadingSet();

public slots:
    void setZoomValue(int value);
    void setSerif();
    void setSansSerif();
    void setEasyReading();
    void setUppercase();
    void setLowercase();
    void setNormalcase();

private slots:
    void lowercaseToggleSlot(bool checked);
    void uppercaseToggleSlot(bool checked);
    void normalcaseToggleSlot(bool checked);
    void fontTypeChangedSlot(int index);

private:
    void emitFontSignal(int index);

    QLineEdit *m_zoom_field = nullptr;
    QComboBox *m_font_combo = nullptr;
    QToolButton *m_uppercase_button = nullptr;
    QToolButton *m_lowercase_button = nullptr;
    QToolButton *m_normalcase_button = nullptr;
    QButtonGroup *m_case_group = nullptr;
};
