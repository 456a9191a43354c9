// A content whose archive record cannot be written is not kept in the
// issue's user contents either: no row that would never be archived or
// synchronised, no signal, nothing new on the page; the user is told that
// the save failed.
#include "readerfixture.h"

#include "annotations/overlaytextpopup.h"
#include "annotations/vocalnotepopup.h"
#include "foundation/blackbarbutton.h"
#include "foundation/messagebox.h"
#include "readerscreen/bars/readertoolpopupbar.h"
#include "readerscreen/bookmarkpopup.h"
#include "readerscreen/noteinplace.h"
#include "readerscreen/notepopup.h"
#include "readerscreen/screencapturepopup.h"
#include "testsupport/testsupport.h"

#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace {

// Runs one statement on a file through a connection of the test's own.
int runOn(const QString &path, const QString &statement)
{
    int value = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("tst_failure"));
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery query(db);
            if (query.exec(statement))
                value = query.next() ? query.value(0).toInt() : 0;
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("tst_failure"));
    return value;
}

int localCount(const QString &table)
{
    return runOn(FileManager::getIssueLocalDbPath(ReaderFixture::issueCode()),
                 QStringLiteral("SELECT count(*) FROM ") + table);
}

int archiveCount()
{
    return runOn(FileManager::getArchiveDbPath(), QStringLiteral("SELECT count(*) FROM contents"));
}

bool setArchiveRefusing(bool refusing)
{
    return runOn(FileManager::getArchiveDbPath(),
                 refusing ? QStringLiteral("CREATE TRIGGER refuse_insert BEFORE INSERT ON contents "
                                           "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                          : QStringLiteral("DROP TRIGGER IF EXISTS refuse_insert"))
        >= 0;
}

enum Kind { TextNote, TextNoteInPlace, HyperlinkNote, VocalNote, VocalNoteInPlace, DrawPath, OverlayText,
            ScreenCapture, Bookmark };

} // namespace

Q_DECLARE_METATYPE(Kind)

class TestReaderArchiveFailure : public QObject
{
    Q_OBJECT
private:
    ReaderFixture f;
    ReaderController *c() const { return f.controller; }
    IssueManager *issue() const { return IssueManager::getInstance(); }
    template <class T> T *popup() const { return f.window->findChild<T *>(); }
    int iconsOn(PagePosition side) const
    {
        int n = 0;
        for (QGraphicsItem *icon : f.view()->getNotesInplace(side))
            n += icon->scene() ? 1 : 0;
        return n;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(f.start());
        f.openIssue();
        c()->createPopupOverlay();
        // The spread [8, 9], which no other test writes on.
        emit f.toolBar()->displayModeChanged(DisplayModeDouble);
        emit f.screen()->pageSelectedByPreview(8);
        QCOMPARE(c()->getCurrentPage(), 8);
        QVERIFY(archiveCount() >= 0);
    }
    void cleanupTestCase() { f.stop(); }
    void cleanup() { QVERIFY(setArchiveRefusing(false)); }

    void aRefusedArchiveRecordLeavesNoLocalRow_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("table");
        QTest::newRow("text note") << TextNote << "note";
        QTest::newRow("text note in place") << TextNoteInPlace << "note";
        QTest::newRow("hyperlink note") << HyperlinkNote << "note";
        QTest::newRow("vocal note") << VocalNote << "note";
        QTest::newRow("vocal note in place") << VocalNoteInPlace << "note";
        QTest::newRow("drawing path") << DrawPath << "path";
        QTest::newRow("overlay text") << OverlayText << "overlaytext";
        QTest::newRow("screen capture") << ScreenCapture << "screencapture";
        QTest::newRow("bookmark") << Bookmark << "bookmark";
    }
    void aRefusedArchiveRecordLeavesNoLocalRow()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, table);
        const QString leftPage = issue()->getPageIdByPosition(8);
        const QString rightPage = issue()->getPageIdByPosition(9);

        // The editors exist before the archive refuses.
        QString capture;
        switch (kind) {
        case TextNote:
        case TextNoteInPlace:
        case HyperlinkNote:
            emit f.screen()->insertNote(PagePositionRight, QStringLiteral("text"));
            QVERIFY(popup<NotePopup>());
            break;
        case VocalNote:
        case VocalNoteInPlace:
            emit f.screen()->recordNewVocalNote(PagePositionLeft);
            QVERIFY(popup<VocalNotePopup>());
            break;
        case OverlayText:
            emit f.screen()->showOverlayTextPopup(PagePositionLeft);
            QVERIFY(popup<OverlayTextPopup>());
            break;
        case ScreenCapture: {
            const QString folder = FileManager::getScreenCapturesFolder(ReaderFixture::issueCode());
            QVERIFY(QDir().mkpath(folder));
            capture = QDir(folder).filePath(QStringLiteral("SC_900.jpg"));
            QImage image(40, 30, QImage::Format_RGB32);
            image.fill(Qt::darkGreen);
            QVERIFY(image.save(capture, "JPG"));
            emit f.screen()->showScreenCapturePopup(PagePositionRight, capture);
            QVERIFY(popup<ScreenCapturePopup>());
            break;
        }
        case Bookmark:
            // Through the page's toggle, which goes on.
            f.screen()->setBookmarkButtonChecked(PagePositionRight, true);
            QVERIFY(popup<BookmarkPopup>());
            QVERIFY(f.screen()->getToolPopupBar(PagePositionRight)->bookmark()->isChecked());
            break;
        case DrawPath:
            break;
        }

        const int localBefore = localCount(table);
        const int archiveBefore = archiveCount();
        QVERIFY(localBefore >= 0);
        const int iconsBefore = iconsOn(PagePositionLeft) + iconsOn(PagePositionRight);
        const int overlaysBefore = f.view()->getOverlayTexts(PagePositionLeft).size();
        QSignalSpy sync(c(), &ReaderController::mustSync);
        QSignalSpy archiveScreen(c(), &ReaderController::archiveContentsUpdated);
        QVERIFY(setArchiveRefusing(true));
        TestSupport::LogRecorder log;
        MessageBox::Recorder answers;

        const QString vocalFile = FileManager::getIssueFolder(ReaderFixture::issueCode()) + "vocalNote_9.mp4";
        const QVariantMap vocal{{"filename", vocalFile}, {"duration", 1500}};
        switch (kind) {
        case TextNote:
            emit popup<NotePopup>()->newPageNote(rightPage, QStringLiteral("Non archiviata"), QStringLiteral("text"));
            break;
        case TextNoteInPlace:
            emit popup<NotePopup>()->newPageNoteInplace(rightPage, QStringLiteral("Non archiviata"),
                                                        QStringLiteral("text"));
            break;
        case HyperlinkNote:
            emit popup<NotePopup>()->newPageNote(rightPage, QStringLiteral("https://example.org/"),
                                                 QStringLiteral("hyperlink"));
            break;
        case VocalNote:
            emit popup<VocalNotePopup>()->saveVocalNote(vocal, leftPage);
            break;
        case VocalNoteInPlace:
            emit popup<VocalNotePopup>()->saveVocalNoteInplace(vocal, leftPage);
            break;
        case DrawPath:
            emit f.screen()->saveNewDrawPath(QVariantMap{{"path_type", "pen"},
                                                         {"color", "0,0,255"},
                                                         {"alpha_channel", "255"},
                                                         {"weight", 3},
                                                         {"points", "0.3,0.3,0.4,0.5"}},
                                             PagePositionRight);
            break;
        case OverlayText:
            emit popup<OverlayTextPopup>()->saveOverlayText(
                QVariantMap{{"id", ""}, {"page_id", leftPage}, {"font_size", 14.0}, {"font_color", "#FF000000"},
                            {"bg_color", "#B3FFFFFF"}, {"text", "Non archiviato"}, {"rect", "[0.1, 0.1, 0.5, 0.5]"}},
                leftPage.toInt(), PagePositionLeft, QPointF(0.1, 0.1), 0.5, 0.5);
            break;
        case ScreenCapture:
            emit popup<ScreenCapturePopup>()->saveScreenCapture(QStringLiteral("Non archiviata"), capture);
            break;
        case Bookmark:
            emit popup<BookmarkPopup>()->save(rightPage, QStringLiteral("Non archiviato"));
            break;
        }

        QCOMPARE(answers.count(), 1);
        QCOMPARE(answers.last().kind, MessageBox::Kind::Information);
        QCOMPARE(answers.last().text, QStringLiteral("Save failed"));
        QCOMPARE(localCount(table), localBefore);
        QCOMPARE(archiveCount(), archiveBefore);
        QCOMPARE(sync.count(), 0);
        QCOMPARE(archiveScreen.count(), 0);
        QVERIFY(log.contains(QStringLiteral(" archive db")) || log.contains(QStringLiteral(" in ArchiveDb")));
        QVERIFY(!log.contains(QStringLiteral("Unable to remove the unarchived local row")));
        QCOMPARE(iconsOn(PagePositionLeft) + iconsOn(PagePositionRight), iconsBefore);
        QCOMPARE(f.view()->getOverlayTexts(PagePositionLeft).size(), overlaysBefore);
        if (kind == Bookmark) {
            QVERIFY(!issue()->countPageBookmarks(rightPage));
            QVERIFY(!f.screen()->getToolPopupBar(PagePositionRight)->bookmark()->isChecked());
        }
        if (kind == ScreenCapture)
            QVERIFY(!QFile::exists(capture));  // discarded like a capture that is not kept
    }
};

APP_TEST_CLASS(TestReaderArchiveFailure)
#include "tst_archivefailure.moc"
