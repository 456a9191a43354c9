/*
 * Drives the index popup by loading data into its four pages, sending mouse events and reading
 * back rows, label texts and emitted signals. The general and multimedia tests open an issue
 * through the shared IssueManager first, because the label and id lists they pass come from
 * whichever issue is current. The bookmark and note tests pass in plain variant maps and need no
 * issue. Where a row is activated, the signals go into one string list, so a comparison checks
 * their order as well as their content.
 */
#include "indexesfixture.h"
#include "testsupport/testsupport.h"

#include "foundation/iconpaths.h"
#include "foundation/indexlistbutton.h"
#include "foundation/indexlistelement.h"
#include "readerscreen/indexes/bookmarksindex.h"
#include "readerscreen/indexes/generalindex.h"
#include "readerscreen/indexes/indexpopupbutton.h"
#include "readerscreen/indexes/indexpopupmainwidget.h"
#include "readerscreen/indexes/multimediaindex.h"
#include "readerscreen/indexes/notesindex.h"

#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// Picks the row widgets out of a layout in layout order. A stretch item has no widget, so the cast
// gives null and it is skipped; the result can therefore be shorter than the layout's count().
QList<IndexListElement *> rowsOf(QVBoxLayout *layout)
{
    QList<IndexListElement *> rows;
    for (int i = 0; i < layout->count(); ++i) {
        if (auto *row = qobject_cast<IndexListElement *>(layout->itemAt(i)->widget()))
            rows << row;
    }
    return rows;
}

// The search goes through all descendants, so labels nested in inner containers are found too.
// Callers test with contains() and do not depend on the order.
QStringList labelTexts(QWidget *row)
{
    QStringList texts;
    for (QLabel *label : row->findChildren<QLabel *>())
        texts << label->text();
    return texts;
}

using IndexesFixture::treeText;

// Reads up to the first NUL, so data with an embedded NUL has to be built with an explicit length
// instead.
QByteArray json(const char *text) { return QByteArray(text); }

} // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data supplies the rows for the
// slot of the same name. Popups and trees are local to a test, while the current issue and the
// files written for it outlast it.
class TestIndexPopup : public QObject
{
    Q_OBJECT

private slots:
    void tabs()
    {
        IndexPopupMainWidget popup;
        QCOMPARE(popup.pagesWidget()->currentWidget(), popup.generalPage());
        const QList<IndexPopupButton *> tabs{popup.generalTab(), popup.multimediaTab(), popup.bookmarksTab(),
                                             popup.notesTab()};
        // The general page is already current at this point, but no tab is checked until
        // checkGeneralIndexButton() is called.
        for (IndexPopupButton *tab : tabs)
            QVERIFY(!tab->isChecked());
        popup.checkGeneralIndexButton();
        QVERIFY(popup.generalTab()->isChecked());
        QCOMPARE(popup.generalTab()->iconLabel()->property("iconPath").toString(),
                 QStringLiteral(":/icons/icons/index_panel/tavor_index-general-on.png"));
        QCOMPARE(popup.generalTab()->textLabel()->styleSheet(), QStringLiteral("QLabel{color: #0073cf;}"));
        QVERIFY(popup.generalTab()->styleSheet().contains("#f2f8fd"));
        QCOMPARE(popup.pagesWidget()->currentWidget(), popup.generalPage());

        QTest::mouseClick(popup.notesTab(), Qt::LeftButton);
        QVERIFY(popup.notesTab()->isChecked() && !popup.generalTab()->isChecked());
        QCOMPARE(popup.generalTab()->textLabel()->styleSheet(), QStringLiteral("QLabel{color: #444444;}"));
        QCOMPARE(popup.pagesWidget()->currentWidget(), popup.notesPage());
        // A second click on the checked tab must leave it checked, not toggle it off, and must
        // keep its page.
        QTest::mouseClick(popup.notesTab(), Qt::LeftButton);
        QVERIFY(popup.notesTab()->isChecked());
        QCOMPARE(popup.pagesWidget()->currentWidget(), popup.notesPage());
        QTest::mouseClick(popup.multimediaTab(), Qt::LeftButton);
        QCOMPARE(popup.pagesWidget()->currentWidget(), popup.multimediaPage());
        QTest::mouseClick(popup.bookmarksTab(), Qt::LeftButton);
        QCOMPARE(popup.pagesWidget()->currentWidget(), popup.bookmarksPage());
        QTest::mouseClick(popup.notesTab(), Qt::LeftButton);
        // showGeneral() switches the page without touching the tabs, so the notes tab stays
        // checked while the general page is displayed.
        popup.showGeneral();
        QCOMPARE(popup.pagesWidget()->currentWidget(), popup.generalPage());
        QVERIFY(popup.notesTab()->isChecked());
        QCOMPARE(popup.generalTab()->size(), QSize(120, 100));
    }

    // The row buttons get their cells when the shown tree lays out its rows.
    void rowButtonsTakeTheirCells()
    {
        QVERIFY(IndexesFixture::openSampleBook(QStringLiteral("GIBOOK")));
        IssueManager *im = IssueManager::getInstance();
        GeneralIndex tree;
        tree.resize(529, 400);
        tree.loadIndex(FileManager::getIssueIndexJsonPath(QStringLiteral("GIBOOK")), im->getPageLabelsByPosition(),
                       im->getPageIdsByPosition());
        // The tree has to be shown, since the cell geometry checked below is set during layout.
        tree.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tree));
        for (int i = 0; i < qMin(3, tree.topLevelItemCount()); ++i) {
            QTreeWidgetItem *item = tree.topLevelItem(i);
            auto *button = qobject_cast<IndexListButton *>(tree.itemWidget(item, 2));
            QVERIFY(button);
            // Layout may finish after the window is exposed, so this waits for the geometry
            // instead of reading it once.
            QTRY_VERIFY(button->isVisible() && !button->geometry().isEmpty());
            const QRect row = tree.visualItemRect(item);
            // The cell takes its x and width from header section 2 and its y and height from the
            // row. These are viewport coordinates, the same system as the geometry of a button
            // placed in the tree.
            const QRect cell(tree.header()->sectionViewportPosition(2), row.y(), tree.header()->sectionSize(2),
                             row.height());
            QVERIFY2(cell.contains(button->geometry()), qPrintable(QStringLiteral("row %1").arg(i)));
            // The button must be large enough for its text, so a button squeezed into its cell
            // fails even though it lies inside.
            QVERIFY(button->width() >= button->fontMetrics().horizontalAdvance(button->text()));
            QVERIFY(button->height() >= button->fontMetrics().height());
        }
    }

    void generalIndexOfSampleBook()
    {
        QVERIFY(IndexesFixture::openSampleBook(QStringLiteral("GIBOOK")));
        IssueManager *im = IssueManager::getInstance();
        const QString path = FileManager::getIssueIndexJsonPath(QStringLiteral("GIBOOK"));
        IndexPopupMainWidget popup;
        popup.loadGeneralIndex(path, im->getPageLabelsByPosition(), im->getPageIdsByPosition());
        GeneralIndex *tree = popup.generalPage();
        QVERIFY(tree->topLevelItemCount() >= 2);
        int rows = 0;
        // The iterator also visits nested rows, so children must have a button in column 2 just
        // like top-level rows.
        for (QTreeWidgetItemIterator it(tree); *it; ++it) {
            ++rows;
            auto *button = qobject_cast<IndexListButton *>(tree->itemWidget(*it, 2));
            QVERIFY(button);
            QCOMPARE(button->text(), QStringLiteral(">"));
            // The button's id must agree with the manager's own lookup of the label displayed in
            // column 1.
            QCOMPARE(button->id(), im->getPageIdByLabel((*it)->text(1)));
            QVERIFY(!(*it)->isExpanded());
        }
        const QString first = treeText(tree);
        // Loading the same file again must replace the rows; if it appended them, the tree text
        // would double.
        popup.loadGeneralIndex(path, im->getPageLabelsByPosition(), im->getPageIdsByPosition());
        QCOMPARE(treeText(tree), first);

        // The button selects and then closes, once each.
        QStringList order;
        connect(&popup, &IndexPopupMainWidget::pageSelected, this, [&](const QString &id) { order << "page " + id; });
        connect(&popup, &IndexPopupMainWidget::closeIndexPopup, this, [&]() { order << "close"; });
        QTreeWidgetItem *item = tree->topLevelItem(1);
        auto *button = qobject_cast<IndexListButton *>(tree->itemWidget(item, 2));
        // A release without a press is enough to activate the row button.
        QTest::mouseRelease(button, Qt::LeftButton);
        QCOMPARE(order, (QStringList{"page " + button->id(), "close"}));
        QVERIFY(!button->id().isEmpty());

        // A reload from inside the button's own click leaves the button
        // alive until its handler has returned.
        order.clear();
        QPointer<IndexListButton> guard(button);
        // Slots run in connection order, so the recorder above notes the page first and then this
        // one clears the tree while the button is still emitting. The size of 2 checked below
        // shows that the close signal still follows the reload.
        connect(&popup, &IndexPopupMainWidget::pageSelected, this,
                [&]() { popup.loadGeneralIndex(QStringLiteral("/nonexistent/index.json"), {}, {}); });
        TestSupport::LogRecorder log;
        QTest::mouseRelease(button, Qt::LeftButton);
        QCOMPARE(order.size(), 2);
        QVERIFY(log.contains("GeneralIndex::parseJson() cannot find \"/nonexistent/index.json\""));
        QCOMPARE(tree->topLevelItemCount(), 0);
        // No event loop runs here, so pending deferred deletions are delivered by hand. The guard
        // turns null once the button is really destroyed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(guard.isNull());
    }

    // In the "MMX" issue position n has label "pn" and id 100 + n, so page 4 gives "B@p4" and
    // button id "104".
    void generalIndexEntries_data()
    {
        QTest::addColumn<QByteArray>("index");
        QTest::addColumn<QString>("tree");
        QTest::addColumn<QStringList>("pageIds"); // button ids, depth first
        QTest::newRow("nested") << json("[{\"title\":\"A\",\"page\":1},{\"title\":\"B\",\"page\":4,\"children\":["
                                        "{\"title\":\"B1\",\"page\":5},{\"title\":\"B2\",\"page\":6,\"children\":["
                                        "{\"title\":\"B21\",\"page\":7}]},{\"title\":\"B3\",\"page\":8}]}]")
                                << "A@p1 B@p4[B1@p5 B2@p6[B21@p7] B3@p8]"
                                << QStringList{"101", "104", "105", "106", "107", "108"};
        // A page given as text or as a fraction keeps its row but gets an empty label and id; the
        // whole number 12 maps to "p12" and "112".
        QTest::newRow("page as text or fraction")
            << json("[{\"title\":\"S\",\"page\":\"12\"},{\"title\":\"F\",\"page\":12.5},{\"title\":\"T\",\"page\":12}]")
            << "S@ F@ T@p12" << QStringList{"", "", "112"};
        // Page 99 lies beyond the twelve pages, so its label and id stay empty. The numeric title
        // 5 is not text and shows as empty, while its page 2 still resolves.
        QTest::newRow("no title, unknown page")
            << json("[{\"page\":99},{\"title\":5,\"page\":2}]") << "@ @p2" << QStringList{"", "102"};
        QTest::newRow("not json") << json("[{\"title\":") << QString() << QStringList{};
        QTest::newRow("object root") << json("{\"title\":\"A\",\"page\":1}") << QString() << QStringList{};
        // The length covers 24 bytes of JSON, the NUL and the 7 letters after it, 32 in all.
        // Parsing must stop at the NUL and still yield the one row.
        QTest::newRow("text after NUL") << QByteArray("[{\"title\":\"A\",\"page\":1}]\0garbage", 32) << "A@p1"
                                        << QStringList{"101"};
    }
    void generalIndexEntries()
    {
        QFETCH(QByteArray, index);
        QFETCH(QString, tree);
        QFETCH(QStringList, pageIds);
        // Rewrites the index file for this data row and selects the issue before the label and id
        // lists are read.
        const QString path = IndexesFixture::openMmx(index);
        IssueManager *im = IssueManager::getInstance();
        GeneralIndex general;
        general.loadIndex(path, im->getPageLabelsByPosition(), im->getPageIdsByPosition());
        QCOMPARE(treeText(&general), tree);
        QStringList ids;
        // The iterator visits a parent before its children, which matches the depth-first order of
        // the expected ids.
        for (QTreeWidgetItemIterator it(&general); *it; ++it)
            ids << qobject_cast<IndexListButton *>(general.itemWidget(*it, 2))->id();
        QCOMPARE(ids, pageIds);
    }

    void bookmarks()
    {
        IndexPopupMainWidget popup;
        BookmarksIndex *page = popup.bookmarksPage();
        const QVariantMap b1{{"page_id", "115"}, {"label", "Chapter 2"}, {"page_label", "15"}};
        const QVariantMap b2{{"page_id", "101"}, {"label", "Intro"}, {"page_label", "i"}};
        popup.loadBookmarksIndex({b1, b2, QVariantMap()});
        // An empty map still produces a row, so three entries give three rows.
        QCOMPARE(rowsOf(page->listLayout()).size(), 3);
        popup.loadBookmarksIndex({});
        // Removed rows may be waiting for deferred deletion, so it is flushed before the page is
        // inspected.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(rowsOf(page->listLayout()).isEmpty());
        // With no bookmarks the layout is completely empty, without even the stretch.
        QCOMPARE(page->listLayout()->count(), 0);
        // The popup is never shown, so isVisible() would be false either way; isHidden() reflects
        // the label's own explicit state.
        QVERIFY(!page->emptyLabel()->isHidden());
        QCOMPARE(page->emptyLabel()->text(), QStringLiteral("No Bookmarks Found"));
        popup.loadBookmarksIndex({b1, b2});
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(page->emptyLabel()->isHidden());
        const QList<IndexListElement *> rows = rowsOf(page->listLayout());
        QCOMPARE(rows.size(), 2);
        QCOMPARE(page->listLayout()->count(), 3); // and the stretch
        // Counts rows by parentage instead of by layout, so a row that had left the layout but was
        // still alive would be noticed.
        QCOMPARE(page->findChildren<IndexListElement *>().size(), 2);
        QVERIFY(labelTexts(rows.at(0)).contains("Chapter 2"));
        // The row displays the page label 15, while the click below reports the page id 115.
        QVERIFY(labelTexts(rows.at(0)).contains("pag. 15"));

        QStringList order;
        connect(&popup, &IndexPopupMainWidget::pageSelected, this, [&](const QString &id) { order << "page " + id; });
        connect(&popup, &IndexPopupMainWidget::closeIndexPopup, this, [&]() { order << "close"; });
        QTest::mouseRelease(rows.at(0), Qt::LeftButton);
        QCOMPARE(order, (QStringList{"page 115", "close"}));

        BookmarksIndex alone;
        alone.show();
        QVERIFY(QTest::qWaitForWindowExposed(&alone));
        alone.resize(529, 500);
        // The scroll area must follow the page to its full size, whereas the empty label keeps its
        // own 476 by 200 area at the top left.
        QTRY_COMPARE(alone.scrollArea()->size(), QSize(529, 500));
        QCOMPARE(alone.emptyLabel()->geometry(), QRect(0, 0, 476, 200));
    }

    // The columns hold the note, a label text the row must contain, its page text and the signals
    // expected on activation. An empty page text means that it is not checked.
    void notes_data()
    {
        QTest::addColumn<QVariantMap>("note");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("pageText");
        QTest::addColumn<QStringList>("emitted");
        // Only the first line of a note's text is displayed, so "first\nsecond" appears as
        // "first".
        QTest::newRow("text note") << QVariantMap{{"type", "text"},
                                                  {"note_text", "first\nsecond"},
                                                  {"location", "page"},
                                                  {"page_label", "7"},
                                                  {"page_id", "107"}}
                                   << "first"
                                   << "pag. 7" << QStringList{"note 107 pageNote", "close"};
        // A vocal note displays a fixed caption and ignores its note_text "x".
        QTest::newRow("vocal") << QVariantMap{{"type", "vocal"},
                                              {"note_text", "x"},
                                              {"location", "page"},
                                              {"page_label", "2"},
                                              {"page_id", "102"}}
                               << "Vocal note"
                               << "pag. 2" << QStringList{"note 102 pageNote", "close"};
        // The type "audio" gets the same caption as "vocal". Without a page_label the prefix "pag.
        // " remains with nothing after it.
        QTest::newRow("audio") << QVariantMap{{"type", "audio"}, {"location", "page"}, {"page_id", "103"}}
                               << "Vocal note"
                               << "pag. " << QStringList{"note 103 pageNote", "close"};
        // An article note reports its article_id, the number 704 turned into text, and not the
        // page_id "1".
        QTest::newRow("article") << QVariantMap{{"type", "hyperlink"},
                                                {"note_text", "http://x"},
                                                {"location", "article"},
                                                {"article_id", 704},
                                                {"page_id", "1"}}
                                 << "http://x"
                                 << "" << QStringList{"note 704 articleNote", "close"};
        // A location that is neither page nor article selects nothing, but the popup still asks to
        // be closed.
        QTest::newRow("unknown location") << QVariantMap{{"type", "text"}, {"note_text", "t"}, {"location", "x"}} << "t"
                                          << "" << QStringList{"close"};
    }
    void notes()
    {
        QFETCH(QVariantMap, note);
        QFETCH(QString, text);
        QFETCH(QString, pageText);
        QFETCH(QStringList, emitted);
        IndexPopupMainWidget popup;
        NotesIndex *page = popup.notesPage();
        // Starting from an empty list shows the label first, so the next load has to hide it
        // again.
        popup.loadNotesIndex({});
        QCOMPARE(page->emptyLabel()->text(), QStringLiteral("No notes found"));
        QVERIFY(!page->emptyLabel()->isHidden());
        popup.loadNotesIndex({note});
        QVERIFY(page->emptyLabel()->isHidden());
        const QList<IndexListElement *> rows = rowsOf(page->listLayout());
        QCOMPARE(rows.size(), 1);
        const QStringList texts = labelTexts(rows.at(0));
        QVERIFY2(texts.contains(text), qPrintable(texts.join('|')));
        if (!pageText.isEmpty())
            QVERIFY2(texts.contains(pageText), qPrintable(texts.join('|')));
        QStringList order;
        connect(&popup, &IndexPopupMainWidget::noteSelected, this,
                [&](const QString &id, const QString &kind) { order << "note " + id + ' ' + kind; });
        // Page selections are recorded as well, so a note that also emitted pageSelected would
        // break the comparison.
        connect(&popup, &IndexPopupMainWidget::pageSelected, this, [&](const QString &id) { order << "page " + id; });
        connect(&popup, &IndexPopupMainWidget::closeIndexPopup, this, [&]() { order << "close"; });
        QTest::mouseRelease(rows.at(0), Qt::LeftButton);
        QCOMPARE(order, emitted);
    }

    void noteIcons()
    {
        // The second argument switches the icon variant; true gives the file name ending in
        // "-punctual".
        QCOMPARE(IconPaths::getNoteIndexIcon("hyperlink", true),
                 QStringLiteral(":/icons/icons/index_panel/tavor_note-index-hyperlink-punctual.png"));
        for (const char *type : {"text", "hyperlink", "vocal"}) {
            // Checks that the returned path leads to an existing file, so a missing icon fails
            // here instead of leaving a blank in the list.
            QVERIFY(QFileInfo::exists(IconPaths::getNoteIndexIcon(type, true)));
            QVERIFY(QFileInfo::exists(IconPaths::getNoteIndexIcon(type, false)));
        }
    }

    void multimediaRelay()
    {
        const QString path = IndexesFixture::openMmx(json("[{\"title\":\"A\",\"page\":1}]"));
        IssueManager *im = IssueManager::getInstance();
        IndexPopupMainWidget popup;
        popup.loadMultimediaIndex(path, im->getPageLabelsByPosition(), im->getPageIdsByPosition());
        MultimediaIndex *tree = popup.multimediaPage();
        QVERIFY(tree->topLevelItemCount() > 0);
        QStringList order;
        connect(&popup, &IndexPopupMainWidget::pageSelected, this, [&](const QString &id) { order << "page " + id; });
        connect(&popup, &IndexPopupMainWidget::closeIndexPopup, this, [&]() { order << "close"; });
        auto *button = qobject_cast<IndexListButton *>(tree->itemWidget(tree->topLevelItem(0), 2));
        QVERIFY(button);
        QTest::mouseRelease(button, Qt::LeftButton);
        // The index file names page 1, but the first multimedia row comes from the first extra
        // content, the video on page 2, so the id is 100 + 2 = 102.
        QCOMPARE(order, (QStringList{"page 102", "close"}));
    }
};

// The moc include after this line is needed because the Q_OBJECT class is defined in a source
// file, not in a header.
APP_TEST_CLASS(TestIndexPopup)
#include "tst_indexpopup.moc"
