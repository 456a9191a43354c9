// Synchronisation across users: the student's contents go to the
// class-management server, stay out of the teacher's sight, and come back to
// the student on a data folder that has never seen them.

#include "tst_sessions.h"

#include "annotations/backdrawwidget.h"
#include "annotations/overlaytextpopup.h"
#include "annotations/vocalnotepopup.h"
#include "articles/richtextcontroller.h"
#include "articles/richtextmainwidget.h"
#include "extras/quizorasdbmanager.h"
#include "foundation/filemanager.h"
#include "foundation/loggingwebpage.h"
#include "foundation/messagebox.h"
#include "foundation/safewebview.h"
#include "foundation/syncrestype.h"
#include "issuedata/issuemanager.h"
#include "notebook/notebookmainwidget.h"
#include "readercontroller/readercontroller.h"
#include "readerscreen/bars/readertoolpopupbar.h"
#include "readerscreen/bookmarkpopup.h"
#include "readerscreen/noteinplace.h"
#include "readerscreen/notelistpopup.h"
#include "readerscreen/notepopup.h"
#include "readerscreen/readermainwidget.h"
#include "readerscreen/readerscreencapturetoolpopupbar.h"
#include "readerscreen/scene/readerview.h"
#include "readerscreen/screencapturepopup.h"
#include "samplepublisher/cm_routes.h"
#include "shell/applicationpass.h"
#include "shell/appmainwindow.h"
#include "shell/mastercontroller.h"
#include "shell/startupseams.h"
#include "sync/sync.h"
#include "testsupport/publisher.h"
#include "testsupport/testsupport.h"
#include "usercontents/usercontentwriter.h"

#include <QDir>
#include <QGraphicsScene>
#include <QStackedWidget>
#include <QtDebug>
#include <QtTest>

using namespace Sessions;

namespace {

const QVariantMap PEN_PATH{
    {"path_type", "pen"}, {"color", "0,0,255"}, {"alpha_channel", "255"}, {"weight", 3}, {"points", "0.3,0.3,0.4,0.5"}};
// The store tells a marker from a pen by its alpha channel.
const QVariantMap MARKER_PATH{{"path_type", "pen"},
                              {"color", "255,0,0"},
                              {"alpha_channel", "130"},
                              {"weight", 12},
                              {"points", "0.1,0.1,0.2,0.2,0.3,0.2"}};
const QString NOTE_TEXT = QStringLiteral("Ripassare il capitolo");
const QString BOOKMARK_LABEL = QStringLiteral("Capitolo uno");
const QString OVERLAY_TEXT = QStringLiteral("Da ricordare");
const QString ARTICLE_NOTE_TEXT = QStringLiteral("Rileggere il riassunto");
const QString EDITED_NOTE_TEXT = QStringLiteral("Ripassato il capitolo");
const QString EDITED_ARTICLE_NOTE_TEXT = QStringLiteral("Riletto il riassunto");
// The article page's serialised form of its markers, stored as it is.
const QString ARTICLE_MARKERS = QStringLiteral("type:textContent|12$40$1$marker-yellow$");
const QString CAPTURE_TITLE = QStringLiteral("Cattura del capitolo");
const QString NOTEBOOK_TEXT = QStringLiteral("Quaderno di storia");
// What the recorder leaves in the book's folder of recordings.
const QByteArray RECORDING = QByteArrayLiteral("recorded sound");
// The sample book's test page reports the right answers so.
const QString TEST_REPORT_TEXT = QStringLiteral("Risposte corrette");

// A user's confirmed resources on the server, by name (the sync id).
QMap<QString, CmResources::Resource> serverResources(const char *userId)
{
    QMap<QString, CmResources::Resource> out;
    for (const CmResources::Resource &r : CmResources::all())
        if (r.owner == userId)
            out.insert(QString::fromStdString(r.name), r);
    return out;
}

// The columns of a user-content row that tell what the user made.
QVariantMap madeColumns(const QVariantMap &row)
{
    static const QStringList columns{"table",   "type",   "location", "page_id", "article_id", "note_text",
                                     "inplace", "x",      "y",        "label",   "color",      "alpha_channel",
                                     "weight",  "points", "body",     "rect",    "timestamp",  "serialized_markers"};
    QVariantMap out;
    for (const QString &c : columns)
        if (row.contains(c))
            out.insert(c, row.value(c).toString());
    // Points travel as single-precision numbers: compared to six digits.
    if (row.contains(QStringLiteral("points"))) {
        QStringList points;
        for (const QString &p : row.value(QStringLiteral("points")).toString().split(QLatin1Char(',')))
            points << QString::number(double(p.toFloat()), 'g', 6);
        out.insert(QStringLiteral("points"), points.join(QLatin1Char(',')));
    }
    return out;
}

// The visible popup of a kind among the window's.
template <class T>
T *visiblePopup(QWidget *window)
{
    for (T *popup : window->findChildren<T *>())
        if (popup->isVisible())
            return popup;
    return nullptr;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The top-level web view that is shown (the reader's test view).
SafeWebView *shownWebView()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *view = qobject_cast<SafeWebView *>(w); view && view->isVisible())
            return view;
    return nullptr;
}

// A digital test of the open book that a student may take.
QString studentTestArea()
{
    const QMap<QString, QVariantMap> areas = IssueManager::getInstance()->getAreas();
    for (auto it = areas.cbegin(); it != areas.cend(); ++it)
        if (it->value("extra_type").toString() == QLatin1String("quizora")
            && it->value("restricted").toString() != QLatin1String("true"))
            return it.key();
    return QString();
}

// A notebook editor of the test's own, its page loaded (this edition opens
// the editor from no screen of the shell).
std::unique_ptr<NotebookMainWidget> notebookEditor()
{
    auto editor = std::make_unique<NotebookMainWidget>();
    editor->resize(900, 600);
    editor->show();
    // A second editor may find its page loaded from the cache at once.
    LoggingWebPage *frame = editor->webPage();
    if (!TestSupport::waitUntil(
            [frame] { return frame->evaluateJavaScript(QStringLiteral("typeof getHTML")).toString() == "function"; },
            20000))
        return nullptr;
    return editor;
}

// The side of the spread that shows the book's first page: the right one
// when the reader opens on a spread with an empty left side.
PagePosition firstPageSide(ReaderController *reader)
{
    return reader->getCurrentPageId(PagePositionLeft).isEmpty() ? PagePositionRight : PagePositionLeft;
}

} // namespace

void TestSessions::initTestCase()
{
    // As the entry does first.
    FileManager::makeNewFilesOwnerOnly();
    ApplicationShell::installStartupSeams();
    m_firstHome = QDir::homePath();
    QDir(dataFolder()).removeRecursively();
    m_secondHome = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/sessions-home-XXXXXX"));
    QVERIFY(m_secondHome->isValid());
    CmResources::clear();
}

void TestSessions::cleanupTestCase() { useHome(m_firstHome); }

void TestSessions::cleanup()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // A step that failed half-way may have left its user logged in.
    if (QTest::currentTestFailed())
        QFile::remove(dataFolder() + QStringLiteral("/files/") + FileManager::getCredentialsFileName());
}

bool TestSessions::makeContents(ReaderController *reader)
{
    const PagePosition side = firstPageSide(reader);
    ReaderMainWidget *screen = reader->getMainWidget();
    IssueManager *issue = IssueManager::getInstance();
    QMainWindow *window = qobject_cast<QMainWindow *>(screen->window());
    SESSIONS_EXPECT(window);
    const QString pageId = reader->getCurrentPageId(side);
    SESSIONS_EXPECT(!pageId.isEmpty());

    // A text note placed on the page.
    emit screen->insertNote(side, QStringLiteral("text"));
    NotePopup *editor = window->findChild<NotePopup *>();
    SESSIONS_EXPECT(editor && editor->isVisible());
    emit editor->newPageNoteInplace(pageId, NOTE_TEXT, QStringLiteral("text"));
    emit editor->closePopup();
    const QList<QVariantMap> notes = issue->getTextNotesByPage(pageId);
    SESSIONS_EXPECT(notes.size() == 1);
    m_made.note = notes.at(0).value("sync_id").toString();

    // A bookmark with its label.
    emit screen->bookmarkToggled(side, true);
    BookmarkPopup *bookmark = window->findChild<BookmarkPopup *>();
    SESSIONS_EXPECT(bookmark && bookmark->isVisible());
    emit bookmark->save(pageId, BOOKMARK_LABEL);
    m_made.bookmark = issue->getPageBookmarkSyncId(pageId);

    // A pen line and a marker stroke.
    const QVariantMap state{{"Line_Mode", 0}, {"Line_Weight", 3}, {"Line_Color", "0,0,255"}};
    emit screen->openDrawArea(side, state, DrawToolPopupBarStatus::PEN);
    emit screen->saveNewDrawPath(PEN_PATH, side);
    emit screen->saveNewDrawPath(MARKER_PATH, side);
    const QStringList paths = issue->getPathSyncIdsOfPage(pageId);
    SESSIONS_EXPECT(paths.size() == 2);
    // In the order they were drawn.
    m_made.pen = paths.at(0);
    m_made.marker = paths.at(1);
    const QList<QVariantMap> drawn = issue->getPathsByPage(pageId);
    SESSIONS_EXPECT(drawn.size() == 2);
    SESSIONS_EXPECT(drawn.at(0).value("path_type").toString() == QLatin1String("pen"));
    SESSIONS_EXPECT(drawn.at(1).value("path_type").toString() == QLatin1String("marker"));

    // A text written over the page.
    emit screen->showOverlayTextPopup(side);
    OverlayTextPopup *overlay = window->findChild<OverlayTextPopup *>();
    SESSIONS_EXPECT(overlay && overlay->isVisible());
    const QVariantMap data{{"id", ""},
                           {"page_id", pageId},
                           {"font_size", 14.0},
                           {"font_color", "#FF000000"},
                           {"bg_color", "#B3FFFFFF"},
                           {"text", OVERLAY_TEXT},
                           {"rect", "[0.1, 0.6, 0.5, 0.2]"}};
    emit overlay->saveOverlayText(data, pageId.toInt(), side, QPointF(0.1, 0.6), 0.5, 0.2);
    const QList<QVariantMap> texts = issue->getAllOverlayTextsByPage(pageId.toInt());
    SESSIONS_EXPECT(texts.size() == 1);
    m_made.overlay = texts.at(0).value("sync_id").toString();

    return true;
}

bool TestSessions::makeArticleNote(Pass &pass)
{
    IssueManager *issue = IssueManager::getInstance();
    ReaderController *reader = pass.controller->reader();
    SESSIONS_EXPECT(reader);
    const QList<QVariantMap> articles = issue->getAllArticles();
    SESSIONS_EXPECT(!articles.isEmpty());
    const QString articleId = articles.at(0).value("id").toString();
    emit reader->showRichtext(articleId, QString());
    RichtextController *article = pass.controller->richtext();
    SESSIONS_EXPECT(article);
    SESSIONS_EXPECT(pass.controller->screens()->currentWidget() == static_cast<QWidget *>(article->getMainWidget()));

    // No note yet: the note button opens the editor of a new one.
    emit article->getMainWidget()->insertNote(QStringLiteral("text"));
    NotePopup *editor = nullptr;
    for (NotePopup *popup : pass.window->findChildren<NotePopup *>())
        if (popup->isVisible())
            editor = popup;
    SESSIONS_EXPECT(editor);
    emit editor->newArticleNote(articleId, ARTICLE_NOTE_TEXT, QStringLiteral("text"));
    emit editor->closePopup();
    const QList<QVariantMap> notes = issue->getTextNotesByArticle(articleId);
    SESSIONS_EXPECT(notes.size() == 1);
    m_made.articleNote = notes.at(0).value("sync_id").toString();

    // Markers over the article's text, as the page hands them over.
    emit article->getMainWidget()->markersSelected(ARTICLE_MARKERS);
    SESSIONS_EXPECT(issue->getMarkers(articleId) == ARTICLE_MARKERS);
    m_made.articleMarkers = issue->getMarkersSyncId(articleId);

    // Back to the reader.
    emit article->close();
    SESSIONS_EXPECT(pass.controller->screens()->currentWidget() == static_cast<QWidget *>(reader->getMainWidget()));

    const QStringList made{m_made.note,    m_made.bookmark,    m_made.pen,           m_made.marker,
                           m_made.overlay, m_made.articleNote, m_made.articleMarkers};
    for (const QString &id : made)
        SESSIONS_EXPECT(id.size() == 32);
    SESSIONS_EXPECT(QSet<QString>(made.cbegin(), made.cend()).size() == made.size());
    return true;
}

bool TestSessions::makeOtherContents(Pass &pass)
{
    IssueManager *issue = IssueManager::getInstance();
    ReaderController *reader = pass.controller->reader();
    SESSIONS_EXPECT(reader);
    ReaderMainWidget *screen = reader->getMainWidget();
    const PagePosition side = firstPageSide(reader);
    const QString pageId = reader->getCurrentPageId(side);
    const QString code = bookCode();
    const auto newSyncIds = [](const QMap<QString, QVariantMap> &before, int type) {
        QStringList ids;
        const QMap<QString, QVariantMap> now = archiveRows();
        for (auto it = now.cbegin(); it != now.cend(); ++it)
            if (!before.contains(it.key()) && it->value("type").toInt() == type)
                ids << it.key();
        return ids;
    };

    // A screen capture of the page: the capture tools, their save button,
    // and the title asked for the picture taken.
    QMap<QString, QVariantMap> before = archiveRows();
    emit screen->getToolPopupBar(side)->showScreenCaptureTools(side);
    emit screen->getScreenCaptureBar(side)->saveScreenCaptureClicked(side);
    ScreenCapturePopup *capture = visiblePopup<ScreenCapturePopup>(pass.window);
    SESSIONS_EXPECT(capture);
    SESSIONS_EXPECT(QFileInfo(capture->imageFile).isFile());
    emit capture->saveScreenCapture(CAPTURE_TITLE, capture->imageFile);
    QStringList made = newSyncIds(before, SYNC_RES_TYPE_SCREENSHOT);
    SESSIONS_EXPECT(made.size() == 1);
    m_made.capture = made.at(0);
    SESSIONS_EXPECT(userContentRows(code).value(m_made.capture).value("page_id").toString() == pageId);

    // A vocal note of the page, saved from the recorder's popup with the
    // recording it left.
    const QString recording = FileManager::getVocalNotesFolder(code) + QStringLiteral("vocalNote_page.mp4");
    SESSIONS_EXPECT(writeFile(recording, RECORDING));
    emit screen->recordNewVocalNote(side);
    VocalNotePopup *recorder = visiblePopup<VocalNotePopup>(pass.window);
    SESSIONS_EXPECT(recorder);
    emit recorder->saveVocalNote({{"filename", recording}, {"duration", 2}}, pageId);
    emit recorder->closePopup();
    const QList<QVariantMap> pageVocal = issue->getVocalNotesByPage(pageId);
    SESSIONS_EXPECT(pageVocal.size() == 1);
    m_made.vocalNote = pageVocal.at(0).value("sync_id").toString();

    // A vocal note of the first article, from the article's note button.
    const QString articleId = issue->getAllArticles().value(0).value("id").toString();
    emit reader->showRichtext(articleId, QString());
    RichtextController *article = pass.controller->richtext();
    SESSIONS_EXPECT(article);
    const QString articleRecording = FileManager::getVocalNotesFolder(code) + QStringLiteral("vocalNote_article.mp4");
    SESSIONS_EXPECT(writeFile(articleRecording, RECORDING));
    emit article->getMainWidget()->insertNote(QStringLiteral("vocal"));
    recorder = visiblePopup<VocalNotePopup>(pass.window);
    SESSIONS_EXPECT(recorder);
    emit recorder->saveVocalNote({{"filename", articleRecording}, {"duration", 3}}, articleId);
    emit recorder->closePopup();
    const QList<QVariantMap> articleVocal = issue->getVocalNotesByArticle(articleId);
    SESSIONS_EXPECT(articleVocal.size() == 1);
    m_made.articleVocalNote = articleVocal.at(0).value("sync_id").toString();
    emit article->close();

    // A digital test of the book, taken and handed in in the reader.
    SESSIONS_EXPECT(takeTestAndSeeItsReport(pass, &m_made.testReport));

    // A notebook written and saved in its editor.
    std::unique_ptr<NotebookMainWidget> editor = notebookEditor();
    SESSIONS_EXPECT(editor);
    editor->newNotebook();
    editor->webPage()->evaluateJavaScript(QStringLiteral("editor.insertText(0, '%1')").arg(NOTEBOOK_TEXT));
    {
        MessageBox::Recorder boxes;
        editor->save();
        SESSIONS_EXPECT(boxes.count() == 1 && boxes.requests().at(0).text == QLatin1String("Salvato con successo"));
    }
    m_made.notebook = editor->notebookId();
    SESSIONS_EXPECT(archiveRows().value(m_made.notebook).value("type").toInt() == SYNC_RES_TYPE_NOTEBOOK_DOC);

    const QStringList all = m_made.all();
    for (const QString &id : all)
        SESSIONS_EXPECT(id.size() == 32);
    SESSIONS_EXPECT(QSet<QString>(all.cbegin(), all.cend()).size() == all.size());
    return true;
}

bool TestSessions::otherContentsShown(Pass &pass, const Contents &contents)
{
    IssueManager *issue = IssueManager::getInstance();
    ReaderController *reader = pass.controller->reader();
    SESSIONS_EXPECT(reader);
    const QString pageId = reader->getCurrentPageId(firstPageSide(reader));
    const QString code = bookCode();
    const QMap<QString, QVariantMap> local = userContentRows(code);

    // The capture's picture is in this data folder.
    const QString picture = local.value(contents.capture).value("associated_file").toString();
    SESSIONS_EXPECT(picture.startsWith(dataFolder()));
    SESSIONS_EXPECT(!QImage(picture).isNull());

    // The recordings are listed on the page and in the article, each with
    // its sound in this data folder.
    const QList<QVariantMap> pageVocal = issue->getVocalNotesByPage(pageId);
    SESSIONS_EXPECT(pageVocal.size() == 1);
    SESSIONS_EXPECT(pageVocal.at(0).value("sync_id").toString() == contents.vocalNote);
    const QString articleId = issue->getAllArticles().value(0).value("id").toString();
    const QList<QVariantMap> articleVocal = issue->getVocalNotesByArticle(articleId);
    SESSIONS_EXPECT(articleVocal.size() == 1);
    SESSIONS_EXPECT(articleVocal.at(0).value("sync_id").toString() == contents.articleVocalNote);
    for (const QString &id : {contents.vocalNote, contents.articleVocalNote}) {
        const QString sound = local.value(id).value("associated_file").toString();
        SESSIONS_EXPECT(sound.startsWith(dataFolder()));
        QFile file(sound);
        SESSIONS_EXPECT(file.open(QIODevice::ReadOnly) && file.readAll() == RECORDING);
    }

    // The test taken on the other data folder offers its report here.
    SESSIONS_EXPECT(testReportShown(pass));

    // The notebook opens in its editor with its text.
    const QString folder = FileManager::getNotebooksFolder() + contents.notebook + QLatin1Char('/');
    QFile index(folder + QStringLiteral("index.html"));
    SESSIONS_EXPECT(index.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(index.readAll());
    SESSIONS_EXPECT(html.contains(NOTEBOOK_TEXT));
    std::unique_ptr<NotebookMainWidget> editor = notebookEditor();
    SESSIONS_EXPECT(editor);
    editor->openNotebook(contents.notebook, QStringLiteral("Quaderno"), html);
    SESSIONS_EXPECT(
        editor->webPage()->evaluateJavaScript(QStringLiteral("getHTML()")).toString().contains(NOTEBOOK_TEXT));
    return true;
}

namespace {

// Opens the listed note from the list the note button shows and changes its
// text in the editor.
bool editListedNote(QWidget *window, const QString &noteId, const QString &text)
{
    NoteListPopup *list = visiblePopup<NoteListPopup>(window);
    SESSIONS_EXPECT(list);
    emit list->noteClicked(noteId, QStringLiteral("text"));
    NotePopup *editor = visiblePopup<NotePopup>(window);
    SESSIONS_EXPECT(editor);
    emit editor->updateNote(noteId.toInt(), text);
    emit editor->closePopup();
    return true;
}

} // namespace

bool TestSessions::takeTestAndSeeItsReport(Pass &pass, QString *made)
{
    ReaderController *reader = pass.controller->reader();
    SESSIONS_EXPECT(reader);
    const QString testArea = studentTestArea();
    SESSIONS_EXPECT(!testArea.isEmpty());
    const QMap<QString, QVariantMap> before = archiveRows();
    {
        MessageBox::Recorder answers;
        answers.enqueue(MessageBox::Answer::pick(0)); // "Take"
        emit reader->getMainWidget()->areaClicked(testArea);
        SESSIONS_EXPECT(answers.count() == 1);
    }
    SafeWebView *test = shownWebView();
    SESSIONS_EXPECT(test);
    LoggingWebPage *frame = test->page();
    SESSIONS_EXPECT(TestSupport::waitUntil(
        [frame] { return frame->evaluateJavaScript(QStringLiteral("typeof consegna")).toString() == "function"; },
        10000));
    {
        // Handed in, the user is told so and the view closes.
        MessageBox::Recorder handIn;
        frame->evaluateJavaScript(QStringLiteral("consegna();"));
        SESSIONS_EXPECT(TestSupport::waitUntil([&] { return handIn.count() == 1; }, 40000));
        SESSIONS_EXPECT(handIn.last().text == QStringLiteral("Test handed in"));
        SESSIONS_EXPECT(!test->isVisible());
    }
    // One result, with its archive record.
    QStringList stored;
    const QMap<QString, QVariantMap> after = archiveRows();
    for (auto it = after.cbegin(); it != after.cend(); ++it)
        if (!before.contains(it.key()) && it->value("type").toInt() == SYNC_RES_TYPE_QUIZORA_REPORT)
            stored << it.key();
    SESSIONS_EXPECT(stored.size() == 1);
    if (made)
        *made = stored.at(0);
    // The test now offers its report, and the test view shows it.
    return testReportShown(pass);
}

bool TestSessions::testReportShown(Pass &pass)
{
    ReaderController *reader = pass.controller->reader();
    SESSIONS_EXPECT(reader);
    const QString testArea = studentTestArea();
    SESSIONS_EXPECT(!testArea.isEmpty());
    {
        MessageBox::Recorder answers;
        answers.enqueue(MessageBox::Answer::pick(2)); // "Show"
        emit reader->getMainWidget()->areaClicked(testArea);
        SESSIONS_EXPECT(answers.count() == 1);
        SESSIONS_EXPECT(answers.requests().at(0).buttons == (QStringList{"Take", "Cancel", "Show"}));
    }
    SafeWebView *test = shownWebView();
    SESSIONS_EXPECT(test);
    const bool reportShown = test->page()->toHtml().contains(TEST_REPORT_TEXT);
    test->close();
    SESSIONS_EXPECT(reportShown);
    return true;
}

bool TestSessions::editNotes(Pass &pass)
{
    // A change in the second of the making would not be newer than the
    // server's copy.
    const uint made = archiveRows().value(m_made.articleNote).value("timestamp").toUInt();
    SESSIONS_EXPECT(TestSupport::waitUntil([&] { return UserContentWriter::currentTimestamp() > made; }, 3000));

    ReaderController *reader = openBook(pass, bookCode());
    SESSIONS_EXPECT(reader);
    IssueManager *issue = IssueManager::getInstance();
    const PagePosition side = firstPageSide(reader);
    const QString pageId = reader->getCurrentPageId(side);
    const QList<QVariantMap> notes = issue->getTextNotesByPage(pageId);
    SESSIONS_EXPECT(notes.size() == 1);
    emit reader->getMainWidget()->insertNote(side, QStringLiteral("text"));
    SESSIONS_EXPECT(editListedNote(pass.window, notes.at(0).value("id").toString(), EDITED_NOTE_TEXT));

    const QString articleId = issue->getAllArticles().value(0).value("id").toString();
    emit reader->showRichtext(articleId, QString());
    RichtextController *article = pass.controller->richtext();
    SESSIONS_EXPECT(article);
    const QList<QVariantMap> articleNotes = issue->getTextNotesByArticle(articleId);
    SESSIONS_EXPECT(articleNotes.size() == 1);
    emit article->getMainWidget()->insertNote(QStringLiteral("text"));
    SESSIONS_EXPECT(editListedNote(pass.window, articleNotes.at(0).value("id").toString(), EDITED_ARTICLE_NOTE_TEXT));
    emit article->close();
    backToDashboard(pass);

    const QMap<QString, QVariantMap> local = userContentRows(bookCode());
    SESSIONS_EXPECT(local.value(m_made.note).value("note_text").toString() == EDITED_NOTE_TEXT);
    SESSIONS_EXPECT(local.value(m_made.articleNote).value("note_text").toString() == EDITED_ARTICLE_NOTE_TEXT);
    m_madeRows.insert(m_made.note, madeColumns(local.value(m_made.note)));
    m_madeRows.insert(m_made.articleNote, madeColumns(local.value(m_made.articleNote)));
    return true;
}

bool TestSessions::readerShows(ReaderController *reader, const Contents &contents, int notes)
{
    const PagePosition side = firstPageSide(reader);
    ReaderView *view = reader->getMainWidget()->getReaderView();
    IssueManager *issue = IssueManager::getInstance();
    const QString pageId = reader->getCurrentPageId(side);
    SESSIONS_EXPECT(!pageId.isEmpty());
    // The note icons on the page, by the sync ids of their notes.
    QStringList shown;
    for (NoteInplace *icon : view->getNotesInplace(side))
        if (icon->scene())
            shown << issue->getNoteById(QString::number(icon->getNoteId())).value("sync_id").toString();
    SESSIONS_EXPECT(shown.size() == notes);
    SESSIONS_EXPECT(shown.contains(contents.note));
    SESSIONS_EXPECT(issue->getPageBookmarkSyncId(pageId) == contents.bookmark);
    BackDrawWidget *drawing = view->getBackDrawArea(side);
    SESSIONS_EXPECT(drawing);
    // The pen line and the marker stroke, in their colours. Strokes of the
    // same second keep their order only where they were drawn: a received
    // copy has them in the order of the server's list.
    QStringList drawn;
    for (const PathRecord &p : drawing->getPaths())
        drawn << p.type + QLatin1Char(' ') + p.color;
    drawn.sort();
    SESSIONS_EXPECT(drawn == (QStringList{"marker 255,0,0", "pen 0,0,255"}));
    QStringList drawnIds = issue->getPathSyncIdsOfPage(pageId);
    drawnIds.sort();
    QStringList madeIds{contents.pen, contents.marker};
    madeIds.sort();
    SESSIONS_EXPECT(drawnIds == madeIds);
    SESSIONS_EXPECT(view->getOverlayTexts(side).size() == 1);
    return true;
}

bool TestSessions::readerShowsNothing(ReaderController *reader)
{
    const PagePosition side = firstPageSide(reader);
    ReaderView *view = reader->getMainWidget()->getReaderView();
    IssueManager *issue = IssueManager::getInstance();
    const QString pageId = reader->getCurrentPageId(side);
    SESSIONS_EXPECT(!pageId.isEmpty());
    for (NoteInplace *icon : view->getNotesInplace(side))
        SESSIONS_EXPECT(!icon->scene());
    SESSIONS_EXPECT(!issue->countPageBookmarks(pageId));
    BackDrawWidget *drawing = view->getBackDrawArea(side);
    SESSIONS_EXPECT(!drawing || drawing->getPaths().isEmpty());
    SESSIONS_EXPECT(view->getOverlayTexts(side).isEmpty());
    SESSIONS_EXPECT(issue->getAllNotes().isEmpty());
    SESSIONS_EXPECT(issue->getAllBookmarks().isEmpty());
    SESSIONS_EXPECT(issue->getAllOverlayTexts().isEmpty());
    return true;
}

// The student makes one content of each kind, synchronises, and the server
// holds each one under its sync id; the archive records its server id.
void TestSessions::studentMakesAndSynchronisesContents()
{
    {
        Pass pass;
        QVERIFY(logIn(pass, DemoData::STUDENT));
        QVERIFY(download(pass, bookCode()));
        ReaderController *reader = openBook(pass, bookCode());
        QVERIFY(reader);
        QVERIFY(makeContents(reader));
        QVERIFY(makeArticleNote(pass));
        QVERIFY(makeOtherContents(pass));
        // Opened again, the book shows them on its page.
        backToDashboard(pass);
        QCOMPARE(openBook(pass, bookCode()), reader);
        QVERIFY(readerShows(reader, m_made, 1));

        // Both stores hold every content, under the same sync id.
        const QMap<QString, QVariantMap> local = userContentRows(bookCode());
        const QMap<QString, QVariantMap> archived = archiveRows();
        for (const QString &id : m_made.all()) {
            QVERIFY2(archived.contains(id), qPrintable(id));
            // A notebook belongs to no book.
            QCOMPARE(archived.value(id).value("issue_code").toString(), id == m_made.notebook ? QString() : bookCode());
        }
        for (const QString &id : m_made.local()) {
            QVERIFY2(local.contains(id), qPrintable(id));
            m_madeRows.insert(id, madeColumns(local.value(id)));
        }
        QCOMPARE(local.size(), m_made.local().size());
        QCOMPARE(archived.size(), m_made.all().size());
        backToDashboard(pass);
        QCOMPARE(archiveTiles(pass), m_made.archiveScreen());

        QVERIFY(synchronise(pass));
        const QMap<QString, CmResources::Resource> server = serverResources(DemoData::STUDENT.userId);
        QCOMPARE(QStringList(server.keys()), [this] {
            QStringList l = m_made.all();
            l.sort();
            return l;
        }());
        QCOMPARE(server.value(m_made.note).resourceType, int(SYNC_RES_TYPE_NOTE));
        QCOMPARE(server.value(m_made.articleNote).resourceType, int(SYNC_RES_TYPE_NOTE));
        QCOMPARE(server.value(m_made.bookmark).resourceType, int(SYNC_RES_TYPE_BOOKMARK));
        QCOMPARE(server.value(m_made.pen).resourceType, int(SYNC_RES_TYPE_MARKER_LINE));
        QCOMPARE(server.value(m_made.marker).resourceType, int(SYNC_RES_TYPE_MARKER_LINE));
        QCOMPARE(server.value(m_made.overlay).resourceType, int(SYNC_RES_TYPE_OVERLAY_TEXT));
        QCOMPARE(server.value(m_made.articleMarkers).resourceType, int(SYNC_RES_TYPE_MARKER_LINE));
        QCOMPARE(server.value(m_made.capture).resourceType, int(SYNC_RES_TYPE_SCREENSHOT));
        QCOMPARE(server.value(m_made.vocalNote).resourceType, int(SYNC_RES_TYPE_NOTE));
        QCOMPARE(server.value(m_made.articleVocalNote).resourceType, int(SYNC_RES_TYPE_NOTE));
        QCOMPARE(server.value(m_made.notebook).resourceType, int(SYNC_RES_TYPE_NOTEBOOK_DOC));
        QCOMPARE(server.value(m_made.testReport).resourceType, int(SYNC_RES_TYPE_QUIZORA_REPORT));
        const QMap<QString, QVariantMap> afterSync = archiveRows();
        for (const QString &id : m_made.all()) {
            QCOMPARE(afterSync.value(id).value("kel_id").toInt(), server.value(id).id);
            QCOMPARE(afterSync.value(id).value("timestamp").toUInt(), server.value(id).updated);
            QVERIFY(!afterSync.value(id).value("url").toString().isEmpty());
        }

        // Changed notes keep their place on the server and go there again.
        QVERIFY(editNotes(pass));
        const QMap<QString, QVariantMap> edited = archiveRows();
        for (const QString &id : {m_made.note, m_made.articleNote}) {
            QCOMPARE(edited.value(id).value("kel_id").toInt(), server.value(id).id);
            QCOMPARE(edited.value(id).value("url").toString(), afterSync.value(id).value("url").toString());
            QVERIFY(edited.value(id).value("timestamp").toUInt() > server.value(id).updated);
        }
        QVERIFY(synchronise(pass));
        const QMap<QString, CmResources::Resource> updated = serverResources(DemoData::STUDENT.userId);
        QCOMPARE(updated.size(), m_made.all().size());
        QVERIFY(updated.value(m_made.note).data.find(EDITED_NOTE_TEXT.toStdString()) != std::string::npos);
        QVERIFY(updated.value(m_made.articleNote).data.find(EDITED_ARTICLE_NOTE_TEXT.toStdString())
                != std::string::npos);
        const QMap<QString, QVariantMap> resent = archiveRows();
        for (const QString &id : m_made.all()) {
            QCOMPARE(resent.value(id).value("kel_id").toInt(), updated.value(id).id);
            QCOMPARE(resent.value(id).value("url").toString(), afterSync.value(id).value("url").toString());
        }
        // A second run finds nothing to do and sends nothing again.
        TestSupport::publisher().clearRequests();
        QVERIFY(synchronise(pass));
        QVERIFY(onlyListRequests());
        // Whatever was made, the data folder is the user's alone.
        QCOMPARE(widerThanOwner(dataFolder()), QStringList());
        QVERIFY(logOut(pass));
    }
    betweenPasses();
}

// The teacher, on the same computer and data folder, sees nothing of the
// student's: not in the archive, not after a synchronisation, not in the
// same book in the reader.
void TestSessions::teacherSeesNoneOfThem()
{
    {
        Pass pass;
        QVERIFY(logIn(pass, DemoData::TEACHER));
        QVERIFY(archiveTiles(pass).isEmpty());
        QVERIFY(synchronise(pass));
        QVERIFY(archiveTiles(pass).isEmpty());
        QVERIFY(archiveRows().isEmpty());

        QVERIFY(download(pass, bookCode()));
        ReaderController *reader = openBook(pass, bookCode());
        QVERIFY(reader);
        QVERIFY(readerShowsNothing(reader));
        QVERIFY(userContentRows(bookCode()).isEmpty());
        backToDashboard(pass);
        QVERIFY(archiveTiles(pass).isEmpty());

        // The server still holds the student's contents, and none became the teacher's.
        QCOMPARE(serverResources(DemoData::STUDENT.userId).size(), m_made.all().size());
        QVERIFY(serverResources(DemoData::TEACHER.userId).isEmpty());
        QVERIFY(logOut(pass));
    }
    betweenPasses();
}

// The student on a second computer (an empty data folder): after the
// synchronisation every content is back, in the archive and in the book's
// user contents under its own sync id, and the book downloaded afterwards
// shows them in the reader.
void TestSessions::studentGetsThemBackOnAnEmptyDataFolder()
{
    useHome(m_secondHome->path());
    QVERIFY(
        !QFileInfo::exists(dataFolder() + QStringLiteral("/files/") + QString::fromUtf8(DemoData::STUDENT.username)));
    {
        Pass pass;
        QVERIFY(logIn(pass, DemoData::STUDENT));
        QVERIFY(archiveRows().isEmpty());
        QVERIFY(archiveTiles(pass).isEmpty());
        QVERIFY(synchronise(pass));

        const QMap<QString, CmResources::Resource> server = serverResources(DemoData::STUDENT.userId);
        const QMap<QString, QVariantMap> archived = archiveRows();
        QCOMPARE(archived.size(), m_made.all().size());
        for (const QString &id : m_made.all()) {
            QVERIFY2(archived.contains(id), qPrintable(id));
            const QVariantMap row = archived.value(id);
            QCOMPARE(row.value("issue_code").toString(), id == m_made.notebook ? QString() : bookCode());
            QCOMPARE(row.value("type").toInt(), server.value(id).resourceType);
            QCOMPARE(row.value("kel_id").toInt(), server.value(id).id);
            QCOMPARE(row.value("owner_id").toString(), QString::fromUtf8(DemoData::STUDENT.userId));
            QVERIFY(!row.value("deleted").toBool());
        }
        // The user contents as they were made, under the same sync ids.
        const QMap<QString, QVariantMap> local = userContentRows(bookCode());
        QCOMPARE(local.size(), m_made.local().size());
        for (const QString &id : m_made.local()) {
            const QVariantMap received = madeColumns(local.value(id));
            const QVariantMap expected = m_madeRows.value(id);
            if (received != expected)
                qWarning() << "made" << expected << "\nreceived" << received;
            QCOMPARE(received, expected);
        }
        QCOMPARE(archiveTiles(pass), m_made.archiveScreen());

        // The book downloaded now keeps them and shows them.
        QVERIFY(download(pass, bookCode()));
        QCOMPARE(userContentRows(bookCode()).size(), m_made.local().size());
        ReaderController *reader = openBook(pass, bookCode());
        QVERIFY(reader);
        QVERIFY(readerShows(reader, m_made, 1));
        QVERIFY(otherContentsShown(pass, m_made));
        QCOMPARE(widerThanOwner(dataFolder()), QStringList());
        // The article's markers are back on that article.
        const QString articleId = IssueManager::getInstance()->getAllArticles().value(0).value("id").toString();
        QCOMPARE(IssueManager::getInstance()->getMarkers(articleId), ARTICLE_MARKERS);
        QCOMPARE(IssueManager::getInstance()->getMarkersSyncId(articleId), m_made.articleMarkers);
        backToDashboard(pass);
        // Nothing to send back: the run after the receiving one is empty.
        TestSupport::publisher().clearRequests();
        QVERIFY(synchronise(pass));
        QVERIFY(onlyListRequests());
        // The student quits without logging out: the next run logs in by itself.
    }
    betweenPasses();
}
