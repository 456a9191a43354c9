#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

#include <memory>

// Speech synthesis of the platform: installed voices, speech channels with
// a rate in words per minute, background speaking of UTF-16 text, and
// reports of the end of a text and of the start of each word.
//
// Every function returns a status, 0 for success. Reports are delivered on
// a thread of the engine, never on the caller's thread and never while the
// caller's call is still running; a receiver that needs the GUI thread
// must hop there itself.
namespace SpeechSynth {

// Signed 16.16 fixed-point number of words per minute (180 wpm = 0xB40000).
using Fixed = qint32;

// An opaque speech-channel handle; never 0 for an open channel.
using Channel = quint64;

// Called when the channel has finished its text. `ref` is the value given
// with the callback.
using DoneCallback = void (*)(Channel channel, void *ref);
// Called before each word: its position and length in UTF-16 code units of
// the text being spoken.
using WordCallback = void (*)(Channel channel, void *ref, unsigned long position, unsigned long length);

struct Voice {
    quint32 id = 0;     // stable numeric identifier
    QString name;       // display name
    QString identifier; // the synthesiser's own name of the voice file
    QString language;   // main language code, e.g. "it"
};

enum Status {
    Ok = 0,
    NotAvailable = -1, // the synthesiser could not be started
    BadChannel = -2,
    BadVoice = -3,
    BadArgument = -4,
};

class Engine
{
public:
    virtual ~Engine();

    virtual int defaultVoice(Voice *out) = 0;
    virtual int countVoices(int *count) = 0;
    // index from 1 to the count
    virtual int voiceAt(int index, Voice *out) = 0;

    // A new channel speaking with `voice`, or with the default voice when
    // `voice` is null.
    virtual int openChannel(const Voice *voice, Channel *out) = 0;
    virtual int setDoneCallback(Channel channel, DoneCallback callback, void *ref) = 0;
    virtual int setWordCallback(Channel channel, WordCallback callback, void *ref) = 0;
    virtual int setRate(Channel channel, Fixed wordsPerMinute) = 0;
    // Starts speaking in the background and returns at once. A text still
    // in progress on the channel is dropped without an end report.
    virtual int speak(Channel channel, const QString &text) = 0;
    // Ends speech on the channel at once; the halted text is not reported
    // as finished.
    virtual int stop(Channel channel) = 0;
    virtual int closeChannel(Channel channel) = 0;
};

// The engine in use: the espeak-ng engine, unless replaced.
Engine *engine();
// Replaces the engine in use (not owned); null restores the espeak-ng one.
void setEngine(Engine *engine);

// The numeric identifier of an espeak-ng voice file name such as "roa/it"
// (32-bit FNV-1a of its UTF-8 form).
quint32 voiceIdFor(const QString &identifier);

// Words per minute from the fixed-point rate, rounded.
int wordsPerMinute(Fixed rate);

// One word as synthesised: UTF-16 position and length in the text, and the
// time from the start of the utterance at which it is spoken.
struct WordTiming {
    int position = 0;
    int length = 0;
    int audioMs = 0;
};

// What one synthesis produced.
struct Utterance {
    QString text;
    QString voiceIdentifier;
    int wordsPerMinute = 0;
    int sampleRate = 0;
    QByteArray samples; // signed 16-bit mono, native byte order
    QList<WordTiming> words;
    bool completed = false; // false when it was stopped or replaced
};

// The espeak-ng engine. All espeak-ng calls of the process go through it
// (the library keeps one global state) and are serialised by one lock; the
// library and the sound output are those of the media module, loaded on
// the engine's first call. Speaking runs on a worker thread of the engine.
class ESpeakEngine : public Engine
{
public:
    enum class Output {
        // Plays the sound on the default audio device, when there is one,
        // and reports each word when its sound is reached; without a
        // device the reports keep the same pace.
        Playback,
        // Synthesis to memory only: no sound, and the reports follow as
        // soon as the text is synthesised.
        Memory,
    };

    explicit ESpeakEngine(Output output = Output::Playback);
    ~ESpeakEngine() override;

    int defaultVoice(Voice *out) override;
    int countVoices(int *count) override;
    int voiceAt(int index, Voice *out) override;
    int openChannel(const Voice *voice, Channel *out) override;
    int setDoneCallback(Channel channel, DoneCallback callback, void *ref) override;
    int setWordCallback(Channel channel, WordCallback callback, void *ref) override;
    int setRate(Channel channel, Fixed wordsPerMinute) override;
    int speak(Channel channel, const QString &text) override;
    int stop(Channel channel) override;
    int closeChannel(Channel channel) override;

    // Synthesises to memory at once, on the calling thread, without any
    // report; a null voice identifier means the default voice.
    static Utterance synthesize(const QString &text, const QString &voiceIdentifier, int wordsPerMinute,
                                bool *ok = nullptr);

    // The last utterance synthesised by this engine's worker.
    Utterance lastUtterance() const;

    // Ends the worker thread; later speaking does nothing. Called at the
    // latest when the engine is destroyed.
    void shutdown();

    struct Private;

private:
    std::unique_ptr<Private> d;
};

} // namespace SpeechSynth
