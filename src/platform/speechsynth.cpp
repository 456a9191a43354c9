/*
 * Turns text into 16-bit mono sound through the media module's speech library, plays it, and
 * reports words and the end to a channel's callbacks. speak() copies the channel's settings and
 * queues a job to one worker thread; run() synthesises there, and a Playing object then plays the
 * samples and times the words. Each channel has a generation number: speak(), stop() and
 * shutdown() raise it, and work that carries an older number ends without callbacks. The library's
 * lock may be held while the engine's is taken, never the other way round, or the two could
 * deadlock.
 */
#include "platform/speechsynth.h"

#include <QAtomicPointer>
#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <QMap>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QVector>
#include <QtDebug>

#include <algorithm>
#include <functional>
#include <vector>

#include "platform/audiooutput.h"
#include "platform/mediabackend.h"
#include "platform/modules.h"

namespace SpeechSynth {

Engine::~Engine() = default;

// FNV-1a over the UTF-8 bytes, wrapping at 32 bits: the same identifier gives the same id in every
// run. Two identifiers could share an id, so the engine itself chooses voices by identifier.
quint32 voiceIdFor(const QString &identifier)
{
    quint32 hash = 2166136261u;
    const QByteArray bytes = identifier.toUtf8();
    for (const char c : bytes) {
        hash ^= static_cast<quint8>(c);
        hash *= 16777619u;
    }
    return hash;
}

int wordsPerMinute(Fixed rate)
{
    const qint64 raw = rate;
    // Rounds a 16.16 fixed-point number to the nearest whole: 175.5 is 0x00AF8000, adding 0x8000
    // gives 0x00B00000, and the shift leaves 176. The sum is made in 64 bits so that it cannot
    // overflow near the top of a 32-bit range.
    return static_cast<int>((raw + 0x8000) >> 16);
}

namespace {

// ---- The library's one global state --------------------------------------

// The synthesiser's library lives in the media module; what it makes while
// it synthesises comes back to the utterance in progress.
struct Library : public MediaBackend::SpeechSink {
    // Held through a whole synthesis, so utterances are made one at a time and a question about
    // the voices waits for the one in progress.
    QMutex lock;
    bool initTried = false;
    MediaBackend::SpeechLibrary *speech = nullptr;
    int sampleRate = 0;
    QList<Voice> voices;
    Voice defaultVoice;
    // The synthesis in progress (under `lock`).
    Utterance *current = nullptr;
    const QVector<int> *positions = nullptr; // code point index -> UTF-16 offset
    std::function<bool()> cancelled;

    // numSamples counts samples while the utterance stores bytes: 100 samples add 200 bytes.
    void speechSamples(const short *wav, int numSamples) override
    {
        if (current && wav && numSamples > 0)
            current->samples.append(reinterpret_cast<const char *>(wav), numSamples * int(sizeof(short)));
    }

    void speechWord(int textPosition, int length, int audioMs) override
    {
        // The synthesiser also reports empty words outside the text: skip them.
        if (!current || !positions || textPosition < 1 || length < 1)
            return;
        // The synthesiser counts code points from 1, the callbacks want UTF-16 offsets from 0. For
        // "a", a character that needs a surrogate pair, and "b", the map is 0, 1, 3, 4; a word at
        // position 2 of length 1 gives first 1 and last 2, so offset 1 and length 2. The clamps
        // keep a range that runs past the text within the map.
        const QVector<int> &map = *positions;
        const int count = map.size() - 1;
        const int first = std::clamp(textPosition - 1, 0, count);
        const int last = std::clamp(first + length, first, count);
        WordTiming w;
        w.position = map.at(first);
        w.length = map.at(last) - map.at(first);
        w.audioMs = audioMs;
        current->words.append(w);
    }

    // With an empty function, as synthesize() passes, nothing is ever cancelled.
    bool speechCancelled() override { return current && cancelled && cancelled(); }
};

Library &library()
{
    static Library lib;
    return lib;
}

// Starts the library once; `lib.lock` is held.
bool ensureStartedLocked(Library &lib)
{
    // A failed start is not tried again: sampleRate stays 0, and each later call returns false
    // from here.
    if (lib.initTried)
        return lib.sampleRate > 0;
    lib.initTried = true;
    const auto make =
        Modules::function<MediaBackend::SpeechFactory>(MediaBackend::moduleName, MediaBackend::speechFactory);
    lib.speech = make ? make() : nullptr;
    const int rate = lib.speech ? lib.speech->initialize() : 0;
    if (rate <= 0) {
        qWarning() << "SpeechSynth: espeak-ng could not be started";
        return false;
    }
    lib.sampleRate = rate;
    const int count = lib.speech->voiceCount();
    for (int i = 0; i < count; ++i) {
        Voice voice;
        lib.speech->voiceAt(i, &voice.identifier, &voice.name, &voice.language);
        voice.id = voiceIdFor(voice.identifier);
        lib.voices.append(voice);
    }
    // The default voice: the one of the user's language, else English.
    const QString wanted = QLocale::system().name().section(QLatin1Char('_'), 0, 0).toLower();
    // Compares the whole language: for the locale "de_AT" the wanted one is "de", which a voice
    // listed as "de-at" would not match.
    auto find = [&lib](const QString &language) -> const Voice * {
        for (const Voice &v : lib.voices)
            if (v.language == language)
                return &v;
        return nullptr;
    };
    const Voice *def = find(wanted);
    if (!def)
        def = find(QStringLiteral("en"));
    // Without any voice defaultVoice stays empty, which defaultVoice() of the engine reports as
    // BadVoice; the library still counts as started.
    if (!def && !lib.voices.isEmpty())
        def = &lib.voices.first();
    if (def)
        lib.defaultVoice = *def;
    return true;
}

// Synthesises `text`; `lib.lock` is held and the library started.
bool synthesizeLocked(Library &lib, Utterance *out, const std::function<bool()> &cancelled)
{
    if (!lib.speech->setVoice(out->voiceIdentifier.toUtf8()))
        return false;
    // Clamped here only: a channel may hold a rate of 20, which is kept in the utterance but
    // spoken at 80.
    lib.speech->setRate(std::clamp(out->wordsPerMinute, 80, 450));
    out->sampleRate = lib.sampleRate;

    // One wide character per code point, so that the synthesiser's positions index the map
    // directly.
    const QVector<uint> ucs4 = out->text.toUcs4();
    std::vector<wchar_t> wide;
    wide.reserve(size_t(ucs4.size()) + 1);
    QVector<int> positions;
    positions.reserve(ucs4.size() + 1);
    int offset = 0;
    for (const uint cp : ucs4) {
        positions.append(offset);
        offset += QChar::requiresSurrogates(cp) ? 2 : 1;
        // A NUL would end the text early: speak it as a space.
        wide.push_back(cp == 0 ? L' ' : static_cast<wchar_t>(cp));
    }
    // The extra last entry is the end of the text; it gives a word that ends there its length.
    positions.append(offset);
    wide.push_back(L'\0');

    // These point at the caller's utterance and at a local map, so they are set for this call only
    // and cleared before the map goes.
    lib.current = out;
    lib.positions = &positions;
    lib.cancelled = cancelled;
    // The size is in bytes and includes the closing NUL.
    const bool ok = lib.speech->synthesize(wide.data(), wide.size() * sizeof(wchar_t), &lib);
    lib.current = nullptr;
    lib.positions = nullptr;
    lib.cancelled = nullptr;
    return ok;
}

QAtomicPointer<Engine> g_override;

} // namespace

// ---- Engine in use ----------------------------------------------------------

ESpeakEngine *g_standard = nullptr;

// An engine set by setEngine() wins on every call; the standard one is made only when first needed
// without it.
Engine *engine()
{
    if (Engine *e = g_override.loadAcquire())
        return e;
    static ESpeakEngine *standard = [] {
        g_standard = new ESpeakEngine(ESpeakEngine::Output::Playback);
        // The worker thread must end while the application still exists.
        if (QCoreApplication::instance())
            qAddPostRoutine([] { g_standard->shutdown(); });
        return g_standard;
    }();
    return standard;
}

// Ownership stays with the caller, who sets null to return to the standard engine before deleting
// theirs.
void setEngine(Engine *e) { g_override.storeRelease(e); }

// ---- ESpeakEngine -------------------------------------------------------------

struct ChannelState {
    QString identifier;
    // Used until setRate() is called.
    int wpm = 175;
    DoneCallback done = nullptr;
    void *doneRef = nullptr;
    WordCallback word = nullptr;
    void *wordRef = nullptr;
    // The number of the latest request. Work keeps the number it was started with and compares.
    quint64 generation = 0;
};

struct Playing;

struct ESpeakEngine::Private {
    Output output;
    mutable QMutex lock; // channels, last utterance, worker
    QMap<Channel, ChannelState> channels;
    // Counts up and does not go back when a channel closes, so late work for a closed channel
    // cannot reach a newer one.
    Channel nextChannel = 1;
    Utterance last;
    QThread *thread = nullptr;
    QObject *worker = nullptr; // lives in `thread`
    bool down = false;

    // False for a closed channel as well as for a replaced or stopped utterance. It takes the
    // engine's lock, so it must not be called with that lock held.
    bool isCurrent(Channel ch, quint64 gen) const
    {
        QMutexLocker locker(&lock);
        auto it = channels.constFind(ch);
        return it != channels.constEnd() && it->generation == gen;
    }

    void reportWord(Channel ch, quint64 gen, const WordTiming &w)
    {
        WordCallback cb = nullptr;
        void *ref = nullptr;
        {
            // The callback and its ref are copied together under the lock and called without it,
            // so a callback may itself call speak() or stop(). It runs on the speech thread, and
            // one that has already begun can still be running when stop() returns there: its ref
            // must live long enough.
            QMutexLocker locker(&lock);
            auto it = channels.constFind(ch);
            if (it == channels.constEnd() || it->generation != gen)
                return;
            cb = it->word;
            ref = it->wordRef;
        }
        if (cb)
            cb(ch, ref, static_cast<unsigned long>(w.position), static_cast<unsigned long>(w.length));
    }

    void reportDone(Channel ch, quint64 gen)
    {
        DoneCallback cb = nullptr;
        void *ref = nullptr;
        {
            // Same pattern as reportWord(): the generation is checked anew, so a word callback
            // that stopped the channel also prevents the done callback.
            QMutexLocker locker(&lock);
            auto it = channels.constFind(ch);
            if (it == channels.constEnd() || it->generation != gen)
                return;
            cb = it->done;
            ref = it->doneRef;
        }
        if (cb)
            cb(ch, ref);
    }

    void run(Channel ch, quint64 gen, Utterance u, QObject *owner);
};

namespace {

AudioOutput::Format pcmFormat(int sampleRate)
{
    AudioOutput::Format f;
    f.sampleRate = sampleRate;
    f.channelCount = 1;
    f.sampleSize = 16;
    f.signedSamples = true;
    // The samples were stored as the machine's own shorts, so the format names the machine's byte
    // order.
    f.littleEndian = QSysInfo::ByteOrder == QSysInfo::LittleEndian;
    return f;
}

} // namespace

// One utterance being played; lives in the worker thread and deletes itself.
struct Playing : public QObject {
    ESpeakEngine::Private *d;
    Channel ch;
    quint64 gen;
    Utterance u;
    int nextWord = 0;
    qint64 durationMs = 0;
    QElapsedTimer clock;
    QTimer tick;
    QBuffer buffer;
    AudioOutput *audio = nullptr;

    Playing(ESpeakEngine::Private *dd, Channel c, quint64 g, Utterance utt, QObject *parent)
        : QObject(parent)
        , d(dd)
        , ch(c)
        , gen(g)
        , u(std::move(utt))
    {
        // Two bytes a sample, one channel: 44100 bytes at 22050 samples a second are 22050
        // samples, or 1000 ms. A rate of 0 gives 0 rather than a division by zero.
        durationMs = u.sampleRate > 0 ? qint64(u.samples.size() / 2) * 1000 / u.sampleRate : 0;
        const AudioOutput::Format format = pcmFormat(u.sampleRate);
        // Without samples or a fitting device audio stays null, and the words are still reported,
        // timed by the clock.
        if (!u.samples.isEmpty() && AudioOutput::deviceSupports(format)) {
            buffer.setData(u.samples);
            buffer.open(QIODevice::ReadOnly);
            audio = new AudioOutput(format, this);
            audio->start(&buffer);
        }
        clock.start();
        tick.setInterval(10);
        QObject::connect(&tick, &QTimer::timeout, this, [this] { step(); });
        tick.start();
        // Reports words due at 0 ms without waiting for the first tick.
        step();
    }

    // Members are destroyed before QObject deletes its children, so leaving the audio output to
    // its parent would destroy the buffer first.
    ~Playing() override
    {
        // The sound device must let go of the buffer before it is destroyed.
        delete audio;
        audio = nullptr;
    }

    void step()
    {
        // Stopping is noticed here, at the next tick of 10 ms; no done callback follows.
        if (!d->isCurrent(ch, gen)) {
            finish();
            return;
        }
        // With sound, follow what the device has played; otherwise the clock.
        qint64 now = clock.elapsed();
        // The smaller of the two is taken, so a word is not reported before the device has played
        // up to it. At 500 ms on the clock with 420 ms played, a word at 450 ms waits.
        if (audio && audio->state() == AudioOutput::ActiveState)
            now = std::min(now, audio->processedUSecs() / 1000);
        // One tick may report several words. reportWord() checks the generation each time, so
        // those left after a stop are dropped.
        while (nextWord < u.words.size() && u.words.at(nextWord).audioMs <= now) {
            d->reportWord(ch, gen, u.words.at(nextWord));
            ++nextWord;
        }
        // The end needs all three: every word reported, the sound's length gone by on the clock,
        // and the device no longer active. The clock keeps a device that is idle for a moment from
        // ending the utterance early.
        const bool soundDone = !audio || audio->state() != AudioOutput::ActiveState;
        if (nextWord >= u.words.size() && clock.elapsed() >= durationMs && soundDone) {
            d->reportDone(ch, gen);
            finish();
        }
    }

    void finish()
    {
        tick.stop();
        if (audio)
            audio->stop();
        // Deferred because finish() is reached from the timer's own signal and even from the
        // constructor, where the object is still in use.
        deleteLater();
    }
};

void ESpeakEngine::Private::run(Channel ch, quint64 gen, Utterance u, QObject *owner)
{
    // Requests replaced while they waited in the queue are dropped before any synthesis.
    if (!isCurrent(ch, gen))
        return;
    bool ok = false;
    {
        Library &lib = library();
        QMutexLocker locker(&lib.lock);
        // The cancel test takes the engine's lock inside the library's, which sets the order of
        // the two.
        ok = ensureStartedLocked(lib) && synthesizeLocked(lib, &u, [this, ch, gen] { return !isCurrent(ch, gen); });
    }
    const bool current = isCurrent(ch, gen);
    // The utterance is kept even when cancelled, with what was made of it, and completed tells the
    // difference.
    u.completed = ok && current;
    {
        QMutexLocker locker(&lock);
        last = u;
    }
    if (!current)
        return;
    if (!ok) {
        // Nothing can be said: the text is over at once.
        qWarning() << "SpeechSynth: synthesis failed for voice" << u.voiceIdentifier;
        // A failure still reports the end, so a caller waiting for it before going on is not left
        // hanging.
        reportDone(ch, gen);
        return;
    }
    // Nothing is played: all words and the end are reported at once, without regard to their
    // times.
    if (output == Output::Memory) {
        for (const WordTiming &w : qAsConst(u.words))
            reportWord(ch, gen, w);
        reportDone(ch, gen);
        return;
    }
    // Its parent is the worker, so shutdown() finds it among the worker's children if it has not
    // ended by itself.
    new Playing(this, ch, gen, std::move(u), owner);
}

ESpeakEngine::ESpeakEngine(Output output)
    : d(new Private)
{
    d->output = output;
}

ESpeakEngine::~ESpeakEngine() { shutdown(); }

void ESpeakEngine::shutdown()
{
    QThread *thread = nullptr;
    QObject *worker = nullptr;
    {
        // The pointers are taken out under the lock, but the waiting below is done without it: the
        // worker needs the same lock to see that its generation is over. A second call finds no
        // thread and returns.
        QMutexLocker locker(&d->lock);
        d->down = true;
        thread = d->thread;
        worker = d->worker;
        d->thread = nullptr;
        d->worker = nullptr;
        // Makes a synthesis in progress cancel itself and queued requests return at once, which
        // keeps the wait short.
        for (ChannelState &c : d->channels)
            ++c.generation;
    }
    if (!thread)
        return;
    // What the worker plays is deleted on its own thread.
    if (thread->isRunning() && QThread::currentThread() != thread)
        QMetaObject::invokeMethod(
            worker, [worker] { qDeleteAll(worker->children()); }, Qt::BlockingQueuedConnection);
    thread->quit();
    thread->wait();
    // Deleted only after its thread has ended, when no event can reach it any more.
    delete worker;
    delete thread;
}

int ESpeakEngine::defaultVoice(Voice *out)
{
    Library &lib = library();
    QMutexLocker locker(&lib.lock);
    if (!ensureStartedLocked(lib))
        return NotAvailable;
    if (lib.defaultVoice.identifier.isEmpty())
        return BadVoice;
    if (out)
        *out = lib.defaultVoice;
    return Ok;
}

int ESpeakEngine::countVoices(int *count)
{
    Library &lib = library();
    QMutexLocker locker(&lib.lock);
    if (!ensureStartedLocked(lib))
        return NotAvailable;
    // Checked after the start, so a missing library is reported before a missing argument.
    if (!count)
        return BadArgument;
    *count = lib.voices.size();
    return Ok;
}

int ESpeakEngine::voiceAt(int index, Voice *out)
{
    Library &lib = library();
    QMutexLocker locker(&lib.lock);
    if (!ensureStartedLocked(lib))
        return NotAvailable;
    // Voices are numbered from 1: with three voices 1 to 3 are valid, and 0 is a BadArgument.
    if (index < 1 || index > lib.voices.size() || !out)
        return BadArgument;
    *out = lib.voices.at(index - 1);
    return Ok;
}

int ESpeakEngine::openChannel(const Voice *voice, Channel *out)
{
    if (!out)
        return BadArgument;
    Voice chosen;
    // The default voice is fetched before the engine's lock is taken, since that needs the
    // library's lock.
    const int status = voice ? Ok : defaultVoice(&chosen);
    if (status != Ok)
        return status;
    if (voice)
        chosen = *voice;
    // Only an empty identifier is refused here; one that the library does not accept shows when it
    // is spoken, as a failed synthesis.
    if (chosen.identifier.isEmpty())
        return BadVoice;
    QMutexLocker locker(&d->lock);
    if (d->down)
        return NotAvailable;
    const Channel ch = d->nextChannel++;
    ChannelState state;
    state.identifier = chosen.identifier;
    d->channels.insert(ch, state);
    *out = ch;
    return Ok;
}

int ESpeakEngine::setDoneCallback(Channel channel, DoneCallback callback, void *ref)
{
    QMutexLocker locker(&d->lock);
    auto it = d->channels.find(channel);
    if (it == d->channels.end())
        return BadChannel;
    // Read when the event is reported, so a change also counts for an utterance already in
    // progress.
    it->done = callback;
    it->doneRef = ref;
    return Ok;
}

int ESpeakEngine::setWordCallback(Channel channel, WordCallback callback, void *ref)
{
    QMutexLocker locker(&d->lock);
    auto it = d->channels.find(channel);
    if (it == d->channels.end())
        return BadChannel;
    it->word = callback;
    it->wordRef = ref;
    return Ok;
}

int ESpeakEngine::setRate(Channel channel, Fixed rate)
{
    QMutexLocker locker(&d->lock);
    auto it = d->channels.find(channel);
    if (it == d->channels.end())
        return BadChannel;
    const int wpm = wordsPerMinute(rate);
    // Anything below half a word a minute rounds to 0 and is refused; the channel keeps its old
    // rate.
    if (wpm <= 0)
        return BadArgument;
    // Counts from the next speak(), which copies it.
    it->wpm = wpm;
    return Ok;
}

int ESpeakEngine::speak(Channel channel, const QString &text)
{
    QMutexLocker locker(&d->lock);
    if (d->down)
        return NotAvailable;
    auto it = d->channels.find(channel);
    if (it == d->channels.end())
        return BadChannel;
    // Replaces what the channel was saying, whose done callback is then not called. Other channels
    // go on: their syntheses queue up on the one thread, but their sounds may overlap.
    const quint64 gen = ++it->generation;
    Utterance u;
    u.text = text;
    u.voiceIdentifier = it->identifier;
    u.wordsPerMinute = it->wpm;
    // Made at the first speak(), under the lock, so that two callers cannot make two threads.
    if (!d->thread) {
        d->thread = new QThread;
        d->thread->setObjectName(QStringLiteral("speech"));
        d->worker = new QObject;
        d->worker->moveToThread(d->thread);
        d->thread->start();
    }
    // The job holds a bare pointer to the private part; this works because the destructor waits
    // for the thread in shutdown() before that part goes.
    Private *p = d.get();
    QObject *worker = d->worker;
    QMetaObject::invokeMethod(
        worker, [p, channel, gen, u, worker] { p->run(channel, gen, u, worker); }, Qt::QueuedConnection);
    return Ok;
}

int ESpeakEngine::stop(Channel channel)
{
    QMutexLocker locker(&d->lock);
    auto it = d->channels.find(channel);
    if (it == d->channels.end())
        return BadChannel;
    // Returns without waiting for the sound to end. An idle channel may be stopped too.
    ++it->generation;
    return Ok;
}

int ESpeakEngine::closeChannel(Channel channel)
{
    QMutexLocker locker(&d->lock);
    // Removing the entry also ends its speech, since isCurrent() no longer finds the channel.
    return d->channels.remove(channel) > 0 ? Ok : BadChannel;
}

Utterance ESpeakEngine::lastUtterance() const
{
    QMutexLocker locker(&d->lock);
    return d->last;
}

// Works on the caller's thread and blocks it, waiting first for any synthesis in progress. It
// needs no channel, calls no callbacks and leaves lastUtterance() as it was.
Utterance ESpeakEngine::synthesize(const QString &text, const QString &voiceIdentifier, int wpm, bool *ok)
{
    Utterance u;
    u.text = text;
    u.wordsPerMinute = wpm;
    Library &lib = library();
    QMutexLocker locker(&lib.lock);
    bool done = ensureStartedLocked(lib);
    if (done) {
        // An empty identifier stands for the default voice.
        u.voiceIdentifier = voiceIdentifier.isEmpty() ? lib.defaultVoice.identifier : voiceIdentifier;
        done = synthesizeLocked(lib, &u, nullptr);
    }
    u.completed = done;
    if (ok)
        *ok = done;
    return u;
}

} // namespace SpeechSynth
