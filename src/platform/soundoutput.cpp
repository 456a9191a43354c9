/*
 * Finds out whether sound can be played and steers the media back end and the user's notice by the
 * answer. available() runs the check set by setCheck(), or else looks at the environment, the
 * server sockets and the sound devices in turn. prepareMediaPlayback() and takeSilenceNotice()
 * both ask it afresh, so they follow a sound server that comes or goes while the program runs.
 */
#include "platform/soundoutput.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QtGlobal>

namespace SoundOutput {

namespace {

// The lock guards both the replaced check and the mark that the notice was given.
struct State {
    QMutex lock;
    std::function<bool()> check;
    bool told = false;
};

State &state()
{
    static State s;
    return s;
}

bool hasPlaybackDevice()
{
    // ALSA's playback devices are named pcmC<card>D<device>p.
    const QDir snd(QStringLiteral("/dev/snd"));
    // Device nodes are listed only with QDir::System. "pcmC0D0p" matches the pattern; the capture
    // device "pcmC0D0c" does not.
    const QFileInfoList devices =
        snd.entryInfoList({QStringLiteral("pcmC*D*p")}, QDir::System | QDir::Files | QDir::NoDotAndDotDot);
    for (const QFileInfo &device : devices) {
        if (device.isReadable() && device.isWritable())
            return true;
    }
    return false;
}

bool systemCheck()
{
    if (!qEnvironmentVariableIsEmpty("PULSE_SERVER"))
        return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty()) {
        // The socket's presence is enough; no connection is tried.
        for (const char *socket : {"pulse/native", "pipewire-0"}) {
            if (QFileInfo::exists(QDir(runtime).filePath(QLatin1String(socket))))
                return true;
        }
    }
    return hasPlaybackDevice();
}

} // namespace

bool available()
{
    std::function<bool()> check;
    {
        // The check is copied out and called without the lock, so it may take its time or call
        // back into these functions.
        QMutexLocker locker(&state().lock);
        check = state().check;
    }
    return check ? check() : systemCheck();
}

void setCheck(std::function<bool()> check)
{
    QMutexLocker locker(&state().lock);
    state().check = std::move(check);
}

void prepareMediaPlayback()
{
    static const char *const sinkVariable = "QT_GSTREAMER_PLAYBIN_AUDIOSINK";
    static bool chosenByUs = false;
    // The first call respects a sink from the environment. Once the value is this function's own
    // it must not be mistaken for the user's, or sound would stay off after a server appears.
    if (!chosenByUs && !qEnvironmentVariableIsEmpty(sinkVariable))
        return;
    if (available()) {
        if (chosenByUs) {
            qunsetenv(sinkVariable);
            chosenByUs = false;
        }
        return;
    }
    qputenv(sinkVariable, QByteArrayLiteral("fakesink"));
    chosenByUs = true;
}

QString takeSilenceNotice()
{
    // Asked before the lock is taken: available() locks the same mutex, which is not recursive.
    if (available())
        return QString();
    {
        QMutexLocker locker(&state().lock);
        // Tested and set under one lock, so of two threads asking at once only one gets the text.
        if (state().told)
            return QString();
        state().told = true;
    }
    return silenceNoticeText();
}

void resetSilenceNotice()
{
    QMutexLocker locker(&state().lock);
    state().told = false;
}

QString silenceNoticeText()
{
    return QCoreApplication::translate("SoundOutput",
                                       "This computer cannot play sound (no sound server is running): "
                                       "videos, audio and spoken reading go on without sound.");
}

} // namespace SoundOutput
