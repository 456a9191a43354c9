/*
 * Builds a dark strip of fixed size with five icon buttons and translates their clicks into the
 * strip's signals. Text and vocal notes share one signal, noteButtonClicked, whose string tells
 * the receiver which kind is wanted. The strip itself carries out none of the actions.
 */
#include "articles/richtexttoolpopupbar.h"

#include "foundation/blackbarbutton.h"
#include "foundation/iconpaths.h"

#include <QHBoxLayout>

namespace {

BlackBarButton *barButton(const QString &icon, int width, const QString &id, QWidget *parent)
{
    auto *button = new BlackBarButton(true, parent);
    button->setFixedSize(width, 60);
    button->setIcon(icon);
    button->setId(id);
    return button;
}

} // namespace

RichtextToolPopupBar::RichtextToolPopupBar(QWidget *parent)
    : QWidget(parent)
{
    // The size follows from the buttons: 40 + 4 x 60 = 280 wide, plus four gaps and two margins of
    // 1 pixel, makes 286 of the 287; 60 plus two margins makes the 62 in height. Another button
    // needs a wider strip.
    setMinimumSize(287, 62);
    setMaximumSize(287, 62);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Without this a child widget doesn't paint its Window colour. That colour shows through the
    // gaps and margins as thin lines between the buttons.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(QStringLiteral("#222222")));
    setPalette(pal);

    auto *layout = new QHBoxLayout(this);
    // The first widget added ends up rightmost, so the list below reads from the right edge
    // inwards, starting with close.
    layout->setDirection(QBoxLayout::RightToLeft);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(1);

    auto *close = barButton(IconPaths::getToolsCloseIcon(), 40, QStringLiteral("close"), this);
    auto *tts = barButton(IconPaths::getTtsOffIcon(), 60, QStringLiteral("tts"), this);
    auto *ttsSelection = barButton(IconPaths::getTtsOneOffIcon(), 60, QStringLiteral("ttsSelection"), this);
    auto *note = barButton(IconPaths::getNoteOffIcon(), 60, QStringLiteral("note"), this);
    auto *vocalNote = barButton(IconPaths::getVocalNoteOffIcon(), 60, QStringLiteral("vocalNote"), this);
    for (BlackBarButton *b : {close, tts, ttsSelection, note, vocalNote})
        layout->addWidget(b);

    connect(close, &BlackBarButton::clicked, this, &RichtextToolPopupBar::closeButtonClicked);
    connect(note, &BlackBarButton::clicked, this, &RichtextToolPopupBar::noteButtonClickedSlot);
    connect(vocalNote, &BlackBarButton::clicked, this, &RichtextToolPopupBar::vocalNoteButtonClickedSlot);
    connect(tts, &BlackBarButton::clicked, this, &RichtextToolPopupBar::ttsButtonClickedSlot);
    connect(ttsSelection, &BlackBarButton::clicked, this, &RichtextToolPopupBar::ttsButton2ClickedSlot);
}

void RichtextToolPopupBar::bookmarkButtonToggledSlot(bool checked) { emit bookmarkButtonToggled(checked); }

// "text", "vocal" and "hyperlink" are the kinds sent through noteButtonClicked; receivers tell
// them apart by these exact strings.
void RichtextToolPopupBar::noteButtonClickedSlot() { emit noteButtonClicked(QStringLiteral("text")); }

void RichtextToolPopupBar::vocalNoteButtonClickedSlot() { emit noteButtonClicked(QStringLiteral("vocal")); }

void RichtextToolPopupBar::ttsButtonClickedSlot() { emit ttsButtonClicked(); }

void RichtextToolPopupBar::ttsButton2ClickedSlot() { emit ttsButton2Clicked(); }

void RichtextToolPopupBar::hyperlinkRichtextClickedSlot() { emit noteButtonClicked(QStringLiteral("hyperlink")); }

void RichtextToolPopupBar::shareRichtextClickedSlot() { emit showRichtextInfoPopup(QStringLiteral("share")); }
