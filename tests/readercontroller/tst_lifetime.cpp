// Construction and destruction of the controller.
#include "readerfixture.h"

#include "readercontroller/digitaltestview.h"

#include "extras/extrasmanager.h"
#include "foundation/safewebview.h"

#include <QPointer>

// Builds a ReaderController, uses it briefly and deletes it, then checks what must be gone and
// what must live on. The first test gets the web view shown before the delete, so that its end can
// be watched through a QPointer. The second needs no controller object: it reads the static
// meta-object and compares slot positions with a table, one run per row.
class TestReaderLifetime : public QObject
{
    Q_OBJECT
private slots:
    void destructionClosesTheTestViewAndDropsTheExtras()
    {
        QVERIFY(ReaderFixture::writeBook());
        // The recorder stands before the constructor runs, because Qt reports a failed
        // string-based connect as a log message at the moment of the call.
        TestSupport::LogRecorder log;
        auto *controller = new ReaderController();
        QVERIFY(!log.contains(QStringLiteral("No such signal")));
        QVERIFY(!log.contains(QStringLiteral("No such slot")));
        // Hands back a QPointer, which turns null when the view is destroyed. Without any
        // SafeWebView among the top-level widgets it is null from the start.
        const auto findView = [] {
            QPointer<SafeWebView> found;
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (auto *view = qobject_cast<SafeWebView *>(w))
                    found = view;
            }
            return found;
        };
        // The test view is made when a page is first shown in it.
        QVERIFY(findView().isNull());
        auto *tests = controller->findChild<DigitalTestView *>();
        QVERIFY(tests);
        tests->testView(QStringList());
        QPointer<SafeWebView> web = findView();
        QVERIFY(web);
        web->show();
        ExtrasManager *extras = ExtrasManager::getInstance();
        QVERIFY(extras);
        QPointer<ReaderMainWidget> screen = controller->getMainWidget();
        // Fetched while the controller can still be asked; the test deletes screen and tool bar
        // itself afterwards.
        ReaderToolBar *toolBar = controller->getToolBar();
        delete controller;
        QVERIFY(web.isNull());
        // The screen belongs to whoever shows it, not to the controller.
        QVERIFY(!screen.isNull());
        delete screen.data();
        delete toolBar;
        QVERIFY(ExtrasManager::getInstance());
    }

    void slotsKeepTheirPlacesInTheMetaObject_data()
    {
        // Signatures are in Qt's normalised form, without spaces after commas; another spelling
        // would not be found.
        QTest::addColumn<QByteArray>("signature");
        QTest::addColumn<int>("index");
        QTest::newRow("renderer") << QByteArray("setPageRenderer(PageRenderer*)") << 18;
        QTest::newRow("download manager") << QByteArray("setIssueDownloadManager(IssueDownloadManager*)") << 19;
        QTest::newRow("draw path") << QByteArray("saveNewDrawPath(QVariantMap,PagePosition)") << 70;
        QTest::newRow("overlay popup") << QByteArray("showOverlayTextPopup(PagePosition)") << 71;
        QTest::newRow("overlay align") << QByteArray("alignOverlayTextPopup()") << 75;
        QTest::newRow("search") << QByteArray("actualSearchWordSlot()") << 79;
        QTest::newRow("capture") << QByteArray("saveScreenCaptureNote(QString,QString)") << 91;
        QTest::newRow("tool") << QByteArray("trackViewerTool(QString)") << 97;
        QTest::newRow("media") << QByteArray("playStartToTracker(QString,QString)") << 98;
        QTest::newRow("last") << QByteArray("addNewVocalNote(QString,QString)") << 102;
    }
    void slotsKeepTheirPlacesInTheMetaObject()
    {
        QFETCH(QByteArray, signature);
        QFETCH(int, index);
        const QMetaObject &meta = ReaderController::staticMetaObject;
        // indexOfMethod() counts inherited methods too, so the offset is taken off. An unknown
        // signature gives -1 and thus a negative difference.
        QCOMPARE(meta.indexOfMethod(signature.constData()) - meta.methodOffset(), index);
        // Index 102 for the last row and 103 methods in all agree: nothing may follow that slot.
        QCOMPARE(meta.methodCount() - meta.methodOffset(), 103);
    }
};

APP_TEST_CLASS(TestReaderLifetime)
#include "foundation/safewebview.h"
#include "tst_lifetime.moc"
