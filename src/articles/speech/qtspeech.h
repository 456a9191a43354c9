#pragma once

#include "platform/speechsynth.h"

#include <QList>
#include <QObject>
#include <QString>

#include <memory>

namespace QtSpeech_v1 {

// Reads text aloud through the platform's speech synthesis and reports the
// end of each utterance (`finished`) and the start of each spoken word
// (`wordStart`). Receivers in the GUI thread get both as queued calls, in
// the order the synthesiser reported them.
//
// The kit reports failures by throwing one of its error classes; callers
// catch them where they call the kit. Every member is called on the GUI
// thread.
class QtSpeech : public QObject
{
    Q_OBJECT
public:
    using Fixed = SpeechSynth::Fixed;

    struct VoiceName {
        QString id;   // "macosx:" followed by the voice's identifier
        QString name; // display name
    };
    using VoiceNames = QList<VoiceName>;

    class Error
    {
    public:
        explicit Error(const QString &message)
            : msg(message)
        {}
        QString msg;
    };
    class InitError : public Error
    {
        using Error::Error;
    };
    class LogicError : public Error
    {
        using Error::Error;
    };
    class CloseError : public Error
    {
        using Error::Error;
    };

    // The system's default voice.
    explicit QtSpeech(QObject *parent = nullptr);
    // The installed voice with `name.id`; an empty id means the default
    // voice. An id that matches no voice speaks with the default voice.
    explicit QtSpeech(VoiceName name, QObject *parent = nullptr);
    ~QtSpeech() override;

    const VoiceName &name() const;

    static VoiceNames voices();

    // Starts speaking at `rate` and returns at once.
    void tell(const QString &text, Fixed rate) const;
    // The same, with `receiver`'s `slot` (a SLOT() signature) as the one-shot
    // receiver of the end of this utterance. The kit keeps the pointer to
    // `slot`: pass a string literal.
    void tell(const QString &text, QObject *receiver, const char *slot, Fixed rate) const;
    // Speaks at 180 words per minute and returns when the utterance ended.
    void say(const QString &text) const;
    // Ends speech at once.
    void stop() const;

    // The number of live instances (for checks).
    static int liveInstanceCount();

signals:
    void finished();
    void wordStart(ulong wordPos, int wordLen);

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    struct Private;
    std::unique_ptr<Private> d;

    void init(bool defaultVoice, const VoiceName &wanted);
    static void doneCall(SpeechSynth::Channel channel, void *ref);
    static void wordCall(SpeechSynth::Channel channel, void *ref, unsigned long position, unsigned long length);
    static void handleDone(SpeechSynth::Channel channel);
    static void handleWord(SpeechSynth::Channel channel, unsigned long position, unsigned long length);

    Q_DISABLE_COPY(QtSpeech)
};

} // namespace QtSpeech_v1

using QtSpeech_v1::QtSpeech;
