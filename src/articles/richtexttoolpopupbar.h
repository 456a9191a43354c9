#pragma once

#include <QWidget>

class BlackBarButton;

// Floats in the bottom-right corner of the article page: close, read aloud,
// read the selection, add a text note, add a vocal note (from right to left).
class RichtextToolPopupBar : public QWidget
{
    Q_OBJECT
public:
    explicit RichtextToolPopupBar(QWidget *parent = nullptr);

signals:
    void closeButtonClicked();
    void bookmarkButtonToggled(bool);
    void noteButtonClicked(QString type);
    void ttsButtonClicked();
    void ttsButton2Clicked();
    void showRichtextInfoPopup(QString);

private slots:
    void bookmarkButtonToggledSlot(bool checked);
    void noteButtonClickedSlot();
    void vocalNoteButtonClickedSlot();
    void ttsButtonClickedSlot();
    void ttsButton2ClickedSlot();
    void hyperlinkRichtextClickedSlot();
    void shareRichtextClickedSlot();
};
