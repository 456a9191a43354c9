#pragma once

#include "foundation/annotationtypes.h"

#include <QWidget>

class BlackBarButton;

// The row of page tools that opens at the bottom of the reader over one page:
// close, bookmark, pen, marker, text note, vocal note and screen capture.
// Every signal carries the bar's page position; the right page's bar is
// mirrored (its close button at the right end).
class ReaderToolPopupBar : public QWidget
{
    Q_OBJECT
public:
    explicit ReaderToolPopupBar(PagePosition position, QWidget *parent = nullptr);
    ~ReaderToolPopupBar() override;

    // Changing the state is announced with bookmarkButtonToggled, as a click.
    void setBookmarkButtonChecked(bool checked);

    // For the reader screen's tests: the buttons in layout order (close,
    // bookmark, pen, marker, note, vocal note, capture).
    BlackBarButton *bookmark() const { return bookmarkButton; }
    QList<BlackBarButton *> buttons() const;
    PagePosition pagePosition() const { return position; }

signals:
    void closeButtonClicked();
    void bookmarkButtonToggled(PagePosition position, bool checked);
    void noteButtonClicked(PagePosition position, QString noteType);
    void vocalNoteButtonClicked(PagePosition position);
    void showDrawTools(PagePosition position, DrawToolPopupBarStatus status);
    void showReaderInfoPopup(QString kind);
    void showOverlayTextTools(PagePosition p_position);
    void showScreenCaptureTools(PagePosition position);

private slots:
    void bookmarkButtonToggledSlot(bool checked);
    void noteButtonClickedSlot();
    void markerButtonClickedSlot();
    void penButtonClickedSlot();
    void vocalNoteClickedSlot();
    void screenCaptureClickedSlot();
    void shareClickedSlot();

private:
    BlackBarButton *bookmarkButton = nullptr;
    PagePosition position;
};
