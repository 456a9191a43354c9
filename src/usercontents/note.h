#pragma once

#include "usercontents/synchronizable.h"

struct NoteRecord;

// A text, hyperlink or vocal note of a page or an article.
class Note : public Synchronizable
{
public:
    Note(QVariantMap item, QString syncId, QVariantMap syncData);
    // The note of this row of the issue's user-contents file, with the
    // issue's code and label.
    Note(const NoteRecord &row, const QString &issueCode, const QString &label);

    QString reservedText() override { return QString(); }
    void reservedHookA() override {}
    void reservedHookB() override {}

    QString getIssueCode() const { return issueCode; }
    QString getMagazineCode() const { return magazineCode; }
    QString getReferenceId() const { return referenceId; }
    QString getPosition() const { return position; }
    QString getBody() const { return body; }
    QString getDisplayMode() const { return displayMode; }
    QString getLocation() const { return location; }
    int getRecordingDuration() const { return recordingDuration; }

private:
    QString issueCode;
    QString magazineCode;
    QString referenceId;
    QString position;
    QString body;
    QString displayMode;
    QString location;
    int recordingDuration = 0;
};
