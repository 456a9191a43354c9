/*
 * Builds the reading tool bar and turns its controls into signals. The setters work through the
 * controls themselves, so a setting made in code raises the same signals as a click. The zoom has
 * no variable of its own: its value is the text of the read-only field, written by setZoom and
 * parsed back by zoomValue for the next step. Letter case and reading mode are exclusive button
 * groups, of which just the newly checked button is reported.
 */
#include "epub/epubtoolbar.h"

#include "foundation/iconpaths.h"
#include "foundation/textfit.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDebug>
#include <QIcon>
#include <QLineEdit>
#include <QToolButton>

namespace {

QToolButton *checkableButton(const QString &text)
{
    auto *b = new QToolButton;
    b->setText(text);
    b->setCheckable(true);
    return b;
}

} // namespace

// Creates the controls first and adds them to the bar at the end, so the order of the addWidget
// calls alone decides their place.
EPubToolBar::EPubToolBar(QWidget *parent)
    : QToolBar(parent)
{
    setMovable(false);
    setMinimumHeight(35);
    setAutoFillBackground(true);

    auto *back = new QToolButton;
    back->setIcon(QIcon(IconPaths::getBackNewsstandIcon()));
    connect(back, &QToolButton::clicked, this, &EPubToolBar::dashboardClicked_sig);

    auto *spacer = new QWidget;
    // The expanding spacer pushes everything added after it to the right end and leaves the back
    // button on the left.
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    m_index_button = new QToolButton;
    m_index_button->setCheckable(true);
    m_index_button->setIcon(QIcon(IconPaths::getIndexIcon()));
    connect(m_index_button, &QToolButton::toggled, this, &EPubToolBar::toggleIndex_sig);

    m_font_list = new QComboBox;
    m_font_list->setMaximumWidth(100);
    // currentIndexChanged can be overloaded, so the int version is named. The row number travels
    // on as the font type, which ties the order of the items below to EPubFontType.
    connect(m_font_list, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &EPubToolBar::fontTypeChanged_sig);
    m_font_list->addItem(QIcon(), tr("Normal"));
    m_font_list->addItem(QIcon(), tr("Sans-serif"));
    m_font_list->addItem(QIcon(), tr("Serif"));
    m_font_list->addItem(QIcon(), tr("Easy-Reading"));
    // Adding the first item selects row 0. Clearing the selection makes a later setFontType(0) a
    // real change that is signalled.
    m_font_list->setCurrentIndex(-1);
    TextFit::fitComboBox(m_font_list);

    auto *zoomDown = new QToolButton;
    zoomDown->setIcon(QIcon(IconPaths::getRichtextZoomMinusIcon()));
    connect(zoomDown, &QToolButton::clicked, this, &EPubToolBar::zoomDown_slot);
    auto *zoomUp = new QToolButton;
    zoomUp->setIcon(QIcon(IconPaths::getRichtextZoomPlusIcon()));
    connect(zoomUp, &QToolButton::clicked, this, &EPubToolBar::zoomUp_slot);

    m_zoom_field = new QLineEdit;
    m_zoom_field->setReadOnly(true);
    m_zoom_field->setMaximumWidth(50);
    m_zoom_field->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    TextFit::fitLineEdit(m_zoom_field);

    m_upper_button = checkableButton(QStringLiteral("AA"));
    m_lower_button = checkableButton(QStringLiteral("aa"));
    m_normal_button = checkableButton(QStringLiteral("Aa"));
    connect(m_upper_button, &QToolButton::toggled, this, &EPubToolBar::uppercaseToggle_slot);
    connect(m_lower_button, &QToolButton::toggled, this, &EPubToolBar::lowercaseToggle_slot);
    connect(m_normal_button, &QToolButton::toggled, this, &EPubToolBar::normalcaseToggle_slot);
    auto *caseGroup = new QButtonGroup(this);
    // In an exclusive group, checking one button unchecks the other, and a click on the checked
    // button leaves it checked, so one case stays chosen once set.
    caseGroup->setExclusive(true);
    caseGroup->addButton(m_upper_button);
    caseGroup->addButton(m_lower_button);
    caseGroup->addButton(m_normal_button);

    m_night_button = checkableButton(QString());
    m_night_button->setIcon(QIcon(QStringLiteral(":/epub/epub/reading-mode-night.png")));
    m_day_button = checkableButton(QString());
    m_day_button->setIcon(QIcon(QStringLiteral(":/epub/epub/reading-mode-day.png")));
    connect(m_night_button, &QToolButton::toggled, this, &EPubToolBar::nightmodeToggle_slot);
    connect(m_day_button, &QToolButton::toggled, this, &EPubToolBar::daymodeToggle_slot);
    auto *modeGroup = new QButtonGroup(this);
    modeGroup->setExclusive(true);
    modeGroup->addButton(m_day_button);
    modeGroup->addButton(m_night_button);

    addWidget(back);
    addWidget(spacer);
    addWidget(m_index_button);
    addSeparator();
    addWidget(m_font_list);
    addSeparator();
    addWidget(zoomDown);
    addWidget(m_zoom_field);
    addWidget(zoomUp);
    addSeparator();
    addWidget(m_upper_button);
    addWidget(m_lower_button);
    addWidget(m_normal_button);
    addSeparator();
    addWidget(m_day_button);
    addWidget(m_night_button);
}

EPubToolBar::~EPubToolBar() = default;

// If the button was checked, this emits toggleIndex_sig(false); if not, nothing is emitted, so a
// receiver may call it again from its own slot without looping.
void EPubToolBar::uncheckIndexButton() { m_index_button->setChecked(false); }

// Emits on each call, even for an unchanged value; the receiver has to compare if repeats matter.
void EPubToolBar::setZoom(int value)
{
    m_zoom_field->setText(QString::number(value) + QLatin1Char('%'));
    emit zoomChanged_sig(value);
}

// The combo box signals the new row by itself, and stays silent when the row is already current.
void EPubToolBar::setFontType(int index) { m_font_list->setCurrentIndex(index); }

// Checking the button raises its toggled signal, which sends the matching case signal. A button
// that is already checked sends nothing.
void EPubToolBar::setFontCase(EPubFontCase fontCase)
{
    switch (fontCase) {
    case NormalCase:
        m_normal_button->setChecked(true);
        break;
    case LowerCase:
        m_lower_button->setChecked(true);
        break;
    case UpperCase:
        m_upper_button->setChecked(true);
        break;
    default:
        qWarning() << "EPubToolBar::setFontCase() Invalid font case" << int(fontCase);
    }
}

void EPubToolBar::setFontMode(EPubFontMode mode)
{
    switch (mode) {
    case DayMode:
        m_day_button->setChecked(true);
        break;
    case NightMode:
        m_night_button->setChecked(true);
        break;
    default:
        qWarning() << "EPubToolBar::setFontMode() Invalid font mode" << int(mode);
    }
}

// Reads the zoom back from the field: "120%" gives 120. Text that is no number, such as the empty
// field before the first setZoom, gives 0.
int EPubToolBar::zoomValue() const
{
    QString text = m_zoom_field->text();
    text.remove(QLatin1Char('%'));
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? value : 0;
}

// Steps down by 20 and stops at 20: 40 becomes 20, but at 20 the next value would be 0, so neither
// the field nor the signal changes.
void EPubToolBar::zoomDown_slot()
{
    const int value = zoomValue();
    if (value - 20 >= 20)
        setZoom(value - 20);
}

void EPubToolBar::zoomUp_slot() { setZoom(zoomValue() + 20); }

// A change within the group toggles two buttons, the old one to false and the new one to true.
// Passing on just the true keeps it to one signal per change; the four slots below do the same.
void EPubToolBar::lowercaseToggle_slot(bool p_toggle)
{
    if (p_toggle)
        emit setLowercase_sig();
}

void EPubToolBar::uppercaseToggle_slot(bool p_toggle)
{
    if (p_toggle)
        emit setUppercase_sig();
}

void EPubToolBar::normalcaseToggle_slot(bool p_toggle)
{
    if (p_toggle)
        emit setNormalcase_sig();
}

void EPubToolBar::nightmodeToggle_slot(bool p_toggle)
{
    if (p_toggle)
        emit setNightmode_sig();
}

void EPubToolBar::daymodeToggle_slot(bool p_toggle)
{
    if (p_toggle)
        emit setDaymode_sig();
}
