/*
 * Checks the dashboard's small widgets one at a time, each built directly in its test without a
 * surrounding window. Input is sent as Qt events, and the outcome is read from palettes,
 * positions, label texts and signal spies. Since the widgets are not shown, visibility is tested
 * with isHidden(), which reports an explicit hide, and not with isVisible(), which would be false
 * throughout.
 */
#include "dashfixture.h"

#include "accounts/notificationscounticon.h"
#include "shell/dashboard/bookbutton.h"
#include "shell/dashboard/creditswidget.h"
#include "shell/dashboard/dashboardlabels.h"
#include "shell/dashboard/featurebutton.h"
#include "shell/dashboard/slidecontainer.h"
#include "testsupport/testsupport.h"

#include <QApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QtTest>

class TestSmallWidgets : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { DashFixture::setUpUser(); }

    void bookButtonColoursAndClick()
    {
        // The three colours are, in order, the normal, the pressed and the hover background, as
        // the steps below show.
        BookButton b(QStringLiteral("Download"), QSize(205, 30), "#FF6600", "#112233", "#445566");
        QCOMPARE(b.size(), QSize(205, 30));
        QCOMPARE(b.text(), QStringLiteral("Download"));
        // QColor::name() writes lower case, so the "#FF6600" passed in is compared as "#ff6600".
        const auto colour = [&b]() { return b.palette().color(QPalette::Window).name(); };
        QCOMPARE(colour(), QStringLiteral("#ff6600"));
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(&b, &enter);
        QCOMPARE(colour(), QStringLiteral("#445566"));
        QSignalSpy clicked(&b, &BookButton::buttonClicked);
        QTest::mousePress(&b, Qt::LeftButton);
        QCOMPARE(colour(), QStringLiteral("#112233"));
        // The release lies far outside the 205 by 30 button but still counts as a click. The
        // colour returns to normal, not to hover, even though no leave event was sent.
        QTest::mouseRelease(&b, Qt::LeftButton, Qt::NoModifier, QPoint(500, 500)); // outside
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(colour(), QStringLiteral("#ff6600"));
    }

    void slidesStepAndTheNextArrowHidesOnTheLast()
    {
        SlideContainer slides;
        QCOMPARE(slides.size(), QSize(800, 600));
        QCOMPARE(slides.previousButton()->pos(), QPoint(20, 285));
        QCOMPARE(slides.nextButton()->pos(), QPoint(750, 285));
        // The expectations are built from the number of slides found, so adding or removing
        // pictures does not break the test as long as one remains.
        const int n = slides.slides().size();
        QVERIFY(n >= 1);
        for (const QString &s : slides.slides())
            QVERIFY2(QFile::exists(s), qPrintable(s));
        slides.selectPreviousSlide(); // on the first: stays
        QCOMPARE(slides.currentIndex(), 0);
        // Starting at 0, n - 1 steps reach the last slide; with 3 slides, two steps lead to index
        // 2.
        for (int i = 1; i < n; ++i)
            slides.selectNextSlide();
        QCOMPARE(slides.currentIndex(), n - 1);
        // With a single slide no step is taken, and the next arrow is expected not to be hidden.
        QCOMPARE(slides.nextButton()->isHidden(), n > 1);
        // A further step at the end must neither wrap round to 0 nor run past the last index.
        slides.selectNextSlide();
        QCOMPARE(slides.currentIndex(), n - 1);
        if (n > 1) {
            QTest::mouseClick(slides.previousButton(), Qt::LeftButton);
            QCOMPARE(slides.currentIndex(), n - 2);
            QVERIFY(!slides.nextButton()->isHidden());
        }
        QVERIFY(!slides.imageLabel()->pixmap(Qt::ReturnByValue).isNull());
    }

    void creditsWindow()
    {
        CreditsWidget credits;
        // The version is part of the expected title, so a change to it has to be made here too.
        QCOMPARE(credits.windowTitle(), QStringLiteral("Credits - v2.5.8"));
        QCOMPARE(credits.size(), QSize(500, 500));
        QCOMPARE(credits.windowModality(), Qt::ApplicationModal);
        QVERIFY(!credits.imageLabel()->pixmap(Qt::ReturnByValue).isNull());
    }

    void featureButtons_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<int>("clicked");
        QTest::addColumn<int>("notifications");
        QTest::newRow("feature") << "shop" << 1 << 0;
        QTest::newRow("notifications") << "notifications" << 0 << 1;
    }

    // The id decides the route: "notifications" sends only showNotifications, while "shop" sends
    // buttonClicked with its id and openDashboardFeature with its address.
    void featureButtons()
    {
        QFETCH(QString, id);
        QFETCH(int, clicked);
        QFETCH(int, notifications);
        FeatureButton b(id, QStringLiteral(":/icons/icons/galleryNext.png"), QStringLiteral("Shop"), "#123456",
                        "#654321");
        b.setUrl(QStringLiteral("http://127.0.0.1/shop"));
        QSignalSpy click(&b, &FeatureButton::buttonClicked);
        QSignalSpy feature(&b, &FeatureButton::openDashboardFeature);
        QSignalSpy notes(&b, &FeatureButton::showNotifications);
        QTest::mouseClick(&b, Qt::LeftButton);
        QCOMPARE(click.count(), clicked);
        QCOMPARE(feature.count(), clicked);
        QCOMPARE(notes.count(), notifications);
        // For "notifications" both lists are empty, so reading their first entry would go out of
        // range.
        if (clicked) {
            QCOMPARE(click.at(0).at(0).toString(), id);
            QCOMPARE(feature.at(0).at(0).toString(), QStringLiteral("http://127.0.0.1/shop"));
        }
    }

    void featureBadge()
    {
        FeatureButton b("notifications", QString(), QStringLiteral("News"), "#123456", "#654321");
        QVERIFY(!b.countBadge());
        // The first count creates the badge, even when it is 0; until then countBadge() is null. A
        // zero keeps it hidden.
        b.setNotificationsCount(0);
        QVERIFY(b.countBadge());
        QVERIFY(b.countBadge()->isHidden());
        b.setNotificationsCount(12);
        QVERIFY(!b.countBadge()->isHidden());
        QCOMPARE(b.countBadge()->pos(), QPoint(10, 10));
        QCOMPARE(b.countBadge()->countLabel()->text(), QStringLiteral("12"));
    }

    void labelsKeepTheirHeight()
    {
        LabelInfo info;
        // Every tenth letter becomes a space, giving 40 words of nine letters, so word wrap has
        // places to break.
        info.setText(QString(400, QLatin1Char('x')).replace(QLatin1String("xxxxxxxxxx"), QLatin1String("xxxxxxxxx ")));
        info.setFixedWidth(120);
        info.adjustSize();
        // The long text would make a wrapping label grow on adjustSize(); the height must hold at
        // 45.
        QCOMPARE(info.height(), 45);
        QVERIFY(info.wordWrap());
        QVERIFY(!info.isEnabled());
        LabelHeader header(QStringLiteral("Autore"));
        QCOMPARE(header.text(), QStringLiteral("Autore"));
        QCOMPARE(header.minimumHeight(), 15);
        QCOMPARE(header.maximumHeight(), 15);
        // Capitals come from the style sheet alone, so text() still returns "Autore" as given.
        QVERIFY(header.styleSheet().contains(QLatin1String("uppercase")));
    }
};

APP_TEST_CLASS(TestSmallWidgets)
#include "tst_smallwidgets.moc"
