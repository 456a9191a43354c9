/*
 * Builds the popup from article HTML holding pictures, a caption and a video, and checks that only
 * readable text is left in its document. The pictures are looked for twice, as image formats in
 * the fragments and as placeholder characters in the plain text. The engine is set before the
 * popup is built and removed before it is deleted.
 */
#include "articles/speech/ttspopup.h"
#include "fakespeechengine.h"
#include "foundation/editionconfig.h"
#include "testsupport/pixelcheck.h"
#include "testsupport/testsupport.h"

#include <QJsonObject>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFragment>
#include <QtTest>

// What the spoken-reading popup shows: the article's text only, without the
// pictures and media that the article's page holds.
class TestTtsPopupLooks : public QObject
{
    Q_OBJECT
    FakeSpeechEngine *engine = nullptr;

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
        SpeechSynth::setEngine(nullptr);
        delete engine;
        engine = nullptr;
    }

    void onlyTheReadTextIsShown()
    {
        // Mixes the forms the removal must handle: a picture inside a figure, an upper-case tag
        // with single quotes, and a video with a nested source and fallback text.
        const QString html =
            QStringLiteral("<p>La materia occupa uno spazio. ##@@##Una pietra è materia.</p>"
                           "<figure><img src=\"images/fig1.jpg\" alt=\"\"><figcaption>Fig. 1.1 - Tre esempi di "
                           "materia.</figcaption></figure>"
                           "<p>Perché?</p><IMG SRC='x.png'/><video src=\"v.mp4\"><source src=\"v.webm\">video</video>"
                           "<p>Ricorda.</p>");
        QWidget parent;
        parent.resize(1000, 800);
        TTSPopup popup(MarkedHTML{QStringLiteral("##@@##"), html}, &parent);
        TestSupport::saveForLooking(popup.grab().toImage(), QStringLiteral("spoken-reading-popup"));

        QTextDocument *doc = popup.textEdit()->document();
        for (QTextBlock block = doc->begin(); block.isValid(); block = block.next())
            for (auto it = block.begin(); !it.atEnd(); ++it)
                QVERIFY2(!it.fragment().charFormat().isImageFormat(), qPrintable(it.fragment().text()));
        const QString text = popup.textEdit()->toPlainText();
        // Qt keeps an embedded object as this character in the text; it would shift the positions
        // used for the highlight.
        QVERIFY2(!text.contains(QChar::ObjectReplacementCharacter), qPrintable(text));
        // The caption stays although its picture goes.
        QVERIFY(text.contains(QStringLiteral("Fig. 1.1 - Tre esempi di materia.")));
        QVERIFY(text.contains(QStringLiteral("Perché?")));
        // The word occurs in the HTML only as a tag and as fallback text, so neither may be left.
        QVERIFY(!text.contains(QStringLiteral("video")));
        QVERIFY(!text.contains(QStringLiteral("##@@##")));
        // Reading still starts at the marked place.
        QCOMPARE(text.mid(popup.markerPos(), 5), QStringLiteral("Una p"));
    }
};

APP_TEST_CLASS(TestTtsPopupLooks)
#include "tst_ttspopuplooks.moc"
