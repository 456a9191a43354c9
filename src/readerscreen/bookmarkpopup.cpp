/*
 * Collects a bookmark's label in a small frameless window and reports the outcome by signal, with
 * the page id set beforehand. Edits to the text decide whether Save is enabled. Neither button
 * hides the window or clears the text here; that is left to the code using the popup.
 */
#include "readerscreen/bookmarkpopup.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

BookmarkPopup::BookmarkPopup(QWidget *parent)
    : QWidget(parent)
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowModality(Qt::WindowModal);

    labelEdit = new QTextEdit(this);
    labelEdit->setMaximumHeight(50);
    labelEdit->setAcceptRichText(false);
    cancelButton = new QPushButton(tr("Cancel"), this);
    saveButton = new QPushButton(tr("Save Boookmark"), this);
    saveButton->setEnabled(false);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(labelEdit);
    auto *row = new QHBoxLayout;
    row->addWidget(cancelButton);
    row->addStretch();
    row->addWidget(saveButton);
    layout->addLayout(row);

    // Centred once, at construction: a 1000 x 700 parent at (100, 50) gives x = 100 + 500 - 150 =
    // 450 and y = 50 + 350 - 50 = 350.
    if (parent)
        setGeometry(parent->pos().x() + parent->width() / 2 - 150, parent->pos().y() + parent->height() / 2 - 50, 300,
                    100);
    else
        resize(300, 100);

    connect(cancelButton, &QPushButton::clicked, this, &BookmarkPopup::closeSlot);
    connect(saveButton, &QPushButton::clicked, this, &BookmarkPopup::saveSlot);
    connect(labelEdit, &QTextEdit::textChanged, this, &BookmarkPopup::checkTextEditContent);
}

BookmarkPopup::~BookmarkPopup() = default;

// Emptying the text also fires textChanged, which turns Save off again.
void BookmarkPopup::clearLabel() { labelEdit->setPlainText(QString()); }

void BookmarkPopup::setPageId(const QString &id) { pageId = id; }

void BookmarkPopup::showPopup() { show(); }

void BookmarkPopup::saveSlot() { emit save(pageId, labelEdit->document()->toPlainText()); }

void BookmarkPopup::closeSlot() { emit close(pageId); }

// Trimmed for the check only: blanks alone keep Save off, but " a " is sent with its spaces.
void BookmarkPopup::checkTextEditContent() { saveButton->setEnabled(!labelEdit->toPlainText().trimmed().isEmpty()); }
