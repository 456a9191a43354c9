/*
 * Fills a note from a variant map or from a stored row, bringing both to the same text forms. The
 * coordinates become one "x,y" string, the in-place flag becomes a display mode word, and the
 * location selects whether the page or the article id is the reference. The row form takes the
 * label separately and sets the note kind itself, where the map form reads both from the map.
 */
#include "usercontents/note.h"

#include "foundation/syncrestype.h"
#include "issuedata/contentrecords.h"

#include <QVariant>

Note::Note(QVariantMap item, QString syncId, QVariantMap syncData)
    : Synchronizable(std::move(syncId), 1, std::move(syncData))
{
    issueCode = item.value(QStringLiteral("issue_code")).toString();
    magazineCode = MAGAZINE_CODE;
    const QString loc = item.value(QStringLiteral("location")).toString();
    // Any location other than "page", a missing one included, takes the article id.
    referenceId = loc == QLatin1String("page") ? item.value(QStringLiteral("page_id")).toString()
                                               : item.value(QStringLiteral("article_id")).toString();
    location = loc;
    // Coordinates of 0.25 and 0.5 give "0.25,0.5"; with both keys missing the text is a lone
    // comma, not empty.
    position =
        item.value(QStringLiteral("x")).toString() + QLatin1Char(',') + item.value(QStringLiteral("y")).toString();
    body = item.value(QStringLiteral("note_text")).toString();
    recordingDuration = item.value(QStringLiteral("recording_duration")).toInt();
    // A missing key counts as false and gives "float". If the flag comes as text, "0", "false" and
    // the empty string are false too.
    displayMode = item.value(QStringLiteral("inplace")).toBool() ? QStringLiteral("punctual") : QStringLiteral("float");
    setAssociatedFile(item.value(QStringLiteral("associated_file")).toString());
    setTimestamp(item.value(QStringLiteral("timestamp")).toLongLong());
    setLabel(item.value(QStringLiteral("label")).toString());
    setType(item.value(QStringLiteral("type")).toString());
    setKelType(item.value(QStringLiteral("kel_type")).toInt());
}

Note::Note(const NoteRecord &row, const QString &issueCode_, const QString &label)
    : Synchronizable(row.syncId, 1, QVariantMap())
{
    issueCode = issueCode_;
    magazineCode = MAGAZINE_CODE;
    location = row.location;
    // The row's ids are numbers, turned to text here because the reference id is held as a string.
    referenceId = QString::number(location == QLatin1String("page") ? row.pageId : row.articleId);
    // The coordinates written as a variant writes them, as the map form does.
    position = QVariant(row.x).toString() + QLatin1Char(',') + QVariant(row.y).toString();
    body = row.text;
    recordingDuration = row.recordingDuration;
    displayMode = row.inPlace ? QStringLiteral("punctual") : QStringLiteral("float");
    setAssociatedFile(row.associatedFile);
    // The time as the archive's note views give it, a 32-bit number.
    setTimestamp(int(row.timestamp));
    setLabel(label);
    setType(row.type);
    setKelType(SYNC_RES_TYPE_NOTE);
}
