/*
 * Drives the voice note popup through recording, encoding, handing over, playback and deletion,
 * mostly by invoking its slots by name and clicking buttons found by their text. The popup's
 * recorder is replaced by one that writes nothing, so the helper record() starts a recording, puts
 * a generated WAV at the popup's path and reports a duration before the later steps run. Failed
 * encodings are provoked with an encoder path that does not exist. Tests that record use issue
 * codes of their own, which keeps their files out of each other's folders.
 */
#include "testsupport/testsupport.h"
#include "testsupport_user.h"

#include "annotations/vocalnotepopup.h"
#include "foundation/editionconfig.h"
#include "foundation/filemanager.h"
#include "platform/audiorecorder.h"
#include "platform/mediaplayer.h"

#include <QComboBox>
#include <QDataStream>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtMath>
#include <QtTest>

namespace {

// A short 16-bit stereo sine tone, as the recorder would have written it.
bool writeWav(const QString &path, int milliseconds = 500)
{
    const int rate = 44100;
    // The default 500 ms give 22050 frames; at 4 bytes a frame that is 88200 bytes of sample data.
    const int frames = rate * milliseconds / 1000;
    QByteArray data;
    QDataStream samples(&data, QIODevice::WriteOnly);
    samples.setByteOrder(QDataStream::LittleEndian);
    for (int i = 0; i < frames; ++i) {
        const qint16 v = static_cast<qint16>(8000 * qSin(2 * M_PI * 440 * i / rate));
        // The same value goes out twice, once for the left and once for the right channel.
        samples << v << v;
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QDataStream out(&file);
    // WAV numbers are little endian, while QDataStream writes big endian unless told otherwise.
    out.setByteOrder(QDataStream::LittleEndian);
    // Raw writes are needed for the tags: streaming a C string with << would put a length in front
    // of it.
    out.writeRawData("RIFF", 4);
    // The RIFF size counts what follows this field: 36 more header bytes and the samples, so 88236
    // for 88200 bytes of data.
    out << quint32(36 + data.size());
    out.writeRawData("WAVEfmt ", 8);
    // The format chunk in order: its length, PCM, two channels, frames per second, bytes per
    // second (44100 * 4 = 176400), bytes per frame and bits per sample. The casts fix the width of
    // each field, so changing one shifts everything behind it.
    out << quint32(16) << quint16(1) << quint16(2) << quint32(rate) << quint32(rate * 4) << quint16(4) << quint16(16);
    out.writeRawData("data", 4);
    out << quint32(data.size());
    out.writeRawData(data.constData(), data.size());
    return true;
}

// A stand-in for the media back end's recorder: it records (or, asked to,
// fails inside record() as a recorder without a usable input does) but
// writes nothing; the tests put in place what it would have written.
class FakeRecorder : public QObject, public MediaBackend::Recorder
{
public:
    // Static because the popup gets its recorder through the factory and a test has no pointer to
    // that instance. It must be set before the recording starts.
    static inline bool refuses = false;

    explicit FakeRecorder(MediaBackend::RecorderListener *listener)
        : listener(listener)
    {}
    QObject *object() override { return this; }
    QStringList audioInputs() const override { return {QStringLiteral("test:")}; }
    void setAudioInput(const QString &) override {}
    QStringList supportedContainers() const override { return {QStringLiteral("audio/x-wav")}; }
    void setContainerFormat(const QString &) override {}
    void setAudioSettings(const QString &, int, int, int) override {}
    void setOutputLocation(const QUrl &) override {}
    // The refusal reaches the listener before record() returns, so the caller has to cope with a
    // failure in the middle of its own call. The recorder then still reports the stopped state.
    void record() override
    {
        if (refuses)
            listener->recorderFailed(QStringLiteral("Could not create an audio encoder element"));
        else
            recording = true;
    }
    void stop() override { recording = false; }
    int state() const override { return recording ? AudioRecorder::RecordingState : AudioRecorder::StoppedState; }

private:
    MediaBackend::RecorderListener *listener;
    bool recording = false;
};

// Whether this machine's own recorder can record at all.
bool machineRecords()
{
    AudioRecorder recorder;
    bool failed = recorder.audioInputs().isEmpty();
    QObject::connect(&recorder, &AudioRecorder::failed, [&failed](const QString &) { failed = true; });
    QTemporaryDir dir;
    recorder.setAudioSettings(QStringLiteral("audio/pcm"), 2, AudioRecorder::LowQuality,
                              AudioRecorder::ConstantQualityEncoding);
    recorder.setContainerFormat(QStringLiteral("audio/x-wav"));
    recorder.setOutputLocation(QUrl::fromLocalFile(dir.filePath("probe.wav")));
    recorder.record();
    // Keeps the event loop turning for a while, so that a failure reported late still sets the
    // flag.
    QTest::qWait(200);
    recorder.stop();
    return !failed;
}

// Hidden files are listed too, so a leftover whose name starts with a dot is noticed. A folder
// that does not exist gives an empty list.
QStringList filesOf(const QString &folder) { return QDir(folder).entryList(QDir::Files | QDir::Hidden); }

// Starts a recording (with the stand-in recorder, which writes nothing) and
// puts the WAV it would have written in its place.
void record(VocalNotePopup &popup, qint64 reportedDuration)
{
    // invokeMethod returns false when no slot of that name and signature exists, so a renamed slot
    // fails here instead of being passed over.
    QVERIFY(QMetaObject::invokeMethod(&popup, "startRecording"));
    QVERIFY(!popup.getWavPath().isEmpty());
    QVERIFY(writeWav(popup.getWavPath()));
    QVERIFY(QMetaObject::invokeMethod(&popup, "recordingDurationChanged", Q_ARG(qint64, reportedDuration)));
}

} // namespace

class TestVocalNote : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        EditionConfig::loadForTests(QJsonObject{{"ONLINE_PROBE_URL", "http://127.0.0.1:9/online"}});
        UserTestAccess::setUsername(QStringLiteral("vera"));
        // Makes the state type known to Qt's meta-object system, so that it can travel as a signal
        // or slot argument.
        qRegisterMetaType<MediaPlayer::State>();
        AudioRecorder::setBackendFactoryForTests(
            [](MediaBackend::RecorderListener *listener) { return new FakeRecorder(listener); });
    }

    // The flag is static, so a refusal asked for by one data row would otherwise last into the
    // following tests.
    void init() { FakeRecorder::refuses = false; }

    // A recording that cannot be made (the recorder refuses to start, as
    // where no audio input works, or it hears nothing) is said so in the
    // popup; nothing can be stopped, listened to or stored, no file stays.
    void aRecordingThatCannotBeMade_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("this machine's recorder") << "machine";
        QTest::newRow("refused inside record()") << "refused";
        QTest::newRow("nothing heard") << "silent";
        QTest::newRow("only a header heard") << "header";
    }
    void aRecordingThatCannotBeMade()
    {
        QFETCH(QString, how);
        AudioRecorder::BackendFactory fake;
        if (how == "machine") {
            // An empty factory brings back the real back end; the call returns the factory that
            // was set before.
            fake = AudioRecorder::setBackendFactoryForTests(AudioRecorder::BackendFactory());
            if (machineRecords()) {
                AudioRecorder::setBackendFactoryForTests(fake);
                QSKIP("this machine records sound");
            }
        }
        // True for the "refused" row alone.
        FakeRecorder::refuses = how == "refused";
        const QString code = QStringLiteral("ISS7");
        const QString folder = FileManager::getVocalNotesFolder(code);
        // The rows share one folder, and the check further down expects it to hold no files.
        QDir(folder).removeRecursively();
        VocalNotePopup popup;
        if (how == "machine")
            AudioRecorder::setBackendFactoryForTests(fake);
        popup.setIssueCode(code);
        popup.setPageId("p7");
        popup.prepareForNewNote();
        QSignalSpy saved(&popup, &VocalNotePopup::saveVocalNoteInplace);
        QVERIFY(QMetaObject::invokeMethod(&popup, "startRecording"));
        if (how == "header") {
            QFile header(popup.getWavPath());
            QVERIFY(header.open(QIODevice::WriteOnly));
            // 4 + 40 = 44 bytes, exactly the header length that writeWav produces, with no sample
            // behind it. The file exists and is not empty, so looking at existence or a size above
            // zero would not be enough to spot the silence.
            header.write(QByteArray("RIFF").append(40, '\0'));
        }
        // In the other two rows the recorder itself reports the failure. Here it seems to run, and
        // the lack of sound can only come out when the recording is stopped.
        if (how == "silent" || how == "header") {
            QVERIFY(!popup.buttonByText("Stop")->isHidden());
            popup.buttonByText("Stop")->click();
        }

        // Page 1 is the recording page. The popup stays there with its message instead of going on
        // to page 2, the review.
        QCOMPARE(popup.currentIndex(), 1);
        QStringList shown;
        for (QLabel *label : popup.currentWidget()->findChildren<QLabel *>())
            shown << label->text();
        QVERIFY2(shown.contains("Recording is not possible: no sound could be recorded."),
                 qPrintable(shown.join(" | ")));
        QVERIFY(!shown.contains("Recording ..."));
        QVERIFY(popup.buttonByText("Stop")->isHidden());
        // Nothing leads on to a note.
        QVERIFY(QMetaObject::invokeMethod(&popup, "startEncoding"));
        QCOMPARE(popup.currentIndex(), 1);
        // Asks for the note to be handed over, which must come to nothing without a recording.
        popup.buttonByText("Position")->click();
        QCOMPARE(saved.count(), 0);
        QVERIFY2(filesOf(folder).isEmpty(), qPrintable(filesOf(folder).join(", ")));
        popup.buttonByText("Cancel")->click();
        QCOMPARE(popup.currentIndex(), 0);
    }

    // A note is handed over only with its whole audio file.
    void aNoteWithoutItsAudioIsNotHandedOver()
    {
        VocalNotePopup popup;
        // No program exists at this path, so the encoding fails and the WAV remains the note's
        // only audio.
        popup.setEncoderPath(QStringLiteral("/nonexistent/encoder"));
        popup.setIssueCode("ISS8");
        popup.articleMode = true;
        popup.prepareForNewNote();
        record(popup, 1000);
        QSignalSpy done(&popup, &VocalNotePopup::encodingDone);
        QSignalSpy saved(&popup, &VocalNotePopup::saveVocalNote);
        QVERIFY(QMetaObject::invokeMethod(&popup, "startEncoding"));
        // The failure may already have been signalled inside startEncoding. Waiting for a second
        // signal would then time out, so the test waits only while the spy is empty.
        if (done.isEmpty())
            QVERIFY(done.wait(5000));
        // After a failed encoding the output path points at the WAV itself.
        QCOMPARE(popup.getOutputPath(), popup.getWavPath());
        // Takes away the only audio there is. Save then has nothing to hand over, and the popup
        // returns to the recording page with Stop hidden.
        QVERIFY(QFile::remove(popup.getWavPath()));
        popup.buttonByText("Save")->click();
        QCOMPARE(saved.count(), 0);
        QCOMPARE(popup.currentIndex(), 1);
        QVERIFY(popup.buttonByText("Stop")->isHidden());
    }

    // No encoder path is set here, so the popup's default encoder has to work on the machine that
    // runs this test.
    void stopEncodesWithTheExternalEncoder()
    {
        VocalNotePopup popup;
        // A folder name with spaces and quotes reaches the encoder as one argument.
        popup.setIssueCode(QStringLiteral("ISS 'one' $x"));
        popup.setPageId("p7");
        popup.prepareForNewNote();
        // 65000 ms are 65 s, shown as 01:05 both while recording and on the review page.
        record(popup, 65000);
        QCOMPARE(popup.elapsedText(), QStringLiteral("01:05"));
        const QString wav = popup.getWavPath();
        const QString mp3 = popup.getOutputPath();
        QVERIFY(QFileInfo(wav).fileName().startsWith("vocalNote_") && wav.endsWith(".wav"));
        // The name ends in .mp4, yet the content is MP3, as the check of the first bytes below
        // shows.
        QVERIFY(mp3.endsWith(".mp4"));
        QVERIFY(wav.startsWith(FileManager::getVocalNotesFolder("ISS 'one' $x")));

        QSignalSpy done(&popup, &VocalNotePopup::encodingDone);
        QSignalSpy saved(&popup, &VocalNotePopup::saveVocalNoteInplace);
        QSignalSpy closed(&popup, &VocalNotePopup::closePopup);
        QVERIFY(QMetaObject::invokeMethod(&popup, "startEncoding"));
        QCOMPARE(popup.currentIndex(), 2);
        QCOMPARE(popup.durationText(), QStringLiteral("Note duration :  01:05"));
        // "Position" at once: the note is handed over when the file is complete.
        popup.buttonByText("Position")->click();
        QVERIFY(done.wait(20000));
        QCOMPARE(done.at(0).at(0).toBool(), true);
        // One click gives one hand-over and one close, although the click came before the encoding
        // had ended.
        QCOMPARE(saved.count(), 1);
        QCOMPARE(closed.count(), 1);
        const QVariantMap note = saved.at(0).at(0).toMap();
        QCOMPARE(note.value("filename").toString(), mp3);
        QCOMPARE(note.value("duration").toLongLong(), qint64(65000));
        QVERIFY(note.value("timestamp").toUInt() > 0);
        QCOMPARE(saved.at(0).at(1).toString(), QStringLiteral("p7"));

        // The WAV is a working file and goes once the encoded file has taken its place.
        QVERIFY(!QFile::exists(wav));
        QFile encoded(mp3);
        QVERIFY(encoded.open(QIODevice::ReadOnly));
        const QByteArray head = encoded.read(3);
        const bool id3 = head.startsWith("ID3");
        // Without an ID3 tag an MP3 file starts with a frame header, whose first 11 bits are all
        // set: a full 0xFF byte and the top three bits of the next. For FF FB the mask gives 0xFB
        // & 0xE0 = 0xE0, which passes.
        const bool frame = head.size() >= 2 && quint8(head.at(0)) == 0xFF && (quint8(head.at(1)) & 0xE0) == 0xE0;
        QVERIFY2(id3 || frame, head.toHex().constData());
    }

    void failedEncodingKeepsTheRecording()
    {
        VocalNotePopup popup;
        popup.setEncoderPath(QStringLiteral("/nonexistent/encoder"));
        popup.setIssueCode("ISS2");
        // Set before prepareForNewNote, which arranges the buttons. In article mode the popup
        // offers Save in place of Position, and the note leaves through saveVocalNote, not
        // saveVocalNoteInplace.
        popup.articleMode = true;
        popup.prepareForNewNote();
        QVERIFY(popup.buttonByText("Position")->isHidden());
        QVERIFY(!popup.buttonByText("Save")->isHidden());
        record(popup, 1000);
        const QString wav = popup.getWavPath();
        QSignalSpy done(&popup, &VocalNotePopup::encodingDone);
        QSignalSpy saved(&popup, &VocalNotePopup::saveVocalNote);
        QVERIFY(QMetaObject::invokeMethod(&popup, "startEncoding"));
        if (done.isEmpty())
            QVERIFY(done.wait(5000));
        QCOMPARE(done.at(0).at(0).toBool(), false);
        // The recording cannot be made again, so the WAV may only be deleted when an encoded file
        // exists. Save then hands over the WAV's own path as the note's file.
        QVERIFY(QFile::exists(wav));
        popup.buttonByText("Save")->click();
        QCOMPARE(saved.count(), 1);
        QCOMPARE(saved.at(0).at(0).toMap().value("filename").toString(), wav);
    }

    void threeMinutesStopByThemselves()
    {
        VocalNotePopup popup;
        popup.setEncoderPath(QStringLiteral("/nonexistent/encoder"));
        popup.setIssueCode("ISS3");
        // 180000 ms are 180 s, shown as 03:00. The reported duration alone moves the popup to the
        // review page; the test neither clicks Stop nor invokes startEncoding.
        record(popup, 180000);
        QCOMPARE(popup.currentIndex(), 2);
        QCOMPARE(popup.durationText(), QStringLiteral("Note duration :  03:00"));
    }

    void newRecordingNeverReusesAStoredName()
    {
        const QString folder = FileManager::getVocalNotesFolder("ISS6");
        QDir().mkpath(folder);
        const qint64 now = QDateTime::currentDateTimeUtc().toSecsSinceEpoch();
        QStringList stored;
        // Names carry the time in whole seconds. Taking the names from one second back to three
        // ahead means that the popup meets a stored one even if the clock moves on before it
        // starts: with now = 1000, the names 999 to 1003 are taken.
        for (qint64 s = now - 1; s <= now + 3; ++s) {
            stored << folder + QStringLiteral("vocalNote_%1.mp4").arg(s);
            QFile f(stored.last());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("stored");
        }
        VocalNotePopup popup;
        popup.setIssueCode("ISS6");
        QVERIFY(QMetaObject::invokeMethod(&popup, "startRecording"));
        QVERIFY(!stored.contains(popup.getOutputPath()));
        QVERIFY(QFileInfo(popup.getOutputPath()).fileName().startsWith("vocalNote_"));
        QVERIFY(!QFile::exists(popup.getWavPath()));
    }

    void cancelWhileRecording()
    {
        VocalNotePopup popup;
        popup.setIssueCode("ISS4");
        QSignalSpy closed(&popup, &VocalNotePopup::closePopup);
        record(popup, 2000);
        QCOMPARE(popup.currentIndex(), 1);
        const QString wav = popup.getWavPath();
        QVERIFY(QFile::exists(wav));
        // Cancel drops the recording, its file and its duration and goes back to the first page,
        // but does not close the popup.
        popup.buttonByText("Cancel")->click();
        QVERIFY(!QFile::exists(wav));
        QCOMPARE(popup.currentIndex(), 0);
        QCOMPARE(popup.getDuration(), qint64(0));
        QCOMPARE(closed.count(), 0);
    }

    void deleteExistingNote()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("vocalNote_1700000000.mp4");
        // The content is WAV whatever the name says; this test only needs the file to exist.
        QVERIFY(writeWav(file, 50));
        VocalNotePopup popup;
        // The note's values are set before the review page is prepared, which then shows them:
        // 3000 ms as 00:03.
        popup.setDuration(3000);
        popup.setFileName(file);
        popup.setNoteId("42");
        popup.setInplace(true);
        popup.showReviewPage();
        popup.prepareForExistingNote();
        // Mode 1 stands for a note that already exists, for which recording again is not offered.
        QCOMPARE(popup.getMode(), 1);
        QCOMPARE(popup.durationText(), QStringLiteral("Note duration :  00:03"));
        QVERIFY(popup.buttonByText("Repeat recording")->isHidden());
        QSignalSpy deleted(&popup, &VocalNotePopup::deleteVocalNote);
        QSignalSpy closed(&popup, &VocalNotePopup::closePopup);
        popup.buttonByText("Delete note")->click();
        // The popup only asks for the deletion: the audio goes once the user
        // has said yes and the note is gone from the store.
        QVERIFY(QFile::exists(file));
        QCOMPARE(deleted.count(), 1);
        // The id went in as text and comes out as a number; the second argument repeats what
        // setInplace was given.
        QCOMPARE(deleted.at(0).at(0).toInt(), 42);
        QCOMPARE(deleted.at(0).at(1).toBool(), true);
        QCOMPARE(closed.count(), 1);
        QCOMPARE(popup.currentIndex(), 0);
    }

    void levelMeter_data()
    {
        QTest::addColumn<QList<int>>("samples");
        QTest::addColumn<int>("level");
        // The level is the largest distance from zero, so -3000 wins over 2999.
        QTest::newRow("peak") << QList<int>{100, -3000, 20, 2999} << 3000;
        // 32768 does not fit into 16 bits with a sign, so the magnitude has to be taken in a wider
        // type, and the bar's range has to reach that far.
        QTest::newRow("full scale") << QList<int>{-32768, 5} << 32768;
        QTest::newRow("empty") << QList<int>{} << 0;
    }
    void levelMeter()
    {
        QFETCH(QList<int>, samples);
        QByteArray data;
        for (int s : samples) {
            const qint16 v = static_cast<qint16>(s);
            data.append(reinterpret_cast<const char *>(&v), sizeof v);
        }
        VocalNotePopup popup;
        // A start value that no row expects: the "empty" row passes only if the bar is really set
        // back to 0.
        popup.volumeBar()->setValue(77);
        // A buffer of 16-bit mono samples, as the recorder hands it over.
        QVERIFY(QMetaObject::invokeMethod(&popup, "processAudioBuffer", Q_ARG(QByteArray, data),
                                          Q_ARG(int, samples.size())));
        QTEST(popup.volumeBar()->value(), "level");
    }

    void microphoneTest()
    {
        VocalNotePopup popup;
        // Without an input the list is not empty but holds a single entry saying so, which is why
        // the count alone does not tell.
        const bool noInput = popup.microphones()->count() == 1
            && popup.microphones()->itemText(0) == QStringLiteral("No microphone found");
        if (noInput)
            QVERIFY(!popup.buttonByText("Record")->isEnabled());
        // The test opens with or without a microphone.
        QVERIFY(popup.buttonByText("Microphone test")->isEnabled());
        popup.buttonByText("Microphone test")->click();
        QCOMPARE(popup.currentIndex(), 3);
        QCOMPARE(popup.getTestPath(), FileManager::getUserFolder() + QStringLiteral("microphone_test.wav"));
        // Stands in for what the recorder would have written, so that there is a file for "Test
        // finished" to delete.
        QVERIFY(writeWav(popup.getTestPath(), 50));
        popup.buttonByText("Test finished")->click();
        QVERIFY(!QFile::exists(popup.getTestPath()));
        QCOMPARE(popup.currentIndex(), 0);
    }

    void closingWaitsForARunningEncoding()
    {
        QString wav, mp3;
        {
            // The inner block destroys the popup while the encoding is still running. Its
            // destructor has to wait for the encoder: the checks after the block expect a finished
            // file and no WAV.
            VocalNotePopup popup;
            popup.setIssueCode("ISS5");
            record(popup, 500);
            wav = popup.getWavPath();
            mp3 = popup.getOutputPath();
            QVERIFY(QMetaObject::invokeMethod(&popup, "startEncoding"));
            QVERIFY(popup.isEncoding());
        }
        QVERIFY(QFileInfo(mp3).size() > 0);
        QVERIFY(!QFile::exists(wav));
    }

    void playbackUsesAFreshMp3Copy()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("vocalNote_1700000001.mp4");
        // Any bytes will do, since the test compares the copy with the original and does not need
        // sound to come out.
        QVERIFY(writeWav(file, 50));
        // A copy left over from an earlier run must not be played instead.
        {
            QFile stale(file + ".mp3");
            QVERIFY(stale.open(QIODevice::WriteOnly));
            stale.write("stale");
        }
        VocalNotePopup popup;
        popup.setFileName(file);
        popup.showReviewPage();
        QVERIFY(QMetaObject::invokeMethod(&popup, "mediaPlayerStartSlot"));
        const QString copy = popup.getPlaybackCopyPath();
        QCOMPARE(copy, file + ".mp3");
        QFile played(copy);
        QVERIFY(played.open(QIODevice::ReadOnly));
        QFile original(file);
        QVERIFY(original.open(QIODevice::ReadOnly));
        QCOMPARE(played.readAll(), original.readAll());
        // Closed before playback stops, because some platforms, such as Windows, refuse to delete
        // a file that is still open.
        played.close();
        QVERIFY(QMetaObject::invokeMethod(&popup, "mediaPlayerStopSlot"));
        // The stopped state is delivered by hand, so the test does not depend on a working player.
        // After it the copy must be gone and its path cleared, with the note's own file untouched.
        QVERIFY(QMetaObject::invokeMethod(&popup, "audioPlayerStateChanged",
                                          Q_ARG(MediaPlayer::State, MediaPlayer::StoppedState)));
        QVERIFY(!QFile::exists(copy));
        QVERIFY(popup.getPlaybackCopyPath().isEmpty());
        QVERIFY(QFile::exists(file));
    }

    void centredInParent()
    {
        QWidget parent;
        parent.setGeometry(100, 50, 1001, 801);
        VocalNotePopup popup;
        // setParent with the parent alone would reset the window flags and turn the popup into a
        // plain child widget; passing them on keeps it a window, placed in screen coordinates.
        popup.setParent(&parent, popup.windowFlags());
        popup.centerInParent();
        // Parent corner plus half the parent minus half the popup: x = 100 + 500 - 225 = 375, y =
        // 50 + 400 - 125 = 325. The parent's odd sizes, 1001 and 801, pin the rounding: their
        // halves are cut to 500 and 400.
        QCOMPARE(popup.geometry(), QRect(100 + 500 - 225, 50 + 400 - 125, 450, 250));
    }
};

APP_TEST_CLASS(TestVocalNote)

#include "tst_vocalnote.moc"
