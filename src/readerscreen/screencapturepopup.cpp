/*
 * Builds a small window-modal dialog that asks for a capture's title and previews its picture.
 * Save can be pressed only while the title holds more than blanks. Both buttons just emit signals,
 * so closing the popup and storing the capture are up to the receiver. The path given to
 * setImageFile() is kept and sent back together with the title.
 */
#include "readerscreen/screencapturepopup.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

ScreenCapturePopup::ScreenCapturePopup(QWidget *parent)
    : QWidget(parent)
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowModality(Qt::WindowModal);
    setAutoFillBackground(true);
    setFixedSize(400, 400);

    titleEdit = new QLineEdit(this);
    titleEdit->setPlaceholderText(tr("Insert title"));
    preview = new QLabel(this);
    cancelButton = new QPushButton(tr("Cancel"), this);
    saveButton = new QPushButton(tr("Save"), this);
    // The title starts empty and textChanged comes only with a change, so the button has to be
    // disabled by hand first.
    saveButton->setEnabled(false);

    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(5);
    layout->setContentsMargins(5, 5, 5, 5);
    layout->addWidget(titleEdit);
    layout->addWidget(preview, 1, Qt::AlignCenter);
    auto *row = new QHBoxLayout;
    row->setSpacing(5);
    row->setContentsMargins(5, 5, 5, 5);
    row->addWidget(cancelButton);
    row->addWidget(saveButton);
    layout->addLayout(row);

    connect(cancelButton, &QPushButton::clicked, this, &ScreenCapturePopup::disposePopup);
    connect(saveButton, &QPushButton::clicked, this, &ScreenCapturePopup::saveScreenCaptureSlot);
    connect(titleEdit, &QLineEdit::textChanged, this, &ScreenCapturePopup::checkTextEditContent);
}

void ScreenCapturePopup::setImageFile(const QString &path)
{
    imageFile = path;
    // An empty path is stored, but the picture shown before stays.
    if (path.isEmpty())
        return;
    preview->setPixmap(QPixmap(path).scaled(400, 400, Qt::KeepAspectRatio, Qt::FastTransformation));
}

// Setting the text emits textChanged when it differs, so the Save button follows a title set from
// code too.
void ScreenCapturePopup::setTitle(const QString &text) { titleEdit->setText(text); }

void ScreenCapturePopup::alignPopup()
{
    QWidget *p = parentWidget();
    if (!p)
        return;
    // 200 is half the fixed size of 400. A parent at x 100 that is 1000 wide puts the popup at 100
    // + 500 - 200 = 400.
    setGeometry(p->pos().x() + p->width() / 2 - 200, p->pos().y() + p->height() / 2 - 200, 400, 400);
}

void ScreenCapturePopup::checkTextEditContent() { saveButton->setEnabled(!titleEdit->text().trimmed().isEmpty()); }

// The title goes out as typed, with any blanks around it; trimming is done just for the check.
void ScreenCapturePopup::saveScreenCaptureSlot() { emit saveScreenCapture(titleEdit->text(), imageFile); }
