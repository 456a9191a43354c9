/*
 * Looks up the voice for a language and a system in fixed tables. The instance methods fetch the
 * open issue's language and system() on each call and hand them to the static functions, which do
 * the work and can be called with other values. rowFor() picks the language's row, the system
 * picks the column, and the tutorial pictures are then derived from the voice's name or file and
 * the version code.
 */
#include "articles/speech/ttsmacutilities.h"

#include "issuedata/issuemanager.h"
#include "platform/speechsynth.h"

#include <optional>

namespace {

// Empty means that the running system is used.
std::optional<QOperatingSystemVersion> &systemOverride()
{
    static std::optional<QOperatingSystemVersion> value;
    return value;
}

// Serves both as the name and id returned for lack of a voice and as the mark by which
// tutorialImagesFor() recognises that case.
const QString unknownVoice = QStringLiteral("unknown");
const QString tutorialRoot = QStringLiteral(":/tts_tutorials/tts_tutorials/");

struct Row {
    const char *name;
    const char *id; // macOS: the engine's identifier; elsewhere the espeak-ng voice file
};

// mac108 is for macOS 10.8 alone. macLater serves the other macOS versions, 10.9 included, apart
// from 10.6 and 10.7, which are turned away before a row is read.
struct VoiceRow {
    Row mac108;
    Row macLater;
    Row espeak;
};

VoiceRow rowFor(const QString &language)
{
    // Case-sensitive: any other code, capitals included, takes the last row.
    if (language == QLatin1String("en"))
        return {{"Victoria", "200"}, {"Victoria", "200"}, {"English (Great Britain)", "gmw/en"}};
    if (language == QLatin1String("es"))
        return {{"Monica", "606"}, {"Monica", "553852125"}, {"Spanish (Spain)", "roa/es"}};
    if (language == QLatin1String("fr"))
        return {{"Audrey", "116"}, {"Aurelie", "251668765"}, {"French (France)", "roa/fr"}};
    return {{"Silvia", "826"}, {"Paola", "352567533"}, {"Italian", "roa/it"}};
}

bool isMac(const QOperatingSystemVersion &system) { return system.type() == QOperatingSystemVersion::MacOS; }

bool isMacTen(const QOperatingSystemVersion &system, int minor)
{
    return isMac(system) && system.majorVersion() == 10 && system.minorVersion() == minor;
}

} // namespace

TTSMacUtilities *TTSMacUtilities::getInstance()
{
    static TTSMacUtilities instance;
    return &instance;
}

void TTSMacUtilities::setSystem(const QOperatingSystemVersion *system)
{
    // The value is copied, so the caller's object need not outlive the call.
    if (system)
        systemOverride() = *system;
    else
        systemOverride().reset();
}

QOperatingSystemVersion TTSMacUtilities::system()
{
    return systemOverride() ? *systemOverride() : QOperatingSystemVersion::current();
}

QString TTSMacUtilities::versionCodeFor(const QOperatingSystemVersion &system)
{
    if (!isMac(system))
        return QStringLiteral("linux");
    // 10.8 gives "108". A macOS version outside 10.6 to 10.9, such as 11, gives "1010".
    for (int minor = 6; minor <= 9; ++minor)
        if (isMacTen(system, minor))
            return QStringLiteral("10%1").arg(minor);
    return QStringLiteral("1010");
}

QString TTSMacUtilities::voiceNameFor(const QString &language, const QOperatingSystemVersion &system)
{
    if (isMacTen(system, 6) || isMacTen(system, 7))
        return unknownVoice;
    const VoiceRow row = rowFor(language);
    if (!isMac(system))
        return QString::fromUtf8(row.espeak.name);
    return QString::fromUtf8(isMacTen(system, 8) ? row.mac108.name : row.macLater.name);
}

QString TTSMacUtilities::voiceIdFor(const QString &language, const QOperatingSystemVersion &system)
{
    // Here the id is plain "unknown", without the "macosx:" prefix.
    if (isMacTen(system, 6) || isMacTen(system, 7))
        return unknownVoice;
    const VoiceRow row = rowFor(language);
    // The prefix must match the one the speech kit puts before its voices' ids, or the kit won't
    // find the voice. For "fr", macOS 10.8 gives "macosx:116" and 10.9 "macosx:251668765";
    // elsewhere "roa/fr" is first turned into the engine's identifier.
    if (!isMac(system))
        return QStringLiteral("macosx:%1").arg(SpeechSynth::voiceIdFor(QString::fromUtf8(row.espeak.id)));
    return QStringLiteral("macosx:") + QString::fromUtf8(isMacTen(system, 8) ? row.mac108.id : row.macLater.id);
}

QStringList TTSMacUtilities::tutorialImagesFor(const QString &language, const QOperatingSystemVersion &system)
{
    const QString name = voiceNameFor(language, system);
    if (name == unknownVoice)
        return {tutorialRoot + QStringLiteral("unknown/tutorial_error.png")};
    // espeak-ng voice names hold spaces and brackets: its folders are named
    // by the language of the row.
    QString folder;
    if (isMac(system)) {
        // "it" on macOS 10.9 gives "Paola-109".
        folder = name + QLatin1Char('-') + versionCodeFor(system);
    } else {
        // Taken from the row rather than from the argument, so a language without a row of its own
        // gets the Italian folder: "roa/it" becomes "it-linux".
        const QString id = QString::fromUtf8(rowFor(language).espeak.id);
        folder = id.section(QLatin1Char('/'), 1) + QLatin1Char('-') + versionCodeFor(system);
    }
    QStringList images;
    // Five pictures, with the folder name repeated in the file name:
    // "Paola-109/tutorial_Paola-109_00.png" up to "_04.png".
    for (int n = 0; n <= 4; ++n)
        images << tutorialRoot + folder + QStringLiteral("/tutorial_") + folder + QStringLiteral("_0")
                + QString::number(n) + QStringLiteral(".png");
    return images;
}

QString TTSMacUtilities::getMacOSVersionCode() const { return versionCodeFor(system()); }

QString TTSMacUtilities::getVoiceName() const
{
    return voiceNameFor(IssueManager::getInstance()->getIssueLanguage(), system());
}

QString TTSMacUtilities::getVoiceId() const
{
    return voiceIdFor(IssueManager::getInstance()->getIssueLanguage(), system());
}

QStringList TTSMacUtilities::getTutorialImages() const
{
    return tutorialImagesFor(IssueManager::getInstance()->getIssueLanguage(), system());
}
