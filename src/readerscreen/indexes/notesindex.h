#pragma once

#include "readerscreen/indexes/recordlistindex.h"

#include <QList>
#include <QVariantMap>

// The note list of the index popup; a row opens its note.
class NotesIndex : public RecordListIndex
{
    Q_OBJECT
public:
    explicit NotesIndex(QWidget *parent = nullptr);

    void loadNotes(const QList<QVariantMap> &notes);

signals:
    void noteSelected(const QString &locationId, const QString &type);
    void closeIndexPopup();
};
