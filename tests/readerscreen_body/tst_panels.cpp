// The reader screen's panels: deleted notes left out, the word-search list,
// the content-search panel through its seam, result and issue-tool windows.

#include "bodyfixture.h"

#include "foundation/constants.h"
#include "foundation/filemanager.h"
#include "foundation/indexlistelement.h"
#include "foundation/localfileaccessmanager.h"
#include "foundation/safewebview.h"
#include "foundation/syncrestype.h"
#include "foundation/transparentwidget.h"
#include "issuedata/issuemanager.h"
#include "readerscreen/indexes/indexpopupmainwidget.h"
#include "readerscreen/indexes/notesindex.h"
#include "readerscreen/noteinplace.h"
#include "readerscreen/previews/slidermainwidget.h"
#include "readerscreen/previews/vitrinmainwidget.h"
#include "readerscreen/readermainwidget.h"
#include "readerscreen/scene/readerview.h"
#include "readerscreen/searchlistpopup.h"
#include "readerscreen/vitrinreadercontentsearch.h"
#include "testsupport/testsupport.h"
#include "usercontents/archivedbmanager.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

using namespace BodyFixture;

namespace {

// Finds the windows through the application's top-level widgets, because the screen hands out no
// pointer to the ones it opens. Hidden views are skipped, so a window that was closed but not yet
// deleted doesn't count.
QList<SafeWebView *> htmlWindows()
{
    QList<SafeWebView *> result;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *view = qobject_cast<SafeWebView *>(w))
            if (view->isVisible())
                result << view;
    return result;
}

// Works on the list returned by htmlWindows(), a separate copy, so closing a view can't disturb
// the loop.
void closeHtmlWindows()
{
    for (SafeWebView *view : htmlWindows())
        view->close();
    // Delivers pending deleteLater() requests now instead of waiting for the event loop, so no
    // half-closed window lasts into the next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Builds a note in the map form that addNotesInplace() and loadNotesIndex() take. The texts and
// times follow the id, so note 3 has the text "note 3" and the timestamp 1003.
QVariantMap note(int id, const QVariant &syncId, double x = 0.5)
{
    QVariantMap m{{"id", id},
                  {"type", "text"},
                  {"x", x},
                  {"y", 0.5},
                  {"note_text", QString("note %1").arg(id)},
                  {"page_id", "1003"},
                  {"location", "page"},
                  {"inplace", 1},
                  {"timestamp", 1000 + id}};
    // An invalid QVariant leaves the key out of the map altogether, which is a different case from
    // an empty sync id.
    if (syncId.isValid())
        m.insert("sync_id", syncId);
    return m;
}

// Counts just the rows that are IndexListElement widgets. For a spacer or a nested layout widget()
// is null, and qobject_cast passes the null on, so these are skipped.
int noteRows(ReaderMainWidget *screen)
{
    QVBoxLayout *list = screen->getIndexPopup()->notesPage()->listLayout();
    int rows = 0;
    for (int i = 0; i < list->count(); ++i)
        if (qobject_cast<IndexListElement *>(list->itemAt(i)->widget()))
            ++rows;
    return rows;
}

} // namespace

// Qt Test runs the private slots in the order they are declared. Each test builds a screen of its
// own; what they share is the opened sample book and the archive rows written by initTestCase().
class TestReaderPanels : public QObject
{
    Q_OBJECT
private slots:
    // Puts three notes in the archive and marks B and C as removed. A stays as a known but live
    // note, so a filter that dropped every archived id would be caught.
    void initTestCase()
    {
        QVERIFY(!openSampleBook().isEmpty());
        ArchiveDbManager *archive = ArchiveDbManager::getInstance();
        for (const char *id : {"A", "B", "C"})
            QVERIFY(archive->insertItem(id, openSampleBook(), 1, SYNC_RES_TYPE_NOTE, "", "", 0));
        QVERIFY(archive->setItemRemoved("B"));
        QVERIFY(archive->setItemRemoved("C"));
    }
    // Runs after every test and every data row, also when a check failed and the test returned
    // early. The tests compare exact window counts, so a window left open here would upset the
    // next one.
    void cleanup() { closeHtmlWindows(); }

    // Sends the same five notes through three routes, as maps, as records and into the notes
    // index, and expects notes 1, 4 and 5 to survive in each.
    void deletedNotesAreLeftOut()
    {
        auto screen = makeScreen(1000, 800);
        const QPixmap page = renderedPage(3, 50);
        emit screen->setLeftImage(page, pageWidth(3));
        // A note without a sync id is kept: the deleted list holds no empty id.
        const QList<QVariantMap> notes = {note(1, "A", 0.1), note(2, "B", 0.2), note(3, "C", 0.3),
                                          note(4, QVariant(), 0.4), note(5, "b", 0.5)};
        // Notes 2 and 3 carry the removed ids B and C. Note 1 is archived but live, note 4 has no
        // id, and note 5 has a lower-case "b", which must not match "B": the comparison is case
        // sensitive.
        screen->addNotesInplace(notes, PagePositionLeft);
        QList<int> ids;
        for (NoteInplace *icon : screen->getReaderView()->getNotesInplace(PagePositionLeft))
            ids << icon->getNoteId();
        // Comparing lists also fixes the order: the icons come back in the order in which the
        // notes were given.
        QCOMPARE(ids, (QList<int>{1, 4, 5}));

        // The same notes as the records a page turn hands over.
        NoteRecords records;
        for (const QVariantMap &each : notes) {
            NoteRecord record;
            record.id = each.value("id").toInt();
            record.type = QStringLiteral("text");
            record.inPlace = true;
            // For note 4 the missing key turns into an empty string here, so the record route
            // tests an empty sync id where the map route tested an absent one.
            record.syncId = each.value("sync_id").toString();
            records.append(record);
        }
        // Takes away the icons of the first pass, so that the next check sees just those made from
        // the records.
        screen->deleteNotesInplace(PagePositionLeft);
        screen->addNotesInplace(records, PagePositionLeft);
        ids.clear();
        for (NoteInplace *icon : screen->getReaderView()->getNotesInplace(PagePositionLeft))
            ids << icon->getNoteId();
        QCOMPARE(ids, (QList<int>{1, 4, 5}));

        screen->loadNotesIndex(notes);
        QCOMPARE(noteRows(screen.get()), 3);
        // Both notes are removed ones, so the count must fall from 3 to 0. This shows as well that
        // loading replaces the earlier rows instead of adding to them.
        screen->loadNotesIndex({note(2, "B"), note(3, "C")});
        QCOMPARE(noteRows(screen.get()), 0);
    }

    void searchResults()
    {
        auto screen = makeScreen(1000, 800);
        SearchListPopup *list = screen->getSearchListPopup();
        const QList<QVariantMap> two = {{{"page_id", "1004"}, {"word", "casa"}, {"page_label", "2"}},
                                        {{"page_id", "1009"}, {"word", "casale"}, {"page_label", "7"}}};
        screen->showSearchResults(two);
        QVERIFY(list->isVisible());
        // The right edge is 706 + 252 = 958, which leaves 42 pixels free on a screen 1000 wide.
        // The index and the grid end at the same edge.
        QCOMPARE(list->geometry(), QRect(706, 0, 252, 800));
        QCOMPARE(list->rows().size(), 2);
        // A visible list is refilled where it stands.
        list->move(600, 0);
        // The position set by hand must survive, so the list is placed when it opens and not at
        // each refill. One row instead of three shows that the old results were dropped.
        screen->showSearchResults({two.at(0)});
        QCOMPARE(list->pos(), QPoint(600, 0));
        QCOMPARE(list->rows().size(), 1);

        // pageSelected is overloaded, so its address alone would be ambiguous; QOverload picks the
        // form that takes a string.
        QSignalSpy selected(screen.get(), QOverload<const QString &>::of(&ReaderMainWidget::pageSelected));
        // Emits the row's signal directly, which tests the wiring from row to screen and not the
        // handling of a mouse click.
        emit list->rows().at(0)->pageSelected("1004");
        QCOMPARE(selected.count(), 1);
        QCOMPARE(selected.at(0).at(0).toString(), QStringLiteral("1004"));
    }

    void hideAndClearSearch()
    {
        auto screen = makeScreen(1000, 800);
        // The spies are set before the panels open, so the counts of 1 below also prove that
        // opening them sends none of these signals.
        QSignalSpy clear(screen.get(), &ReaderMainWidget::clearReaderToolbarSearchText);
        QSignalSpy unselect(screen.get(), &ReaderMainWidget::unselectToolbarIndexButton);
        QSignalSpy closed(screen.get(), &ReaderMainWidget::closeVitrinAndSlider);
        screen->showSearchResults({{{"page_id", "1004"}, {"word", "casa"}, {"page_label", "2"}}});
        screen->displayVitrin(true);
        screen->displaySlider(true);
        screen->displayIndex(true);
        // The page scene taking the focus closes the search list, the index
        // and the slider; the grid stays.
        emit screen->getReaderView()->focused();
        QCOMPARE(clear.count(), 1);
        QCOMPARE(unselect.count(), 1);
        QCOMPARE(closed.count(), 1);
        QVERIFY(!screen->getSearchListPopup()->isVisible());
        QVERIFY(screen->getSearchListPopup()->rows().isEmpty());
        QVERIFY(!screen->getIndexPopup()->isVisible());
        QVERIFY(!screen->getSlider()->isVisible());
        // The grid is still visible although closeVitrinAndSlider was sent: the screen announces
        // the request but doesn't hide the grid itself.
        QVERIFY(screen->getVitrinWidget()->isVisible());
    }

    // Checks the geometry of the three panels on a 1000 by 800 screen, and that opening the index
    // is the one action here that gets tracked.
    void panelsShowAndHide()
    {
        auto screen = makeScreen(1000, 800);
        QSignalSpy tracked(screen.get(), &ReaderMainWidget::trackIssueIndex);
        screen->displayIndex(true);
        screen->displayIndex(true);
        // The second call finds the index already open and is still tracked, so the signal counts
        // requests to show it, not changes of visibility.
        QCOMPARE(tracked.count(), 2);
        QVERIFY(screen->getIndexPopup()->isVisible());
        // 308 + 650 = 958, the same right edge as the search list.
        QCOMPARE(screen->getIndexPopup()->geometry(), QRect(308, 0, 650, 800));
        screen->displayIndex(false);
        QVERIFY(!screen->getIndexPopup()->isVisible());
        screen->displaySlider(true);
        // Unlike the side panels, the slider takes the full width of 1000.
        QCOMPARE(screen->getSlider()->geometry(), QRect(0, 0, 1000, 205));
        screen->displaySlider(false);
        QVERIFY(!screen->getSlider()->isVisible());
        screen->displayVitrin(true);
        QCOMPARE(screen->getVitrinWidget()->geometry(), QRect(588, 0, 370, 800));
        screen->displayVitrin(false);
        QVERIFY(!screen->getVitrinWidget()->isVisible());
        // Still 2: neither hiding the index nor showing and hiding the slider and the grid is
        // tracked.
        QCOMPARE(tracked.count(), 2);
    }

    void contentSearchPanel()
    {
        {
            // The provider has to exist before the screen is built, since the screen takes its
            // search object while it is being made. Locals are destroyed in reverse order, so the
            // screen also goes before the provider.
            FakeContentSearchProvider provider;
            auto screen = makeScreen(1000, 800);
            FakeContentSearch *search = FakeContentSearch::last;
            QVERIFY(search);
            QWidget *panel = screen->getVitrinSearchWidget();
            QCOMPARE(panel, search->panel());
            QVERIFY(!panel->isVisible());
            QSignalSpy closed(screen.get(), &ReaderMainWidget::vitrinSearchClosed);

            screen->showVitrinSearch(true);
            QVERIFY(screen->getTransparentOverlay()->isVisible());
            QVERIFY(panel->isVisible());
            QCOMPARE(panel->pos(), QPoint(229, 200));
            // Raised above the backdrop.
            const QObjectList siblings = screen->children();
            // Sibling widgets are stacked in the order of children(), and raise() moves a widget
            // to the end, so the higher index is the one on top.
            QVERIFY(siblings.indexOf(panel) > siblings.indexOf(screen->getTransparentOverlay()));
            QCOMPARE(search->calls, (QStringList{"reset:true", "cookies"}));

            // The panel's close request.
            emit search->closeVitrinSearch();
            QVERIFY(!panel->isVisible());
            QVERIFY(!screen->getTransparentOverlay()->isVisible());
            QCOMPARE(closed.count(), 1);
            // The fake's call log keeps growing: showing added "reset:true" and "cookies", and
            // closing adds "stop" and another "reset:true".
            QCOMPARE(search->calls, (QStringList{"reset:true", "cookies", "stop", "reset:true"}));
            screen->showVitrinSearch(true);
            // Closing from the screen's side must send vitrinSearchClosed just as the panel's own
            // request did, hence the count of 2.
            screen->showVitrinSearch(false);
            QCOMPARE(closed.count(), 2);
            QVERIFY(!panel->isVisible());
        }
    }

    void realContentSearchPanel()
    {
        {
            auto screen = makeScreen(1000, 800);
            // With no fake provider in place the screen builds its real panel, and the cast
            // confirms its type.
            auto *panel = qobject_cast<VitrinSearchWidget *>(screen->getVitrinSearchWidget());
            QVERIFY(panel);
            screen->showVitrinSearch(true);
            QVERIFY(panel->isVisible());
            QVERIFY(screen->getTransparentOverlay()->isVisible());
            QSignalSpy closed(screen.get(), &ReaderMainWidget::vitrinSearchClosed);
            QTest::mouseClick(panel->closeButton(), Qt::LeftButton);
            QCOMPARE(closed.count(), 1);
            QVERIFY(!panel->isVisible());
            QVERIFY(!screen->getTransparentOverlay()->isVisible());
            // A results page of the shared engine reaches the screen.
            emit VitrinSearchEngine::getInstance()->searchReady_sig("<html><body>Trovato</body></html>");
            // The panel was closed above, yet the results still open a window: showing them
            // doesn't depend on the panel being visible.
            QCOMPARE(htmlWindows().size(), 1);
        }
    }

    void searchResultWindow()
    {
        FakeContentSearchProvider provider;
        auto screen = makeScreen(1000, 800);
        FakeContentSearch *search = FakeContentSearch::last;
        {
            // The recorder lives in its own block, so it covers just the empty reply.
            TestSupport::LogRecorder log;
            emit search->searchReady(QByteArray());
            QVERIFY(log.contains("ReaderMainWidget::showVitrinSearchResult() Empty data received."));
        }
        // An empty reply opens no window but is still reported to the search as finished.
        QCOMPARE(search->calls, QStringList{"finished"});
        QVERIFY(htmlWindows().isEmpty());

        // The zero byte is appended on its own because the text forms of the constructor and of
        // append() stop at the first zero. The window must show just what stands before it.
        QByteArray page("<html><body><p>Risultati trovati</p></body></html>");
        page.append('\0');
        page.append("<p>after the zero byte</p>");
        emit search->searchReady(page);
        const QList<SafeWebView *> windows = htmlWindows();
        QCOMPARE(windows.size(), 1);
        const QString text = windows.at(0)->page()->toPlainText();
        QVERIFY2(text.contains("Risultati trovati"), qPrintable(text));
        QVERIFY(!text.contains("after the zero byte"));
        QVERIFY(windows.at(0)->page()->baseUrl().toString().startsWith(SEARCH_BASE_URL));
        // The panel stays open for another search.
        QCOMPARE(search->calls, (QStringList{"finished", "finished"}));
    }

    // A tool opens a page of the issue's tools folder, and its page reads
    // only the tool's own folder there, in its canonical form: a path that
    // climbs out, or leads out through a link, to the issue's folder (where
    // the user's notes lie) opens nothing and is logged.
    void issueTools_data()
    {
        // path and indexFile are handed to the tool as they stand, while fileOnDisk is the file
        // the test creates. They differ where the page asked for must be absent or must be reached
        // by another way.
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("indexFile");
        QTest::addColumn<QString>("fileOnDisk");
        QTest::addColumn<QString>("logged"); // empty: the page opens
        QTest::newRow("folder and file") << "calc/"
                                         << "index.html"
                                         << "calc/index.html" << QString();
        // Nothing is put between the two names.
        QTest::newRow("no slash") << "calc"
                                  << "index.html"
                                  << "calcindex.html" << QString();
        // The tool's folder exists here, so it is the file alone that stops the page from opening.
        QTest::newRow("missing") << "calc/"
                                 << "missing.html"
                                 << "calc/index.html"
                                 << "Unexisting index file";
        QTest::newRow("outside the tools folder") << "../"
                                                  << "index.json"
                                                  << "calc/index.html"
                                                  << "Refused index file outside the tools folder";
        // The whole path leads back to the existing calc/index.html inside the tools folder, so
        // checking the file alone would let it pass. The folder part, however, resolves to the
        // issue's folder, and that is what must be refused.
        QTest::newRow("tool folder climbs to the issue") << "calc/../../"
                                                         << "tools/calc/index.html"
                                                         << "calc/index.html"
                                                         << "Refused folder";
        // Reaches the same page through the link made in issueTools(). The path has no "..", so
        // the way out shows up just when the link is resolved.
        QTest::newRow("tool folder links to the issue") << "link/"
                                                        << "tools/calc/index.html"
                                                        << "calc/index.html"
                                                        << "Refused folder";
    }

    void issueTools()
    {
        QFETCH(QString, path);
        QFETCH(QString, indexFile);
        QFETCH(QString, fileOnDisk);
        QFETCH(QString, logged);
        auto screen = makeScreen(1000, 800);
        const QString code = IssueManager::getInstance()->getIssueCode();
        const QString tools = FileManager::getToolsFolder(code);
        // Names are appended straight to tools, which relies on it ending with a slash. mkpath()
        // also succeeds when the folder is already there from an earlier row.
        QDir().mkpath(tools + "calc");
        QFile::link(QDir::cleanPath(FileManager::getIssueFolder(code)), tools + "link");
        QFile file(tools + fileOnDisk);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<html><body><p>Calcolatrice</p></body></html>");
        // Closing writes the buffered text to disk before the tool reads the file.
        file.close();

        TestSupport::LogRecorder log;
        screen->showIssueTool({{"path", path}, {"indexFile", indexFile}, {"title", "Calc"}});
        const QList<SafeWebView *> windows = htmlWindows();
        QCOMPARE(windows.size(), logged.isEmpty() ? 1 : 0);
        if (logged.isEmpty()) {
            SafeWebView *view = windows.at(0);
            QVERIFY(view->page()->toPlainText().contains("Calcolatrice"));
            QCOMPARE(view->page()->baseUrl(), QUrl("file:///" + tools + path));
            // cleanPath() drops a trailing slash, so "calc/" and "calc" both give the folder
            // tools/calc.
            QCOMPARE(view->fileAccess()->allowedFolders(), QStringList{QDir::cleanPath(tools + path)});
            // The issue's local database lies outside the tool's folder, so the opened page must
            // not be able to read it.
            QVERIFY(!view->fileAccess()->isAllowed(QUrl::fromLocalFile(FileManager::getIssueLocalDbPath(code))));
        } else if (logged == "Unexisting index file") {
            QVERIFY(log.contains("ReaderMainWidget::showIssueTool() Unexisting index file \"" + tools + path + indexFile
                                 + "\""));
        } else {
            QVERIFY2(log.contains("ReaderMainWidget::showIssueTool() " + logged),
                     qPrintable(log.messages().join("\n")));
        }
        QFile::remove(tools + fileOnDisk);
        // Removes the link itself, not the folder it points to. QFile::link() doesn't replace an
        // existing name, so the next row needs it gone.
        QFile::remove(tools + "link");
    }
};

APP_TEST_CLASS(TestReaderPanels)

#include "tst_panels.moc"
