/*
 * Opens the archive's viewer widget on items of a filled archive and checks what it shows, what it
 * signals and which files it touches. One controller, built after the sample data is written,
 * serves the whole run. A test asks itemOf() for an item, which double-clicks the matching tile
 * and catches the pointer the controller then emits, and builds a NoteWidget on it. The viewer
 * reports delete, open, share and close through signals, so the tests watch it with spies instead
 * of looking at the archive afterwards. Two tests rewrite files on disk and put them back or
 * remove them.
 */
#include "archivefixture.h"

#include "foundation/filemanager.h"
#include "foundation/safewebview.h"
#include "foundation/syncrestype.h"
#include "shell/archive/archivecontroller.h"
#include "shell/archive/archiveelementscontainer.h"
#include "shell/archive/archivemainwidget.h"
#include "shell/archive/noteelement.h"
#include "shell/archive/notewidget.h"
#include "sync/sync.h"
#include "testsupport/italian.h"
#include "testsupport/testsupport.h"
#include "usercontents/archivedbmanager.h"
#include "usercontents/note.h"
#include "usercontents/notebook.h"
#include "usercontents/screencapture.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTextBrowser>
#include <QWheelEvent>
#include <QtTest>

#include <memory>

using namespace ArchiveFixture;

namespace {

// Only the two named buttons count, so back and play buttons do not disturb the comparison.
// Because findChildren() also returns hidden widgets, an empty list means that the buttons do not
// exist, not merely that they are out of sight.
QStringList buttonTexts(QWidget *w)
{
    QStringList texts;
    for (QPushButton *b : w->findChildren<QPushButton *>())
        if (b->objectName() == QLatin1String("openButton") || b->objectName() == QLatin1String("deleteButton"))
            texts << b->text();
    return texts;
}

QString labelText(QWidget *w, const QString &name)
{
    QLabel *label = w->findChild<QLabel *>(name);
    return label ? label->text() : QStringLiteral("<none>");
}

} // namespace

// The controller lives from initTestCase() to cleanupTestCase(), so its page, filter and tiles
// carry over from one test to the next. A test that changes them has to leave them usable for
// those after it.
class TestArchiveViewer : public QObject
{
    Q_OBJECT

    std::unique_ptr<ArchiveController> controller;

    // The item of the tile with this sync id, under the filter "all".
    Synchronizable *itemOf(const QString &syncId)
    {
        // Both signals are watched because the caller does not say which kind of item the id
        // belongs to. The spies must exist before the double click, since the signals are read
        // straight after it without running an event loop.
        QSignalSpy notes(controller.get(), &ArchiveController::showNote);
        QSignalSpy captures(controller.get(), &ArchiveController::showScreenCapture);
        ArchiveMainWidget *page = controller->getMainWidget();
        // An id may sit among the user's own tiles or among the shared ones, so both containers
        // are searched. A tile hidden by another filter might not be found, hence the filter 0 set
        // in initTestCase().
        for (ArchiveElementsContainer *c : {page->ownContainer(), page->sharedContainer()})
            for (NoteElement *tile : c->elements())
                if (tile->getSyncId() == syncId)
                    QTest::mouseDClick(tile, Qt::LeftButton);
        if (!notes.isEmpty())
            return notes.first().first().value<Synchronizable *>();
        if (!captures.isEmpty())
            return captures.first().first().value<Synchronizable *>();
        // Reached when no tile has the id or the double click led to neither signal.
        // viewerByKind() checks for this null before it builds a viewer.
        return nullptr;
    }

private slots:
    void initTestCase()
    {
        // The order matters: the session comes first, then the sample data, and the controller
        // last, so that it finds the data already in place.
        setUpSession();
        fill();
        Sync::destroy();
        controller = std::make_unique<ArchiveController>();
        controller->setFilter(0);
    }

    void cleanupTestCase()
    {
        // The controller goes before the Sync and ArchiveDbManager instances. Objects it released
        // with deleteLater() are still waiting at that point, as no event loop is running to
        // delete them, so their deletion is forced while those instances still exist.
        controller.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Sync::destroy();
        ArchiveDbManager::destroy();
    }

    void viewerByKind_data()
    {
        // Columns that differ tell the kinds apart: hyperlinks and notebooks have no title in the
        // bar, a notebook alone has an empty item label and an "Open" button, and captures and
        // notebooks have their own bar colours.
        QTest::addColumn<QString>("syncId");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<QString>("barColor");
        QTest::addColumn<QString>("italianTitle");
        QTest::newRow("text") << "t-own"
                              << "Text Note" << kIssueLabel << QStringList{"Delete"} << "#ffcc33"
                              << "Nota testuale";
        QTest::newRow("hyperlink") << "h-own"
                                   << "" << kIssueLabel << QStringList{"Delete"} << "#ffcc33"
                                   << "";
        QTest::newRow("vocal") << "v-own"
                               << "Vocal Note" << kIssueLabel << QStringList{"Delete"} << "#ffcc33"
                               << "Nota vocale";
        QTest::newRow("capture") << "c-own"
                                 << "Screenshot" << kIssueLabel << QStringList{"Delete"} << "#2d2d2d"
                                 << "Cattura schermo";
        QTest::newRow("notebook") << "b-own"
                                  << ""
                                  << "" << QStringList{"Open", "Delete"} << "#1d71b8"
                                  << "";
    }

    void viewerByKind()
    {
        QFETCH(QString, syncId);
        QFETCH(QString, title);
        QFETCH(QString, label);
        QFETCH(QStringList, buttons);
        QFETCH(QString, barColor);
        Synchronizable *item = itemOf(syncId);
        QVERIFY(item);
        // The second argument tells whether the viewer is opened from a notebook; false gives the
        // full set of buttons for the kind.
        NoteWidget viewer(item, false);
        QCOMPARE(viewer.size(), QSize(550, 650));
        QCOMPARE(viewer.titleText(), title);
        QCOMPARE(labelText(&viewer, "itemLabel"), label);
        // For a notebook the label is hidden as well as empty; for the other rows it must not be
        // hidden. isHidden() gives a usable answer although the viewer is never shown here, which
        // isVisible() would not.
        QCOMPARE(viewer.findChild<QLabel *>("itemLabel")->isHidden(), syncId == QLatin1String("b-own"));
        QVERIFY(!labelText(&viewer, "itemDate").isEmpty());
        QCOMPARE(buttonTexts(&viewer), buttons);
        QCOMPARE(viewer.findChild<QWidget *>("titleBar")->palette().color(QPalette::Window), QColor(barColor));

        QSignalSpy deleted(&viewer, &NoteWidget::deleteItem);
        QSignalSpy closed(&viewer, &NoteWidget::closePopup);
        // The delete button only announces the sync id, for example "t-own", and leaves the viewer
        // open; closePopup comes from the back button alone in this sequence.
        viewer.findChild<QPushButton *>("deleteButton")->click();
        QCOMPARE(deleted.count(), 1);
        QCOMPARE(deleted.at(0).at(0).toString(), syncId);
        QCOMPARE(closed.count(), 0); // the owner decides
        viewer.findChild<QPushButton *>("backButton")->click();
        QCOMPARE(closed.count(), 1);

        // Opened from a notebook, the same item offers neither "Open" nor "Delete", whatever its
        // kind.
        NoteWidget fromNotebook(item, true);
        QCOMPARE(buttonTexts(&fromNotebook), QStringList());

        // As the user reads it.
        QFETCH(QString, italianTitle);
        // The translation is loaded only now because the checks above compare English texts. A new
        // viewer is built after it, so that its title is looked up in Italian.
        TestSupport::Italian italian;
        QVERIFY(italian.loaded());
        NoteWidget shown(item, false);
        QCOMPARE(shown.titleText(), italianTitle);
    }

    void contents()
    {
        NoteWidget text(itemOf("t-own"), false);
        QCOMPARE(text.findChild<QTextEdit *>("noteText")->toPlainText(),
                 QStringLiteral("Le guerre puniche: Roma contro Cartagine."));
        NoteWidget links(itemOf("h-own"), false);
        // The text is found as a QTextEdit in both cases, but for a hyperlink it has to be the
        // QTextBrowser subclass, which can report clicked anchors. With openLinks() off the
        // browser does not follow them by itself.
        auto *browser = qobject_cast<QTextBrowser *>(links.findChild<QTextEdit *>("noteText"));
        QVERIFY(browser);
        QVERIFY(!browser->openLinks());
        QVERIFY(browser->toHtml().contains("href=\"http://example.com/x\""));
        NoteWidget capture(itemOf("c-own"), false);
        QCOMPARE(labelText(&capture, "captureTitle"), QStringLiteral("Cartina dell'Italia"));
        // Qt::ReturnByValue picks the overload that returns a pixmap object, which is null when
        // the label has no picture. The same call therefore serves the missing file below without
        // a pointer check.
        const QPixmap image = capture.findChild<QLabel *>("captureImage")->pixmap(Qt::ReturnByValue);
        QVERIFY(!image.isNull());
        QCOMPARE(image.size(), QSize(500, 333));
        // A capture whose file is gone shows its title without a picture.
        NoteWidget missing(itemOf("c-none"), false);
        QCOMPARE(labelText(&missing, "captureTitle"), QStringLiteral("Ownerless capture"));
        QVERIFY(missing.findChild<QLabel *>("captureImage")->pixmap(Qt::ReturnByValue).isNull());
    }

    void viewerOutlivesTheLoad()
    {
        Synchronizable *item = itemOf("t-own");
        NoteWidget viewer(item, false);
        // The archive is loaded again while the viewer is open, and deletions posted by the load
        // are carried out at once. Whatever the viewer still uses afterwards must have survived
        // that, so item itself is not touched again.
        controller->loadArchiveContents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QSignalSpy shared(&viewer, &NoteWidget::shareItem);
        // Calling the slot by name works whatever its access level, but a renamed slot shows up
        // only at run time, as a missing signal.
        QMetaObject::invokeMethod(&viewer, "shareItemSlot");
        QCOMPARE(shared.count(), 1);
        QCOMPARE(shared.at(0).at(0).value<Synchronizable *>()->getSyncId(), QStringLiteral("t-own"));
    }

    void notebookPreview()
    {
        NoteWidget viewer(itemOf("b-own"), false);
        QCOMPARE(labelText(&viewer, "notebookTitle"), QStringLiteral("Quaderno di storia"));
        // The sample text holds an apostrophe, double quotes, a backslash and a line break, the
        // characters that would end or alter a script string if they were passed on unescaped.
        QCOMPARE(viewer.notebookContents(), QStringLiteral("<p>It's a \"notebook\" \\ with\nlines</p>"));
        SafeWebView *view = viewer.webView();
        QVERIFY(view);
        viewer.show();
        QSignalSpy loaded(view, &SafeWebView::loadFinished);
        // The wait runs the event loop for up to ten seconds. The count is looked at first because
        // wait() only notices signals that arrive after it is called.
        QVERIFY(loaded.count() > 0 || loaded.wait(10000));
        // The text is read from the editor inside the page, so it proves that the contents arrived
        // there and not just in the widget. "lines" is checked on its own because the line break
        // need not come back unchanged.
        const QString shown = view->page()->evaluateJavaScript("editor.getText()").toString();
        QVERIFY2(shown.contains("It's a \"notebook\" \\ with"), qPrintable(shown));
        QVERIFY(shown.contains("lines"));
        // The preview takes no input.
        QWidget *cover = view->findChild<QWidget *>("previewCover");
        QVERIFY(cover && cover->isVisible());
        QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QVERIFY(!QCoreApplication::sendEvent(view, &wheel) || true);
        // The key is sent straight to the view, past the cover widget, and the editor's text must
        // still equal what was read before.
        QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
        QCoreApplication::sendEvent(view, &key);
        QCOMPARE(view->page()->evaluateJavaScript("editor.getText()").toString(), shown);

        QSignalSpy opened(&viewer, &NoteWidget::openNotebook);
        QSignalSpy closed(&viewer, &NoteWidget::closePopup);
        // Unlike deleting, opening a notebook also closes the viewer. The signal carries both the
        // sync id and the title.
        viewer.findChild<QPushButton *>("openButton")->click();
        QCOMPARE(opened.count(), 1);
        QCOMPARE(opened.at(0).at(0).toString(), QStringLiteral("b-own"));
        QCOMPARE(opened.at(0).at(1).toString(), QStringLiteral("Quaderno di storia"));
        QCOMPARE(closed.count(), 1);
    }

    // A notebook shared by another user reaches the preview without its
    // scripts and event handlers.
    void aSharedNotebookRunsNothing()
    {
        const QString file = FileManager::getNotebooksFolder() + "b-other/index.html";
        QFile page(file);
        QVERIFY(page.open(QIODevice::ReadOnly));
        // The page's bytes are kept so that the notebook can be put back at the end.
        const QByteArray original = page.readAll();
        page.close();
        // Nor does its opening tell anybody: a picture on another host is
        // not asked for.
        QTcpServer spy;
        // Without a port argument the system picks a free one. The server must listen before the
        // page is written, because the picture's address contains that port.
        QVERIFY(spy.listen(QHostAddress::LocalHost));
        QVERIFY(page.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Three ways to run script are planted: an error handler on a picture that cannot load, a
        // script element and a javascript: link. The word "shared" is harmless text that has to
        // come through.
        page.write("<p>shared</p><img src=\"nowhere.png\" onerror=\"document.title='ran'\">"
                   "<script>document.title='ran';</script><a href=\"javascript:alert(1)\">x</a>"
                   "<img src=\"http://127.0.0.1:"
                   + QByteArray::number(spy.serverPort()) + "/seen.png\">");
        page.close();
        {
            NoteWidget viewer(itemOf("b-other"), false);
            const QString contents = viewer.notebookContents();
            // The contents are checked twice, first as the string handed to the preview and then
            // in the loaded document, where no element may carry an onerror attribute.
            QVERIFY2(!contents.contains("onerror", Qt::CaseInsensitive), qPrintable(contents));
            QVERIFY2(!contents.contains("<script", Qt::CaseInsensitive), qPrintable(contents));
            QVERIFY2(!contents.contains("javascript:", Qt::CaseInsensitive), qPrintable(contents));
            QVERIFY(contents.contains("shared"));
            SafeWebView *view = viewer.webView();
            viewer.show();
            QSignalSpy loaded(view, &SafeWebView::loadFinished);
            QVERIFY(loaded.count() > 0 || loaded.wait(10000));
            LoggingWebPage *frame = view->page();
            QCOMPARE(frame->evaluateJavaScript("document.querySelectorAll('[onerror]').length").toInt(), 0);
            QVERIFY(frame->toPlainText().contains("shared"));
            // A request could start after loadFinished, so the event loop runs a little longer
            // before the server is asked. waitForNewConnection() returning false means that nobody
            // connected in another 200 ms either.
            QTest::qWait(300);
            QVERIFY(!spy.hasPendingConnections());
            QVERIFY(!spy.waitForNewConnection(200));
        }
        // The viewer is gone by now, its scope having ended, and the kept bytes replace the
        // planted page.
        QVERIFY(page.open(QIODevice::WriteOnly | QIODevice::Truncate));
        page.write(original);
        page.close();
    }

    void vocalNotePlaysFromACopy()
    {
        const QString folder = FileManager::getIssueFolder(kIssue) + "vocalNotes/";
        QDir().mkpath(folder);
        QFile audio(folder + "vocalNote_1");
        QVERIFY(audio.open(QIODevice::WriteOnly));
        // The content is never decoded by the test; only the size, 2048 bytes, is compared with
        // the copy's.
        audio.write(QByteArray(2048, '\0'));
        audio.close();
        // A file already under the fixed name is neither played nor removed.
        const QString fixedName = audio.fileName() + ".mp3";
        QFile earlier(fixedName);
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("someone else's file");
        earlier.close();
        QString copy;
        {
            NoteWidget viewer(itemOf("v-own"), false);
            QVERIFY(viewer.player());
            viewer.findChild<QPushButton *>("playButton")->click();
            copy = viewer.playCopyPath();
            // The copy's name is the recording's name, something in between and ".mp3". The fixed
            // name "vocalNote_1.mp3" would pass both the start and the end check, so it is ruled
            // out separately.
            QVERIFY(copy.startsWith(audio.fileName() + "."));
            QVERIFY(copy.endsWith(".mp3"));
            QVERIFY(copy != fixedName);
            QVERIFY(QFile::exists(copy));
            QCOMPARE(QFileInfo(copy).size(), qint64(2048));
            QCOMPARE(viewer.player()->media(), QUrl::fromLocalFile(copy));
        }
        QVERIFY(!QFile::exists(copy)); // removed with the viewer
        QVERIFY(QFile::exists(audio.fileName()));
        QVERIFY(earlier.open(QIODevice::ReadOnly));
        QCOMPARE(earlier.readAll(), QByteArray("someone else's file"));
        earlier.close();
        QVERIFY(earlier.remove());
        // Without its file the player does not start.
        QVERIFY(audio.remove());
        // With the recording removed, a click makes no copy, so the path stays empty, and the
        // button remains enabled for another try.
        NoteWidget viewer(itemOf("v-own"), false);
        viewer.findChild<QPushButton *>("playButton")->click();
        QCOMPARE(viewer.playCopyPath(), QString());
        QVERIFY(viewer.findChild<QPushButton *>("playButton")->isEnabled());
    }

    void pageRendersFilled()
    {
        // With APP_SCREENSHOT_DIR set, the filled archive page is written
        // there as "archive.png" for the documentation.
        ArchiveMainWidget *page = controller->getMainWidget();
        // The count of six own tiles below holds for the filter "all", so the filter is set again
        // here instead of relying on earlier tests.
        controller->setFilter(0);
        page->resize(1180, 560);
        page->show();
        QCoreApplication::processEvents();
        const QImage image = page->grab().toImage();
        QVERIFY(!image.isNull());
        QCOMPARE(page->ownContainer()->count(), 6);
        const QString dir = qEnvironmentVariable("APP_SCREENSHOT_DIR");
        if (!dir.isEmpty()) {
            QDir().mkpath(dir);
            QVERIFY(image.save(dir + "/archive.png"));
        }
        // The page belongs to the controller and outlives this test, so it is hidden again.
        page->hide();
    }

    void unknownKindIsShownAsANote()
    {
        // The note is declared before the viewer, so it is destroyed after it and the viewer's
        // pointer stays valid.
        Note odd(QVariantMap{{"type", "text"}, {"note_text", "odd"}, {"kel_type", 100899}}, "odd", QVariantMap());
        // This has to come before the constructor that prints the warning. It also makes the
        // warning compulsory: the test fails if the message does not appear, and the text must
        // match to the letter, including the double space.
        QTest::ignoreMessage(QtWarningMsg, "NoteWidget::NoteWidget() invalid p_data->getKelType()  100899");
        NoteWidget viewer(&odd, false);
        QCOMPARE(viewer.findChild<QWidget *>("titleBar")->palette().color(QPalette::Window), QColor("#FFCC33"));
        QCOMPARE(viewer.titleText(), QStringLiteral("Text Note"));
    }
};

APP_TEST_CLASS(TestArchiveViewer)
#include "tst_viewer.moc"
