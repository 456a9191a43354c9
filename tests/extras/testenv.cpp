/*
 * Gives tests one shared sample publisher and puts it, the edition and the session user into a
 * known state. reset() is meant to run before a test, setOnline() whenever a test needs the
 * connectivity probe to answer anew.
 */
#include "testenv.h"

#include "../testsupport_user.h"
#include "accounts/onlinestatus.h"
#include "foundation/editionconfig.h"
#include "samplepublisher/extras_routes.h"

#include <QMutex>
#include <QSignalSpy>

namespace TestEnv {

SamplePublisher &publisher()
{
    static SamplePublisher p;
    return p;
}

void reset()
{
    SamplePublisher &p = publisher();
    p.clearFaults();
    registerExtrasRoutes(p);
    p.clearRequests();
    EditionConfig::loadForTests(p.editionSettings());
    UserTestAccess::setUsername(QStringLiteral("lia"));
}

bool setOnline(bool online)
{
    if (online) {
        publisher().clearFault("/online");
    } else {
        // The probe is taken offline by a 503 on its own route; other routes keep answering.
        SamplePublisher::Fault f;
        f.status = 503;
        publisher().setFault("/online", f);
    }
    OnlineStatus::destroy();
    OnlineStatus::setTimingsForTests(3000, 600000);
    OnlineStatus *status = OnlineStatus::getInstance();
    QSignalSpy ready(status, &OnlineStatus::ready);
    if (!ready.wait(10000))
        return false;
    return status->isOnline() == online;
}


} // namespace TestEnv
