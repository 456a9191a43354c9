/*
 * Passes recorder calls to a back end chosen once, in the constructor, and turns what that back
 * end reports to its listener into Qt signals. When the pointer is null, setters and stop() do
 * nothing, getters give empty or stopped values, and record() emits failed(). Enums cross as plain
 * ints, so their order must match the back end's numbers.
 */
#include "platform/audiorecorder.h"

#include <QMetaMethod>
#include <QtDebug>

#include "platform/mediafacade.h"

namespace {

AudioRecorder::BackendFactory &testFactory()
{
    static AudioRecorder::BackendFactory factory;
    return factory;
}

} // namespace

AudioRecorder::BackendFactory AudioRecorder::setBackendFactoryForTests(BackendFactory factory)
{
    BackendFactory previous = testFactory();
    testFactory() = std::move(factory);
    return previous;
}

AudioRecorder::AudioRecorder(QObject *parent)
    : QObject(parent)
{
    // Converted here because the listener base is private: inside make() the conversion from
    // AudioRecorder would not be allowed.
    MediaBackend::RecorderListener *listener = this;
    if (testFactory()) {
        recorder = testFactory()(listener);
        // A test factory may return null: the recorder then acts as without the module, which is
        // not tried in its place.
        if (recorder)
            recorder->object()->setParent(this);
        return;
    }
    recorder = MediaFacade::make<MediaBackend::RecorderFactory>(this, "AudioRecorder", MediaBackend::recorderFactory,
                                                                listener);
}

// Dropped here and not left to QObject's deletion of children, which runs after this class's
// listener methods are gone.
AudioRecorder::~AudioRecorder() { MediaFacade::drop(recorder); }

QStringList AudioRecorder::audioInputs() const { return recorder ? recorder->audioInputs() : QStringList(); }

void AudioRecorder::setAudioInput(const QString &name)
{
    if (recorder)
        recorder->setAudioInput(name);
}

QStringList AudioRecorder::supportedContainers() const
{
    return recorder ? recorder->supportedContainers() : QStringList();
}

void AudioRecorder::setContainerFormat(const QString &format)
{
    if (recorder)
        recorder->setContainerFormat(format);
}

void AudioRecorder::setAudioSettings(const QString &codec, int channelCount, Quality quality, EncodingMode mode)
{
    if (recorder)
        recorder->setAudioSettings(codec, channelCount, int(quality), int(mode));
}

void AudioRecorder::setOutputLocation(const QUrl &location)
{
    if (recorder)
        recorder->setOutputLocation(location);
}

AudioRecorder::State AudioRecorder::state() const { return recorder ? State(recorder->state()) : StoppedState; }

void AudioRecorder::record()
{
    if (recorder)
        recorder->record();
    else
        emit failed(QStringLiteral("no media back end"));
}

void AudioRecorder::stop()
{
    if (recorder)
        recorder->stop();
}

void AudioRecorder::recorderDurationChanged(qint64 duration) { emit durationChanged(duration); }

// The copy lets a queued slot read the bytes after the back end's buffer is gone. Null data gives
// an empty array, with sampleCount passed on unchanged.
void AudioRecorder::recorderBufferProbed(const char *data, int bytes, int sampleCount)
{
    // Copied only for someone who listens.
    if (isSignalConnected(QMetaMethod::fromSignal(&AudioRecorder::bufferProbed)))
        emit bufferProbed(QByteArray(data, data ? bytes : 0), sampleCount);
}

void AudioRecorder::recorderFailed(const QString &message) { emit failed(message); }
