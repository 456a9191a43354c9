/*
 * Gathers metadata text piece by piece and turns it into a list of word timings. Add all the
 * chunks first, then call parseMetadata(), which reads the text as it stands and rebuilds the list
 * from scratch.
 */
#include "articles/speech/ttsmetadata.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <limits>

namespace {

int truncated(double v)
{
    // Towards zero, kept inside the range of int.
    const double t = std::trunc(v);
    // Converting a double outside the range of int is undefined, hence the limits: 3.9 gives 3,
    // -3.9 gives -3 and 1e12 gives 2147483647.
    if (t >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (t <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return int(t);
}

} // namespace

TTSMetadata::TTSMetadata(const QString &fileName, const char *text)
    : audioFileName(fileName)
    , metadataText(QString::fromUtf8(text ? text : ""))
{}

void TTSMetadata::addToMetadata(const QString &chunk)
{
    metadataText += chunk;
    // The text ends at the first NUL, and a later chunk is joined on at that point.
    const int nul = metadataText.indexOf(QChar(0));
    if (nul >= 0)
        metadataText.truncate(nul);
}

void TTSMetadata::parseMetadata()
{
    const QString trimmed = metadataText.trimmed();
    // Drops the outermost character at each end, whatever it is: "[{...}]" becomes "{...}".
    // Shorter text gives an empty string, which is no JSON object.
    const QString inner = trimmed.size() >= 2 ? trimmed.mid(1, trimmed.size() - 2) : QString();
    const QJsonDocument doc = QJsonDocument::fromJson(inner.toUtf8());
    // Cleared before the checks, so unusable text leaves no timings from an earlier parse.
    words = QList<TTSWordTiming>();
    if (!doc.isObject() || !doc.object().value(QStringLiteral("words")).isArray())
        return;
    const QJsonArray list = doc.object().value(QStringLiteral("words")).toArray();
    for (const QJsonValue &v : list) {
        if (!v.isObject())
            continue;
        const QJsonObject o = v.toObject();
        const QJsonValue d = o.value(QStringLiteral("duration"));
        const QJsonValue s = o.value(QStringLiteral("starts_at"));
        const QJsonValue l = o.value(QStringLiteral("length"));
        // A missing key is not a double either, so incomplete entries are skipped and positions in
        // words can differ from those in the JSON.
        if (!d.isDouble() || !s.isDouble() || !l.isDouble())
            continue;
        words.append(TTSWordTiming{truncated(d.toDouble()), truncated(s.toDouble()), truncated(l.toDouble())});
    }
}
