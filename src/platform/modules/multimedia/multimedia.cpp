// The module "multimedia": players, recorders, sound output and the speech
// synthesiser, behind the interfaces of platform/mediabackend.h.

#include "platform/audiooutput.h"
#include "platform/audiorecorder.h"
#include "platform/mediabackend.h"
#include "platform/mediaplayer.h"

#include <espeak-ng/speak_lib.h>

#include <QAudioDeviceInfo>
#include <QAudioEncoderSettings>
#include <QAudioFormat>
#include <QAudioOutput>
#include <QAudioProbe>
#include <QAudioRecorder>
#include <QGraphicsVideoItem>
#include <QMediaContent>
#include <QMediaPlayer>
#include <QPointer>
#include <QVideoFrame>
#include <QVideoProbe>

#include <type_traits>
#include <vector>

using namespace MediaBackend;

// The facades' enums are numbered as the back end's: states, statuses and
// errors pass as their numbers. (Only the enums of the facades are used
// here, none of their functions.)
static_assert(int(QMediaPlayer::StoppedState) == MediaPlayer::StoppedState
              && int(QMediaPlayer::PlayingState) == MediaPlayer::PlayingState
              && int(QMediaPlayer::PausedState) == MediaPlayer::PausedState);
static_assert(int(QMediaPlayer::UnknownMediaStatus) == MediaPlayer::UnknownMediaStatus
              && int(QMediaPlayer::NoMedia) == MediaPlayer::NoMedia
              && int(QMediaPlayer::LoadingMedia) == MediaPlayer::LoadingMedia
              && int(QMediaPlayer::LoadedMedia) == MediaPlayer::LoadedMedia
              && int(QMediaPlayer::StalledMedia) == MediaPlayer::StalledMedia
              && int(QMediaPlayer::BufferingMedia) == MediaPlayer::BufferingMedia
              && int(QMediaPlayer::BufferedMedia) == MediaPlayer::BufferedMedia
              && int(QMediaPlayer::EndOfMedia) == MediaPlayer::EndOfMedia
              && int(QMediaPlayer::InvalidMedia) == MediaPlayer::InvalidMedia);
static_assert(int(QMediaPlayer::NoError) == MediaPlayer::NoError
              && int(QMediaPlayer::ResourceError) == MediaPlayer::ResourceError
              && int(QMediaPlayer::FormatError) == MediaPlayer::FormatError
              && int(QMediaPlayer::NetworkError) == MediaPlayer::NetworkError
              && int(QMediaPlayer::AccessDeniedError) == MediaPlayer::AccessDeniedError
              && int(QMediaPlayer::ServiceMissingError) == MediaPlayer::ServiceMissingError
              && int(QMediaPlayer::MediaIsPlaylist) == MediaPlayer::MediaIsPlaylist);
static_assert(int(QMediaRecorder::StoppedState) == AudioRecorder::StoppedState
              && int(QMediaRecorder::RecordingState) == AudioRecorder::RecordingState
              && int(QMediaRecorder::PausedState) == AudioRecorder::PausedState);
// These numbers travel the other way: setAudioSettings() receives them as ints and casts them back
// to Qt's enums, so a different numbering would silently choose another quality or encoding mode.
static_assert(int(QMultimedia::VeryLowQuality) == AudioRecorder::VeryLowQuality
              && int(QMultimedia::LowQuality) == AudioRecorder::LowQuality
              && int(QMultimedia::NormalQuality) == AudioRecorder::NormalQuality
              && int(QMultimedia::HighQuality) == AudioRecorder::HighQuality
              && int(QMultimedia::VeryHighQuality) == AudioRecorder::VeryHighQuality);
static_assert(int(QMultimedia::ConstantQualityEncoding) == AudioRecorder::ConstantQualityEncoding
              && int(QMultimedia::ConstantBitRateEncoding) == AudioRecorder::ConstantBitRateEncoding
              && int(QMultimedia::AverageBitRateEncoding) == AudioRecorder::AverageBitRateEncoding
              && int(QMultimedia::TwoPassEncoding) == AudioRecorder::TwoPassEncoding);
// The leading :: is needed because the using directive above also brings in
// MediaBackend::AudioOutput, which would make the plain name ambiguous.
static_assert(int(QAudio::ActiveState) == ::AudioOutput::ActiveState
              && int(QAudio::SuspendedState) == ::AudioOutput::SuspendedState
              && int(QAudio::StoppedState) == ::AudioOutput::StoppedState
              && int(QAudio::IdleState) == ::AudioOutput::IdleState
              && int(QAudio::InterruptedState) == ::AudioOutput::InterruptedState);
static_assert(int(QAudio::NoError) == ::AudioOutput::NoError && int(QAudio::OpenError) == ::AudioOutput::OpenError
              && int(QAudio::IOError) == ::AudioOutput::IOError
              && int(QAudio::UnderrunError) == ::AudioOutput::UnderrunError
              && int(QAudio::FatalError) == ::AudioOutput::FatalError);

namespace {

// A Qt player and the back end's interface in one object. Qt's signals are turned into plain calls
// on the listener, with enums passed as ints, so the caller needs none of Qt Multimedia's types.
// The listener is borrowed and may be null, hence the test in each relay.
class PlayerImpl final : public QMediaPlayer, public MediaBackend::Player
{
public:
    explicit PlayerImpl(PlayerListener *l)
        : listener(l)
    {
        connect(this, &QMediaPlayer::stateChanged, this, [this](QMediaPlayer::State s) {
            if (listener)
                listener->playerStateChanged(int(s));
        });
        connect(this, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus s) {
            if (listener)
                listener->playerMediaStatusChanged(int(s));
        });
        // QOverload picks the signal, since QMediaPlayer uses the name error for a getter as well.
        connect(this, QOverload<QMediaPlayer::Error>::of(&QMediaPlayer::error), this, [this](QMediaPlayer::Error e) {
            if (listener)
                listener->playerError(int(e));
        });
        connect(this, &QMediaPlayer::durationChanged, this, [this](qint64 d) {
            if (listener)
                listener->playerDurationChanged(d);
        });
        connect(this, &QMediaPlayer::positionChanged, this, [this](qint64 p) {
            if (listener)
                listener->playerPositionChanged(p);
        });
    }

    // What the player says while it is torn down reaches nobody.
    ~PlayerImpl() override { listener = nullptr; }

    QObject *object() override { return this; }
    void setMedia(const QUrl &url) override { QMediaPlayer::setMedia(QMediaContent(url)); }
    // A null content makes the player drop its current source; media() then gives an empty URL.
    void clearMedia() override { QMediaPlayer::setMedia(QMediaContent()); }
    QUrl media() const override { return QMediaPlayer::media().request().url(); }
    // The class name in front is essential here and in the overrides around it: a bare play()
    // would find this override again and recurse without end.
    void play() override { QMediaPlayer::play(); }
    void pause() override { QMediaPlayer::pause(); }
    void stop() override { QMediaPlayer::stop(); }
    int state() const override { return int(QMediaPlayer::state()); }
    int mediaStatus() const override { return int(QMediaPlayer::mediaStatus()); }
    int error() const override { return int(QMediaPlayer::error()); }
    QString errorString() const override { return QMediaPlayer::errorString(); }
    qint64 duration() const override { return QMediaPlayer::duration(); }
    qint64 position() const override { return QMediaPlayer::position(); }
    void setPosition(qint64 p) override { QMediaPlayer::setPosition(p); }

    // Makes the video item on the first call and attaches it as the player's output. Later calls
    // return the same item and ignore their parent argument. If the item was deleted meanwhile,
    // for instance along with its parent, the QPointer reads null and a new item is made and
    // attached.
    QGraphicsObject *videoItem(QGraphicsItem *parent) override
    {
        if (!surface) {
            surface = new QGraphicsVideoItem(parent);
            setVideoOutput(surface);
        }
        return surface;
    }

    // A size given before videoItem() has made the item is dropped, not remembered, so the item
    // has to be asked for first.
    void setVideoItemSize(const QSizeF &size) override
    {
        if (surface)
            surface->setSize(size);
    }

    // Hands the listener one picture from the video. The probe is made once, and a repeated call
    // changes nothing. As kept is never reset, a player reports one picture in its whole life,
    // even if another medium is set later.
    void keepFirstVideoFrame() override
    {
        if (probe)
            return;
        probe = new QVideoProbe(this);
        probe->setSource(this);
        connect(probe, &QVideoProbe::videoFrameProbed, this, [this](const QVideoFrame &frame) {
            if (kept || !listener)
                return;
            // A frame whose format cannot be converted gives a null image; it is passed over
            // without setting kept, so the next frame gets its chance.
            const QImage image = frame.image();
            if (image.isNull())
                return;
            // Set before the listener is called, so a frame that arrives during that call is
            // ignored.
            kept = true;
            listener->playerFirstVideoFrame(image);
        });
    }

private:
    PlayerListener *listener = nullptr;
    // A QPointer because the item belongs to its graphics parent or scene, which can delete it
    // while the player lives on.
    QPointer<QGraphicsVideoItem> surface;
    QVideoProbe *probe = nullptr;
    bool kept = false;
};

// The recording counterpart of PlayerImpl, with the same borrowed listener and the same qualified
// calls to the Qt base class. An audio probe watches the recorder itself, so the listener also
// gets the raw sound while it is being recorded.
class RecorderImpl final : public QAudioRecorder, public MediaBackend::Recorder
{
public:
    explicit RecorderImpl(RecorderListener *l)
        : listener(l)
    {
        connect(this, &QAudioRecorder::durationChanged, this, [this](qint64 d) {
            if (listener)
                listener->recorderDurationChanged(d);
        });
        // The error number is left out and the listener gets Qt's text for it, read from the
        // recorder at the moment of the signal.
        connect(this, QOverload<QMediaRecorder::Error>::of(&QMediaRecorder::error), this,
                [this](QMediaRecorder::Error) {
                    if (listener)
                        listener->recorderFailed(errorString());
                });
        probe = new QAudioProbe(this);
        probe->setSource(this);
        // The pointer leads into the buffer's own memory, so the listener must copy what it wants
        // to keep beyond the call. The sample count covers all channels: 1000 frames of 16-bit
        // stereo arrive as 2000 samples in 4000 bytes.
        connect(probe, &QAudioProbe::audioBufferProbed, this, [this](const QAudioBuffer &buffer) {
            if (listener)
                listener->recorderBufferProbed(static_cast<const char *>(buffer.constData()), buffer.byteCount(),
                                               buffer.sampleCount());
        });
    }

    // Cleared for the same reason as in PlayerImpl: the Qt base class is still to be destroyed and
    // may signal.
    ~RecorderImpl() override { listener = nullptr; }

    QObject *object() override { return this; }
    QStringList audioInputs() const override { return QAudioRecorder::audioInputs(); }
    void setAudioInput(const QString &name) override { QAudioRecorder::setAudioInput(name); }
    QStringList supportedContainers() const override { return QAudioRecorder::supportedContainers(); }
    void setContainerFormat(const QString &format) override { QAudioRecorder::setContainerFormat(format); }
    // Starts from fresh settings, so each call replaces the earlier ones as a whole. Sample rate
    // and bit rate are not set, which leaves them to Qt's back end.
    void setAudioSettings(const QString &codec, int channelCount, int quality, int encodingMode) override
    {
        QAudioEncoderSettings settings;
        settings.setCodec(codec);
        settings.setChannelCount(channelCount);
        settings.setQuality(QMultimedia::EncodingQuality(quality));
        settings.setEncodingMode(QMultimedia::EncodingMode(encodingMode));
        QAudioRecorder::setAudioSettings(settings);
    }
    void setOutputLocation(const QUrl &location) override { QAudioRecorder::setOutputLocation(location); }
    void record() override { QAudioRecorder::record(); }
    void stop() override { QAudioRecorder::stop(); }
    int state() const override { return int(QAudioRecorder::state()); }

private:
    RecorderListener *listener = nullptr;
    QAudioProbe *probe = nullptr;
};

// Used both for the support check and for opening the output, so that the format tested is exactly
// the one played.
QAudioFormat audioFormat(const PcmFormat &pcm)
{
    QAudioFormat f;
    f.setSampleRate(pcm.sampleRate);
    f.setChannelCount(pcm.channelCount);
    f.setSampleSize(pcm.sampleSize);
    f.setSampleType(pcm.signedSamples ? QAudioFormat::SignedInt : QAudioFormat::UnSignedInt);
    f.setByteOrder(pcm.littleEndian ? QAudioFormat::LittleEndian : QAudioFormat::BigEndian);
    f.setCodec(QStringLiteral("audio/pcm"));
    return f;
}

// Plays PCM on the device that is the default when the object is made; the device is not looked up
// again afterwards.
class OutputImpl final : public QAudioOutput, public MediaBackend::AudioOutput
{
public:
    OutputImpl(AudioOutputListener *l, const QAudioFormat &format)
        : QAudioOutput(QAudioDeviceInfo::defaultOutputDevice(), format)
        , listener(l)
    {
        connect(this, &QAudioOutput::stateChanged, this, [this](QAudio::State s) {
            if (listener)
                listener->outputStateChanged(int(s));
        });
    }

    ~OutputImpl() override { listener = nullptr; }

    QObject *object() override { return this; }
    // Qt's pull mode: the output reads from the source by itself as it needs data, so the source
    // must be open for reading and outlive the playback.
    void start(QIODevice *source) override { QAudioOutput::start(source); }
    void stop() override { QAudioOutput::stop(); }
    int state() const override { return int(QAudioOutput::state()); }
    int error() const override { return int(QAudioOutput::error()); }
    qint64 processedUSecs() const override { return QAudioOutput::processedUSecs(); }

private:
    AudioOutputListener *listener = nullptr;
};

// ---- The synthesiser ----------------------------------------------------------

SpeechSink *g_sink = nullptr;

// Called by the synthesiser for each chunk of sound, during espeak_Synth(). It has no argument for
// the receiver, so the sink comes from g_sink. A return value of 0 continues and 1 stops the
// synthesis.
int synthCallback(short *wav, int numSamples, espeak_EVENT *events)
{
    SpeechSink *sink = g_sink;
    if (!sink)
        return 0;
    // The last call comes with a null wav, and a chunk may hold events but no samples.
    if (wav && numSamples > 0)
        sink->speechSamples(wav, numSamples);
    // The event array has no length; it ends at the entry of the terminator type. A chunk's
    // samples are passed on before its words. The position and length of a word count characters,
    // and its audio position is in milliseconds.
    for (espeak_EVENT *e = events; e && e->type != espeakEVENT_LIST_TERMINATED; ++e)
        if (e->type == espeakEVENT_WORD)
            sink->speechWord(e->text_position, e->length, e->audio_position);
    // Asked after the chunk has been delivered, so a cancelled synthesis ends at a chunk boundary.
    return sink->speechCancelled() ? 1 : 0;
}

QString languageOf(const espeak_VOICE *v)
{
    // A list of (priority byte, language name, NUL), ended by a zero byte.
    if (!v->languages || !v->languages[0])
        return QString();
    // Skips the priority byte and reads up to the NUL. The bytes 5, 'e', 'n', 0, 0 give "en";
    // further languages of the voice are not looked at.
    return QString::fromUtf8(v->languages + 1);
}

// A thin layer over the synthesiser, whose state is global to the process. initialize() has to
// succeed before the voices are listed or anything is spoken.
class Speech final : public SpeechLibrary
{
public:
    int initialize() override
    {
        // Synchronous output sends the sound to the callback and makes espeak_Synth() return only
        // when the text is done, which synthesize() relies on. The 100 is the buffer length in
        // milliseconds. DONT_EXIT matters because the library would otherwise end the whole
        // process when its data is missing. A positive result is the sample rate in hertz.
        const int rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 100, nullptr, espeakINITIALIZE_DONT_EXIT);
        if (rate <= 0)
            return rate;
        espeak_SetSynthCallback(synthCallback);
        voices.clear();
        // The list ends with a null pointer, and its entries stay the library's property. Voices
        // without an identifier are skipped because voiceAt() reads it unchecked. The vector was
        // cleared first, so a second initialize() does not list voices twice.
        const espeak_VOICE **list = espeak_ListVoices(nullptr);
        for (int i = 0; list && list[i]; ++i)
            if (list[i]->identifier)
                voices.push_back(list[i]);
        return rate;
    }

    int voiceCount() override { return int(voices.size()); }

    // The index runs from 0 to voiceCount() - 1. Outside that range at() throws, also for a
    // negative index, which becomes a huge size_t. A voice without a name shows its identifier
    // instead.
    void voiceAt(int index, QString *identifier, QString *name, QString *language) override
    {
        const espeak_VOICE *v = voices.at(size_t(index));
        *identifier = QString::fromUtf8(v->identifier);
        *name = v->name ? QString::fromUtf8(v->name) : *identifier;
        *language = languageOf(v);
    }

    bool setVoice(const QByteArray &identifier) override
    {
        return espeak_SetVoiceByName(identifier.constData()) == EE_OK;
    }

    // The final 0 makes the value absolute; otherwise it would be relative to the current rate.
    void setRate(int wordsPerMinute) override { espeak_SetParameter(espeakRATE, wordsPerMinute, 0); }

    // Speaks the text into the sink and returns when that is finished. The size is in bytes, not
    // characters: with a four-byte wchar_t, two letters and their terminator take 12. Calls must
    // not overlap, since they share g_sink.
    bool synthesize(const wchar_t *text, std::size_t bytes, SpeechSink *sink) override
    {
        g_sink = sink;
        const espeak_ERROR err =
            espeak_Synth(text, bytes, 0, POS_CHARACTER, 0, espeakCHARS_WCHAR | espeakENDPAUSE, nullptr, nullptr);
        // From here on the sink may be deleted by its owner; a callback without a sink does
        // nothing.
        g_sink = nullptr;
        return err == EE_OK;
    }

private:
    std::vector<const espeak_VOICE *> voices;
};

} // namespace

extern "C" {

// The object gets no QObject parent and is not remembered here, so it is the caller's to delete.
// The same holds for the recorder and the audio output.
Q_DECL_EXPORT MediaBackend::Player *calvise_media_player(PlayerListener *listener) { return new PlayerImpl(listener); }

Q_DECL_EXPORT MediaBackend::Recorder *calvise_media_recorder(RecorderListener *listener)
{
    return new RecorderImpl(listener);
}

Q_DECL_EXPORT MediaBackend::AudioOutput *calvise_media_audio_output(AudioOutputListener *listener,
                                                                    const PcmFormat *format)
{
    return new OutputImpl(listener, audioFormat(*format));
}

// Without any output device the answer is false, whatever the format.
Q_DECL_EXPORT bool calvise_media_output_supports(const PcmFormat *format)
{
    const QAudioDeviceInfo device = QAudioDeviceInfo::defaultOutputDevice();
    return !device.isNull() && device.isFormatSupported(audioFormat(*format));
}

// Unlike the factories above, this returns the same object on each call. It belongs to the module,
// so the caller must not delete it.
Q_DECL_EXPORT SpeechLibrary *calvise_media_speech()
{
    static Speech speech;
    return &speech;
}

} // extern "C"

// The functions are of the types the program calls them as.
static_assert(std::is_same_v<decltype(&calvise_media_player), PlayerFactory>);
// C symbols carry no parameter types and are fetched by name through a void pointer, so without
// these checks a changed signature would show only as a broken call at run time.
static_assert(std::is_same_v<decltype(&calvise_media_recorder), RecorderFactory>);
static_assert(std::is_same_v<decltype(&calvise_media_audio_output), AudioOutputFactory>);
static_assert(std::is_same_v<decltype(&calvise_media_output_supports), OutputSupport>);
static_assert(std::is_same_v<decltype(&calvise_media_speech), SpeechFactory>);
