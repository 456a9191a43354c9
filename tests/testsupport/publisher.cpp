/*
 * Keeps one publisher for the whole test program and builds the edition settings from it.
 * startPublisher() starts it first, because testEdition() reads the settings from that instance,
 * then books its stop and loads the edition. The fault helpers act on the same instance, so a
 * fault set in one test lasts into the next until it is cleared.
 */
#include "testsupport/publisher.h"

#include "foundation/editionconfig.h"
#include "testsupport/testsupport.h"

namespace TestSupport {

SamplePublisher &publisher()
{
    static SamplePublisher p;
    return p;
}

bool startPublisher(const QJsonObject &editionOverrides)
{
    SamplePublisher &p = publisher();
    if (!p.start()) {
        qCritical("The sample publisher did not start");
        return false;
    }
    atProgramEnd([] { publisher().stop(); });
    loadTestEdition(editionOverrides);
    return true;
}

QJsonObject testEdition(const QJsonObject &overrides)
{
    QJsonObject o = publisher().editionSettings();
    o.insert(QStringLiteral("CREDENTIALS_KEY"), QStringLiteral("TestKey123456789"));
    // An override of null takes the key out, while an empty string stays in as a value.
    for (auto it = overrides.begin(); it != overrides.end(); ++it) {
        if (it.value().isNull())
            o.remove(it.key());
        else
            o.insert(it.key(), it.value());
    }
    return o;
}

void loadTestEdition(const QJsonObject &overrides) { EditionConfig::loadForTests(testEdition(overrides)); }

void resetPublisher()
{
    publisher().clearFaults();
    publisher().clearRequests();
}

void setProbeOffline(bool offline)
{
    if (offline) {
        SamplePublisher::Fault f;
        f.status = 503;
        publisher().setFault("/online", f);
    } else {
        publisher().clearFault("/online");
    }
}

} // namespace TestSupport
