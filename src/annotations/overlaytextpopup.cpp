/*
 * Builds a frameless dialog of fixed size for the text of one overlay box and turns its buttons
 * into signals. The owner loads a box with setData, which keeps id, page and geometry beside the
 * editor. Save packs them with the typed text into a map, Delete sends the id alone and Cancel
 * only announces itself. None of the three hides the dialog; that is left to whoever receives the
 * signals.
 */
#include "annotations/overlaytextpopup.h"

#include "annotations/overlaytextitem.h"
#include "foundation/constants.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

OverlayTextPopup::OverlayTextPopup(QWidget *parent)
    : QWidget(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setWindowModality(Qt::WindowModal);
    setAutoFillBackground(true);
    setMinimumSize(400, 200);
    setMaximumSize(400, 200);

    textEdit = new QTextEdit();
    textEdit->setAcceptRichText(false);
    saveButton = new QPushButton(QStringLiteral("Salva"));
    deleteButton = new QPushButton(QStringLiteral("Elimina"));
    cancelButton = new QPushButton(QStringLiteral("Annulla"));

    auto *buttons = new QHBoxLayout();
    buttons->setSpacing(5);
    buttons->setContentsMargins(5, 5, 5, 5);
    buttons->addWidget(saveButton);
    buttons->addWidget(deleteButton);
    buttons->addWidget(cancelButton);
    auto *layout = new QVBoxLayout();
    layout->setSpacing(5);
    layout->setContentsMargins(5, 5, 5, 5);
    layout->addWidget(textEdit);
    layout->addLayout(buttons);
    setLayout(layout);

    connect(saveButton, &QPushButton::clicked, this, &OverlayTextPopup::saveOverlayTextSlot);
    connect(deleteButton, &QPushButton::clicked, this, &OverlayTextPopup::deleteItem);
    connect(cancelButton, &QPushButton::clicked, this, &OverlayTextPopup::closeOverlayText);
    connect(textEdit, &QTextEdit::textChanged, this, &OverlayTextPopup::checkTextEditContent);

    deleteButton->hide();
    // No textChanged has fired yet, so the check is run once by hand to start with Save disabled
    // over the empty editor.
    checkTextEditContent();
}

// The delete button keeps its visibility here; setText shows it and clearContents hides it.
// Negative geometry is accepted and replaced only on saving.
void OverlayTextPopup::setData(QString newId, QString newPageId, PagePosition position, QString text, double newX,
                               double newY, double newWidth, double newHeight)
{
    id = newId;
    pageId = newPageId;
    pagePosition = position;
    x = newX;
    y = newY;
    width = newWidth;
    height = newHeight;
    textEdit->setPlainText(text);
    rect = OverlayTextItem::rectText(x, y, width, height);
}

void OverlayTextPopup::prepareToShow() {}

void OverlayTextPopup::clearContents()
{
    textEdit->clear();
    deleteButton->hide();
}

void OverlayTextPopup::setDeleteButtonVisible(bool visible) { deleteButton->setVisible(visible); }

void OverlayTextPopup::setText(QString text)
{
    textEdit->setPlainText(text);
    deleteButton->show();
}

// Blanks alone keep Save disabled, but the trimming serves this test only: the saved text keeps
// its outer spaces.
void OverlayTextPopup::checkTextEditContent() { saveButton->setEnabled(!textEdit->toPlainText().trimmed().isEmpty()); }

void OverlayTextPopup::saveOverlayTextSlot()
{
    QVariantMap map;
    map.insert(QStringLiteral("id"), id);
    map.insert(QStringLiteral("page_id"), pageId);
    map.insert(QStringLiteral("font_size"), 14.0f);
    map.insert(QStringLiteral("font_color"), OVERLAY_TEXT_FONT_COLOR);
    map.insert(QStringLiteral("bg_color"), OVERLAY_TEXT_BG_COLOR);
    map.insert(QStringLiteral("text"), textEdit->toPlainText());
    // Each negative value gives way to its own default: -1 for all four yields a box at 0.1, 0.1
    // of size 0.5 by 0.5, while 0 is kept.
    if (x < 0)
        x = 0.1;
    if (y < 0)
        y = 0.1;
    if (width < 0)
        width = 0.5;
    if (height < 0)
        height = 0.5;
    // Built again because the text made in setData may still hold the negative values.
    rect = OverlayTextItem::rectText(x, y, width, height);
    map.insert(QStringLiteral("rect"), rect);
    emit saveOverlayText(map, pageId.toInt(nullptr, 10), pagePosition, QPointF(x, y), width, height);
}

void OverlayTextPopup::deleteItem() { emit deleteOverlayText(id); }
