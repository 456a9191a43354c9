#pragma once

#include <QString>

// Process-wide claims on issue folders.
//
// The issue download (packages and their unpacking) and the descriptor run
// both write into an issue's folder. Whoever writes into the folder of an
// issue holds its claim; the other side does not touch that folder
// meanwhile. Claims never block: tryClaim() answers at once.
namespace IssueFolderLock {

bool tryClaim(const QString &issueCode);
void release(const QString &issueCode);
bool isClaimed(const QString &issueCode);

} // namespace IssueFolderLock
