#include "readerscreen/indexes/notesindex.h"

#include "foundation/iconpaths.h"
#include "readerscreen/indexes/rowlist.h"
#include "readerscreen/indexlistelement.h"

#include <QLabel>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

NotesIndex::NotesIndex(QWidget *parent)
    : QWidget(parent)
{
    m_scrollArea = new QScrollArea(this);
    auto *content = new QWidget;
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_scrollArea->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_scrollArea->setWidget(content);
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->resize(size());

    m_listLayout = new QVBoxLayout(content);
    m_listLayout->setContentsMargins(0, 0, 0, 0);
    m_listLayout->setSpacing(1);

    m_emptyLabel = new QLabel(tr("No notes found"), this);
    m_emptyLabel->setAlignment(Qt::AlignCenter);
    m_emptyLabel->setWordWrap(true);
    m_emptyLabel->setGeometry(0, 0, int(width() * 0.9), 200);
}

void NotesIndex::loadNotes(const QList<QVariantMap> &notes)
{
    RowList::clear(m_listLayout);
    if (notes.isEmpty()) {
        m_emptyLabel->show();
        return;
    }
    m_emptyLabel->hide();
    for (const QVariantMap &note : notes) {
        const QString type = note.value(QStringLiteral("type")).toString();
        const QString text = (type == QLatin1String("vocal") || type == QLatin1String("audio"))
            ? QStringLiteral("Vocal note")
            : note.value(QStringLiteral("note_text")).toString();
        const QString location = note.value(QStringLiteral("location")).toString();
        QString kind, pageText, id;
        if (location == QLatin1String("page")) {
            kind = QStringLiteral("pageNote");
            pageText = QStringLiteral("pag. ") + note.value(QStringLiteral("page_label")).toString();
            id = note.value(QStringLiteral("page_id")).toString();
        } else if (location == QLatin1String("article")) {
            kind = QStringLiteral("articleNote");
            id = QString::number(note.value(QStringLiteral("article_id")).toInt());
        }
        const QString icon = IconPaths::getNoteIndexIcon(type, note.value(QStringLiteral("inplace")).toBool());
        auto *row = new IndexListElement(kind, id, icon, text, pageText, QString());
        m_listLayout->addWidget(row, 0);
        connect(row, &IndexListElement::noteSelected, this, &NotesIndex::noteSelected);
        connect(row, &IndexListElement::closeIndexPopup, this, &NotesIndex::closeIndexPopup);
    }
    m_listLayout->addStretch();
}

void NotesIndex::resizeEvent(QResizeEvent *event)
{
    const QSize size = event->size();
    m_emptyLabel->resize(int(size.width() * 0.9), 200);
    m_scrollArea->resize(size);
}
