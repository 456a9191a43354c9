#include "dashfixture.h"

#include "foundation/messagebox.h"
#include "foundation/wholefile.h"
#include "shell/dashboard/bookbutton.h"
#include "shell/dashboard/bookgridwidget.h"
#include "shell/dashboard/booklist.h"
#include "shell/dashboard/tileshadow.h"
#include "testsupport/pixelcheck.h"
#include "testsupport/testsupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QStackedLayout>
#include <QtTest>

#include <memory>

namespace {

BookInfo info(const QString &code, BookThumb::State state = BookThumb::NOT_DOWNLOADED)
{
    BookInfo i;
    i.issueCode = code;
    i.thumbnailPath = FileManager::getCatalogThumbPath(code);
    i.title = DashFixture::label(code);
    i.authors = QStringLiteral("A. B.");
    i.state = state;
    return i;
}

const QStringList kCodes{QStringLiteral("DURN0001"), QStringLiteral("DURN0002"), QStringLiteral("DURN0003"),
                         QStringLiteral("DURN0005")};

} // namespace

class TestBookGrid : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        DashFixture::setUpUser();
        QVERIFY(DashFixture::writeCatalog());
    }

    void tilesFollowTheOrderAddedAndFlowIntoRows()
    {
        BookGridWidget grid;
        for (const QString &code : kCodes)
            grid.addBook(info(code, code == kCodes.at(1) ? BookThumb::NO_ACTIONS : BookThumb::NOT_DOWNLOADED));
        grid.addStretch();
        QCOMPARE(grid.codes(), kCodes);
        QCOMPARE(grid.tiles().size(), 4);
        for (int i = 0; i < kCodes.size(); ++i) {
            QCOMPARE(grid.tiles().at(i)->getIssueCode(), kCodes.at(i));
            QCOMPARE(grid.tiles().at(i)->parentWidget(), grid.container());
            auto *shadow = qobject_cast<QGraphicsDropShadowEffect *>(grid.tiles().at(i)->graphicsEffect());
            QVERIFY(shadow);
            QCOMPARE(shadow->blurRadius(), 10.0);
            QCOMPARE(shadow->offset(), QPointF(0.0, 2.0));
        }
        QCOMPARE(grid.tiles().at(1)->currentPage(), int(BookThumb::EmptyPage));
        QCOMPARE(grid.tiles().at(0)->currentPage(), int(BookThumb::DownloadPage));

        // Two tiles a row at 800 px: 10 + 350 + 10 + 350 + 10 = 730.
        grid.resize(800, 600);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        const auto pos = [&grid](int i) { return grid.tiles().at(i)->geometry().topLeft(); };
        QCOMPARE(pos(0), QPoint(10, 10));
        QCOMPARE(pos(1), QPoint(370, 10));
        QCOMPARE(pos(2), QPoint(10, 180));
        QCOMPARE(pos(3), QPoint(370, 180));

        // Narrower than one tile: one a row, scrolling sideways.
        grid.resize(300, 600);
        QTRY_COMPARE(pos(1), QPoint(10, 180));
        QVERIFY(grid.container()->width() >= 370);
    }

    void aHiddenGridMakesItsTilesWhenShown()
    {
        QWidget window;
        auto *pages = new QStackedLayout(&window);
        auto *onShow = new BookGridWidget;
        auto *behind = new BookGridWidget;
        pages->addWidget(onShow);
        pages->addWidget(behind);
        window.resize(800, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        for (const QString &code : kCodes) {
            onShow->addBook(info(code));
            behind->addBook(info(code, BookThumb::DOWNLOADED));
        }
        const auto made = [](BookGridWidget *grid) { return grid->container()->findChildren<BookThumb *>(); };
        // The page on show has its tiles at once; the one behind it only
        // knows their codes.
        QCOMPARE(made(onShow).size(), kCodes.size());
        QVERIFY(made(behind).isEmpty());
        QCOMPARE(behind->codes(), kCodes);

        // Made just before the grid is shown, its tiles are shown with it,
        // not a moment later.
        pages->setCurrentWidget(behind);
        QCOMPARE(made(behind).size(), kCodes.size());
        for (BookThumb *tile : made(behind))
            QVERIFY(tile->isVisible());
        for (int i = 0; i < kCodes.size(); ++i) {
            QCOMPARE(behind->tiles().at(i)->getIssueCode(), kCodes.at(i));
            QCOMPARE(behind->tiles().at(i)->currentPage(), int(BookThumb::InstalledPage));
        }

        // Emptied and filled while behind: the old tiles go, the new ones
        // wait again.
        pages->setCurrentWidget(onShow);
        behind->clear();
        behind->addBook(info(kCodes.at(2)));
        QCOMPARE(behind->codes(), QStringList{kCodes.at(2)});
        QVERIFY(behind->tile(kCodes.at(2)));
        QCOMPARE(behind->tiles().size(), 1);
    }

    void focusComingToTheGridDrawsNothing()
    {
        // The window's first activation gives the grid's scroll area the
        // focus, just after the window's first paint: as it looks the same
        // either way, neither the focus coming nor going draws the grid and
        // its tiles again.
        QWidget window;
        auto *row = new QHBoxLayout(&window);
        auto *other = new QPushButton(QStringLiteral("x"));
        auto *grid = new BookGridWidget;
        row->addWidget(other);
        row->addWidget(grid);
        for (const QString &code : kCodes)
            grid->addBook(info(code));
        window.resize(900, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        other->setFocus();
        QCoreApplication::processEvents();
        QTest::qWait(50);

        TestSupport::PaintCounter paints;
        grid->installEventFilter(&paints);
        grid->scrollArea()->installEventFilter(&paints);
        grid->container()->installEventFilter(&paints);
        for (BookThumb *tile : grid->tiles())
            tile->installEventFilter(&paints);

        grid->scrollArea()->setFocus(Qt::ActiveWindowFocusReason);
        QTRY_VERIFY(grid->scrollArea()->hasFocus());
        QTest::qWait(50);
        QCOMPARE(paints.count, 0);
        other->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(other->hasFocus());
        QTest::qWait(50);
        QCOMPARE(paints.count, 0);
        // The grid still draws when asked to.
        grid->update();
        QTRY_VERIFY(paints.count > 0);
    }

    void callsByCodeReachTheFirstTileOfThatCode()
    {
        BookGridWidget grid;
        grid.addBook(info(kCodes.at(0)));
        grid.addBook(info(kCodes.at(1)));
        grid.addBook(info(kCodes.at(1)));

        grid.setBookInfoState(kCodes.at(1), BookThumb::DOWNLOADING);
        grid.setProgressBar(kCodes.at(1), 500000, 1000000);
        QCOMPARE(grid.tiles().at(1)->currentPage(), int(BookThumb::ProgressPage));
        QCOMPARE(grid.tiles().at(1)->progressBar()->value(), 500000);
        QCOMPARE(grid.tiles().at(2)->currentPage(), int(BookThumb::DownloadPage));
        QCOMPARE(grid.tiles().at(0)->currentPage(), int(BookThumb::DownloadPage));

        // Unknown codes change nothing.
        grid.setBookInfoState(QStringLiteral("NOPE"), BookThumb::DOWNLOADED);
        grid.setProgressBar(QStringLiteral("NOPE"), 1, 2);
        grid.updateIssueThumb(QStringLiteral("NOPE"));
        QCOMPARE(grid.tiles().at(0)->currentPage(), int(BookThumb::DownloadPage));
        QCOMPARE(grid.tile(QStringLiteral("nope")), nullptr);
    }

    void tileRequestsComeOutOfTheGrid()
    {
        BookGridWidget grid;
        for (const QString &code : kCodes)
            grid.addBook(info(code));
        QSignalSpy download(&grid, &BookGridWidget::downloadIssue);
        QSignalSpy read(&grid, &BookGridWidget::readIssue);
        QSignalSpy cancel(&grid, &BookGridWidget::cancelDownload);
        QSignalSpy tracked(&grid, &BookGridWidget::trackIssueDownload);

        QTest::mouseClick(grid.tiles().at(2)->downloadButton(), Qt::LeftButton);
        QCOMPARE(download.count(), 1);
        QCOMPARE(download.at(0).at(0).toString(), kCodes.at(2));
        QCOMPARE(tracked.at(0).at(0).toString(), DashFixture::label(kCodes.at(2)));

        grid.setBookInfoState(kCodes.at(3), BookThumb::WAITING);
        grid.tiles().at(3)->cancelButton()->click();
        QCOMPARE(cancel.at(0).at(0).toString(), kCodes.at(3));

        grid.setBookInfoState(kCodes.at(0), BookThumb::DOWNLOADED);
        grid.tiles().at(0)->readButton()->click();
        QCOMPARE(read.at(0).at(0).toString(), kCodes.at(0));
    }

    void clearEmptiesTheGrid()
    {
        BookGridWidget grid;
        grid.clear(); // empty: nothing happens
        grid.addBook(info(kCodes.at(0)));
        grid.addBook(info(kCodes.at(1)));
        QPointer<BookThumb> first = grid.tiles().at(0);
        grid.clear();
        QVERIFY(grid.tiles().isEmpty());
        QVERIFY(grid.codes().isEmpty());
        QVERIFY(first->isHidden());
        QTRY_VERIFY(first.isNull());
        grid.setBookInfoState(kCodes.at(0), BookThumb::DOWNLOADED); // no tile: nothing
        grid.addBook(info(kCodes.at(2)));
        QCOMPARE(grid.codes(), QStringList{kCodes.at(2)});
    }

    void deletingAnIssueRebuildsTheGridFromInsideTheTile()
    {
        // The dashboard answers a tile's delete by rebuilding the grid while
        // the tile's button is still delivering its click.
        BookGridWidget grid;
        QVERIFY(DashFixture::install(kCodes.at(0)));
        grid.addBook(info(kCodes.at(0), BookThumb::DOWNLOADED));
        connect(&grid, &BookGridWidget::reloadIssues, &grid, [&grid]() {
            grid.clear();
            grid.addBook(
                info(kCodes.at(0),
                     FileManager::isIssueInstalled(kCodes.at(0)) ? BookThumb::DOWNLOADED : BookThumb::NOT_DOWNLOADED));
        });
        MessageBox::Recorder boxes;
        boxes.enqueue(MessageBox::Answer::yes());
        QPointer<BookThumb> old = grid.tiles().at(0);
        grid.show();
        QTest::mouseClick(old->deleteButton(), Qt::LeftButton);
        QCOMPARE(grid.tiles().size(), 1);
        QCOMPARE(grid.tiles().at(0)->currentPage(), int(BookThumb::DownloadPage));
        QTRY_VERIFY(old.isNull());
        DashFixture::uninstall(kCodes.at(0));
    }

    void bookListIsAnEmptyStrip()
    {
        BookList list;
        QCOMPARE(list.minimumSize(), QSize(250, 320));
        QCOMPARE(list.maximumHeight(), 320);
        QCOMPARE(list.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(list.rowLayout()->spacing(), 20);
        list.addStretch();
        list.updateIssueThumb(kCodes.at(0));
        list.clear();
        QCOMPARE(list.rowLayout()->count(), 0);
    }

    // The tiles' shadow is the drop shadow the base effect draws: the same
    // pixels around and under a tile, drawn from the image made ahead, also
    // after a tile's child repaints (a hover) and after the blur changes.
    void tileShadowDrawsTheBaseEffectsPixels()
    {
        const auto scene = [](QGraphicsDropShadowEffect *effect) {
            auto *page = new QWidget;
            page->setFixedSize(400, 220);
            page->setAutoFillBackground(true);
            QPalette p = page->palette();
            p.setColor(QPalette::Window, QColor(0xd0, 0xd8, 0xe0));
            page->setPalette(p);
            auto *tile = new BookThumb(FileManager::getCatalogThumbPath(kCodes.at(0)), QStringLiteral("Titolo"),
                                       QString(), kCodes.at(0), page);
            tile->move(20, 20);
            effect->setBlurRadius(10.0);
            effect->setOffset(0.0, 2.0);
            tile->setGraphicsEffect(effect);
            return page;
        };
        std::unique_ptr<QWidget> plain(scene(new QGraphicsDropShadowEffect));
        std::unique_ptr<QWidget> ours(scene(new TileShadow));
        // Made ahead, as the start makes it: the first paint draws that one.
        TileShadow::releaseImage();
        BookGridWidget::prepareTileShadow(ours->devicePixelRatioF());
        QVERIFY(TileShadow::holdsImage());
        const auto same = [&] {
            const QImage a = plain->grab().toImage().convertToFormat(QImage::Format_ARGB32);
            const QImage b = ours->grab().toImage().convertToFormat(QImage::Format_ARGB32);
            return a.size() == QSize(400, 220) && a == b;
        };
        QVERIFY(same());
        // Drawn again from the kept image.
        QVERIFY(same());

        // Kept in a file for the next starts, which read it instead of
        // drawing it: the same pixels. A file cut short is not taken; one
        // of the right length is what is drawn.
        // A write that fails (a full disk) reports it and leaves no file.
        const auto shadowFiles = [] {
            return QDir(FileManager::getAppFolder())
                .entryList({QStringLiteral("tileshadow-*")}, QDir::Files | QDir::Hidden);
        };
        WholeFile::setWriterForTests([](QFileDevice &, const QByteArray &) { return qint64(0); });
        const bool failedWrite = TileShadow::writeImageFile();
        WholeFile::setWriterForTests({});
        QVERIFY(!failedWrite);
        QVERIFY(shadowFiles().isEmpty());
        QVERIFY(TileShadow::writeImageFile());
        const QStringList files = shadowFiles();
        QCOMPARE(files.size(), 1);
        const QString file = FileManager::getAppFolder() + files.first();
        const std::shared_ptr<void> removeFile(nullptr, [file](void *) { QFile::remove(file); });
        const qreal dpr = ours->devicePixelRatioF();
        const auto readAgain = [dpr] {
            TileShadow::releaseImage();
            BookGridWidget::prepareTileShadow(dpr);
            return TileShadow::holdsImage();
        };
        QVERIFY(readAgain());
        QVERIFY(same());
        QFile raw(file);
        QVERIFY(raw.open(QIODevice::ReadWrite));
        const QByteArray whole = raw.readAll();
        QVERIFY(whole.size() > 12);
        QVERIFY(raw.resize(whole.size() - 4));
        QVERIFY(readAgain());
        QVERIFY(same());
        // The next write puts the whole file back, a new file in its place.
        raw.close();
        QVERIFY(TileShadow::writeImageFile());
        QCOMPARE(QFileInfo(file).size(), qint64(whole.size()));
        QVERIFY(raw.open(QIODevice::ReadWrite));
        QVERIFY(raw.write(whole.left(12) + QByteArray(whole.size() - 12, '\0')) == whole.size());
        raw.close();
        QVERIFY(readAgain());
        QVERIFY(!same());
        QVERIFY(QFile::remove(file));
        QVERIFY(readAgain());
        QVERIFY(same());
        // Drawn anew, it is written again a moment later, off this thread.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(file), 5000);
        for (QWidget *page : {plain.get(), ours.get()})
            qobject_cast<QGraphicsDropShadowEffect *>(page->findChild<BookThumb *>()->graphicsEffect())
                ->setBlurRadius(4.0);
        QVERIFY(same());
        // No blur and no offset: the tile alone.
        for (QWidget *page : {plain.get(), ours.get()}) {
            auto *effect = qobject_cast<QGraphicsDropShadowEffect *>(page->findChild<BookThumb *>()->graphicsEffect());
            effect->setBlurRadius(0.0);
            effect->setOffset(0.0, 0.0);
        }
        QVERIFY(same());
    }
};

APP_TEST_CLASS(TestBookGrid)
#include "tst_bookgrid.moc"
