#pragma once

#include "testsupport/publisher.h"
#include "testsupport/testsupport.h"

#include <QString>

class Sync;

// Helpers of the synchronisation tests (the publisher, with its
// class-management resources service, comes from testsupport/publisher.h):
// the student demo account logged in for the whole run, and a fresh Sync.
namespace SyncFixture {

bool loginStudent();
QString userId(); // the logged-in user's id

// A new Sync whose first check has been answered.
Sync *freshSync();

} // namespace SyncFixture
