// The walk's article: opened from its area on the page and from the tool
// bar's article button after other contents, a marker over a
// selection, a note, the font and the text size, the spoken reading with
// the word being read selected, and back to the reader and the dashboard.

#include "walksupport.h"

#include "articles/articleslistpopup.h"
#include "articles/richtextcontroller.h"
#include "articles/richtextmainwidget.h"
#include "articles/richtextmarkertoolbar.h"
#include "articles/richtexttoolbar.h"
#include "articles/speech/ttspopup.h"
#include "foundation/blackbarbutton.h"
#include "foundation/messagebox.h"
#include "foundation/safewebview.h"
#include "foundation/transparentwidget.h"
#include "issuedata/issuemanager.h"
#include "reader/pageareas.h"
#include "readercontroller/readercontroller.h"
#include "readerscreen/extracontenticoncontainer.h"
#include "readerscreen/indexes/indexpopupmainwidget.h"
#include "readerscreen/notepopup.h"
#include "readerscreen/readermainwidget.h"
#include "readerscreen/toolbar/readertoolbar.h"
#include "shell/appmainwindow.h"
#include "shell/dashboard/dashboardcontroller.h"
#include "shell/dashboard/dashboardmainwidget.h"
#include "shell/mastercontroller.h"
#include "testsupport/testsupport.h"
#include "usercontents/archivedbmanager.h"

#include <QComboBox>
#include <QStackedWidget>
#include <QTextEdit>

using namespace WalkSupport;

namespace {

// Selects characters [from, to) of the article body's first long text.
const char *kSelectText = "(function () {"
                          "  var body = document.getElementById('articleBody');"
                          "  var walker = document.createTreeWalker(body, NodeFilter.SHOW_TEXT, null, false);"
                          "  var t = walker.nextNode();"
                          "  while (t && t.data.replace(/\\s/g, '').length < 40) t = walker.nextNode();"
                          "  var r = document.createRange(); r.setStart(t, %1); r.setEnd(t, %2);"
                          "  var s = window.getSelection(); s.removeAllRanges(); s.addRange(r);"
                          "  return s.toString();"
                          "})()";

int pixelsNear(const QImage &image, QRgb colour, const QRect &rect)
{
    int n = 0;
    const QRect r = rect.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += near(image.pixel(x, y), colour, 20) ? 1 : 0;
    return n;
}

// The audio bar in view in the reader screen, or null.
ExtraContentIconContainer *shownAudioBar(QWidget *screen)
{
    for (auto *bar : screen->findChildren<ExtraContentIconContainer *>(QString(), Qt::FindDirectChildrenOnly))
        if (bar->isVisible())
            return bar;
    return nullptr;
}

} // namespace

void walkArticle(WalkDay &day)
{
    ReaderController *reader = day.controller->reader();
    IssueManager *im = IssueManager::getInstance();

    // The first lesson's text on its page opens the lesson.
    QVariantMap lesson;
    for (const QVariantMap &area : im->getAreas())
        if (area.value("extra_type").toString() == QLatin1String("richText")
            && (lesson.isEmpty() || area.value("pagePosition").toInt() < lesson.value("pagePosition").toInt()))
            lesson = area;
    QVERIFY(!lesson.isEmpty());
    const int page = lesson.value("pagePosition").toInt();
    reader->getToolBar()->setDisplayMode(DisplayModeSingle);
    emit reader->getToolBar()->pageSelected(im->getPageLabelByPosition(page));
    QCOMPARE(reader->getCurrentPage(), page);
    // The walk comes from other contents of the book (the last one a
    // digital test), which keep the article view shut: the first click on
    // the lesson's text only lifts that, the second opens the lesson.
    const QPointF lessonPoint = PageAreas::areaRect(lesson).center();
    auto clickLesson = [&] { emit reader->getMainWidget()->leftImageClicked(lessonPoint); };
    clickLesson();
    QCOMPARE(day.controller->screens()->currentWidget(), static_cast<QWidget *>(reader->getMainWidget()));
    clickLesson();
    RichtextController *article = day.controller->richtext();
    QVERIFY(article);
    RichtextMainWidget *view = article->getMainWidget();
    QCOMPARE(day.controller->screens()->currentWidget(), static_cast<QWidget *>(view));
    day.articleId = PageAreas::articleTarget(lesson).articleId;
    QCOMPARE(article->currentArticleId(), day.articleId);
    emit article->getToolBar()->backButtonClicked();
    QCOMPARE(day.controller->screens()->currentWidget(), static_cast<QWidget *>(reader->getMainWidget()));

    // The lesson read aloud by its audio player, then the tool bar's article
    // button: the article view opens again.
    QString audio;
    for (const QString &id : im->getAreaIdsByPosition(page))
        if (im->getArea(id).value("extra_type").toString() == QLatin1String("audio"))
            audio = id;
    QVERIFY(!audio.isEmpty());
    if (!im->getArea(audio).value("embedded").toBool())
        day.boxes->enqueue(MessageBox::Answer::yes());
    emit reader->getMainWidget()->areaClicked(audio);
    QVERIFY(TestSupport::waitUntil([&] { return shownAudioBar(reader->getMainWidget()); }, 5000));
    shownAudioBar(reader->getMainWidget())->close();
    QCOMPARE(im->getDistinctArticleIdsOfPage(im->getPageIdByPosition(page)), QStringList{day.articleId});
    // Right after the player the button's article stays shut; a click on
    // the lesson's text lifts that, and the button opens it.
    emit reader->getToolBar()->richTextButtonClicked();
    QCOMPARE(day.controller->screens()->currentWidget(), static_cast<QWidget *>(reader->getMainWidget()));
    clickLesson();
    QCOMPARE(day.controller->screens()->currentWidget(), static_cast<QWidget *>(reader->getMainWidget()));
    emit reader->getToolBar()->richTextButtonClicked();
    QCOMPARE(day.controller->screens()->currentWidget(), static_cast<QWidget *>(view));
    QCOMPARE(article->currentArticleId(), day.articleId);
    QCOMPARE(day.controller->currentToolBar(), static_cast<QToolBar *>(article->getToolBar()));
    const QString title = im->getArticle(day.articleId).value("title").toString();
    QVERIFY(!title.isEmpty());
    auto js = [view](const QString &script) { return view->runScript(script); };
    // The view loads the article a second time half a second after showing
    // it: the walk goes on with the page that stays, fully loaded.
    QTest::qWait(600);
    QVERIFY(TestSupport::waitUntil(
        [&] {
            return js("document.readyState").toString() == QLatin1String("complete")
                && js("document.getElementById('articleBody') ? "
                      "document.getElementById('articleBody').innerText.length : 0")
                       .toInt()
                > 100
                && js("document.getElementById('articleTitle').innerText").toString().contains(title);
        },
        30000));

    // A marker over a selection: stored for the article, shown in yellow.
    const QString selected = js(QString::fromLatin1(kSelectText).arg(0).arg(30)).toString();
    QCOMPARE(selected.size(), 30);
    QVERIFY(TestSupport::waitUntil([&] { return view->markerToolbar()->isVisible(); }, 3000));
    QTest::mousePress(view->markerToolbar()->colorButtons().at(0), Qt::LeftButton);
    QVERIFY(im->getMarkers(day.articleId).contains(selected.left(20)));
    QVERIFY(ArchiveDbManager::getInstance()->itemExists(im->getMarkersSyncId(day.articleId)));
    QCOMPARE(js("document.querySelectorAll('span.uiWebviewHighlight').length").toInt(), 1);
    js("window.getSelection().removeAllRanges();");

    // A note on the article, written in its editor.
    emit view->insertNote(QStringLiteral("text"));
    NotePopup *editor = article->textNotePopup();
    QVERIFY(editor && editor->isVisible());
    QTest::keyClicks(editor->findChild<QTextEdit *>(), QStringLiteral("Da ripetere a voce"));
    QTest::mouseClick(buttonWithText(editor, QCoreApplication::translate("NotePopup", "Save note")), Qt::LeftButton);
    QVERIFY(!editor->isVisible());
    const ListMapModel notes = im->getTextNotesByArticle(day.articleId);
    QCOMPARE(notes.size(), 1);
    QCOMPARE(notes.first().value("note_text").toString(), QStringLiteral("Da ripetere a voce"));
    day.made[QStringLiteral("text")] << notes.first().value("sync_id").toString();

    // The font and the text size.
    article->getToolBar()->setSansSerif();
    QVERIFY(js("document.getElementById('richText').style.fontFamily").toString().contains("Helvetica"));
    const int zoom = article->zoomValue();
    emit article->getToolBar()->zoomUpClicked();
    QVERIFY(article->zoomValue() > zoom);
    QVERIFY(qAbs(view->webView()->page()->textSizeMultiplier() - article->zoomValue() / 100.0) < 1e-6);
    emit article->getToolBar()->zoomDownClicked();
    QCOMPARE(article->zoomValue(), zoom);

    // The picture, from the article's top: its text in ink, the marker in
    // yellow.
    js("window.scrollTo(0, 0);");
    const QImage shot = takeShot(day.window, QStringLiteral("article.png"));
    const QRect page_(view->webView()->mapTo(day.window, QPoint(0, 0)), view->webView()->size());
    QVERIFY(inkPixels(shot.copy(page_)) > 500);
    QVERIFY2(pixelsNear(shot, qRgb(255, 255, 0), page_) > 50, "the marker is not on the screen");

    // The spoken reading from a selection: the words are selected in turn
    // as the voice reaches them.
    js(QString::fromLatin1(kSelectText).arg(0).arg(60));
    QMetaObject::invokeMethod(view, "processTtsText");
    TTSPopup *tts = article->ttsPopup();
    QVERIFY2(tts && tts->isVisible(), "no reading dialog (no voice for the article's language?)");
    QVERIFY(article->popupOverlay()->isVisible());
    QStringList heard;
    const QMetaObject::Connection listen =
        QObject::connect(tts->textEdit(), &QTextEdit::selectionChanged, tts, [&heard, tts] {
            const QString word = tts->textEdit()->textCursor().selectedText();
            if (!word.isEmpty() && (heard.isEmpty() || heard.last() != word))
                heard << word;
        });
    if (tts->playBtn()->isEnabled())
        QTest::mouseClick(tts->playBtn(), Qt::LeftButton);
    const bool reading = TestSupport::waitUntil([&] { return heard.size() >= 3; }, 20000);
    QObject::disconnect(listen);
    QVERIFY2(reading, qPrintable(heard.join('|')));
    const QString spoken = tts->textEdit()->toPlainText();
    for (const QString &word : heard)
        QVERIFY2(spoken.contains(word) && !word.contains(QLatin1Char(' ')), qPrintable(word));
    QMetaObject::invokeMethod(article, "hideTTSPopup");
    QVERIFY(!article->ttsPopup());
    QVERIFY(!article->popupOverlay()->isVisible());

    // Back: the reader on its page. After the audio player again and a
    // click on the lesson's text, the article's note chosen in the notes
    // index opens the article.
    emit article->getToolBar()->backButtonClicked();
    QCOMPARE(day.controller->screens()->currentWidget(), static_cast<QWidget *>(reader->getMainWidget()));
    QCOMPARE(reader->getCurrentPage(), page);
    if (!im->getArea(audio).value("embedded").toBool())
        day.boxes->enqueue(MessageBox::Answer::yes());
    emit reader->getMainWidget()->areaClicked(audio);
    QVERIFY(TestSupport::waitUntil([&] { return shownAudioBar(reader->getMainWidget()); }, 5000));
    shownAudioBar(reader->getMainWidget())->close();
    clickLesson();
    QCOMPARE(day.controller->screens()->currentWidget(), static_cast<QWidget *>(reader->getMainWidget()));
    emit reader->getToolBar()->indexToggled(true);
    IndexPopupMainWidget *index = reader->getMainWidget()->getIndexPopup();
    QVERIFY(TestSupport::waitUntil([&] { return index->isVisible(); }, 3000));
    emit index->noteSelected(day.articleId, QStringLiteral("articleNote"));
    QCOMPARE(day.controller->screens()->currentWidget(), static_cast<QWidget *>(view));
    QCOMPARE(article->currentArticleId(), day.articleId);
    emit article->getToolBar()->backButtonClicked();
    QCOMPARE(day.controller->screens()->currentWidget(), static_cast<QWidget *>(reader->getMainWidget()));
    emit reader->getToolBar()->indexToggled(false);

    // Once more after the player and the lesson's text, on the spread: the
    // article button lists the articles of both pages, and the one chosen
    // opens.
    if (!im->getArea(audio).value("embedded").toBool())
        day.boxes->enqueue(MessageBox::Answer::yes());
    emit reader->getMainWidget()->areaClicked(audio);
    QVERIFY(TestSupport::waitUntil([&] { return shownAudioBar(reader->getMainWidget()); }, 5000));
    shownAudioBar(reader->getMainWidget())->close();
    clickLesson();
    reader->getToolBar()->setDisplayMode(DisplayModeDouble);
    emit reader->getToolBar()->richTextButtonClicked();
    ArticlesListPopup *list = nullptr;
    for (ArticlesListPopup *p : day.window->findChildren<ArticlesListPopup *>())
        if (p->isVisible())
            list = p;
    QVERIFY2(list, "the spread has one article only");
    emit list->openArticle(day.articleId);
    QCOMPARE(day.controller->screens()->currentWidget(), static_cast<QWidget *>(view));
    emit article->getToolBar()->backButtonClicked();
    QCOMPARE(day.controller->screens()->currentWidget(), static_cast<QWidget *>(reader->getMainWidget()));

    // And the dashboard.
    emit reader->getToolBar()->dashboardClicked();
    QCOMPARE(day.controller->screens()->currentWidget(),
             static_cast<QWidget *>(day.controller->dashboard()->getMainWidget()));
}
