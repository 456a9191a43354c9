/*
 * Shows a text in a small frameless window that blocks its parent window while it is open. Long
 * text wraps and scrolls inside the fixed size, above a close button that stays in view. The
 * button only emits closePopup: the window does not hide itself, so the receiver has to do it.
 */
#include "readerscreen/indepthpopup.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

IndepthPopup::IndepthPopup(QWidget *parent)
    : QWidget(parent)
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowModality(Qt::WindowModal);
    setAutoFillBackground(true);
    setFixedSize(300, 150);
    setContentsMargins(15, 15, 15, 10);

    textLabel = new QLabel;
    textLabel->setWordWrap(true);
    textLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    textLabel->setStyleSheet(QStringLiteral("text-align: justify"));

    auto *scroll = new QScrollArea(this);
    scroll->setAutoFillBackground(true);
    // Lets the label follow the width of the view, so that its lines wrap there.
    scroll->setWidgetResizable(true);
    scroll->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    scroll->setContentsMargins(0, 0, 0, 0);
    scroll->setStyleSheet(QStringLiteral("border: 0px solid grey"));
    // The scroll area takes ownership of the label, which was made without a parent.
    scroll->setWidget(textLabel);

    auto *close = new QPushButton(QStringLiteral("Chiudi"), this);
    connect(close, &QPushButton::clicked, this, &IndepthPopup::closePopup);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(scroll, 1);
    layout->addWidget(close, 0, Qt::AlignCenter);
}

void IndepthPopup::showText(const QString &text)
{
    textLabel->setText(text);
    show();
}

QString IndepthPopup::text() const { return textLabel->text(); }
