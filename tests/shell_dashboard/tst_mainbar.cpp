/*
 * Drives the dashboard's side bar through mouse and hover events or its public calls, then reads
 * the result from the buttons' state, their painted look and the signals the bar sends. The
 * helpers at the top turn a look into a yes or no, so a test can check the selection flag and the
 * appearance separately. Each test builds its own bar, so no selection carries over from one to
 * the next. The last test leaves the bar aside and checks the user box alone.
 */
#include "dashfixture.h"

#include "foundation/labellook.h"
#include "shell/dashboard/barbutton.h"
#include "shell/dashboard/mainbar.h"
#include "shell/dashboard/userspace.h"
#include "testsupport/testsupport.h"

#include <QApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QtTest>

namespace {

const QColor kYellow(QStringLiteral("#ffdd00"));
const QColor kHover(QStringLiteral("#e3e3e3"));

// A gradient is judged by its first stop alone. Qt supplies default stops when none were set, so
// the list has a first entry to read.
QColor backgroundOf(BarButton *b)
{
    const QBrush brush = b->background();
    if (brush.gradient())
        return brush.gradient()->stops().first().second;
    return brush.color();
}

// Background and label must both match: yellow behind text that is not white does not count as
// selected.
bool looksSelected(BarButton *b)
{
    return backgroundOf(b) == kYellow && LabelLook::color(b->textLabel()) == QColor(Qt::white);
}

// Normal means a fully transparent background, whatever its red, green and blue, with dark grey
// text and an icon that is not the active one. Comparing with QString() also rejects an empty
// path, which would otherwise pass the suffix check.
bool looksNormal(BarButton *b)
{
    return backgroundOf(b).alpha() == 0 && LabelLook::color(b->textLabel()) == QColor(0x3f, 0x3f, 0x3f)
        && b->shownIconPath() != QString() && !b->shownIconPath().endsWith(QLatin1String("_active.png"));
}

// Both events go straight to the widget, at its centre, so the bar need not be shown first.
void click(BarButton *b)
{
    QTest::mousePress(b, Qt::LeftButton);
    QTest::mouseRelease(b, Qt::LeftButton);
}

// Delivery is synchronous and sendEvent takes no ownership, so the event can live on the stack and
// the look can be read right after the call.
void sendEvent(QWidget *w, QEvent::Type type)
{
    QEvent e(type);
    QApplication::sendEvent(w, &e);
}

} // namespace

class TestMainBar : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { DashFixture::setUpUser(); }

    void buttonsInOrderNoneSelected()
    {
        MainBar bar;
        QCOMPARE(bar.minimumWidth(), 225);
        QCOMPARE(bar.maximumWidth(), 225);
        QStringList ids, texts;
        for (BarButton *b : bar.buttons()) {
            ids << b->id();
            texts << b->text();
            QVERIFY2(looksNormal(b), qPrintable(b->id()));
            QVERIFY(!b->isSelected());
            QVERIFY(QFile::exists(b->shownIconPath()));
        }
        // Whole lists are compared, so a moved, missing or additional button fails. Ids and
        // captions are separate: "testCatalog" is captioned "Impostazioni".
        QCOMPARE(
            ids,
            QStringList({"dash", "books", "archive", "agorix", "updateCatalog", "logout", "testCatalog", "credits"}));
        QCOMPARE(texts,
                 QStringList({"I miei libri", "Preview", "Archivio", "Area web riservata", "Aggiorna", "Logout",
                              "Impostazioni", "Credits"}));
        // No names known for the session user: one space.
        QCOMPARE(bar.userSpace()->nameLabel()->text(), QStringLiteral(" "));
        QCOMPARE(bar.userSpace()->greetingLabel()->text(), QStringLiteral("Hi"));
        QVERIFY(!bar.userSpace()->pictureLabel()->pixmap(Qt::ReturnByValue).isNull());
    }

    // An empty argument column means that only the signal's count is checked, not what it carries.
    void clicksBecomeSignals_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("signal");
        QTest::addColumn<QString>("argument");
        QTest::newRow("dash") << "dash"
                              << "openDashboard"
                              << "dash";
        QTest::newRow("books") << "books"
                               << "openDashboard"
                               << "books";
        QTest::newRow("archive") << "archive"
                                 << "openArchive"
                                 << "";
        QTest::newRow("agorix") << "agorix"
                                << "openAgorix"
                                << "";
        QTest::newRow("update") << "updateCatalog"
                                << "openDashboardPopup"
                                << "updateCatalog";
        QTest::newRow("logout") << "logout"
                                << "openDashboardPopup"
                                << "logout";
        QTest::newRow("settings") << "testCatalog"
                                  << "openDashboardPopup"
                                  << "testCatalog";
        QTest::newRow("credits") << "credits"
                                 << "openDashboardPopup"
                                 << "credits";
    }

    void clicksBecomeSignals()
    {
        QFETCH(QString, id);
        QFETCH(QString, signal);
        QFETCH(QString, argument);
        MainBar bar;
        // The spies must exist before the click, since they record only what is emitted after they
        // are attached.
        QSignalSpy dashboard(&bar, &MainBar::openDashboard);
        QSignalSpy archive(&bar, &MainBar::openArchive);
        QSignalSpy agorix(&bar, &MainBar::openAgorix);
        QSignalSpy popup(&bar, &MainBar::openDashboardPopup);
        click(bar.button(id));
        const QMap<QString, QSignalSpy *> spies{{"openDashboard", &dashboard},
                                                {"openArchive", &archive},
                                                {"openAgorix", &agorix},
                                                {"openDashboardPopup", &popup}};
        // The other three signals must stay silent too. For "books", openDashboard counts 1 and
        // the rest count 0.
        for (auto it = spies.begin(); it != spies.end(); ++it)
            QCOMPARE(it.value()->count(), it.key() == signal ? 1 : 0);
        // A failed count above has already left the function, so the first emission exists when it
        // is read here.
        if (!argument.isEmpty())
            QCOMPARE(spies.value(signal)->at(0).at(0).toString(), argument);
    }

    void oneSectionSelectedAtATime()
    {
        MainBar bar;
        BarButton *dash = bar.button("dash");
        BarButton *archive = bar.button("archive");
        BarButton *logout = bar.button("logout");
        // Selecting dash first gives the click on archive a selection to take away.
        click(dash);
        QVERIFY(looksSelected(dash));
        click(archive);
        QVERIFY(looksSelected(archive));
        QVERIFY(archive->isSelected());
        QVERIFY(looksNormal(dash));
        QVERIFY(!dash->isSelected());

        click(logout); // an action button never takes the selection
        QVERIFY(looksNormal(logout));
        QVERIFY(archive->isSelected());
        QVERIFY(looksSelected(archive));

        // A press released outside still selects and reports.
        QSignalSpy agorix(&bar, &MainBar::openAgorix);
        BarButton *web = bar.button("agorix");
        QTest::mousePress(web, Qt::LeftButton);
        // The point (-50, -50) lies beyond the button's top left corner, yet the signal must come
        // once and the selection must move from archive.
        QTest::mouseRelease(web, Qt::LeftButton, Qt::NoModifier, QPoint(-50, -50));
        QCOMPARE(agorix.count(), 1);
        QVERIFY(web->isSelected());
        QVERIFY(!archive->isSelected());
    }

    void hoverLooks()
    {
        MainBar bar;
        BarButton *dash = bar.button("dash");
        BarButton *books = bar.button("books");
        BarButton *credits = bar.button("credits");
        // A selected button must ignore hovering: yellow has to survive both the enter and the
        // leave event.
        click(dash);
        sendEvent(dash, QEvent::Enter);
        QCOMPARE(backgroundOf(dash), kYellow);
        sendEvent(dash, QEvent::Leave);
        QCOMPARE(backgroundOf(dash), kYellow);
        // A section button and a popup button are both tried, as hovering must work the same on
        // the two kinds. Leaving has to bring back full transparency, not just another colour.
        for (BarButton *b : {books, credits}) {
            sendEvent(b, QEvent::Enter);
            QCOMPARE(backgroundOf(b), kHover);
            sendEvent(b, QEvent::Leave);
            QCOMPARE(backgroundOf(b).alpha(), 0);
        }
    }

    void selectionFromTheWindow()
    {
        MainBar bar;
        bar.setButtonSelected("archive", true);
        // This call does not select archive, although a click on the same button does.
        QVERIFY(!bar.button("archive")->isSelected());
        bar.setButtonSelected("dash", true);
        // Unlike clicks, this route does not clear the previous selection: dash stays selected
        // while books is selected as well.
        bar.setButtonSelected("books", true);
        QVERIFY(bar.button("dash")->isSelected());
        QVERIFY(looksSelected(bar.button("books")));
        bar.setButtonSelected("books", false);
        QVERIFY(looksNormal(bar.button("books")));
        bar.setAgorixButtonSelected(true);
        QVERIFY(bar.button("agorix")->isSelected());
        bar.deselectAllButtons();
        // Flag and look are checked together, so a reset that forgets to repaint a button fails
        // here.
        for (BarButton *b : bar.buttons())
            QVERIFY(!b->isSelected() && looksNormal(b));
        // Action buttons cannot be selected.
        bar.button("logout")->select();
        QVERIFY(!bar.button("logout")->isSelected());
    }

    void userSpaceShowsTheNameInBold()
    {
        UserSpace box(QStringLiteral("Dora Rossi"), QStringLiteral("Ciao"),
                      QStringLiteral(":/icons/icons/dashboard_mainbar/unknown_user_big.png"));
        // The width equals the 225 pixels to which the bar itself is fixed.
        QCOMPARE(box.size(), QSize(225, 80));
        QCOMPARE(box.nameLabel()->text(), QStringLiteral("Dora Rossi"));
        QVERIFY(box.nameLabel()->font().bold());
        QVERIFY(!box.greetingLabel()->font().bold());
        QCOMPARE(box.greetingLabel()->text(), QStringLiteral("Ciao"));
        QVERIFY(!box.nameLabel()->isEnabled());
        // The picture is measured as the label holds it, so it must already be 58 by 58 there,
        // whatever the size of the icon file.
        const QPixmap picture = box.pictureLabel()->pixmap(Qt::ReturnByValue);
        QCOMPARE(picture.size(), QSize(58, 58));
        // A box built without arguments has an empty name, whereas the bar's own box shows one
        // space when no name is known.
        UserSpace empty;
        QCOMPARE(empty.nameLabel()->text(), QString());
        // A name from the server is text: its markup is shown as written.
        UserSpace marked(QStringLiteral("<img src=\"/etc/passwd\"> & Co"), QStringLiteral("Ciao"), QString());
        QCOMPARE(marked.nameLabel()->text(), QStringLiteral("<img src=\"/etc/passwd\"> & Co"));
        QCOMPARE(marked.nameLabel()->textFormat(), Qt::PlainText);
    }
};

// The .moc include that follows is needed because a Q_OBJECT class is defined in this source file
// and not in a header.
APP_TEST_CLASS(TestMainBar)
#include "tst_mainbar.moc"
