/*
 * Stacks the slides, which take all the spare height, above the close button in a frameless
 * window-modal dialog. A click only emits closePopup; hiding or deleting the window is left to the
 * receiver.
 */
#include "articles/speech/ttsmactutorialpopup.h"

#include "articles/speech/ttstutorialslides.h"

#include <QPushButton>
#include <QVBoxLayout>

TTSMacTutorialPopup::TTSMacTutorialPopup(QWidget *parent)
    : QWidget(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setWindowModality(Qt::WindowModal);
    setAutoFillBackground(true);

    m_slides = new TTSTutorialSlides(this);
    m_close = new QPushButton(QStringLiteral("Chiudi"), this);
    connect(m_close, &QPushButton::clicked, this, &TTSMacTutorialPopup::closePopup);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_slides, 1);
    layout->addWidget(m_close, 0, Qt::AlignCenter);
}
