#pragma once

#include "testsupport/publisher.h"
#include "testsupport/testsupport.h"

#include <QString>

class User;

// Account helpers of the accounts tests (the publisher and the test edition
// come from testsupport/publisher.h): the data folders, a clean account state
// for each test, and a started or logged-in user.
namespace AccountsFixture {

QString homeFolder();
QString dataFolder(); // "<home>/DURONA/files/"
QString userFolder(const QString &name);

// Destroys the account singletons, wipes the data folder and the device-id
// file, clears the publisher's faults, routes changed by tests and log, and
// restores the test timings and edition.
void reset();

// Creates the account and waits for its start-up `ready`; null on timeout.
User *startUser();

// Logs a demo account in online and waits for the outcome; true on success.
bool loginOnline(const char *username, const char *password);

// The permission bits of a file or folder (e.g. 0600), -1 when missing.
int unixMode(const QString &path);

} // namespace AccountsFixture
