#include "usercontents/note.h"

Note::Note(QVariantMap item, QString syncId, QVariantMap syncData)
    : Synchronizable(std::move(syncId), 1, std::move(syncData))
{
    issueCode = item.value(QStringLiteral("issue_code")).toString();
    magazineCode = MAGAZINE_CODE;
    const QString loc = item.value(QStringLiteral("location")).toString();
    referenceId = loc == QLatin1String("page") ? item.value(QStringLiteral("page_id")).toString()
                                               : item.value(QStringLiteral("article_id")).toString();
    location = loc;
    position =
        item.value(QStringLiteral("x")).toString() + QLatin1Char(',') + item.value(QStringLiteral("y")).toString();
    body = item.value(QStringLiteral("note_text")).toString();
    recordingDuration = item.value(QStringLiteral("recording_duration")).toInt();
    displayMode = item.value(QStringLiteral("inplace")).toBool() ? QStringLiteral("punctual") : QStringLiteral("float");
    setAssociatedFile(item.value(QStringLiteral("associated_file")).toString());
    setTimestamp(item.value(QStringLiteral("timestamp")).toLongLong());
    setLabel(item.value(QStringLiteral("label")).toString());
    setType(item.value(QStringLiteral("type")).toString());
    setKelType(item.value(QStringLiteral("kel_type")).toInt());
}
