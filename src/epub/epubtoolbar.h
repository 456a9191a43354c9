/*
 * Declares the reading tool bar. The view sets its controls through the public setters and listens
 * to the signals, which fire for both clicks and setter calls. The bar keeps no settings apart
 * from what its controls show.
 */
#pragma once

#include "epub/epubsettings.h"

#include <QToolBar>

class QComboBox;
class QLineEdit;
class QToolButton;

// The tool bar of the EPUB view: back to the dashboard, table of contents,
// font, text zoom, letter case, day and night reading. Every user action
// becomes a signal.
class EPubToolBar : public QToolBar
{
    Q_OBJECT
public:
    explicit EPubToolBar(QWidget *parent = nullptr);
    ~EPubToolBar() override;

    void uncheckIndexButton();
    // The value is a percentage; zoomChanged_sig follows on every call.
    void setZoom(int value);
    // The index is a row of the font list, equal to an EPubFontType value.
    void setFontType(int index);
    void setFontCase(EPubFontCase fontCase);
    void setFontMode(EPubFontMode mode);

    // The controls, for the view's tests.
    QToolButton *indexButton() const { return m_index_button; }
    QLineEdit *zoomField() const { return m_zoom_field; }
    QComboBox *fontList() const { return m_font_list; }
    QToolButton *upperCaseButton() const { return m_upper_button; }
    QToolButton *lowerCaseButton() const { return m_lower_button; }
    QToolButton *normalCaseButton() const { return m_normal_button; }
    QToolButton *nightButton() const { return m_night_button; }
    QToolButton *dayButton() const { return m_day_button; }

public slots:
    void zoomDown_slot();
    void zoomUp_slot();

signals:
    void dashboardClicked_sig();
    // Carries the new checked state: true asks for the table of contents, false hides it.
    void toggleIndex_sig(bool p_toggle);
    void setLowercase_sig();
    void setUppercase_sig();
    void setNormalcase_sig();
    // Carries the selected row, or -1 when the selection is cleared.
    void fontTypeChanged_sig(int);
    void zoomChanged_sig(int);
    void setDaymode_sig();
    void setNightmode_sig();

private slots:
    // These run for the button switched off too, and then emit nothing.
    void lowercaseToggle_slot(bool p_toggle);
    void uppercaseToggle_slot(bool p_toggle);
    void normalcaseToggle_slot(bool p_toggle);
    void nightmodeToggle_slot(bool p_toggle);
    void daymodeToggle_slot(bool p_toggle);

private:
    // The number in m_zoom_field without its percent sign, or 0 if there is none.
    int zoomValue() const;

    QToolButton *m_index_button = nullptr;
    QLineEdit *m_zoom_field = nullptr;
    QComboBox *m_font_list = nullptr;
    QToolButton *m_upper_button = nullptr;
    QToolButton *m_lower_button = nullptr;
    QToolButton *m_normal_button = nullptr;
    QToolButton *m_night_button = nullptr;
    QToolButton *m_day_button = nullptr;
};
