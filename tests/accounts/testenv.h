#pragma once

#include "testsupport/testsupport.h"

#include "samplepublisher/samplepublisher.h"

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class User;

// The shared test environment of the accounts tests: one sample publisher
// for the whole run (the class-management base is fixed at its first use),
// a temporary home folder and working directory, and helpers to start each
// test from a clean account state.
namespace TestEnv {

SamplePublisher &publisher();
QString homeFolder();
QString dataFolder();           // "<home>/DURONA/files/"
QString userFolder(const QString &name);

// The publisher's edition plus a fixed credentials key, with overrides
// (a null value removes a key).
QJsonObject edition(const QJsonObject &overrides = QJsonObject());
void loadEdition(const QJsonObject &overrides = QJsonObject());

// Destroys the account singletons, wipes the data folder and the device-id
// file, clears the publisher's faults, routes changed by tests and log, and
// restores the test timings and edition.
void reset();

// Makes the connectivity probe fail (HTTP 503) or succeed again.
void setProbeOffline(bool offline);

// Creates the account and waits for its start-up `ready`; null on timeout.
User *startUser();

// Logs a demo account in online and waits for the outcome; true on success.
bool loginOnline(const char *username, const char *password);

// The permission bits of a file or folder (e.g. 0600), -1 when missing.
int unixMode(const QString &path);

// Every message logged while the recorder lives.

// Test classes of the program, run one after the other by main().
using LogRecorder = TestSupport::LogRecorder;
using Factory = TestSupport::Factory;
using TestSupport::registry;
using Register = TestSupport::Register;

} // namespace TestEnv

#define ACCOUNTS_TEST(Class) static TestEnv::Register s_register_##Class([] { return new Class; });
