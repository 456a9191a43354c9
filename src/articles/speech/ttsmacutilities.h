#pragma once

#include <QOperatingSystemVersion>
#include <QString>
#include <QStringList>

// The system voice of each issue language, as fixed tables: from the open
// issue's language and the running system it gives the voice's name, its id
// in the speech kit's form ("macosx:" and the voice's identifier) and the
// tutorial pictures that explain how to install the voice.
//
// On macOS the tables follow the system version; on every other system the
// voices are those of espeak-ng, and the version code is "linux".
class TTSMacUtilities
{
public:
    static TTSMacUtilities *getInstance();

    QString getMacOSVersionCode() const;
    QString getVoiceName() const;
    QString getVoiceId() const;
    QStringList getTutorialImages() const;

    // The same for a given language and system.
    static QString versionCodeFor(const QOperatingSystemVersion &system);
    static QString voiceNameFor(const QString &language, const QOperatingSystemVersion &system);
    static QString voiceIdFor(const QString &language, const QOperatingSystemVersion &system);
    static QStringList tutorialImagesFor(const QString &language, const QOperatingSystemVersion &system);

    // The system the tables are read for: the running one, unless replaced
    // (for checks); a null pointer restores the running one.
    static void setSystem(const QOperatingSystemVersion *system);
    static QOperatingSystemVersion system();

private:
    TTSMacUtilities() = default;
};
