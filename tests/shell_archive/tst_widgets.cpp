/*
 * Drives the archive's tiles, tool bar and filter pop-up one by one with simulated mouse and hover
 * events and checks their state and signals. Most tests build a note in memory with makeNote() and
 * lay a tile over it, with no controller involved. The tool bar is tested inside a real page,
 * because its texts and buttons follow the page's selection. Widgets are mostly read through named
 * child labels and accessors.
 */
#include "archivefixture.h"

#include "foundation/syncrestype.h"
#include "shell/archive/archiveelementscontainer.h"
#include "shell/archive/archivemainwidget.h"
#include "shell/archive/archivetoolbar.h"
#include "shell/archive/filterwidget.h"
#include "shell/archive/noteelement.h"
#include "testsupport/italian.h"
#include "testsupport/testsupport.h"
#include "usercontents/note.h"
#include "usercontents/notebook.h"
#include "usercontents/screencapture.h"

#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextBrowser>
#include <QToolButton>
#include <QtTest>

#include <memory>

using namespace ArchiveFixture;

namespace {

// The caller owns the note and the tile receives a bare pointer, so the tests declare the note
// before its tile and the tile goes first. The sync id is built from the type, "vocal" giving
// "n-vocal"; two notes of one type would share an id.
std::unique_ptr<Synchronizable> makeNote(const QString &type, int kelType, bool inplace = false,
                                         const QString &text = QStringLiteral("Some text"))
{
    QVariantMap map{{"issue_code", kIssue}, {"label", kIssueLabel}, {"type", type},           {"note_text", text},
                    {"kel_type", kelType},  {"inplace", inplace},   {"timestamp", 1500000000}};
    return std::make_unique<Note>(map, QStringLiteral("n-") + type, QVariantMap());
}

// A pixmap does not remember the file it came from, so the path is read from a property kept on
// the icon label.
QString iconOf(NoteElement *tile)
{
    return tile->findChild<QLabel *>(QStringLiteral("typeIcon"))->property("iconPath").toString();
}

} // namespace

class TestArchiveWidgets : public QObject
{
    Q_OBJECT

private slots:
    void tileKinds_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("kelType");
        QTest::addColumn<bool>("inplace");
        QTest::addColumn<QString>("color");
        QTest::addColumn<QString>("icon");
        const QString folder = QStringLiteral(":/icons/icons/index_panel/");
        // The rows pair the type text with the numeric kind. Where the kind is 0, the type alone
        // has to decide icon and colour; the last row has a kind that is not known and must look
        // like a text note. The "in place" flag changes the icon but not the colour.
        QTest::newRow("text") << "text" << 100804 << false << "#FFCC33" << folder + "tavor_note-index-text.png";
        QTest::newRow("text in place") << "text" << 100804 << true << "#FFCC33"
                                       << folder + "tavor_note-index-text-punctual.png";
        QTest::newRow("vocal without kind")
            << "vocal" << 0 << false << "#FFCC33" << folder + "tavor_note-index-vocal.png";
        QTest::newRow("hyperlink") << "hyperlink" << 100804 << false << "#FFCC33"
                                   << folder + "tavor_note-index-hyperlink.png";
        QTest::newRow("capture by type") << "screencapture" << 0 << false << "#575756"
                                         << folder + "tavor_index-screencapture.png";
        QTest::newRow("unknown kind") << "text" << 100899 << false << "#FFCC33" << folder + "tavor_note-index-text.png";
    }

    void tileKinds()
    {
        QFETCH(QString, type);
        QFETCH(int, kelType);
        QFETCH(bool, inplace);
        QFETCH(QString, color);
        QFETCH(QString, icon);
        auto item = makeNote(type, kelType, inplace);
        NoteElement tile(item.get(), false);
        QCOMPARE(tile.kindColor(), color);
        QCOMPARE(iconOf(&tile), icon);
        // A wrong resource path would give an empty icon without any error, so the expected file
        // itself is loaded too.
        QVERIFY(!QPixmap(icon).isNull());
        QCOMPARE(tile.size(), QSize(270, 160));
        QCOMPARE(tile.getIssueCode(), kIssue);
        if (type == QLatin1String("vocal"))
            QVERIFY(tile.findChild<QLabel *>(QStringLiteral("vocalPicture")));
        // As in the viewer, a hyperlink tile must not follow a link on its own; the browser only
        // displays it.
        if (type == QLatin1String("hyperlink")) {
            auto *browser = tile.findChild<QTextBrowser *>(QStringLiteral("noteText"));
            QVERIFY(browser);
            QVERIFY(!browser->openLinks());
        }
    }

    void notebookTileShowsItsTitleInTheBody()
    {
        // The maps given to the notebook below contain no title, so "Quaderno di storia" can only
        // come from the stored sample data, which fill() has to write first.
        fill();
        Notebook notebook(QVariantMap{{"timestamp", 400}, {"kel_type", SYNC_RES_TYPE_NOTEBOOK_DOC}}, "b-own",
                          QVariantMap{{"type", SYNC_RES_TYPE_NOTEBOOK_DOC}});
        NoteElement tile(&notebook, false);
        QCOMPARE(tile.kindColor(), QStringLiteral("#1d71b8"));
        QCOMPARE(iconOf(&tile), QStringLiteral(":/icons/icons/index_panel/tavor_index_notebook.png"));
        QStringList shown;
        // The tile is never shown, so isVisible() would be false for every label. isHidden() is
        // true just for those hidden on purpose, which is what separates the header's title line
        // from the title in the body.
        for (QLabel *label : tile.findChildren<QLabel *>())
            if (!label->isHidden() && !label->text().isEmpty())
                shown << label->text();
        QVERIFY(shown.contains("Quaderno di storia"));
        QCOMPARE(shown.count("Quaderno di storia"), 1); // the header's title line is hidden
    }

    void tileGestures()
    {
        auto item = makeNote("text", 100804);
        NoteElement tile(item.get(), false);
        tile.show();
        // Both spies stay for the whole test, so the counts add up: the later "1" for shown means
        // that no second signal came in selection mode.
        QSignalSpy shown(&tile, &NoteElement::showArchiveItem);
        QSignalSpy selected(&tile, &NoteElement::itemSelected);
        // Outside selection mode: a click does nothing, a double click shows.
        QTest::mouseClick(&tile, Qt::LeftButton);
        QCOMPARE(selected.count(), 0);
        QTest::mouseDClick(&tile, Qt::LeftButton);
        QCOMPARE(shown.count(), 1);
        QCOMPARE(shown.at(0).at(0).value<Synchronizable *>(), item.get());
        // In selection mode: left releases toggle, right ones do not; no show, no menu.
        tile.setSelectionMode(true);
        // A null return is how the tile says that it has no menu in this state.
        QVERIFY(!tile.createContextMenu());
        // The right click comes first, while the tile is still unselected; after the left click a
        // wrong toggle would have the opposite effect.
        QTest::mouseClick(&tile, Qt::RightButton);
        QVERIFY(!tile.isSelected());
        QTest::mouseClick(&tile, Qt::LeftButton);
        QVERIFY(tile.isSelected());
        QVERIFY(tile.isOverlayShown());
        QCOMPARE(selected.count(), 1);
        QTest::mouseDClick(&tile, Qt::LeftButton);
        QCOMPARE(shown.count(), 1);
        // Leaving selection mode hides the mark but keeps the flag until deselect.
        tile.select();
        tile.setSelectionMode(false);
        QVERIFY(!tile.isOverlayShown());
        QVERIFY(tile.isSelected());
        tile.deselect();
        QVERIFY(!tile.isSelected());
    }

    void tileContextMenu()
    {
        auto item = makeNote("vocal", 100804);
        NoteElement tile(item.get(), false);
        // The menu is handed over to the caller, who has to delete it. Triggering its actions
        // directly avoids opening it, which would block the test.
        std::unique_ptr<QMenu> menu(tile.createContextMenu());
        QVERIFY(menu);
        QCOMPARE(menu->actions().at(0)->text(), QStringLiteral("Show"));
        QCOMPARE(menu->actions().at(1)->text(), QStringLiteral("Delete"));
        QSignalSpy shown(&tile, &NoteElement::showArchiveItem);
        QSignalSpy deleted(&tile, &NoteElement::deleteItem);
        menu->actions().at(0)->trigger();
        menu->actions().at(1)->trigger();
        QCOMPARE(shown.count(), 1);
        QCOMPARE(deleted.count(), 1);
        // Deleting reports the sync id as text, whereas showing passes the item's pointer.
        QCOMPARE(deleted.at(0).at(0).toString(), QStringLiteral("n-vocal"));
    }

    void insertModeTile()
    {
        auto item = makeNote("text", 100804);
        // With true as second argument the tile is one to be picked for a notebook. Selection mode
        // then has no effect on clicks, there is no context menu, and a double click emits
        // addItemToNotebook in place of showArchiveItem.
        NoteElement tile(item.get(), true);
        tile.show();
        QSignalSpy added(&tile, &NoteElement::addItemToNotebook);
        QSignalSpy shown(&tile, &NoteElement::showArchiveItem);
        QVERIFY(!tile.createContextMenu());
        tile.setSelectionMode(true);
        QTest::mouseClick(&tile, Qt::LeftButton);
        QVERIFY(!tile.isSelected());
        QTest::mouseDClick(&tile, Qt::LeftButton);
        QCOMPARE(added.count(), 1);
        QCOMPARE(shown.count(), 0);
    }

    void hoverWidensTheBorder()
    {
        auto item = makeNote("text", 100804);
        NoteElement tile(item.get(), false);
        // The events are sent by hand, so the result does not depend on where the real pointer is.
        // The border goes from 3 back to 2 on leaving.
        QEvent enter(QEvent::Enter);
        QCoreApplication::sendEvent(&tile, &enter);
        QCOMPARE(tile.currentPenWidth(), 3);
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(&tile, &leave);
        QCOMPARE(tile.currentPenWidth(), 2);
    }

    void toolBarStates()
    {
        ArchiveMainWidget page;
        ArchiveToolBar *bar = page.toolBar();
        QCOMPARE(bar->height(), 40);
        // Outside selection mode the text reads "0 items selected"; inside it the shorter form "0
        // selected" is used. The count action is hidden at this point, but its text is already
        // set.
        QCOMPARE(bar->countText(), QStringLiteral("0 items selected"));
        // Lists the visible actions in the fixed order of this table, not in their order on the
        // bar. An action's visibility does not depend on the page being shown, so it can be asked
        // before show().
        auto visible = [&] {
            QStringList names;
            const QList<QPair<QString, QAction *>> all = {
                {"cancel", bar->cancelAction()}, {"selection", bar->selectionAction()}, {"count", bar->countAction()},
                {"menu", bar->menuAction()},     {"delete", bar->deleteAction()},       {"order", bar->orderAction()},
                {"filter", bar->filterAction()}};
            for (const auto &a : all)
                if (a.second->isVisible())
                    names << a.first;
            return names;
        };
        QCOMPARE(visible(), (QStringList{"selection", "order", "filter"}));
        QVERIFY(!bar->deleteAction()->isEnabled());

        auto a = makeNote("text", 100804), b = makeNote("vocal", 100804), c = makeNote("hyperlink", 100804);
        // The order of adding is the order of the tiles, and getSelectedIds() below is expected to
        // follow it.
        for (auto *item : {a.get(), b.get(), c.get()})
            page.addLocalElement(item);
        page.show();
        // A simulated mouse click is needed here because this button reports through its own
        // signal and never emits clicked(); see selectionButtonNeverClicks().
        QTest::mouseClick(bar->selectionButtonWidget(), Qt::LeftButton);
        QVERIFY(bar->selectionButtonWidget()->isChecked());
        QCOMPARE(visible(), (QStringList{"cancel", "count", "menu", "delete"}));
        // Entering selection mode shows the delete action but leaves it disabled until something
        // is selected.
        QVERIFY(!bar->deleteAction()->isEnabled());
        QTest::mouseClick(page.ownContainer()->elements().at(1), Qt::LeftButton);
        QCOMPARE(bar->countText(), QStringLiteral("1 selected"));
        QVERIFY(bar->deleteAction()->isEnabled());

        std::unique_ptr<QMenu> menu(bar->createSelectionMenu());
        QCOMPARE(menu->actions().at(0)->text(), QStringLiteral("Select all"));
        // The count goes from 1 to 3, so the tile that was already selected is not counted twice.
        menu->actions().at(0)->trigger();
        QCOMPARE(bar->countText(), QStringLiteral("3 selected"));
        QCOMPARE(page.getSelectedIds(), (QStringList{"n-text", "n-vocal", "n-hyperlink"}));
        // The second entry clears the selection without leaving selection mode, so the count text
        // keeps its short form and deletion is disabled again.
        menu->actions().at(1)->trigger();
        QCOMPARE(bar->countText(), QStringLiteral("0 selected"));
        QVERIFY(!bar->deleteAction()->isEnabled());

        // One tile is selected on purpose before cancelling. A tile keeps its flag when selection
        // mode ends, so an empty id list afterwards shows that cancelling also deselects.
        QTest::mouseClick(page.ownContainer()->elements().at(0), Qt::LeftButton);
        bar->cancelButtonWidget()->click();
        QVERIFY(!page.isSelectionMode());
        QVERIFY(page.getSelectedIds().isEmpty());
        QVERIFY(!bar->selectionButtonWidget()->isChecked());
        QCOMPARE(visible(), (QStringList{"selection", "order", "filter"}));
        // Out of selection mode a click selects nothing.
        QTest::mouseClick(page.ownContainer()->elements().at(0), Qt::LeftButton);
        QVERIFY(page.getSelectedIds().isEmpty());
    }

    void selectionButtonNeverClicks()
    {
        ArchiveToolBarButton button(":/archive/icons/archive/tavor_archive_selection.png",
                                    ":/archive/icons/archive/tavor_archive_selection_hover.png");
        button.show();
        QSignalSpy clicked(&button, &QToolButton::clicked);
        QSignalSpy reported(&button, &ArchiveToolBarButton::buttonClicked);
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(clicked.count(), 0);
        // The press is reported once, with the new checked state as its argument, here true.
        QCOMPARE(reported.count(), 1);
        QCOMPARE(reported.at(0).at(0).toBool(), true);
        // Unchecking from code is silent: the count stays at 1. The page can therefore reset the
        // button without being told of it as though the user had clicked.
        button.uncheck();
        QCOMPARE(reported.count(), 1);
        QVERIFY(!button.isChecked());
    }

    void filterPopup_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("boldRow");
        // Filter values are not row numbers: 0, 2, 3 and 5 belong to rows 0 to 3. Values 1 and 4
        // have no row, and -1 matches no index in the loop, so no label may be bold then.
        QTest::newRow("all") << 0 << 0;
        QTest::newRow("text") << 2 << 1;
        QTest::newRow("vocal") << 3 << 2;
        QTest::newRow("captures") << 5 << 3;
        QTest::newRow("notebooks: no row") << 1 << -1;
        QTest::newRow("hyperlinks: no row") << 4 << -1;
    }

    void filterPopup()
    {
        QFETCH(int, current);
        QFETCH(int, boldRow);
        QWidget owner;
        // Given a parent, the pop-up is frameless and blocks its parent window;
        // filterPopupWithoutParent() covers the other case.
        FilterWidget popup(current, &owner);
        QVERIFY(popup.windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(popup.windowModality(), Qt::WindowModal);
        const QList<FilterWidgetElement *> rows = popup.rows();
        QCOMPARE(rows.size(), 4);
        QStringList texts;
        for (int i = 0; i < rows.size(); ++i) {
            QLabel *label = rows.at(i)->findChild<QLabel *>();
            texts << label->text();
            // Compares both ways: the current filter's row must be bold and the others must not
            // be.
            QCOMPARE(label->font().weight() == QFont::Bold, i == boldRow);
        }
        QCOMPARE(texts, (QStringList{"All", "Text Notes", "Vocal Notes", "Screenshots"}));
        {
            // As the user reads it.
            TestSupport::Italian italian;
            QVERIFY(italian.loaded());
            FilterWidget shown(current, &owner);
            QStringList italianTexts;
            for (FilterWidgetElement *row : shown.rows())
                italianTexts << row->findChild<QLabel *>()->text();
            QCOMPARE(italianTexts, (QStringList{"Tutti", "Note testuali", "Note vocali", "Catture schermo"}));
        }
        QSignalSpy chosen(&popup, &FilterWidget::buttonClicked);
        // A press alone chooses nothing; the release does, and the right button counts as well.
        // The signal carries the filter value, so row 3 gives 5.
        QTest::mousePress(rows.at(3), Qt::LeftButton);
        QCOMPARE(chosen.count(), 0);
        QTest::mouseRelease(rows.at(3), Qt::RightButton);
        QCOMPARE(chosen.count(), 1);
        QCOMPARE(chosen.at(0).at(0).toInt(), 5);
        QSignalSpy closed(&popup, &FilterWidget::popupClosed);
        // The button is looked up by type alone, so this takes the first push button found in the
        // pop-up; a second one added there could be picked instead.
        popup.findChild<QPushButton *>()->click();
        QCOMPARE(closed.count(), 1);
    }

    void filterPopupWithoutParent()
    {
        // Without a parent the pop-up keeps its window frame and blocks nothing.
        FilterWidget popup(0);
        QVERIFY(!(popup.windowFlags() & Qt::FramelessWindowHint));
        QCOMPARE(popup.windowModality(), Qt::NonModal);
        FilterWidgetElement *row = popup.rows().first();
        // Row 0 is the current filter's row, and it still has to change its background under the
        // pointer and return to white afterwards.
        QEvent enter(QEvent::Enter);
        QCoreApplication::sendEvent(row, &enter);
        QCOMPARE(row->palette().color(QPalette::Window), QColor("#dedede"));
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(row, &leave);
        QCOMPARE(row->palette().color(QPalette::Window), QColor("#ffffff"));
    }
};

APP_TEST_CLASS(TestArchiveWidgets)
#include "tst_widgets.moc"
