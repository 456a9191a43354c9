// A content whose archive record cannot be written is not kept in the
// issue's user contents either: no row that would never be archived or
// synchronised, no signal, nothing new on the page; the user is told that
// the save failed.
#include "readerfixture.h"

#include "annotations/overlaytextpopup.h"
#include "annotations/vocalnotepopup.h"
#include "foundation/blackbarbutton.h"
#include "foundation/messagebox.h"
#include "foundation/syncrestype.h"
#include "readerscreen/bars/readertoolpopupbar.h"
#include "readerscreen/bookmarkpopup.h"
#include "readerscreen/noteinplace.h"
#include "readerscreen/notepopup.h"
#include "readerscreen/screencapturepopup.h"
#include "testsupport/testsupport.h"
#include "usercontents/usercontents.h"

#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// Runs one statement on a file through a connection of the test's own.
int runOn(const QString &path, const QString &statement)
{
    // Stays -1 when the file does not open or the statement fails. A statement that runs gives 0
    // if it answers no row, as CREATE TRIGGER or UPDATE does, and otherwise the first column of
    // the first row. Callers therefore test for `>= 0`, not for a true value.
    int value = -1;
    {
        // The inner block ends the lives of `db` and `query` before `removeDatabase`, which must
        // not be called while a connection of that name is still held. The name is fixed, so it
        // has to be free again before the next call here or in `dumpOn`.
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

// Gives -1 when the count fails, so a caller that compares two counts must first check that one of
// them is not negative.
int localCount(const QString &table)
{
    return runOn(FileManager::getIssueLocalDbPath(ReaderFixture::issueCode()),
                 QStringLiteral("SELECT count(*) FROM ") + table);
}

// Counts records marked as deleted too, so a removal that only sets the mark does not lower it.
int archiveCount() { return runOn(FileManager::getArchiveDbPath(), QStringLiteral("SELECT count(*) FROM contents")); }

// The trigger is stored in the archive file itself, so it also stops the reader's own connection.
// Only inserts are refused; updates of existing records still pass. Setting it twice fails because
// the trigger exists already, while lifting it is harmless when there is none.
bool setArchiveRefusing(bool refusing)
{
    return runOn(FileManager::getArchiveDbPath(),
                 refusing ? QStringLiteral("CREATE TRIGGER refuse_insert BEFORE INSERT ON contents "
                                           "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                          : QStringLiteral("DROP TRIGGER IF EXISTS refuse_insert"))
        >= 0;
}

// Every row of a statement's answer, columns joined by '|', rows by newlines.
QString dumpOn(const QString &path, const QString &statement)
{
    // Two rows of two columns come out as "1|a", a newline, "2|b". A null column becomes an empty
    // text.
    QStringList rows;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("tst_failure"));
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery query(db);
            if (query.exec(statement)) {
                while (query.next()) {
                    QStringList columns;
                    // The column count is taken from the answer, so the same loop serves `SELECT
                    // *` on tables of different shapes.
                    for (int i = 0; i < query.record().count(); ++i)
                        columns << query.value(i).toString();
                    rows << columns.join(QLatin1Char('|'));
                }
            } else {
                // Marks a statement that did not run, which would otherwise look like an answer
                // without rows.
                rows << QStringLiteral("<failed>");
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("tst_failure"));
    return rows.join(QLatin1Char('\n'));
}

// The fixed row order makes two dumps of an unchanged table equal as text, so they can be compared
// directly.
QString localDump(const QString &table)
{
    return dumpOn(FileManager::getIssueLocalDbPath(ReaderFixture::issueCode()),
                  QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" ORDER BY rowid"));
}

// Holds the time and the removed mark, the two things an edit or a removal changes in a record,
// next to what identifies it.
QString archiveDump()
{
    return dumpOn(FileManager::getArchiveDbPath(),
                  QStringLiteral("SELECT sync_id, timestamp, deleted, kel_id, url FROM contents ORDER BY sync_id"));
}

// `column` may be any SQL expression: "x || ',' || y" gives both coordinates as one text, and
// "count(*)" gives "0" once the row is gone. The three values are filled in by one `arg` call, so
// a percent sign inside one of them is not replaced again.
QString localValue(const QString &table, const QString &column, const QString &syncId)
{
    return dumpOn(FileManager::getIssueLocalDbPath(ReaderFixture::issueCode()),
                  QStringLiteral("SELECT %1 FROM %2 WHERE sync_id = '%3'").arg(column, table, syncId));
}

QString archiveValue(const QString &column, const QString &syncId)
{
    return dumpOn(FileManager::getArchiveDbPath(),
                  QStringLiteral("SELECT %1 FROM contents WHERE sync_id = '%2'").arg(column, syncId));
}

// Which half refuses an edit or a removal: the archive record (its new time
// or its removed mark), the local row (its removal), or neither.
enum Refusal { ArchiveRefuses, LocalRefuses, NoneRefuses };

// Expects that no refusal is in place, since creating a trigger that exists fails; `cleanup` sees
// to that between rows.
bool setRefusing(Refusal refusal, const QString &table)
{
    switch (refusal) {
    case ArchiveRefuses:
        // Updates are what must be refused here: an edit writes a new time on the archive record
        // and a removal sets its mark, so neither inserts nor deletes a record.
        return runOn(FileManager::getArchiveDbPath(),
                     QStringLiteral("CREATE TRIGGER refuse_update BEFORE UPDATE ON contents "
                                    "BEGIN SELECT RAISE(ABORT, 'refused'); END"))
            >= 0;
    case LocalRefuses:
        // The trigger has the same name whatever the table, so `stopRefusing` can drop it without
        // knowing which table it was put on.
        return runOn(FileManager::getIssueLocalDbPath(ReaderFixture::issueCode()),
                     QStringLiteral("CREATE TRIGGER refuse_delete BEFORE DELETE ON ") + table
                         + QStringLiteral(" BEGIN SELECT RAISE(ABORT, 'refused'); END"))
            >= 0;
    // Succeeds without touching a file, so the caller can verify the result the same way in every
    // case.
    case NoneRefuses:
        break;
    }
    return true;
}

// Works whichever refusal was set, or none, because a trigger that is not there is no error.
bool stopRefusing()
{
    return runOn(FileManager::getArchiveDbPath(), QStringLiteral("DROP TRIGGER IF EXISTS refuse_update")) >= 0
        && runOn(FileManager::getIssueLocalDbPath(ReaderFixture::issueCode()),
                 QStringLiteral("DROP TRIGGER IF EXISTS refuse_delete"))
        >= 0;
}

// The categories and texts of the warnings written while it lives.
class CategoryRecorder
{
public:
    // Qt takes a plain function as message handler, so the handler reaches the recorder through
    // static members. Only one recorder may live at a time, and handlers installed after it must
    // be taken down before it.
    CategoryRecorder()
    {
        s_heard = &m_heard;
        s_previous = qInstallMessageHandler(record);
    }
    ~CategoryRecorder()
    {
        // The former handler is put back first, so no message arrives through this one after the
        // list is let go.
        qInstallMessageHandler(s_previous);
        s_heard = nullptr;
    }
    // True when a warning holding the text was written under the category.
    bool heard(const QString &category, const QString &text) const
    {
        // The category must match exactly, while the text may be any part of the message.
        for (const auto &warning : m_heard)
            if (warning.first == category && warning.second.contains(text))
                return true;
        return false;
    }

private:
    static void record(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        // Only warnings are kept, but every message goes on to the former handler, so other
        // listeners and the normal output lose nothing.
        if (s_heard && type == QtWarningMsg)
            *s_heard << qMakePair(QString::fromLatin1(context.category), message);
        if (s_previous)
            s_previous(type, context, message);
    }

    QList<QPair<QString, QString>> m_heard;
    static inline QList<QPair<QString, QString>> *s_heard = nullptr;
    static inline QtMessageHandler s_previous = nullptr;
};

// The first four are edits, which leave a row with a new time; the others are removals. The last
// switch of the test treats whatever it does not name as a removal, so a new edit needs its own
// case there.
enum Change {
    EditNoteText,
    MoveNote,
    EditOverlayText,
    MoveOverlayText,
    RemoveNote,
    RemoveOverlayText,
    RemoveBookmark,
    RemovePath,
    RemoveAllPaths
};

// Picks both the editor that is opened and the signal that is sent. The five note kinds share the
// local table "note"; the in-place ones differ in the signal used.
enum Kind {
    TextNote,
    TextNoteInPlace,
    HyperlinkNote,
    VocalNote,
    VocalNoteInPlace,
    DrawPath,
    OverlayText,
    ScreenCapture,
    Bookmark
};

} // namespace

// The test data columns carry these enums inside a QVariant, which needs the declarations. They
// must stand outside the unnamed namespace and before the first use in the class.
Q_DECLARE_METATYPE(Kind)
Q_DECLARE_METATYPE(Change)
Q_DECLARE_METATYPE(Refusal)

class TestReaderArchiveFailure : public QObject
{
    Q_OBJECT
private:
    // One reader serves all rows of both tests, so contents kept by one row are still there in the
    // next. The checks compare with a state taken just before the change, not with fixed numbers.
    ReaderFixture f;
    ReaderController *c() const { return f.controller; }
    IssueManager *issue() const { return IssueManager::getInstance(); }
    template <class T>
    T *popup() const
    {
        // Searches the whole tree under the window and gives null until the editor has been
        // created, which is why the tests verify it before sending a signal through it.
        return f.window->findChild<T *>();
    }
    int iconsOn(PagePosition side) const
    {
        int n = 0;
        // An icon that is listed but belongs to no scene is not shown, so it does not count.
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
        // Position 8 becomes the left page and 9 the right one; both tests take their page ids and
        // sides from this.
        emit f.screen()->pageSelectedByPreview(8);
        QCOMPARE(c()->getCurrentPage(), 8);
        // Shows that the archive file opens and has its "contents" table before any trigger is put
        // on it.
        QVERIFY(archiveCount() >= 0);
    }
    void cleanupTestCase() { f.stop(); }
    void cleanup()
    {
        // Runs after each data row, also after a failed one. A trigger left in a file would refuse
        // the contents that the next row writes while preparing.
        QVERIFY(setArchiveRefusing(false));
        QVERIFY(stopRefusing());
    }

    void aRefusedArchiveRecordLeavesNoLocalRow_data()
    {
        // The values of each row below must follow the order of these columns. "table" is the
        // local table whose rows are counted before and after.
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
    // Each kind goes through the same steps: open its editor, note the counts, make the archive
    // refuse, send the signal the editor sends on saving, then compare. The signals stand in for
    // the user, so the controller's own save path is what runs.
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
            // Opened as a text note for all three kinds, since only the popup is needed; the type
            // that counts is passed later with its save signal.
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
            // A real picture is written, because the last check is that the refused save has
            // removed the file.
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
        // Has no editor: the screen's own signal saves a path directly.
        case DrawPath:
            break;
        }

        // Taken after the editors are open, so that whatever opening them did is not counted as an
        // effect of the save.
        const int localBefore = localCount(table);
        const int archiveBefore = archiveCount();
        // A failed count is -1 both before and after, and the later comparison would then hold
        // without proving anything.
        QVERIFY(localBefore >= 0);
        const int iconsBefore = iconsOn(PagePositionLeft) + iconsOn(PagePositionRight);
        const int overlaysBefore = f.view()->getOverlayTexts(PagePositionLeft).size();
        SyncHeard sync(c());
        QVERIFY(setArchiveRefusing(true));
        TestSupport::LogRecorder log;
        MessageBox::Recorder answers;

        // Only the path is handed over; the test writes no such recording.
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
            // Uses the same signal as the plain text note; the third argument alone makes it a
            // hyperlink.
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
            emit popup<OverlayTextPopup>()->saveOverlayText(QVariantMap{{"id", ""},
                                                                        {"page_id", leftPage},
                                                                        {"font_size", 14.0},
                                                                        {"font_color", "#FF000000"},
                                                                        {"bg_color", "#B3FFFFFF"},
                                                                        {"text", "Non archiviato"},
                                                                        {"rect", "[0.1, 0.1, 0.5, 0.5]"}},
                                                            leftPage.toInt(), PagePositionLeft, QPointF(0.1, 0.1), 0.5,
                                                            0.5);
            break;
        case ScreenCapture:
            emit popup<ScreenCapturePopup>()->saveScreenCapture(QStringLiteral("Non archiviata"), capture);
            break;
        case Bookmark:
            emit popup<BookmarkPopup>()->save(rightPage, QStringLiteral("Non archiviato"));
            break;
        }

        // Counts messages of all kinds, so a second message or a question would fail here too.
        QCOMPARE(answers.count(), 1);
        QCOMPARE(answers.last().kind, MessageBox::Kind::Information);
        QCOMPARE(answers.last().text, QStringLiteral("Save failed"));
        // Equal counts do not tell a row never written from one written and taken back; the log
        // check below covers a taking back that failed.
        QCOMPARE(localCount(table), localBefore);
        QCOMPARE(archiveCount(), archiveBefore);
        // Covers the announcements of the stores as well as the reader's own requests to
        // synchronise.
        QCOMPARE(sync.count(), 0);
        QCOMPARE(sync.archived(), 0);
        // Either wording will do, but one must be there: it shows that the save failed at the
        // archive and not at some earlier step.
        QVERIFY(log.contains(QStringLiteral(" archive db")) || log.contains(QStringLiteral(" in ArchiveDb")));
        QVERIFY(!log.contains(QStringLiteral("Unable to remove the unarchived local row")));
        QCOMPARE(iconsOn(PagePositionLeft) + iconsOn(PagePositionRight), iconsBefore);
        QCOMPARE(f.view()->getOverlayTexts(PagePositionLeft).size(), overlaysBefore);
        // The toggle was switched on before the save, so it has to be switched back to match a
        // page without a bookmark.
        if (kind == Bookmark) {
            QVERIFY(!issue()->countPageBookmarks(rightPage));
            QVERIFY(!f.screen()->getToolPopupBar(PagePositionRight)->bookmark()->isChecked());
        }
        if (kind == ScreenCapture)
            QVERIFY(!QFile::exists(capture)); // discarded like a capture that is not kept
    }

    // An edit or a removal is done in both halves or in neither: when the
    // archive refuses the record's new time or removed mark, or the local
    // row cannot be removed, both files stay as they were, nothing is
    // announced and the user is told; otherwise both change and the
    // change is announced once. The reader's own warning of a refusal (one
    // not named after a function) is written under the reader's logging
    // category, so that it can be filtered.
    void anEditOrRemovalIsDoneInBothHalvesOrInNeither_data()
    {
        // Each change gets a row for the archive's refusal and one for success, and removals one
        // more for the local refusal: 4 edits with 2 rows and 5 removals with 3 make 23.
        QTest::addColumn<Change>("change");
        QTest::addColumn<Refusal>("refusal");
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("readerWarning");
        const struct {
            const char *name;
            Change change;
            const char *table;
            int kind;
            bool removal;
            const char *readerWarning;
        } changes[] = {
            {"note text", EditNoteText, "note", SYNC_RES_TYPE_NOTE, false, nullptr},
            {"note moved", MoveNote, "note", SYNC_RES_TYPE_NOTE, false, nullptr},
            {"overlay text edited", EditOverlayText, "overlaytext", SYNC_RES_TYPE_OVERLAY_TEXT, false, nullptr},
            {"overlay text moved", MoveOverlayText, "overlaytext", SYNC_RES_TYPE_OVERLAY_TEXT, false,
             "Unable to update text overlay"},
            {"note removed", RemoveNote, "note", SYNC_RES_TYPE_NOTE, true, nullptr},
            {"overlay text removed", RemoveOverlayText, "overlaytext", SYNC_RES_TYPE_OVERLAY_TEXT, true, nullptr},
            {"bookmark removed", RemoveBookmark, "bookmark", SYNC_RES_TYPE_BOOKMARK, true,
             "Unable to remove the bookmark"},
            {"path removed", RemovePath, "path", SYNC_RES_TYPE_MARKER_LINE, true, "Unable to remove the path"},
            {"all paths removed", RemoveAllPaths, "path", SYNC_RES_TYPE_MARKER_LINE, true,
             "Unable to remove every path"},
        };
        for (const auto &c : changes) {
            // A null warning becomes an empty text, which makes the test skip the check of the
            // category.
            const QString warning = QString::fromLatin1(c.readerWarning);
            QTest::addRow("%s, archive refuses", c.name) << c.change << ArchiveRefuses << c.table << c.kind << warning;
            // The local trigger stops deletes only, so an edit would pass it and has no such row.
            if (c.removal)
                QTest::addRow("%s, local row stays", c.name)
                    << c.change << LocalRefuses << c.table << c.kind << warning;
            QTest::addRow("%s", c.name) << c.change << NoneRefuses << c.table << c.kind << QString();
        }
    }
    // Writes a content in both halves, ages its record, sets the refusal, then sends the reader's
    // signal for the change. With a refusal both dumps must be identical to those before; without
    // one, the two halves must show the same change.
    void anEditOrRemovalIsDoneInBothHalvesOrInNeither()
    {
        QFETCH(Change, change);
        QFETCH(Refusal, refusal);
        QFETCH(QString, table);
        QFETCH(int, kind);
        QFETCH(QString, readerWarning);
        const QString leftPage = issue()->getPageIdByPosition(8);
        const QString rightPage = issue()->getPageIdByPosition(9);

        // The content, written whole, with an old time on its record so
        // that a change shows in it.
        QString syncId;
        QString noteId;
        switch (change) {
        case EditNoteText:
        case MoveNote:
        case RemoveNote:
            syncId = UserContents::savePageNoteInPlace(rightPage, QStringLiteral("Da cambiare"), QStringLiteral("text"),
                                                       0.2, 0.2)
                         .syncId;
            // The note signals name a note by its local id, while the archive knows it by its sync
            // id, so both are needed.
            noteId = issue()->getNoteBySyncId(syncId).value(QStringLiteral("id")).toString();
            QVERIFY(!noteId.isEmpty());
            emit f.screen()->insertNote(PagePositionRight, QStringLiteral("text"));
            QVERIFY(popup<NotePopup>());
            break;
        case EditOverlayText:
        case MoveOverlayText:
        case RemoveOverlayText:
            syncId = UserContents::saveOverlayText(leftPage.toInt(), 14.0f, QStringLiteral("#FF000000"),
                                                   QStringLiteral("#B3FFFFFF"), QStringLiteral("Da cambiare"),
                                                   QStringLiteral("[0.1, 0.1, 0.3, 0.3]"))
                         .syncId;
            c()->createPopupOverlay();
            emit f.screen()->showOverlayTextPopup(PagePositionLeft);
            QVERIFY(popup<OverlayTextPopup>());
            break;
        case RemoveBookmark:
            // A page has one bookmark: one that an earlier refusal kept is used.
            syncId = issue()->countPageBookmarks(rightPage)
                ? issue()->getPageBookmarkSyncId(rightPage)
                : UserContents::saveBookmark(rightPage, QStringLiteral("Da togliere")).syncId;
            // Puts the toggle in the state that fits the bookmark, so that a refused removal can
            // be seen to leave it on.
            f.screen()->setBookmarkButtonChecked(PagePositionRight, true);
            break;
        case RemovePath:
        case RemoveAllPaths:
            // Paths kept by earlier refused rows may still be on the page; the checks follow this
            // one by its sync id.
            syncId = UserContents::saveDrawingPath(rightPage, QStringLiteral("pen"), QStringLiteral("0,0,255"),
                                                   QStringLiteral("255"), 3, QStringLiteral("0.3,0.3,0.4,0.5"))
                         .syncId;
            break;
        }
        QVERIFY(!syncId.isEmpty());
        // Has to come before `setRefusing`, whose archive trigger would refuse this update as
        // well.
        QVERIFY(runOn(FileManager::getArchiveDbPath(),
                      QStringLiteral("UPDATE contents SET timestamp = 1 WHERE sync_id = '%1'").arg(syncId))
                >= 0);

        const QString localBefore = localDump(table);
        const QString archiveBefore = archiveDump();
        // Two failed dumps would be equal and let the comparison pass.
        QVERIFY(!localBefore.contains(QStringLiteral("<failed>")));
        SyncHeard sync(c());
        QSignalSpy changed(UserContents::instance(), &UserContents::contentChanged);
        QVERIFY(setRefusing(refusal, table));
        TestSupport::LogRecorder log;
        CategoryRecorder warnings;
        MessageBox::Recorder answers;
        // Agrees to any question, so that a removal which asks first goes ahead. Questions are
        // recorded too, which is why the checks below count the Information kind only.
        answers.setDefault([](const MessageBox::Request &) { return MessageBox::Answer::yes(); });

        // Carries the sync id of the overlay text written above, with another text and rectangle,
        // so that the change can be read back from the same row.
        const QVariantMap overlay{{"id", syncId},
                                  {"page_id", leftPage},
                                  {"font_size", 14.0},
                                  {"font_color", "#FF000000"},
                                  {"bg_color", "#B3FFFFFF"},
                                  {"text", "Cambiato"},
                                  {"rect", "[0.2, 0.2, 0.4, 0.4]"}};
        switch (change) {
        case EditNoteText:
            emit popup<NotePopup>()->updateNote(noteId.toInt(), QStringLiteral("Cambiata"));
            break;
        case MoveNote:
            emit f.screen()->noteInplaceChangePosition(noteId.toInt(), 0.6, 0.7);
            break;
        case RemoveNote:
            emit popup<NotePopup>()->deletePageNote(noteId.toInt(), true);
            break;
        case EditOverlayText:
            emit popup<OverlayTextPopup>()->saveOverlayText(overlay, leftPage.toInt(), PagePositionLeft,
                                                            QPointF(0.2, 0.2), 0.4, 0.4);
            break;
        case MoveOverlayText:
            emit f.screen()->updateOverlayTextInDB(overlay);
            break;
        case RemoveOverlayText:
            emit popup<OverlayTextPopup>()->deleteOverlayText(syncId);
            break;
        case RemoveBookmark:
            emit f.screen()->bookmarkToggled(PagePositionRight, false);
            break;
        case RemovePath:
            // The signal takes the path's place among those of the page, not its id, so the place
            // is looked up at the moment of sending.
            emit f.screen()->deleteSingleDrawPath(issue()->getPathSyncIdsOfPage(rightPage).indexOf(syncId),
                                                  PagePositionRight);
            break;
        case RemoveAllPaths:
            emit f.screen()->deleteAllDrawPaths(PagePositionRight);
            break;
        }

        if (refusal != NoneRefuses) {
            // The dumps include the time, so even a row rewritten with the same contents but a new
            // time is noticed.
            QCOMPARE(localDump(table), localBefore);
            QCOMPARE(archiveDump(), archiveBefore);
            QVERIFY(answers.count(MessageBox::Kind::Information) == 1);
            QCOMPARE(answers.last().text, QStringLiteral("Save failed"));
            QCOMPARE(changed.count(), 0);
            QCOMPARE(sync.count(), 0);
            // Either text would mean that one half had been changed and could not be restored.
            QVERIFY(!log.contains(QStringLiteral("Unable to undo")));
            QVERIFY(!log.contains(QStringLiteral("Unable to put back")));
            if (!readerWarning.isEmpty())
                QVERIFY(warnings.heard(QStringLiteral("calvise.readercontroller"), readerWarning));
            if (change == RemoveBookmark) {
                QVERIFY(issue()->countPageBookmarks(rightPage));
                QVERIFY(f.screen()->getToolPopupBar(PagePositionRight)->bookmark()->isChecked());
            }
            // What follows holds only for a change that was carried out.
            return;
        }

        QCOMPARE(answers.count(MessageBox::Kind::Information), 0);
        QVERIFY(sync.count() >= 1);
        QVERIFY(changed.count() >= 1);
        // At least one announcement must carry both this sync id and its kind. Others may come
        // with it, for instance when all paths of a page are removed.
        bool announced = false;
        for (const QList<QVariant> &args : changed)
            announced = announced || (args.at(0).toString() == syncId && args.at(1).toInt() == kind);
        QVERIFY(announced);
        switch (change) {
        case EditNoteText:
        case MoveNote:
        case EditOverlayText:
        case MoveOverlayText: {
            const QString time = localValue(table, QStringLiteral("timestamp"), syncId);
            // The record's time was set to 1 beforehand, so a greater value shows that the edit
            // wrote a new one. A failed or empty answer converts to 0 and fails here.
            QVERIFY(time.toUInt() > 1);
            // Both halves must carry the very same time, not merely two recent ones.
            QCOMPARE(archiveValue(QStringLiteral("timestamp"), syncId), time);
            QCOMPARE(archiveValue(QStringLiteral("deleted"), syncId), QStringLiteral("0"));
            if (change == EditNoteText)
                QCOMPARE(localValue(table, QStringLiteral("note_text"), syncId), QStringLiteral("Cambiata"));
            else if (change == MoveNote)
                QCOMPARE(localValue(table, QStringLiteral("x || ',' || y"), syncId), QStringLiteral("0.6,0.7"));
            else
                QCOMPARE(localValue(table, QStringLiteral("body || rect"), syncId),
                         QStringLiteral("Cambiato[0.2, 0.2, 0.4, 0.4]"));
            break;
        }
        default:
            // The local row is gone, but the archive record stays with its removed mark set.
            QCOMPARE(localValue(table, QStringLiteral("count(*)"), syncId), QStringLiteral("0"));
            QCOMPARE(archiveValue(QStringLiteral("deleted"), syncId), QStringLiteral("1"));
            break;
        }
    }
};

// The class with Q_OBJECT is declared in a .cpp file, so its moc output has to be included at the
// end of that same file.
APP_TEST_CLASS(TestReaderArchiveFailure)
#include "tst_archivefailure.moc"
