#include "platform/audiooutput.h"

#include <QtDebug>

#include "platform/modules.h"

AudioOutput::AudioOutput(const Format &format, QObject *parent)
    : QObject(parent)
{
    using Make = MediaBackend::AudioOutput *(*)(MediaBackend::AudioOutputListener *, const Format *);
    if (const auto make = Modules::function<Make>("multimedia", "calvise_media_audio_output")) {
        output = make(this, &format);
        output->object()->setParent(this);
    } else {
        qWarning().noquote() << "AudioOutput: no media back end:" << Modules::failure("multimedia");
    }
}

AudioOutput::~AudioOutput()
{
    // The device lets go of its source before this object goes.
    if (output) {
        QObject *object = output->object();
        output = nullptr;
        delete object;
    }
}

bool AudioOutput::deviceSupports(const Format &format)
{
    using Supports = bool (*)(const Format *);
    const auto supports = Modules::function<Supports>("multimedia", "calvise_media_output_supports");
    return supports && supports(&format);
}

void AudioOutput::start(QIODevice *source)
{
    if (output) {
        output->start(source);
        return;
    }
    missing = OpenError;
    emit stateChanged(StoppedState);
}

void AudioOutput::stop()
{
    if (output)
        output->stop();
}

AudioOutput::State AudioOutput::state() const { return output ? State(output->state()) : StoppedState; }

AudioOutput::Error AudioOutput::error() const { return output ? Error(output->error()) : missing; }

qint64 AudioOutput::processedUSecs() const { return output ? output->processedUSecs() : 0; }

void AudioOutput::outputStateChanged(int state) { emit stateChanged(State(state)); }
