/*
 * Reads an article aloud one sentence at a time and selects the word being spoken in a read-only
 * view. prepareTextForTTS() cuts the text from the marker on into sentences, play() hands the one
 * at ttsPosition to the speech kit, and qtspeechFinished() moves on and calls play() again until
 * stop() resets the run. The counters currentSentenceStart, lastWordPosition and penalty, shared
 * by these methods, turn positions in the spoken text into positions in the view, also after a
 * pause. A second path takes word timings from an external process and moves the selection with a
 * timer.
 */
#include "articles/speech/ttspopup.h"

#include "articles/speech/ttsmacutilities.h"
#include "foundation/editionconfig.h"
#include "issuedata/catalogmanager.h"
#include "issuedata/issuemanager.h"
#include "platform/soundoutput.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <QtDebug>

namespace {

// The article's HTML without what is not read aloud: pictures, media and
// embedded objects would show as broken placeholders in the text.
QString readableHtml(QString html)
{
    static const QRegularExpression blocks(
        QStringLiteral("<(script|style|svg|video|audio|iframe|object|canvas)\\b.*?</\\1\\s*>"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression singles(QStringLiteral("<(img|embed|source|input)\\b[^>]*>"),
                                            QRegularExpression::CaseInsensitiveOption);
    html.remove(blocks);
    html.remove(singles);
    return html;
}

// The rates are 16.16 fixed-point numbers with the words per minute in the upper half: 90 * 65536
// = 0x5A0000.
constexpr SpeechSynth::Fixed slowRate = 0x5A0000;   // 90 words per minute
constexpr SpeechSynth::Fixed normalRate = 0xB40000; // 180
constexpr SpeechSynth::Fixed fastRate = 0xFA0000;   // 250

} // namespace

TTSPopup::TTSPopup(MarkedHTML marked, QWidget *parent)
    : QWidget(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , markedHtml(marked)
{
    markedHtml.html = readableHtml(markedHtml.html);
    qWarning() << "TTSPopup::TTSPopup() Language:"
               << CatalogManager::getInstance()
                      ->getIssueLanguageByIssueCode(IssueManager::getInstance()->getIssueCode())
                      .toLower();
    sentenceSeparator = QStringLiteral(".");
    setWindowModality(Qt::WindowModal);
    if (parent)
        setGeometry(parent->pos().x() + parent->width() / 2 - 400, parent->pos().y() + parent->height() / 2 - 300, 800,
                    600);
    else
        resize(800, 600);

    // Where reading starts, in the plain text without the placeholder.
    {
        // A throwaway editor gives the same plain text as the view, but with the marker still in
        // it. The marker's index there is the index of the following text once the marker is
        // removed: in "Uno #Due" with marker "#" it is 4, and in "Uno Due" the D is at 4.
        QTextEdit scratch;
        scratch.setHtml(markedHtml.html);
        const int at = markedHtml.marker.isEmpty() ? 0 : scratch.toPlainText().indexOf(markedHtml.marker);
        markerPosition = at < 0 ? 0 : at;
    }
    textView = new QTextEdit(this);
    QString shown = markedHtml.html;
    if (!markedHtml.marker.isEmpty())
        shown.remove(markedHtml.marker);
    textView->setHtml(shown);
    textView->setReadOnly(true);
    highlightOffset = markerPosition;

    playButton = new QPushButton(QStringLiteral("Play"), this);
    pauseButton = new QPushButton(QStringLiteral("Pausa"), this);
    stopButton = new QPushButton(QStringLiteral("Stop"), this);
    cancelButton = new QPushButton(QStringLiteral("Annulla"), this);
    pauseButton->setEnabled(false);
    stopButton->setEnabled(false);

    auto *speedLabel = new QLabel(QStringLiteral("Velocità "), this);
    speedCombo = new QComboBox(this);
    speedCombo->addItems({QStringLiteral("Veloce"), QStringLiteral("Normale"), QStringLiteral("Lento")});
    // Chosen before the signal is connected, so that ttsSpeedChangedSlot() does not run during
    // construction; the matching speed value is therefore set by hand.
    speedCombo->setCurrentIndex(1);
    ttsSpeedValue = EditionConfig::getTtsNormalSpeed();
    connect(speedCombo, &QComboBox::currentTextChanged, this, &TTSPopup::ttsSpeedChangedSlot);

    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(5);
    layout->setContentsMargins(5, 5, 5, 5);
    layout->addWidget(textView);
    soundNoticeLabel = new QLabel(this);
    soundNoticeLabel->setWordWrap(true);
    soundNoticeLabel->hide();
    layout->addWidget(soundNoticeLabel);
    auto *bar = new QHBoxLayout;
    bar->setSpacing(5);
    bar->setContentsMargins(5, 5, 5, 5);
    bar->addWidget(playButton);
    bar->addWidget(pauseButton);
    bar->addWidget(stopButton);
    bar->addWidget(cancelButton);
    bar->addStretch(1);
    bar->addWidget(speedLabel);
    bar->addWidget(speedCombo);
    layout->addLayout(bar);

    audioFormat.sampleSize = 16;
    audioFormat.sampleRate = 22050;
    audioFormat.channelCount = 1;
    audioFormat.littleEndian = true;
    audioFormat.signedSamples = false;
    audioOutput = new AudioOutput(audioFormat, this);
    connect(audioOutput, &AudioOutput::stateChanged, this, &TTSPopup::handleStateChanged);

    const TTSMacUtilities *voices = TTSMacUtilities::getInstance();
    try {
        // The constructor may throw, and speech then stays null for the life of the dialog.
        // play(), pause() and stop() test for that, and stop() leaves Play disabled.
        speech = new QtSpeech(QtSpeech::VoiceName{voices->getVoiceId(), voices->getVoiceName()});
    } catch (const QtSpeech::Error &e) {
        // Without a speech channel there is nothing to read with.
        qWarning().noquote() << "TTSPopup::TTSPopup() the speech kit could not start:" << e.msg;
        speech = nullptr;
        playButton->setEnabled(false);
    }

    connect(playButton, &QPushButton::clicked, this, &TTSPopup::play);
    connect(pauseButton, &QPushButton::clicked, this, &TTSPopup::pause);
    connect(stopButton, &QPushButton::clicked, this, &TTSPopup::stop);
    connect(cancelButton, &QPushButton::clicked, this, &TTSPopup::stopAndClose);
}

TTSPopup::~TTSPopup()
{
    qWarning() << "TTSPopup::~TTSPopup()";
    delete speech;
    speech = nullptr;
    if (audioOutput) {
        // Cut off first, so that a state change caused by stop() does not reach
        // handleStateChanged() while the object is being destroyed.
        disconnect(audioOutput, nullptr, this, nullptr);
        if (audioOutput->state() != AudioOutput::StoppedState)
            audioOutput->stop();
        delete audioOutput;
        audioOutput = nullptr;
    }
    if (currentAudioFile.isOpen())
        currentAudioFile.close();
    clearMetadata();
    delete ttsMetadata;
    ttsMetadata = nullptr;
}

void TTSPopup::clearMetadata()
{
    if (!ttsMetadata)
        return;
    qDeleteAll(*ttsMetadata);
    ttsMetadata->clear();
}

void TTSPopup::prepareTextForTTS(bool after)
{
    qWarning() << "TTSPopup::prepareTextForTTS() playAfter:" << (after ? "true" : "false");
    playAfter = after;
    QString text = textView->toPlainText();
    // One character replaces one character, so indexes into the spoken text still fit the view.
    text.replace(QLatin1Char('"'), QLatin1Char('\''));
    text = text.mid(markerPosition);
    qWarning().noquote() << "TTSPopup::prepareTextForTTS() Text being sent to the TTS:" << text;
    // The pieces lose the separator but keep their leading blanks: "Uno. Due." becomes "Uno" and "
    // Due". Trimming them would shift the highlight, because qtspeechFinished() adds up their
    // sizes.
    sentences = text.split(sentenceSeparator, Qt::SkipEmptyParts, Qt::CaseSensitive);
    clearMetadata();
    delete ttsMetadata;
    ttsMetadata = new QMap<int, TTSMetadata *>;
    if (sentences.isEmpty())
        return;
    ttsPosition = 0;
    ttsText(sentences.first(), 0);
}

// Neither the sentence nor its index is used: the call only decides whether reading starts. A
// pending cancel is used up by the first call and stops just that one. Otherwise playAfter is
// cleared before play(), so it starts one reading only.
void TTSPopup::ttsText(const QString &, int)
{
    if (cancelRequested) {
        cancelRequested = false;
        return;
    }
    if (playAfter) {
        playAfter = false;
        play();
    }
}

void TTSPopup::cancelPendingText() { cancelRequested = true; }

void TTSPopup::play()
{
    qWarning() << "TTSPopup::play()";
    // The speech kit plays its sound itself; without a device for the raw
    // format the reading still goes on, silently, with its highlight.
    if (!AudioOutput::deviceSupports(audioFormat))
        qWarning() << "TTSPopup::play() Raw audio format not supported by backend, cannot play audio.";
    // ttsPosition is -1 before the first preparation; the upper test also covers an empty sentence
    // list.
    if (!speech || ttsPosition < 0 || ttsPosition >= sentences.size())
        return; // nothing prepared to read
    // Once in the run, where there is nowhere to play sound, the popup says
    // the reading goes on without it.
    const QString notice = SoundOutput::takeSilenceNotice();
    if (!notice.isEmpty()) {
        soundNoticeLabel->setText(notice);
        soundNoticeLabel->show();
    }
    qWarning() << "TTSPopup::play() Playing with rate " << ttsSpeedValue;

    QString text = sentences.at(ttsPosition) + sentenceSeparator;
    int resumeShift = 0;
    if (paused) {
        // Resumes at the word last reported. penalty is what earlier resumes already cut off this
        // sentence, since lastWordPosition counts from the shortened text. For "Il gatto nero
        // dorme.", 20 characters, a pause at "gatto" (3) keeps 20 - 3 - 0 = 17; a second pause at
        // "nero", now at 6, keeps 20 - 6 - 3 = 11, which is "nero dorme.".
        const int keep = text.size() - lastWordPosition - penalty;
        // right() returns the whole string for a negative count, which would read the sentence
        // from its start again, hence the lower limit of 0.
        text = text.right(std::max(keep, 0));
        resumeShift = lastWordPosition;
    }
    SpeechSynth::Fixed rate = normalRate;
    if (ttsSpeedValue == EditionConfig::getTtsSlowSpeed())
        rate = slowRate;
    else if (ttsSpeedValue == EditionConfig::getTtsFastSpeed())
        rate = fastRate;

    // play() runs for each sentence and each resume; without this the connections would add up and
    // newWordStarting() would run several times per word.
    disconnect(speech, &QtSpeech::wordStart, this, &TTSPopup::newWordStarting);
    connect(speech, &QtSpeech::wordStart, this, &TTSPopup::newWordStarting);
    try {
        // The finish slot is given as text, so renaming qtspeechFinished() or changing its
        // parameters would still compile here but break the chain of sentences.
        speech->tell(text, this, SLOT(qtspeechFinished()), rate);
    } catch (const QtSpeech::Error &e) {
        qWarning().noquote() << "TTSPopup::play() the speech kit could not speak:" << e.msg;
        // Leaves before paused, the counters and the buttons change, so a failed resume can be
        // tried again from the same word.
        return;
    }
    if (paused) {
        // The spoken text now starts further into the sentence, so its start moves by the same
        // amount; penalty records this for qtspeechFinished() to take back.
        currentSentenceStart += resumeShift;
        penalty += resumeShift;
        // Positions of the resumed text count from its own start.
        lastWordPosition = 0;
    }
    emit playing();
    paused = false;
    playButton->setEnabled(false);
    pauseButton->setEnabled(true);
    stopButton->setEnabled(true);
    speedCombo->setEnabled(false);
}

void TTSPopup::newWordStarting(ulong position, int length)
{
    qWarning() << "New word: " << position << " - " << length;
    lastWordPosition = int(position);
    textView->setFocus(Qt::OtherFocusReason);
    const int total = textView->document()->characterCount() - 1;
    // The word position counts from the text given to the kit, so the offsets of the marker and
    // the sentence are added: 10 + 20 + 3 = 33, and a word of 5 characters ends at 38. The clamp
    // is needed because setPosition() refuses a position outside the document.
    const int anchor = std::clamp(highlightOffset + currentSentenceStart + int(position), 0, total);
    const int end = std::clamp(anchor + length, anchor, total);
    QTextCursor cursor = textView->textCursor();
    cursor.setPosition(anchor);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    textView->setTextCursor(cursor);
}

void TTSPopup::qtspeechFinished()
{
    qWarning() << "TTSPopup::qtspeechFinished()";
    // An end reported while paused or after stop() must not move the reading on. The enabled stop
    // button serves as the sign that a sentence is being read.
    if (paused || !stopButton->isEnabled())
        return;
    // Resumes added penalty to the start, so it comes off again before the full sentence and its
    // separator are added. For a sentence of 19 characters resumed at its character 9, with a
    // start of 9, this gives 1 + 19 + 9 - 9 = 20, where the next sentence begins.
    currentSentenceStart = sentenceSeparator.size() + sentences.at(ttsPosition).size() + currentSentenceStart - penalty;
    penalty = 0;
    lastWordPosition = 0;
    qWarning() << "this->currentSentenceStart with penalty:" << currentSentenceStart;
    ++ttsPosition;
    if (ttsPosition < sentences.size())
        play();
    else
        stop();
}

// The kit is stopped, not suspended: play() later speaks the rest of the sentence as a new text.
// The sentence index and the counters are therefore left alone.
void TTSPopup::pause()
{
    qWarning() << "TTSPopup::pause()";
    if (speech) {
        try {
            speech->stop();
        } catch (const QtSpeech::Error &e) {
            qWarning().noquote() << "TTSPopup::pause()" << e.msg;
        }
    }
    textView->setFocus(Qt::OtherFocusReason);
    paused = true;
    playButton->setEnabled(true);
    pauseButton->setEnabled(false);
    stopButton->setEnabled(false);
    speedCombo->setEnabled(false);
}

void TTSPopup::stop()
{
    qWarning() << "TTSPopup::stop()";
    if (speech) {
        try {
            speech->stop();
        } catch (const QtSpeech::Error &e) {
            qWarning().noquote() << "TTSPopup::stop()" << e.msg;
        }
    }
    currentSentenceStart = 0;
    penalty = 0;
    ttsPosition = 0;
    paused = false;
    playButton->setEnabled(speech != nullptr);
    speedCombo->setEnabled(true);
    pauseButton->setEnabled(false);
    stopButton->setEnabled(false);
    clearMetadata();
    for (const QString &file : qAsConst(audioFiles))
        if (QFile::exists(file))
            QFile::remove(file);
    audioFiles.clear();
    qWarning() << "TTSPopup::stop() <<";
}

void TTSPopup::stopAndClose()
{
    qWarning() << "TTSPopup::stopAndClose()";
    stop();
    cancelRequested = true;
    // This is the signal of this class, which hides QWidget::close(). Emitting it does not take
    // the window away; the receiver has to.
    emit close();
}

void TTSPopup::ttsSpeedChangedSlot(QString speedString)
{
    qWarning() << "TTSPopup::ttsSpeedChangedSlot() speedString [" << speedString << "] != [" << ttsSpeedValue
               << "] ttsSpeedValue ";
    stop();
    // The labels must match those the constructor puts in the combo box; any other text leaves the
    // speed as it was.
    if (speedString == QLatin1String("Veloce"))
        ttsSpeedValue = EditionConfig::getTtsFastSpeed();
    else if (speedString == QLatin1String("Normale"))
        ttsSpeedValue = EditionConfig::getTtsNormalSpeed();
    else if (speedString == QLatin1String("Lento"))
        ttsSpeedValue = EditionConfig::getTtsSlowSpeed();
    if (ttsProcess)
        ttsProcess->close();
    prepareTextForTTS(false);
}

// ---- Playing pieces fed by an external speech program ---------------------

void TTSPopup::ttsStarted() { qWarning() << "TTSPopup::ttsStarted()"; }

// Gathers the word timings, which the process writes to standard error. They may come in several
// pieces, so each is added to the record of the current sentence, and ttsFinished() parses the
// whole. The record for sentence 0 names its audio file "0.pcm".
void TTSPopup::ttsReadyRead()
{
    auto *process = qobject_cast<QProcess *>(sender());
    if (!process || !ttsMetadata)
        return;
    auto it = ttsMetadata->find(ttsPosition);
    if (it == ttsMetadata->end())
        it = ttsMetadata->insert(ttsPosition,
                                 new TTSMetadata(QString::number(ttsPosition) + QStringLiteral(".pcm"), ""));
    if (!it.value()) {
        qWarning() << "TTSPopup::ttsReadyRead()   NOTHING TO READ!!!!!";
        return;
    }
    it.value()->addToMetadata(QString::fromUtf8(process->readAllStandardError()));
}

void TTSPopup::ttsFinished(int exitStatus)
{
    if (auto *process = qobject_cast<QProcess *>(sender())) {
        disconnect(process, nullptr, this, nullptr);
        // The process is the sender of the signal being handled, so it is deleted later from the
        // event loop.
        process->deleteLater();
        if (process == ttsProcess)
            ttsProcess = nullptr;
    }
    if (!ttsMetadata)
        return;
    if (exitStatus == 1) {
        qWarning() << "TTSPopup::ttsFinished() TTS finished with CrashExit status";
        return;
    }
    if (exitStatus != 0) {
        qWarning() << "TTSPopup::ttsFinished() TTS finished with an unknown exit status:" << exitStatus;
        return;
    }
    TTSMetadata *record = ttsMetadata->value(ttsPosition, nullptr);
    if (!record) {
        qWarning() << "TTSPopup::ttsFinished() TTS finished with NormalExit status nothing to do here";
        return;
    }
    qWarning() << "TTSPopup::ttsFinished() TTS finished with NormalExit status going to process next position";
    record->parseMetadata();
    ++ttsPosition;
    if (ttsPosition < sentences.size()) {
        ttsText(sentences.at(ttsPosition), ttsPosition);
    } else if (playAfter) {
        playAfter = false;
        play();
    }
}

void TTSPopup::ttsError(QProcess::ProcessError err)
{
    static const char *const names[] = {"FailedToStart", "Crashed",    "Timedout",
                                        "ReadError",     "WriteError", "UnknownError"};
    const int n = int(err);
    const char *name = (n >= 0 && n <= 5) ? names[n] : "Unknown";
    qWarning().noquote() << QStringLiteral("TTSPopup::ttsError() Error: %1 [%2]").arg(QLatin1String(name)).arg(n);
    if (auto *process = qobject_cast<QProcess *>(sender())) {
        disconnect(process, nullptr, this, nullptr);
        process->deleteLater();
        if (process == ttsProcess)
            ttsProcess = nullptr;
    }
}

// Steps through the audio pieces. Idle means the output has used up the current file, so the next
// record's file is started and highlighted; after the last one stop() ends the run. The file is a
// member because the output goes on reading it after this method returns.
void TTSPopup::handleStateChanged(AudioOutput::State state)
{
    switch (state) {
    case AudioOutput::StoppedState:
        qWarning() << "TTSPopup::handleStateChanged() State: [" << state << " ] Stopped file"
                   << currentAudioFile.fileName();
        if (audioOutput && audioOutput->error() != AudioOutput::NoError)
            qWarning() << "Error when playing audio file:" << audioOutput->error();
        break;
    case AudioOutput::IdleState: {
        qWarning() << "TTSPopup::handleStateChanged() State: [" << state << "] Finished reproducing file"
                   << currentAudioFile.fileName();
        currentAudioFile.close();
        const int records = ttsMetadata ? ttsMetadata->size() : 0;
        qWarning() << currentAudioData << records;
        if (currentAudioData < records - 1) {
            ++currentAudioData;
            TTSMetadata *record = ttsMetadata->value(currentAudioData, nullptr);
            if (!record)
                return;
            const QString path = EditionConfig::getTtsFilesFolder() + QLatin1Char('/') + record->getAudioFileName();
            qWarning() << "Going to reproduce file" << path;
            currentAudioFile.setFileName(path);
            if (!currentAudioFile.open(QIODevice::ReadOnly)) {
                qWarning() << "TTSPopup::handleStateChanged() Could not open file" << path;
                return;
            }
            audioOutput->start(&currentAudioFile);
            textView->setFocus(Qt::OtherFocusReason);
            currentWord = 0;
            // starts_at counts from its own sentence, so the offset moves past the sentence just
            // heard and its separator: "Uno" moves it by 3 + 1 = 4.
            highlightOffset += sentences.value(currentAudioData - 1).size() + sentenceSeparator.size();
            innerHighlight(record);
        } else {
            stop();
            playButton->setFocus();
        }
        break;
    }
    default:
        qWarning() << "TTSPopup::handleStateChanged() Unknown State: [" << state << " ]";
        break;
    }
}

// Selects one word and sets a timer for the next; highlightWord() then advances currentWord and
// comes back here. The chain ends when the record is gone, the words run out or a duration is
// negative.
void TTSPopup::innerHighlight(TTSMetadata *metadata)
{
    if (!metadata || currentWord >= metadata->getWords().size()) {
        qWarning() << "TTSPopup::innerHighlight() NOT HIGHTLIGHTING BECAUSE OF NULL METADATA";
        return;
    }
    if (highlightTimer) {
        disconnect(highlightTimer, nullptr, this, nullptr);
        // This may run inside the timeout of that very timer, so it is not deleted at once.
        highlightTimer->deleteLater();
        highlightTimer = nullptr;
    }
    const TTSWordTiming word = metadata->getWords().at(currentWord);
    QTextCursor cursor = textView->textCursor();
    const int total = textView->document()->characterCount() - 1;
    const int anchor = std::clamp(highlightOffset + word.starts_at, 0, total);
    cursor.setPosition(anchor);
    cursor.setPosition(std::clamp(anchor + word.length, anchor, total), QTextCursor::KeepAnchor);
    textView->setTextCursor(cursor);
    qWarning() << "TTSPopup::innerHighlight() Highlighting word with bounds" << word.starts_at << "-"
               << word.starts_at + word.length << "...";
    if (word.duration >= 0) {
        highlightTimer = new QTimer(this);
        highlightTimer->setSingleShot(true);
        connect(highlightTimer, &QTimer::timeout, this, &TTSPopup::highlightWord);
        highlightTimer->start(word.duration);
    }
}

void TTSPopup::highlightWord()
{
    ++currentWord;
    // The record is looked up on each tick because clearMetadata() may have deleted it meanwhile;
    // a missing one comes back as null and ends the chain.
    innerHighlight(ttsMetadata ? ttsMetadata->value(currentAudioData, nullptr) : nullptr);
}
