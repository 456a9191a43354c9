// The article view's bars, the slider tiles and the article list popup.

#include "../testsupport_user.h"
#include "articles/articleslistpopup.h"
#include "articles/richtextarticlesliderelement.h"
#include "articles/richtextlateralbar.h"
#include "articles/richtextmarkertoolbar.h"
#include "articles/richtexttoolbar.h"
#include "articles/richtexttoolpopupbar.h"
#include "foundation/blackbarbutton.h"
#include "foundation/editionconfig.h"
#include "foundation/filemanager.h"
#include "foundation/markercolor.h"
#include "issuedata/issuemanager.h"
#include "samplebook/samplebook.h"
#include "testsupport/testsupport.h"

#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

namespace {

// The comparison is case sensitive, which is what tells "AA" from "aa". Returns null when no
// button has that text, and the callers use the result unchecked.
QToolButton *caseButton(RichtextToolBar &bar, const QString &text)
{
    for (QToolButton *b : bar.findChildren<QToolButton *>()) {
        if (b->text() == text)
            return b;
    }
    return nullptr;
}

} // namespace

// Each test builds the bar or popup it needs, sends it mouse events or calls its setters, and
// reads the outcome from signal spies and widget state. Only articleListPopup needs a book, which
// it writes and opens itself.
class TestArticleBars : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        EditionConfig::loadForTests(QJsonObject{{"ONLINE_PROBE_URL", "http://127.0.0.1:9/online"}});
        UserTestAccess::setUsername(QStringLiteral("bars"));
    }

    void markerColours_data()
    {
        QTest::addColumn<int>("color");
        QTest::addColumn<QString>("hex");
        // The position in this table is the enum value: the third entry checks MarkerColor 2.
        // Reordering the enum breaks the rows, and a further colour needs an entry here and a
        // higher loop bound.
        const char *hex[] = {"ffff00", "ef3939", "31db41", "38aee8", "ee4598", "15721e", "ff0000", "000000", "2c349b"};
        for (int i = 0; i < 9; ++i)
            QTest::newRow(hex[i]) << i << QString::fromLatin1(hex[i]);
    }
    void markerColours()
    {
        QFETCH(int, color);
        QFETCH(QString, hex);
        QCOMPARE(markerColorToRgbHEX(static_cast<MarkerColor>(color)), hex);
    }
    void markerColourOutOfRangeWarns()
    {
        // Must come before the call that warns; the test fails if the message never arrives. 9 is
        // the first value past the table's 0 to 8, and it falls back to black.
        QTest::ignoreMessage(QtWarningMsg, "Invalid color 9");
        QCOMPARE(markerColorToRgbHEX(static_cast<MarkerColor>(9)), QStringLiteral("000000"));
    }

    void toolBarStartsEmpty()
    {
        RichtextToolBar bar;
        // -1 means that no font has been chosen yet. The case state is 0 for lower, 1 for normal
        // and 2 for upper case.
        QCOMPARE(bar.getFontIndex(), -1);
        QCOMPARE(bar.getCaseState(), 1);
        QSignalSpy any(&bar, &RichtextToolBar::easyReadingSet);
        QSignalSpy normal(&bar, &RichtextToolBar::normalcaseSet);
        // With nothing chosen there is nothing to repeat, not even the normal case that
        // getCaseState() reports.
        bar.emitCurrentSettings();
        QCOMPARE(any.count() + normal.count(), 0);
        bar.setZoomValue(140);
        QCOMPARE(bar.findChild<QLineEdit *>()->text(), QStringLiteral("140%"));
    }

    void toolBarCaseButtonsAreExclusive()
    {
        RichtextToolBar bar;
        // Done before the connections, so that only the change from lower to upper case is
        // recorded.
        bar.setLowercase();
        QCOMPARE(bar.getCaseState(), 0);
        // One list shared by all the handlers keeps the order across different signals, which
        // separate spies would not show.
        QStringList order;
        connect(&bar, &RichtextToolBar::lowercaseToggle, this,
                [&](bool b) { order << QStringLiteral("lower %1").arg(b); });
        connect(&bar, &RichtextToolBar::uppercaseToggle, this,
                [&](bool b) { order << QStringLiteral("upper %1").arg(b); });
        connect(&bar, &RichtextToolBar::uppercaseSet, this, [&] { order << QStringLiteral("upperSet"); });
        bar.setUppercase();
        // The old button is released before the new one is reported as pressed, and the Set signal
        // comes last, when both buttons are settled.
        QCOMPARE(order, (QStringList{"lower 0", "upper 1", "upperSet"}));
        QCOMPARE(bar.getCaseState(), 2);
        order.clear();
        // Choosing the current case again must stay silent, or listeners would apply the same
        // setting twice.
        bar.setUppercase();
        QVERIFY(order.isEmpty());
        QVERIFY(caseButton(bar, "AA")->isChecked());
        QVERIFY(!caseButton(bar, "aa")->isChecked());
    }

    void toolBarFonts()
    {
        RichtextToolBar bar;
        QSignalSpy easy(&bar, &RichtextToolBar::easyReadingSet);
        QSignalSpy serif(&bar, &RichtextToolBar::serifSet);
        QSignalSpy sans(&bar, &RichtextToolBar::sansSerifSet);
        bar.setEasyReading();
        // The repeated call changes nothing, hence a single signal below.
        bar.setEasyReading();
        QCOMPARE(easy.count(), 1);
        bar.setSerif();
        bar.setSansSerif();
        QCOMPARE(serif.count(), 1);
        QCOMPARE(sans.count(), 1);
        QCOMPARE(bar.getFontIndex(), 0);
        bar.setNormalcase();
        // Created after setNormalcase(), so the one signal counted below can only come from
        // emitCurrentSettings(). The sans serif count goes from 1 to 2 in the same call, while the
        // earlier fonts are not repeated.
        QSignalSpy normal(&bar, &RichtextToolBar::normalcaseSet);
        bar.emitCurrentSettings();
        QCOMPARE(sans.count(), 2);
        QCOMPARE(normal.count(), 1);
    }

    void lateralBars()
    {
        // The first argument picks the side, 0 for left and 1 for right; with true as the second
        // the tool button stays hidden.
        RichtextLateralBar left(0, false);
        RichtextLateralBar right(1, false);
        RichtextLateralBar hidden(1, true);
        left.resize(42, 400);
        left.show();
        hidden.show();
        QVERIFY(QTest::qWaitForWindowExposed(&left));
        QCOMPARE(left.width(), 42);
        QVERIFY(!hidden.toolButton()->isVisible());
        QVERIFY(left.toolButton()->isVisible());

        QSignalSpy toggled(&left, &RichtextLateralBar::toolButtonToggled);
        // A press without a release is enough, as the buttons act on the press. On the left bar it
        // toggles and reports the new state; on the right bar, below, it reports a plain click and
        // no toggle.
        QTest::mousePress(left.toolButton(), Qt::LeftButton);
        QCOMPARE(toggled.count(), 1);
        QCOMPARE(toggled.at(0).at(0).toBool(), true);

        QSignalSpy clicked(&right, &RichtextLateralBar::toolButtonClicked);
        QSignalSpy rightToggled(&right, &RichtextLateralBar::toolButtonToggled);
        QTest::mousePress(right.toolButton(), Qt::LeftButton);
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(rightToggled.count(), 0);

        QSignalSpy change(&left, &RichtextLateralBar::changeArticleButtonClicked);
        // The disabled press comes first, so the later count of 1 shows both that it was dropped
        // and that the button works again.
        left.setChangeArticleButtonEnabled(false);
        QTest::mousePress(left.changeArticleButton(), Qt::LeftButton);
        QCOMPARE(change.count(), 0);
        left.setChangeArticleButtonEnabled(true);
        QTest::mousePress(left.changeArticleButton(), Qt::LeftButton);
        QCOMPARE(change.count(), 1);
    }

    void markerBarStates()
    {
        RichtextMarkerToolbar bar;
        bar.switchState(RichtextMarkerToolbar::Delete);
        QCOMPARE(bar.size(), QSize(62, 62));
        QCOMPARE(bar.currentPage(), 1);
        bar.switchState(RichtextMarkerToolbar::Colors);
        QCOMPARE(bar.size(), QSize(245, 62));
        QCOMPARE(bar.currentPage(), 0);
        // A state given by number and not by name ends up with the size and page of Colors.
        bar.switchState(static_cast<RichtextMarkerToolbar::State>(2));
        QCOMPARE(bar.size(), QSize(245, 62));
        QCOMPARE(bar.currentPage(), 0);

        bar.show();
        QSignalSpy color(&bar, &RichtextMarkerToolbar::colorSelected);
        QCOMPARE(bar.colorButtons().size(), 4);
        QTest::mousePress(bar.colorButtons().at(2), Qt::LeftButton);
        QCOMPARE(color.count(), 1);
        QCOMPARE(color.at(0).at(0).value<MarkerColor>(), MarkerColorGreen);
    }

    void selectionBarOrderAndSignals()
    {
        RichtextToolPopupBar bar;
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        QCOMPARE(bar.size(), QSize(287, 62));
        QList<BlackBarButton *> buttons = bar.findChildren<BlackBarButton *>();
        // findChildren follows the object tree, not the screen. Sorting by x gives the order the
        // user sees, and it needs the bar to be shown and laid out first.
        std::sort(buttons.begin(), buttons.end(), [](BlackBarButton *a, BlackBarButton *b) { return a->x() < b->x(); });
        QStringList ids;
        for (BlackBarButton *b : buttons)
            ids << b->getId();
        QCOMPARE(ids, (QStringList{"vocalNote", "note", "ttsSelection", "tts", "close"}));

        QSignalSpy note(&bar, &RichtextToolPopupBar::noteButtonClicked);
        QSignalSpy tts(&bar, &RichtextToolPopupBar::ttsButtonClicked);
        QSignalSpy tts2(&bar, &RichtextToolPopupBar::ttsButton2Clicked);
        QSignalSpy close(&bar, &RichtextToolPopupBar::closeButtonClicked);
        for (BlackBarButton *b : buttons)
            QTest::mousePress(b, Qt::LeftButton);
        // Both note buttons share one signal, and its argument tells them apart. "vocal" comes
        // first because the buttons are pressed from left to right.
        QCOMPARE(note.count(), 2);
        QCOMPARE(note.at(0).at(0).toString(), QStringLiteral("vocal"));
        QCOMPARE(note.at(1).at(0).toString(), QStringLiteral("text"));
        QCOMPARE(tts.count(), 1);
        QCOMPARE(tts2.count(), 1);
        QCOMPARE(close.count(), 1);
    }

    void sliderElement()
    {
        RichtextArticleSliderElement element("704",
                                             QStringLiteral("A rather long article title that wraps over lines"));
        element.resize(300, 100);
        element.show();
        QVERIFY(QTest::qWaitForWindowExposed(&element));
        // A margin of 10 on each side: 300 - 20 = 280 wide and 100 - 20 = 80 high.
        QCOMPARE(element.titleLabel()->geometry(), QRect(10, 10, 280, 80));
        QVERIFY(element.titleLabel()->wordWrap());
        QSignalSpy clicked(&element, &RichtextArticleSliderElement::clicked);
        // The tile acts on the release, with no press before it, and the right button counts too.
        QTest::mouseRelease(&element, Qt::RightButton);
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(clicked.at(0).at(0).toString(), QStringLiteral("704"));
    }

    void articleListPopup()
    {
        SampleBook::IssueSpec spec;
        spec.code = QStringLiteral("BARSBOOK");
        spec.seed = 3;
        spec.pages = 6;
        // The issue has to be on disk before the manager is told to open it.
        QVERIFY(SampleBook::writeIssueFolder(spec, FileManager::getIssueFolder(spec.code)));
        IssueManager::getInstance()->setIssue(spec.code);
        const ListMapModel articles = IssueManager::getInstance()->getAllArticles();
        QVERIFY(articles.size() >= 2);

        QWidget parent;
        parent.setGeometry(100, 50, 800, 600);
        // The second article comes before the first, with an unknown id between them. This shows
        // that the popup keeps the order it is given and does not drop an id it cannot find.
        const QStringList ids{articles.at(1).value("id").toString(), QStringLiteral("999999"),
                              articles.at(0).value("id").toString()};
        ArticlesListPopup popup(ids, &parent);
        // Centred over the parent: x = 100 + (800 - 400) / 2 = 300 and y = 50 + (600 - 250) / 2 =
        // 225.
        QCOMPARE(popup.geometry(), QRect(300, 225, 400, 250));
        QList<ArticlesListElement *> rows = popup.listWidget()->findChildren<ArticlesListElement *>();
        QCOMPARE(rows.size(), 3);
        QVBoxLayout *layout = qobject_cast<QVBoxLayout *>(popup.listWidget()->layout());
        QCOMPARE(layout->count(), 4); // three rows and the stretch
        for (int i = 0; i < 3; ++i) {
            auto *row = qobject_cast<ArticlesListElement *>(layout->itemAt(i)->widget());
            QCOMPARE(row->articleId(), ids.at(i));
            QCOMPARE(row->height(), 50);
        }
        auto *first = qobject_cast<ArticlesListElement *>(layout->itemAt(0)->widget());
        QCOMPARE(first->text(), articles.at(1).value("title").toString());
        auto *missing = qobject_cast<ArticlesListElement *>(layout->itemAt(1)->widget());
        QVERIFY(missing->text().isEmpty());

        QSignalSpy open(&popup, &ArticlesListPopup::openArticle);
        // A row without a title can still be chosen and passes on its id, so whoever receives
        // openArticle has to expect unknown ids.
        QTest::mouseRelease(missing, Qt::LeftButton);
        QCOMPARE(open.count(), 1);
        QCOMPARE(open.at(0).at(0).toString(), QStringLiteral("999999"));

        // Enter and leave are sent directly, so the hover colours do not depend on where the real
        // pointer is.
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(first, &enter);
        QVERIFY(first->styleSheet().contains("#CFCFCF"));
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(first, &leave);
        QVERIFY(first->styleSheet().contains("#FFFFFF"));

        QSignalSpy closed(&popup, &ArticlesListPopup::closePopup);
        QPushButton *close = popup.findChild<QPushButton *>();
        QCOMPARE(close->text(), QStringLiteral("Close"));
        close->click();
        QCOMPARE(closed.count(), 1);
        // Closing drops the list at once, so listWidget() may return null from here on.
        QVERIFY(!popup.listWidget());
        QVERIFY(popup.findChildren<ArticlesListElement *>().isEmpty());
        // The slot has to cope with a second call, when the list is already gone, and it signals
        // again.
        QMetaObject::invokeMethod(&popup, "closePopupSlot");
        QCOMPARE(closed.count(), 2);
    }

    void articleListOwnerMayDestroyPopupOnChoice()
    {
        // On the heap, because the handler below has the popup destroyed.
        auto *popup = new ArticlesListPopup({QStringLiteral("701"), QStringLiteral("702")});
        QString chosen;
        connect(popup, &ArticlesListPopup::openArticle, this, [&](const QString &id) {
            chosen = id;
            // The signal is sent while the clicked row is still handling its mouse event. A plain
            // delete would destroy that row under its own handler, so the deletion is put off.
            popup->deleteLater();
        });
        // Turns null by itself when the popup is destroyed, without the test touching a dangling
        // pointer.
        QPointer<ArticlesListPopup> guard(popup);
        QTest::mouseRelease(popup->listWidget()->findChildren<ArticlesListElement *>().at(1), Qt::LeftButton);
        QCOMPARE(chosen, QStringLiteral("702"));
        // No event loop runs here to carry out the deletion, so the pending delete events are sent
        // by naming their type.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(guard.isNull());
    }
};

APP_TEST_CLASS(TestArticleBars)

#include "tst_articlebars.moc"
