/*
 * Checks the toolbar and the book information page on their own, with neither network nor page
 * loads. Values are set through the public methods or by clicking buttons, and the tests then
 * compare the widgets and count the signals, since a repeated or missing signal is as wrong as a
 * wrong value. The information page switches between three action pages: 0 offers the download, 1
 * shows progress and 2 reads or deletes an installed book.
 */
#include "epubfixture.h"

#include "epub/epubinfo.h"
#include "epub/epubtoolbar.h"
#include "foundation/filemanager.h"
#include "foundation/messagebox.h"

#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMovie>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

namespace {

// The counter goes up only when the text matches, because && skips it otherwise; nth = 1 therefore
// means the second button with that text. Returns null when there is none, and the callers use the
// result directly, so the text must match exactly.
QPushButton *buttonOn(QWidget *page, const QString &text, int nth = 0)
{
    int seen = 0;
    for (QPushButton *b : page->findChildren<QPushButton *>()) {
        if (b->text() == text && seen++ == nth)
            return b;
    }
    return nullptr;
}

} // namespace

class TestWidgets : public QObject
{
    Q_OBJECT

    EpubFixture &env = EpubFixture::shared();

private slots:
    void initTestCase() { QVERIFY(env.isValid()); }
    void init() { env.reset(); }

    void toolBarStartsEmpty()
    {
        EPubToolBar bar;
        QCOMPARE(bar.zoomField()->text(), QString());
        // No font is chosen yet although four are listed; -1 is the combo box's index for no
        // selection.
        QCOMPARE(bar.fontList()->currentIndex(), -1);
        QCOMPARE(bar.fontList()->count(), 4);
        QVERIFY(!bar.normalCaseButton()->isChecked() && !bar.dayButton()->isChecked());
        QVERIFY(bar.zoomField()->isReadOnly());
    }

    // A step is 20 and the lower limit 20: 40 goes down to 20 with one signal, 20 stays put
    // without one, and ten steps up from 100 give 100 + 10 * 20 = 300 with ten signals.
    void zoomSteps_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("downs");
        QTest::addColumn<int>("ups");
        QTest::addColumn<int>("expected");
        QTest::addColumn<int>("emitted");
        QTest::newRow("down from 40") << 40 << 1 << 0 << 20 << 1;
        QTest::newRow("down at 20") << 20 << 1 << 0 << 20 << 0;
        QTest::newRow("ten ups from 100") << 100 << 0 << 10 << 300 << 10;
    }

    void zoomSteps()
    {
        QFETCH(int, start);
        QFETCH(int, downs);
        QFETCH(int, ups);
        QFETCH(int, expected);
        QFETCH(int, emitted);
        EPubToolBar bar;
        // Set before the spy exists, so this announcement is not part of the count.
        bar.setZoom(start);
        QSignalSpy spy(&bar, &EPubToolBar::zoomChanged_sig);
        for (int i = 0; i < downs; ++i)
            bar.zoomDown_slot();
        for (int i = 0; i < ups; ++i)
            bar.zoomUp_slot();
        QCOMPARE(bar.zoomField()->text(), QString::number(expected) + "%");
        QCOMPARE(spy.count(), emitted);
        // Unlike a step that hits the limit, setZoom() emits even without a change; the view
        // filters out the repeat on its side.
        bar.setZoom(expected); // the same value is announced again
        QCOMPARE(spy.count(), emitted + 1);
    }

    void caseModeAndFont()
    {
        EPubToolBar bar;
        QSignalSpy upper(&bar, &EPubToolBar::setUppercase_sig);
        QSignalSpy lower(&bar, &EPubToolBar::setLowercase_sig);
        QSignalSpy night(&bar, &EPubToolBar::setNightmode_sig);
        QSignalSpy day(&bar, &EPubToolBar::setDaymode_sig);
        QSignalSpy font(&bar, &EPubToolBar::fontTypeChanged_sig);
        QSignalSpy index(&bar, &EPubToolBar::toggleIndex_sig);
        bar.lowerCaseButton()->click();
        QCOMPARE(lower.count(), 1);
        bar.lowerCaseButton()->click(); // checked: nothing
        QCOMPARE(lower.count(), 1);
        // Setting the case from code emits just as a click does, and releases the other button
        // without a signal for it.
        bar.setFontCase(UpperCase);
        QCOMPARE(upper.count(), 1);
        QCOMPARE(lower.count(), 1);
        QVERIFY(!bar.lowerCaseButton()->isChecked());
        // Has to be registered before the call that warns; the test also fails if the warning
        // never comes. The invalid value leaves upper case selected.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("EPubToolBar::setFontCase\\(\\) Invalid font case 7"));
        bar.setFontCase(EPubFontCase(7));
        QVERIFY(bar.upperCaseButton()->isChecked());

        // Night mode is announced by this call, so the click that follows finds it set and adds
        // nothing.
        bar.setFontMode(NightMode);
        bar.nightButton()->click();
        bar.setFontMode(DayMode);
        QCOMPARE(night.count(), 1);
        QCOMPARE(day.count(), 1);

        bar.fontList()->setCurrentIndex(2);
        // The index is 2 already, so the count stays at the one signal from the line before.
        bar.setFontType(2);
        QCOMPARE(font.count(), 1);
        QCOMPARE(font.at(0).at(0).toInt(), 2);

        // The button is not checked yet, so there is nothing to announce. Later the click reports
        // true and the unchecking reports false, which makes two signals.
        bar.uncheckIndexButton();
        QCOMPARE(index.count(), 0);
        bar.indexButton()->click();
        bar.uncheckIndexButton();
        QCOMPARE(index.count(), 2);
        QCOMPARE(index.at(1).at(0).toBool(), false);
    }

    void infoStates()
    {
        EPubInfo info;
        QVariantMap book{{"id", "e1"},
                         {"titolo", "Title"},
                         {"autore", "Author"},
                         {"lastmodified", "2026-12-01"},
                         {"epub_url", "http://x/e1.epub"},
                         {"extra", 5},
                         {"state", int(EPubInfo::Extracting)}};
        info.setInfo(book);
        QCOMPARE(info.titleLabel()->text(), QString("Title"));
        QCOMPARE(info.authorValue()->text(), QString("Author"));
        QCOMPARE(info.currentActionPage(), 1);
        QCOMPARE(info.statusLabel()->text(), QString("Estrazione File"));
        QVERIFY(!info.cancelButton()->isEnabled());
        // A maximum of 0 turns the bar into Qt's busy display, as extraction reports no amount. It
        // cannot be cancelled either, unlike the download below.
        QCOMPARE(info.progressBar()->maximum(), 0);
        QVERIFY(info.coverLabel()->movie()); // no cover: the waiting animation

        info.setState("e1", EPubInfo::Downloading);
        QVERIFY(info.cancelButton()->isEnabled());
        info.setProgressBar("e1", 300, 1000);
        QCOMPARE(info.progressBar()->value(), 300);
        QCOMPARE(info.progressBar()->maximum(), 1000);
        // Calls for another id must change nothing: the page shows one book, while progress may be
        // reported for others.
        info.setProgressBar("other", 900, 1000);
        info.setState("other", EPubInfo::Downloaded);
        info.setProgressBarIndeterminate("other");
        QCOMPARE(info.progressBar()->value(), 300);
        QCOMPARE(info.currentActionPage(), 1);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("EPubInfo::setState\\(\\) Invalid p_state 9"));
        info.setState("e1", EPubInfo::State(9));

        QSignalSpy cancel(&info, &EPubInfo::cancelEPubDownload);
        info.cancelButton()->click();
        QCOMPARE(cancel.count(), 1);
        QCOMPARE(cancel.at(0).at(0).toString(), QString("e1"));
        QCOMPARE(info.currentActionPage(), 0);

        QSignalSpy download(&info, &EPubInfo::downloadEPub);
        buttonOn(info.downloadPage(), "Download")->click();
        QCOMPARE(download.count(), 1);
        // The whole map comes back as it was given, including the key the page has no use for. The
        // download page stays until a new state is reported.
        QCOMPARE(download.at(0).at(0).toMap(), book);
        QCOMPARE(info.currentActionPage(), 0);

        info.setState("e1", EPubInfo::Queued);
        QCOMPARE(info.statusLabel()->text(), QString("Waiting"));

        info.resize(700, 550);
        // Centres the page in the given size: (1024 - 700) / 2 = 162 and (768 - 550) / 2 = 109.
        info.moveWidget(QSize(1024, 768));
        QCOMPARE(info.pos(), QPoint(162, 109));
    }

    // A cover that exists on disk is shown at once, without the waiting animation. State 0 leads
    // to the download page.
    void infoCover()
    {
        const QString cover = env.home() + "/cover.png";
        QImage img(40, 60, QImage::Format_RGB32);
        img.fill(Qt::red);
        QVERIFY(img.save(cover));
        EPubInfo info;
        info.setInfo(QVariantMap{{"id", "c"}, {"cover", cover}, {"state", 0}});
        QVERIFY(!info.coverLabel()->movie());
        QVERIFY(!info.coverLabel()->pixmap(Qt::ReturnByValue).isNull());
        QCOMPARE(info.currentActionPage(), 0);
    }

    void readAndDelete()
    {
        const QString folder = env.installBook("d1", BookSpec::standard(3), "EPUB3");
        FileManager::createEpubInstalledMarker("d1");
        // A file that is not part of the book; deleting the book must leave it, and so its folder,
        // in place.
        QFile other(folder + "keep.txt");
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.close();
        EPubInfo info;
        info.setInfo(QVariantMap{{"id", "d1"}, {"state", int(EPubInfo::Downloaded)}});
        QCOMPARE(info.currentActionPage(), 2);
        QSignalSpy read(&info, &EPubInfo::readEPub);
        buttonOn(info.readPage(), "Read")->click();
        QCOMPARE(read.count(), 1);
        QCOMPARE(read.at(0).at(0).toString(), QString("d1"));

        MessageBox::Recorder recorder;
        // The answer must be queued before the click, because the question is asked while the
        // click is handled.
        recorder.enqueue(MessageBox::Answer::no());
        // On this page the button labelled "Cancel" deletes the book. After a "no" the page and
        // the installed mark must be unchanged.
        buttonOn(info.readPage(), "Cancel")->click();
        QCOMPARE(recorder.count(MessageBox::Kind::Question), 1);
        QCOMPARE(recorder.last().text, QString("Conferma eliminazione"));
        QCOMPARE(recorder.last().informativeText,
                 QString("Vuoi davvero cancellare tutti i dati scaricati di questo ePub?"));
        QCOMPARE(info.currentActionPage(), 2);
        QVERIFY(FileManager::isEpubInstalled("d1"));

        recorder.enqueue(MessageBox::Answer::yes());
        buttonOn(info.readPage(), "Cancel")->click();
        QCOMPARE(info.currentActionPage(), 0);
        QVERIFY(!FileManager::isEpubInstalled("d1"));
        QVERIFY(!QFile::exists(folder + "OEBPS"));
        QVERIFY(!QFile::exists(folder + "mimetype"));
        QVERIFY(QFile::exists(folder + "keep.txt"));
    }
};

APP_TEST_CLASS(TestWidgets)

#include "tst_widgets.moc"
