/*
 * Gives each object one channel of the speech engine and leads the engine's reports, which are
 * matched by channel alone, back to the object that owns it. init() picks the voice, opens the
 * channel, installs the callbacks and only then enters the object in a shared list; the destructor
 * takes it off that list before closing the channel. tell() starts an utterance, and say() is a
 * tell() followed by a nested event loop that handleDone() ends. Engine refusals become
 * exceptions, except in the destructor and for the rate.
 */
#include "articles/speech/qtspeech.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QRecursiveMutex>
#include <QThread>
#include <QtDebug>

namespace QtSpeech_v1 {

using SpeechSynth::Channel;
using SpeechSynth::Engine;

namespace {

const QString voiceIdPattern = QStringLiteral("macosx:%1");

// Guards the list of live instances and each instance's one-shot receiver
// and say state, which the synthesiser's reports read from its own thread.
QRecursiveMutex &kitLock()
{
    // Recursive because handleDone() and handleWord() emit while holding it: a slot connected
    // directly runs inside the lock and may call tell(), which takes it again on the same thread.
    static QRecursiveMutex lock;
    return lock;
}

// Hold kitLock() while using the list.
QList<QPointer<QtSpeech>> &liveInstances()
{
    static QList<QPointer<QtSpeech>> list;
    return list;
}

QString engineMessage(const char *errorClass, int line, const QString &text)
{
    return QStringLiteral("%1:%2:%3:%4").arg(QLatin1String(errorClass), QLatin1String(__FILE__)).arg(line).arg(text);
}

QString plainMessage(int line, const QString &text)
{
    // The text is appended after the substitution, so a percent sign in it is left alone.
    return QStringLiteral("%1:%2:").arg(QLatin1String(__FILE__)).arg(line) + text;
}

bool onGuiThread()
{
    // Without an application object there is no event loop to post to; the answer is then false
    // and reports are handled at once on the calling thread.
    QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

} // namespace

// Evaluates the call once and throws the named error class on anything but Ok. The do/while makes
// it a single statement, which the unbraced if/else in init() depends on.
#define SPEECH_CHECK(cls, call, text)                                                                                  \
    do {                                                                                                               \
        if ((call) != SpeechSynth::Ok)                                                                                 \
            throw QtSpeech::cls(engineMessage(#cls, __LINE__, QStringLiteral(text)));                                  \
    } while (0)

// sayWaiting, sayLoop, finishReceiver and finishSlot are read and written under kitLock().
struct QtSpeech::Private {
    VoiceName name;
    Channel channel = 0;
    bool sayWaiting = false;
    QPointer<QEventLoop> sayLoop;
    SpeechSynth::DoneCallback doneCall = nullptr;
    SpeechSynth::WordCallback wordCall = nullptr;
    const char *finishSlot = nullptr;
    QPointer<QObject> finishReceiver;
    Engine *engine = nullptr;
};

QtSpeech::QtSpeech(QObject *parent)
    : QObject(parent)
    , d(new Private)
{
    init(true, VoiceName());
}

QtSpeech::QtSpeech(VoiceName name, QObject *parent)
    : QObject(parent)
    , d(new Private)
{
    init(false, name);
}

void QtSpeech::init(bool defaultVoice, const VoiceName &given)
{
    Engine *engine = SpeechSynth::engine();
    d->engine = engine;
    VoiceName wanted = given;

    // An empty id counts as a request for the default voice, and the name given with it is
    // replaced too, so name() tells the voice that was looked up.
    if (defaultVoice || wanted.id.isEmpty()) {
        SpeechSynth::Voice info;
        SPEECH_CHECK(InitError, engine->defaultVoice(&info),
                     "GetVoiceDescription(NULL, &info, sizeof(VoiceDescription))");
        wanted.name = info.name;
        wanted.id = voiceIdPattern.arg(info.id);
    }

    int count = 0;
    SPEECH_CHECK(InitError, engine->countVoices(&count), "CountVoices(&count)");
    SpeechSynth::Voice voice;
    // Stays null when no installed voice has the wanted id. It points at the variable declared
    // outside the loop, so the voice outlives the search, and the break keeps the next voiceAt()
    // from overwriting the match. Voices are numbered from 1.
    const SpeechSynth::Voice *voice_ptr = nullptr;
    for (int i = 1; i <= count; ++i) {
        SPEECH_CHECK(InitError, engine->voiceAt(i, &voice), "GetIndVoice(i, &voice)");
        if (voiceIdPattern.arg(voice.id) == wanted.id) {
            voice_ptr = &voice;
            break;
        }
    }

    d->doneCall = &QtSpeech::doneCall;
    d->wordCall = &QtSpeech::wordCall;
    if (defaultVoice)
        SPEECH_CHECK(InitError, engine->openChannel(voice_ptr, &(d->channel)),
                     "NewSpeechChannel(voice_ptr, &(d->channel))");
    else
        SPEECH_CHECK(InitError, engine->openChannel(voice_ptr, &d->channel),
                     "NewSpeechChannel(voice_ptr, &d->channel)");

    // From here on a failure must not leave the channel open.
    struct ChannelGuard {
        // When a constructor throws, the destructor doesn't run, so this guard is what closes the
        // channel if installing a callback fails.
        Engine *engine;
        Channel channel;
        bool keep = false;
        ~ChannelGuard()
        {
            if (!keep)
                engine->closeChannel(channel);
        }
    } guard{engine, d->channel};
    SPEECH_CHECK(InitError, engine->setDoneCallback(d->channel, d->doneCall, nullptr),
                 "SetSpeechInfo(d->channel, soSpeechDoneCallBack, (void *)d->doneCall)");
    SPEECH_CHECK(InitError, engine->setWordCallback(d->channel, d->wordCall, nullptr),
                 "SetSpeechInfo(d->channel, soWordCallBack, (void *)d->wordCall)");
    guard.keep = true;

    d->name = wanted;
    // Entered last: reports find their object through this list, so none is delivered to an object
    // that is still being set up.
    QMutexLocker locker(&kitLock());
    liveInstances().append(QPointer<QtSpeech>(this));
}

QtSpeech::~QtSpeech()
{
    {
        // No report reaches the instance from here on.
        QMutexLocker locker(&kitLock());
        // Taking the lock also waits for a report that another thread is just handling for this
        // object.
        liveInstances().removeAll(QPointer<QtSpeech>(this));
    }
    // Failures are only logged here, as an exception leaving a destructor would end the program.
    if (d->engine->stop(d->channel) != SpeechSynth::Ok)
        qWarning().noquote() << engineMessage("CloseError", __LINE__, QStringLiteral("StopSpeech(d->channel)"));
    if (d->engine->closeChannel(d->channel) != SpeechSynth::Ok)
        qWarning().noquote() << engineMessage("CloseError", __LINE__,
                                              QStringLiteral("DisposeSpeechChannel(d->channel)"));
}

const QtSpeech::VoiceName &QtSpeech::name() const { return d->name; }

// One failing query throws and discards the voices gathered so far. The ids have the form that
// init() compares, so an entry can be passed to the constructor as it is.
QtSpeech::VoiceNames QtSpeech::voices()
{
    Engine *engine = SpeechSynth::engine();
    VoiceNames list;
    int count = 0;
    SPEECH_CHECK(LogicError, engine->countVoices(&count), "CountVoices(&count)");
    SpeechSynth::Voice desc;
    SPEECH_CHECK(LogicError, engine->defaultVoice(&desc), "GetVoiceDescription(NULL, &desc, sizeof(VoiceDescription))");
    for (int i = 1; i <= count; ++i) {
        SpeechSynth::Voice voice;
        SPEECH_CHECK(LogicError, engine->voiceAt(i, &voice), "GetIndVoice(i, &voice)");
        list.append(VoiceName{voiceIdPattern.arg(voice.id), voice.name});
    }
    return list;
}

// The null receiver also drops a one-shot receiver left by an earlier tell().
void QtSpeech::tell(const QString &text, Fixed rate) const { tell(text, nullptr, nullptr, rate); }

void QtSpeech::tell(const QString &text, QObject *receiver, const char *slot, Fixed rate) const
{
    qDebug().noquote() << QStringLiteral("\n.......... QtSpeech  --->  tell (with rate %1  )\n").arg(rate);
    d->engine->setRate(d->channel, rate); // a refused rate keeps the previous one

    {
        // The earlier one-shot connection must go first, or its receiver would also be called at
        // the end of this utterance. All this happens before speak(), since the end may be
        // reported from another thread before speak() returns.
        QMutexLocker locker(&kitLock());
        if (d->finishReceiver && d->finishSlot)
            QObject::disconnect(this, SIGNAL(finished()), d->finishReceiver.data(), d->finishSlot);
        d->finishReceiver = receiver;
        d->finishSlot = slot;
        // Queued even on the GUI thread: the receiver's slot runs only after
        // the notice that triggers it has forgotten the receiver, so a tell
        // made from that slot is never undone by it.
        if (receiver && slot)
            QObject::connect(this, SIGNAL(finished()), receiver, slot, Qt::QueuedConnection);
    }

    if (d->engine->speak(d->channel, text) != SpeechSynth::Ok)
        throw LogicError(plainMessage(__LINE__, QStringLiteral("SpeakCFString()")));
}

void QtSpeech::say(const QString &text) const
{
    {
        // The nested loop below keeps delivering events, so a slot can call say() again while this
        // one waits; that second call throws. The flag is set before tell() so that an early end
        // report has something to clear.
        QMutexLocker locker(&kitLock());
        if (d->sayWaiting)
            throw LogicError(plainMessage(__LINE__, QStringLiteral("Already in process of saying something")));
        d->sayWaiting = true;
    }
    QEventLoop loop;
    {
        QMutexLocker locker(&kitLock());
        d->sayLoop = &loop;
    }
    // Whatever way this ends, the next say must be possible.
    struct Reset {
        Private *d;
        ~Reset()
        {
            QMutexLocker locker(&kitLock());
            d->sayWaiting = false;
            d->sayLoop = nullptr;
        }
    } reset{d.get()};

    // The rate carries 16 fractional bits: 0xB40000 / 65536 = 180 words per minute.
    tell(text, 0xB40000);

    bool wait = false;
    {
        QMutexLocker locker(&kitLock());
        // The utterance may be over already, with the flag cleared by handleDone(); entering the
        // loop then would wait for an end that has passed.
        wait = d->sayWaiting;
    }
    if (wait)
        loop.exec();
}

void QtSpeech::stop() const { SPEECH_CHECK(CloseError, d->engine->stop(d->channel), "StopSpeech(d->channel)"); }

int QtSpeech::liveInstanceCount()
{
    QMutexLocker locker(&kitLock());
    int n = 0;
    for (const QPointer<QtSpeech> &p : qAsConst(liveInstances()))
        if (p)
            ++n;
    return n;
}

void QtSpeech::timerEvent(QTimerEvent *event) { QObject::timerEvent(event); }

// ---- Reports of the synthesiser -------------------------------------------

void QtSpeech::doneCall(Channel channel, void *)
{
    // A report on the GUI thread is handled from the event loop, after the
    // call that caused it has returned.
    if (onGuiThread())
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [channel] { handleDone(channel); }, Qt::QueuedConnection);
    else
        handleDone(channel);
}

// Takes the same route as doneCall(), so word and end reports keep their order. The queued call
// carries the channel, not an object: if the object is destroyed meanwhile, the lookup finds
// nothing and the report is dropped.
void QtSpeech::wordCall(Channel channel, void *, unsigned long position, unsigned long length)
{
    if (onGuiThread())
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [channel, position, length] { handleWord(channel, position, length); },
            Qt::QueuedConnection);
    else
        handleWord(channel, position, length);
}

namespace {

// The channel is read through a function passed in, because Private is accessible to members of
// QtSpeech, and so to their lambdas, but not to this free function.
QtSpeech *instanceOf(Channel channel, const QList<QPointer<QtSpeech>> &snapshot, Channel (*channelOf)(QtSpeech *))
{
    for (const QPointer<QtSpeech> &p : snapshot) {
        QtSpeech *s = p.data();
        if (s && channelOf(s) == channel)
            return s;
    }
    return nullptr;
}

} // namespace

void QtSpeech::handleDone(Channel channel)
{
    // Held to the end, so that an object can't be destroyed from another thread halfway through
    // its report.
    QMutexLocker locker(&kitLock());
    const QList<QPointer<QtSpeech>> snapshot = liveInstances();
    QtSpeech *s = instanceOf(channel, snapshot, [](QtSpeech *q) { return q->d->channel; });
    if (!s)
        return;
    // Emitted while the one-shot connection still exists: this posts the receiver's call, and the
    // posted call survives the disconnect below. The other way round the receiver would never hear
    // of the end.
    emit s->finished();
    Private *d = s->d.get();
    if (d->finishReceiver && d->finishSlot) {
        QObject::disconnect(s, SIGNAL(finished()), d->finishReceiver.data(), d->finishSlot);
        d->finishReceiver = nullptr;
        d->finishSlot = nullptr;
    }
    if (d->sayWaiting) {
        d->sayWaiting = false;
        // Queued, because the report can arrive after say() has checked the flag but before its
        // loop runs. A direct quit() would be lost there, while a posted one is delivered once the
        // loop is running.
        if (d->sayLoop)
            QMetaObject::invokeMethod(d->sayLoop.data(), &QEventLoop::quit, Qt::QueuedConnection);
    }
}

void QtSpeech::handleWord(Channel channel, unsigned long position, unsigned long length)
{
    QMutexLocker locker(&kitLock());
    const QList<QPointer<QtSpeech>> snapshot = liveInstances();
    QtSpeech *s = instanceOf(channel, snapshot, [](QtSpeech *q) { return q->d->channel; });
    if (s)
        emit s->wordStart(position, static_cast<int>(length));
}

} // namespace QtSpeech_v1
