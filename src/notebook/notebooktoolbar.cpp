/*
 * Builds the formatting bar and turns the user's changes to its controls into actionRequested
 * signals with a short text argument, such as bold:true. Control also runs the other way: the
 * setters bring the controls in line with the page's format, and each cuts the control's
 * connections to the bar, changes it and connects it again. One method picks the slot for a
 * button, both when the bar is built and after such a change. Superscript and subscript, the two
 * lists and the three alignments form groups whose slots release the other buttons first.
 */
#include "notebook/notebooktoolbar.h"
#include "notebook/notebookbarparts.h"

#include <QColor>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPixmap>

namespace {

const QString kIconFolder = QStringLiteral(":/notebook/notebook/icons/");

// For a stem x the files are x.png, x_hover.png and x_active.png in the icon folder. The button
// starts without a parent; addWidget later gives it to the toolbar.
NotebookToolBarButton *styleButton(const QString &stem)
{
    return new NotebookToolBarButton(kIconFolder + stem + QStringLiteral(".png"),
                                     kIconFolder + stem + QStringLiteral("_hover.png"),
                                     kIconFolder + stem + QStringLiteral("_active.png"));
}

QString state(bool on) { return on ? QStringLiteral("true") : QStringLiteral("false"); }

} // namespace

NotebookToolBarButton::NotebookToolBarButton(const QString &normalIcon, const QString &hoverIcon,
                                             const QString &activeIcon, QWidget *parent)
    : QToolButton(parent)
    , m_normalIcon(normalIcon)
    , m_hoverIcon(hoverIcon)
    , m_activeIcon(activeIcon)
{
    setIcon(m_normalIcon);
    setCheckable(true);
    // The button itself is the receiver here, so this connection outlasts the disconnect in
    // setButtonChecked and the icon follows the page's state too.
    connect(this, &QToolButton::toggled, this, &NotebookToolBarButton::setCheckedProperty);
}

void NotebookToolBarButton::setCheckedProperty(bool checked) { setIcon(checked ? m_activeIcon : m_normalIcon); }

ColorComboBox::ColorComboBox(QWidget *parent)
    : QComboBox(parent)
{
    // A colour's position here is also its item index, and both lookups below rely on that. The
    // names must stay lowercase #rrggbb, because setColor compares them with the result of
    // QColor::name.
    m_colors = QStringList{"#000000", "#666666", "#999999", "#000863", "#293795", "#5f69c8", "#a7010c", "#de0114",
                           "#ff5d69", "#003206", "#006613", "#009922", "#026766", "#019a98", "#00cecb", "#686516",
                           "#9c9825", "#d0c949", "#6e0064", "#a33096", "#d765c9", "#6e300a", "#a26439", "#d6976b"};
    QImage swatch(16, 16, QImage::Format_RGB32);
    swatch.fill(Qt::black);
    // Taking one pixel off each side of the 16 by 16 square leaves x and y from 1 to 14, so a
    // black frame one pixel wide stays around the colour.
    const QRect inner = swatch.rect().adjusted(1, 1, -1, -1);
    for (int i = 0; i < m_colors.size(); ++i) {
        for (int y = inner.top(); y <= inner.bottom(); ++y)
            for (int x = inner.left(); x <= inner.right(); ++x)
                swatch.setPixel(x, y, QColor(m_colors.at(i)).rgb());
        insertItem(i, QString());
        setItemData(i, QPixmap::fromImage(swatch), Qt::DecorationRole);
    }
    // Connected after the filling, because the first item put into an empty combo box becomes
    // current and would be reported as a colour choice.
    connect(this, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &ColorComboBox::indexChanged);
}

void ColorComboBox::setColor(int r, int g, int b)
{
    // For 0, 8, 99 the name is #000863, found at index 3. Only an exact match counts. Moving to
    // another index emits colorChanged through indexChanged; choosing the current one again emits
    // nothing.
    const int index = m_colors.indexOf(QColor(r, g, b, 255).name());
    if (index >= 0)
        setCurrentIndex(index);
}

void ColorComboBox::indexChanged(int i)
{
    if (i < 0 || i >= m_colors.size())
        return;
    const QColor c(m_colors.at(i));
    emit colorChanged(c.red(), c.green(), c.blue());
}

NotebookToolBar::NotebookToolBar(QWidget *parent)
    : QToolBar(parent)
{
    setAutoFillBackground(true);
    setMovable(false);
    setMinimumHeight(40);
    setMaximumHeight(40);

    auto *spacer = new QWidget;
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QWidget *blank = NotebookBarParts::fixedBlank(7);

    auto *label = new QLabel(tr("Font : "));
    label->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);

    m_fontCombo = new QComboBox;
    m_fontCombo->addItems({QStringLiteral("Sans-Serif"), QStringLiteral("Serif"), QStringLiteral("EasyReading")});
    // As with the colours, the entries go in before the connection, so filling the list sends no
    // request.
    connect(m_fontCombo, &QComboBox::currentTextChanged, this, &NotebookToolBar::fontTypeChanged);

    m_sizeCombo = new QComboBox;
    m_sizeCombo->addItems({"10", "12", "14", "18", "21", "24", "30"});
    connect(m_sizeCombo, &QComboBox::currentTextChanged, this, &NotebookToolBar::fontSizeChanged);

    m_colorCombo = new ColorComboBox;
    connect(m_colorCombo, &ColorComboBox::colorChanged, this, &NotebookToolBar::colorChanged);

    m_bold = styleButton(QStringLiteral("tavor_icon_font_bold"));
    m_italic = styleButton(QStringLiteral("tavor_icon_font_italics"));
    m_underline = styleButton(QStringLiteral("tavor_icon_font_underline"));
    m_subscript = styleButton(QStringLiteral("tavor_icon_font_subscript"));
    m_superscript = styleButton(QStringLiteral("tavor_icon_font_superscript"));
    m_bulletedList = styleButton(QStringLiteral("tavor_icon_font_bulleted_list"));
    m_numberedList = styleButton(QStringLiteral("tavor_icon_font_numbered_list"));
    m_alignCenter = styleButton(QStringLiteral("tavor_icon_font_align_center"));
    m_alignLeft = styleButton(QStringLiteral("tavor_icon_font_align_left"));
    m_alignRight = styleButton(QStringLiteral("tavor_icon_font_align_right"));

    m_addElementButton = new QToolButton;
    m_addElementButton->setIcon(QIcon(kIconFolder + QStringLiteral("tavor_icon_font_add_image.png")));
    m_addElementButton->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(m_addElementButton);
    connect(menu->addAction(tr("Inserisci nota testuale")), &QAction::triggered, this,
            &NotebookToolBar::addTextualNoteSlot);
    connect(menu->addAction(tr("Inserisci nota hyperlink")), &QAction::triggered, this,
            &NotebookToolBar::addHyperlinkNoteSlot);
    connect(menu->addAction(tr("Inserisci nota vocale")), &QAction::triggered, this,
            &NotebookToolBar::addVocalNoteSlot);
    connect(menu->addAction(tr("Inserisci screenshot")), &QAction::triggered, this,
            &NotebookToolBar::addScreenCaptureSlot);
    m_addElementButton->setMenu(menu);

    // Has to run after the ten buttons exist, since connectButton recognises a button by comparing
    // it with the members.
    for (NotebookToolBarButton *b : {m_bold, m_italic, m_underline, m_superscript, m_subscript, m_bulletedList,
                                     m_numberedList, m_alignCenter, m_alignLeft, m_alignRight})
        connectButton(b);

    addWidget(blank);
    addWidget(label);
    addWidget(m_fontCombo);
    addWidget(m_sizeCombo);
    addWidget(m_bold);
    addWidget(m_italic);
    addWidget(m_underline);
    addWidget(m_colorCombo);
    addSeparator();
    addWidget(m_subscript);
    addWidget(m_superscript);
    addSeparator();
    addWidget(m_bulletedList);
    addWidget(m_numberedList);
    addSeparator();
    addWidget(m_alignLeft);
    addWidget(m_alignCenter);
    addWidget(m_alignRight);
    addSeparator();
    addWidget(spacer);
    addWidget(m_addElementButton);
}

void NotebookToolBar::connectButton(NotebookToolBarButton *button)
{
    // The slots share one signature, so a single member pointer can hold the choice. Each call
    // adds a connection, so an earlier one must be cut first, or one toggle would send its request
    // twice.
    void (NotebookToolBar::*slot)(bool) = nullptr;
    if (button == m_bold)
        slot = &NotebookToolBar::fontBoldToggled;
    else if (button == m_italic)
        slot = &NotebookToolBar::fontItalicToggled;
    else if (button == m_underline)
        slot = &NotebookToolBar::fontUnderlineToggled;
    else if (button == m_superscript)
        slot = &NotebookToolBar::fontSuperscriptToggledSlot;
    else if (button == m_subscript)
        slot = &NotebookToolBar::fontSubscriptToggledSlot;
    else if (button == m_bulletedList)
        slot = &NotebookToolBar::bulletedListToggledSlot;
    else if (button == m_numberedList)
        slot = &NotebookToolBar::numberedListToggledSlot;
    else if (button == m_alignCenter)
        slot = &NotebookToolBar::fontAlignCenterToggledSlot;
    else if (button == m_alignLeft)
        slot = &NotebookToolBar::fontAlignLeftToggledSlot;
    else if (button == m_alignRight)
        slot = &NotebookToolBar::fontAlignRightToggledSlot;
    if (slot)
        connect(button, &QToolButton::toggled, this, slot);
}

// The setters show the page's state: nothing they change reaches the bar's
// slots, so no request goes out and no exclusion rule runs.
void NotebookToolBar::setButtonChecked(NotebookToolBarButton *button, bool value)
{
    // Cuts the connections from this button to the bar, whatever their slot, and leaves those to
    // other receivers in place. setChecked emits toggled before it returns, so connecting again
    // right after it is early enough.
    disconnect(button, nullptr, this, nullptr);
    button->setChecked(value);
    connectButton(button);
}

void NotebookToolBar::setFontType(const QString &font)
{
    // Names are compared case-sensitively: sans-serif gives entry 0 and EasyReading entry 2, while
    // any other name, an empty one included, shows Serif.
    int index = 1;
    if (font == QLatin1String("EasyReading"))
        index = 2;
    else if (font == QLatin1String("sans-serif"))
        index = 0;
    disconnect(m_fontCombo, nullptr, this, nullptr);
    m_fontCombo->setCurrentIndex(index);
    connect(m_fontCombo, &QComboBox::currentTextChanged, this, &NotebookToolBar::fontTypeChanged);
}

void NotebookToolBar::setFontSize(const QString &size)
{
    disconnect(m_sizeCombo, nullptr, this, nullptr);
    // 18 is found at index 3; a size outside the list, such as 16, gives -1 and leaves the earlier
    // size on display.
    const int index = m_sizeCombo->findText(size, Qt::MatchExactly);
    if (index >= 0)
        m_sizeCombo->setCurrentIndex(index);
    connect(m_sizeCombo, &QComboBox::currentTextChanged, this, &NotebookToolBar::fontSizeChanged);
}

void NotebookToolBar::setFontColor(int r, int g, int b)
{
    // The combo box still emits colorChanged when its selection moves, but the bar is not
    // listening until the connection is made again.
    disconnect(m_colorCombo, nullptr, this, nullptr);
    m_colorCombo->setColor(r, g, b);
    connect(m_colorCombo, &ColorComboBox::colorChanged, this, &NotebookToolBar::colorChanged);
}

// Each setter changes its own button alone. Setting left to true does not release center or right,
// so a caller showing a new alignment has to pass false for those itself; the same holds for the
// lists and for superscript and subscript.
void NotebookToolBar::setBold(bool value) { setButtonChecked(m_bold, value); }
void NotebookToolBar::setItalic(bool value) { setButtonChecked(m_italic, value); }
void NotebookToolBar::setUnderline(bool value) { setButtonChecked(m_underline, value); }
void NotebookToolBar::setSuperscript(bool value) { setButtonChecked(m_superscript, value); }
void NotebookToolBar::setSubscript(bool value) { setButtonChecked(m_subscript, value); }
void NotebookToolBar::setBulletedList(bool value) { setButtonChecked(m_bulletedList, value); }
void NotebookToolBar::setNumberedList(bool value) { setButtonChecked(m_numberedList, value); }
void NotebookToolBar::setAlignLeft(bool value) { setButtonChecked(m_alignLeft, value); }
void NotebookToolBar::setAlignCenter(bool value) { setButtonChecked(m_alignCenter, value); }
void NotebookToolBar::setAlignRight(bool value) { setButtonChecked(m_alignRight, value); }

void NotebookToolBar::fontTypeChanged(const QString &fontName) { emit actionRequested(FONT_TYPE, fontName); }
void NotebookToolBar::fontSizeChanged(const QString &fontSize) { emit actionRequested(FONT_SIZE, fontSize); }

void NotebookToolBar::colorChanged(int r, int g, int b)
{
    // The swatch #a7010c goes out as 167,1,12.
    emit actionRequested(
        FONT_COLOR, QString::number(r) + QLatin1Char(',') + QString::number(g) + QLatin1Char(',') + QString::number(b));
}

void NotebookToolBar::fontBoldToggled(bool isEnabled)
{
    emit actionRequested(FONT_STYLE, QStringLiteral("bold:") + state(isEnabled));
}

void NotebookToolBar::fontItalicToggled(bool isEnabled)
{
    emit actionRequested(FONT_STYLE, QStringLiteral("italic:") + state(isEnabled));
}

void NotebookToolBar::fontUnderlineToggled(bool isEnabled)
{
    emit actionRequested(FONT_STYLE, QStringLiteral("underline:") + state(isEnabled));
}

// In each group at most one button is checked; the released button
// reports first, through its own slot.
void NotebookToolBar::fontSuperscriptToggledSlot(bool isEnabled)
{
    // With subscript on, pressing superscript sends subscript:false and then superscript:true. The
    // nested slot gets false and skips its own release step, so the two cannot call each other in
    // a loop.
    if (isEnabled && m_subscript->isChecked())
        m_subscript->setChecked(false);
    emit actionRequested(FONT_STYLE, QStringLiteral("superscript:") + state(isEnabled));
}

void NotebookToolBar::fontSubscriptToggledSlot(bool isEnabled)
{
    if (isEnabled && m_superscript->isChecked())
        m_superscript->setChecked(false);
    emit actionRequested(FONT_STYLE, QStringLiteral("subscript:") + state(isEnabled));
}

void NotebookToolBar::bulletedListToggledSlot(bool isEnabled)
{
    // The old list type ends before the new one is requested: going from numbers to bullets sends
    // numbers:false, then bullets:true.
    if (isEnabled && m_numberedList->isChecked())
        m_numberedList->setChecked(false);
    emit actionRequested(TEXT_LIST, QStringLiteral("bullets:") + state(isEnabled));
}

void NotebookToolBar::numberedListToggledSlot(bool isEnabled)
{
    if (isEnabled && m_bulletedList->isChecked())
        m_bulletedList->setChecked(false);
    emit actionRequested(TEXT_LIST, QStringLiteral("numbers:") + state(isEnabled));
}

void NotebookToolBar::fontAlignCenterToggledSlot(bool isEnabled)
{
    if (isEnabled) {
        // No isChecked test is needed, as setChecked(false) on a released button emits nothing.
        // Going from left to center sends left:false, then center:true.
        m_alignLeft->setChecked(false);
        m_alignRight->setChecked(false);
    }
    emit actionRequested(TEXT_ALIGN, QStringLiteral("center:") + state(isEnabled));
}

void NotebookToolBar::fontAlignLeftToggledSlot(bool isEnabled)
{
    if (isEnabled) {
        m_alignCenter->setChecked(false);
        m_alignRight->setChecked(false);
    }
    emit actionRequested(TEXT_ALIGN, QStringLiteral("left:") + state(isEnabled));
}

void NotebookToolBar::fontAlignRightToggledSlot(bool isEnabled)
{
    // A button being released skips this block, which ends the chain when another alignment
    // switches it off.
    if (isEnabled) {
        m_alignLeft->setChecked(false);
        m_alignCenter->setChecked(false);
    }
    emit actionRequested(TEXT_ALIGN, QStringLiteral("right:") + state(isEnabled));
}

// The insert entries bypass actionRequested: each passes the menu choice on as a signal of its own
// and changes nothing in the bar.
void NotebookToolBar::addTextualNoteSlot() { emit showTextualNotes(); }
void NotebookToolBar::addHyperlinkNoteSlot() { emit showHyperlinkNotes(); }
void NotebookToolBar::addVocalNoteSlot() { emit showVocalNotes(); }
void NotebookToolBar::addScreenCaptureSlot() { emit showScreenCaptures(); }
