#pragma once

#include "testsupport/testsupport.h"

#include "samplepublisher/samplepublisher.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <vector>

class Sync;
class QObject;

// The shared environment of the synchronisation tests: one sample publisher
// with the class-management resources service, a temporary home folder and
// the student demo account logged in.
namespace SyncEnv {

SamplePublisher &publisher();
bool loginStudent();
QString userId();   // the logged-in user's id

// A new Sync whose first check has been answered.
Sync *freshSync();
// Waits until the signal count of `done` grows or the timeout passes.
bool waitUntil(const std::function<bool()> &condition, int ms = 10000);

// Every message logged while the recorder lives.

using LogRecorder = TestSupport::LogRecorder;
using Factory = TestSupport::Factory;
using TestSupport::registry;
using Register = TestSupport::Register;

} // namespace SyncEnv

#define SYNC_TEST(Class) static SyncEnv::Register s_register_##Class([] { return new Class; });
