/*
 * Drives BookThumb tiles directly, with no grid or dashboard around them: a test sets a state or
 * clicks a button, then checks the page on show, the progress bar, the marks for a newer release
 * and the signals sent. What a tile shows depends on the files on disk as well as on its calls, so
 * the user folder and catalog are set up once, before any test. A test that needs an installed
 * issue installs it before making the tile. Signals and message boxes are recorded, so the work a
 * controller would do on a request does not happen here.
 */
#include "dashfixture.h"

#include "foundation/messagebox.h"
#include "foundation/waitingwidget.h"
#include "shell/dashboard/bookbutton.h"
#include "shell/dashboard/bookthumb.h"
#include "testsupport/testsupport.h"
#include "usercontents/archivedbmanager.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// The issue that init() and cleanup() uninstall. A test that leaves files for another code has to
// remove them itself.
const QString kBought = QStringLiteral("DURN0002");

// The tile has no parent, so the caller owns it: a QScopedPointer in most tests, the window whose
// layout takes it in the focus order test.
BookThumb *makeTile(const QString &code = kBought)
{
    return new BookThumb(FileManager::getCatalogThumbPath(code), DashFixture::label(code), QStringLiteral("A. B."),
                         code);
}

} // namespace

// QtTest calls the private slots in the order they are declared. A slot with a _data partner runs
// once for each row, with init() and cleanup() around every row.
class TestBookThumb : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        DashFixture::setUpUser();
        // missingThumbnailWaitsUntilReloaded needs the code named here to have no cover yet.
        QVERIFY(DashFixture::writeCatalog({QStringLiteral("DURN0003")}));
    }

    // Starts each test and each data row with the issue not installed, whatever an earlier run
    // left on disk.
    void init() { DashFixture::uninstall(kBought); }

    // Runs after a failed check too: a failing QVERIFY or QCOMPARE only returns from the test
    // function, so the next test does not find the issue installed.
    void cleanup() { DashFixture::uninstall(kBought); }

    void freshTileShowsDownloadWithCoverAndTitle()
    {
        QScopedPointer<BookThumb> tile(makeTile());
        QCOMPARE(tile->currentPage(), int(BookThumb::DownloadPage));
        QCOMPARE(tile->downloadButton()->text(), QStringLiteral("Download"));
        QCOMPARE(tile->titleLabel()->text(), DashFixture::label(kBought));
        // The grid's positions rest on this size: its second column starts at 10 + 350 + 10 = 370
        // and its second row at 10 + 160 + 10 = 180.
        QCOMPARE(tile->size(), QSize(350, 160));
        const QPixmap cover = tile->thumbnailLabel()->pixmap(Qt::ReturnByValue);
        QVERIFY(!cover.isNull());
        // The cover keeps its proportions inside 110 x 130, so one side reaches its limit and the
        // other may fall short. A 220 x 300 picture, for example, becomes 95 x 130.
        QVERIFY(cover.width() <= 110 && cover.height() <= 130);
        QVERIFY(cover.width() == 110 || cover.height() == 130);
        // The tile is never shown here, so isVisible() would be false for all its children.
        // isHidden() tells whether the child itself was hidden.
        QVERIFY(tile->waitingWidget()->isHidden());
        QVERIFY(tile->newReleaseIcon() && tile->newReleaseIcon()->isHidden());
    }

    // A tile made hidden reads its cover meanwhile: the picture is in its
    // label when the tile first shows, the pixels a pixmap of the file
    // scaled to the tile gives.
    void coverReadMeanwhileIsInPlaceAtFirstShow()
    {
        QScopedPointer<BookThumb> tile(makeTile());
        tile->show();
        QVERIFY(QTest::qWaitForWindowExposed(tile.data()));
        QLabel *cover = nullptr;
        // The cover label is picked by its size and the first match wins, so another label of 110
        // x 130 found earlier would be compared in its place.
        for (QLabel *label : tile->findChildren<QLabel *>())
            if (!cover && label->size() == QSize(110, 130))
                cover = label;
        QVERIFY(cover);
        const QImage shown = cover->pixmap(Qt::ReturnByValue).toImage();
        const QImage expected = QPixmap(FileManager::getCatalogThumbPath(kBought))
                                    .scaled(QSize(110, 130), Qt::KeepAspectRatio, Qt::SmoothTransformation)
                                    .toImage();
        // Two null images compare equal, so without this check a cover file that cannot be read
        // could pass as a match.
        QVERIFY(!expected.isNull());
        QCOMPARE(shown, expected);
    }

    void missingThumbnailWaitsUntilReloaded()
    {
        const QString code = QStringLiteral("DURN0003");
        QScopedPointer<BookThumb> tile(makeTile(code));
        // With no file to read, the waiting widget stands in for the cover and the label holds no
        // pixmap.
        QVERIFY(!tile->waitingWidget()->isHidden());
        QVERIFY(tile->thumbnailLabel()->pixmap(Qt::ReturnByValue).isNull());

        const SampleBook::IssueSpec spec = SampleBook::demoLibrary().at(2).spec;
        // The sample is taken by its position in the library. This stops the test if the order
        // changes, before another issue's cover is written under this code.
        QCOMPARE(spec.code, code);
        QVERIFY(DashFixture::writeFile(FileManager::getCatalogThumbPath(code), SampleBook::coverJpeg(spec, 120)));
        // Writing the file is not enough: the tile shows the cover once it is told to read it
        // again.
        tile->reloadThumbnail();
        QVERIFY(tile->waitingWidget()->isHidden());
        QVERIFY(!tile->thumbnailLabel()->pixmap(Qt::ReturnByValue).isNull());
        // Leaves the catalog as initTestCase made it, without this cover.
        QFile::remove(FileManager::getCatalogThumbPath(code));
    }

    // Each row gives a state and what the tile shows in it. Unpacking is the one state that
    // disables cancel; waiting and unpacking are the two that turn the bar into a busy indicator.
    void states_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("cancelEnabled");
        QTest::addColumn<bool>("busy");
        QTest::newRow("no actions") << int(BookThumb::NO_ACTIONS) << int(BookThumb::EmptyPage) << "" << true << false;
        QTest::newRow("not downloaded") << int(BookThumb::NOT_DOWNLOADED) << int(BookThumb::DownloadPage) << "" << true
                                        << false;
        QTest::newRow("waiting") << int(BookThumb::WAITING) << int(BookThumb::ProgressPage) << "Waiting..." << true
                                 << true;
        QTest::newRow("downloading") << int(BookThumb::DOWNLOADING) << int(BookThumb::ProgressPage) << "Downloading..."
                                     << true << false;
        QTest::newRow("unpacking") << int(BookThumb::UNPACKING) << int(BookThumb::ProgressPage) << "Unpacking..."
                                   << false << true;
        QTest::newRow("downloaded") << int(BookThumb::DOWNLOADED) << int(BookThumb::InstalledPage) << "" << true
                                    << false;
    }

    void states()
    {
        QFETCH(int, state);
        QFETCH(int, page);
        QFETCH(QString, status);
        QFETCH(bool, cancelEnabled);
        QFETCH(bool, busy);
        QScopedPointer<BookThumb> tile(makeTile());
        // Set before the state, so that the test sees what setState does to the bar: the busy
        // states replace the maximum of 10 with 0, the others must leave 3 of 10 as it is.
        tile->setProgressBar(kBought, 3, 10);
        tile->setState(kBought, BookThumb::State(state));
        QCOMPARE(tile->currentPage(), page);
        QCOMPARE(tile->statusLabel()->text(), status);
        QCOMPARE(tile->cancelButton()->isEnabled(), cancelEnabled);
        if (busy) {
            // With minimum and maximum both 0, a QProgressBar shows that work goes on without
            // showing how much is done.
            QCOMPARE(tile->progressBar()->maximum(), 0);
        } else {
            // Downloading leaves the bar as the progress reports set it.
            QCOMPARE(tile->progressBar()->maximum(), 10);
            QCOMPARE(tile->progressBar()->value(), 3);
        }
    }

    void callsForAnotherIssueChangeNothing()
    {
        QScopedPointer<BookThumb> tile(makeTile());
        // Values for the tile's own issue, unlike those sent below for the other one: had a call
        // for DURN0001 got through, the maximum would be 10 or 0 instead of 1000000.
        tile->setProgressBar(kBought, 250000, 1000000);
        tile->setState(QStringLiteral("DURN0001"), BookThumb::DOWNLOADED);
        tile->setProgressBar(QStringLiteral("DURN0001"), 9, 10);
        tile->setProgressBarIndeterminate(QStringLiteral("DURN0001"));
        QCOMPARE(tile->currentPage(), int(BookThumb::DownloadPage));
        QCOMPARE(tile->progressBar()->maximum(), 1000000);
        QCOMPARE(tile->progressBar()->value(), 250000);

        // The same call with the tile's own code does work, so the calls above were ignored for
        // their code alone.
        tile->setProgressBarIndeterminate(kBought);
        QCOMPARE(tile->progressBar()->maximum(), 0);
        QCOMPARE(tile->progressBar()->value(), 0);
    }

    void stateOutOfRangeKeepsPageButMarksNewRelease()
    {
        QVERIFY(DashFixture::install(kBought, QDateTime(QDate(2016, 1, 1), QTime(0, 0))));
        QScopedPointer<BookThumb> tile(makeTile());
        tile->setState(kBought, BookThumb::DOWNLOADED);
        // An unknown state picks no page, so the one from the call before stays. The new release
        // marks are still there afterwards; the DOWNLOADED call gives them too.
        tile->setState(kBought, BookThumb::State(7));
        QCOMPARE(tile->currentPage(), int(BookThumb::InstalledPage));
        QVERIFY(tile->newReleaseNotice());
    }

    void buttonsSendRequestsByIssueCode()
    {
        QScopedPointer<BookThumb> tile(makeTile());
        QSignalSpy download(tile.data(), &BookThumb::downloadIssue);
        QSignalSpy trackDownload(tile.data(), &BookThumb::trackIssueDownload);
        QSignalSpy read(tile.data(), &BookThumb::readIssue);
        QSignalSpy cancel(tile.data(), &BookThumb::cancelDownload);

        QTest::mouseClick(tile->downloadButton(), Qt::LeftButton);
        QCOMPARE(download.count(), 1);
        QCOMPARE(download.at(0).at(0).toString(), kBought);
        // The tracking signal carries the issue's label, where the request itself carries its
        // code.
        QCOMPARE(trackDownload.at(0).at(0).toString(), DashFixture::label(kBought));
        QCOMPARE(tile->currentPage(), int(BookThumb::DownloadPage)); // the controller moves it on

        tile->setState(kBought, BookThumb::DOWNLOADING);
        tile->cancelButton()->click();
        QCOMPARE(cancel.count(), 1);
        QCOMPARE(cancel.at(0).at(0).toString(), kBought);
        // Cancelling takes the tile back to the download page at once, while a download request
        // leaves the page to whoever answers it.
        QCOMPARE(tile->currentPage(), int(BookThumb::DownloadPage));

        tile->setState(kBought, BookThumb::DOWNLOADED);
        tile->readButton()->click();
        QCOMPARE(read.count(), 1);
        QCOMPARE(read.at(0).at(0).toString(), kBought);
    }

    void deleteAsksFirst_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("declined") << false;
        QTest::newRow("confirmed") << true;
    }

    void deleteAsksFirst()
    {
        QFETCH(bool, confirm);
        QVERIFY(DashFixture::install(kBought));
        const QString pdf = FileManager::getPagesFolder(kBought) + QStringLiteral("0001.pdf");
        // A page file on disk shows that a confirmed delete takes the contents away, beside the
        // record that the issue is installed.
        QVERIFY(DashFixture::writeFile(pdf, "%PDF"));

        QScopedPointer<BookThumb> tile(makeTile());
        tile->setState(kBought, BookThumb::DOWNLOADED);
        QSignalSpy reload(tile.data(), &BookThumb::reloadIssues);
        QSignalSpy tracked(tile.data(), &BookThumb::trackIssueDeletion);
        MessageBox::Recorder boxes;
        // The answer has to be queued before the click, because the question is asked and answered
        // inside click(). That is also why the checks below need no waiting.
        boxes.enqueue(confirm ? MessageBox::Answer::yes() : MessageBox::Answer::no());
        tile->deleteButton()->click();

        QCOMPARE(boxes.count(MessageBox::Kind::Question), 1);
        QCOMPARE(boxes.last().text, QStringLiteral("Confirm delete"));
        QCOMPARE(boxes.last().informativeText,
                 QStringLiteral("Are you sure you want to delete all the issue contents?"));
        QCOMPARE(boxes.last().buttons, QStringList({QStringLiteral("Yes"), QStringLiteral("No")}));
        // Declining changes nothing: the issue, its page file and the installed page all stay, and
        // no reload is asked for.
        QCOMPARE(FileManager::isIssueInstalled(kBought), !confirm);
        QCOMPARE(QFile::exists(pdf), !confirm);
        QCOMPARE(tile->currentPage(), int(confirm ? BookThumb::DownloadPage : BookThumb::InstalledPage));
        QCOMPARE(reload.count(), confirm ? 1 : 0);
        if (confirm) {
            QCOMPARE(reload.at(0).at(0).toBool(), false);
            QCOMPARE(tracked.at(0).at(0).toString(), DashFixture::label(kBought));
        }
        // After a declined delete the page file is still there and must not reach the next row.
        // After a confirmed one there is nothing left to remove, and the result is ignored.
        QFile::remove(pdf);
    }

    void newVersionClearsTheWayAndAsksForDownload()
    {
        // The old install date is what brings up the new version marks;
        // installedUpToDateHasNoNewVersion installs without a date and gets none.
        QVERIFY(DashFixture::install(kBought, QDateTime(QDate(2016, 1, 1), QTime(0, 0))));
        QScopedPointer<BookThumb> tile(makeTile());
        // The icon is on from the tile's construction, before any state is set. The button and the
        // notice are checked once the state is DOWNLOADED.
        QVERIFY(!tile->newReleaseIcon()->isHidden());
        tile->setState(kBought, BookThumb::DOWNLOADED);
        QVERIFY(!tile->newVersionButton()->isHidden());
        QVERIFY(tile->newReleaseNotice());
        QCOMPARE(tile->newReleaseNotice()->text(), QStringLiteral("New version available"));
        QVERIFY(!tile->newReleaseNotice()->isHidden());

        QSignalSpy download(tile.data(), &BookThumb::downloadIssue);
        QSignalSpy replace(tile.data(), &BookThumb::replaceWithNewRelease);
        // No answer is queued: the recorder is here to count, so that a box opened by the click
        // would show up below.
        MessageBox::Recorder boxes;
        tile->newVersionButton()->click();
        QCOMPARE(boxes.count(), 0); // no question
        // The installed release stays until the download is accepted (the
        // dashboard's controller removes it then).
        QVERIFY(FileManager::isIssueInstalled(kBought));
        QCOMPARE(download.count(), 0);
        // The tile sends this one request and no downloadIssue, so the owner decides when the
        // installed release makes way.
        QCOMPARE(replace.count(), 1);
        QCOMPARE(replace.at(0).at(0).toString(), kBought);
        QCOMPARE(tile->currentPage(), int(BookThumb::InstalledPage));

        // No longer installed: the next state removes the marks.
        BookThumb::removeIssueFromDisk(kBought);
        QVERIFY(!FileManager::isIssueInstalled(kBought));
        tile->setState(kBought, BookThumb::WAITING);
        QVERIFY(tile->newVersionButton()->isHidden());
        // The icon and the notice are gone, not just hidden, and their getters return null, while
        // the button above is kept and hidden. A pointer to either mark must not be held across
        // setState.
        QVERIFY(!tile->newReleaseIcon());
        QVERIFY(!tile->newReleaseNotice());
    }

    void installedUpToDateHasNoNewVersion()
    {
        QVERIFY(DashFixture::install(kBought));
        QScopedPointer<BookThumb> tile(makeTile());
        tile->setState(kBought, BookThumb::DOWNLOADED);
        QVERIFY(tile->newVersionButton()->isHidden());
        QVERIFY(!tile->newReleaseNotice());
    }

    void buttonsMadeLaterKeepTheTilesFocusOrder()
    {
        // Two tiles between two buttons of a window, the first tile's
        // buttons made after all the others: the tab order still runs
        // through the tiles in their order.
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *before = new QPushButton(QStringLiteral("before"));
        BookThumb *first = makeTile();
        BookThumb *second = makeTile(QStringLiteral("DURN0001"));
        auto *after = new QPushButton(QStringLiteral("after"));
        for (QWidget *w : {static_cast<QWidget *>(before), static_cast<QWidget *>(first),
                           static_cast<QWidget *>(second), static_cast<QWidget *>(after)})
            layout->addWidget(w);
        second->setState(QStringLiteral("DURN0001"), BookThumb::DOWNLOADED);
        // Passing through DOWNLOADING brings in the first tile's cancel button, which the order
        // below expects. The second tile never has that state, and its cancel button is not in the
        // list.
        first->setState(kBought, BookThumb::DOWNLOADING);
        first->setState(kBought, BookThumb::DOWNLOADED);
        // Follows the window's focus chain, a ring that also holds labels, containers and hidden
        // widgets, to the next widget that takes focus by Tab. Visibility is not looked at, so
        // buttons on pages not on show count too.
        const auto nextFocusable = [](QWidget *from) {
            QWidget *w = from->nextInFocusChain();
            // Stopping at the start keeps the loop from running round the ring for ever when
            // nothing else takes focus; the comparison below then fails.
            while (w != from && !(w->focusPolicy() & Qt::TabFocus))
                w = w->nextInFocusChain();
            return w;
        };
        const QList<QWidget *> order{before,
                                     first->cancelButton(),
                                     first->readButton(),
                                     first->deleteButton(),
                                     first->newVersionButton(),
                                     second->readButton(),
                                     second->deleteButton(),
                                     second->newVersionButton(),
                                     after};
        // Nine widgets make eight steps. The message gives the index of the widget left: "after 4"
        // means that the first tile's last button does not lead to the second tile's first.
        for (int i = 0; i + 1 < order.size(); ++i)
            QVERIFY2(nextFocusable(order.at(i)) == order.at(i + 1), qPrintable(QStringLiteral("after %1").arg(i)));
    }
};

// The class with Q_OBJECT is declared in a .cpp, so its moc output is included at the end. QtTest
// finds the test slots through that meta-object.
APP_TEST_CLASS(TestBookThumb)
#include "tst_bookthumb.moc"
