/*
 * Checks which voice and which tutorial pictures belong to a language and a system, and the
 * widgets that show those pictures. The tables are asked in two ways: through static functions
 * that take the system as an argument, and through the singleton, which answers for the system
 * given to setSystem(). The slides take their pictures from the singleton, so the system must be
 * set before they are built. One test compares the Linux rows with the voices that the eSpeak
 * engine really lists.
 */
#include "articles/speech/qtspeech.h"
#include "articles/speech/ttsmactutorialpopup.h"
#include "articles/speech/ttsmacutilities.h"
#include "articles/speech/ttstutorialslides.h"
#include "platform/speechsynth.h"
#include "testsupport/testsupport.h"

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

namespace {

using OS = QOperatingSystemVersion;

// A system for the tables, as "major.minor" of macOS or "linux".
using Sys = QString;

OS mac(int major, int minor) { return OS(OS::MacOS, major, minor); }

// The tables take a system that is not macOS as Linux, so an unknown type with version 0 is
// enough.
OS linuxSystem() { return OS(OS::Unknown, 0); }

// "10.15" becomes major 10 and minor 15. The two parts are read as whole numbers, so 10.10 comes
// after 10.9, which a decimal reading would reverse.
OS toOs(const Sys &s)
{
    if (s == QLatin1String("linux"))
        return linuxSystem();
    return mac(s.section('.', 0, 0).toInt(), s.section('.', 1, 1).toInt());
}

// The number is worked out from the eSpeak identifier by the same function that the speech layer
// offers. The "macosx:" prefix is used on Linux too, so ids have one form everywhere.
QString espeakId(const char *identifier) { return "macosx:" + QString::number(SpeechSynth::voiceIdFor(identifier)); }

} // namespace

class VoiceTablesTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs after each test, also after a failed one, so a system set by one test does not change
    // the answers in the next.
    void cleanup() { TTSMacUtilities::setSystem(nullptr); }

    // Versions 10.6 to 10.9 have a code each, and everything from 10.10 on shares "1010". The 13.1
    // row shows that the major number counts first: its minor number 1 is below 6.
    void versionCodes_data()
    {
        QTest::addColumn<Sys>("systemName");
        QTest::addColumn<QString>("code");
        QTest::newRow("10.6") << Sys("10.6") << "106";
        QTest::newRow("10.7") << Sys("10.7") << "107";
        QTest::newRow("10.8") << Sys("10.8") << "108";
        QTest::newRow("10.9") << Sys("10.9") << "109";
        QTest::newRow("10.10") << Sys("10.10") << "1010";
        QTest::newRow("10.15") << Sys("10.15") << "1010";
        QTest::newRow("13.1") << Sys("13.1") << "1010";
        QTest::newRow("linux") << Sys("linux") << "linux";
    }
    void versionCodes()
    {
        QFETCH(Sys, systemName);
        const OS system = toOs(systemName);
        QFETCH(QString, code);
        QCOMPARE(TTSMacUtilities::versionCodeFor(system), code);
        // The same code must come out of the singleton once it has been given this system.
        TTSMacUtilities::setSystem(&system);
        QCOMPARE(TTSMacUtilities::getInstance()->getMacOSVersionCode(), code);
    }

    // The voice depends on the language and, for some languages, on the version: Italian changes
    // from Silvia on 10.8 to Paola on 10.9, while English keeps Victoria. Monica keeps her name
    // but has another id on the later system.
    void voiceTable_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<Sys>("systemName");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("id");
        QTest::newRow("it 10.8") << "it" << Sys("10.8") << "Silvia"
                                 << "macosx:826";
        QTest::newRow("it 10.9") << "it" << Sys("10.9") << "Paola"
                                 << "macosx:352567533";
        QTest::newRow("en 10.8") << "en" << Sys("10.8") << "Victoria"
                                 << "macosx:200";
        QTest::newRow("en 10.9") << "en" << Sys("10.9") << "Victoria"
                                 << "macosx:200";
        QTest::newRow("en 12") << "en" << Sys("12.0") << "Victoria"
                               << "macosx:200";
        QTest::newRow("es 10.8") << "es" << Sys("10.8") << "Monica"
                                 << "macosx:606";
        QTest::newRow("es 10.10") << "es" << Sys("10.10") << "Monica"
                                  << "macosx:553852125";
        QTest::newRow("fr 10.8") << "fr" << Sys("10.8") << "Audrey"
                                 << "macosx:116";
        QTest::newRow("fr 10.11") << "fr" << Sys("10.11") << "Aurelie"
                                  << "macosx:251668765";
        // Codes are compared with their case, so "IT" matches no language and falls to the last
        // row, which is Italian. The result here equals that of "it"; the "FR" row on Linux, which
        // gives Italian and not French, shows the difference.
        QTest::newRow("capitals: last row") << "IT" << Sys("10.10") << "Paola"
                                            << "macosx:352567533";
        QTest::newRow("other code 10.8") << "de" << Sys("10.8") << "Silvia"
                                         << "macosx:826";
        QTest::newRow("no issue") << "" << Sys("10.12") << "Paola"
                                  << "macosx:352567533";
        // On 10.6 and 10.7 the language does not matter: name and id are both "unknown".
        QTest::newRow("10.6") << "en" << Sys("10.6") << "unknown"
                              << "unknown";
        QTest::newRow("10.7") << "it" << Sys("10.7") << "unknown"
                              << "unknown";
        QTest::newRow("linux it") << "it" << Sys("linux") << "Italian" << espeakId("roa/it");
        QTest::newRow("linux en") << "en" << Sys("linux") << "English (Great Britain)" << espeakId("gmw/en");
        QTest::newRow("linux es") << "es" << Sys("linux") << "Spanish (Spain)" << espeakId("roa/es");
        QTest::newRow("linux fr") << "fr" << Sys("linux") << "French (France)" << espeakId("roa/fr");
        QTest::newRow("linux capitals") << "FR" << Sys("linux") << "Italian" << espeakId("roa/it");
    }
    void voiceTable()
    {
        QFETCH(QString, language);
        QFETCH(Sys, systemName);
        const OS system = toOs(systemName);
        QFETCH(QString, name);
        QFETCH(QString, id);
        QCOMPARE(TTSMacUtilities::voiceNameFor(language, system), name);
        QCOMPARE(TTSMacUtilities::voiceIdFor(language, system), id);
    }

    // No issue open: the tables answer for an empty language code.
    void singletonReadsTheOpenIssue()
    {
        const OS system = mac(10, 9);
        TTSMacUtilities::setSystem(&system);
        TTSMacUtilities *u = TTSMacUtilities::getInstance();
        // Repeated calls give the same object.
        QCOMPARE(u, TTSMacUtilities::getInstance());
        QCOMPARE(u->getVoiceName(), QString("Paola"));
        QCOMPARE(u->getVoiceId(), QString("macosx:352567533"));
        // The folder is the voice name joined to the version code, "Paola" and "109", and the file
        // name repeats it before the slide number.
        QCOMPARE(u->getTutorialImages().first(),
                 QString(":/tts_tutorials/tts_tutorials/Paola-109/tutorial_Paola-109_00.png"));
    }

    // On this system every voice of the table is an installed voice, found
    // by the name check of the article view and with the id of the table.
    void espeakVoicesAreInstalled()
    {
        SpeechSynth::ESpeakEngine engine(SpeechSynth::ESpeakEngine::Output::Memory);
        SpeechSynth::setEngine(&engine);
        QMap<QString, QString> installed;
        // Names are simplified before they become keys, because extra spaces in a listed name
        // would make the lookup fail.
        for (const QtSpeech::VoiceName &v : QtSpeech::voices())
            installed.insert(v.name.simplified(), v.id);
        // The engine is a local, so it is taken out as soon as the list is read. The checks below
        // leave the function when they fail, and would otherwise leave SpeechSynth with a pointer
        // to a destroyed engine.
        SpeechSynth::setEngine(nullptr);
        // "xx" is in no table and so also tests the fallback voice.
        for (const char *language : {"it", "en", "es", "fr", "xx"}) {
            const QString name = TTSMacUtilities::voiceNameFor(language, linuxSystem());
            QVERIFY2(installed.contains(name), qPrintable(name));
            QCOMPARE(installed.value(name), TTSMacUtilities::voiceIdFor(language, linuxSystem()));
        }
    }

    void tutorialImages_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<Sys>("systemName");
        QTest::addColumn<QString>("folder"); // empty: the error picture alone
        // False where the table gives five paths but the resources hold no such pictures. Adding
        // those pictures means changing the row to true.
        QTest::addColumn<bool>("inTree");
        QTest::newRow("it 10.10") << "it" << Sys("10.10") << "Paola-1010" << true;
        QTest::newRow("it 14") << "it" << Sys("14.2") << "Paola-1010" << true;
        QTest::newRow("it 10.9") << "it" << Sys("10.9") << "Paola-109" << true;
        QTest::newRow("it 10.8") << "it" << Sys("10.8") << "Silvia-108" << true;
        QTest::newRow("en 10.8") << "en" << Sys("10.8") << "Victoria-108" << true;
        QTest::newRow("fr 10.9") << "fr" << Sys("10.9") << "Aurelie-109" << true;
        QTest::newRow("es 10.10") << "es" << Sys("10.10") << "Monica-1010" << true;
        QTest::newRow("es 10.8: no such folder") << "es" << Sys("10.8") << "Monica-108" << false;
        QTest::newRow("fr 10.8: no such folder") << "fr" << Sys("10.8") << "Audrey-108" << false;
        // An unknown voice has no folder, so the answer is the one error picture, and that one
        // must exist.
        QTest::newRow("10.6") << "it" << Sys("10.6") << "" << true;
        // On Linux the folder is named after the language code, not after the voice.
        QTest::newRow("linux") << "it" << Sys("linux") << "it-linux" << true;
        QTest::newRow("linux en") << "en" << Sys("linux") << "en-linux" << true;
    }
    void tutorialImages()
    {
        QFETCH(QString, language);
        QFETCH(Sys, systemName);
        const OS system = toOs(systemName);
        QFETCH(QString, folder);
        QFETCH(bool, inTree);
        const QStringList images = TTSMacUtilities::tutorialImagesFor(language, system);
        if (folder.isEmpty()) {
            QCOMPARE(images, QStringList({":/tts_tutorials/tts_tutorials/unknown/tutorial_error.png"}));
        } else {
            // Five pictures, numbered 00 to 04, in the order in which they are shown.
            QCOMPARE(images.size(), 5);
            for (int n = 0; n < 5; ++n)
                QCOMPARE(images.at(n),
                         QString(":/tts_tutorials/tts_tutorials/%1/tutorial_%1_0%2.png").arg(folder).arg(n));
        }
        for (const QString &path : images) {
            QCOMPARE(QFile::exists(path), inTree);
            // The slides widget has this same fixed size, so a picture of another size would not
            // fit it.
            if (inTree)
                QCOMPARE(QImage(path).size(), QSize(800, 600));
        }
    }

    void slidesStepThroughPictures()
    {
        const OS system = mac(10, 10);
        TTSMacUtilities::setSystem(&system);
        TTSTutorialSlides slides;
        QCOMPARE(slides.size(), QSize(800, 600));
        QCOMPARE(slides.images().size(), 5);
        QCOMPARE(slides.currentIndex(), 0);
        QVERIFY(!slides.pictureLabel()->pixmap(Qt::ReturnByValue).isNull());
        // Both buttons are 30 x 30, 20 from the side and centred in height: (600 - 30) / 2 = 285,
        // and 800 - 20 - 30 = 750.
        QCOMPARE(slides.previousButton()->geometry(), QRect(20, 285, 30, 30));
        QCOMPARE(slides.nextButton()->geometry(), QRect(750, 285, 30, 30));
        QCOMPARE(slides.nextButton()->cursor().shape(), Qt::PointingHandCursor);

        // At either end a step must change nothing: the index neither wraps round nor leaves the
        // list.
        slides.selectPreviousSlide(); // already the first
        QCOMPARE(slides.currentIndex(), 0);
        for (int i = 1; i <= 4; ++i) {
            QTest::mouseClick(slides.nextButton(), Qt::LeftButton);
            QCOMPARE(slides.currentIndex(), i);
        }
        // Next is hidden on the last slide and must come back after one step to the left.
        QVERIFY(slides.nextButton()->isHidden());
        slides.selectNextSlide(); // already the last
        QCOMPARE(slides.currentIndex(), 4);
        QTest::mouseClick(slides.previousButton(), Qt::LeftButton);
        QCOMPARE(slides.currentIndex(), 3);
        QVERIFY(!slides.nextButton()->isHidden());
        const QImage shown = slides.pictureLabel()->pixmap(Qt::ReturnByValue).toImage();
        // The picture on screen may have another pixel format than the file, so the file's picture
        // is converted first; otherwise equal pictures could compare as different.
        QCOMPARE(shown, QImage(slides.images().at(3)).convertToFormat(shown.format()));
    }

    // On 10.6 and 10.7 the error picture is the only slide.
    void slidesWithTheErrorPicture()
    {
        const OS system = mac(10, 7);
        TTSMacUtilities::setSystem(&system);
        TTSTutorialSlides slides;
        QCOMPARE(slides.images().size(), 1);
        QVERIFY(!slides.pictureLabel()->pixmap(Qt::ReturnByValue).isNull());
        // With one picture the first slide is also the last, so both steps must leave the index at
        // 0.
        slides.selectNextSlide();
        slides.selectPreviousSlide();
        QCOMPARE(slides.currentIndex(), 0);
    }

    void tutorialPopup()
    {
        QWidget parent;
        TTSMacTutorialPopup popup(&parent);
        QCOMPARE(int(popup.windowFlags() & (Qt::Dialog | Qt::FramelessWindowHint)),
                 int(Qt::Dialog | Qt::FramelessWindowHint));
        QCOMPARE(popup.windowModality(), Qt::WindowModal);
        QVERIFY(popup.autoFillBackground());
        QCOMPARE(popup.closeButton()->text(), QString("Chiudi"));
        auto *layout = qobject_cast<QVBoxLayout *>(popup.layout());
        QVERIFY(layout);
        QCOMPARE(layout->spacing(), 0);
        QCOMPARE(layout->contentsMargins(), QMargins(0, 0, 0, 0));
        // The slides come first and take all the spare height, with the button centred below them.
        // The casts give both sides of the comparison the same pointer type.
        QCOMPARE(layout->itemAt(0)->widget(), static_cast<QWidget *>(popup.slides()));
        QCOMPARE(layout->stretch(0), 1);
        QCOMPARE(layout->itemAt(1)->widget(), static_cast<QWidget *>(popup.closeButton()));
        QCOMPARE(layout->itemAt(1)->alignment(), Qt::AlignCenter);

        QSignalSpy closed(&popup, &TTSMacTutorialPopup::closePopup);
        popup.show();
        QTest::mouseClick(popup.closeButton(), Qt::LeftButton);
        QCOMPARE(closed.count(), 1);
        // The button only sends the signal. Code that uses this popup must connect closePopup and
        // hide it, or it stays open.
        QVERIFY(popup.isVisible()); // its controller hides it
        QVERIFY(popup.sizeHint().width() >= 800);
    }
};

APP_TEST_CLASS(VoiceTablesTest)

#include "tst_voicetables.moc"
