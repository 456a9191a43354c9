/*
 * Runs the espeak-ng engine itself, first alone and then underneath QtSpeech. The direct tests
 * check the voice list, the word timings and the effect of the rate on synthesised samples. The
 * last two install an engine, let QtSpeech speak through it and compare the word and finish
 * notices with the text. Memory output serves most of this; the playback test follows the pace of
 * real sound and therefore needs longer timeouts. Voices espeak-ng knows as "roa/it" and "gmw/en"
 * must be installed.
 */
#include "articles/speech/qtspeech.h"
#include "platform/speechsynth.h"
#include "testsupport/testsupport.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

class Listener : public QObject
{
    Q_OBJECT
public:
    int heard = 0;
public slots:
    void onFinished() { ++heard; }
};

// Cuts each reported range out of the text. QString::mid counts UTF-16 units, so a position that
// is off by one shows as a wrong word.
QStringList wordsOf(const QString &text, const QList<SpeechSynth::WordTiming> &words)
{
    QStringList out;
    for (const SpeechSynth::WordTiming &w : words)
        out << text.mid(w.position, w.length);
    return out;
}

} // namespace

// The espeak-ng engine, synthesising to memory (no sound device needed).
class SpeechSynthTest : public QObject
{
    Q_OBJECT

private slots:
    // The engines installed here are local variables of the tests, so the pointer must not be
    // carried over into the next test.
    void cleanup() { SpeechSynth::setEngine(nullptr); }

    void installedVoices()
    {
        SpeechSynth::ESpeakEngine engine(SpeechSynth::ESpeakEngine::Output::Memory);
        int count = 0;
        QCOMPARE(engine.countVoices(&count), 0);
        QVERIFY(count > 4);
        QHash<QString, SpeechSynth::Voice> byIdentifier;
        for (int i = 1; i <= count; ++i) {
            SpeechSynth::Voice v;
            QCOMPARE(engine.voiceAt(i, &v), 0);
            QVERIFY(!v.name.isEmpty());
            // The number is derived from the identifier, which lets the kit test below build a
            // voice id without searching the list.
            QCOMPARE(v.id, SpeechSynth::voiceIdFor(v.identifier));
            byIdentifier.insert(v.identifier, v);
        }
        QVERIFY(byIdentifier.contains("roa/it"));
        QCOMPARE(byIdentifier.value("roa/it").name, QString("Italian"));
        QCOMPARE(byIdentifier.value("roa/it").language, QString("it"));
        SpeechSynth::Voice v;
        // Indexes run from 1 to count, so these two are the nearest invalid ones.
        QVERIFY(engine.voiceAt(0, &v) != 0);
        QVERIFY(engine.voiceAt(count + 1, &v) != 0);
        QCOMPARE(engine.defaultVoice(&v), 0);
        QVERIFY(byIdentifier.contains(v.identifier));
    }

    // Word positions count UTF-16 code units of the text, also past
    // accented letters and characters outside the basic plane.
    void wordPositions_data()
    {
        QTest::addColumn<QString>("voice");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("words");
        QTest::newRow("english") << "gmw/en"
                                 << "Hello world, this is a test."
                                 << QStringList({"Hello", "world", "this", "is", "a", "test"});
        QTest::newRow("accents") << "roa/it" << QString::fromUtf8("Perché è così bello, amico? Sì.")
                                 << QString::fromUtf8("Perché è così bello amico Sì").split(' ');
        // The symbol takes two UTF-16 units, at 3 and 4, so "solo" starts at 6. Counting
        // characters would give 5 and cut out " sol". The empty list selects the looser check, as
        // a voice may or may not report a word for the symbol.
        QTest::newRow("outside the basic plane")
            << "roa/it" << QString::fromUtf8("Un \U0001D11E solo per te.") << QStringList();
    }
    void wordPositions()
    {
        QFETCH(QString, voice);
        QFETCH(QString, text);
        QFETCH(QStringList, words);
        bool ok = false;
        const SpeechSynth::Utterance u = SpeechSynth::ESpeakEngine::synthesize(text, voice, 175, &ok);
        QVERIFY(ok);
        QVERIFY(u.completed);
        QCOMPARE(u.sampleRate, 22050);
        QVERIFY(u.samples.size() > 22050); // more than half a second of sound
        const QStringList got = wordsOf(text, u.words);
        if (words.isEmpty()) {
            // Whatever is said of the symbol, the words after it keep their places.
            QVERIFY2(got.endsWith("te") && got.contains("solo") && got.contains("per"), qPrintable(got.join('|')));
        } else {
            QCOMPARE(got, words);
        }
        // Starts below zero so that a first word at 0 ms passes the strict comparison.
        int lastMs = -1;
        for (const SpeechSynth::WordTiming &w : u.words) {
            QVERIFY(w.position >= 0 && w.position + w.length <= text.size());
            QVERIFY(w.audioMs > lastMs);
            lastMs = w.audioMs;
        }
        // The size is halved because each sample takes two bytes: 44100 bytes are 22050 samples,
        // or 1000 ms. The 64-bit product matters for long sounds, as a 32-bit one overflows after
        // about 97 seconds at this rate.
        QVERIFY(qint64(lastMs) < qint64(u.samples.size() / 2) * 1000 / u.sampleRate);
    }

    void rateChangesTheLength()
    {
        const QString text = "Questa frase serve a misurare la velocita.";
        const auto slow = SpeechSynth::ESpeakEngine::synthesize(text, "roa/it", 90);
        const auto fast = SpeechSynth::ESpeakEngine::synthesize(text, "roa/it", 250);
        QVERIFY(slow.completed && fast.completed);
        // 250 against 90 words per minute is a ratio of about 2.8; asking for a factor of 2 leaves
        // room for parts that do not scale evenly.
        QVERIFY(slow.samples.size() > fast.samples.size() * 2);
        QCOMPARE(wordsOf(text, slow.words), wordsOf(text, fast.words));
    }

    void unknownVoiceFails()
    {
        // Starts as true, so the check proves that the call itself wrote false.
        bool ok = true;
        SpeechSynth::ESpeakEngine::synthesize("Ciao.", "no/such-voice", 175, &ok);
        QVERIFY(!ok);
    }

    void fixedRates()
    {
        // The upper 16 bits hold the whole part, here 0xB4 or 180, and the lower 16 the fraction.
        // The last value is 90.5 and rounds up to 91.
        QCOMPARE(SpeechSynth::wordsPerMinute(0xB40000), 180);
        QCOMPARE(SpeechSynth::wordsPerMinute(0x5A0000), 90);
        QCOMPARE(SpeechSynth::wordsPerMinute(0xFA0000), 250);
        QCOMPARE(SpeechSynth::wordsPerMinute(0x5A8000), 91);
    }

    // The kit over the engine: every word of the sentence in order, then one
    // finish notice for the receiver, on the GUI thread.
    void kitReadsASentence()
    {
        SpeechSynth::ESpeakEngine engine(SpeechSynth::ESpeakEngine::Output::Memory);
        SpeechSynth::setEngine(&engine);
        const QString id = "macosx:" + QString::number(SpeechSynth::voiceIdFor("roa/it"));
        bool listed = false;
        for (const QtSpeech::VoiceName &v : QtSpeech::voices())
            listed = listed || (v.id == id && v.name == "Italian");
        QVERIFY(listed);

        QtSpeech speech(QtSpeech::VoiceName{id, "Italian"});
        QStringList spoken;
        QString text = QString::fromUtf8("Oggi è una bella giornata.");
        // The lambda holds text by reference and cuts from its current content, so text may change
        // only when no word notice of the earlier sentence is pending.
        connect(&speech, &QtSpeech::wordStart, this, [&](ulong pos, int len) {
            QVERIFY(QThread::currentThread() == thread());
            spoken << text.mid(int(pos), len);
        });
        Listener l;
        speech.tell(text, &l, SLOT(onFinished()), 0xFA0000);
        QTRY_COMPARE(l.heard, 1);
        // Checked right after the finish notice, so the last word must have been delivered before
        // it.
        QCOMPARE(spoken, QString::fromUtf8("Oggi è una bella giornata").split(' '));
        const SpeechSynth::Utterance u = engine.lastUtterance();
        QCOMPARE(u.voiceIdentifier, QString("roa/it"));
        QCOMPARE(u.wordsPerMinute, 250);

        // The next sentence from the same channel, after a stop.
        speech.stop();
        text = "Domani piove.";
        speech.tell(text, &l, SLOT(onFinished()), 0xB40000);
        QTRY_COMPARE(l.heard, 2);
        // The first sentence left five words in the list, so the second one starts at index 5.
        QCOMPARE(spoken.mid(5).join("|"), QString("Domani|piove"));
    }

    // Without a sound device the playing engine keeps the pace of the
    // sound and still reports every word and the end.
    void playbackWithoutDevice()
    {
        SpeechSynth::ESpeakEngine engine(SpeechSynth::ESpeakEngine::Output::Playback);
        SpeechSynth::setEngine(&engine);
        QtSpeech speech;
        QSignalSpy words(&speech, &QtSpeech::wordStart);
        Listener l;
        speech.tell("One two three.", &l, SLOT(onFinished()), 0xFA0000);
        QTRY_COMPARE_WITH_TIMEOUT(l.heard, 1, 10000);
        QCOMPARE(words.count(), 3);

        // A stopped text ends without a finish notice; the channel speaks on.
        speech.tell("This sentence is stopped before its end, and nothing reports its end.", &l, SLOT(onFinished()),
                    0x5A0000);
        // Three words came from the first text, so a fourth shows that the long one has begun and
        // the stop falls in the middle of it.
        QTRY_VERIFY_WITH_TIMEOUT(words.count() >= 4, 10000);
        speech.stop();
        speech.tell("Four.", &l, SLOT(onFinished()), 0xFA0000);
        QTRY_COMPARE_WITH_TIMEOUT(l.heard, 2, 10000);
        // A late finish notice from the stopped text would raise the count to 3 during this time.
        QTest::qWait(50);
        QCOMPARE(l.heard, 2);
        // The second argument is the word's length, 4 for "Four", so no word of the stopped text
        // came after it with another length.
        QCOMPARE(words.last().at(1).toInt(), 4);
    }
};

APP_TEST_CLASS(SpeechSynthTest)

#include "tst_speechsynth.moc"
