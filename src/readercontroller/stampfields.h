#pragma once

#include <QString>
#include <QVariantMap>

// The values the publisher's stamping service puts into a form or a
// personalised PDF file: the user's names and the issue of the area.
struct StampFields {
    QString username;
    QString firstname;
    QString lastname;
    QString issueCode;
    bool complete(const QString &fileName) const;
    // The names of the empty fields, for the log: the user's names are not
    // written there.
    QString emptyFields(const QString &fileName) const;
    QString address(const QString &fileName) const;
};

// The fields of the signed-in user for the area.
StampFields stampFields(const QVariantMap &area);
