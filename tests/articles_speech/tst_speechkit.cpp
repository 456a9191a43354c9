/*
 * Drives QtSpeech against the fake engine and checks voice choice, error texts, finish receivers,
 * separation of instances and the blocking say(). Each test starts with a fresh engine holding the
 * same three voices; a QtSpeech made in the test opens a channel there, and the test fires reports
 * on that channel by hand. Notices come through the event loop, so a test has to let it run before
 * expecting one. No QtSpeech may outlive its test, because the engine is deleted right after it.
 */
#include "articles/speech/qtspeech.h"
#include "fakespeechengine.h"
#include "testsupport/testsupport.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace {

class Listener : public QObject
{
    Q_OBJECT
public:
    int heard = 0;
    // Runs inside the slot after the count has gone up, so it sees the number of the current
    // notice. An empty function is skipped.
    std::function<void()> then;
public slots:
    void onFinished()
    {
        ++heard;
        if (then)
            then();
    }
};

using VoiceName = QtSpeech::VoiceName;

} // namespace

class SpeechKitTest : public QObject
{
    Q_OBJECT
    FakeSpeechEngine *engine = nullptr;

    // Read it right after creating an instance: the next open changes the answer. With the first
    // channel numbered 100, nextChannel is then 101 and this gives 100.
    SpeechSynth::Channel lastChannel() const { return engine->nextChannel - 1; }

private slots:
    void init()
    {
        engine = new FakeSpeechEngine;
        engine->voiceList = {FakeSpeechEngine::voice(5, "Anna"), FakeSpeechEngine::voice(7, "Bruno"),
                             FakeSpeechEngine::voice(826, "Carla")};
        // The default is the second voice, Bruno, so taking the first of the list by mistake would
        // show.
        engine->defaultVoiceInfo = engine->voiceList.at(1);
        SpeechSynth::setEngine(engine);
    }
    void cleanup()
    {
        // Delivers what is still queued before the instance count is checked.
        QCoreApplication::processEvents();
        QCOMPARE(QtSpeech::liveInstanceCount(), 0);
        // The engine is taken out of use before it is deleted, so that SpeechSynth does not keep a
        // pointer to freed memory.
        SpeechSynth::setEngine(nullptr);
        delete engine;
        engine = nullptr;
    }

    void voiceChoice_data()
    {
        QTest::addColumn<QString>("askedId");
        QTest::addColumn<QString>("openedName"); // empty: the default voice, no reference
        QTest::addColumn<QString>("nameId");
        QTest::addColumn<QString>("nameName");
        QTest::newRow("empty id: default voice") << ""
                                                 << "Bruno"
                                                 << "macosx:7"
                                                 << "Bruno";
        QTest::newRow("installed voice") << "macosx:826"
                                         << "Carla"
                                         << "macosx:826"
                                         << "Asked";
        // The constructor does not fail on an unknown voice: it opens a channel without naming
        // one, and name() still returns what was asked for.
        QTest::newRow("unknown id: default channel, name kept") << "macosx:999"
                                                                << ""
                                                                << "macosx:999"
                                                                << "Asked";
        // Differs from the installed id 826 only in the case of the prefix, and is therefore
        // treated as unknown.
        QTest::newRow("letter case counts") << "MACOSX:826"
                                            << ""
                                            << "MACOSX:826"
                                            << "Asked";
    }
    void voiceChoice()
    {
        QFETCH(QString, askedId);
        QFETCH(QString, openedName);
        QFETCH(QString, nameId);
        QFETCH(QString, nameName);
        QtSpeech speech(VoiceName{askedId, "Asked"});
        // value() returns a copy, which the const reference keeps alive to the end of the
        // function.
        const auto &rec = engine->channels.value(lastChannel());
        // An empty openedName means that a null voice pointer must have reached the engine. The
        // row with an empty id names Bruno, so it takes the other branch: the default voice is
        // looked up and passed explicitly.
        if (openedName.isEmpty() && !askedId.isEmpty()) {
            QVERIFY(!rec.withVoice);
        } else {
            QVERIFY(rec.withVoice);
            QCOMPARE(rec.voice.name, openedName);
        }
        QCOMPARE(speech.name().id, nameId);
        QCOMPARE(speech.name().name, nameName);
        QCOMPARE(QtSpeech::liveInstanceCount(), 1);
    }

    void defaultConstructorTakesDefaultVoice()
    {
        QtSpeech speech;
        QCOMPARE(speech.name().id, QString("macosx:7"));
        QCOMPARE(speech.name().name, QString("Bruno"));
        QVERIFY(engine->channels.value(lastChannel()).withVoice);
        // The meta object gives the name with its namespace, so renaming or dropping QtSpeech_v1
        // breaks this check even where the sources still compile.
        QCOMPARE(QString(speech.metaObject()->className()), QString("QtSpeech_v1::QtSpeech"));
    }

    void sameIdentifierTakesLowerIndex()
    {
        // Two voices share id 3, so the search has to stop at the first match.
        engine->voiceList = {FakeSpeechEngine::voice(3, "First"), FakeSpeechEngine::voice(3, "Second")};
        QtSpeech speech(VoiceName{"macosx:3", "x"});
        QCOMPARE(engine->channels.value(lastChannel()).voice.name, QString("First"));
    }

    void largeIdentifiersAreUnsigned()
    {
        // Both ids lie above the signed 32-bit range. Passed through a signed int they would print
        // as -2147483648 and -1, and the lookup by id further down would miss.
        engine->voiceList = {FakeSpeechEngine::voice(0x80000000u, "Big"), FakeSpeechEngine::voice(0xFFFFFFFFu, "Max")};
        const QtSpeech::VoiceNames list = QtSpeech::voices();
        QCOMPARE(list.size(), 2);
        QCOMPARE(list.at(0).id, QString("macosx:2147483648"));
        QCOMPARE(list.at(1).id, QString("macosx:4294967295"));
        QCOMPARE(list.at(1).name, QString("Max"));
        QtSpeech speech(VoiceName{"macosx:4294967295", "Max"});
        QCOMPARE(engine->channels.value(lastChannel()).voice.name, QString("Max"));
    }

    void voicesInEngineOrder()
    {
        const QtSpeech::VoiceNames list = QtSpeech::voices();
        QStringList got;
        for (const VoiceName &v : list)
            got << v.id + "=" + v.name;
        QCOMPARE(got, QStringList({"macosx:5=Anna", "macosx:7=Bruno", "macosx:826=Carla"}));
    }

    void voicesFailures_data()
    {
        QTest::addColumn<QString>("failing");
        // The failed call as it must appear after the last separator of the message, compared
        // character by character.
        QTest::addColumn<QString>("text");
        QTest::newRow("count") << "countVoices"
                               << "CountVoices(&count)";
        QTest::newRow("default") << "defaultVoice"
                                 << "GetVoiceDescription(NULL, &desc, sizeof(VoiceDescription))";
        QTest::newRow("index") << "voiceAt"
                               << "GetIndVoice(i, &voice)";
    }
    void voicesFailures()
    {
        QFETCH(QString, failing);
        QFETCH(QString, text);
        engine->failing.insert(failing);
        try {
            QtSpeech::voices();
            // Reached only if nothing was thrown; QFAIL records the failure and returns from the
            // test.
            QFAIL("no error");
        } catch (const QtSpeech::LogicError &e) {
            QVERIFY2(e.msg.startsWith("LogicError:"), qPrintable(e.msg));
            QVERIFY2(e.msg.endsWith(":" + text), qPrintable(e.msg));
        }
    }

    void noVoices()
    {
        engine->voiceList.clear();
        QVERIFY(QtSpeech::voices().isEmpty());
        // With no voices to list, the default voice is still asked for, and its failure is still
        // an error.
        engine->failing.insert("defaultVoice");
        QVERIFY_EXCEPTION_THROWN(QtSpeech::voices(), QtSpeech::LogicError);
    }

    void constructorFailures_data()
    {
        QTest::addColumn<QString>("failing");
        // Chooses the constructor, since the two differ in their steps and texts: a failed open
        // reads &(d->channel) from the default one and &d->channel from the one that takes a
        // voice.
        QTest::addColumn<bool>("defaultCtor");
        QTest::addColumn<QString>("text");
        QTest::newRow("default description")
            << "defaultVoice" << true << "GetVoiceDescription(NULL, &info, sizeof(VoiceDescription))";
        QTest::newRow("count") << "countVoices" << false << "CountVoices(&count)";
        QTest::newRow("index") << "voiceAt" << false << "GetIndVoice(i, &voice)";
        QTest::newRow("channel, default") << "openChannel" << true << "NewSpeechChannel(voice_ptr, &(d->channel))";
        QTest::newRow("channel, chosen") << "openChannel" << false << "NewSpeechChannel(voice_ptr, &d->channel)";
        QTest::newRow("done callback") << "setDoneCallback" << false
                                       << "SetSpeechInfo(d->channel, soSpeechDoneCallBack, (void *)d->doneCall)";
        QTest::newRow("word callback") << "setWordCallback" << true
                                       << "SetSpeechInfo(d->channel, soWordCallBack, (void *)d->wordCall)";
    }
    void constructorFailures()
    {
        QFETCH(QString, failing);
        QFETCH(bool, defaultCtor);
        QFETCH(QString, text);
        engine->failing.insert(failing);
        // Stays null when the constructor throws, as new then releases the memory itself, and the
        // delete below does nothing.
        QtSpeech *made = nullptr;
        try {
            made = defaultCtor ? new QtSpeech : new QtSpeech(VoiceName{"macosx:826", "Carla"});
            QFAIL("no error");
        } catch (const QtSpeech::InitError &e) {
            QVERIFY2(e.msg.startsWith("InitError:"), qPrintable(e.msg));
            QVERIFY2(e.msg.contains("qtspeech.cpp:"), qPrintable(e.msg));
            QVERIFY2(e.msg.endsWith(":" + text), qPrintable(e.msg));
        }
        delete made;
        QCOMPARE(QtSpeech::liveInstanceCount(), 0);
        // Matters most for the two callback rows, which fail after the channel was opened. The
        // destructor does not run for an object whose constructor threw, so the constructor has to
        // close the channel itself.
        QCOMPARE(engine->openChannels(), 0); // nothing left open
    }

    void tellSpeaksWithRate()
    {
        QtSpeech speech(VoiceName{"macosx:5", "Anna"});
        speech.tell("Ciao a tutti.", 0x5A0000);
        // This is a copy taken after the first tell and does not follow later ones, which is why
        // the last check reads the channel again.
        const auto &rec = engine->channels.value(lastChannel());
        QCOMPARE(rec.spoken, QStringList({"Ciao a tutti."}));
        // The rate is passed on unchanged; 0x5A0000 is 90 times 65536, that is 90 words per
        // minute.
        QCOMPARE(rec.rate, 0x5A0000);
        // A refused rate goes unnoticed.
        engine->failing.insert("setRate");
        speech.tell("Ancora.", 0xB40000);
        QCOMPARE(engine->channels.value(lastChannel()).spoken.size(), 2);
    }

    // The finish notice reaches the one-shot receiver once, queued.
    void oneShotReceiver_data()
    {
        QTest::addColumn<bool>("engineOnCaller");
        QTest::newRow("reports from the engine's thread") << false;
        QTest::newRow("reports from the GUI thread") << true;
    }
    void oneShotReceiver()
    {
        QFETCH(bool, engineOnCaller);
        QtSpeech speech;
        const auto ch = lastChannel();
        QSignalSpy finished(&speech, &QtSpeech::finished);
        Listener l;
        speech.tell("Uno.", &l, SLOT(onFinished()), 0xB40000);
        engine->reportDone(ch, engineOnCaller);
        // The callback has already returned here, even when it ran on this very thread, so a
        // direct call of the slot would have shown as 1.
        QCOMPARE(l.heard, 0); // never inside the engine's call
        QTRY_COMPARE(l.heard, 1);
        // The second report still emits finished(), giving two signals, but the receiver was
        // dropped after the first.
        engine->reportDone(ch, engineOnCaller);
        QTRY_COMPARE(finished.count(), 2);
        // Gives a wrongly queued second call the chance to arrive before the count is checked.
        QCoreApplication::processEvents();
        QCOMPARE(l.heard, 1);
    }

    // A tell from the receiver's own slot, naming itself again, is heard at
    // the next end: the notice that triggered it does not undo it.
    void chainedTellFromSlot_data() { oneShotReceiver_data(); }
    void chainedTellFromSlot()
    {
        QFETCH(bool, engineOnCaller);
        QtSpeech speech;
        const auto ch = lastChannel();
        Listener l;
        l.then = [&] {
            // The first notice asks for "Frase 2.", the second for "Frase 3.", and the third asks
            // for nothing. The receiver must be released before its slot runs, or the release
            // would remove the one just registered here.
            if (l.heard < 3)
                speech.tell(QString("Frase %1.").arg(l.heard + 1), &l, SLOT(onFinished()), 0xB40000);
        };
        speech.tell("Frase 1.", &l, SLOT(onFinished()), 0xB40000);
        for (int i = 1; i <= 4; ++i) {
            engine->reportDone(ch, engineOnCaller);
            // The fourth report finds no receiver, so the expected count stays at 3. That holds at
            // once without waiting, hence the extra round of events after the loop.
            QTRY_COMPARE(l.heard, std::min(i, 3));
        }
        QCoreApplication::processEvents();
        QCOMPARE(l.heard, 3);
        QCOMPARE(engine->channels.value(ch).spoken, QStringList({"Frase 1.", "Frase 2.", "Frase 3."}));
    }

    void incompleteReceiver_data()
    {
        QTest::addColumn<bool>("withReceiver");
        QTest::newRow("receiver, no slot") << true;
        QTest::newRow("slot, no receiver") << false;
    }
    void incompleteReceiver()
    {
        QFETCH(bool, withReceiver);
        QtSpeech speech;
        const auto ch = lastChannel();
        Listener l;
        // Half a pair, a receiver without a slot or the reverse, is accepted: the text is spoken
        // and nobody is notified.
        speech.tell("Uno.", withReceiver ? &l : nullptr, withReceiver ? nullptr : SLOT(onFinished()), 0xB40000);
        engine->reportDone(ch);
        // There is no condition to wait for when nothing should happen, so a fixed time is given
        // to a notice that should not come.
        QTest::qWait(20);
        QCOMPARE(l.heard, 0);
        speech.tell("Due.", &l, SLOT(onFinished()), 0xB40000);
        engine->reportDone(ch);
        QTRY_COMPARE(l.heard, 1);
    }

    void secondTellReplacesReceiver_data()
    {
        QTest::addColumn<bool>("sameReceiver");
        QTest::newRow("other receiver") << false;
        QTest::newRow("same receiver and slot") << true;
    }
    void secondTellReplacesReceiver()
    {
        QFETCH(bool, sameReceiver);
        QtSpeech speech;
        const auto ch = lastChannel();
        Listener first, second;
        // With the same receiver named twice, a second connection added to the first would make
        // one report count 2.
        Listener &next = sameReceiver ? first : second;
        speech.tell("Uno.", &first, SLOT(onFinished()), 0xB40000);
        speech.tell("Due.", &next, SLOT(onFinished()), 0xB40000);
        engine->reportDone(ch);
        QTRY_COMPARE(next.heard, 1);
        engine->reportDone(ch);
        QTest::qWait(20);
        // The sum covers both rows: the replaced receiver hears nothing, and the current one hears
        // just the first of the two reports.
        QCOMPARE(first.heard + second.heard, 1);
    }

    void stopKeepsReceiver()
    {
        QtSpeech speech;
        const auto ch = lastChannel();
        Listener l;
        speech.tell("Uno.", &l, SLOT(onFinished()), 0xB40000);
        speech.stop();
        speech.stop(); // also when not speaking
        // Both calls reach the engine; stop() does not filter out the one made while nothing is
        // spoken.
        QCOMPARE(engine->channels.value(ch).stops, 2);
        // The receiver survived both stops and is served by the next report.
        engine->reportDone(ch);
        QTRY_COMPARE(l.heard, 1);

        engine->failing.insert("stop");
        try {
            speech.stop();
            QFAIL("no error");
        } catch (const QtSpeech::CloseError &e) {
            QVERIFY2(e.msg.startsWith("CloseError:") && e.msg.endsWith(":StopSpeech(d->channel)"), qPrintable(e.msg));
        }
        // The destructor stops the channel as well, so the failure is lifted before speech goes
        // out of scope.
        engine->failing.clear();
    }

    void failedTellKeepsReceiver()
    {
        QtSpeech speech;
        const auto ch = lastChannel();
        Listener l;
        engine->failing.insert("speak");
        try {
            speech.tell("Uno.", &l, SLOT(onFinished()), 0xB40000);
            QFAIL("no error");
        } catch (const QtSpeech::LogicError &e) {
            // This message starts directly with the source position, without the class name that
            // other LogicError texts carry.
            QVERIFY(QRegularExpression("qtspeech\\.cpp:\\d+:SpeakCFString\\(\\)$").match(e.msg).hasMatch());
            QVERIFY2(!e.msg.startsWith("LogicError"), qPrintable(e.msg));
        }
        // The receiver was registered although speak failed, so the next report on the channel
        // still reaches it.
        engine->reportDone(ch);
        QTRY_COMPARE(l.heard, 1);
        engine->failing.clear();
        speech.tell("Due.", 0xB40000); // still usable
        // "Uno." is absent because the fake records a text only after its failure check.
        QCOMPARE(engine->channels.value(ch).spoken, QStringList({"Due."}));
    }

    void destroyedInstanceHearsNothing()
    {
        auto *speech = new QtSpeech;
        const auto ch = lastChannel();
        Listener l;
        int words = 0;
        connect(speech, &QtSpeech::wordStart, &l, [&words] { ++words; });
        speech->tell("Uno due tre.", &l, SLOT(onFinished()), 0xB40000);
        delete speech;
        // The destructor stops the channel once and then closes it.
        QCOMPARE(engine->channels.value(ch).stops, 1);
        QVERIFY(!engine->channels.value(ch).open);
        // The fake still holds the callbacks of the closed channel, so these calls do enter
        // QtSpeech code with the number of a deleted instance. They must find no instance and do
        // nothing, from either thread.
        engine->reportWord(ch, 0, 3);
        engine->reportDone(ch);
        engine->reportDone(ch, true);
        QTest::qWait(20);
        QCOMPARE(l.heard, 0);
        QCOMPARE(words, 0);
    }

    void destructorFailuresAreLogged()
    {
        auto *speech = new QtSpeech;
        // A destructor must not throw, so both errors become warnings. The second expected message
        // also proves that closing is tried after a failed stop; ignoreMessage fails the test if a
        // message does not come.
        engine->failing = {"stop", "closeChannel"};
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^CloseError:.*:StopSpeech\\(d->channel\\)$"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^CloseError:.*:DisposeSpeechChannel\\(d->channel\\)$"));
        delete speech;
        QCOMPARE(QtSpeech::liveInstanceCount(), 0);
    }

    void reportsReachTheirOwnInstance()
    {
        QtSpeech one;
        const auto ch1 = lastChannel();
        QtSpeech two;
        const auto ch2 = lastChannel();
        QVERIFY(ch1 != ch2);
        QSignalSpy words1(&one, &QtSpeech::wordStart), words2(&two, &QtSpeech::wordStart);
        QSignalSpy done1(&one, &QtSpeech::finished), done2(&two, &QtSpeech::finished);
        // A position of 70000 exceeds 16 bits and would arrive as 4464 if it were cut down on the
        // way.
        engine->reportWord(ch2, 70000, 4);
        engine->reportWord(ch2, 5, 2, true);
        engine->reportDone(ch1);
        QTRY_COMPARE(words2.count(), 2);
        // The order is certain although the reports came from different threads: the first thread
        // was joined before the second report was made.
        QCOMPARE(words2.at(0).at(0).value<ulong>(), 70000ul);
        QCOMPARE(words2.at(0).at(1).toInt(), 4);
        QCOMPARE(words2.at(1).at(0).value<ulong>(), 5ul);
        QCOMPARE(words1.count(), 0);
        QCOMPARE(done1.count(), 1);
        QCOMPARE(done2.count(), 0);
    }

    void sayWaitsForTheEnd()
    {
        QtSpeech speech;
        const auto ch = lastChannel();
        QString nested;
        // Has to be armed before say(), which blocks this function; the timer fires in the event
        // loop that say() runs while it waits.
        QTimer::singleShot(10, this, [&] {
            try {
                speech.say("Dentro.");
            } catch (const QtSpeech::LogicError &e) {
                nested = e.msg;
            }
            // Ends the outer say(). Without this report it would not return.
            engine->reportDone(ch);
        });
        speech.say("Fuori."); // returns once the end is reported
        QVERIFY(
            QRegularExpression("qtspeech\\.cpp:\\d+:Already in process of saying something$").match(nested).hasMatch());
        // The nested text was refused before it reached the engine.
        QCOMPARE(engine->channels.value(ch).spoken, QStringList({"Fuori."}));
        // say() was given no rate, so this is its default, 180 words per minute.
        QCOMPARE(engine->channels.value(ch).rate, 0xB40000);

        // An utterance that ends before the loop starts does not wait.
        engine->doneDuringSpeak = true;
        // The end is reported before speak() returns and no timer is armed this time, so if say()
        // missed that early report it would wait forever.
        speech.say("Subito.");
        // And a failed say leaves the instance able to say again.
        engine->failing.insert("speak");
        // The fake fails before it reports, so no end arrives here. The busy state must be undone
        // on the way out, or the next say() would be refused as already speaking.
        QVERIFY_EXCEPTION_THROWN(speech.say("No."), QtSpeech::LogicError);
        engine->failing.clear();
        speech.say("Ancora.");
        QCOMPARE(engine->channels.value(ch).spoken.last(), QString("Ancora."));
    }
};

APP_TEST_CLASS(SpeechKitTest)

#include "tst_speechkit.moc"
