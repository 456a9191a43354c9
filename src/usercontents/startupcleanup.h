#pragma once

#include <QFuture>

// What a run stopped at any moment (a kill, a crash, a power cut) may leave
// in the user's data folder, put right once at the start, as soon as the
// user is known and before anything reads a notebook, lists the archive,
// downloads a book or synchronises:
//
// - a notebook save cut short between its steps is completed or undone
//   (FileManager::recoverNotebookFolders), so that the archive and the
//   editor read the notebook as it was last saved;
// - a save cut between its two halves is completed or undone from its
//   journal (UserContents::repairInterruptedSaves);
// - a notebook folder without an archive record (a kill between the two
//   halves of a first save, or of a notebook received) is given its record
//   when it holds anything of the user's, since it may be the only copy of
//   that text, and removed when it is empty;
// - a capture image of an issue that no row of the screencapture
//   table names (a kill before the capture's row was written) is removed;
//   only files of the capture folder named as captures are ever looked at,
//   and nothing is removed when the database cannot be read;
// - the package files of book downloads and the folder where packages are
//   unpacked are removed: at the start no book is downloading;
// - everything the program keeps under the data folder is made owner-only
//   where an earlier version left it readable by others
//   (FileManager::restrictDataFolderModes), on a thread of the pool: the
//   future tells when that is done.
//
// Used on the thread that owns the archive connection (the GUI thread).
namespace StartupCleanup {

QFuture<void> run();

} // namespace StartupCleanup
