#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVariantMap>

// The rows of the issue file as the reader uses them, read once when the
// issue opens. Their record maps (toMap) are the forms that the map calls of
// IssueManager hand out; fromMap reads such a map back.

// A page of the issue.
struct PageRecord {
    QString id;
    int position = 0;
    QString label;
    double width = 0;
    double height = 0;

    bool isValid() const { return !id.isEmpty(); }
    // "id", "number" (the position), "label", "width", "height".
    QVariantMap toMap() const;
    static PageRecord fromMap(const QVariantMap &map);
};

// An area of a page; an "extra" area also carries its extra content.
struct AreaRecord {
    QString id, type, pageId, issueCode;
    int pagePosition = 0;
    // The geometry as the file gives it; a record map shows it as text.
    QVariant x, y, width, height, xNorm, yNorm;
    // Only an "extra" area's record map carries the extra-content keys.
    bool extra = false;
    QString title, caption, extraType, viewMode;
    bool embedded = false, restricted = false;
    QByteArray definition;
    int groupId = 0;

    bool isValid() const { return !id.isEmpty(); }
    // A value of the geometry as a number, read from its text as a record
    // map shows it: 0 when it is not a number.
    static double number(const QVariant &value);
    QVariantMap toMap() const;
    static AreaRecord fromMap(const QVariantMap &map);
};
