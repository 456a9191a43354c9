// Clicks on page areas, the popups they open and the articles list, with
// the areas of the sample book.
#include "readerfixture.h"

#include "accounts/infowidget.h"
#include "articles/articleslistpopup.h"
#include "foundation/transparentwidget.h"
#include "reader/extracontentdefinition.h"
#include "reader/pageareas.h"
#include "readerscreen/groupextracontentpopup.h"
#include "readerscreen/indepthpopup.h"
#include "readerscreen/readerpagelinkreturnbutton.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>

// Drives the reader by emitting the signals of its screen, tool bar and popups, then checks the
// controller's signals, its current page and the widgets found under the window. One fixture
// serves the whole run: it is started and the issue opened once, and the popup overlay is created
// before the first click. Tests pick areas by kind through firstArea, so they hold no ids from the
// sample book. Those that depend on the page shown call showSinglePage first, because the reader
// otherwise stands where the test before left it. A test that alters the issue's files has to open
// the issue again for the change to be read.
class TestReaderAreas : public QObject
{
    Q_OBJECT
private:
    ReaderFixture f;
    ReaderController *c() const { return f.controller; }
    IssueManager *issue() const { return IssueManager::getInstance(); }
    // Searches the window's whole child tree by type and gives null when there is no such widget.
    // Hidden widgets are found too, so a non-null result does not mean the popup is showing; tests
    // check isVisible() separately.
    template <class T>
    T *popup() const
    {
        return f.window->findChild<T *>();
    }

    // The first area of the book of that kind (and view mode, when given).
    QVariantMap firstArea(const QString &extraType, const QString &viewMode = QString()) const
    {
        for (int page = 1; page <= ReaderFixture::PageCount; ++page) {
            for (const QString &id : issue()->getAreaIdsByPosition(page)) {
                const QVariantMap area = issue()->getArea(id);
                // Areas with a non-zero group_id are passed over, so a grouped area is not
                // returned in place of a free-standing one. A missing group_id reads as 0 and is
                // accepted.
                if (area.value("extra_type").toString() == extraType
                    && (viewMode.isEmpty() || area.value("view_mode").toString() == viewMode)
                    && area.value("group_id").toInt() == 0)
                    return area;
            }
        }
        // An empty map means that no area matched; callers check isEmpty() before they read any
        // field.
        return QVariantMap();
    }
    // Changes an area's definition in the issue's file; the issue must be
    // opened again to read it.
    static bool setDefinition(const QString &areaId, const QByteArray &definition)
    {
        bool ok = false;
        {
            // A connection name of its own keeps the default connection out of this. The
            // surrounding block makes db and query go out of scope before removeDatabase(), which
            // Qt requires: a connection removed while still in use leaves broken queries and a
            // warning.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("tst_areas"));
            db.setDatabaseName(FileManager::getIssueDbPath(ReaderFixture::issueCode()));
            if (db.open()) {
                QSqlQuery query(db);
                ok = query.prepare(QStringLiteral("UPDATE extra_content SET definition = ? WHERE area_id = ?"));
                query.addBindValue(QString::fromUtf8(definition));
                query.addBindValue(areaId);
                // An UPDATE that matches no row still succeeds in SQL, so the row count is checked
                // as well. An unknown area id therefore gives false.
                ok = ok && query.exec() && query.numRowsAffected() == 1;
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("tst_areas"));
        return ok;
    }
    void showSinglePage(int position)
    {
        // The mode is set before the page, so that the position asked for is shown alone and not
        // as half of a spread.
        emit f.toolBar()->displayModeChanged(DisplayModeSingle);
        emit f.screen()->pageSelectedByPreview(position);
        // A failed QCOMPARE returns from this helper only; the test is marked as failed but its
        // caller runs on.
        QCOMPARE(c()->getCurrentPage(), position);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(f.start());
        f.openIssue();
        c()->createPopupOverlay();
    }
    void cleanupTestCase() { f.stop(); }

    void aClickOnAnArticleOpensIt()
    {
        const QVariantMap article = firstArea(QStringLiteral("richText"), QStringLiteral("clear"));
        QVERIFY(!article.isEmpty());
        const int page = article.value("pagePosition").toInt();
        showSinglePage(page);
        // The spies are created after the page turn, so they count only what the clicks cause.
        QSignalSpy shown(c(), &ReaderController::showRichtext);
        QSignalSpy inhibit(c(), &ReaderController::inhibitRichText);
        emit f.screen()->leftImageClicked(PageAreas::areaRect(article).center());
        QVERIFY(shown.count() >= 1);
        bool found = false;
        // One click may give several showRichtext signals, so the expected article is looked for
        // among all of them.
        for (const QList<QVariant> &args : shown)
            found = found || args.at(0).toString() == PageAreas::articleTarget(article).articleId;
        QVERIFY(found);
        // Each article shown comes with one inhibitRichText, and the last carries false. An
        // in-depth text, in the next test, sends true instead.
        QCOMPARE(inhibit.count(), shown.count());
        QCOMPARE(inhibit.last().at(0).toBool(), false);

        // The right image of a single page does nothing.
        emit f.screen()->rightImageClicked(PageAreas::areaRect(article).center());
        QCOMPARE(inhibit.count(), shown.count());
        // Nor does a click beside every area, or an area that does not exist.
        emit f.screen()->leftImageClicked(QPointF(-1, -1));
        emit f.screen()->areaClicked(QStringLiteral("no-such-area"));
        QCOMPARE(inhibit.count(), shown.count());
    }

    void anInDepthTextShowsOverTheDimmedReader()
    {
        const QVariantMap area = firstArea(QStringLiteral("indepthPopup"));
        QVERIFY(!area.isEmpty());
        QSignalSpy inhibit(c(), &ReaderController::inhibitRichText);
        emit f.screen()->areaClicked(area.value("id").toString());
        IndepthPopup *text = popup<IndepthPopup>();
        QVERIFY(text);
        QVERIFY(text->isVisible());
        TransparentWidget *overlay = popup<TransparentWidget>();
        QVERIFY(overlay && overlay->isVisible());
        QCOMPARE(inhibit.count(), 1);
        QCOMPARE(inhibit.at(0).at(0).toBool(), true);
        // Closing by the popup's own signal must also take the overlay away, or the reader would
        // stay covered.
        emit text->closePopup();
        QVERIFY(!text->isVisible());
        QVERIFY(!overlay->isVisible());
    }

    void aGroupListsItsItemsAndTheOverlayClosesIt()
    {
        const QVariantMap group = firstArea(QStringLiteral("group"));
        QVERIFY(!group.isEmpty());
        emit f.screen()->areaClicked(group.value("id").toString());
        GroupExtraContentPopup *list = popup<GroupExtraContentPopup>();
        QVERIFY(list);
        QVERIFY(list->isVisible());
        // Each half is an integer division of its own, so the order matters: a window 1000 wide
        // and a list 301 wide give 500 - 150 = 350, whereas (1000 - 301) / 2 would give 349.
        QCOMPARE(list->pos(),
                 QPoint(f.window->width() / 2 - list->width() / 2, f.window->height() / 2 - list->height() / 2));
        emit popup<TransparentWidget>()->closePopup();
        QVERIFY(!list->isVisible());
        QVERIFY(!popup<TransparentWidget>()->isVisible());

        // Choosing an item closes the list before the item opens.
        emit f.screen()->areaClicked(group.value("id").toString());
        const QStringList items = issue()->getExtraContentItemIds(group.value("id").toString());
        QVERIFY(!items.isEmpty());
        QSignalSpy inhibit(c(), &ReaderController::inhibitRichText);
        // The pointer comes from the first opening, so this relies on the list being hidden on
        // closing and used again, not deleted.
        emit list->openGroupExtraContentElement(items.last());
        QVERIFY(!list->isVisible());
        QCOMPARE(inhibit.count(), 1);
        // The last item may be an in-depth text; it is closed here so that it does not stay open
        // for the next test.
        if (IndepthPopup *text = popup<IndepthPopup>())
            emit text->closePopup();
    }

    void aPageLinkJumpsAndReturns()
    {
        const QVariantMap link = firstArea(QStringLiteral("pageLink"));
        QVERIFY(!link.isEmpty());
        const int target = PageAreas::pageLinkTarget(link);
        QVERIFY(target >= 1 && target <= ReaderFixture::PageCount);
        // The start must differ from the target or the jump could not be seen: a link to page 1
        // starts from 2, a link to page 5 starts from 1.
        const int from = target == 1 ? 2 : 1;
        showSinglePage(from);
        // The area is named by its id, so the link need not lie on the page being shown.
        emit f.screen()->areaClicked(link.value("id").toString());
        QCOMPARE(c()->getCurrentPage(), target);
        // The tool bar shows the page's label, which is looked up from the position and need not
        // be the same number.
        QCOMPARE(f.toolBar()->getCurrentPageNumber(), issue()->getPageLabelByPosition(target));
        ReaderPageLinkReturnButton *back = f.screen()->getPageLinkReturnButton();
        QVERIFY(back && back->isVisible());
        emit f.screen()->returnToPreviousPage(from);
        QCOMPARE(c()->getCurrentPage(), from);
        QVERIFY(!back->isVisible());
        // The image may arrive after the page number has changed, hence the wait.
        QVERIFY(f.waitForRenderedImage(PagePositionLeft, from));
    }

    // A link to no page of the issue: logged, the reader stays where it is.
    void aPageLinkToNoPageStays_data()
    {
        // The target is text because the definition keeps it as a string, which also lets a row
        // hold something that is no number.
        QTest::addColumn<QString>("target");
        QTest::newRow("far beyond the issue") << "99";
        QTest::newRow("just beyond the last page") << QString::number(ReaderFixture::PageCount + 1);
        QTest::newRow("page 0") << "0";
        QTest::newRow("not a number") << "dodici";
    }
    void aPageLinkToNoPageStays()
    {
        QFETCH(QString, target);
        const QVariantMap link = firstArea(QStringLiteral("pageLink"));
        QVERIFY(!link.isEmpty());
        const QString id = link.value("id").toString();
        // The definition is kept as it was before the change, so that the end of each row can
        // write it back.
        const QByteArray kept = link.value("definition").toByteArray();
        // For the row "99" this builds {"items":[{"fileName":"99"}]}.
        const QJsonObject item{{QStringLiteral("fileName"), target}};
        const QJsonObject definition{{QStringLiteral("items"), QJsonArray{item}}};
        QVERIFY(setDefinition(id, QJsonDocument(definition).toJson(QJsonDocument::Compact)));
        f.openIssue();
        // The page is chosen after the reopening, since opening the issue sets the display mode
        // anew.
        showSinglePage(3);
        const QString label = f.toolBar()->getCurrentPageNumber();
        TestSupport::LogRecorder log;
        emit f.screen()->areaClicked(id);
        QCOMPARE(c()->getCurrentPage(), 3);
        QCOMPARE(f.toolBar()->getCurrentPageNumber(), label);
        // Both states count as no way back on offer: a button never created, or one created by an
        // earlier jump and now hidden.
        QVERIFY(!f.screen()->getPageLinkReturnButton() || !f.screen()->getPageLinkReturnButton()->isVisible());
        QVERIFY(log.contains(QStringLiteral("ReaderController::followPageLink() Page link")));
        QVERIFY(setDefinition(id, kept));
        // Opened once more so that later rows and tests read the restored definition.
        f.openIssue();
    }

    void theArticleButtonOpensOneArticleOrTheList()
    {
        int single = 0;
        int several = 0;
        for (int page = 1; page <= ReaderFixture::PageCount; ++page) {
            const int n = issue()->getDistinctArticleIdsOfPage(issue()->getPageIdByPosition(page)).size();
            if (n == 1 && !single)
                single = page;
            // Any count other than 1 qualifies, including none. With 0, 1 and 3 articles on pages
            // 1 to 3, several becomes 1 and single becomes 2. Zero can stand for "not found"
            // because positions start at 1.
            if (n != 1 && !several)
                several = page;
        }
        QVERIFY(single);
        showSinglePage(single);
        QSignalSpy shown(c(), &ReaderController::showRichtext);
        QSignalSpy tracked(c(), &ReaderController::trackRichtext_sig);
        emit f.toolBar()->richTextButtonClicked();
        QCOMPARE(shown.count(), 1);
        QCOMPARE(tracked.count(), 1);
        QVERIFY(!popup<ArticlesListPopup>());

        QVERIFY(several);
        showSinglePage(several);
        emit f.toolBar()->richTextButtonClicked();
        ArticlesListPopup *list = popup<ArticlesListPopup>();
        QVERIFY(list);
        QVERIFY(list->isVisible());
        emit list->closePopup();
        QVERIFY(!list->isVisible());
        // The list is hidden at once but may be destroyed later, so the check is repeated while
        // events are processed.
        QTRY_VERIFY(!popup<ArticlesListPopup>());
    }

    void theInformationPopupIsCentred()
    {
        emit f.screen()->showReaderInfoPopup(QStringLiteral("share"));
        InfoWidget *info = popup<InfoWidget>();
        QVERIFY(info);
        QVERIFY(info->isVisible());
        // The offsets are fixed and not taken from the widget's size: a window of 1280 by 800
        // expects the point (240, 100).
        QCOMPARE(info->pos(), QPoint(f.window->width() / 2 - 400, f.window->height() / 2 - 300));
        emit info->closeButtonClicked();
        QVERIFY(!info->isVisible());
    }

    void damagedIndexAndToolsFilesLeaveTheReaderGoing()
    {
        const QString code = ReaderFixture::issueCode();
        const QString index = FileManager::getIssueIndexJsonPath(code);
        const QString tools = FileManager::getToolsFolder(code) + QStringLiteral("tools.json");
        QVERIFY(QDir().mkpath(FileManager::getToolsFolder(code)));
        // QFile::copy() does not overwrite, so a copy left by an earlier run has to go first.
        QFile::remove(index + ".kept");
        QFile::copy(index, index + ".kept");
        for (const QString &path : {index, tools}) {
            // The file object is local to the loop, so its destructor closes and flushes each file
            // before the issue is opened.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write("{ this is not json");
        }
        f.openIssue();
        QCOMPARE(c()->getDisplayMode(), DisplayModeDouble);
        QVERIFY(f.waitForRenderedImage(PagePositionRight, 1));
        QFile::remove(tools);
        // QFile::rename() does not replace an existing file either, so the damaged index is
        // removed before the kept one takes its name again.
        QFile::remove(index);
        QFile::rename(index + ".kept", index);
    }
};

APP_TEST_CLASS(TestReaderAreas)
#include "tst_areas.moc"
