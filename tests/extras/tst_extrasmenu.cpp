/*
 * Checks the extras menu: the texts of its rows, the download states worked out from files on
 * disk, and which buttons show while a download runs. Files are created first, then the manager
 * loads the issue, and the menu reads the page states when it loads its sections. The sections are
 * built by hand rather than taken from the manager. No downloader takes part: the last test calls
 * the panel's slots itself to report progress and the stop.
 */
#include "extrasfixture.h"

#include "extras/extrasdownloadmenu.h"
#include "extras/extrasmanager.h"
#include "extras/extrasmenulabel.h"
#include "extras/extrasmenuwidget.h"
#include "foundation/messagebox.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {
const QString kCode = QStringLiteral("EXTRA3");

// Pages 1 to 4 have two files each ("pN/a", "pN/b"); `states` gives how
// many of them are on disk for each page: 0, 1 (state 1) or 2 (state 2).
bool installWithStates(const QList<int> &states)
{
    ExtrasFixture::Issue issue;
    issue.code = kCode;
    issue.pages = 10;
    // One section is enough for the index, as the tests pass their own sections to the menu.
    issue.index = QJsonArray{ExtrasFixture::section("A", 1)};
    for (int p = 1; p <= 4; ++p)
        issue.files.insert(p, {QStringLiteral("p%1/a").arg(p), QStringLiteral("p%1/b").arg(p)});
    if (!ExtrasFixture::install(issue))
        return false;
    // Entry i stands for page i + 1, and pages past the end of the list have nothing on disk. The
    // list 1, 2, 0 creates p1/a, p2/a and p2/b. A 2 passes both conditions, so it creates both
    // files.
    for (int i = 0; i < states.size(); ++i) {
        if (states[i] >= 1 && !ExtrasFixture::touch(kCode, QStringLiteral("p%1/a").arg(i + 1)))
            return false;
        if (states[i] == 2 && !ExtrasFixture::touch(kCode, QStringLiteral("p%1/b").arg(i + 1)))
            return false;
    }
    // Loaded after the files have been created, so that the manager starts from the finished
    // state.
    ExtrasManager::getInstance()->loadSectionsForIssue(kCode);
    return true;
}

ExtrasSection *makeSection(const QString &title, int start, int end, const QStringList &pages, bool child = false)
{
    // The caller owns the result. The labels are the bare page numbers, so the texts read "12" and
    // not "L12" as with the fixture's labels.
    auto *s = new ExtrasSection(kCode, title, start, end, pages, 0, child);
    s->startLabel = QString::number(start);
    s->endLabel = QString::number(end);
    return s;
}
} // namespace

class TestExtrasMenu : public QObject
{
    Q_OBJECT
private slots:
    void init() { ExtrasFixture::reset(); }
    void cleanupTestCase() { ExtrasManager::destroy(); }

    void pageText_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<QString>("titleText");
        QTest::addColumn<QString>("pageText");
        QTest::newRow("one page") << "Cap. 1" << 12 << 12 << "Cap. 1"
                                  << "Pagina 12";
        QTest::newRow("two pages") << "Cap. 1" << 12 << 13 << "Cap. 1"
                                   << "Pagine 12 e 13";
        QTest::newRow("range") << "Cap. 1" << 12 << 20 << "Cap. 1"
                               << "Pagine da 12 a 20";
        // Without a title the page text moves up into the title and the page label stays empty.
        QTest::newRow("untitled") << "" << 12 << 20 << "Pagine da 12 a 20"
                                  << "";
    }
    void pageText()
    {
        QFETCH(QString, title);
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(QString, titleText);
        QFETCH(QString, pageText);
        std::unique_ptr<ExtrasSection> s(makeSection(title, start, end, {}));
        ExtrasMenuLabel row(0, s.get());
        QCOMPARE(row.titleLabel()->text(), titleText);
        QCOMPARE(row.pageLabel()->text(), pageText);
        // Building the row also writes the text back into the section: one made with an empty
        // title now has "Pagine da 12 a 20".
        QCOMPARE(s->title, titleText);
        QCOMPARE(row.titleLabel()->font().weight(), 75);
    }

    void buttonTexts_data()
    {
        QTest::addColumn<int>("children");
        QTest::addColumn<QString>("download");
        QTest::addColumn<QString>("remove");
        QTest::newRow("none") << 0 << "Scarica"
                              << "Elimina";
        // The two buttons change at different counts: one child is enough for "Elimina tutti",
        // while "Scarica tutti" needs two.
        QTest::newRow("one") << 1 << "Scarica"
                             << "Elimina tutti";
        QTest::newRow("two") << 2 << "Scarica tutti"
                             << "Elimina tutti";
    }
    void buttonTexts()
    {
        QFETCH(int, children);
        QFETCH(QString, download);
        QFETCH(QString, remove);
        std::unique_ptr<ExtrasSection> s(makeSection("A", 1, 9, {}));
        for (int i = 0; i < children; ++i)
            s->children << makeSection("c", 1 + i, 1 + i, {}, true);
        ExtrasMenuLabel row(0, s.get());
        QCOMPARE(row.downloadButton()->text(), download);
        QCOMPARE(row.deleteButton()->text(), remove);
        QCOMPARE(row.stopButton()->text(), QStringLiteral("Interrompi download"));
        QVERIFY(row.progressBar()->isHidden());
    }

    void sectionState_data()
    {
        QTest::addColumn<QList<int>>("pageStates");
        QTest::addColumn<int>("state");
        // A section is in state 2 when its pages are all complete. One partial page beside two
        // empty ones still counts as 0, whereas two partial pages around an empty one give 1.
        QTest::newRow("1 2 0") << QList<int>{1, 2, 0} << 1;
        QTest::newRow("0 1 0") << QList<int>{0, 1, 0} << 0;
        QTest::newRow("1 0 1") << QList<int>{1, 0, 1} << 1;
        QTest::newRow("2 2 2") << QList<int>{2, 2, 2} << 2;
    }
    void sectionState()
    {
        QFETCH(QList<int>, pageStates);
        QFETCH(int, state);
        QVERIFY(installWithStates(pageStates));
        std::unique_ptr<ExtrasSection> s(makeSection("A", 1, 3, {"1", "2", "3"}));
        ExtrasDownloadMenu menu;
        menu.loadSections(kCode, {s.get()});
        // loadSections() stores the computed state in the section itself, before it returns.
        QCOMPARE(s->downloadState, state);
        ExtrasMenuLabel *row = menu.menuLabelAtIndex(0, false);
        QVERIFY(row);
        // The download and delete buttons exclude each other: delete takes over in state 2.
        // isHidden() is used because the menu is never shown, and isVisible() would be false for
        // any of its widgets.
        QCOMPARE(row->downloadButton()->isHidden(), state == 2);
        QCOMPARE(row->deleteButton()->isHidden(), state != 2);
        QCOMPARE(row->statusIcon()->isHidden(), state == 0);
    }

    void parentShowsChildren_data()
    {
        QTest::addColumn<QList<int>>("pageStates"); // pages 1-2 form child one, 3-4 child two
        QTest::addColumn<int>("state");
        // The row names give the states of the two children: pages 2, 0 make the first child 1 in
        // the next row. The order of the children matters, as 2 then 1 gives the parent 1, while 1
        // then 2 gives it 2.
        QTest::newRow("2 then 1") << QList<int>{2, 2, 2, 0} << 1;
        QTest::newRow("1 then 2") << QList<int>{2, 0, 2, 2} << 2;
        QTest::newRow("0 then 2") << QList<int>{0, 0, 2, 2} << 1;
        QTest::newRow("0 then 0") << QList<int>{1, 0, 0, 1} << 0;
    }
    void parentShowsChildren()
    {
        QFETCH(QList<int>, pageStates);
        QFETCH(int, state);
        QVERIFY(installWithStates(pageStates));
        std::unique_ptr<ExtrasSection> s(makeSection("A", 1, 4, {"1", "2", "3", "4"}));
        // The children start without pages. Loading fills them from the parent's list by their
        // range, so the child from 3 to 4 receives "3" and "4".
        s->children << makeSection("one", 1, 2, {}, true) << makeSection("two", 3, 4, {}, true);
        ExtrasDownloadMenu menu;
        menu.loadSections(kCode, {s.get()});
        // Indexes run through parents and children together: the parent has 0, its children 1 and
        // 2.
        QCOMPARE(s->children[0]->menuIndex, 1);
        QCOMPARE(s->children[1]->pages, (QStringList{"3", "4"}));
        QCOMPARE(s->downloadState, state);
        QCOMPARE(menu.parentSectionAtIndex(2), s.get());
        // Index 0 is the top-level section itself, so it has no parent.
        QVERIFY(!menu.parentSectionAtIndex(0));
    }

    void orphanChildTakesAnIndex()
    {
        QVERIFY(installWithStates({}));
        // Marked as a child, but no parent comes before it in the list.
        std::unique_ptr<ExtrasSection> orphan(makeSection("o", 1, 1, {"1"}, true));
        std::unique_ptr<ExtrasSection> top(makeSection("A", 2, 4, {"2"}));
        TestSupport::LogRecorder log;
        ExtrasDownloadMenu menu;
        menu.loadSections(kCode, {orphan.get(), top.get()});
        QCOMPARE(menu.topLevelItemCount(), 1);
        // The orphan uses up index 0 without getting a row, so the section after it is numbered 1
        // although it is the only top-level item.
        QCOMPARE(top->menuIndex, 1);
        QVERIFY(!menu.menuLabelAtIndex(0, false));
        QVERIFY(menu.menuLabelAtIndex(1, false));
        QVERIFY(log.contains("ExtrasDownloadMenu::fixItemsStatus() NULL WIDGET!!!"));
    }

    void downloadStopAndBusy()
    {
        QVERIFY(installWithStates({}));
        // Section A takes index 0 and its children 1 and 2, so index 3 in the calls below is
        // section B.
        std::unique_ptr<ExtrasSection> a(makeSection("A", 1, 4, {"1", "2", "3", "4"}));
        a->children << makeSection("one", 1, 2, {}, true) << makeSection("two", 3, 4, {}, true);
        std::unique_ptr<ExtrasSection> b(makeSection("B", 5, 9, {}));
        ExtrasMenuWidget panel;
        QCOMPARE(panel.size(), QSize(750, 650));
        ExtrasDownloadMenu *menu = panel.tree();
        menu->loadSections(kCode, {a.get(), b.get()});
        QSignalSpy start(&panel, &ExtrasMenuWidget::startExtrasDownload);
        QSignalSpy stop(&panel, &ExtrasMenuWidget::stopExtrasDownload);
        QSignalSpy remove(&panel, &ExtrasMenuWidget::deleteDownloadedExtras);
        MessageBox::Recorder boxes;

        // Offline: the box, nothing starts.
        QVERIFY(ExtrasFixture::setOnline(false));
        // click() runs the connected slots before it returns, so the counts can be compared
        // without waiting.
        menu->menuLabelAtIndex(0, false)->downloadButton()->click();
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.requests().last().text, QStringLiteral("Attenzione"));
        QCOMPARE(boxes.requests().last().informativeText,
                 QString::fromUtf8("Non puoi effettuare download in modalità offline"));
        QCOMPARE(start.count(), 0);

        // A stop click with no download running does nothing.
        menu->menuLabelAtIndex(3, false)->stopDownloadButtonClicked_slot();
        QCOMPARE(stop.count(), 0);

        QVERIFY(ExtrasFixture::setOnline(true));
        ExtrasMenuLabel *row = menu->menuLabelAtIndex(0, false);
        // Expanded first, so that the check after the start proves the menu has collapsed it.
        menu->expandItem(menu->topLevelItem(0));
        row->downloadButton()->click();
        QCOMPARE(start.count(), 1);
        QCOMPARE(start.first().at(0).toString(), kCode);
        QCOMPARE(start.first().at(1).toInt(), 0);
        QCOMPARE(start.first().at(2).value<ExtrasSection *>(), a.get());
        // The start swaps the row's buttons: download goes, stop and the progress bar appear. The
        // tree stays collapsed and cannot be expanded until the download ends.
        QVERIFY(row->downloadButton()->isHidden());
        QVERIFY(!row->stopButton()->isHidden());
        QVERIFY(!row->progressBar()->isHidden());
        QVERIFY(!menu->topLevelItem(0)->isExpanded());
        QVERIFY(!menu->itemsExpandable());

        // Busy: a second download or a delete only shows the box.
        menu->menuLabelAtIndex(3, false)->downloadButton()->click();
        menu->menuLabelAtIndex(3, false)->deleteExtraClicked_slot();
        // The counts add up: one box from the offline click and two from the refused download and
        // delete.
        QCOMPARE(boxes.count(), 3);
        QCOMPARE(boxes.requests().last().informativeText,
                 QStringLiteral("Attendere il completamento del download in corso"));
        QCOMPARE(start.count(), 1);
        QCOMPARE(remove.count(), 0);

        // Plays the downloader's part; the value goes to the row of the running section.
        panel.itemPercentDownloadedSlot(40, a.get());
        QCOMPARE(row->progressBar()->value(), 40);

        panel.stopCurrentDownload();
        QCOMPARE(stop.count(), 1);
        QCOMPARE(stop.first().at(0).toInt(), 0);
        QVERIFY(row->progressBar()->isHidden());
        // The stop request hides the bar at once, but the menu stays busy.
        QCOMPARE(menu->runningIndex(), 0); // until the downloader reports
        // The report of the stop frees the menu: the index goes back to -1, items can be expanded
        // and the download button returns.
        panel.itemDownloaStoppedSlot(a.get());
        QCOMPARE(menu->runningIndex(), -1);
        QVERIFY(menu->itemsExpandable());
        QVERIFY(!row->downloadButton()->isHidden());

        // Deleting when idle.
        menu->menuLabelAtIndex(3, false)->deleteExtraClicked_slot();
        // The earlier delete was refused while busy, so this is the first one to get through, with
        // index 3 and section B.
        QCOMPARE(remove.count(), 1);
        QCOMPARE(remove.first().at(0).toInt(), 3);
        QCOMPARE(remove.first().at(1).value<ExtrasSection *>(), b.get());

        QSignalSpy closed(&panel, &ExtrasMenuWidget::closeExtrasMenu);
        panel.closeButton()->click();
        QCOMPARE(closed.count(), 1);
    }
};

APP_TEST_CLASS(TestExtrasMenu)
#include "tst_extrasmenu.moc"
