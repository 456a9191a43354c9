// The walk's contents on the pages, made through the reader screen's tools
// as a user makes them (text and hyperlink notes, a bookmark, a pen stroke,
// an overlay text, a screen capture), then a word searched and its result
// opened, and one interactive area of every kind the book has.

#include "walksupport.h"

#include "annotations/drawwidget.h"
#include "annotations/overlaytextpopup.h"
#include "annotations/readerdrawtoolpopupbar.h"
#include "foundation/filemanager.h"
#include "foundation/messagebox.h"
#include "foundation/safewebview.h"
#include "issuedata/issuemanager.h"
#include "reader/pageareas.h"
#include "readercontroller/readercontroller.h"
#include "readerscreen/bars/readertoolpopupbar.h"
#include "readerscreen/bookmarkpopup.h"
#include "readerscreen/extracontenticoncontainer.h"
#include "readerscreen/notepopup.h"
#include "readerscreen/readermainwidget.h"
#include "readerscreen/readerpagelinkreturnbutton.h"
#include "readerscreen/readerscreencapturetoolpopupbar.h"
#include "readerscreen/scene/area.h"
#include "readerscreen/scene/readerview.h"
#include "readerscreen/screencapturepopup.h"
#include "readerscreen/searchlistpopup.h"
#include "readerscreen/toolbar/readertoolbar.h"
#include "readerscreen/videowidget.h"
#include "shell/appmainwindow.h"
#include "shell/mastercontroller.h"
#include "testsupport/testsupport.h"
#include "usercontents/archivedbmanager.h"

#include <QFile>
#include <QMouseEvent>
#include <QTextEdit>

using namespace WalkSupport;

void checkPageOnScreen(WalkDay &day, PagePosition side, int position); // tst_walk_reader.cpp

namespace {

IssueManager *issue() { return IssueManager::getInstance(); }

template <class T>
T *popupOf(WalkDay &day)
{
    // Gives the first visible popup of the type below the main window, or null if there is none. A
    // hidden popup that still exists is passed over, so callers also see from it whether the click
    // before really opened something. It looks only once, without waiting: the popup must be up
    // when the signal that opens it returns.
    for (T *p : day.window->findChildren<T *>())
        if (p->isVisible())
            return p;
    return nullptr;
}

// The spread [position, position + 1] in the double-page mode.
void showSpread(WalkDay &day, int position)
{
    ReaderController *reader = day.controller->reader();
    // The position has to be the left, even page of the spread. In this mode an odd one is shown
    // with the page before it, and the comparison below would fail.
    reader->getToolBar()->setDisplayMode(DisplayModeDouble);
    emit reader->getToolBar()->pageSelected(issue()->getPageLabelByPosition(position));
    // A failed comparison leaves only this helper. The caller must ask QTest::currentTestFailed()
    // before it goes on.
    QCOMPARE(reader->getCurrentPage(), position);
}

// A note written in the editor that the page's tool bar opens, and placed on
// the page; its sync id, or what went wrong.
QString writeNote(WalkDay &day, PagePosition side, const QString &type, const QString &text)
{
    ReaderMainWidget *screen = day.controller->reader()->getMainWidget();
    const QString pageId = day.controller->reader()->getCurrentPageId(side);
    // Counted first because the page may already hold notes: the check further down wants one more
    // than before, not a fixed number.
    const int before = issue()->getNotesByPage(pageId).size();
    emit screen->getToolPopupBar(side)->noteButtonClicked(side, type);
    NotePopup *editor = popupOf<NotePopup>(day);
    if (!editor)
        return QStringLiteral("no note editor");
    QTextEdit *field = editor->findChild<QTextEdit *>();
    if (!field)
        return QStringLiteral("no text field");
    QTest::keyClicks(field, text);
    // The label is looked up in the translation of NotePopup, so the button is found in whichever
    // language is installed.
    QPushButton *place = buttonWithText(editor, QCoreApplication::translate("NotePopup", "Place on the page"));
    if (!place || !place->isVisible())
        return QStringLiteral("no place button");
    QTest::mouseClick(place, Qt::LeftButton);
    if (editor->isVisible())
        return QStringLiteral("the editor stays open");
    const ListMapModel notes = issue()->getNotesByPage(pageId);
    if (notes.size() != before + 1)
        return QStringLiteral("%1 notes instead of %2").arg(notes.size()).arg(before + 1);
    // Type and text must both match, so that a note already on the page is not returned in place
    // of the new one. The text is searched within the stored one, which may hold more than what
    // was typed.
    for (const QVariantMap &n : notes)
        if (n.value("type").toString() == type && n.value("note_text").toString().contains(text))
            return n.value("sync_id").toString();
    return QStringLiteral("the note is not stored as written");
}

// Presses, moves and releases the left button on the view's viewport.
void drag(QWidget *viewport, QPoint from, QPoint to)
{
    // In a press the left button is both the cause of the event and held down; in the moves it is
    // only held; in the release it is the cause but no longer held. Code that reads button() or
    // buttons() sees what a real mouse would give.
    QMouseEvent press(QEvent::MouseButtonPress, from, viewport->mapToGlobal(from), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // sendEvent delivers at once, so the whole stroke has been handled by the time drag returns.
    QApplication::sendEvent(viewport, &press);
    for (int i = 1; i <= 8; ++i) {
        // Eight even steps, the last one exactly on the end point: from (100, 100) to (180, 140)
        // the first move is at (110, 105) and the eighth at (180, 140). Multiplying before
        // dividing keeps rounding errors from adding up.
        const QPoint at = from + (to - from) * i / 8;
        QMouseEvent move(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
    }
    QMouseEvent release(QEvent::MouseButtonRelease, to, viewport->mapToGlobal(to), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(viewport, &release);
}

QVariantMap firstArea(const QString &extraType)
{
    // Stays empty when the book has no usable area of the kind; the caller checks for that.
    QVariantMap best;
    for (const QVariantMap &area : issue()->getAreas()) {
        // Videos play in their page area; the other kinds open from their icon.
        const bool inPlace = area.value("view_mode").toString() == QLatin1String("inplace");
        // Areas that belong to a group or are restricted are left out. The last condition works
        // both ways: a video must be in place, and any other kind must not be.
        if (area.value("extra_type").toString() != extraType || area.value("group_id").toInt() != 0
            || area.value("restricted").toBool() || inPlace != (extraType == QLatin1String("video")))
            continue;
        // Embedded contents first: they play without the streaming question.
        if (best.isEmpty() || (area.value("embedded").toBool() && !best.value("embedded").toBool()))
            best = area;
    }
    return best;
}

// The players in view: windows of their own, and the audio bar of the
// reader screen.
QList<ExtraContentIconContainer *> shownPlayers(QWidget *screen)
{
    QList<ExtraContentIconContainer *> players = visibleWindows<ExtraContentIconContainer>();
    for (auto *bar : screen->findChildren<ExtraContentIconContainer *>(QString(), Qt::FindDirectChildrenOnly))
        if (bar->isVisible())
            players << bar;
    return players;
}

void closeAllPlayers(QWidget *screen)
{
    // The loop runs over a list made beforehand, so closing a player does not change what is being
    // iterated.
    for (ExtraContentIconContainer *w : shownPlayers(screen))
        w->close();
    // Players that delete themselves with deleteLater are destroyed here, not at some later turn
    // of the event loop in the middle of the next kind.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

// Works on one spread throughout: each content is made with the reader's own tools and then looked
// up in the stored data. The ids of the notes and of the capture go into day.made, which outlives
// this step. The reader is left in the double-page mode, which the search step relies on.
void walkPageContents(WalkDay &day)
{
    ReaderController *reader = day.controller->reader();
    ReaderMainWidget *screen = reader->getMainWidget();
    ReaderView *view = screen->getReaderView();
    // Position 2 puts page 2 on the left and page 3 on the right.
    showSpread(day, 2);
    if (QTest::currentTestFailed())
        return;
    // The ids depend on the pages in view, so they are read only after the spread is shown.
    // Nothing below turns the page, and they hold for the whole step.
    const QString leftId = reader->getCurrentPageId(PagePositionLeft);
    const QString rightId = reader->getCurrentPageId(PagePositionRight);
    ArchiveDbManager *archive = ArchiveDbManager::getInstance();

    // A text note and a hyperlink note, placed on the pages.
    const int iconsBefore = view->getNotesInplace(PagePositionLeft).size();
    const QString text =
        writeNote(day, PagePositionLeft, QStringLiteral("text"), QStringLiteral("Ripassare la pagina"));
    // writeNote returns either a sync id of 32 characters or a message saying what went wrong, and
    // the length tells them apart. A new message there must not be 32 characters long.
    QVERIFY2(text.size() == 32, qPrintable(text));
    QVERIFY(archive->itemExists(text));
    QCOMPARE(view->getNotesInplace(PagePositionLeft).size(), iconsBefore + 1);
    day.made[QStringLiteral("text")] << text;
    const QString link =
        writeNote(day, PagePositionRight, QStringLiteral("hyperlink"), QStringLiteral("http://www.example.org/acqua"));
    QVERIFY2(link.size() == 32, qPrintable(link));
    day.made[QStringLiteral("hyperlink")] << link;

    // A bookmark on the right page, with its label.
    QVERIFY(!issue()->countPageBookmarks(rightId));
    // The signal stands for the user's click on the bookmark button. The bookmark is looked for
    // only after its label is saved in the popup.
    emit screen->getToolPopupBar(PagePositionRight)->bookmarkButtonToggled(PagePositionRight, true);
    BookmarkPopup *bookmark = popupOf<BookmarkPopup>(day);
    QVERIFY(bookmark);
    QTest::keyClicks(bookmark->findChild<QTextEdit *>(), QStringLiteral("Da studiare"));
    // The label is written out in Italian, so this needs the translation that initTestCase loads.
    QTest::mouseClick(buttonWithText(bookmark, QStringLiteral("Salva segnalibro")), Qt::LeftButton);
    QVERIFY(!bookmark->isVisible());
    QVERIFY(issue()->countPageBookmarks(rightId));
    QVERIFY(archive->itemExists(issue()->getPageBookmarkSyncId(rightId)));

    // A pen stroke drawn with the mouse across the left page.
    emit screen->getToolPopupBar(PagePositionLeft)->showDrawTools(PagePositionLeft, PEN);
    // Asked for after the pen is chosen, since the drawing area has to be there before the mouse
    // goes down.
    DrawWidget *pen = view->getDrawArea(PagePositionLeft);
    QVERIFY(pen);
    // The end points are fractions of the page in the scene, mapped to viewport pixels. The stroke
    // thus lands on the same part of the page whatever the window size or zoom.
    const QRectF pageRect = view->getLeftPage()->sceneBoundingRect();
    const QPoint from =
        view->mapFromScene(pageRect.topLeft() + QPointF(pageRect.width() * 0.3, pageRect.height() * 0.3));
    const QPoint to = view->mapFromScene(pageRect.topLeft() + QPointF(pageRect.width() * 0.6, pageRect.height() * 0.4));
    drag(view->viewport(), from, to);
    // Expects exactly one path, so the left page must have none before this stroke.
    QVERIFY(TestSupport::waitUntil([&] { return issue()->getPathsByPage(leftId).size() == 1; }, 3000));
    const QVariantMap stroke = issue()->getPathsByPage(leftId).at(0);
    QCOMPARE(stroke.value("path_type").toString(), QStringLiteral("pen"));
    // Stored in page fractions, from where the mouse went down to where it
    // came up.
    const QStringList points = stroke.value("points").toString().split(QLatin1Char(','));
    // The points are one flat list, x and y in turn, so two points make at least four numbers.
    QVERIFY2(points.size() >= 4, qPrintable(stroke.value("points").toString()));
    // The first pair and the last pair; the moves in between are not compared.
    const QList<double> ends = {points.at(0).toDouble(), points.at(1).toDouble(),
                                points.at(points.size() - 2).toDouble(), points.last().toDouble()};
    // Mouse positions are whole pixels, so the fractions come back slightly off. The allowed 0.02
    // is 12 pixels on a page 600 pixels wide.
    const QList<double> wanted = {0.3, 0.3, 0.6, 0.4};
    for (int i = 0; i < 4; ++i)
        QVERIFY2(qAbs(ends.at(i) - wanted.at(i)) < 0.02, qPrintable(stroke.value("points").toString()));
    // Puts the pen away before the same page is given the screen capture tool below.
    emit screen->getDrawToolPopupBar(PagePositionLeft)->closeButtonClicked(PagePositionLeft);

    // An overlay text on the right page.
    emit screen->getToolPopupBar(PagePositionRight)->showOverlayTextTools(PagePositionRight);
    OverlayTextPopup *overlay = popupOf<OverlayTextPopup>(day);
    QVERIFY(overlay);
    QTest::keyClicks(overlay->findChild<QTextEdit *>(), QStringLiteral("Formula importante"));
    QTest::mouseClick(buttonWithText(overlay, QStringLiteral("Salva")), Qt::LeftButton);
    QVERIFY(!overlay->isVisible());
    // This lookup takes the page id as a number, unlike the ones above. The page must hold no
    // overlay text beforehand, as exactly one is expected.
    const ListMapModel texts = issue()->getAllOverlayTextsByPage(rightId.toInt());
    QCOMPARE(texts.size(), 1);
    QCOMPARE(texts.at(0).value("body").toString(), QStringLiteral("Formula importante"));
    QCOMPARE(view->getOverlayTexts(PagePositionRight).size(), 1);

    // A screen capture of the frame over the page, named and kept.
    emit screen->getToolPopupBar(PagePositionLeft)->showScreenCaptureTools(PagePositionLeft);
    QVERIFY(screen->getScreenCaptureBar(PagePositionLeft)->isVisible());
    emit screen->getScreenCaptureBar(PagePositionLeft)->saveScreenCaptureClicked(PagePositionLeft);
    ScreenCapturePopup *namer = popupOf<ScreenCapturePopup>(day);
    QVERIFY(namer);
    QTest::keyClicks(namer->findChild<QLineEdit *>(), QStringLiteral("Schema"));
    QTest::mouseClick(buttonWithText(namer, QCoreApplication::translate("ScreenCapturePopup", "Save")), Qt::LeftButton);
    QVERIFY(!namer->isVisible());
    // One file in all: the folder must have no earlier capture, which holds because the day starts
    // without a data folder.
    const QStringList captures =
        QDir(FileManager::getScreenCapturesFolder(day.book)).entryList({QStringLiteral("SC_*.jpg")}, QDir::Files);
    QCOMPARE(captures.size(), 1);
    // The folder and the name are simply joined, so the folder's path has to end with a separator.
    const QImage captured(FileManager::getScreenCapturesFolder(day.book) + captures.first());
    QVERIFY(!captured.isNull());
    // A blank or evenly filled picture has too few colours to pass.
    QVERIFY(coloursIn(captured.convertToFormat(QImage::Format_RGB32), captured.rect()) > 8);
    QString captureId;
    // The popup does not hand back the id of the capture, so it is found by item type among
    // everything archived. If there were several, the last would be kept.
    for (const QString &id : archive->getAllSyncIds())
        if (archive->getItemType(id) == 100805)
            captureId = id;
    QVERIFY(!captureId.isEmpty());
    day.made[QStringLiteral("capture")] << captureId;
}

// Starts in the double-page mode left by the step before, and ends in the single-page mode that
// the loop over the kinds sets.
void walkSearchAndAreas(WalkDay &day)
{
    ReaderController *reader = day.controller->reader();
    ReaderMainWidget *screen = reader->getMainWidget();
    ReaderToolBar *bar = reader->getToolBar();

    // A word of the book: the results list, and a result opens its page.
    QString word;
    // Keeps the longest word that matches, and the earlier one on a tie: after "acqua", "acquario"
    // takes its place.
    for (const QVariantMap &term : issue()->searchTerms(QStringLiteral("%acqu%")))
        if (word.isEmpty() || term.value("word").toString().size() > word.size())
            word = term.value("word").toString();
    QVERIFY(!word.isEmpty());
    QLineEdit *search = nullptr;
    for (QLineEdit *e : bar->findChildren<QLineEdit *>())
        if (e->placeholderText() == QStringLiteral("Cerca...")) // the tool bar's field, in Italian
            search = e;
    QVERIFY(search);
    QTest::keyClicks(search, word);
    SearchListPopup *results = screen->getSearchListPopup();
    QVERIFY(TestSupport::waitUntil([&] { return results->isVisible() && !results->rows().isEmpty(); }, 5000));
    SearchListElement *row = results->rows().last();
    SearchListButton *open = row->findChild<SearchListButton *>();
    QVERIFY(open);
    const int before = reader->getCurrentPage();
    // The spy must be in place before the click, or the signal would be missed.
    QSignalSpy chosen(results, &SearchListPopup::pageSelected);
    QTest::mouseClick(open, Qt::LeftButton);
    QCOMPARE(chosen.count(), 1);
    const int target = issue()->getPagePositionById(chosen.at(0).at(0).toString());
    // The result has to lead to another page; otherwise the comparison below would pass without
    // any page being turned.
    QVERIFY(target != before);
    // In the double-page mode the current page is the left, even one: a result on page 7 gives 6,
    // one on page 8 gives 8.
    QCOMPARE(reader->getCurrentPage(), target - target % 2);
    // The hit is checked against the page's own text file, whose name is padded to four digits:
    // page 7 is searchdata/0007.txt.
    QFile text(FileManager::getIssueFolder(day.book)
               + QStringLiteral("searchdata/%1.txt").arg(target, 4, 10, QLatin1Char('0')));
    QVERIFY(text.open(QIODevice::ReadOnly));
    QVERIFY2(QString::fromUtf8(text.readAll()).contains(word, Qt::CaseInsensitive), qPrintable(word));
    search->selectAll();
    QTest::keyClick(search, Qt::Key_Backspace);
    QVERIFY(TestSupport::waitUntil([&] { return !results->isVisible(); }, 3000));
    // Odd positions are on the right of the spread, even ones on the left.
    checkPageOnScreen(day, target % 2 ? PagePositionRight : PagePositionLeft, target);
    if (QTest::currentTestFailed())
        return;

    // One area of each kind opens its player, page or test, and closes.
    const QStringList kinds = {QStringLiteral("video"), QStringLiteral("audio"),    QStringLiteral("gallery"),
                               QStringLiteral("html"),  QStringLiteral("pageLink"), QStringLiteral("quizora")};
    for (const QString &kind : kinds) {
        const QVariantMap area = firstArea(kind);
        QVERIFY2(!area.isEmpty(), qPrintable(kind));
        const int page = area.value("pagePosition").toInt();
        // With a single page in view the current page is the area's own, odd or even, and its
        // areas are found under the left side, as the lookups below expect.
        bar->setDisplayMode(DisplayModeSingle);
        emit bar->pageSelected(issue()->getPageLabelByPosition(page));
        QCOMPARE(reader->getCurrentPage(), page);
        const QString id = area.value("id").toString();
        // Answers are queued before the click that brings up the questions. For a test that is not
        // embedded, the streaming answer goes in first and the choice to take it second.
        if (!area.value("embedded").toBool())
            day.boxes->enqueue(MessageBox::Answer::yes()); // the streaming question
        if (kind == QLatin1String("quizora"))
            day.boxes->enqueue(MessageBox::Answer::pick(0)); // Take

        if (kind == QLatin1String("video")) {
            // A press on the picture in the page builds the player and plays.
            VideoWidget *video = nullptr;
            // The player's item is a child of its page area. The id is compared as well, since a
            // page may have more than one video.
            for (Area *a : screen->getReaderView()->getAreas(PagePositionLeft))
                for (QGraphicsItem *child : a->childItems())
                    if (auto *v = dynamic_cast<VideoWidget *>(child);
                        v && a->getAreaData().value("id").toString() == id)
                        video = v;
            QVERIFY(video);
            ReaderView *view = screen->getReaderView();
            QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                              view->mapFromScene(video->sceneBoundingRect().center()));
            // The player does not exist until the press, hence the null check before its state is
            // read.
            QVERIFY(TestSupport::waitUntil(
                [&] { return video->mediaPlayer() && video->mediaPlayer()->state() == MediaPlayer::PlayingState; },
                10000));
            QVERIFY2(video->messageText().isEmpty(), qPrintable(video->messageText()));
            // Paging on closes it with its page.
            emit bar->nextPageClicked();
            QCOMPARE(reader->getCurrentPage(), page + 1);
            // Only ids are compared here: the video's item may be gone along with its page, so the
            // pointer must not be used any more.
            for (Area *a : screen->getReaderView()->getAreas(PagePositionLeft))
                QVERIFY(a->getAreaData().value("id").toString() != id);
            continue;
        }
        emit screen->areaClicked(id);

        if (kind == QLatin1String("pageLink")) {
            // The target is worked out from the area's data, apart from the reader, and then
            // compared with where the reader went.
            const int linked = PageAreas::pageLinkTarget(area);
            QCOMPARE(reader->getCurrentPage(), linked);
            checkPageOnScreen(day, PagePositionLeft, linked);
            ReaderPageLinkReturnButton *back = screen->getPageLinkReturnButton();
            QVERIFY(back && back->isVisible());
            QTest::mouseClick(back, Qt::LeftButton);
            QCOMPARE(reader->getCurrentPage(), page);
            QVERIFY(!back->isVisible());
        } else if (kind == QLatin1String("html") || kind == QLatin1String("quizora")) {
            // Set by the polling below, and valid for the later checks only because a failed wait
            // ends the step.
            SafeWebView *web = nullptr;
            QVERIFY2(TestSupport::waitUntil(
                         [&] {
                             const QList<SafeWebView *> views = visibleWindows<SafeWebView>();
                             web = views.isEmpty() ? nullptr : views.first();
                             return web != nullptr;
                         },
                         5000),
                     qPrintable(kind));
            // The window is up before its page has loaded, so the text is waited for. Blanks alone
            // do not count.
            QVERIFY2(TestSupport::waitUntil([&] { return !web->page()->toPlainText().trimmed().isEmpty(); }, 15000),
                     qPrintable(kind + " shows an empty page"));
            web->close();
            QVERIFY(visibleWindows<SafeWebView>().isEmpty());
        } else {
            // Audio and galleries end here. Exactly one player may be open, so one left over from
            // an earlier kind would fail this too.
            QVERIFY2(TestSupport::waitUntil([&] { return shownPlayers(screen).size() == 1; }, 5000), qPrintable(kind));
            ExtraContentIconContainer *player = shownPlayers(screen).first();
            const QImage shot = player->grab().toImage();
            QVERIFY2(coloursIn(shot.convertToFormat(QImage::Format_RGB32), shot.rect()) > 2, qPrintable(kind));
            closeAllPlayers(screen);
            QVERIFY(shownPlayers(screen).isEmpty());
        }
    }
}
