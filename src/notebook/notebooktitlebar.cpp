/*
 * Shows the notebook's title as a label that gives way to a line edit for renaming, and passes on
 * clicks of the save button. One title string feeds both faces: opening the editor copies it in,
 * and pressing Return or losing the focus writes it back. A rename sends no signal, so the new
 * title has to be read from the bar.
 */
#include "notebook/notebooktitlebar.h"
#include "notebook/notebookbarparts.h"

#include <QAction>
#include <QFont>
#include <QLabel>
#include <QPushButton>

TitleLineEdit::TitleLineEdit(QWidget *parent)
    : QLineEdit(parent)
{}

void TitleLineEdit::focusInEvent(QFocusEvent *event) { Q_UNUSED(event) }

void TitleLineEdit::focusOutEvent(QFocusEvent *event)
{
    // QLineEdit's own handler is not called, so losing the focus does not emit editingFinished;
    // this signal takes its place. The event's reason is ignored, so switching to another window
    // counts too.
    Q_UNUSED(event)
    emit focusOut();
}

NotebookTitleBar::NotebookTitleBar(QWidget *parent)
    : QToolBar(parent)
{
    setAutoFillBackground(true);
    setMovable(false);
    setMinimumHeight(40);
    setMaximumHeight(40);

    auto *spacer = new QWidget;
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QWidget *blank7 = NotebookBarParts::fixedBlank(7);
    QWidget *blank15 = NotebookBarParts::fixedBlank(15);

    QFont font;
    font.setWeight(75);
    font.setPixelSize(15);
    font.setHintingPreference(QFont::PreferFullHinting);

    m_titleLabel = new QLabel;
    m_titleLabel->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    m_titleLabel->setFont(font);

    m_titleEditor = new TitleLineEdit;
    m_titleEditor->setFixedWidth(200);
    connect(m_titleEditor, &QLineEdit::returnPressed, this, &NotebookTitleBar::titleChangedSlot);
    connect(m_titleEditor, &TitleLineEdit::focusOut, this, &NotebookTitleBar::titleChangedSlot);

    m_editButton = new QPushButton(tr("Modifica"));
    connect(m_editButton, &QPushButton::clicked, this, &NotebookTitleBar::titleEditingSlot);

    m_saveButton = new QPushButton(tr("Salva"));
    connect(m_saveButton, &QPushButton::clicked, this, &NotebookTitleBar::saved);

    addWidget(blank7);
    // Inside a toolbar a widget is shown and hidden through the action that addWidget returns, so
    // the three that change with the mode are kept.
    m_titleLabelAction = addWidget(m_titleLabel);
    addWidget(blank15);
    m_titleEditorAction = addWidget(m_titleEditor);
    m_editButtonAction = addWidget(m_editButton);
    addWidget(spacer);
    addWidget(m_saveButton);

    showTitleLabel();
}

void NotebookTitleBar::setTitle(const QString &title)
{
    m_title = title;
    m_titleLabel->setText(title);
    showTitleLabel();
}

void NotebookTitleBar::showTitleLabel()
{
    m_titleLabelAction->setVisible(true);
    m_titleEditorAction->setVisible(false);
    m_editButtonAction->setVisible(true);
}

void NotebookTitleBar::showTitleEditor()
{
    m_titleLabelAction->setVisible(false);
    m_titleEditorAction->setVisible(true);
    m_editButtonAction->setVisible(false);
}

bool NotebookTitleBar::isEditing() const { return m_titleEditorAction->isVisible(); }

void NotebookTitleBar::titleEditingSlot()
{
    m_titleEditor->setText(m_title);
    showTitleEditor();
}

void NotebookTitleBar::titleChangedSlot()
{
    // "  Storia  " becomes "Storia", while blank text keeps the old title. Return hides the
    // editor, which can take its focus away and run this slot again with the same text.
    const QString text = m_titleEditor->text().trimmed();
    if (!text.isEmpty()) {
        m_title = text;
        m_titleLabel->setText(text);
        m_titleLabel->adjustSize();
    }
    showTitleLabel();
}
