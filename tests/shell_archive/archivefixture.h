#pragma once

// A filled archive for the archive screen's tests: one user, two issues in
// the catalogue, notes of every type, screen captures and notebooks, own and
// of other users, written through the user-contents API.

#include "usercontents/synchronizable.h"

#include <QMetaType>
#include <QString>
#include <QStringList>

// Records travel through the archive's signals as plain pointers.
Q_DECLARE_METATYPE(Synchronizable *)

namespace ArchiveFixture {

extern const QString kUser;   // login name
extern const QString kUserId; // the user's id
extern const QString kOther;  // owner id of another user
extern const QString kIssue;  // an issue in the catalogue with contents
extern const QString kIssueLabel;
extern const QString kGone; // an issue with archive rows but no contents file

// Once per program: the test edition, the user and the catalogue.
void setUpSession();

// Starts from an empty archive and writes the standard set of contents:
//   sync id    kind            owner     hour   notes (hours after a fixed start)
//   t-own      text note       user      100
//   t-orphan   text note       (no archive row) 120
//   t-other    text note       other     150
//   v-own      vocal note      user      200    in place
//   c-own      capture         user      250    with an image file
//   h-own      hyperlink note  user      300
//   c-none     capture         ""         50    no owner
//   b-own      notebook        user      400
//   b-other    notebook        other     350
//   t-gone     text note       user      500    deleted
//   x-gone     text note       user       10    of kIssue "GONE" (no file)
void fill();
// Starts from an empty archive with no contents at all.
void clear();

// The deleted flag and the row count of the archive, read from the file.
QStringList deletedIds();
int archiveRowCount();
// Rows of the issue's user-contents table.
int localRowCount(const QString &table);

QString captureImagePath();

} // namespace ArchiveFixture
