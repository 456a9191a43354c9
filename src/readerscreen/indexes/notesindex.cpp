/*
 * Turns each saved note into a list row and passes the row's signals on as its own. Rows are added
 * between beginRows and endRows, which the base class needs to clear the old list and close the
 * new one.
 */
#include "readerscreen/indexes/notesindex.h"

#include "foundation/iconpaths.h"
#include "foundation/indexlistelement.h"

NotesIndex::NotesIndex(QWidget *parent)
    : RecordListIndex(tr("No notes found"), parent)
{}

void NotesIndex::loadNotes(const QList<QVariantMap> &notes)
{
    // An empty list still has to go through beginRows, which drops the old rows and shows the
    // empty text.
    if (!beginRows(!notes.isEmpty()))
        return;
    for (const QVariantMap &note : notes) {
        const QString type = note.value(QStringLiteral("type")).toString();
        // Recorded notes get a fixed caption in place of their note_text.
        const QString text = (type == QLatin1String("vocal") || type == QLatin1String("audio"))
            ? tr("Vocal note")
            : note.value(QStringLiteral("note_text")).toString();
        const QString location = note.value(QStringLiteral("location")).toString();
        // A location other than page or article leaves all three empty, and the row is still
        // added.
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
        addRow(row);
        connect(row, &IndexListElement::noteSelected, this, &NotesIndex::noteSelected);
        connect(row, &IndexListElement::closeIndexPopup, this, &NotesIndex::closeIndexPopup);
    }
    endRows();
}
