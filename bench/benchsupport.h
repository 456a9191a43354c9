#pragma once

// What the benches share: the display they run on, the command line, the
// median of repeated runs and the sample user and book they measure with.

#include "testsupport_user.h"

#include "foundation/editionconfig.h"
#include "samplebook/samplebook.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <algorithm>
#include <functional>
#include <vector>

namespace BenchSupport {

// Benches draw offscreen unless a platform is asked for. Call before the
// application object exists.
inline void useOffscreenByDefault()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// The number after name on the command line (e.g. "--runs 9"), or absent
// when the option is not given.
inline int intOption(const QStringList &args, const QString &name, int absent)
{
    const int i = args.indexOf(name);
    if (i >= 0 && i + 1 < args.size())
        return args.at(i + 1).toInt();
    return absent;
}

// The middle value (of an even count, the upper of the two); 0 for none.
template <typename List>
double median(List values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The median time of runs calls of f, in milliseconds.
inline double measure(int runs, const std::function<void()> &f)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        times.push_back(t.nsecsElapsed() / 1e6);
    }
    return median(times);
}

// The edition and the session user the benches run as: no network probe,
// user "bench". HOME should already point at a folder of the bench's own.
inline void useBenchUser()
{
    EditionConfig::loadForTests(QJsonObject{{"ONLINE_PROBE_URL", "http://127.0.0.1:9/online"}});
    UserTestAccess::setUsername(QStringLiteral("bench"));
}

// The large sample book (500 pages) under the given issue code.
inline SampleBook::IssueSpec largeBook(const QString &code)
{
    SampleBook::IssueSpec spec;
    spec.code = code;
    spec.large = true;
    return spec;
}

} // namespace BenchSupport
