/*
 * Shows one page side's tools as a row of buttons and turns each click into a signal that carries
 * that side, so one receiver can serve the bars of both sides. The side is set at construction; it
 * also decides in which direction the row runs. The bar keeps no tool state except the bookmark
 * button's check, which the owner can set from outside.
 */
#include "readerscreen/bars/readertoolpopupbar.h"

#include "foundation/blackbarbutton.h"
#include "foundation/iconpaths.h"

#include <QHBoxLayout>
#include <QPalette>

namespace {
BlackBarButton *makeButton(int width, const QString &icon)
{
    // Made without a parent: the caller must add the button to the bar's layout, which then takes
    // it over.
    auto *button = new BlackBarButton(true, nullptr);
    // The size first: the icon is scaled to the button's width.
    button->setFixedSize(width, 60);
    button->setIcon(icon);
    return button;
}
} // namespace

ReaderToolPopupBar::ReaderToolPopupBar(PagePosition pagePosition, QWidget *parent)
    : QWidget(parent)
    , position(pagePosition)
{
    // The row needs 40 + 6 * 60 for the buttons, 6 for the gaps and 2 for the margins, 408 of the
    // 410; the height is 60 plus two margins. One more button needs a wider bar.
    setFixedSize(410, 62);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    QPalette palette;
    palette.setBrush(QPalette::All, QPalette::Window, QBrush(QColor(QStringLiteral("#222222"))));
    setAutoFillBackground(true);
    setPalette(palette);

    auto *rowLayout = new QHBoxLayout();
    // The right bar mirrors the left one: the close button, added first, stands at the left end on
    // the left side and at the right end on the right side.
    rowLayout->setDirection(position == PagePositionLeft ? QBoxLayout::LeftToRight : QBoxLayout::RightToLeft);
    rowLayout->setContentsMargins(1, 1, 1, 1);
    rowLayout->setSpacing(1);
    setLayout(rowLayout);

    BlackBarButton *closeButton = makeButton(40, IconPaths::getToolsCloseIcon());
    // Kept as a member, unlike the other buttons, because `setBookmarkButtonChecked()` has to
    // reach it later.
    bookmarkButton = makeButton(60, IconPaths::getBookmarkOffIcon());
    bookmarkButton->setCheckable(true, IconPaths::getBookmarkOnIcon());
    BlackBarButton *penButton = makeButton(60, IconPaths::getPenOffIcon());
    BlackBarButton *markerButton = makeButton(60, IconPaths::getMarkerOffIcon());
    BlackBarButton *noteButton = makeButton(60, IconPaths::getNoteOffIcon());
    BlackBarButton *vocalNoteButton = makeButton(60, IconPaths::getVocalNoteOffIcon());
    BlackBarButton *captureButton = makeButton(60, IconPaths::getScreenshotOffIcon());
    for (BlackBarButton *b :
         {closeButton, bookmarkButton, penButton, markerButton, noteButton, vocalNoteButton, captureButton})
        rowLayout->addWidget(b);

    connect(closeButton, &BlackBarButton::clicked, this, &ReaderToolPopupBar::closeButtonClicked);
    // The bookmark uses `toggled` where the others use `clicked`, since its receiver needs the new
    // on or off state.
    connect(bookmarkButton, &BlackBarButton::toggled, this, &ReaderToolPopupBar::bookmarkButtonToggledSlot);
    connect(penButton, &BlackBarButton::clicked, this, &ReaderToolPopupBar::penButtonClickedSlot);
    connect(markerButton, &BlackBarButton::clicked, this, &ReaderToolPopupBar::markerButtonClickedSlot);
    connect(noteButton, &BlackBarButton::clicked, this, &ReaderToolPopupBar::noteButtonClickedSlot);
    connect(vocalNoteButton, &BlackBarButton::clicked, this, &ReaderToolPopupBar::vocalNoteClickedSlot);
    connect(captureButton, &BlackBarButton::clicked, this, &ReaderToolPopupBar::screenCaptureClickedSlot);
}

ReaderToolPopupBar::~ReaderToolPopupBar() = default;

void ReaderToolPopupBar::setBookmarkButtonChecked(bool checked) { bookmarkButton->setChecked(checked); }

QList<BlackBarButton *> ReaderToolPopupBar::buttons() const
{
    // Read back from the layout, so the list follows the order of adding: close first, screen
    // capture last. That holds on the right side too, where the row is shown the other way round.
    // Layout items that are not such buttons are skipped.
    QList<BlackBarButton *> result;
    QLayout *row = layout();
    for (int i = 0; i < row->count(); ++i)
        if (auto *b = qobject_cast<BlackBarButton *>(row->itemAt(i)->widget()))
            result << b;
    return result;
}

void ReaderToolPopupBar::bookmarkButtonToggledSlot(bool checked) { emit bookmarkButtonToggled(position, checked); }

// The kind of note goes along as a string; vocal notes have a signal of their own without one.
void ReaderToolPopupBar::noteButtonClickedSlot() { emit noteButtonClicked(position, QStringLiteral("text")); }

// Marker and pen share one signal and differ only in the tool value sent with it.
void ReaderToolPopupBar::markerButtonClickedSlot() { emit showDrawTools(position, MARKER); }

void ReaderToolPopupBar::penButtonClickedSlot() { emit showDrawTools(position, PEN); }

void ReaderToolPopupBar::vocalNoteClickedSlot() { emit vocalNoteButtonClicked(position); }

void ReaderToolPopupBar::screenCaptureClickedSlot() { emit showScreenCaptureTools(position); }

void ReaderToolPopupBar::shareClickedSlot() { emit showReaderInfoPopup(QStringLiteral("share")); }
