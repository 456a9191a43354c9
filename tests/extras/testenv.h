#pragma once

#include "testsupport/testsupport.h"

#include "samplepublisher/samplepublisher.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// Shared environment of the extras tests: one sample publisher for the
// whole run (service addresses are fixed at their first use), a temporary
// home folder and a named session user.
namespace TestEnv {

SamplePublisher &publisher();

// Loads the publisher's edition, names the session user and clears the
// publisher's faults and log.
void reset();

// Connectivity as the probe sees it: (re)creates the probe and waits for
// its first answer. True when it reports what was asked.
bool setOnline(bool online);

// Every message logged while the recorder lives.

using LogRecorder = TestSupport::LogRecorder;
using Factory = TestSupport::Factory;
using TestSupport::registry;
using Register = TestSupport::Register;

} // namespace TestEnv

#define EXTRAS_TEST(Class) static TestEnv::Register s_register_##Class([] { return new Class; });
