/*
 * Lays out the article tool bar and turns what its widgets do into the bar's own signals. The
 * setters don't emit directly: they change the combo box or check a button, and the widget's
 * change signal then runs the same slot as a user's choice, so a setter that changes nothing emits
 * nothing. emitCurrentSettings repeats the present state for receivers that need it without a
 * change. Back and zoom clicks are passed straight on, and the zoom field shows only what
 * setZoomValue gives it.
 */
#include "articles/richtexttoolbar.h"

#include "foundation/iconpaths.h"
#include "foundation/textfit.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QIcon>
#include <QLineEdit>
#include <QToolButton>

namespace {

// Checkable, so that the button holds a state and reports it through toggled. The parent owns it.
QToolButton *caseButton(const QString &text, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setText(text);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setCheckable(true);
    return button;
}

} // namespace

RichtextToolBar::RichtextToolBar(QWidget *parent)
    : QToolBar(parent)
{
    setMovable(false);

    auto *back = new QToolButton(this);
    back->setText(tr("Back"));
    addWidget(back);

    // The empty expanding widget takes up the free width, which keeps Back at one end and pushes
    // the rest to the other.
    auto *spacer = new QWidget(this);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    addWidget(spacer);

    m_font_combo = new QComboBox(this);
    m_font_combo->setMaximumWidth(100);
    m_font_combo->addItem(tr("Sans-serif"));
    m_font_combo->addItem(tr("Serif"));
    m_font_combo->addItem(tr("Easy-Reading"));
    // Adding the first item to an empty combo box selects it, so the selection is cleared again.
    // From -1, even a first setSansSerif() is a real change and gets signalled. The combo box is
    // connected further down, so filling it reports nothing.
    m_font_combo->setCurrentIndex(-1);
    TextFit::fitComboBox(m_font_combo);
    addWidget(m_font_combo);
    addSeparator();

    auto *zoomDown = new QToolButton(this);
    zoomDown->setIcon(QIcon(IconPaths::getRichtextZoomMinusIcon()));
    addWidget(zoomDown);
    m_zoom_field = new QLineEdit(this);
    m_zoom_field->setMaximumWidth(50);
    m_zoom_field->setReadOnly(true);
    m_zoom_field->setAlignment(Qt::AlignCenter);
    TextFit::fitLineEdit(m_zoom_field);
    addWidget(m_zoom_field);
    auto *zoomUp = new QToolButton(this);
    zoomUp->setIcon(QIcon(IconPaths::getRichtextZoomPlusIcon()));
    addWidget(zoomUp);
    addSeparator();

    m_uppercase_button = caseButton(QStringLiteral("AA"), this);
    m_lowercase_button = caseButton(QStringLiteral("aa"), this);
    m_normalcase_button = caseButton(QStringLiteral("Aa"), this);
    // Checking one button unchecks the one before, which reports toggled(false) as well. No button
    // starts checked: until one is, getCaseState() gives 1 and emitCurrentSettings() sends no case
    // signal.
    m_case_group = new QButtonGroup(this);
    m_case_group->setExclusive(true);
    for (QToolButton *b : {m_uppercase_button, m_lowercase_button, m_normalcase_button}) {
        m_case_group->addButton(b);
        addWidget(b);
    }

    connect(back, &QToolButton::clicked, this, &RichtextToolBar::backButtonClicked);
    connect(m_font_combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &RichtextToolBar::fontTypeChangedSlot);
    connect(zoomUp, &QToolButton::clicked, this, &RichtextToolBar::zoomUpClicked);
    connect(zoomDown, &QToolButton::clicked, this, &RichtextToolBar::zoomDownClicked);
    connect(m_uppercase_button, &QToolButton::toggled, this, &RichtextToolBar::uppercaseToggleSlot);
    connect(m_lowercase_button, &QToolButton::toggled, this, &RichtextToolBar::lowercaseToggleSlot);
    connect(m_normalcase_button, &QToolButton::toggled, this, &RichtextToolBar::normalcaseToggleSlot);
}

int RichtextToolBar::getFontIndex() const { return m_font_combo->currentIndex(); }

int RichtextToolBar::getCaseState() const
{
    if (m_uppercase_button->isChecked())
        return 2;
    if (m_lowercase_button->isChecked())
        return 0;
    return 1;
}

void RichtextToolBar::emitCurrentSettings()
{
    emitFontSignal(m_font_combo->currentIndex());
    if (m_uppercase_button->isChecked())
        emit uppercaseSet();
    else if (m_lowercase_button->isChecked())
        emit lowercaseSet();
    else if (m_normalcase_button->isChecked())
        emit normalcaseSet();
}

void RichtextToolBar::setZoomValue(int value) { m_zoom_field->setText(QString::number(value) + QLatin1Char('%')); }

void RichtextToolBar::setSerif() { m_font_combo->setCurrentIndex(1); }

void RichtextToolBar::setSansSerif() { m_font_combo->setCurrentIndex(0); }

void RichtextToolBar::setEasyReading() { m_font_combo->setCurrentIndex(2); }

void RichtextToolBar::setUppercase()
{
    // toggle() flips the state, so it is called only on an unchecked button; the exclusive group
    // then clears the other one.
    if (!m_uppercase_button->isChecked())
        m_uppercase_button->toggle();
}

void RichtextToolBar::setLowercase()
{
    if (!m_lowercase_button->isChecked())
        m_lowercase_button->toggle();
}

void RichtextToolBar::setNormalcase()
{
    if (!m_normalcase_button->isChecked())
        m_normalcase_button->toggle();
}

void RichtextToolBar::lowercaseToggleSlot(bool checked)
{
    // The Toggle signal goes out in both directions, the Set signal only when the button becomes
    // checked. Going from AA to aa sends uppercaseToggle(false), lowercaseToggle(true) and
    // lowercaseSet().
    emit lowercaseToggle(checked);
    if (checked)
        emit lowercaseSet();
}

void RichtextToolBar::uppercaseToggleSlot(bool checked)
{
    emit uppercaseToggle(checked);
    if (checked)
        emit uppercaseSet();
}

void RichtextToolBar::normalcaseToggleSlot(bool checked)
{
    emit normalcaseToggle(checked);
    if (checked)
        emit normalcaseSet();
}

void RichtextToolBar::fontTypeChangedSlot(int index) { emitFontSignal(index); }

void RichtextToolBar::emitFontSignal(int index)
{
    // The numbers are the positions at which the constructor adds the items, and the font setters
    // use the same ones, so a new or moved item means changing all three places. With nothing
    // selected the index is -1 and no signal is sent.
    switch (index) {
    case 2:
        emit easyReadingSet();
        break;
    case 1:
        emit serifSet();
        break;
    case 0:
        emit sansSerifSet();
        break;
    default:
        break;
    }
}
