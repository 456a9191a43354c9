#pragma once

#include <QObject>

#include "platform/mediabackend.h"

class QIODevice;

// Uncompressed sound played on the default output device, made by the media
// module on its first use, with the states and errors of the media back
// end's output. Without the module nothing is played: start() stops at once
// with OpenError.
class AudioOutput : public QObject, private MediaBackend::AudioOutputListener
{
    Q_OBJECT
public:
    enum State { ActiveState, SuspendedState, StoppedState, IdleState, InterruptedState };
    Q_ENUM(State)
    enum Error { NoError, OpenError, IOError, UnderrunError, FatalError };
    Q_ENUM(Error)
    using Format = MediaBackend::PcmFormat;

    explicit AudioOutput(const Format &format, QObject *parent = nullptr);
    ~AudioOutput() override;

    // Whether there is a default output device that plays `format`.
    static bool deviceSupports(const Format &format);

    // Plays what `source` holds, from where it stands; `source` must outlive
    // the playing.
    void start(QIODevice *source);
    void stop();
    State state() const;
    Error error() const;
    qint64 processedUSecs() const;

signals:
    void stateChanged(AudioOutput::State state);

private:
    void outputStateChanged(int state) override;

    MediaBackend::AudioOutput *output = nullptr;
    Error missing = NoError;
};
