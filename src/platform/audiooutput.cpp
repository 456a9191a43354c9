/*
 * Plays audio through a device object obtained from MediaFacade, and acts as a stopped output when
 * there is none. Calls go down to the device, and state changes come back through
 * outputStateChanged and leave as stateChanged.
 */
#include "platform/audiooutput.h"

#include <QtDebug>

#include "platform/mediafacade.h"

AudioOutput::AudioOutput(const Format &format, QObject *parent)
    : QObject(parent)
{
    MediaBackend::AudioOutputListener *listener = this;
    output = MediaFacade::make<MediaBackend::AudioOutputFactory>(this, "AudioOutput", MediaBackend::audioOutputFactory,
                                                                 listener, &format);
}

AudioOutput::~AudioOutput()
{
    // The device lets go of its source before this object goes.
    MediaFacade::drop(output);
}

bool AudioOutput::deviceSupports(const Format &format)
{
    using namespace MediaBackend;
    const auto supports = Modules::function<OutputSupport>(moduleName, outputSupport);
    // If the function was not found, the format counts as unsupported.
    return supports && supports(&format);
}

void AudioOutput::start(QIODevice *source)
{
    if (output) {
        output->start(source);
        return;
    }
    // Stored before the signal, so a slot that calls error() already sees OpenError.
    missing = OpenError;
    emit stateChanged(StoppedState);
}

void AudioOutput::stop()
{
    if (output)
        output->stop();
}

// The cast keeps the number, so the device's state values must match those of State.
AudioOutput::State AudioOutput::state() const { return output ? State(output->state()) : StoppedState; }

AudioOutput::Error AudioOutput::error() const { return output ? Error(output->error()) : missing; }

qint64 AudioOutput::processedUSecs() const { return output ? output->processedUSecs() : 0; }

void AudioOutput::outputStateChanged(int state) { emit stateChanged(State(state)); }
