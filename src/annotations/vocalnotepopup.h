#pragma once

#include <QPixmap>
#include <QProcess>
#include <QStackedWidget>
#include <QTime>
#include <QVariantMap>

#include "platform/mediaplayer.h"

class AudioRecorder;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;

// Records a vocal note from a microphone, encodes it to MP3 with the
// external encoder, plays it back and hands the finished note to its
// controller. It also opens a stored note for listening or deleting and
// offers a microphone test with a level meter. It keeps only the audio files
// in the issue's vocal notes folder.
class VocalNotePopup : public QStackedWidget
{
    Q_OBJECT
public:
    explicit VocalNotePopup(QWidget *parent = nullptr);
    ~VocalNotePopup() override;

    void prepareForNewNote();
    void prepareForExistingNote();
    void centerInParent();
    void showStartPage();
    void showReviewPage();

    void setIssueCode(QString issueCode);
    void setPageId(QString pageId);
    void setDuration(int milliseconds);
    void setFileName(QString path);
    void setNoteId(QString noteId);
    void setInplace(bool inplace);

    // A new recording ends with "Save" instead of "Position" (article notes).
    bool articleMode = false;

    // The encoder program; by default the one beside the application, else
    // the system's.
    void setEncoderPath(const QString &path) { encoderPath = path; }
    QString getEncoderPath() const { return encoderPath; }
    static QString defaultEncoderPath();

    // For the owner and tests.
    QString getWavPath() const { return wavPath; }
    QString getOutputPath() const { return outputPath; }
    QString getTestPath() const { return testPath; }
    QString getPlaybackCopyPath() const { return playbackCopyPath; }
    qint64 getDuration() const { return duration; }
    int getMode() const { return mode; }
    bool isEncoding() const { return runningEncoders > 0; }
    QString durationText() const;
    QString elapsedText() const;
    QProgressBar *volumeBar() const { return volumeProgressBar; }
    QComboBox *microphones() const { return microphoneList; }
    QPushButton *buttonByText(const QString &sourceText) const;

    static QString formatTime(qint64 milliseconds);

signals:
    void closePopup();
    void saveVocalNote(QVariantMap noteInfo, QString pageId);
    void saveVocalNoteInplace(QVariantMap noteInfo, QString pageId);
    void deleteVocalNote(int noteId, bool isInplace);
    // One encoding has ended; ok is false when the MP3 could not be made and
    // the recording was kept as WAV.
    void encodingDone(bool ok);

private slots:
    void closePopupSlot();
    void startRecording();
    void startMicrophoneTesting();
    void startEncoding();
    void recordingDurationChanged(qint64 duration);
    // The recorder cannot record: the popup says so and keeps nothing.
    void recordingFailed(const QString &message);
    void testRecordingDurationChanged(qint64 duration);
    void cancelCurrentRecording();
    void repeatRecording();
    void deleteCurrentVocalNoteAndClosePopup();
    void mediaPlayerStartSlot();
    void mediaPlayerStopSlot();
    // The level meter: the loudest of the 16-bit samples heard.
    void processAudioBuffer(const QByteArray &data, int sampleCount);
    void testMicrophoneFinished();
    void saveVocalNoteSlot();
    void saveVocalNoteInplaceSlot();
    void encodingFinished(int exitCode, QProcess::ExitStatus exitStatus);
    void setPlayingProgressBarValue(qint64 value);
    void audioPlayerStateChanged(MediaPlayer::State state);
    void audioPlayerDurationChanged(qint64 d);

private:
    QString tr2(const char *text) const;
    QWidget *buildStartPage();
    QWidget *buildRecordingPage();
    QWidget *buildReviewPage();
    QWidget *buildTestPage();
    QLabel *iconLabel() const;
    QPushButton *makeButton(const char *text);
    void prepareRecordingFiles();
    void beginRecording();
    void stopRecorder();
    void stopPlayback();
    void emitSave(bool inplace);
    void showRecordingImpossible();
    static bool holdsAudio(const QString &path);
    void finishEncoding(QProcess *process, bool ok);
    static void removeFile(const QString &path);

    int mode = 0;
    QLabel *durationLabel = nullptr;
    QLabel *elapsedLabel = nullptr;
    QLabel *recordingLabel = nullptr;
    QWidget *recordingProgress = nullptr;
    QPushButton *recordingStopButton = nullptr;
    bool recordingImpossible = false;
    QPixmap noteIcon;
    QTime zeroTime;
    qint64 duration = 0;
    bool inPlace = false;
    QString pageId;
    QString noteId;
    QString wavName;
    QString wavPath;
    QString outputName;
    QString outputPath;
    QString playbackCopyPath;
    QString testPath;
    QString issueCode;
    QWidget *startPage = nullptr;
    QWidget *recordingPage = nullptr;
    QWidget *reviewPage = nullptr;
    QWidget *testPage = nullptr;
    AudioRecorder *recorder = nullptr;
    QComboBox *microphoneList = nullptr;
    QProgressBar *recordingBar = nullptr;
    QProgressBar *playingBar = nullptr;
    QProgressBar *volumeProgressBar = nullptr;
    QPushButton *playButton = nullptr;
    QPushButton *stopButton = nullptr;
    QPushButton *recordButton = nullptr;
    QPushButton *saveButton = nullptr;
    QPushButton *positionButton = nullptr;
    QPushButton *cancelButton = nullptr;
    QPushButton *repeatButton = nullptr;
    QPushButton *closeButton = nullptr;
    QPushButton *deleteButton = nullptr;
    MediaPlayer *player = nullptr;
    QString encoderPath;
    int runningEncoders = 0;
    // A save asked for while the current recording was still being encoded:
    // sent once the encoder is done, so the note never names a half-written
    // file.
    bool savePending = false;
    bool savePendingInplace = false;
    QList<QPushButton *> allButtons;
};
