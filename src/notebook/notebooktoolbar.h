#pragma once

#include <QComboBox>
#include <QIcon>
#include <QStringList>
#include <QToolBar>
#include <QToolButton>

// Requests of the formatting bar; the text that comes with each one is
// described at NotebookToolBar::actionRequested.
enum ActionType { FONT_TYPE, FONT_SIZE, FONT_STYLE, FONT_COLOR, TEXT_ALIGN, TEXT_LIST };

// A checkable button whose face shows the normal icon when unchecked and
// the active icon when checked.
class NotebookToolBarButton : public QToolButton
{
    Q_OBJECT
public:
    NotebookToolBarButton(const QString &normalIcon, const QString &hoverIcon, const QString &activeIcon,
                          QWidget *parent = nullptr);

private slots:
    void setCheckedProperty(bool checked);

private:
    QIcon m_normalIcon;
    QIcon m_hoverIcon;
    QIcon m_activeIcon;
};

// Drop-down list of the 24 text colours, each a framed swatch.
class ColorComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit ColorComboBox(QWidget *parent = nullptr);

    // Selects the swatch of that colour; an unknown colour changes nothing.
    void setColor(int r, int g, int b);

signals:
    void colorChanged(int r, int g, int b);

private slots:
    void indexChanged(int i);

private:
    QStringList m_colors;
};

// The notebook's formatting bar. Arguments of actionRequested:
//   FONT_TYPE  "Sans-Serif", "Serif" or "EasyReading"
//   FONT_SIZE  the size in points, digits only
//   FONT_STYLE "bold:", "italic:", "underline:", "superscript:" or "subscript:" + "true"/"false"
//   FONT_COLOR red, green, blue in decimal joined by ","
//   TEXT_ALIGN "left:", "center:" or "right:" + "true"/"false"
//   TEXT_LIST  "bullets:" or "numbers:" + "true"/"false"
// The display setters show the page's format without sending requests.
class NotebookToolBar : public QToolBar
{
    Q_OBJECT
public:
    explicit NotebookToolBar(QWidget *parent = nullptr);

    void setFontType(const QString &font);
    void setFontSize(const QString &size);
    void setFontColor(int r, int g, int b);
    void setBold(bool value);
    void setItalic(bool value);
    void setUnderline(bool value);
    void setSuperscript(bool value);
    void setSubscript(bool value);
    void setBulletedList(bool value);
    void setNumberedList(bool value);
    void setAlignLeft(bool value);
    void setAlignCenter(bool value);
    void setAlignRight(bool value);

    // For tests and the screen's layout.
    QComboBox *fontCombo() const { return m_fontCombo; }
    QComboBox *sizeCombo() const { return m_sizeCombo; }
    ColorComboBox *colorCombo() const { return m_colorCombo; }
    QToolButton *addElementButton() const { return m_addElementButton; }
    NotebookToolBarButton *boldButton() const { return m_bold; }
    NotebookToolBarButton *italicButton() const { return m_italic; }
    NotebookToolBarButton *underlineButton() const { return m_underline; }
    NotebookToolBarButton *subscriptButton() const { return m_subscript; }
    NotebookToolBarButton *superscriptButton() const { return m_superscript; }
    NotebookToolBarButton *bulletedListButton() const { return m_bulletedList; }
    NotebookToolBarButton *numberedListButton() const { return m_numberedList; }
    NotebookToolBarButton *alignCenterButton() const { return m_alignCenter; }
    NotebookToolBarButton *alignLeftButton() const { return m_alignLeft; }
    NotebookToolBarButton *alignRightButton() const { return m_alignRight; }

signals:
    void actionRequested(ActionType action, QString arguments);
    void showTextualNotes();
    void showHyperlinkNotes();
    void showVocalNotes();
    void showScreenCaptures();

private slots:
    void fontTypeChanged(const QString &fontName);
    void fontSizeChanged(const QString &fontSize);
    void colorChanged(int r, int g, int b);
    void fontBoldToggled(bool isEnabled);
    void fontItalicToggled(bool isEnabled);
    void fontUnderlineToggled(bool isEnabled);
    void fontSuperscriptToggledSlot(bool isEnabled);
    void fontSubscriptToggledSlot(bool isEnabled);
    void bulletedListToggledSlot(bool isEnabled);
    void numberedListToggledSlot(bool isEnabled);
    void fontAlignCenterToggledSlot(bool isEnabled);
    void fontAlignLeftToggledSlot(bool isEnabled);
    void fontAlignRightToggledSlot(bool isEnabled);
    void addTextualNoteSlot();
    void addHyperlinkNoteSlot();
    void addVocalNoteSlot();
    void addScreenCaptureSlot();

private:
    void connectButton(NotebookToolBarButton *button);
    void setButtonChecked(NotebookToolBarButton *button, bool value);

    QComboBox *m_fontCombo = nullptr;
    QComboBox *m_sizeCombo = nullptr;
    ColorComboBox *m_colorCombo = nullptr;
    QToolButton *m_addElementButton = nullptr;
    NotebookToolBarButton *m_bold = nullptr;
    NotebookToolBarButton *m_italic = nullptr;
    NotebookToolBarButton *m_underline = nullptr;
    NotebookToolBarButton *m_subscript = nullptr;
    NotebookToolBarButton *m_superscript = nullptr;
    NotebookToolBarButton *m_bulletedList = nullptr;
    NotebookToolBarButton *m_numberedList = nullptr;
    NotebookToolBarButton *m_alignCenter = nullptr;
    NotebookToolBarButton *m_alignLeft = nullptr;
    NotebookToolBarButton *m_alignRight = nullptr;
};
