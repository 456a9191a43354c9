// Work left for the quiet moments of a window: one step per quiet interval,
// none while the window repaints, the rest at once when it is needed.
#include "shell/idlesteps.h"

#include "testsupport/testsupport.h"

#include <QPointer>
#include <QTest>
#include <QWidget>

class TestIdleSteps : public QObject
{
    Q_OBJECT
private slots:
    // Also when the window's own widget paints nothing, covered by a child
    // that paints every pixel of its own: the child's paints are the window's.
    void theStepsRunOneAtATimeInTheQuietMoments_data()
    {
        QTest::addColumn<bool>("covered");
        QTest::newRow("plain window") << false;
        QTest::newRow("window covered by its child") << true;
    }
    void theStepsRunOneAtATimeInTheQuietMoments()
    {
        QFETCH(bool, covered);
        QWidget window;
        window.resize(200, 100);
        QWidget *painting = &window;
        if (covered) {
            painting = new QWidget(&window);
            painting->setAttribute(Qt::WA_OpaquePaintEvent);
            painting->setGeometry(window.rect());
        }
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::qWait(100);
        QStringList ran;
        QPointer<IdleSteps> steps = new IdleSteps(&window, 1000,
                                                  {[&] { ran << "first"; },
                                                   [&] {
                                                       // One step per quiet interval.
                                                       QCOMPARE(ran, QStringList{"first"});
                                                       ran << "second";
                                                   }});
        // Counted from the window's next paint: a window drawn already and
        // left alone runs nothing yet.
        QTest::qWait(1200);
        QVERIFY(ran.isEmpty());
        // While the window keeps repainting, nothing runs.
        for (int i = 0; i < 5; ++i) {
            painting->repaint();
            QTest::qWait(50);
        }
        QVERIFY(ran.isEmpty());
        QVERIFY(TestSupport::waitUntil([&] { return ran.size() == 2; }, 5000));
        QCOMPARE(ran, (QStringList{"first", "second"}));
        // Done, it goes.
        QVERIFY(TestSupport::waitUntil([&] { return steps.isNull(); }, 5000));
    }

    void finishRunsWhatIsLeftAtOnce()
    {
        QWidget window;
        window.show();
        QStringList ran;
        QPointer<IdleSteps> steps;
        steps = new IdleSteps(&window, 60000,
                              {[&] {
                                   ran << "first";
                                   // A step that asks for the rest runs nothing twice.
                                   steps->finish();
                               },
                               [&] { ran << "second"; }, [&] { ran << "third"; }});
        steps->finish();
        QCOMPARE(ran, (QStringList{"first", "second", "third"}));
        QVERIFY(TestSupport::waitUntil([&] { return steps.isNull(); }, 5000));
    }

    void aWindowGoneFirstLeavesTheStepsHarmless()
    {
        auto *window = new QWidget;
        window->show();
        int ran = 0;
        QPointer<IdleSteps> steps = new IdleSteps(window, 10, {[&] { ++ran; }});
        delete window;
        QVERIFY(TestSupport::waitUntil([&] { return steps.isNull(); }, 5000));
        QCOMPARE(ran, 1);
    }
};

APP_TEST_CLASS(TestIdleSteps)
#include "tst_idlesteps.moc"
