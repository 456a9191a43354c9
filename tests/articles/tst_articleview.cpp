// The article view over a sample book: loading an article into its page,
// settings that reach the page, markers stored and restored, notes, formula
// typesetting and the start of the spoken reading.

#include "../articles_speech/fakespeechengine.h"
#include "../testsupport_user.h"
#include "accounts/infowidget.h"
#include "annotations/vocalnotepopup.h"
#include "articles/richtextarticlesliderelement.h"
#include "articles/richtextcontroller.h"
#include "articles/richtextlateralbar.h"
#include "articles/richtextmainwidget.h"
#include "articles/richtextmarkertoolbar.h"
#include "articles/richtexttoolbar.h"
#include "articles/richtexttoolpopupbar.h"
#include "articles/speech/ttsmactutorialpopup.h"
#include "articles/speech/ttsmacutilities.h"
#include "articles/speech/ttspopup.h"
#include "articleselection.h"
#include "foundation/blackbarbutton.h"
#include "foundation/editionconfig.h"
#include "foundation/filemanager.h"
#include "foundation/localfileaccessmanager.h"
#include "foundation/safewebview.h"
#include "foundation/transparentwidget.h"
#include "issuedata/issuemanager.h"
#include "readerscreen/notelistpopup.h"
#include "readerscreen/notepopup.h"
#include "samplebook/samplebook.h"
#include "testsupport/testsupport.h"
#include "usercontents/archivedbmanager.h"
#include "usercontents/usercontents.h"

#include <memory>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScrollArea>
#include <QSignalSpy>
#include <QtTest>

// Drives one controller, page and window through the whole run. Qt Test calls the private slots in
// the order they are declared, and they share the article on show, the zoom, the stored markers
// and notes and the voice list, so a test that changes one of these either puts it back or leaves
// it for a later test to reset. Most checks go both ways: a script asks the live page what it
// shows, and IssueManager or ArchiveDbManager is asked what was stored.
class TestArticleView : public QObject
{
    Q_OBJECT

    RichtextController *controller = nullptr;
    // Parent of the page and the frame in which panels are centred. Tests that resize it must
    // return it to 1000 by 700 for those that follow.
    QWidget *window = nullptr;
    // Rows of the sample issue, filled once in initTestCase, which insists on at least three: the
    // tests use the first, second, third and last row, and expect the first two to have different
    // ids.
    ListMapModel articles;
    // Id of the first article whose file contains "<math". It stays empty when there is none, and
    // the formula test is then skipped.
    QString formulaArticle;
    QString issueLabel;
    // Stands in for the system's speech. The engine setter is handed its address, so it has to be
    // detached before this object goes away. Tests change its voices and failures directly.
    FakeSpeechEngine speech;

    RichtextMainWidget *page() { return controller->getMainWidget(); }
    QVariant js(const QString &script) { return page()->runScript(script); }

    // Records the web view's load starts ("s") and ends ("f") in order.
    struct LoadLog {
        // A plain load followed by a reload reads "s", "f", "s", "f".
        QStringList events;
        QMetaObject::Connection started, finished;
        explicit LoadLog(SafeWebView *view)
        {
            // The lambda holds this log's address and the connection has no receiver object, so Qt
            // cannot end it by itself when the log is destroyed.
            started = QObject::connect(view, &SafeWebView::loadStarted, [this]() { events << "s"; });
            finished = QObject::connect(view, &SafeWebView::loadFinished, [this]() { events << "f"; });
        }
        // The web view outlives the log. Without these disconnects a later load would append to a
        // list that no longer exists.
        ~LoadLog()
        {
            QObject::disconnect(started);
            QObject::disconnect(finished);
        }
    };

    // Waits until the article's load and the reload that the controller
    // asks for after it have both finished, however long they take.
    bool waitForLoadAndReload(const LoadLog &log)
    {
        // Two starts are required because the first "f" ends only the first load: after "s", "f"
        // there is one start, after "s", "f", "s" the last event is a start, and only "s", "f",
        // "s", "f" passes. The count is tested first, so last() is not called on an empty list.
        // The wait runs the event loop and returns as soon as the condition holds; 60000 ms is
        // just the upper limit.
        return QTest::qWaitFor([&]() { return log.events.count("s") >= 2 && log.events.last() == "f"; }, 60000);
    }

    // Shows an article and waits for both loads (the first and the reload).
    bool show(const QString &id, const QString &fragment = QString())
    {
        // The log must exist before the article is asked for, or the first start could be missed
        // and the wait would run to its limit. The view is reset first because showArticle does
        // not reload the article already on show, while many tests need a fresh load of that same
        // article.
        LoadLog log(page()->webView());
        controller->resetView();
        controller->showArticle(id, fragment);
        return waitForLoadAndReload(log);
    }

    // Counts spans in the live page, so it tells what the reader sees and not what the store
    // holds; the marker tests check the two separately.
    int highlightCount() { return js("document.querySelectorAll('span.uiWebviewHighlight').length").toInt(); }

private slots:
    void initTestCase()
    {
        // The online probe points at the local machine, so the run does not depend on an outside
        // server.
        EditionConfig::loadForTests(QJsonObject{{"ONLINE_PROBE_URL", "http://127.0.0.1:9/online"}});
        UserTestAccess::setUsername(QStringLiteral("reader"));
        SampleBook::IssueSpec spec;
        spec.code = QStringLiteral("ARTBOOK");
        spec.seed = 11;
        spec.textbook = true;
        spec.pages = 37;
        // The issue is written to the very paths FileManager gives the application, so the
        // ordinary lookup finds it. Folder and catalogue must both be in place before setIssue,
        // since the article list read below comes from them.
        QVERIFY(SampleBook::writeIssueFolder(spec, FileManager::getIssueFolder(spec.code)));
        QVERIFY(SampleBook::writeCatalog({SampleBook::catalogEntryFor(spec, 1)}, FileManager::getCatalogDbPath()));
        issueLabel = SampleBook::catalogEntryFor(spec, 1).label;
        IssueManager *im = IssueManager::getInstance();
        im->setIssue(spec.code);
        im->setIssueLanguage(spec.code);
        articles = im->getAllArticles();
        QVERIFY(articles.size() >= 3);
        // A file that cannot be opened is passed over, and the search stops at the first match.
        for (const QVariantMap &a : articles) {
            QFile f(FileManager::getArticleFilePath(spec.code, a.value("id").toString()));
            if (f.open(QIODevice::ReadOnly) && f.readAll().contains("<math")) {
                formulaArticle = a.value("id").toString();
                break;
            }
        }

        window = new QWidget;
        window->resize(1000, 700);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // The page belongs to the controller, so the controller has to exist before page() can be
        // used. The test then puts the page into the window itself, at the window's full size,
        // which the overlay and panel geometry checks rely on.
        controller = new RichtextController;
        controller->init();
        controller->setMainWindow(window);
        page()->setParent(window);
        page()->setGeometry(0, 0, 1000, 700);
        page()->show();
        SpeechSynth::setEngine(&speech);
    }

    // Qt Test also calls this when initTestCase has failed; the pointers start as null, and
    // deleting null does nothing. The engine is detached first, while the fake still exists. The
    // controller goes before the window because the page is the window's child: deleting the
    // window first would destroy the page while the controller still refers to it.
    void cleanupTestCase()
    {
        SpeechSynth::setEngine(nullptr);
        delete controller;
        delete window;
    }

    void articleLoadsIntoTemplate()
    {
        const QVariantMap first = articles.first();
        QVERIFY(show(first.value("id").toString()));
        QCOMPARE(controller->currentArticleId(), first.value("id").toString());
        QCOMPARE(js("document.getElementById('articleTitle').textContent").toString(), first.value("title").toString());
        QCOMPARE(js("document.getElementById('issueLabel').textContent").toString(), issueLabel);
        QVERIFY(!js("document.getElementById('articleBody').innerHTML").toString().trimmed().isEmpty());
        // Images of the body resolve inside the issue's articles folder.
        const QString src = js("(function(){var i=document.querySelector('#articleBody img');"
                               "return i ? i.src : '';})()")
                                .toString();
        // The src property gives the resolved absolute address, not the text of the attribute, so
        // it shows which folder the body's relative paths start from. It is empty when the article
        // has no image, and there is then nothing to check.
        if (!src.isEmpty())
            QVERIFY2(src.startsWith(QUrl::fromLocalFile(FileManager::getArticlesFolder("ARTBOOK")).toString()),
                     qPrintable(src));
        // The first article has nothing before it, so only the button to the next one works. The
        // slider test checks the opposite end.
        QVERIFY(!page()->leftBar()->changeArticleButton()->isEnabled());
        QVERIFY(page()->rightBar()->changeArticleButton()->isEnabled());
        QCOMPARE(page()->sliderElements().size(), articles.size());
    }

    // A script of the article reads its own issue's articles folder and
    // nothing else of the user's.
    void articleReadsOnlyItsOwnFolder()
    {
        // The probe file lies in the application folder, outside the articles folder of the issue,
        // and really exists with known content. A read that gets through would therefore return
        // that text.
        QFile secret(FileManager::getAppFolder() + QStringLiteral("credentials-probe.json"));
        QVERIFY(secret.open(QIODevice::WriteOnly));
        secret.write("SECRET-OF-THE-USER");
        secret.close();
        QVERIFY(show(articles.first().value("id").toString()));
        auto *view = qobject_cast<SafeWebView *>(page()->webView());
        QVERIFY(view);
        QCOMPARE(view->fileAccess()->allowedFolders(),
                 QStringList{QDir::cleanPath(FileManager::getArticlesFolder("ARTBOOK"))});
        // The request is synchronous, so its result is the script's return value. A refusal may
        // show as an exception, reported as 'error', or as an empty answer; both are accepted as
        // long as the probe's text is absent.
        const QString read = js(QStringLiteral("(function(){try{var x=new XMLHttpRequest();x.open('GET','%1',false);"
                                               "x.send();return x.responseText;}catch(e){return 'error';}})()")
                                    .arg(QUrl::fromLocalFile(secret.fileName()).toString()))
                                 .toString();
        QVERIFY2(!read.contains("SECRET"), qPrintable(read));
        // Shows that the request was turned down by the access manager, and did not merely fail
        // for some other reason such as a wrong path.
        QVERIFY(view->fileAccess()->refused().contains(QUrl::fromLocalFile(secret.fileName()).toString()));
        const int width = js("(function(){var i=document.querySelector('#articleBody img');"
                             "return i ? i.naturalWidth : -1;})()")
                              .toInt();
        // The other half of the rule: the article's own files must still load. A loaded image has
        // a positive natural width, a failed one has 0, and -1 stands for an article without
        // images, which passes.
        QVERIFY(width != 0);
        QVERIFY(secret.remove());
    }

    // Needs an article already on show, which the test before it leaves behind. Asking for the
    // same id with a fragment must not start a load, so here the expected result of wait is a
    // timeout after 800 ms.
    void sameArticleIsNotReloaded()
    {
        QSignalSpy loads(page()->webView(), &SafeWebView::loadFinished);
        controller->showArticle(controller->currentArticleId(), QStringLiteral("par2"));
        QVERIFY(!loads.wait(800));
    }

    void fragmentIsReachedAfterLoad()
    {
        const QString id = articles.at(1).value("id").toString();
        QVERIFY(show(id, QStringLiteral("par2")));
        QCOMPARE(js("window.location.hash").toString(), QStringLiteral("#par2"));
        // A load without a fragment must end with an empty hash, so "par2" is not carried over
        // from the article before.
        QVERIFY(show(articles.first().value("id").toString()));
        QCOMPARE(js("window.location.hash").toString(), QString());
    }

    void infoPanelOverOverlay()
    {
        // The page's own signal is emitted, not a controller method called, so the connection
        // between the two is tested as well.
        emit page()->showRichtextInfoPopup(QStringLiteral("share"));
        InfoWidget *info = controller->infoWidget();
        QVERIFY(info);
        QVERIFY(info->isVisible());
        QVERIFY(controller->popupOverlay()->isVisible());
        QCOMPARE(controller->popupOverlay()->size(), window->size());
        QVERIFY(!controller->getToolBar()->isEnabled());
        QCOMPARE(info->pos(),
                 QPoint(window->width() / 2 - info->width() / 2, window->height() / 2 - info->height() / 2));
        // The open panel has to follow a change of size. Half of 900 by 640 is 450 and 320, and
        // the panel's top left corner lies half its own size up and left of that point.
        window->resize(900, 640);
        page()->resize(900, 640);
        QCOMPARE(info->pos(), QPoint(450 - info->width() / 2, 320 - info->height() / 2));
        emit controller->popupOverlay()->closePopup();
        QVERIFY(!info->isVisible());
        QVERIFY(!controller->popupOverlay()->isVisible());
        QVERIFY(controller->getToolBar()->isEnabled());
        // A click on the overlay with no panel open changes nothing.
        controller->showPopupOverlay();
        // With no panel open the overlay ignores the click and stays up, which is why the test has
        // to hide it by a direct call.
        emit controller->popupOverlay()->closePopup();
        QVERIFY(controller->popupOverlay()->isVisible());
        controller->hidePopupOverlay();
        // Back to the size set in initTestCase, for the tests that follow.
        window->resize(1000, 700);
        page()->resize(1000, 700);
    }

    void sliderAndSelectionBar()
    {
        BlackBarButton *sliderButton = page()->leftBar()->toolButton();
        // The side bar's buttons act on the press, so no release is sent; the tiles further down
        // act on the release.
        QTest::mousePress(sliderButton, Qt::LeftButton);
        QVERIFY(page()->sliderArea()->isVisible());
        // Hiding the slider from code leaves its button checked. The next press therefore just
        // unchecks the button while the slider stays hidden, and it takes one more press to bring
        // the slider back.
        page()->hideArticleSlider();
        QVERIFY(!page()->sliderArea()->isVisible());
        QVERIFY(sliderButton->isChecked());
        QTest::mousePress(sliderButton, Qt::LeftButton);
        QVERIFY(!page()->sliderArea()->isVisible());
        QTest::mousePress(sliderButton, Qt::LeftButton);
        QVERIFY(page()->sliderArea()->isVisible());

        // A tile opens its article.
        const QString last = articles.last().value("id").toString();
        // No reset is needed here, because the last article is not the one on show. The log is
        // created before the click so that it sees the first start.
        LoadLog log(page()->webView());
        QTest::mouseRelease(page()->sliderElements().last(), Qt::LeftButton);
        QCOMPARE(controller->currentArticleId(), last);
        QVERIFY(waitForLoadAndReload(log));
        QVERIFY(!page()->rightBar()->changeArticleButton()->isEnabled());
        // Toggles the slider before the tool bar is tried. The two presses at the end of the test
        // bring it back to hidden, so the next test finds it closed.
        QTest::mousePress(sliderButton, Qt::LeftButton);

        QTest::mousePress(page()->rightBar()->toolButton(), Qt::LeftButton);
        QWidget *bar = page()->toolPopupBar();
        QVERIFY(bar->isVisible());
        QCOMPARE(bar->geometry().bottomRight(), page()->rect().bottomRight());
        // The slider toggle hides it.
        QTest::mousePress(sliderButton, Qt::LeftButton);
        QVERIFY(!bar->isVisible());
        QTest::mousePress(sliderButton, Qt::LeftButton);
        QVERIFY(!page()->sliderArea()->isVisible());
    }

    // The id belongs to no article of the issue. Asking for it a second time must stay silent, so
    // a repeated request does not report the same error twice.
    void invalidArticleSignalsOnce()
    {
        QSignalSpy invalid(controller, &RichtextController::invalidArticle);
        controller->showArticle(QStringLiteral("424242"));
        controller->showArticle(QStringLiteral("424242"));
        QCOMPARE(invalid.count(), 1);
    }

    void nextAndPreviousArticle()
    {
        QVERIFY(show(articles.first().value("id").toString()));
        // Each move needs a log of its own. The first one ends with two starts and a final "f", so
        // if it were used again the second wait would succeed at once, before the previous article
        // had loaded.
        auto log = std::make_unique<LoadLog>(page()->webView());
        controller->showNextArticle();
        // The next distinct id, unless the article stands on two pages in a row.
        const QString second = articles.at(1).value("id").toString();
        // The current id changes as soon as the move is asked for, ahead of the load, so it can be
        // checked before waiting.
        QCOMPARE(controller->currentArticleId(), second);
        QVERIFY(waitForLoadAndReload(*log));
        log = std::make_unique<LoadLog>(page()->webView());
        controller->showPreviousArticle();
        QCOMPARE(controller->currentArticleId(), articles.first().value("id").toString());
        QVERIFY(waitForLoadAndReload(*log));
    }

    void zoomCaseAndFontReachThePage()
    {
        QVERIFY(show(articles.first().value("id").toString()));
        QCOMPARE(js("document.getElementById('richText').style.fontFamily").toString(), QStringLiteral("EasyReading"));
        // Twenty steps are more than the range holds, so the zoom ends at its upper limit of 400
        // and, in the next loop, at its lower limit of 40. The page's text multiplier is the zoom
        // divided by 100: 4.0 and 0.4.
        for (int i = 0; i < 20; ++i)
            controller->zoomUp();
        QCOMPARE(controller->zoomValue(), 400);
        QCOMPARE(page()->webView()->page()->textSizeMultiplier(), 4.0);
        for (int i = 0; i < 20; ++i)
            controller->zoomDown();
        QCOMPARE(controller->zoomValue(), 40);
        // 0.4 has no exact binary form, hence the tolerance.
        QVERIFY(qAbs(page()->webView()->page()->textSizeMultiplier() - 0.4) < 1e-6);
        // Three steps from 40 lead back to 100, which is the 1.0 expected after the next article
        // loads, and also the zoom left to the later tests.
        for (int i = 0; i < 3; ++i)
            controller->zoomUp();

        controller->getToolBar()->setUppercase();
        QCOMPARE(js("document.getElementById('richText').style.textTransform").toString(), QStringLiteral("uppercase"));
        controller->getToolBar()->setSansSerif();
        QVERIFY(js("document.getElementById('richText').style.fontFamily").toString().contains("Helvetica"));

        // Zoom and case survive a new article; the font goes back to Easy-Reading.
        QVERIFY(show(articles.at(1).value("id").toString()));
        QVERIFY(qAbs(page()->webView()->page()->textSizeMultiplier() - 1.0) < 1e-6);
        QCOMPARE(js("document.getElementById('richText').style.textTransform").toString(), QStringLiteral("uppercase"));
        QCOMPARE(js("document.getElementById('richText').style.fontFamily").toString(), QStringLiteral("EasyReading"));
        // Normal case clears the style and does not write a value of its own. It also undoes the
        // uppercase, which would otherwise stay on for the articles loaded by later tests.
        controller->getToolBar()->setNormalcase();
        QCOMPARE(js("document.getElementById('richText').style.textTransform").toString(), QString());
    }

    void markerIsStoredRestoredAndRemoved()
    {
        const QString id = articles.first().value("id").toString();
        IssueManager *im = IssueManager::getInstance();
        // Starts from an article without markers, whatever was stored for it earlier; the counts
        // below depend on that.
        im->deleteMarkers(id);
        QVERIFY(show(id));
        QCOMPARE(highlightCount(), 0);

        // The two numbers are the start and end offsets of the selection: 3 to 15 gives 12
        // characters.
        const QString selected = js(QString::fromLatin1(kSelectText).arg(3).arg(15)).toString();
        QCOMPARE(selected.size(), 12);
        QVERIFY(page()->markerToolbar()->isVisible());
        // The marker bar has two pages: 0 offers the colours for a new selection, 1 the removal of
        // an existing highlight.
        QCOMPARE(page()->markerToolbar()->currentPage(), 0);

        QSignalSpy markers(page(), &RichtextMainWidget::markersSelected);
        QSignalSpy archived(UserContents::instance(), &UserContents::contentChanged);
        QTest::mousePress(page()->markerToolbar()->colorButtons().at(0), Qt::LeftButton);
        QCOMPARE(markers.count(), 1);
        // The signal carries the article's whole marker list as a JSON array in a string, and that
        // same string is what the store must return.
        const QJsonArray stored = QJsonDocument::fromJson(markers.at(0).at(0).toString().toUtf8()).array();
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored.at(0).toObject().value("text").toString(), selected);
        QCOMPARE(stored.at(0).toObject().value("color").toString(), QStringLiteral("ffff00"));
        QCOMPARE(archived.count(), 1); // the article had no markers to replace
        QCOMPARE(im->getMarkers(id), markers.at(0).at(0).toString());
        const QString syncId = im->getMarkersSyncId(id);
        QCOMPARE(syncId.size(), 32);
        // A stored marker list is also entered in the archive under its sync id. Its item type
        // differs from that of text notes, which a later test checks.
        QVERIFY(ArchiveDbManager::getInstance()->itemExists(syncId));
        QCOMPARE(ArchiveDbManager::getInstance()->getItemType(syncId), 100802);
        QCOMPARE(highlightCount(), 1);
        QVERIFY(!page()->markerToolbar()->isVisible());

        // A fresh load puts the stored marker back.
        QVERIFY(show(id));
        QCOMPARE(highlightCount(), 1);
        QCOMPARE(js("document.querySelector('span.uiWebviewHighlight').textContent").toString(), selected);
        QCOMPARE(page()->getMarkers(), im->getMarkers(id));
        // Applying the stored form a second time must replace the highlights and not add to them:
        // the single removal below has to leave an empty list.
        page()->setMarkers(im->getMarkers(id));

        // A selection inside the highlight offers the delete page and removes it.
        js(QString::fromLatin1("(function(){var h=document.querySelector('span.uiWebviewHighlight').firstChild;"
                               "var r=document.createRange(); r.setStart(h,2); r.setEnd(h,5);"
                               "var s=window.getSelection(); s.removeAllRanges(); s.addRange(r);})()"));
        // The selection made above covers characters 2 to 5 of the highlight, so it lies wholly
        // inside it.
        QVERIFY(page()->markerToolbar()->isVisible());
        QCOMPARE(page()->markerToolbar()->currentPage(), 1);
        // Emptied so that index 0 below is the signal sent by the removal, not the one sent when
        // the marker was made.
        markers.clear();
        QMetaObject::invokeMethod(page()->markerToolbar(), "deleteSelection");
        QCOMPARE(markers.count(), 1);
        QCOMPARE(markers.at(0).at(0).toString(), QStringLiteral("[]"));
        // Removing the last marker stores an empty JSON array, not an empty string. The article
        // also gets a new sync id while the old one is kept as deleted, so a change of markers
        // replaces the archive item. Notes behave differently and keep their id when they are
        // edited.
        QCOMPARE(im->getMarkers(id), QStringLiteral("[]"));
        QVERIFY(im->getMarkersSyncId(id) != syncId);
        QVERIFY(ArchiveDbManager::getInstance()->isItemDeleted(syncId));
        QCOMPARE(highlightCount(), 0);
    }

    void emptyStoredFormClearsThePage()
    {
        QVERIFY(show(articles.first().value("id").toString()));
        js(QString::fromLatin1(kSelectText).arg(0).arg(8));
        QTest::mousePress(page()->markerToolbar()->colorButtons().at(1), Qt::LeftButton);
        QCOMPARE(highlightCount(), 1);
        // An article that has never had markers yields an empty string, which is not valid JSON.
        // The page must treat it like "[]" and drop the highlight made above.
        page()->setMarkers(QString());
        QCOMPARE(highlightCount(), 0);
        QCOMPARE(js("serializeMarkers();").toString(), QStringLiteral("[]"));
        // A marker whose range matches nothing in the page is passed over without a highlight. The
        // quote inside its text also checks that the stored form reaches the script unbroken.
        page()->setMarkers(
            QStringLiteral("[{\"text\":\"x\\\"y\",\"ranges\":[\"9/9/9:0,9/9/9:1\"],\"color\":\"ffff00\"}]"));
        QCOMPARE(highlightCount(), 0);
    }

    void markerTextWithQuotesAndBackslashesRoundTrips()
    {
        // The test before this one leaves a stored marker on this article, and the load would put
        // it back.
        IssueManager::getInstance()->deleteMarkers(articles.first().value("id").toString());
        QVERIFY(show(articles.first().value("id").toString()));
        QCOMPARE(highlightCount(), 0);
        // The first long text node of the body starts with quotes and a backslash.
        js(QString::fromLatin1(kSelectText).arg(0).arg(14));
        // Overwrites the first 14 characters of the selected text node with 14 others, so the rest
        // of the node keeps its offsets. Each backslash passes through two layers, the C++ literal
        // and the script's string, and the page ends up with say "hi" C:\di. Changing the data
        // disturbs the old selection, so the same 14 characters are selected again.
        js(QString::fromLatin1("(function(){var r=window.getSelection().getRangeAt(0); var t=r.startContainer;"
                               "t.data='say \\\"hi\\\" C:\\\\di' + t.data.substring(14);"
                               "r=document.createRange(); r.setStart(t,0); r.setEnd(t,14);"
                               "var s=window.getSelection(); s.removeAllRanges(); s.addRange(r);})()"));
        QSignalSpy markers(page(), &RichtextMainWidget::markersSelected);
        QTest::mousePress(page()->markerToolbar()->colorButtons().at(3), Qt::LeftButton);
        QCOMPARE(markers.count(), 1);
        const QString stored = markers.at(0).at(0).toString();
        const QJsonArray parsed = QJsonDocument::fromJson(stored.toUtf8()).array();
        QCOMPARE(parsed.at(0).toObject().value("text").toString(), QStringLiteral("say \"hi\" C:\\di"));
        // Feeding the stored form back must give exactly the same string, so quotes and
        // backslashes are neither lost nor escaped twice on the way in and out.
        page()->setMarkers(stored);
        QCOMPARE(highlightCount(), 1);
        QCOMPARE(page()->getMarkers(), stored);
        // The text was changed only in the loaded page, not in the article's file, so this marker
        // would not fit the article after a fresh load.
        IssueManager::getInstance()->deleteMarkers(articles.first().value("id").toString());
    }

    void textNotesAreStoredUpdatedAndDeleted()
    {
        const QString id = articles.first().value("id").toString();
        IssueManager *im = IssueManager::getInstance();
        // The count rises by exactly one for each step below: 1 after saving, 2 after the update,
        // 3 after the deletion.
        QSignalSpy archived(UserContents::instance(), &UserContents::contentChanged);
        controller->saveNewNote(id, QStringLiteral("prima nota \"citata\""), QStringLiteral("text"));
        QCOMPARE(archived.count(), 1);
        const ListMapModel notes = im->getTextNotesByArticle(id);
        QCOMPARE(notes.size(), 1);
        const int noteId = notes.first().value("id").toInt();
        QCOMPARE(notes.first().value("note_text").toString(), QStringLiteral("prima nota \"citata\""));
        const QString syncId = notes.first().value("sync_id").toString();
        QVERIFY(ArchiveDbManager::getInstance()->itemExists(syncId));
        QCOMPARE(ArchiveDbManager::getInstance()->getItemType(syncId), 100804);

        // As if synchronised: the change keeps the server id and address.
        QVERIFY(ArchiveDbManager::getInstance()->setKelId(syncId, 41));
        QVERIFY(ArchiveDbManager::getInstance()->setUrl(syncId, QStringLiteral("http://cm/resources/u/a/n")));
        controller->updateTextArticleNote(noteId, QStringLiteral("nota cambiata"));
        QCOMPARE(archived.count(), 2);
        // An update that rewrote the whole archive row would lose these two values, and the note
        // would no longer be tied to its copy on the server.
        const QVariantMap row = ArchiveDbManager::getInstance()->getSyncData(syncId);
        QCOMPARE(row.value("kel_id").toInt(), 41);
        QCOMPARE(row.value("url").toString(), QStringLiteral("http://cm/resources/u/a/n"));
        QCOMPARE(im->getNoteById(QString::number(noteId)).value("text").toString(), QStringLiteral("nota cambiata"));
        QCOMPARE(im->getNoteSyncId(QString::number(noteId)), syncId);

        controller->deleteArticleNote(noteId);
        QCOMPARE(archived.count(), 3);
        QVERIFY(im->getTextNotesByArticle(id).isEmpty());
        // The row of a deleted note stays known to the archive as deleted, although the note
        // itself is gone from the issue's notes.
        QVERIFY(ArchiveDbManager::getInstance()->isItemDeleted(syncId));
    }

    void noteButtonOpensEditorOrList()
    {
        // The third article is used because the other note tests work on the first. The recorder
        // test relies on it too, so both remove what they add.
        const QString id = articles.at(2).value("id").toString();
        IssueManager *im = IssueManager::getInstance();
        QVERIFY(show(id));
        QVERIFY(im->getTextNotesByArticle(id).isEmpty());
        emit page()->insertNote(QStringLiteral("text"));
        QVERIFY(controller->textNotePopup());
        QVERIFY(controller->textNotePopup()->isVisible());
        QVERIFY(controller->popupOverlay()->isVisible());
        // The list popup is created when it is first needed; until then the pointer is null.
        QVERIFY(!controller->noteListPopup());
        // The editor's save reaches the store and closes the editor.
        emit controller->textNotePopup()->newArticleNote(id, QStringLiteral("una nota"), QStringLiteral("text"));
        // Saving alone does not close the text editor: it sends a separate signal for that. The
        // recorder in a later test closes on saving.
        emit controller->textNotePopup()->closePopup();
        QVERIFY(!controller->textNotePopup()->isVisible());
        QVERIFY(!controller->popupOverlay()->isVisible());
        QCOMPARE(im->getTextNotesByArticle(id).size(), 1);

        // With a note the button opens the list; a row opens the note.
        emit page()->insertNote(QStringLiteral("text"));
        QVERIFY(controller->noteListPopup());
        QVERIFY(controller->noteListPopup()->isVisible());
        QVERIFY(!controller->textNotePopup()->isVisible());
        const QString noteId = im->getTextNotesByArticle(id).first().value("id").toString();
        emit controller->noteListPopup()->noteClicked(noteId, QStringLiteral("text"));
        QVERIFY(!controller->noteListPopup()->isVisible());
        QVERIFY(controller->textNotePopup()->isVisible());
        // Deleting goes through the editor's own signals, like saving, and the overlay and the
        // tool bar must both be back to normal once it has closed.
        emit controller->textNotePopup()->deleteArticleNote(noteId.toInt());
        emit controller->textNotePopup()->closePopup();
        QVERIFY(im->getTextNotesByArticle(id).isEmpty());
        QVERIFY(!controller->popupOverlay()->isVisible());
        QVERIFY(controller->getToolBar()->isEnabled());
    }

    void vocalNoteIsStored()
    {
        const QString id = articles.first().value("id").toString();
        IssueManager *im = IssueManager::getInstance();
        QSignalSpy archived(UserContents::instance(), &UserContents::contentChanged);
        // No recording is made. The path and the duration are simply stored and have to come back
        // unchanged.
        const QString file = FileManager::getVocalNotesFolder("ARTBOOK") + "vocalNote_1.mp4";
        controller->saveNewVocalNote(QVariantMap{{"filename", file}, {"duration", 4200}}, id);
        QCOMPARE(archived.count(), 1);
        const ListMapModel notes = im->getVocalNotesByArticle(id);
        QCOMPARE(notes.size(), 1);
        QCOMPARE(notes.first().value("recording_duration").toInt(), 4200);
        const int noteId = notes.first().value("id").toInt();
        QCOMPARE(im->getNoteById(QString::number(noteId)).value("associated_file").toString(), file);
        controller->deleteVocalNote(noteId, false);
        QVERIFY(im->getVocalNotesByArticle(id).isEmpty());
    }

    void vocalNoteButtonOpensRecorder()
    {
        const QString id = articles.at(2).value("id").toString();
        IssueManager *im = IssueManager::getInstance();
        QVERIFY(show(id));
        QVERIFY(im->getVocalNotesByArticle(id).isEmpty());
        emit page()->insertNote(QStringLiteral("vocal"));
        VocalNotePopup *recorder = controller->vocalNotePopup();
        QVERIFY(recorder);
        QVERIFY(recorder->isVisible());
        QVERIFY(recorder->articleMode);
        QVERIFY(controller->popupOverlay()->isVisible());
        // What the recorder hands over is stored under the article.
        QSignalSpy archived(UserContents::instance(), &UserContents::contentChanged);
        // The recorder's save signal does everything at once: it stores the note, hides the
        // recorder and removes the overlay, with no closePopup in between.
        emit recorder->saveVocalNote(QVariantMap{{"filename", QStringLiteral("/x/vocalNote_2.mp4")}, {"duration", 900}},
                                     id);
        QCOMPARE(archived.count(), 1);
        QVERIFY(!recorder->isVisible());
        QVERIFY(!controller->popupOverlay()->isVisible());

        // With a vocal note the list opens; a row opens the recorder again.
        emit page()->insertNote(QStringLiteral("vocal"));
        QVERIFY(controller->noteListPopup()->isVisible());
        const QString noteId = im->getVocalNotesByArticle(id).first().value("id").toString();
        emit controller->noteListPopup()->noteClicked(noteId, QStringLiteral("vocal"));
        QVERIFY(!controller->noteListPopup()->isVisible());
        // The recorder is the same object as before, shown again, so the pointer taken at the
        // start of the test stays valid.
        QVERIFY(recorder->isVisible());
        emit recorder->deleteVocalNote(noteId.toInt(), false);
        emit recorder->closePopup();
        QVERIFY(im->getVocalNotesByArticle(id).isEmpty());
        QVERIFY(!controller->popupOverlay()->isVisible());
    }

    void figureBoxesEndAboveTheBoxesAfterThem()
    {
        // A floated figure box is cleared by the box that follows it: the
        // box starts below the figure, and neither covers the other.
        int checked = 0;
        for (const QVariantMap &a : articles) {
            QVERIFY(show(a.value("id").toString()));
            // Gives 'none' when the article lacks figures or boxes, an empty string when nothing
            // overlaps, and otherwise the pairs that do: a figure ending at 420 with a box
            // starting at 400 is reported as 420>400. Boxes that come before the figure in the
            // document are left out, since they are not meant to clear it.
            const QString overlaps =
                js("(function(){var out=[];var figs=document.querySelectorAll('#articleBody .imageBox');"
                   "var boxes=document.querySelectorAll('#articleBody .deepeningBox');"
                   "for(var i=0;i<figs.length;++i){for(var j=0;j<boxes.length;++j){"
                   "if(!(figs[i].compareDocumentPosition(boxes[j]) & Node.DOCUMENT_POSITION_FOLLOWING))continue;"
                   "var f=figs[i].getBoundingClientRect(),b=boxes[j].getBoundingClientRect();"
                   "if(f.bottom>b.top)out.push(f.bottom+'>'+b.top);}}"
                   "return figs.length&&boxes.length?out.join(','):'none';})()")
                    .toString();
            if (overlaps == QLatin1String("none"))
                continue;
            ++checked;
            QVERIFY2(overlaps.isEmpty(), qPrintable(a.value("id").toString() + QStringLiteral(": ") + overlaps));
        }
        // Without this the test would pass on a book in which no article has both a figure and a
        // box.
        QVERIFY(checked > 0);
    }

    void formulaIsTypeset()
    {
        if (formulaArticle.isEmpty())
            QSKIP("the sample book has no article with a formula");
        QVERIFY(show(formulaArticle));
        // Typesetting goes on after the load has finished, so the page is asked again and again
        // for up to 15 seconds. Any one of the three class names will do, as the name depends on
        // the form of output.
        QTRY_VERIFY_WITH_TIMEOUT(
            js("document.querySelectorAll('.MathJax, .MathJax_Display, .MathJax_SVG').length").toInt() > 0, 15000);
    }

    void readAloudWithAndWithoutSelection()
    {
        QVERIFY(show(articles.first().value("id").toString()));
        QSignalSpy tts(page(), &RichtextMainWidget::ttsize);
        QSignalSpy stealth(page(), &RichtextMainWidget::stealthTtsize);
        // With nothing selected the whole text is to be read, so the marker is empty; with no
        // voices the controller cannot start to read it.
        js("window.getSelection().removeAllRanges();");
        speech.voiceList.clear();
        QMetaObject::invokeMethod(page(), "processTtsText");
        QCOMPARE(tts.count(), 1);
        MarkedHTML marked = tts.at(0).at(0).value<MarkedHTML>();
        QVERIFY(marked.marker.isEmpty());
        QVERIFY(!marked.html.isEmpty());
        // No voice: the tutorial over the overlay, no speech popup.
        QVERIFY(controller->ttsTutorialPopup());
        QVERIFY(!controller->ttsPopup());
        QVERIFY(controller->popupOverlay()->isVisible());
        QVERIFY(!controller->getToolBar()->isEnabled());
        QMetaObject::invokeMethod(controller, "hideTTSMacTutorialPopup");
        QVERIFY(!controller->popupOverlay()->isVisible());
        QVERIFY(controller->getToolBar()->isEnabled());

        // A selection: the placeholder where it starts, the page unchanged.
        const QString before = js("document.getElementById('articleBody').innerHTML").toString();
        js(QString::fromLatin1(kSelectText).arg(4).arg(20));
        // The voice's name is padded with spaces on purpose: the controller must still recognise
        // it, and then open the speech popup in place of the tutorial.
        speech.voiceList << FakeSpeechEngine::voice(
            7, QStringLiteral("  ") + TTSMacUtilities::getInstance()->getVoiceName() + QStringLiteral(" "));
        QMetaObject::invokeMethod(page(), "processTtsText");
        QCOMPARE(tts.count(), 2);
        marked = tts.at(1).at(0).value<MarkedHTML>();
        QCOMPARE(marked.marker, QStringLiteral("##@@##"));
        QVERIFY(marked.html.contains("##@@##"));
        // The placeholder belongs only in the HTML handed over. If it stayed in the page, the
        // reader would see it and stored marker positions could shift.
        QCOMPARE(js("document.getElementById('articleBody').innerHTML").toString(), before);
        QVERIFY(controller->ttsPopup());
        QVERIFY(controller->ttsPopup()->isVisible());
        // A second request replaces the popup.
        QMetaObject::invokeMethod(page(), "processTtsText");
        // An object released with deleteLater lives on until its delete event is handled. Handling
        // those events here keeps the replaced popup out of the count below.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(window->findChildren<TTSPopup *>().size(), 1);
        QMetaObject::invokeMethod(controller, "hideTTSPopup");
        QVERIFY(!controller->ttsPopup());
        QVERIFY(!controller->popupOverlay()->isVisible());

        // One bare word is read without any popup.
        js(QString::fromLatin1("(function(){var b=document.getElementById('articleTitle').firstChild;"
                               "var i=b.data.indexOf(' '); var r=document.createRange();"
                               "r.setStart(b,0); r.setEnd(b, i > 0 ? i : b.data.length);"
                               "var s=window.getSelection(); s.removeAllRanges(); s.addRange(r);})()"));
        // The script above selects the title up to its first space, or the whole title when it has
        // none and indexOf gives -1.
        QMetaObject::invokeMethod(page(), "processSelectedTtsText");
        QCOMPARE(stealth.count(), 1);
        // The popup exists because it does the reading, but it stays hidden and the overlay stays
        // down.
        QVERIFY(controller->ttsPopup());
        QVERIFY(!controller->ttsPopup()->isVisible());
        QVERIFY(!controller->popupOverlay()->isVisible());
    }

    void voiceNamesCompareExactly()
    {
        // The first name has spaces at both ends and two in the middle, yet it must match "Alice
        // Voice": outer spaces are dropped and inner runs count as one. Case still matters, so
        // "bob" does not find "Bob".
        speech.voiceList = {FakeSpeechEngine::voice(1, QStringLiteral(" Alice  Voice ")),
                            FakeSpeechEngine::voice(2, QStringLiteral("Bob"))};
        QVERIFY(controller->voiceExistInCurrentMacOSRelease(QStringLiteral("Alice Voice")));
        QVERIFY(!controller->voiceExistInCurrentMacOSRelease(QStringLiteral("bob")));
        // When the engine cannot count its voices, a name counts as absent even though the list
        // contains it.
        speech.failing << QStringLiteral("countVoices");
        QVERIFY(!controller->voiceExistInCurrentMacOSRelease(QStringLiteral("Bob")));
        speech.failing.clear();
    }
};

APP_TEST_CLASS(TestArticleView)

#include "tst_articleview.moc"
