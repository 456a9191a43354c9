#pragma once

#include <string>

class SamplePublisher;

// The maker's version-check service (plain server).
//
// Path:
//   GET /versioncheck/?version=V&platform=P   JSON {"status", "must_upgrade", "should_upgrade", "to", "upgrade_url"}
//
// Without a version or a platform the answer is {"status":"KO"}. Otherwise
// the answer set with UpdateRoutes::setAnswer (by default: up to date, the
// status "OK", no flag, "to" the asked version). A raw body, when set, is
// sent as it stands instead (for unreadable answers). Other faults (status,
// delay, stall, dropped connection) through SamplePublisher::setFault on
// "/versioncheck/".
void registerUpdateRoutes(SamplePublisher &publisher);

namespace UpdateRoutes {

struct Answer {
    std::string status = "OK";
    bool mustUpgrade = false;
    bool shouldUpgrade = false;
    std::string to; // empty: the asked version
    std::string upgradeUrl;
    bool hasRawBody = false; // send rawBody instead of the JSON answer
    std::string rawBody;
};

// Process-wide, for every publisher; reset() restores the default answer.
void setAnswer(const Answer &answer);
void reset();

} // namespace UpdateRoutes
