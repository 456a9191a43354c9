#pragma once

#include "testsupport/publisher.h"
#include "testsupport/testsupport.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantList>

// An installed issue as the page-extras model reads it: its page table
// (labels "L<position>" unless given), "index.json", and "extras.sqlite" with
// the files and package sizes of the pages with extras.
namespace ExtrasFixture {

// Loads the test edition, names the session user and clears the publisher's
// faults, routes changed by tests and log.
void reset();

// Connectivity as the probe sees it: (re)creates the probe and waits for
// its first answer. True when it reports what was asked.
bool setOnline(bool online);

struct Issue {
    QString code;
    int pages = 20;
    QMap<int, QString> labels;         // overrides of "L<position>"
    QJsonArray index;                  // root of index.json
    QMap<int, QStringList> files;      // page position -> names below "extras/"
    QMap<int, qint64> sizes;           // page position -> package size
    QList<QVariantList> extraContents; // area id, page position, title, type
    bool writeIndex = true;
    bool writeExtrasDb = true;
};

// Writes the issue into the user's issues folder (replacing what was there)
// and makes it the open issue. False when a file cannot be written.
bool install(const Issue &issue);

// Creates the file (or, for a name ending in "/", the folder) of an extras
// name inside the issue's extras folder.
bool touch(const QString &code, const QString &name);

QJsonObject section(const QString &title, int page, const QJsonArray &children = QJsonArray());

// A zip holding the given names (files get a short text; "x/" makes a folder).
QByteArray zipOf(const QStringList &names);

} // namespace ExtrasFixture
