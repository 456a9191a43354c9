/*
 * Tests one NotebookMainWidget with its real editor page, from edits in the page to the files and
 * archive row that a save leaves. The widget is shared by the tests: initTestCase() builds it and
 * waits for the page to load, init() starts a new notebook before each test, and cleanupTestCase()
 * deletes it. Tests act through page scripts, bar buttons or the insert panel's signal, then read
 * back the page, the editing folder and the notebook folder. Anything a test changes in the page's
 * own functions must be restored, because the page lives on.
 */
#include "issuedata/issuefixture.h"
#include "testsupport/testsupport.h"
#include "testsupport_user.h"

#include "foundation/editionconfig.h"
#include "foundation/filemanager.h"
#include "foundation/loggingwebpage.h"
#include "foundation/messagebox.h"
#include "foundation/safewebview.h"
#include "foundation/syncrestype.h"
#include "notebook/insertelementwidget.h"
#include "notebook/notebookcontroller.h"
#include "notebook/notebookmainwidget.h"
#include "notebook/notebooktitlebar.h"
#include "usercontents/archivedbmanager.h"
#include "usercontents/note.h"
#include "usercontents/screencapture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>

// Lets the spies and QVariant::value() carry these pointers; embedAndClean() takes the opened note
// out of a spy this way.
Q_DECLARE_METATYPE(Synchronizable *)
Q_DECLARE_METATYPE(Note *)
Q_DECLARE_METATYPE(ScreenCapture *)

namespace {

// Callers append a file name directly, so the path has to end with a slash.
QString tmpFolder() { return FileManager::getNotebooksTmpFolder(); }

// A missing file and an empty one both give an empty array, so tests for which the difference
// matters also check QFile::exists().
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Creates the parent folders and replaces an existing file. The bytes are on disk on return, as
// the QFile closes when it goes out of scope. A failed QVERIFY records the failure but leaves only
// this helper; the calling test goes on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A missing or malformed file gives an empty object, and toArray() on that gives an empty array.
QJsonValue readJson(const QString &path)
{
    const QJsonDocument d = QJsonDocument::fromJson(readAll(path));
    return d.isArray() ? QJsonValue(d.array()) : QJsonValue(d.object());
}

// The caller owns the note. The file is the attachment to be copied on embedding and stays empty
// for notes without one.
Note *makeNote(const QString &id, const QString &type, const QString &text, const QString &file = QString())
{
    QVariantMap item{{"type", type},
                     {"note_text", text},
                     {"label", "Libro di prova"},
                     {"kel_type", SYNC_RES_TYPE_NOTE},
                     {"associated_file", file}};
    return new Note(item, id, QVariantMap());
}

// The map holds no "kel_type", so the type is set afterwards. The caller owns the capture.
ScreenCapture *makeCapture(const QString &id, const QString &file)
{
    QVariantMap item{{"type", "screencapture"}, {"label", "Cattura"}, {"associated_file", file}};
    auto *c = new ScreenCapture(item, id, QVariantMap());
    c->setKelType(SYNC_RES_TYPE_SCREENSHOT);
    c->setAssociatedFile(file);
    return c;
}

} // namespace

class TestEditor : public QObject
{
    Q_OBJECT

    NotebookMainWidget *w = nullptr;

    // Returns the script's value directly. A script that yields undefined gives an invalid
    // QVariant, which reads as an empty string or false.
    QVariant page(const QString &script) { return w->webPage()->evaluateJavaScript(script); }
    QString html() { return page("getHTML()").toString(); }
    // Lists one attribute of the pictures in document order. Empty values are dropped: "a", "" and
    // "b" join to "a||b" and come back as two items. Lists of two attributes therefore match by
    // index only if each picture has both. The attribute name goes into the script inside single
    // quotes.
    QStringList pageImages(const QString &attr)
    {
        return page("Array.prototype.map.call(innerDoc.getElementsByTagName('img'), function (i) { return "
                    "i.getAttribute('"
                    + attr + "') || ''; }).join('|')")
            .toString()
            .split('|', Qt::SkipEmptyParts);
    }
    // Useful only once the notebook has an id, from a save or an open; with an empty id the path
    // names no notebook's folder.
    QString notebookFolder() { return FileManager::getNotebooksFolder() + w->notebookId() + "/"; }
    // Counts the archive rows stored for this id as a notebook document. A count query returns one
    // row even when nothing matches, so the two at(0) calls are valid.
    int archiveRows(const QString &syncId)
    {
        return Fixture::rows(FileManager::getArchiveDbPath(),
                             "SELECT count(*) FROM contents WHERE sync_id = ? AND type = ?",
                             {syncId, SYNC_RES_TYPE_NOTEBOOK_DOC})
            .at(0)
            .at(0)
            .toInt();
    }
    // A save with the success box answered.
    void save(int expectedBoxes = 1)
    {
        // The recorder has to exist before the save, since it takes the message box and counts it.
        MessageBox::Recorder boxes;
        w->save();
        // On a mismatch this returns from the helper only, so callers still run the lines after
        // save(). With 0 expected, last() is not asked for, as there is no box to read.
        QCOMPARE(boxes.count(), expectedBoxes);
        if (expectedBoxes)
            QCOMPARE(boxes.last().text, QStringLiteral("Salvato con successo"));
    }

private slots:
    void initTestCase()
    {
        qRegisterMetaType<Synchronizable *>("Synchronizable*");
        qRegisterMetaType<Note *>("Note*");
        qRegisterMetaType<ScreenCapture *>("ScreenCapture*");
        // The settings and the user name come before the widget, so its constructor already sees
        // them. The probe points at the local machine, which keeps the run independent of the
        // network.
        EditionConfig::loadForTests(QJsonObject{{"ONLINE_PROBE_URL", "http://127.0.0.1:9/online"}});
        UserTestAccess::setUsername(QStringLiteral("nbuser"));
        w = new NotebookMainWidget;
        // The spy is attached before control returns to the event loop, so the end of the load is
        // not missed.
        QSignalSpy loaded(w->webView(), &SafeWebView::loadFinished);
        w->resize(900, 600);
        w->show();
        QVERIFY(loaded.wait(20000));
        // The signal's argument tells whether the load succeeded; the signal alone would also come
        // for a failed one.
        QVERIFY(loaded.at(0).at(0).toBool());
        // The scripts in the tests call this global object, so without it later failures would be
        // hard to read.
        QCOMPARE(page("typeof editor").toString(), QStringLiteral("object"));
        QCOMPARE(w->titleBar()->getTitle(), QStringLiteral("Titolo del quaderno"));
        QVERIFY(!w->hasNotebookId());
        QVERIFY(w->imageBar()->isHidden());
        QVERIFY(w->insertElementWidget()->isHidden());
    }

    void cleanupTestCase()
    {
        // The widget goes first, so its destructor still finds the manager in place.
        delete w;
        ArchiveDbManager::destroy();
    }

    // Runs before each test and before each data row. It drops the notebook id and resets the
    // title, but saved folders stay on disk, so a test must not assume an empty notebooks folder.
    void init() { w->newNotebook(); }

    // An edit made in the page reaches "index.html" of a new notebook folder.
    void firstSaveOfNewNotebook()
    {
        page("editor.insertText(0, 'Ciao mondo')");
        QSignalSpy updated(w, &NotebookMainWidget::archiveContentsUpdated);
        save();
        QVERIFY(w->hasNotebookId());
        // The first save creates the id: 32 lowercase hexadecimal digits. It also names the
        // folder, so the descriptor's "id" and "path" are equal.
        QVERIFY(QRegularExpression("^[0-9a-f]{32}$").match(w->notebookId()).hasMatch());
        QCOMPARE(updated.count(), 1);
        const QByteArray stored = readAll(notebookFolder() + "index.html");
        QVERIFY(stored.contains("Ciao mondo"));
        // The file holds exactly what getHTML() returns, encoded as UTF-8.
        QCOMPARE(QString::fromUtf8(stored), html());
        const QJsonObject d = readJson(notebookFolder() + "descriptor.json").toObject();
        QCOMPARE(d.value("title").toString(), QStringLiteral("Titolo del quaderno"));
        QCOMPARE(d.value("id").toString(), w->notebookId());
        QCOMPARE(d.value("path").toString(), w->notebookId());
        QCOMPARE(readJson(notebookFolder() + "archive.json").toArray(), QJsonArray());
        // readJson() would give an empty array for a missing file too; the trailing newline shows
        // that the file was really written.
        QVERIFY(readAll(notebookFolder() + "archive.json").endsWith("\n"));
        QCOMPARE(archiveRows(w->notebookId()), 1);

        // A second save keeps the id and the one archive row.
        const QString id = w->notebookId();
        // Saving again has to update the same folder and the same archive row; a new id would
        // leave a second copy in the archive.
        page("editor.insertText(0, 'Di nuovo ')");
        save();
        QCOMPARE(w->notebookId(), id);
        QCOMPARE(archiveRows(id), 1);
        QVERIFY(readAll(notebookFolder() + "index.html").contains("Di nuovo"));

        // After newNotebook the next save takes a fresh id; the old folder stays.
        w->newNotebook();
        QVERIFY(!w->hasNotebookId());
        QCOMPARE(w->titleBar()->getTitle(), QStringLiteral("Titolo del quaderno"));
        save();
        QVERIFY(w->notebookId() != id);
        QVERIFY(QFile::exists(FileManager::getNotebooksFolder() + id + "/index.html"));
    }

    void titleGoesToDescriptor()
    {
        // The quotes have to be escaped in the descriptor. Reading it with a JSON parser gives the
        // title back only if they were.
        w->titleBar()->setTitle(QStringLiteral("Storia \"moderna\""));
        MessageBox::Recorder boxes;
        w->titleBar()->saveButton()->click();
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(readJson(notebookFolder() + "descriptor.json").toObject().value("title").toString(),
                 QStringLiteral("Storia \"moderna\""));
    }

    // Opening gives the page the stored HTML unchanged, quotes and all (not
    // the text handed in), and a save of the opened notebook writes back
    // into its own folder.
    void openRoundTrip()
    {
        const QString id = QStringLiteral("0123456789abcdef0123456789abcdef");
        const QString stored = FileManager::getNotebooksFolder() + id + "/";
        // Starts from an empty folder, as the id is fixed and files left there would mix with the
        // ones written below.
        QDir(stored).removeRecursively();
        // Apostrophe, backslash, double quotes and U+2028 (a line separator) are characters that
        // can end or alter a JavaScript string, so they show whether the HTML reaches the page
        // properly escaped.
        const QString text = QStringLiteral("<div>l'apostrofo \\ \"doppie\" </div><div>riga\u2028due</div>");
        writeFile(stored + "index.html", text.toUtf8());
        writeFile(stored + "archive.json",
                  R"([{"id":"n1","contentType":"text","creationDate":7,"text":"t","issueLabel":"L","files":[]}])");
        w->openNotebook(id, QStringLiteral("Aperto"), QStringLiteral("<div>x</div>"));
        QCOMPARE(w->notebookId(), id);
        QVERIFY(w->hasNotebookId());
        QCOMPARE(w->titleBar()->getTitle(), QStringLiteral("Aperto"));
        QVERIFY(html().contains(QStringLiteral("l'apostrofo \\ \"doppie\"")));
        // Opening copies the notebook's files into the editing folder, where the page looks for
        // its pictures.
        QVERIFY(QFile::exists(tmpFolder() + "archive.json"));
        bool listed = false;
        for (const QJsonObject &e : w->archiveEntries())
            listed = listed || e.value("id").toString() == "n1";
        QVERIFY(listed);

        page("editor.insertText(0, 'Aggiunto ')");
        save();
        QCOMPARE(w->notebookId(), id);
        // The text was inserted at position 0, so it must stand directly before the stored
        // beginning. This shows that the page was edited from the stored HTML.
        QVERIFY(readAll(stored + "index.html").contains("Aggiunto l'apostrofo"));
        // The page shows no image of n1: the save drops its entry.
        QCOMPARE(readJson(stored + "archive.json").toArray(), QJsonArray());
    }

    void openRefusesUnsafeIds_data()
    {
        // An id becomes part of a folder path: ".." and "../other" would lead out of the notebooks
        // folder, and an empty one would name no folder of its own.
        QTest::addColumn<QString>("id");
        QTest::newRow("empty") << QString();
        QTest::newRow("tmp") << "tmp";
        QTest::newRow("parent") << "..";
        QTest::newRow("path") << "../other";
    }

    void openRefusesUnsafeIds()
    {
        QFETCH(QString, id);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("openNotebook\\(\\) refused"));
        w->openNotebook(id, "x", "<div>x</div>");
        // A refused open must leave no id behind, or the next save would write to the refused
        // folder.
        QVERIFY(!w->hasNotebookId());
        QVERIFY(w->notebookId().isEmpty());
    }

    // Formatting requests reach the page; the page's selection report sets the bar.
    void toolBarBridge()
    {
        page("editor.insertText(0, 'grassetto')");
        // The word has 9 letters, so 0 to 9 selects all of it.
        page("editor.focus(); editor.setSelection(0, 9)");
        w->toolBar()->boldButton()->click();
        QVERIFY(html().contains("<b>grassetto</b>"));
        // The button is switched off by hand, so that finding it checked below can only come from
        // the page's report.
        w->toolBar()->setBold(false);
        // The selection is moved twice so that it really changes and the page reports it.
        // Positions 2 to 5 lie inside the bold word.
        page("editor.setSelection(0, 1); editor.setSelection(2, 5)");
        QVERIFY(w->toolBar()->boldButton()->isChecked());
        w->toolBar()->alignCenterButton()->click();
        QVERIFY(html().contains("text-align: center"));
        page("editor.setSelection(0, 1); editor.setSelection(2, 3)");
        QVERIFY(w->toolBar()->alignCenterButton()->isChecked());
        QVERIFY(!w->toolBar()->alignLeftButton()->isChecked());
        w->toolBar()->sizeCombo()->setCurrentText("24");
        QVERIFY(html().contains("24pt"));
        w->toolBar()->colorCombo()->setCurrentIndex(7);
        // Both spellings are accepted, because the spaces after the commas depend on how the page
        // writes out the style.
        QVERIFY(html().contains("rgb(222, 1, 20)") || html().contains("rgb(222,1,20)"));
        w->toolBar()->numberedListButton()->click();
        QVERIFY(html().contains("<ol>"));
    }

    void selectionReports_data()
    {
        // The expected values depend on the state that selectionReports() sets first: bold on,
        // center on, "EasyReading", color 3.
        QTest::addColumn<QString>("report");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("left");
        QTest::addColumn<QString>("font");
        QTest::addColumn<int>("color");
        // An empty object and text that is not JSON leave the bar untouched, so these rows repeat
        // the starting state.
        QTest::newRow("empty object") << "{}" << true << false << "EasyReading" << 3;
        QTest::newRow("not json") << "nope" << true << false << "EasyReading" << 3;
        // A report with content resets what it lacks: no font gives "Serif", no color gives entry
        // 0. "justify" has no button of its own here and shows as left.
        QTest::newRow("justify") << R"({"alignment":"justify","isBold":false})" << false << true << "Serif" << 0;
        // Without an alignment the bar falls back to left. "Georgia" is not listed and becomes
        // "Serif", while 0,8,99 matches color 3.
        QTest::newRow("no alignment") << R"({"isBold":true,"font":"Georgia","color":{"red":0,"green":8,"blue":99}})"
                                      << true << true << "Serif" << 3;
    }

    void selectionReports()
    {
        QFETCH(QString, report);
        QFETCH(bool, bold);
        QFETCH(bool, left);
        QFETCH(QString, font);
        QFETCH(int, color);
        NotebookToolBar *bar = w->toolBar();
        bar->setBold(true);
        bar->setAlignLeft(false);
        bar->setAlignCenter(true);
        bar->setFontType("EasyReading");
        bar->setFontColor(0, 8, 99);
        QSignalSpy requests(bar, &NotebookToolBar::actionRequested);
        w->updateToolbarFromSelection(report);
        QCOMPARE(bar->boldButton()->isChecked(), bold);
        QCOMPARE(bar->alignLeftButton()->isChecked(), left);
        // In each row exactly one of left and center is checked, so one expected value covers
        // both.
        QCOMPARE(bar->alignCenterButton()->isChecked(), !left);
        QCOMPARE(bar->fontCombo()->currentText(), font);
        QCOMPARE(bar->colorCombo()->currentIndex(), color);
        // Showing a report must not send requests, or the page would be told to format the text
        // that it has just described.
        QVERIFY(requests.isEmpty());
    }

    void pageAlerts()
    {
        QSignalSpy other(w, &NotebookMainWidget::alert);
        page(R"(alert('imgSelected://{"id":"IMG_9","contentID":"c1","src":"text_note.png","isBig":true}'))");
        QVERIFY(w->imageBar()->isVisible());
        QCOMPARE(w->imageBar()->imageId(), QStringLiteral("IMG_9"));
        QCOMPARE(w->imageBar()->imageContentId(), QStringLiteral("c1"));
        QVERIFY(w->imageBar()->isShownBig());
        // After a cut the bar stays for the paste.
        w->imageBar()->cutButton()->click();
        page(R"(alert('imgDeselected://{"id":"IMG_9"}'))");
        QVERIFY(w->imageBar()->isVisible());
        // Ends the pending paste. The same deselection message, ignored a moment ago, now hides
        // the bar and clears its image.
        w->imageBar()->resetButtons();
        page(R"(alert('imgDeselected://{"id":"IMG_9"}'))");
        QVERIFY(w->imageBar()->isHidden());
        QCOMPARE(w->imageBar()->imageId(), QString());
        page("alert('qualcosa')");
        // Just one alert came out: the three image messages were handled and not passed on.
        QCOMPARE(other.count(), 1);
        QCOMPARE(other.at(0).at(0).toString(), QStringLiteral("qualcosa"));
    }

    void insertPanelSlots()
    {
        // The menu position matches the panel page: action 0 opens page 0 (textual), action 2
        // opens page 2 (vocal). The second choice switches the page and keeps the panel open.
        w->toolBar()->addElementButton()->menu()->actions().at(0)->trigger();
        QVERIFY(w->insertElementWidget()->isVisible());
        QCOMPARE(w->insertElementWidget()->pageStack()->currentIndex(), 0);
        w->toolBar()->addElementButton()->menu()->actions().at(2)->trigger();
        QVERIFY(w->insertElementWidget()->isVisible());
        QCOMPARE(w->insertElementWidget()->pageStack()->currentIndex(), 2);
        w->hideInsertElementWidget();
        QVERIFY(w->insertElementWidget()->isHidden());
    }

    // Text, vocal notes and a screen capture embedded, saved, then removed
    // from the page and saved again.
    void embedAndClean()
    {
        const QString media = QDir::homePath() + "/media/";
        QDir().mkpath(media);
        writeFile(media + "voce.m4a", "AUDIO");
        // A real picture is needed, because the page is asked below whether its images loaded with
        // a width above 0.
        QImage capture(8, 8, QImage::Format_RGB32);
        capture.fill(Qt::red);
        QVERIFY(capture.save(media + "cattura.png"));
        // No picture in the page uses these two files, so they show what the save's cleanup takes
        // away.
        writeFile(tmpFolder() + "vecchia.JPG", "x");
        writeFile(tmpFolder() + "vecchia.jpeg", "x");

        QScopedPointer<Note> text(makeNote("aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", "text", "testo della nota"));
        QScopedPointer<Note> vocal(makeNote("bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb", "vocal", "", media + "voce.m4a"));
        QScopedPointer<ScreenCapture> shot(makeCapture("cccccccccccccccccccccccccccccccc", media + "cattura.png"));
        InsertElementWidget *panel = w->insertElementWidget();
        // Emitting the panel's signal does what a double-click on a tile does. The same note goes
        // in twice on purpose: it gives two pictures but must give a single archive entry.
        emit panel->addItemToNotebook(text.data());
        emit panel->addItemToNotebook(text.data());
        emit panel->addItemToNotebook(vocal.data());
        emit panel->addItemToNotebook(shot.data());
        QVERIFY(panel->isHidden());
        // Two pictures for the text note, one for the vocal note and one for the capture.
        QCOMPARE(pageImages("src").size(), 4);
        QCOMPARE(pageImages("contentID").count(text->getSyncId()), 2);
        // Notes are shown by a picture common to their type, while the audio file and the capture
        // are copied under their own names.
        QVERIFY(QFile::exists(tmpFolder() + "text_note.png"));
        QVERIFY(QFile::exists(tmpFolder() + "vocal_note.png"));
        QCOMPARE(readAll(tmpFolder() + "voce.m4a"), QByteArray("AUDIO"));
        QVERIFY(QFile::exists(tmpFolder() + "cattura.png"));
        // The page finds the pictures in the editing folder.
        QTRY_VERIFY(page("Array.prototype.every.call(innerDoc.getElementsByTagName('img'), function (i) { return "
                         "i.complete && i.naturalWidth > 0; })")
                        .toBool());

        save();
        QJsonArray entries = readJson(notebookFolder() + "archive.json").toArray();
        // Four pictures make two entries: the text note counts once, and the capture has no entry,
        // only its file.
        QCOMPARE(entries.size(), 2);
        QCOMPARE(entries.at(0).toObject().value("id").toString(), text->getSyncId());
        QCOMPARE(entries.at(0).toObject().value("contentType").toString(), QStringLiteral("text"));
        QCOMPARE(entries.at(0).toObject().value("text").toString(), QStringLiteral("testo della nota"));
        QCOMPARE(entries.at(0).toObject().value("issueLabel").toString(), QStringLiteral("Libro di prova"));
        // A note of type "vocal" is stored with the content type "audio".
        QCOMPARE(entries.at(1).toObject().value("contentType").toString(), QStringLiteral("audio"));
        QCOMPARE(entries.at(1).toObject().value("files").toArray(), QJsonArray{"voce.m4a"});
        for (const char *f : {"text_note.png", "vocal_note.png", "voce.m4a", "cattura.png", "index.html"})
            QVERIFY2(QFile::exists(notebookFolder() + f), f);
        // Cleanup removes unused files ending in ".jpg" in upper case too, but leaves ".jpeg"
        // files alone.
        QVERIFY(!QFile::exists(tmpFolder() + "vecchia.JPG"));
        QVERIFY(QFile::exists(tmpFolder() + "vecchia.jpeg"));

        // The note opens from its image.
        QSignalSpy shown(w, &NotebookMainWidget::showNotebookAttachment);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("'method' is empty"));
        // The content id makes open look the note up in the archive entries instead of showing a
        // capture.
        w->imageBar()->setImage("IMG_x", vocal->getSyncId(), "vocal_note.png", true);
        w->imageBar()->openButton()->click();
        QCOMPARE(shown.count(), 1);
        // The signal hands over a newly built item, which the scoped pointer deletes here.
        QScopedPointer<Synchronizable> opened(shown.at(0).at(0).value<Synchronizable *>());
        QCOMPARE(opened->getKelType(), int(SYNC_RES_TYPE_NOTE));
        QCOMPARE(opened->getType(), QStringLiteral("audio"));
        // The rebuilt note points at the copy in the editing folder and not at the original in the
        // media folder.
        QCOMPARE(opened->getAssociatedFile(), tmpFolder() + "voce.m4a");
        QVERIFY(w->createItemFromArchiveEntry("nessuno") == nullptr);

        // The vocal note and the capture leave the page.
        const QStringList ids = pageImages("id");
        const QStringList srcs = pageImages("src");
        for (int i = 0; i < ids.size(); ++i)
            if (srcs.at(i) != "text_note.png")
                page("deleteImageWithID('" + ids.at(i) + "')");
        QCOMPARE(pageImages("src"), (QStringList{"text_note.png", "text_note.png"}));
        save();
        entries = readJson(notebookFolder() + "archive.json").toArray();
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries.at(0).toObject().value("id").toString(), text->getSyncId());
        // What the page no longer shows goes from the notebook folder and from the editing folder;
        // a copy left in the latter could come back with the next save.
        for (const char *f : {"vocal_note.png", "voce.m4a", "cattura.png"}) {
            QVERIFY2(!QFile::exists(notebookFolder() + f), f);
            QVERIFY2(!QFile::exists(tmpFolder() + f), f);
        }
        QVERIFY(QFile::exists(notebookFolder() + "text_note.png"));
    }

    void embedFailures()
    {
        // The attachment does not exist, so the copy fails. The note must then leave neither a
        // picture nor an archive entry, as both would refer to a missing file.
        QScopedPointer<Note> vocal(makeNote("dddddddddddddddddddddddddddddddd", "audio", "", "/nonexistent/x.m4a"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Unable to copy vocal note attachment"));
        const int before = pageImages("src").size();
        emit w->insertElementWidget()->addItemToNotebook(vocal.data());
        QCOMPARE(pageImages("src").size(), before);
        for (const QJsonObject &e : w->archiveEntries())
            QVERIFY(e.value("id").toString() != vocal->getSyncId());

        // "screencapture" is not a valid type for a Note; captures have a class of their own.
        QScopedPointer<Note> odd(makeNote("eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee", "screencapture", ""));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Invalid note type"));
        emit w->insertElementWidget()->addItemToNotebook(odd.data());
        QCOMPARE(pageImages("src").size(), before);
    }

    // A page that fails to list its images must not make the save delete
    // the files and entries that "index.html" still shows.
    void failedPageListKeepsFiles()
    {
        QScopedPointer<Note> text(makeNote("ffffffffffffffffffffffffffffffff", "text", "resta"));
        emit w->insertElementWidget()->addItemToNotebook(text.data());
        // The two functions fail in different ways: one throws, the other returns a number instead
        // of a list. The originals are kept on the window object to be put back.
        page("window.savedSrc = getImgsSrcList; window.savedIds = getImgsContentIDList;"
             "getImgsSrcList = function () { throw 'broken'; }; getImgsContentIDList = function () { return 5; };");
        // Announced twice, once for each broken function, as each call covers one message.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("No list from the page"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("No list from the page"));
        save();
        // Restored before the checks: a failing QVERIFY returns at once and would leave the page
        // broken for the tests that follow.
        page("getImgsSrcList = window.savedSrc; getImgsContentIDList = window.savedIds;");
        QVERIFY(QFile::exists(notebookFolder() + "text_note.png"));
        const QJsonArray entries = readJson(notebookFolder() + "archive.json").toArray();
        bool kept = false;
        for (const QJsonValue &e : entries)
            kept = kept || e.toObject().value("id").toString() == text->getSyncId();
        QVERIFY(kept);
    }

    // Cut and paste through the image bar moves a picture and keeps its id.
    void imageBarBridge()
    {
        QScopedPointer<Note> text(makeNote("99999999999999999999999999999999", "text", "da spostare"));
        // Empties the page, so the note's picture is the only one and pageImages() can be compared
        // with a single id.
        page("setHTML('')");
        page("editor.insertText(0, 'abcdef')");
        emit w->insertElementWidget()->addItemToNotebook(text.data());
        // value(0) gives an empty string when there is no picture, so the next check fails cleanly
        // instead of reading past the list.
        const QString id = pageImages("id").value(0);
        QVERIFY(id.startsWith("IMG_"));
        // Clicking the picture in the page makes it send the selection message that opens the bar.
        page("innerDoc.getElementById('" + id + "').click()");
        QVERIFY(w->imageBar()->isVisible());
        QCOMPARE(w->imageBar()->imageId(), id);
        w->imageBar()->cutButton()->click();
        QVERIFY(pageImages("id").isEmpty());
        QVERIFY(w->imageBar()->isVisible()); // waiting for the paste
        // Puts the cursor after "abc", away from where the picture was cut. Paste takes its place
        // from the page's selection.
        page("editor.focus(); editor.setSelection(3, 3)");
        w->imageBar()->pasteButton()->click();
        QVERIFY(w->imageBar()->isHidden());
        QCOMPARE(pageImages("id"), QStringList{id});
        QCOMPARE(pageImages("contentID"), QStringList{text->getSyncId()});

        // Size toggles the picture's class; delete removes it.
        page("innerDoc.getElementById('" + id + "').click()");
        w->imageBar()->sizeButton()->click();
        // Compares page and bar with each other, not with a fixed size, so the check holds
        // whichever size the picture started with.
        QCOMPARE(page("innerDoc.getElementById('" + id + "').classList.contains('imgBig')").toBool(),
                 w->imageBar()->isShownBig());
        page("innerDoc.getElementById('" + id + "').click()");
        w->imageBar()->deleteButton()->click();
        QVERIFY(pageImages("id").isEmpty());
        QVERIFY(w->imageBar()->isHidden());
    }

    // Without the page's HTML the save stops: the stored notebook stays.
    void saveWithoutPageContent()
    {
        page("editor.insertText(0, 'conservato')");
        save();
        // Keeps the path now, so the check at the end reads the folder of this first save whatever
        // happens to the id.
        const QString folder = notebookFolder();
        // With no function to call, the page gives no HTML. Writing that result would replace the
        // stored text with nothing.
        page("window.savedGetHTML = getHTML; getHTML = undefined;");
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("notebook not saved"));
        QSignalSpy updated(w, &NotebookMainWidget::archiveContentsUpdated);
        // No success box may appear when nothing was saved.
        save(0);
        page("getHTML = window.savedGetHTML;");
        QCOMPARE(updated.count(), 0);
        QVERIFY(readAll(folder + "index.html").contains("conservato"));
    }

    // "Apri" on a picture without content id shows the capture of the
    // editing folder in a window of its own; a name from outside the
    // folder shows nothing.
    void screenCaptureWindow_data()
    {
        QTest::addColumn<QString>("src");
        QTest::addColumn<bool>("shown");
        QTest::newRow("capture") << "finestra.png" << true;
        QTest::newRow("outside") << "../finestra.png" << false;
    }

    void screenCaptureWindow()
    {
        QFETCH(QString, src);
        QFETCH(bool, shown);
        // Written for both rows, so the file does exist in the editing folder. The 10 by 6 size
        // identifies the picture in the window.
        QImage capture(10, 6, QImage::Format_RGB32);
        capture.fill(Qt::blue);
        QVERIFY(capture.save(tmpFolder() + "finestra.png"));
        if (!shown)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("refused file name"));
        w->imageBar()->setImage("IMG_s", "", src, true);
        w->imageBar()->openButton()->click();
        QScrollArea *window = nullptr;
        // Windows are found by title, and only visible ones count, so one already closed is passed
        // over.
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top->windowTitle() == QLatin1String("Screen Capture") && top->isVisible())
                window = qobject_cast<QScrollArea *>(top);
        // A window opens in both cases; for a refused name its label just has no picture.
        QVERIFY(window);
        const QLabel *label = window->widget()->findChild<QLabel *>();
        QVERIFY(label);
        QCOMPARE(!label->pixmap(Qt::ReturnByValue).isNull(), shown);
        if (shown)
            QCOMPARE(label->pixmap(Qt::ReturnByValue).size(), QSize(10, 6));
        window->close();
        // Carries out a deletion that close() has posted, which would otherwise wait for the event
        // loop, so the next row starts without the old window.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void copyAllNotebookFiles()
    {
        const QString base = QDir::homePath() + "/copytest/";
        QDir(base).removeRecursively();
        writeFile(base + "to/old.txt", "old");
        // A missing source is refused before the target is touched, so "old.txt" survives.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Unexisting temp dir"));
        QVERIFY(!w->copyAllNotebookFiles(base + "missing", base + "to"));
        QVERIFY(QFile::exists(base + "to/old.txt"));

        writeFile(base + "from/a.txt", "a");
        writeFile(base + "from/sub/b.txt", "b");
        // The target ends up with just the source's top-level files: "old.txt" is gone and "sub"
        // is not copied, which leaves only "a.txt".
        QVERIFY(w->copyAllNotebookFiles(base + "from", base + "to"));
        QCOMPARE(QDir(base + "to").entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"a.txt"});
    }

    void archiveEntries()
    {
        // Entries may already be present, so the checks compare with this count and not with 0.
        const int before = w->archiveEntries().size();
        w->addArchiveEntry("z1", "text", 1, "uno", "L", {});
        // A second entry with a known id is ignored: the count grows by one and the text stays
        // "uno".
        w->addArchiveEntry("z1", "text", 2, "due", "L", {});
        QCOMPARE(w->archiveEntries().size(), before + 1);
        QCOMPARE(w->archiveEntries().last().value("text").toString(), QStringLiteral("uno"));
        w->removeArchiveEntry("z1");
        // Removing an id that is no longer there changes nothing.
        w->removeArchiveEntry("z1");
        QCOMPARE(w->archiveEntries().size(), before);
        // Valid JSON, but an object where a list is expected. Neither this nor a missing file may
        // change the entries in memory.
        writeFile(QDir::homePath() + "/notarray.json", R"({"id":"q"})");
        w->loadArchiveJson(QDir::homePath() + "/notarray.json");
        w->loadArchiveJson(QDir::homePath() + "/missing.json");
        QCOMPARE(w->archiveEntries().size(), before);
    }

    void controller()
    {
        NotebookController c;
        QVERIFY(c.getMainWidget());
        // One item for each of the four lists, plus a note whose type fits none of them.
        QScopedPointer<Note> text(makeNote("t1", "text", "x")), link(makeNote("h1", "hyperlink", "http://x")),
            audio(makeNote("a1", "audio", "")), odd(makeNote("o1", "screencapture", ""));
        QScopedPointer<ScreenCapture> shot(makeCapture("s1", "/x.png"));
        c.clearArchiveItemsList();
        c.addArchiveItemToList(text.data());
        c.addArchiveItemToList(link.data());
        c.addArchiveItemToList(audio.data());
        c.addArchiveItemToList(shot.data());
        QTest::ignoreMessage(QtWarningMsg,
                             "NotebookController::addArchiveItemToList() Invalid note type \"screencapture\"");
        c.addArchiveItemToList(odd.data());
        c.addStretchToLists();
        InsertElementWidget *panel = c.getMainWidget()->insertElementWidget();
        // Each list holds one tile and one stretch, so 2. The refused note would have made one of
        // them 3.
        for (int i = 0; i < 4; ++i)
            QCOMPARE(panel->listLayout(i)->count(), 2);

        QSignalSpy notes(&c, &NotebookController::showNote);
        QSignalSpy shots(&c, &NotebookController::showScreenCapture);
        // A null item is ignored. The others are sorted by kind: the capture goes to
        // showScreenCapture and the note to showNote, one signal each, with true as second
        // argument.
        c.showNotebookAttachment(nullptr);
        c.showNotebookAttachment(shot.data());
        c.showNotebookAttachment(text.data());
        QCOMPARE(shots.count(), 1);
        QCOMPARE(shots.at(0).at(1).toBool(), true);
        QCOMPARE(notes.count(), 1);
        QCOMPARE(notes.at(0).at(1).toBool(), true);
    }
};

APP_TEST_CLASS(TestEditor)

#include "tst_editor.moc"
