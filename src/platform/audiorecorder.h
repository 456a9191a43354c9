#pragma once

#include <QByteArray>
#include <QObject>
#include <QStringList>
#include <QUrl>

#include "platform/mediabackend.h"

#include <functional>

// A recorder of the sound of an input, made by the media module on its
// first use, with the states and signals of the media back end's recorder.
// What the input hears is also handed over as it comes (bufferProbed()).
// A recording that cannot be made is reported (failed()). Without the module
// there is no input, nothing is recorded and every record() fails.
class AudioRecorder : public QObject, private MediaBackend::RecorderListener
{
    Q_OBJECT
public:
    enum State { StoppedState, RecordingState, PausedState };
    Q_ENUM(State)
    enum Quality { VeryLowQuality, LowQuality, NormalQuality, HighQuality, VeryHighQuality };
    enum EncodingMode { ConstantQualityEncoding, ConstantBitRateEncoding, AverageBitRateEncoding, TwoPassEncoding };

    explicit AudioRecorder(QObject *parent = nullptr);
    ~AudioRecorder() override;

    QStringList audioInputs() const;
    void setAudioInput(const QString &name);
    QStringList supportedContainers() const;
    void setContainerFormat(const QString &format);
    void setAudioSettings(const QString &codec, int channelCount, Quality quality, EncodingMode mode);
    void setOutputLocation(const QUrl &location);
    State state() const;

    // The back end's own recorder (tests): a QAudioRecorder, null without
    // the module.
    QObject *backend() const { return recorder ? recorder->object() : nullptr; }

    // Tests: the back end the recorders made from now on get instead of the
    // module's (an empty function restores the module's); returns the one
    // it replaces.
    using BackendFactory = std::function<MediaBackend::Recorder *(MediaBackend::RecorderListener *listener)>;
    static BackendFactory setBackendFactoryForTests(BackendFactory factory);

public slots:
    void record();
    void stop();

signals:
    void durationChanged(qint64 duration);
    // A buffer of what the input hears: its bytes and its number of samples.
    void bufferProbed(const QByteArray &data, int sampleCount);
    // The recording asked for cannot be made; `message` says why (for the
    // log, in the back end's words). It can come from inside record().
    void failed(const QString &message);

private:
    void recorderDurationChanged(qint64 duration) override;
    void recorderBufferProbed(const char *data, int bytes, int sampleCount) override;
    void recorderFailed(const QString &message) override;

    MediaBackend::Recorder *recorder = nullptr;
};
