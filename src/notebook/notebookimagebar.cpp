/*
 * Shows the buttons for one image and turns clicks into requests; the page itself is changed by
 * whoever receives them. setImage stores the image's data, from which the click handlers build
 * their arguments. Cut and copy switch the bar to a state where paste is the one enabled button,
 * and resetButtons, also run by a paste, switches it back.
 */
#include "notebook/notebookimagebar.h"
#include "notebook/notebookbarparts.h"

#include <QToolButton>

namespace {

QToolButton *textButton(const QString &text)
{
    auto *b = new QToolButton;
    b->setText(text);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

} // namespace

NotebookImageBar::NotebookImageBar(QWidget *parent)
    : QToolBar(parent)
{
    setAutoFillBackground(true);
    setMovable(false);
    setMinimumHeight(40);
    setMaximumHeight(40);

    // Takes all spare width, which pushes the size, open and delete buttons to the right end.
    auto *spacer = new QWidget;
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QWidget *left = NotebookBarParts::fixedBlank(7);
    QWidget *right = NotebookBarParts::fixedBlank(7);

    m_cutButton = textButton(tr("Taglia"));
    m_copyButton = textButton(tr("Copia"));
    m_pasteButton = textButton(tr("Incolla"));
    m_sizeButton = textButton(tr("Ingrandisci"));
    m_openButton = textButton(tr("Apri"));
    m_deleteButton = textButton(tr("Elimina Immagine"));

    addWidget(left);
    addWidget(m_cutButton);
    addWidget(m_copyButton);
    addWidget(m_pasteButton);
    addWidget(spacer);
    addWidget(m_sizeButton);
    addWidget(m_openButton);
    addWidget(m_deleteButton);
    addWidget(right);

    connect(m_sizeButton, &QToolButton::clicked, this, &NotebookImageBar::sizeToggled);
    connect(m_cutButton, &QToolButton::clicked, this, &NotebookImageBar::cutImage);
    connect(m_openButton, &QToolButton::clicked, this, &NotebookImageBar::openImage);
    connect(m_copyButton, &QToolButton::clicked, this, &NotebookImageBar::copyImage);
    connect(m_pasteButton, &QToolButton::clicked, this, &NotebookImageBar::pasteImage);
    connect(m_deleteButton, &QToolButton::clicked, this, &NotebookImageBar::deleteImage);

    setImageActionsEnabled(true);
}

// The text names what a click will do, not the present state: "Icona" while the image is big.
void NotebookImageBar::updateSizeText() { m_sizeButton->setText(m_isBig ? tr("Icona") : tr("Ingrandisci")); }

void NotebookImageBar::setImage(const QString &id, const QString &contentID, const QString &src, bool isBig)
{
    m_id = id;
    m_contentID = contentID;
    m_src = src;
    m_isBig = isBig;
    updateSizeText();
}

// Leaves the size button's text and a pending paste as they are; setImage renews the text,
// resetButtons ends the paste.
void NotebookImageBar::clearImage()
{
    m_id.clear();
    m_contentID.clear();
    m_src.clear();
    m_isBig = false;
}

void NotebookImageBar::resetButtons()
{
    m_pastePending = false;
    setImageActionsEnabled(true);
}

void NotebookImageBar::setImageActionsEnabled(bool enabled)
{
    for (QToolButton *b : {m_sizeButton, m_cutButton, m_copyButton, m_openButton, m_deleteButton})
        b->setEnabled(enabled);
    // The opposite of the other five, so paste can never be enabled together with them through
    // this method.
    m_pasteButton->setEnabled(!enabled);
}

void NotebookImageBar::sizeToggled()
{
    // Flipped before the signal, so a directly connected receiver reads the new size from
    // isShownBig(); the argument carries just the id.
    m_isBig = !m_isBig;
    updateSizeText();
    emit actionRequested(IMAGE_RESIZE, m_id);
}

void NotebookImageBar::openImage()
{
    if (!m_contentID.isEmpty())
        emit actionRequested(IMAGE_OPEN, m_contentID);
    else
        emit openScreenCapture(m_src);
}

void NotebookImageBar::deleteImage() { emit actionRequested(IMAGE_DELETE, m_id); }

void NotebookImageBar::cutImage()
{
    // The state is set before the signal: a receiver that calls resetButtons() at once then has
    // the last word.
    m_pastePending = true;
    setImageActionsEnabled(false);
    emit actionRequested(IMAGE_CUT, m_id);
}

void NotebookImageBar::copyImage()
{
    m_pastePending = true;
    setImageActionsEnabled(false);
    emit actionRequested(IMAGE_COPY, m_id);
}

void NotebookImageBar::pasteImage()
{
    // Source "a.png", content id "7", shown small, element id "img3" give "a.png,7,false,img3"; an
    // empty field keeps its comma. The fields are read now, not at the cut or copy, so they must
    // still describe that image.
    const QString args = m_src + QLatin1Char(',') + m_contentID + QLatin1Char(',')
        + (m_isBig ? QStringLiteral("true") : QStringLiteral("false")) + QLatin1Char(',') + m_id;
    resetButtons();
    emit actionRequested(IMAGE_PASTE, args);
}
