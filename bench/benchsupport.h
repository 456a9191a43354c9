#pragma once

// What the benches share: the display they run on, the command line, the
// median of repeated runs and the sample user and book they measure with.

#include "testsupport_user.h"

#include "foundation/editionconfig.h"
#include "foundation/filemanager.h"
#include "samplebook/samplebook.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QTextStream>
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
    FileManager::setUserNameProvider([] { return QStringLiteral("bench"); });
}

// The figures of one bench, each with its samples on our side and on the
// reference's and the goal it is held to, printed last as one line each:
//
//   RESULT <name> ours=<ms> ref=<ms> ratio=<r> goal=<g> met=yes|no
//
// A goal is either a ratio to the reference (goal=1.00x) or a time of ours
// (goal=16ms; another unit where told, e.g. goal=120.00MB). A side without samples prints "-"; a figure whose own side,
// or, for a ratio goal, whose reference has no samples is not met and fails
// the bench. A failed sample is told with failedSample() and left out.
class Results
{
public:
    explicit Results(QTextStream &out)
        : m_out(out)
    {}

    // ours / ref at most goal; ratio, when given (e.g. the median of paired
    // ratios), stands for the ratio of the medians.
    void ratio(const QString &name, const std::vector<double> &ours, const std::vector<double> &ref, double goal,
               double ratio = -1)
    {
        m_figures.push_back({name, ours, ref, goal, true, ratio, QStringLiteral("x")});
    }
    // ours at most goal (in unit, milliseconds unless told); ref, when it
    // has samples, is shown beside.
    void time(const QString &name, const std::vector<double> &ours, const std::vector<double> &ref, double goal,
              const QString &unit = QStringLiteral("ms"))
    {
        m_figures.push_back({name, ours, ref, goal, false, -1, unit});
    }
    void failedSample(const QString &what)
    {
        ++m_failedSamples;
        m_out << "failed sample (left out): " << what << "\n";
        m_out.flush();
    }

    // Prints the RESULT lines; the bench's exit code: 1 when a figure lacks
    // its samples.
    int print()
    {
        bool missing = false;
        if (m_failedSamples)
            m_out << m_failedSamples << " failed samples left out\n";
        for (const Figure &f : m_figures) {
            const bool hasOurs = !f.ours.empty();
            const bool hasRef = !f.ref.empty();
            const double o = median(f.ours);
            const double r = median(f.ref);
            const bool ratioKnown = hasOurs && hasRef && r > 0;
            const double ratio = f.givenRatio >= 0 ? f.givenRatio : (ratioKnown ? o / r : -1);
            bool met = false;
            if (f.byRatio) {
                missing = missing || !hasOurs || !hasRef;
                met = ratioKnown && ratio <= f.goal;
            } else {
                missing = missing || !hasOurs;
                met = hasOurs && o <= f.goal;
            }
            m_out << "RESULT " << f.name << " ours=" << number(hasOurs, o) << " ref=" << number(hasRef, r)
                  << " ratio=" << (ratioKnown ? QString::number(ratio, 'f', 2) : QStringLiteral("-"))
                  << " goal=" << QString::number(f.goal, 'f', 2) << f.unit << " met=" << (met ? "yes" : "no") << "\n";
        }
        m_out.flush();
        return missing ? 1 : 0;
    }

private:
    struct Figure {
        QString name;
        std::vector<double> ours, ref;
        double goal;
        bool byRatio;
        double givenRatio;
        QString unit;
    };
    static QString number(bool known, double v) { return known ? QString::number(v, 'f', 3) : QStringLiteral("-"); }

    QTextStream &m_out;
    std::vector<Figure> m_figures;
    int m_failedSamples = 0;
};

// The large sample book (500 pages) under the given issue code.
inline SampleBook::IssueSpec largeBook(const QString &code)
{
    SampleBook::IssueSpec spec;
    spec.code = code;
    spec.large = true;
    return spec;
}

} // namespace BenchSupport
