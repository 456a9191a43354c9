/*
 * Drives a ReaderToolBar through its own widgets and public calls and checks which signals it
 * sends, in what order, and how its buttons look afterwards. Each test builds a fresh bar, so
 * checked buttons and field texts never carry over; only the sample book, opened before the first
 * test, is shared. ReaderToolBarTestAccess hands out the bar's private controls so that a test can
 * click or type into them. QSignalSpy counts a single signal, while Recorder puts four panel
 * signals into one list, which is what makes their relative order testable.
 */
#include "indexesfixture.h"
#include "testsupport/testsupport.h"

#include "foundation/iconpaths.h"
#include "readerscreen/toolbar/readertoolbar.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

// Reaches the tool bar's controls and its unreachable slots.
class ReaderToolBarTestAccess
{
public:
    // Keeps a reference only, so the bar has to be declared before this object and outlive it.
    explicit ReaderToolBarTestAccess(ReaderToolBar &bar)
        : b(bar)
    {}
    QLineEdit *pageNumber() const { return b.m_pageNumber; }
    QLineEdit *search() const { return b.m_search; }
    QSlider *zoom() const { return b.m_zoomSlider; }
    QToolButton *hand() const { return b.m_handButton; }
    QToolButton *single() const { return b.m_singlePageButton; }
    QToolButton *doubleButton() const { return b.m_doublePageButton; }
    QToolButton *index() const { return b.m_indexButton; }
    QToolButton *vitrin() const { return b.m_vitrinButton; }
    QToolButton *slider() const { return b.m_sliderButton; }
    QToolButton *richtext() const { return b.m_richtextButton; }
    void vitrinSearchToggle(bool on) { b.vitrinSearchToggleSlot(on); }
    void showTools() { b.showTools(); }

private:
    ReaderToolBar &b;
};

namespace {

// A QIcon does not tell which file it was loaded from, so the path is read from a dynamic property
// of the button. A button without that property gives an empty string.
QString iconOf(QToolButton *button) { return button->property("iconPath").toString(); }

// Signal names in the order they were emitted.
class Recorder : public QObject
{
public:
    // Only signals sent after this point are recorded; anything the bar emits in its constructor
    // is missed. The recorder is the context object of the connections, so they end with it.
    explicit Recorder(ReaderToolBar &bar)
    {
        connect(&bar, &ReaderToolBar::indexToggled, this, [this](bool on) { add("index", on); });
        connect(&bar, &ReaderToolBar::vitrinToggled, this, [this](bool on) { add("vitrin", on); });
        connect(&bar, &ReaderToolBar::sliderToggled, this, [this](bool on) { add("slider", on); });
        connect(&bar, &ReaderToolBar::vitrinSearchToggled, this, [this](bool on) { add("search", on); });
    }
    // One entry per signal, the name with "+" for on and "-" for off, such as "index+". Tests
    // clear the list between steps to look at one action at a time.
    QStringList events;

private:
    void add(const char *name, bool on) { events << QString::fromLatin1(name) + (on ? "+" : "-"); }
};

} // namespace

class TestReaderToolBar : public QObject
{
    Q_OBJECT

private slots:
    // Has to succeed before any test runs, because the page labels come from the open book. When
    // it fails, Qt Test skips the test functions.
    void initTestCase() { QVERIFY(IndexesFixture::openSampleBook(QStringLiteral("TBOOK"))); }

    void construction()
    {
        ReaderToolBar bar;
        ReaderToolBarTestAccess a(bar);
        QVERIFY(!bar.isMovable());
        QCOMPARE(bar.minimumHeight(), 35);
        // The expected label comes from the issue data, so two empty strings would match here; the
        // check that follows rules that out.
        QCOMPARE(a.pageNumber()->text(), IssueManager::getInstance()->getPageLabelByPosition(1));
        QVERIFY(!a.pageNumber()->text().isEmpty());
        // Equal minimum and maximum make the field's width fixed.
        QCOMPARE(a.pageNumber()->minimumWidth(), 50);
        QCOMPARE(a.pageNumber()->maximumWidth(), 50);
        QCOMPARE(a.zoom()->minimum(), 20);
        QCOMPARE(a.zoom()->maximum(), 600);
        QCOMPARE(a.zoom()->value(), 20);
        // Neither page mode is chosen until setDisplayMode() is called or a button is clicked.
        QVERIFY(!a.single()->isChecked() && !a.doubleButton()->isChecked());
        QCOMPARE(a.search()->width() > 0, true);
        QCOMPARE(a.search()->maximumWidth(), 200);
        // 18 widgets and 5 separators.
        QCOMPARE(bar.actions().size(), 23);
        // A tool bar wraps each added widget in an action of its own, so widgets and separators
        // share one list: 18 + 5 = 23.
        int separators = 0;
        for (QAction *action : bar.actions())
            separators += action->isSeparator() ? 1 : 0;
        QCOMPARE(separators, 5);
        QCOMPARE(iconOf(a.hand()), QStringLiteral(":/icons/icons/toolbars/tavor_icon-hand.png"));
    }

    void pageNumberField()
    {
        ReaderToolBar bar;
        ReaderToolBarTestAccess a(bar);
        // A new bar already shows the first page's label. It is emptied first, or the typed digits
        // would be added to that label.
        bar.setCurrentPageNumber(QString());
        QSignalSpy selected(&bar, &ReaderToolBar::pageSelected);
        a.pageNumber()->setFocus();
        // Every key is an edit of its own, so "12" is reported twice: as "1" and then as "12".
        QTest::keyClicks(a.pageNumber(), QStringLiteral("12"));
        QCOMPARE(selected.size(), 2);
        QCOMPARE(selected.at(0).at(0).toString(), QStringLiteral("1"));
        QCOMPARE(selected.at(1).at(0).toString(), QStringLiteral("12"));
        QTest::keyClick(a.pageNumber(), Qt::Key_Backspace);
        QTest::keyClick(a.pageNumber(), Qt::Key_Backspace);
        QCOMPARE(selected.size(), 3); // "1" again, then nothing for the empty field
        // A number set by the program is shown but not reported as a selection, so the count stays
        // at 3.
        bar.setCurrentPageNumber(QStringLiteral("5"));
        QCOMPARE(bar.getCurrentPageNumber(), QStringLiteral("5"));
        QCOMPARE(selected.size(), 3);
    }

    // A press on a page-turn button draws nothing before the turn: the
    // button's looks are drawn once, with the turn's repaint.
    void pageTurnButtonsDrawWithTheTurn_data()
    {
        // The two buttons have no accessor, so each row names the icon by which its button is
        // found.
        QTest::addColumn<QString>("icon");
        QTest::addColumn<bool>("next");
        QTest::newRow("next") << IconPaths::getChangePageRightIcon() << true;
        QTest::newRow("previous") << IconPaths::getChangePageLeftIcon() << false;
    }

    void pageTurnButtonsDrawWithTheTurn()
    {
        QFETCH(QString, icon);
        QFETCH(bool, next);
        ReaderToolBar bar;
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        // Icons cannot be compared directly, so both are drawn at 16 pixels and their images
        // compared.
        const QImage wanted = QIcon(icon).pixmap(16).toImage();
        QToolButton *button = nullptr;
        for (QToolButton *b : bar.findChildren<QToolButton *>())
            if (!b->icon().isNull() && b->icon().pixmap(16).toImage() == wanted)
                button = b;
        QVERIFY(button);
        // Counts the paint events that reach the button. Returning false passes each event on, so
        // the button still draws itself.
        struct Paints : QObject {
            int count = 0;
            bool eventFilter(QObject *, QEvent *event) override
            {
                count += event->type() == QEvent::Paint;
                return false;
            }
        } paints;
        // Lets the paints caused by showing the window finish before counting starts, so that the
        // count begins at 0 for the click.
        QTest::qWait(50);
        button->installEventFilter(&paints);
        // Stays at -1 if the signal never comes, so a missing turn fails the comparison with 0 as
        // well.
        int paintsAtTurn = -1;
        // Runs directly inside the signal's emission and so keeps the number of paints at the very
        // moment of the turn.
        const auto turned = [&] { paintsAtTurn = paints.count; };
        connect(&bar, next ? &ReaderToolBar::nextPageClicked : &ReaderToolBar::previousPageClicked, this, turned);
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(paintsAtTurn, 0);
        QTRY_COMPARE(paints.count, 1);
        // Waiting until the count is 1 would not notice a second paint arriving later, so it is
        // checked again after a pause.
        QTest::qWait(50);
        QCOMPARE(paints.count, 1);
        // A press held shows its look within a frame or two.
        QTest::mousePress(button, Qt::LeftButton);
        QVERIFY(button->isDown());
        QTRY_COMPARE_WITH_TIMEOUT(paints.count, 2, 100);
        QTest::mouseRelease(button, Qt::LeftButton);
        QVERIFY(!button->isDown());
        // The release draws the raised look again: one paint from the click, one from the press,
        // one from the release.
        QTRY_COMPARE(paints.count, 3);
    }

    void searchField_data()
    {
        QTest::addColumn<QStringList>("typed"); // texts after each user edit
        QTest::addColumn<QStringList>("expected");
        // One or two letters start no search; the third does, and the word is sent between percent
        // signs.
        QTest::newRow("three letters") << QStringList{"a", "ab", "abc"} << QStringList{"word %abc%"};
        // Six characters are typed, but only the two that remain without the outer blanks count,
        // which is too few for a search.
        QTest::newRow("blanks reduced") << QStringList{"  ab  "} << QStringList{};
        // Outer blanks go and inner runs shrink to one: " a   bc " becomes "a bc", four
        // characters, and is searched.
        QTest::newRow("inner blanks") << QStringList{" a   bc "} << QStringList{"word %a bc%"};
        QTest::newRow("emptied") << QStringList{"abc", ""} << QStringList{"word %abc%", "close"};
        // Blanks alone reduce to an empty text and are treated as an emptied field.
        QTest::newRow("only blanks") << QStringList{"   "} << QStringList{"close"};
    }
    void searchField()
    {
        QFETCH(QStringList, typed);
        QFETCH(QStringList, expected);
        ReaderToolBar bar;
        ReaderToolBarTestAccess a(bar);
        QStringList got;
        connect(&bar, &ReaderToolBar::searchNewWord, this, [&](const QString &w) { got << "word " + w; });
        connect(&bar, &ReaderToolBar::closeSearchPopup, this, [&]() { got << "close"; });
        for (const QString &text : typed) {
            // setText() does not emit textEdited, which is kept for edits by the user, so the test
            // emits it by hand.
            a.search()->setText(text);
            emit a.search()->textEdited(text);
        }
        QCOMPARE(got, expected);
        got.clear();
        // Clearing by the program sends neither a search nor a request to close the popup.
        bar.clearSearchText();
        QVERIFY(a.search()->text().isEmpty());
        QVERIFY(got.isEmpty());
    }

    void panelButtonsExcludeEachOther()
    {
        ReaderToolBar bar;
        ReaderToolBarTestAccess a(bar);
        Recorder r(bar);
        a.index()->click();
        a.vitrin()->click();
        // The newly opened panel is reported before the old one closes, so a receiver sees both as
        // on for a moment.
        QCOMPARE(r.events, (QStringList{"index+", "vitrin+", "index-"}));
        QVERIFY(a.vitrin()->isChecked() && !a.index()->isChecked() && !a.slider()->isChecked());
        QCOMPARE(iconOf(a.vitrin()), QStringLiteral(":/icons/icons/toolbars/tavor_icon-vitrin-hover.png"));
        QCOMPARE(iconOf(a.index()), QStringLiteral(":/icons/icons/toolbars/tavor_icon-index.png"));
        r.events.clear();
        // A click on the checked button switches it off, so no panel is left open.
        a.vitrin()->click();
        QCOMPARE(r.events, QStringList{"vitrin-"});
        a.slider()->click();
        r.events.clear();
        bar.deselectAllPanels();
        QCOMPARE(r.events, QStringList{"slider-"});
        r.events.clear();
        // With nothing checked any more, a second call sends no signal.
        bar.deselectAllPanels();
        QVERIFY(r.events.isEmpty());
    }

    void unreachableSlots()
    {
        ReaderToolBar bar;
        ReaderToolBarTestAccess a(bar);
        Recorder r(bar);
        a.slider()->click();
        // Switching the search on closes the open slider first and reports that before its own
        // signal.
        a.vitrinSearchToggle(true);
        QCOMPARE(r.events, (QStringList{"slider+", "slider-", "search+"}));
        r.events.clear();
        // Switching it off does not bring the slider back.
        a.vitrinSearchToggle(false);
        QCOMPARE(r.events, QStringList{"search-"});
        a.vitrin()->click();
        r.events.clear();
        bar.closeVitrinAndSliderSlot();
        QCOMPARE(r.events, QStringList{"vitrin-"});
    }

    void displayMode()
    {
        ReaderToolBar bar;
        ReaderToolBarTestAccess a(bar);
        QSignalSpy mode(&bar, &ReaderToolBar::displayModeChanged);
        // Setting the mode from the program is reported too, just as a click on the other button
        // is.
        bar.setDisplayMode(DisplayModeSingle);
        QCOMPARE(mode.size(), 1);
        QCOMPARE(mode.at(0).at(0).value<DisplayMode>(), DisplayModeSingle);
        // A click on the mode already chosen neither reports nor unchecks it: the count stays at
        // 1.
        a.single()->click();
        QCOMPARE(mode.size(), 1);
        // One signal for the new mode; the single-page button going off adds none of its own.
        a.doubleButton()->click();
        QCOMPARE(mode.size(), 2);
        QCOMPARE(mode.at(1).at(0).value<DisplayMode>(), DisplayModeDouble);
        QVERIFY(!a.single()->isChecked());
        QCOMPARE(iconOf(a.single()), QStringLiteral(":/icons/icons/toolbars/tavor_icon-single-page.png"));
        QCOMPARE(iconOf(a.doubleButton()), QStringLiteral(":/icons/icons/toolbars/tavor_icon-double-page-hover.png"));
    }

    void zoomAndHand()
    {
        ReaderToolBar bar;
        ReaderToolBarTestAccess a(bar);
        QSignalSpy zoom(&bar, &ReaderToolBar::zoomValueChanged);
        bar.setZoom(140);
        // The same value again is no change, so only one signal is counted.
        bar.setZoom(140);
        QCOMPARE(zoom.size(), 1);
        QCOMPARE(zoom.at(0).at(0).toInt(), 140);
        // Values outside the slider's range are clamped, here 700 to 600.
        bar.setZoom(700);
        QCOMPARE(a.zoom()->value(), 600);
        QSignalSpy hand(&bar, &ReaderToolBar::handToggled);
        a.hand()->click();
        QCOMPARE(iconOf(a.hand()), QStringLiteral(":/icons/icons/toolbars/tavor_icon-hand-hover.png"));
        // The click sent true and this call sends false; the second call finds the button off and
        // sends nothing, which makes two in all.
        bar.deselectHandButton();
        bar.deselectHandButton();
        QCOMPARE(hand.size(), 2);
        QCOMPARE(hand.at(1).at(0).toBool(), false);
        bar.setRichtextButtonEnabled(false);
        QVERIFY(!a.richtext()->isEnabled());
    }

    void toolsFile_data()
    {
        QTest::addColumn<QByteArray>("json"); // null: no file
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("warning");
        QTest::newRow("missing") << QByteArray() << QStringList{} << "Unexisting json";
        QTest::newRow("empty array") << QByteArray("[]") << QStringList{} << "Deactivating tools button";
        QTest::newRow("not json") << QByteArray("{oops") << QStringList{} << "Deactivating tools button";
        QTest::newRow("object root") << QByteArray("{\"name\":1}") << QStringList{} << "Deactivating tools button";
        // The second tool has no name. It is still listed, with an empty text.
        QTest::newRow("two tools") << QByteArray(
            "[{\"name\":{\"default\":\"Calc\"},\"path\":\"calc\",\"indexFile\":\"i.html\"},"
            "{\"path\":\"x\"}]") << QStringList{"Calc", ""}
                                   << QString();
    }
    void toolsFile()
    {
        QFETCH(QByteArray, json);
        QFETCH(QStringList, entries);
        QFETCH(QString, warning);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("tools.json"));
        // A null array means that no file is written. An array that is merely empty would still
        // create one, hence isNull() and not isEmpty().
        if (!json.isNull()) {
            // The file closes at the end of this block, so its contents are on disk before the bar
            // reads them.
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(json);
        }
        ReaderToolBar bar;
        ReaderToolBarTestAccess a(bar);
        // Has to exist before the file is read, or the warning would be missed.
        TestSupport::LogRecorder log;
        bar.setIssueToolsJson(path);
        if (!warning.isEmpty())
            QVERIFY(log.contains(warning));
        QCOMPARE(bar.toolsList().size(), entries.size());

        // The menu is not handed out, so it is found as the top-level widget that was not there
        // before showTools(). One is expected even when there are no tools.
        const QWidgetList topLevel = QApplication::topLevelWidgets();
        const QSet<QWidget *> before(topLevel.begin(), topLevel.end());
        a.showTools();
        QMenu *menu = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (!before.contains(w))
                menu = qobject_cast<QMenu *>(w);
        }
        QVERIFY(menu);
        // Turns null once the menu is deleted, which the last check relies on.
        QPointer<QMenu> guard(menu);
        QStringList texts;
        for (QAction *action : menu->actions())
            texts << action->text();
        QCOMPARE(texts, entries);
        if (!entries.isEmpty()) {
            QSignalSpy tool(&bar, &ReaderToolBar::showIssueTool);
            // The signal carries the tool's own entry from the file, so path and indexFile arrive
            // as they were written.
            menu->actions().first()->trigger();
            QCOMPARE(tool.size(), 1);
            const QVariantMap map = tool.at(0).at(0).toMap();
            QCOMPARE(map.value("path").toString(), QStringLiteral("calc"));
            QCOMPARE(map.value("indexFile").toString(), QStringLiteral("i.html"));
        }
        // The menu only lives until the event loop runs.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(guard.isNull());
    }
};

APP_TEST_CLASS(TestReaderToolBar)
#include "tst_toolbar.moc"
