#pragma once

#include "samplepublisher/samplepublisher.h"

#include <QJsonObject>

// The sample publisher of a test program: one in-process instance for the
// whole run, on ephemeral ports, with the program's edition pointed at it.
// A program that needs it starts it from its set-up:
//
//     APP_TEST_MAIN_WITH([] { return TestSupport::startPublisher(); })
//
// Tests reach it through publisher() for routes, fault switches and the
// request log. It stops at the end of the program (atProgramEnd).
namespace TestSupport {

SamplePublisher &publisher();

// Starts the publisher and loads the test edition (with `editionOverrides`)
// before anything reads an edition setting; false when it cannot start.
bool startPublisher(const QJsonObject &editionOverrides = QJsonObject());

// The edition of the tests: the publisher's hosts, probe page and CA, a fixed
// credentials key, then the overrides (a null value removes a key).
QJsonObject testEdition(const QJsonObject &overrides = QJsonObject());
void loadTestEdition(const QJsonObject &overrides = QJsonObject());

// Forgets the faults and the request log of earlier tests.
void resetPublisher();

// Makes the connectivity probe page answer 503 (offline) or normally again.
void setProbeOffline(bool offline);

} // namespace TestSupport
