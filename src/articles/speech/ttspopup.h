/*
 * Keeps the state of one spoken reading: the sentences, the one being read and how far the voice
 * is in it. Callers create the widget, call prepareTextForTTS() and then use the slots, which the
 * buttons lead to as well. The two signals tell the owner that speech has begun or that the dialog
 * is to go away.
 */
#pragma once

#include "articles/markedhtml.h"
#include "articles/speech/qtspeech.h"
#include "articles/speech/ttsmetadata.h"

#include <QFile>
#include <QMap>
#include <QProcess>
#include <QStringList>
#include <QWidget>

#include "platform/audiooutput.h"

class QComboBox;
class QPushButton;
class QTextEdit;
class QTimer;

// The spoken reading dialog: shows the text, reads it from the placeholder
// on, sentence by sentence, through the speech kit with the system voice of
// the language, and selects each word while it is spoken.
class QLabel;

class TTSPopup : public QWidget
{
    Q_OBJECT
public:
    TTSPopup(MarkedHTML marked, QWidget *parent = nullptr);
    ~TTSPopup() override;

    void prepareTextForTTS(bool playAfter);
    void ttsText(const QString &text, int index);
    void cancelPendingText();

    // For checks.
    QTextEdit *textEdit() const { return textView; }
    QComboBox *speedBox() const { return speedCombo; }
    QPushButton *playBtn() const { return playButton; }
    QPushButton *pauseBtn() const { return pauseButton; }
    QPushButton *stopBtn() const { return stopButton; }
    QPushButton *cancelBtn() const { return cancelButton; }
    QStringList sentenceList() const { return sentences; }
    int sentencePosition() const { return ttsPosition; }
    int markerPos() const { return markerPosition; }
    QString speedValue() const { return ttsSpeedValue; }
    bool hasSpeech() const { return speech != nullptr; }
    // The line that says the reading goes on without sound (hidden while
    // sound can be played).
    QLabel *soundNotice() const { return soundNoticeLabel; }

signals:
    // Hides QWidget::close() in this class, so calling close() on a TTSPopup sends the signal and
    // does not close the window.
    void close();
    void playing();

public slots:
    void ttsStarted();
    void ttsError(QProcess::ProcessError err);
    void ttsFinished(int exitStatus);
    void ttsReadyRead();
    void play();
    void pause();
    void stop();
    void stopAndClose();
    void handleStateChanged(AudioOutput::State state);
    void highlightWord();
    void innerHighlight(TTSMetadata *metadata);
    void ttsSpeedChangedSlot(QString speedString);
    void qtspeechFinished();
    void newWordStarting(ulong position, int length);

private:
    QString sentenceSeparator;
    QString ttsSpeedValue;
    QStringList audioFiles;
    QComboBox *speedCombo = nullptr;
    QTextEdit *textView = nullptr;
    int markerPosition = 0;
    QStringList sentences;
    // Keyed by sentence index; the map and its records belong to this object.
    QMap<int, TTSMetadata *> *ttsMetadata = nullptr;
    // Index into sentences; -1 until a text has been prepared.
    int ttsPosition = -1;
    QPushButton *playButton = nullptr;
    QPushButton *pauseButton = nullptr;
    QPushButton *stopButton = nullptr;
    QPushButton *cancelButton = nullptr;
    QLabel *soundNoticeLabel = nullptr;
    QProcess *ttsProcess = nullptr;
    bool playAfter = false;
    AudioOutput *audioOutput = nullptr;
    AudioOutput::Format audioFormat;
    QFile currentAudioFile;
    int currentAudioData = 0;
    int currentWord = 0;
    QTimer *highlightTimer = nullptr;
    int highlightOffset = 0;
    bool cancelRequested = false;
    bool paused = false;
    MarkedHTML markedHtml;
    QtSpeech *speech = nullptr;
    // Start of the text now being spoken, counted from the marker.
    int currentSentenceStart = 0;
    // Start of the last reported word, counted from the text handed to the speech kit.
    int lastWordPosition = 0;
    // Characters already cut from the front of the current sentence by resumes after a pause.
    int penalty = 0;

    void clearMetadata();
};
