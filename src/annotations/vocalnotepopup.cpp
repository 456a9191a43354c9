/*
 * Takes a voice note from the microphone to a stored audio file through four stacked pages.
 * Stopping a recording starts an external encoder and opens the review page at once, where the
 * note is played, saved, repeated or dropped. One recorder serves both recording and the
 * microphone test, so each drops the other's connections before it starts. wavPath and outputPath
 * name the current recording, while each encoder process carries its own copies as properties,
 * because the members may already belong to a newer one. A save asked for during encoding waits in
 * savePending until finishEncoding() sends it.
 */
#include "annotations/vocalnotepopup.h"

#include "foundation/filemanager.h"
#include "platform/audiorecorder.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QStyle>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// In milliseconds: three minutes, shown as 03:00 beside the recording bar. Reaching it ends the
// recording just as "Stop" does.
const qint64 kMaxRecording = 180000;
// Milliseconds after which the microphone test stops its recording and starts it again.
const qint64 kTestLoop = 5000;

// The layout is returned without a parent; the caller must add it to a layout or set it on a
// widget, which then owns it. The margins are zero so that nested rows add no space of their own.
QHBoxLayout *row()
{
    auto *layout = new QHBoxLayout();
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}

QVBoxLayout *column()
{
    auto *layout = new QVBoxLayout();
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}

// Two calls within the same second return the same text, so a file name built from it is not
// unique by itself.
QString utcSeconds() { return QString::number(QDateTime::currentDateTimeUtc().toSecsSinceEpoch()); }

} // namespace

VocalNotePopup::VocalNotePopup(QWidget *parent)
    : QStackedWidget(parent)
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowModality(Qt::WindowModal);
    setMinimumSize(450, 250);
    setMaximumSize(450, 250);
    setAutoFillBackground(true);
    setContentsMargins(10, 10, 10, 10);

    zeroTime = QTime(0, 0, 0, 0);
    duration = 0;
    // Must be loaded before the pages are built, since iconLabel() puts it on each of them.
    noteIcon = QPixmap(QStringLiteral(":icons/icons/icon_vocal_note_big_3.png"));

    // Recorder and player get no parent, so the destructor has to delete them. The recorder must
    // exist before buildStartPage(), which asks it for the input devices.
    recorder = new AudioRecorder();
    recorder->setAudioSettings(QStringLiteral("audio/pcm"), 2, AudioRecorder::LowQuality,
                               AudioRecorder::ConstantQualityEncoding);
    // Without a container some back ends refuse raw PCM; the encoder reads WAV.
    if (recorder->supportedContainers().contains(QStringLiteral("audio/x-wav")))
        recorder->setContainerFormat(QStringLiteral("audio/x-wav"));
    player = new MediaPlayer();

    startPage = buildStartPage();
    recordingPage = buildRecordingPage();
    reviewPage = buildReviewPage();
    testPage = buildTestPage();
    addWidget(startPage);
    addWidget(recordingPage);
    addWidget(reviewPage);
    addWidget(testPage);

    encoderPath = defaultEncoderPath();
}

// Can block for up to 10 seconds for each encoder that is still running.
VocalNotePopup::~VocalNotePopup()
{
    // Let encodings still running finish, so that no note is left with a
    // half-written file; nothing is reported any more.
    const QList<QProcess *> processes = findChildren<QProcess *>();
    for (QProcess *process : processes) {
        // Cut before waiting: waitForFinished() lets the process emit finished(), which would run
        // encodingFinished() and could send a pending save during destruction.
        process->disconnect(this);
        // A process marked done has already been through finishEncoding() and only awaits its
        // deferred deletion.
        if (process->property("done").toBool() || process->state() == QProcess::NotRunning)
            continue;
        if (process->waitForFinished(10000) && process->exitStatus() == QProcess::NormalExit
            && process->exitCode() == 0) {
            // Exit code 0 counts as success, so the WAV is no longer needed; after a failure or a
            // timeout it stays on disk.
            removeFile(process->property("wavPath").toString());
        } else {
            process->kill();
            process->waitForFinished(1000);
        }
    }
    // Keeps state changes sent while the two objects go away from reaching the slots here.
    player->disconnect(this);
    recorder->disconnect(this);
    delete recorder;
    delete player;
}

// Tries the program beside the application, then the search path, then a fixed location. The
// result is never empty, but the last choice is not checked; if nothing is there, startEncoding()
// hears of it as FailedToStart.
QString VocalNotePopup::defaultEncoderPath()
{
    const QString bundled = QCoreApplication::applicationDirPath() + QStringLiteral("/lame/lame");
    if (QFileInfo(bundled).isExecutable())
        return bundled;
    const QString system = QStandardPaths::findExecutable(QStringLiteral("lame"));
    return system.isEmpty() ? QStringLiteral("/usr/bin/lame") : system;
}

// Looks texts up under the context "QStackedWidget", the one given in the QT_TRANSLATE_NOOP marks
// below. Plain tr() would search under this class's own name and miss them. Both places must name
// the same context.
QString VocalNotePopup::tr2(const char *text) const { return QCoreApplication::translate("QStackedWidget", text); }

QLabel *VocalNotePopup::iconLabel() const
{
    auto *label = new QLabel();
    label->setPixmap(noteIcon);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// Keeps the untranslated text as a property, so that buttonByText() finds the button in whatever
// language the popup runs. The list only refers to the buttons; their pages own them.
QPushButton *VocalNotePopup::makeButton(const char *text)
{
    auto *button = new QPushButton(tr2(text));
    button->setProperty("sourceText", QString::fromLatin1(text));
    allButtons.append(button);
    return button;
}

// Returns the first match in the order the pages were built, or null. "Close" and "Cancel" exist
// twice: "Close" gives the start page's button and "Cancel" the recording page's. The play and
// stop buttons of the review page have only icons and are not in the list.
QPushButton *VocalNotePopup::buttonByText(const QString &sourceText) const
{
    for (QPushButton *b : allButtons)
        if (b->property("sourceText").toString() == sourceText)
            return b;
    return nullptr;
}

QWidget *VocalNotePopup::buildStartPage()
{
    auto *page = new QWidget();
    auto *layout = column();
    layout->addStretch();
    layout->addWidget(iconLabel(), 0, Qt::AlignCenter);
    layout->addStretch();

    auto *mic = row();
    mic->addStretch();
    auto *micLabel = new QLabel(tr2(QT_TRANSLATE_NOOP("QStackedWidget", "Microphone")) + QStringLiteral(" : "));
    mic->addWidget(micLabel, 0, Qt::AlignRight);
    mic->addSpacing(5);
    microphoneList = new QComboBox();
    mic->addWidget(microphoneList, 0, Qt::AlignCenter);
    mic->addSpacing(5);
    QPushButton *testButton = makeButton(QT_TRANSLATE_NOOP("QStackedWidget", "Microphone test"));
    mic->addWidget(testButton, 0, Qt::AlignLeft);
    mic->addStretch();
    layout->addLayout(mic);
    layout->addStretch();

    auto *buttons = row();
    QPushButton *close = makeButton(QT_TRANSLATE_NOOP("QStackedWidget", "Close"));
    recordButton = makeButton(QT_TRANSLATE_NOOP("QStackedWidget", "Record"));
    buttons->addWidget(close, 0, Qt::AlignCenter);
    buttons->addWidget(recordButton, 0, Qt::AlignCenter);
    layout->addLayout(buttons);
    page->setLayout(layout);

    // The devices are read once, while the popup is being built. Without any, the list holds a
    // message instead of a device name, so recording is disabled.
    const QStringList inputs = recorder->audioInputs();
    if (inputs.isEmpty()) {
        microphoneList->addItem(tr2(QT_TRANSLATE_NOOP("QStackedWidget", "No microphone found")));
        recordButton->setEnabled(false);
    } else {
        microphoneList->addItems(inputs);
    }

    connect(close, &QPushButton::clicked, this, &VocalNotePopup::closePopupSlot);
    connect(recordButton, &QPushButton::clicked, this, &VocalNotePopup::startRecording);
    connect(testButton, &QPushButton::clicked, this, &VocalNotePopup::startMicrophoneTesting);
    return page;
}

QWidget *VocalNotePopup::buildRecordingPage()
{
    auto *page = new QWidget();
    auto *layout = column();
    layout->addStretch();
    layout->addWidget(iconLabel());
    layout->addStretch();
    recordingLabel = new QLabel(tr2(QT_TRANSLATE_NOOP("QStackedWidget", "Recording ...")));
    recordingLabel->setWordWrap(true);
    layout->addWidget(recordingLabel);
    layout->addStretch();
    // One widget wraps the times and the bar, so that they can be hidden together when recording
    // turns out to be impossible.
    recordingProgress = new QWidget();
    auto *progress = row();
    progress->addStretch();
    elapsedLabel = new QLabel(formatTime(0));
    progress->addWidget(elapsedLabel, 0, Qt::AlignRight);
    progress->addSpacing(5);
    recordingBar = new QProgressBar();
    recordingBar->setFixedWidth(250);
    // The bar counts in milliseconds, so durations from the recorder go in unscaled.
    recordingBar->setRange(0, static_cast<int>(kMaxRecording));
    recordingBar->setTextVisible(false);
    recordingBar->setValue(0);
    progress->addWidget(recordingBar, 0, Qt::AlignCenter);
    progress->addSpacing(5);
    progress->addWidget(new QLabel(formatTime(kMaxRecording)), 0, Qt::AlignLeft);
    progress->addStretch();
    recordingProgress->setLayout(progress);
    layout->addWidget(recordingProgress);
    layout->addStretch();
    auto *buttons = row();
    QPushButton *cancel = makeButton(QT_TRANSLATE_NOOP("QStackedWidget", "Cancel"));
    QPushButton *stop = makeButton(QT_TRANSLATE_NOOP("QStackedWidget", "Stop"));
    recordingStopButton = stop;
    buttons->addWidget(cancel);
    buttons->addWidget(stop);
    layout->addLayout(buttons);
    page->setLayout(layout);
    connect(cancel, &QPushButton::clicked, this, &VocalNotePopup::cancelCurrentRecording);
    // The same slot runs when the time limit is reached, so both ways of ending a recording are
    // encoded alike.
    connect(stop, &QPushButton::clicked, this, &VocalNotePopup::startEncoding);
    return page;
}

// Serves new and stored notes alike: all six text buttons are built here, and prepareForNewNote()
// or prepareForExistingNote() then picks the ones to show. One of the two must run before the page
// is shown.
QWidget *VocalNotePopup::buildReviewPage()
{
    auto *page = new QWidget();
    auto *layout = column();
    layout->addStretch();
    layout->addWidget(iconLabel());
    layout->addStretch();
    durationLabel = new QLabel();
    durationLabel->setAlignment(Qt::AlignCenter);
    layout->addWidget(durationLabel);
    auto *playRow = row();
    playRow->addStretch();
    playButton = new QPushButton(style()->standardIcon(QStyle::SP_MediaPlay), QString());
    stopButton = new QPushButton(style()->standardIcon(QStyle::SP_MediaStop), QString());
    stopButton->setEnabled(false);
    playRow->addWidget(playButton);
    playRow->addWidget(stopButton);
    playRow->addSpacing(3);
    playingBar = new QProgressBar();
    playingBar->setFixedWidth(200);
    // Only a starting range; audioPlayerDurationChanged() replaces it with the real length once
    // the player reports it.
    playingBar->setRange(0, static_cast<int>(kMaxRecording));
    playingBar->setTextVisible(false);
    playingBar->setValue(0);
    playRow->addWidget(playingBar);
    playRow->addStretch();
    layout->addLayout(playRow);
    layout->addStretch();
    auto *buttons = row();
    cancelButton = makeButton(QT_TRANSLATE_NOOP("QStackedWidget", "Cancel"));
    positionButton = makeButton(QT_TRANSLATE_NOOP("QStackedWidget", "Position"));
    saveButton = makeButton(QT_TRANSLATE_NOOP("QStackedWidget", "Save"));
    repeatButton = makeButton(QT_TRANSLATE_NOOP("QStackedWidget", "Repeat recording"));
    closeButton = makeButton(QT_TRANSLATE_NOOP("QStackedWidget", "Close"));
    deleteButton = makeButton(QT_TRANSLATE_NOOP("QStackedWidget", "Delete note"));
    for (QPushButton *b : {cancelButton, positionButton, saveButton, repeatButton, closeButton, deleteButton})
        buttons->addWidget(b);
    layout->addLayout(buttons);
    page->setLayout(layout);
    positionButton->hide();

    connect(positionButton, &QPushButton::clicked, this, &VocalNotePopup::saveVocalNoteInplaceSlot);
    connect(saveButton, &QPushButton::clicked, this, &VocalNotePopup::saveVocalNoteSlot);
    // "Cancel" and "Delete note" share a slot, which tells them apart by mode.
    connect(cancelButton, &QPushButton::clicked, this, &VocalNotePopup::deleteCurrentVocalNoteAndClosePopup);
    connect(deleteButton, &QPushButton::clicked, this, &VocalNotePopup::deleteCurrentVocalNoteAndClosePopup);
    connect(repeatButton, &QPushButton::clicked, this, &VocalNotePopup::repeatRecording);
    connect(closeButton, &QPushButton::clicked, this, &VocalNotePopup::closePopupSlot);
    connect(playButton, &QPushButton::clicked, this, &VocalNotePopup::mediaPlayerStartSlot);
    connect(stopButton, &QPushButton::clicked, this, &VocalNotePopup::mediaPlayerStopSlot);
    return page;
}

QWidget *VocalNotePopup::buildTestPage()
{
    auto *page = new QWidget();
    auto *layout = column();
    layout->addStretch();
    layout->addWidget(iconLabel());
    layout->addStretch();
    layout->addWidget(new QLabel(
        tr2(QT_TRANSLATE_NOOP("QStackedWidget", "Speak near to the microphone and check variations on volume bar"))));
    layout->addStretch();
    auto *volume = row();
    volume->addStretch();
    volume->addWidget(new QLabel(tr2(QT_TRANSLATE_NOOP("QStackedWidget", "Volume"))), 0, Qt::AlignRight);
    volume->addSpacing(5);
    volumeProgressBar = new QProgressBar();
    volumeProgressBar->setFixedWidth(250);
    // Covers every magnitude of a 16-bit sample, including 32768 for the lowest value, -32768.
    volumeProgressBar->setRange(0, 32768);
    volumeProgressBar->setTextVisible(false);
    volumeProgressBar->setValue(0);
    volume->addWidget(volumeProgressBar, 0, Qt::AlignLeft);
    volume->addStretch();
    layout->addLayout(volume);
    layout->addStretch();
    QPushButton *done = makeButton(QT_TRANSLATE_NOOP("QStackedWidget", "Test finished"));
    layout->addWidget(done);
    page->setLayout(layout);
    connect(done, &QPushButton::clicked, this, &VocalNotePopup::testMicrophoneFinished);
    return page;
}

// Fractions of a second are cut off, not rounded: 61500 ms becomes 00:01:01.500 and shows as
// "01:01". Hours would not show, but a recording ends at three minutes.
QString VocalNotePopup::formatTime(qint64 milliseconds)
{
    return QTime(0, 0, 0, 0).addMSecs(static_cast<int>(milliseconds)).toString(QStringLiteral("mm:ss"));
}

QString VocalNotePopup::durationText() const { return durationLabel->text(); }
QString VocalNotePopup::elapsedText() const { return elapsedLabel->text(); }

// articleMode is read here, so it must be set before this call. Mode 0 also means that dropping
// the note deletes its files directly.
void VocalNotePopup::prepareForNewNote()
{
    mode = 0;
    positionButton->setVisible(!articleMode);
    saveButton->setVisible(articleMode);
    cancelButton->show();
    repeatButton->show();
    closeButton->hide();
    deleteButton->hide();
}

// Mode 1 means that the audio belongs to a stored note: deleting is then only requested by signal
// and no file is removed here.
void VocalNotePopup::prepareForExistingNote()
{
    mode = 1;
    positionButton->hide();
    cancelButton->hide();
    saveButton->hide();
    repeatButton->hide();
    closeButton->show();
    deleteButton->show();
}

// Places the popup by the parent's own position, half its fixed 450 by 250 size back from the
// middle. A parent at (100, 50) of 1000 by 800 gives x = 100 + 500 - 225 = 375 and y = 50 + 400 -
// 125 = 325. Without a parent nothing moves.
void VocalNotePopup::centerInParent()
{
    QWidget *p = parentWidget();
    if (!p)
        return;
    setGeometry(p->x() + p->width() / 2 - 225, p->y() + p->height() / 2 - 125, 450, 250);
}

void VocalNotePopup::showStartPage()
{
    duration = 0;
    setCurrentWidget(startPage);
}

// Shows the current duration, so for a stored note setDuration() has to come first.
void VocalNotePopup::showReviewPage()
{
    durationLabel->setText(tr2(QT_TRANSLATE_NOOP("QStackedWidget", "Note duration")) + QStringLiteral(" :  ")
                           + formatTime(duration));
    playingBar->setValue(0);
    setCurrentWidget(reviewPage);
}

void VocalNotePopup::setIssueCode(QString code) { issueCode = code; }
void VocalNotePopup::setPageId(QString id) { pageId = id; }
void VocalNotePopup::setDuration(int milliseconds) { duration = milliseconds; }
// Fills the member that a new recording also uses for its result, so playback works the same for
// stored and new notes.
void VocalNotePopup::setFileName(QString path) { outputPath = path; }
void VocalNotePopup::setNoteId(QString id) { noteId = id; }
void VocalNotePopup::setInplace(bool inplace) { inPlace = inplace; }

// An empty path or a missing file is accepted, so callers can clean up without knowing how far a
// recording got.
void VocalNotePopup::removeFile(const QString &path)
{
    if (!path.isEmpty() && QFile::exists(path))
        QFile::remove(path);
}

// Chooses fresh names for the WAV and the encoded file. Without a folder all four names are
// cleared, and beginRecording() takes the empty wavPath as the sign that it cannot record. The
// folder is joined to the names as it is, so it must end with a separator.
void VocalNotePopup::prepareRecordingFiles()
{
    const QString folder = FileManager::getVocalNotesFolder(issueCode);
    if (folder.isEmpty()) {
        qWarning() << "VocalNotePopup::startRecording() No vocal notes folder for issue" << issueCode;
        wavName.clear();
        wavPath.clear();
        outputName.clear();
        outputPath.clear();
        return;
    }
    wavName = QStringLiteral("vocalNote_") + utcSeconds() + QStringLiteral(".wav");
    wavPath = folder + wavName;
    // A note saved within the same second already owns that name: never
    // let a new recording overwrite a stored note's audio.
    qint64 seconds = utcSeconds().toLongLong();
    // With vocalNote_1000.mp4 present, second 1000 is tried first, then 1001 is taken and the
    // counter stands at 1002. A WAV name that also clashes goes on from there, so the two files
    // may carry different numbers.
    do {
        outputName = QStringLiteral("vocalNote_") + QString::number(seconds++) + QStringLiteral(".mp4");
        outputPath = folder + outputName;
    } while (QFile::exists(outputPath));
    while (QFile::exists(wavPath)) {
        wavName = QStringLiteral("vocalNote_") + QString::number(seconds++) + QStringLiteral(".wav");
        wavPath = folder + wavName;
    }
    FileManager::ensureFolder(folder);
}

void VocalNotePopup::beginRecording()
{
    prepareRecordingFiles();
    // Removes the slots of the microphone test or of an earlier recording; otherwise they would
    // run again for this one.
    recorder->disconnect(this);
    connect(recorder, &AudioRecorder::durationChanged, this, &VocalNotePopup::recordingDurationChanged);
    // A recorder that cannot record says so from inside record() already.
    connect(recorder, &AudioRecorder::failed, this, &VocalNotePopup::recordingFailed);
    recorder->setAudioInput(microphoneList->currentText());
    // Undoes what showRecordingImpossible() left behind, since it changes the label and hides the
    // bar and "Stop" on this same page.
    recordingImpossible = false;
    recordingLabel->setText(tr2(QT_TRANSLATE_NOOP("QStackedWidget", "Recording ...")));
    recordingProgress->show();
    recordingStopButton->show();
    setCurrentWidget(recordingPage);
    // Checked only after the page has been reset, because the reset would wipe out the message.
    if (wavPath.isEmpty()) {
        showRecordingImpossible();
        return;
    }
    recorder->setOutputLocation(QUrl::fromLocalFile(wavPath));
    recorder->record();
}

void VocalNotePopup::recordingFailed(const QString &message)
{
    qWarning() << "VocalNotePopup::recordingFailed() The recorder cannot record:" << message;
    showRecordingImpossible();
}

// The common end for a missing folder, a recorder error, a silent recording and a save without
// usable audio. The recorder is stopped before the files are removed, so that it does not go on
// writing to them.
void VocalNotePopup::showRecordingImpossible()
{
    stopRecorder();
    recorder->disconnect(this);
    removeFile(wavPath);
    removeFile(outputPath);
    savePending = false;
    duration = 0;
    // Makes startEncoding() return at once if it is still called after the failure.
    recordingImpossible = true;
    // Only "Cancel" is left: there is nothing to stop, listen to or store.
    recordingLabel->setText(
        tr2(QT_TRANSLATE_NOOP("QStackedWidget", "Recording is not possible: no sound could be recorded.")));
    recordingProgress->hide();
    recordingStopButton->hide();
    setCurrentWidget(recordingPage);
}

bool VocalNotePopup::holdsAudio(const QString &path)
{
    // A WAV file holds sound only past its 44-byte header; the encoder's
    // output (from an encoder that ended well) is whole when it is not empty.
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return false;
    // A RIFF file of 44 bytes is header only and counts as silent; one of 45 bytes passes. Any
    // other file passes from one byte on.
    if (file.peek(4) == "RIFF")
        return file.size() > 44;
    return file.size() > 0;
}

void VocalNotePopup::stopRecorder()
{
    if (recorder->state() != AudioRecorder::StoppedState)
        recorder->stop();
}

void VocalNotePopup::stopPlayback() { player->stop(); }

// Unlike repeatRecording(), this leaves the previous files alone: after a save, outputPath still
// names the stored note's audio.
void VocalNotePopup::startRecording()
{
    recordingBar->setValue(0);
    elapsedLabel->setText(formatTime(0));
    savePending = false;
    beginRecording();
}

void VocalNotePopup::recordingDurationChanged(qint64 d)
{
    elapsedLabel->setText(formatTime(d));
    // Capped for the bar only: at 180200 ms the bar gets 180000, while duration keeps 180200.
    recordingBar->setValue(static_cast<int>(qMin(d, kMaxRecording)));
    duration = d;
    if (d >= kMaxRecording)
        startEncoding();
}

void VocalNotePopup::startEncoding()
{
    if (recordingImpossible)
        return;
    // The recorder has to be stopped before the file is measured and given to the encoder.
    stopRecorder();
    recorder->disconnect(this);
    // A recorder that started but heard nothing left no sound to keep.
    if (!holdsAudio(wavPath)) {
        qWarning() << "VocalNotePopup::startEncoding() The recording holds no sound" << wavPath;
        showRecordingImpossible();
        return;
    }
    // The review page opens while the encoder still runs, which is why the save slots check
    // runningEncoders.
    showReviewPage();

    // One process per encoding, so that a new recording never waits for, or
    // disturbs, the encoding of the previous one.
    auto *process = new QProcess(this);
    // finishEncoding() works from these copies, as "Repeat recording" may have changed the members
    // by then.
    process->setProperty("wavPath", wavPath);
    process->setProperty("outputPath", outputPath);
    connect(process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this,
            &VocalNotePopup::encodingFinished);
    // A program that fails to start never emits finished(), so that case is ended here. Other
    // errors are left alone, because a crash also emits finished() and encodingFinished() handles
    // it.
    connect(process, &QProcess::errorOccurred, this, [this, process](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        qWarning() << "VocalNotePopup::startEncoding() Encoder did not start" << encoderPath;
        finishEncoding(process, false);
    });
    // Counted before start(), since a failed start may be reported from inside that call and
    // finishEncoding() lowers the count.
    ++runningEncoders;
    // For lame this asks for 16 kbit/s in simple stereo mode. The arguments are passed as a list,
    // so paths with spaces need no quoting.
    process->start(
        encoderPath,
        {QStringLiteral("-b"), QStringLiteral("16"), QStringLiteral("-m"), QStringLiteral("s"), wavPath, outputPath});
}

// Exit code 0 is not enough: a missing or empty output file also counts as a failure. The path
// comes from the process, not from outputPath, which may name a newer recording.
void VocalNotePopup::encodingFinished(int exitCode, QProcess::ExitStatus exitStatus)
{
    auto *process = qobject_cast<QProcess *>(sender());
    if (!process)
        return;
    const QString output = process->property("outputPath").toString();
    bool ok = true;
    if (exitStatus != QProcess::NormalExit) {
        qWarning().noquote() << "VocalNotePopup::encodingFinished  :  Crash Exit";
        ok = false;
    } else if (exitCode != 0 || QFileInfo(output).size() <= 0) {
        qWarning() << "VocalNotePopup::encodingFinished() Encoder failed with exit code" << exitCode;
        ok = false;
    }
    finishEncoding(process, ok);
}

void VocalNotePopup::finishEncoding(QProcess *process, bool ok)
{
    // The mark lets each process be counted down only once, even if both of its signals lead here.
    if (process->property("done").toBool())
        return;
    process->setProperty("done", true);
    --runningEncoders;
    const QString wav = process->property("wavPath").toString();
    const QString output = process->property("outputPath").toString();
    if (ok) {
        removeFile(wav);
    } else {
        // Keep the recording: the note then points at the WAV file.
        removeFile(output);
        // Switches to the WAV only while this encoding still belongs to the current recording; a
        // newer recording keeps its own path.
        if (outputPath == output && QFile::exists(wav))
            outputPath = wav;
    }
    // Deferred, because this runs inside a signal of the process itself.
    process->deleteLater();
    emit encodingDone(ok);
    // Waits until no encoder is left, so an earlier one still at work holds the save back too.
    if (savePending && runningEncoders == 0) {
        savePending = false;
        emitSave(savePendingInplace);
    }
}

// Also the way out of the page that says recording is impossible; the recorder is stopped and the
// files are gone by then, which the calls here accept.
void VocalNotePopup::cancelCurrentRecording()
{
    stopRecorder();
    recorder->disconnect(this);
    removeFile(wavPath);
    removeFile(outputPath);
    duration = 0;
    setCurrentWidget(startPage);
}

void VocalNotePopup::repeatRecording()
{
    stopPlayback();
    removeFile(wavPath);
    removeFile(outputPath);
    recordingBar->setValue(0);
    elapsedLabel->setText(formatTime(0));
    // A save asked for the discarded recording must not be sent for the new one.
    savePending = false;
    beginRecording();
}

void VocalNotePopup::deleteCurrentVocalNoteAndClosePopup()
{
    stopPlayback();
    // Otherwise an encoder that ends later would save the note that was just dropped.
    savePending = false;
    // The id is kept as text; text that is not a number is sent as 0.
    if (mode == 1) {
        // A stored note: its audio goes with the note, once the owner has
        // asked and deleted it.
        emit deleteVocalNote(noteId.toInt(nullptr, 10), inPlace);
    } else {
        removeFile(wavPath);
        removeFile(outputPath);
    }
    emit closePopup();
    duration = 0;
    setCurrentWidget(startPage);
}

// Sends the path, the length in milliseconds and the time of saving, not of recording, in UTC
// seconds. The note goes out before closePopup, so the owner is told of it before being asked to
// close. If the audio is unusable, neither signal is sent and the popup stays open with the
// message.
void VocalNotePopup::emitSave(bool inplace)
{
    // A note is handed over only with its whole audio file.
    if (!holdsAudio(outputPath)) {
        qWarning() << "VocalNotePopup::emitSave() No whole audio file for the note" << outputPath;
        showRecordingImpossible();
        return;
    }
    QVariantMap info;
    info.insert(QStringLiteral("filename"), outputPath);
    info.insert(QStringLiteral("duration"), duration);
    info.insert(QStringLiteral("timestamp"), static_cast<uint>(QDateTime::currentDateTimeUtc().toSecsSinceEpoch()));
    if (inplace)
        emit saveVocalNoteInplace(info, pageId);
    else
        emit saveVocalNote(info, pageId);
    emit closePopup();
}

// While an encoder runs, this only notes the wish and the popup stays open; finishEncoding() sends
// the note later.
void VocalNotePopup::saveVocalNoteSlot()
{
    stopPlayback();
    if (runningEncoders > 0) {
        savePending = true;
        savePendingInplace = false;
        return;
    }
    emitSave(false);
}

void VocalNotePopup::saveVocalNoteInplaceSlot()
{
    stopPlayback();
    if (runningEncoders > 0) {
        savePending = true;
        // Remembers which of the two save signals is due; the latest click decides.
        savePendingInplace = true;
        return;
    }
    emitSave(true);
}

void VocalNotePopup::closePopupSlot()
{
    stopPlayback();
    emit closePopup();
}

void VocalNotePopup::mediaPlayerStopSlot() { stopPlayback(); }

// The connections are made on every start because the stopped state drops them. UniqueConnection
// keeps a second click during playback from doubling them.
void VocalNotePopup::mediaPlayerStartSlot()
{
    connect(player, &MediaPlayer::positionChanged, this, &VocalNotePopup::setPlayingProgressBarValue,
            Qt::UniqueConnection);
    connect(player, &MediaPlayer::stateChanged, this, &VocalNotePopup::audioPlayerStateChanged, Qt::UniqueConnection);
    connect(player, &MediaPlayer::durationChanged, this, &VocalNotePopup::audioPlayerDurationChanged,
            Qt::UniqueConnection);
    if (player->state() != MediaPlayer::StoppedState)
        return;
    QString file = outputPath;
    if (QFileInfo(outputPath).fileName().startsWith(QLatin1String("vocalNote"))) {
        // The copy gives the player a name ending in .mp3: vocalNote_1000.mp4 is played as
        // vocalNote_1000.mp4.mp3. Files whose name does not start with vocalNote are played
        // directly.
        playbackCopyPath = outputPath + QStringLiteral(".mp3");
        // A copy left over from an earlier playback would be played instead.
        removeFile(playbackCopyPath);
        QFile::copy(outputPath, playbackCopyPath);
        file = playbackCopyPath;
    }
    player->setMedia(QUrl::fromLocalFile(file));
    player->play();
}

void VocalNotePopup::setPlayingProgressBarValue(qint64 value) { playingBar->setValue(static_cast<int>(value)); }

void VocalNotePopup::audioPlayerDurationChanged(qint64 d) { playingBar->setRange(0, static_cast<int>(d)); }

void VocalNotePopup::audioPlayerStateChanged(MediaPlayer::State state)
{
    switch (state) {
    case MediaPlayer::PlayingState:
        playButton->setEnabled(false);
        stopButton->setEnabled(true);
        break;
    case MediaPlayer::StoppedState:
        if (!playbackCopyPath.isEmpty()) {
            // The player lets go of the copy before the file is removed. The path is then cleared,
            // so a later stop does not try to remove it again.
            player->clearMedia();
            removeFile(playbackCopyPath);
            playbackCopyPath.clear();
        }
        // Comes after the clean-up; from here on the player reaches no slot until
        // mediaPlayerStartSlot() connects it again.
        player->disconnect(this);
        playingBar->setValue(0);
        playButton->setEnabled(true);
        stopButton->setEnabled(false);
        break;
    // Any state other than playing or stopped is only logged, and the buttons stay as they are.
    default:
        qWarning().noquote() << "VocalNotePopup::audioPlayerStateChanged() unknown State";
        break;
    }
}

void VocalNotePopup::startMicrophoneTesting()
{
    volumeProgressBar->setValue(0);
    testPath = FileManager::getUserFolder() + QStringLiteral("microphone_test.wav");
    recorder->setAudioInput(microphoneList->currentText());
    recorder->setOutputLocation(QUrl::fromLocalFile(testPath));
    // Without this, the slots of an earlier recording could treat the test as a note and start
    // encoding it.
    recorder->disconnect(this);
    connect(recorder, &AudioRecorder::bufferProbed, this, &VocalNotePopup::processAudioBuffer);
    connect(recorder, &AudioRecorder::durationChanged, this, &VocalNotePopup::testRecordingDurationChanged);
    recorder->record();
    setCurrentWidget(testPage);
}

// At 4999 ms the test goes on; at 5000 ms it is stopped and started again. The connections stay,
// so the meter keeps working across restarts.
void VocalNotePopup::testRecordingDurationChanged(qint64 d)
{
    if (d < kTestLoop)
        return;
    stopRecorder();
    recorder->record();
}

void VocalNotePopup::processAudioBuffer(const QByteArray &data, int sampleCount)
{
    // The smaller of the announced count and what the bytes can hold: 10 bytes announced as 8
    // samples give 5, so nothing is read past the end.
    const int count = qMin(sampleCount, data.size() / static_cast<int>(sizeof(qint16)));
    const auto *samples = reinterpret_cast<const qint16 *>(data.isNull() ? nullptr : data.constData());
    int peak = 0;
    // Each sample is widened to int before qAbs(), as the magnitude of -32768 does not fit in 16
    // bits. Null data leaves the peak at 0.
    for (int i = 0; samples && i < count; ++i)
        peak = qMax(peak, qAbs(static_cast<int>(samples[i])));
    volumeProgressBar->setValue(peak);
}

// Stops the recorder before removing the test file, then drops the meter's connections so that the
// recorder is free for a note.
void VocalNotePopup::testMicrophoneFinished()
{
    stopRecorder();
    removeFile(testPath);
    recorder->disconnect(this);
    duration = 0;
    setCurrentWidget(startPage);
}
