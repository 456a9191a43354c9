#pragma once

#include <QByteArray>
#include <QImage>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QtGlobal>

#include <cstddef>

class QGraphicsItem;
class QGraphicsObject;
class QIODevice;
class QObject;

// The media of the program (players, recorders, sound output, the speech
// synthesiser) are made by the module "multimedia" (platform/modules.h)
// behind these interfaces; the program uses them through its facades
// (platform/mediaplayer.h, platform/audiorecorder.h, platform/audiooutput.h,
// platform/speechsynth.h). States, statuses and errors are passed as the
// numbers of the facades' enums.
//
// The module's functions (extern "C") are named and typed at the end of
// this file. An object made by them is a QObject (object()) that its caller owns and
// deletes; it reports to its listener until it is deleted, on the thread
// it was made in.
namespace MediaBackend {

// Uncompressed sound: integer samples, interleaved channels.
struct PcmFormat {
    int sampleRate = 0;
    int channelCount = 1;
    int sampleSize = 16;
    bool signedSamples = true;
    bool littleEndian = true;
};

class PlayerListener
{
public:
    virtual ~PlayerListener() {}
    virtual void playerStateChanged(int state) = 0;
    virtual void playerMediaStatusChanged(int status) = 0;
    virtual void playerError(int error) = 0;
    virtual void playerDurationChanged(qint64 duration) = 0;
    virtual void playerPositionChanged(qint64 position) = 0;
    // The first picture shown once keepFirstVideoFrame() was asked for.
    virtual void playerFirstVideoFrame(const QImage &frame) = 0;
};

class Player
{
public:
    virtual ~Player() {}
    virtual QObject *object() = 0;
    virtual void setMedia(const QUrl &url) = 0;
    // No media at all (not the same as an empty address).
    virtual void clearMedia() = 0;
    virtual QUrl media() const = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
    virtual int state() const = 0;
    virtual int mediaStatus() const = 0;
    virtual int error() const = 0;
    virtual QString errorString() const = 0;
    virtual qint64 duration() const = 0;
    virtual qint64 position() const = 0;
    virtual void setPosition(qint64 position) = 0;
    // The item the player shows its picture in, a child of `parent`.
    virtual QGraphicsObject *videoItem(QGraphicsItem *parent) = 0;
    virtual void setVideoItemSize(const QSizeF &size) = 0;
    virtual void keepFirstVideoFrame() = 0;
};

class RecorderListener
{
public:
    virtual ~RecorderListener() {}
    virtual void recorderDurationChanged(qint64 duration) = 0;
    // A buffer of what the input hears: its bytes and its number of samples.
    virtual void recorderBufferProbed(const char *data, int bytes, int sampleCount) = 0;
    // The recorder could not record (no usable input, no encoder for the
    // format, an output it cannot write); `message` is the back end's own.
    virtual void recorderFailed(const QString &message) = 0;
};

class Recorder
{
public:
    virtual ~Recorder() {}
    virtual QObject *object() = 0;
    virtual QStringList audioInputs() const = 0;
    virtual void setAudioInput(const QString &name) = 0;
    virtual QStringList supportedContainers() const = 0;
    virtual void setContainerFormat(const QString &format) = 0;
    virtual void setAudioSettings(const QString &codec, int channelCount, int quality, int encodingMode) = 0;
    virtual void setOutputLocation(const QUrl &location) = 0;
    virtual void record() = 0;
    virtual void stop() = 0;
    virtual int state() const = 0;
};

class AudioOutputListener
{
public:
    virtual ~AudioOutputListener() {}
    virtual void outputStateChanged(int state) = 0;
};

// Sound to the default output device.
class AudioOutput
{
public:
    virtual ~AudioOutput() {}
    virtual QObject *object() = 0;
    virtual void start(QIODevice *source) = 0;
    virtual void stop() = 0;
    virtual int state() const = 0;
    virtual int error() const = 0;
    virtual qint64 processedUSecs() const = 0;
};

// What a synthesis hands over while it runs.
class SpeechSink
{
public:
    virtual ~SpeechSink() {}
    // Signed 16-bit mono samples, native byte order.
    virtual void speechSamples(const short *samples, int count) = 0;
    // A word: its position (counted from 1) and length in code points of
    // the text, and the time in milliseconds at which it is spoken.
    virtual void speechWord(int textPosition, int length, int audioMs) = 0;
    // Whether the synthesis is to end now.
    virtual bool speechCancelled() = 0;
};

// The synthesiser's library: one state in the process, not thread-safe (its
// user serialises every call).
class SpeechLibrary
{
public:
    virtual ~SpeechLibrary() {}
    // Starts the library: its sample rate, or 0 or less when it cannot start.
    virtual int initialize() = 0;
    virtual int voiceCount() = 0;
    // The voice at `index` (from 0): its file name, display name and main
    // language code.
    virtual void voiceAt(int index, QString *identifier, QString *name, QString *language) = 0;
    virtual bool setVoice(const QByteArray &identifier) = 0;
    virtual void setRate(int wordsPerMinute) = 0;
    // Synthesises NUL-terminated text of `bytes` bytes, handing what it makes
    // to `sink`; false when the library failed.
    virtual bool synthesize(const wchar_t *text, std::size_t bytes, SpeechSink *sink) = 0;
};

// The module's functions, resolved by these names.
using PlayerFactory = Player *(*)(PlayerListener *listener);
using RecorderFactory = Recorder *(*)(RecorderListener *listener);
using AudioOutputFactory = AudioOutput *(*)(AudioOutputListener *listener, const PcmFormat *format);
using OutputSupport = bool (*)(const PcmFormat *format);
using SpeechFactory = SpeechLibrary *(*)();

constexpr const char *moduleName = "multimedia";
constexpr const char *playerFactory = "calvise_media_player";
constexpr const char *recorderFactory = "calvise_media_recorder";
constexpr const char *audioOutputFactory = "calvise_media_audio_output";
constexpr const char *outputSupport = "calvise_media_output_supports";
constexpr const char *speechFactory = "calvise_media_speech";

} // namespace MediaBackend
