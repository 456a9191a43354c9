/*
 * Drives the reading popup through a whole spoken reading without a speech engine or sound. The
 * tests play the engine's part: they read from the fake's last channel what the popup asked it to
 * speak, then report words and ends of text back, and check the highlight and the buttons. Each
 * test gets a new engine, which must be in place before a popup is built, because the popup opens
 * its channel in the constructor. Reports reach the popup through the event loop, so their effects
 * are waited for with QTRY_COMPARE. The last test checks, without a popup, how word timings are
 * parsed.
 */
#include "articles/speech/ttsmetadata.h"
#include "articles/speech/ttspopup.h"
#include "fakespeechengine.h"
#include "foundation/editionconfig.h"
#include "platform/soundoutput.h"
#include "testsupport/testsupport.h"

#include <QComboBox>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextEdit>
#include <QtTest>

// The spoken reading popup over a speech engine driven by the test.
class TTSPopupTest : public QObject
{
    Q_OBJECT
    FakeSpeechEngine *engine = nullptr;

    // The channel opened last, so with two popups in one test this is the later popup's channel.
    SpeechSynth::Channel channel() const { return engine->nextChannel - 1; }
    // With no channel opened, value() gives an empty record, so the list is empty rather than an
    // error.
    QStringList spoken() const { return engine->channels.value(channel()).spoken; }
    static QString selected(TTSPopup &p) { return p.textEdit()->textCursor().selectedText(); }
    // Start and end as positions in the whole document, which tells apart equal words that
    // selected() cannot.
    static QPair<int, int> selection(TTSPopup &p)
    {
        const QTextCursor c = p.textEdit()->textCursor();
        return {c.selectionStart(), c.selectionEnd()};
    }
    // ready: Play and the speed enabled, Pausa and Stop disabled
    static QString buttons(TTSPopup &p)
    {
        return QString("%1%2%3%4")
            .arg(p.playBtn()->isEnabled())
            .arg(p.pauseBtn()->isEnabled())
            .arg(p.stopBtn()->isEnabled())
            .arg(p.speedBox()->isEnabled());
    }

private slots:
    void initTestCase() { EditionConfig::loadForTests(QJsonObject()); }
    void init()
    {
        engine = new FakeSpeechEngine;
        engine->voiceList = {FakeSpeechEngine::voice(1, "Voce")};
        engine->defaultVoiceInfo = engine->voiceList.first();
        SpeechSynth::setEngine(engine);
    }
    void cleanup()
    {
        // The engine is taken out before it is deleted, so that SpeechSynth does not keep a
        // pointer to freed memory. The popups are locals of the tests and are already gone here.
        SpeechSynth::setEngine(nullptr);
        delete engine;
        engine = nullptr;
    }

    void construction()
    {
        // Declared before the popup so that it is destroyed after it; the other way round the
        // parent would delete a child that lives on the stack.
        QWidget parent;
        parent.setGeometry(100, 50, 1200, 900);
        TTSPopup popup(MarkedHTML{"##@@##", "<p>Primo pezzo. ##@@##Secondo \"pezzo\".</p>"}, &parent);
        // Centred on the parent: the parent's middle is at 100 + 600 and 50 + 450, less half of
        // 800 x 600, so the corner is at (300, 200).
        QCOMPARE(popup.geometry(), QRect(100 + 600 - 400, 50 + 450 - 300, 800, 600));
        QCOMPARE(int(popup.windowFlags() & (Qt::Dialog | Qt::FramelessWindowHint)),
                 int(Qt::Dialog | Qt::FramelessWindowHint));
        QCOMPARE(popup.windowModality(), Qt::WindowModal);
        QCOMPARE(popup.textEdit()->toPlainText(), QString("Primo pezzo. Secondo \"pezzo\"."));
        QVERIFY(popup.textEdit()->isReadOnly());
        // "Primo pezzo. " has 13 characters, so the marked text starts at position 13 of the plain
        // text, tags and marker not counted.
        QCOMPARE(popup.markerPos(), 13);
        QCOMPARE(popup.playBtn()->text(), QString("Play"));
        QCOMPARE(popup.cancelBtn()->text(), QString("Annulla"));
        QCOMPARE(buttons(popup), QString("1001"));
        QCOMPARE(popup.speedBox()->currentText(), QString("Normale"));
        QCOMPARE(popup.speedValue(), EditionConfig::getTtsNormalSpeed());
        QVERIFY(popup.hasSpeech());
        // Constructing reads nothing and prepares nothing.
        QVERIFY(spoken().isEmpty());
        QVERIFY(popup.sentenceList().isEmpty());
    }

    // Text is cut at full stops, and empty pieces are dropped. The space after a stop stays at the
    // head of the next sentence, so that the sentence lengths still match positions in the
    // document.
    void sentences_data()
    {
        QTest::addColumn<QString>("marker");
        QTest::addColumn<QString>("html");
        QTest::addColumn<QStringList>("sentences");
        QTest::newRow("two") << ""
                             << "Ab cd. Ef gh." << QStringList({"Ab cd", " Ef gh"});
        QTest::newRow("no full stop") << ""
                                      << "Senza punto" << QStringList({"Senza punto"});
        QTest::newRow("tail after the last stop") << ""
                                                  << "Uno. Due" << QStringList({"Uno", " Due"});
        // Cutting "Uno... due." at each stop leaves empty pieces between the dots; they must not
        // become sentences.
        QTest::newRow("ellipsis") << ""
                                  << "Uno... due." << QStringList({"Uno", " due"});
        // One character replaces one character, so the positions of the words do not move.
        QTest::newRow("quotes read as apostrophes") << ""
                                                    << "Disse \"ciao\"." << QStringList({"Disse 'ciao'"});
        // Everything before the placeholder is left out, including the full sentence "Prima.".
        QTest::newRow("from the placeholder") << "@@"
                                              << "<b>Prima.</b> Poi @@dopo. Fine." << QStringList({"dopo", " Fine"});
        QTest::newRow("placeholder not found") << "@@"
                                               << "Uno. Due." << QStringList({"Uno", " Due"});
        QTest::newRow("only full stops") << ""
                                         << "..." << QStringList();
    }
    void sentences()
    {
        QFETCH(QString, marker);
        QFETCH(QString, html);
        QFETCH(QStringList, sentences);
        TTSPopup popup(MarkedHTML{marker, html});
        popup.prepareTextForTTS(false);
        QCOMPARE(popup.sentenceList(), sentences);
        // With false the text is only cut into sentences; nothing is spoken until Play.
        QVERIFY(spoken().isEmpty());
        if (sentences.isEmpty()) {
            popup.play(); // nothing to start from: ignored
            QVERIFY(spoken().isEmpty());
            QCOMPARE(buttons(popup), QString("1001"));
        }
    }

    // Reading, pausing and resuming: the highlight follows the right words.
    void readPauseResume()
    {
        TTSPopup popup(MarkedHTML{"", "Ab cd. Ef gh."});
        QSignalSpy playing(&popup, &TTSPopup::playing);
        popup.prepareTextForTTS(false);
        QVERIFY(spoken().isEmpty());
        QTest::mouseClick(popup.playBtn(), Qt::LeftButton);
        // The full stop removed by the cutting is put back for speaking.
        QCOMPARE(spoken(), QStringList({"Ab cd."}));
        QCOMPARE(engine->channels.value(channel()).rate, 0xB40000);
        QCOMPARE(buttons(popup), QString("0110"));
        // The spy was attached before the text was prepared, so the count also shows that
        // preparing alone does not emit playing.
        QCOMPARE(playing.count(), 1);

        engine->reportWord(channel(), 3, 2);
        QTRY_COMPARE(selected(popup), QString("cd"));
        engine->reportDone(channel());
        QTRY_COMPARE(spoken().size(), 2);
        // The end of one sentence starts the next by itself, without another click.
        QCOMPARE(spoken().last(), QString(" Ef gh."));
        engine->reportWord(channel(), 1, 2);
        // The engine counts from the start of the spoken text. The second sentence starts at 6,
        // after "Ab cd.", so its word at 1 with length 2 covers 7 to 9 in the document.
        QTRY_COMPARE(selection(popup), qMakePair(7, 9));

        QTest::mouseClick(popup.pauseBtn(), Qt::LeftButton);
        QCOMPARE(buttons(popup), QString("1000"));
        QCOMPARE(engine->channels.value(channel()).stops, 1);
        engine->reportDone(channel()); // a late end of the halted text is ignored
        // Nothing should happen here, so there is no change to wait for; the pause gives the late
        // report time to arrive before the count is checked.
        QTest::qWait(20);
        QCOMPARE(spoken().size(), 2);

        QTest::mouseClick(popup.playBtn(), Qt::LeftButton);
        // Resuming starts at the last reported word, not at the start of the sentence, so the
        // leading space is gone.
        QCOMPARE(spoken().last(), QString("Ef gh."));
        engine->reportWord(channel(), 3, 2);
        // Offsets now count from "Ef", at 7 in the document: the word at 3 is at 10 to 12. Counted
        // from the sentence start at 6 it would be one character too early.
        QTRY_COMPARE(selection(popup), qMakePair(10, 12));
        QCOMPARE(selected(popup), QString("gh"));

        engine->reportDone(channel());
        QTRY_COMPARE(buttons(popup), QString("1001"));
        QCOMPARE(selected(popup), QString("gh")); // the last word stays selected
        QCOMPARE(spoken().size(), 3);

        // Play reads again from the first sentence.
        popup.play();
        QCOMPARE(spoken().last(), QString("Ab cd."));
        engine->reportWord(channel(), 0, 2);
        QTRY_COMPARE(selection(popup), qMakePair(0, 2));
    }

    // Without sound output the popup says so once in the run, at the first
    // reading; with sound output it never does.
    void silenceIsToldOnceWhereReadingIsAsked_data()
    {
        QTest::addColumn<bool>("sound");
        QTest::newRow("no sound") << false;
        QTest::newRow("sound") << true;
    }
    void silenceIsToldOnceWhereReadingIsAsked()
    {
        QFETCH(bool, sound);
        SoundOutput::setCheck([sound] { return sound; });
        // Whether the notice was given is remembered beyond one popup, so it is cleared for each
        // row.
        SoundOutput::resetSilenceNotice();
        {
            TTSPopup popup(MarkedHTML{"", "Ab cd. Ef gh."});
            popup.prepareTextForTTS(false);
            QVERIFY(popup.soundNotice()->isHidden());
            QTest::mouseClick(popup.playBtn(), Qt::LeftButton);
            QCOMPARE(spoken(), QStringList({"Ab cd."}));
            // isHidden() is used because the popup is never shown: isVisible() would be false for
            // the label in both rows.
            QCOMPARE(popup.soundNotice()->isHidden(), sound);
            if (!sound)
                QCOMPARE(popup.soundNotice()->text(), SoundOutput::silenceNoticeText());
        }
        {
            // Said once: a later popup reads without the line.
            TTSPopup popup(MarkedHTML{"", "Uno. Due."});
            popup.prepareTextForTTS(false);
            QTest::mouseClick(popup.playBtn(), Qt::LeftButton);
            QVERIFY(popup.soundNotice()->isHidden());
        }
        // Puts back the normal check and forgets the notice, so the tests that follow do not
        // depend on this one.
        SoundOutput::setCheck(nullptr);
        SoundOutput::resetSilenceNotice();
    }

    // A pause before the first word of the resumed text repeats that text.
    void pauseBeforeAnyWord()
    {
        TTSPopup popup(MarkedHTML{"", "Ab cd. Ef gh."});
        popup.prepareTextForTTS(true);
        QCOMPARE(spoken(), QStringList({"Ab cd."}));
        engine->reportDone(channel());
        QTRY_COMPARE(spoken().size(), 2);
        popup.pause(); // before any word of « Ef gh.»
        popup.play();
        // With no word reported there is no place to resume from, so the whole sentence is spoken
        // again, leading space included, and offsets count from its start.
        QCOMPARE(spoken().last(), QString(" Ef gh."));
        engine->reportWord(channel(), 1, 2);
        QTRY_COMPARE(selected(popup), QString("Ef"));
    }

    void highlightFromThePlaceholder()
    {
        TTSPopup popup(MarkedHTML{"##@@##", "<p>Primo. ##@@##Secondo pezzo.</p>"});
        popup.prepareTextForTTS(true);
        QCOMPARE(spoken(), QStringList({"Secondo pezzo."}));
        engine->reportWord(channel(), 8, 5);
        // "Secondo" starts at 7 in the document, so the word at 8 of the spoken text is at 15.
        // Without the marker's offset the selection would be "econd".
        QTRY_COMPARE(selected(popup), QString("pezzo"));
    }

    // A hidden popup reads at once and ends in the ready state.
    void hiddenReading()
    {
        TTSPopup popup(MarkedHTML{"", "Parola"});
        popup.prepareTextForTTS(true);
        QVERIFY(!popup.isVisible());
        // A text without a full stop is also spoken with one.
        QCOMPARE(spoken(), QStringList({"Parola."}));
        engine->reportWord(channel(), 0, 6);
        engine->reportDone(channel());
        QTRY_COMPARE(buttons(popup), QString("1001"));
        QCOMPARE(selected(popup), QString("Parola"));
        QVERIFY(!popup.isVisible());
    }

    void cancelAndClose()
    {
        TTSPopup popup(MarkedHTML{"", "Uno. Due."});
        // This close is a signal of the popup, not the QWidget slot of the same name.
        QSignalSpy closed(&popup, &TTSPopup::close);
        popup.prepareTextForTTS(true);
        QCOMPARE(spoken().size(), 1);
        QTest::mouseClick(popup.cancelBtn(), Qt::LeftButton);
        QCOMPARE(closed.count(), 1);
        QCOMPARE(buttons(popup), QString("1001"));
        // Cancelling leaves a mark that the next call uses up: that call reads nothing, and the
        // one after it reads as usual.
        popup.prepareTextForTTS(true); // clears the cancel instead of reading
        QCOMPARE(spoken().size(), 1);
        popup.prepareTextForTTS(true);
        QCOMPARE(spoken().size(), 2);
    }

    void speeds_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("rate");
        QTest::newRow("slow") << "Lento" << 0x5A0000;
        QTest::newRow("fast") << "Veloce" << 0xFA0000;
    }
    void speeds()
    {
        QFETCH(QString, item);
        QFETCH(int, rate);
        TTSPopup popup(MarkedHTML{"", "Uno. Due."});
        popup.prepareTextForTTS(true);
        // Moves on to the second sentence, so that the return to position 0 below is a real
        // change.
        engine->reportDone(channel());
        QTRY_COMPARE(spoken().size(), 2);
        QVERIFY(!popup.speedBox()->isEnabled()); // not while speaking
        popup.stop();
        popup.speedBox()->setCurrentText(item);
        QCOMPARE(popup.speedValue(),
                 item == "Lento" ? EditionConfig::getTtsSlowSpeed() : EditionConfig::getTtsFastSpeed());
        QCOMPARE(popup.sentencePosition(), 0);
        QCOMPARE(spoken().size(), 2); // rewound, not reading
        popup.play();
        // Reading starts at the first sentence, and the new speed reaches the channel with this
        // reading.
        QCOMPARE(spoken().last(), QString("Uno."));
        QCOMPARE(engine->channels.value(channel()).rate, rate);
    }

    void withoutSpeech()
    {
        // Set before the popup is built, because the constructor opens the channel. From then on
        // each call must do nothing, even in this odd order.
        engine->failing.insert("openChannel");
        TTSPopup popup(MarkedHTML{"", "Uno."});
        QVERIFY(!popup.hasSpeech());
        QVERIFY(!popup.playBtn()->isEnabled());
        popup.prepareTextForTTS(true);
        popup.play();
        popup.pause();
        popup.stop();
        QVERIFY(engine->channels.isEmpty());
    }

    void failedTellStaysReady()
    {
        TTSPopup popup(MarkedHTML{"", "Uno."});
        engine->failing.insert("speak");
        popup.prepareTextForTTS(true);
        // When speaking fails the popup must not stay in the reading state: no end report would
        // come to release its buttons.
        QCOMPARE(buttons(popup), QString("1001"));
        engine->failing.clear();
        popup.play();
        // The failed attempt is not in the list, and the same popup can read once speaking works
        // again.
        QCOMPARE(spoken(), QStringList({"Uno."}));
    }

    void metadata_data()
    {
        QTest::addColumn<QStringList>("chunks");
        QTest::addColumn<QString>("words"); // "duration/starts_at/length ..."
        // The object arrives in two chunks, so it can be parsed only when both are added. The
        // characters around it are dropped, 120.9 loses its fraction and becomes 120, and a
        // negative duration is kept.
        QTest::newRow("framed object") << QStringList(
            {" [{\"words\": [{\"duration\": 120.9, \"starts_at\": 0, \"length\": 3},",
             " {\"duration\": -1, \"starts_at\": 4, \"length\": 2}]}] \n"})
                                       << "120/0/3 -1/4/2";
        // A plain number and an element whose duration is a string are skipped one by one; the
        // good element after them still counts.
        QTest::newRow("bad elements skipped")
            << QStringList({"#{\"words\": [1, {\"duration\": \"5\", \"starts_at\": 0, \"length\": 1},"
                            " {\"duration\": 5, \"starts_at\": 2, \"length\": 1}]}#"})
            << "5/2/1";
        // Everything from the NUL on is dropped, so "junk" does not spoil the object before it.
        QTest::newRow("cut at a NUL") << QStringList({QString("#{\"words\": []}#") + QChar(0) + "junk"}) << "";
        QTest::newRow("not an object") << QStringList({"#[1, 2]#"}) << "";
        QTest::newRow("empty") << QStringList() << "";
    }
    void metadata()
    {
        QFETCH(QStringList, chunks);
        QFETCH(QString, words);
        TTSMetadata m("3.pcm", "");
        for (const QString &c : chunks)
            m.addToMetadata(c);
        QVERIFY(!m.getMetadataText().contains(QChar(0)));
        // Parsing comes after the last chunk, and must also cope with no chunk at all.
        m.parseMetadata();
        QStringList got;
        for (const TTSWordTiming &w : m.getWords())
            got << QString("%1/%2/%3").arg(w.duration).arg(w.starts_at).arg(w.length);
        QCOMPARE(got.join(' '), words);
        QCOMPARE(m.getAudioFileName(), QString("3.pcm"));
    }
};

APP_TEST_CLASS(TTSPopupTest)

#include "tst_ttspopup.moc"
