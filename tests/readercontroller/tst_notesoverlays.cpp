// Notes, vocal notes, overlay texts and screen captures made through the
// controller: stored in the issue's user contents and in the archive under
// one sync id, and shown on the page.
#include "readerfixture.h"

#include "annotations/overlaytextpopup.h"
#include "annotations/vocalnotepopup.h"
#include "foundation/messagebox.h"
#include "readerscreen/noteinplace.h"
#include "readerscreen/notelistpopup.h"
#include "readerscreen/notepopup.h"
#include "readerscreen/readerscreencapturetoolpopupbar.h"
#include "readerscreen/screencapturepopup.h"
#include "usercontents/archivedbmanager.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// The rows of a table of the issue's user contents, read on a connection of
// the test's own.
QList<QVariantMap> localRows(const QString &table)
{
    // Stays empty when the database does not open or the query fails, so a caller that expects
    // rows sees a size of 0.
    QList<QVariantMap> rows;
    {
        // The inner block ends the life of the connection handle and the query before the
        // connection is removed. Qt warns and leaves queries unusable if a connection is removed
        // while something still holds it.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("tst_rows"));
        db.setDatabaseName(FileManager::getIssueLocalDbPath(ReaderFixture::issueCode()));
        if (db.open()) {
            QSqlQuery query(db);
            // A table name cannot be bound as a query value, so it is joined into the text. The
            // callers pass a fixed name.
            query.exec(QStringLiteral("SELECT * FROM ") + table);
            while (query.next()) {
                QVariantMap row;
                for (int i = 0; i < query.record().count(); ++i)
                    row.insert(query.record().fieldName(i), query.value(i));
                rows << row;
            }
        }
        db.close();
    }
    // Frees the connection name, so that the next call can add it again.
    QSqlDatabase::removeDatabase(QStringLiteral("tst_rows"));
    return rows;
}

} // namespace

// Qt Test runs the slots in the order they are declared, and they share one fixture and one opened
// issue. What a test stores is still there for the next: the player test needs the vocal note of
// the test before it, and the first test expects no icon on the left page because that note comes
// later. Popups live on between tests too, so a test may meet one that an earlier test made. A new
// test has to be placed with this in mind.
class TestReaderNotesOverlays : public QObject
{
    Q_OBJECT
private:
    ReaderFixture f;
    // What the archive screen ("archive") and the synchronisation ("sync")
    // hear of the reader's saves, as it came.
    QStringList order;
    ReaderController *c() const { return f.controller; }
    IssueManager *issue() const { return IssueManager::getInstance(); }
    ArchiveDbManager *archive() const { return ArchiveDbManager::getInstance(); }
    // Finds the first child of this type at any depth below the window, or null if there is none.
    // A hidden popup is found as well, so a test that needs it open has to ask for isVisible()
    // too.
    template <class T>
    T *popup() const
    {
        return f.window->findChild<T *>();
    }
    // Note icons on the scene (a removed icon leaves the scene at once and
    // its side's list at the next clearing).
    int iconsOn(PagePosition side) const
    {
        int n = 0;
        // An icon that has left the scene but is still in the side's list counts as 0, so the
        // result is right before the next clearing.
        for (QGraphicsItem *icon : f.view()->getNotesInplace(side))
            n += icon->scene() ? 1 : 0;
        return n;
    }

    // Brings the reader to a fixed spread: position 2 on the left and position 3 on the right. The
    // tests take their page ids from these two positions.
    void showSpread()
    {
        emit f.toolBar()->displayModeChanged(DisplayModeDouble);
        emit f.screen()->pageSelectedByPreview(2);
        QCOMPARE(c()->getCurrentPage(), 2);
    }
    // Checks the archive's side of a saved item: a record under the sync id of the issue's row, of
    // the given type, for this issue and not marked deleted. A failed check returns from this
    // helper alone; the calling test is marked failed but runs on.
    void checkArchived(const QString &syncId, int type)
    {
        QCOMPARE(syncId.size(), 32);
        QVERIFY(archive()->itemExists(syncId));
        QCOMPARE(archive()->getItemType(syncId), type);
        QCOMPARE(archive()->getIssueCode(syncId), ReaderFixture::issueCode());
        QVERIFY(!archive()->isItemDeleted(syncId));
    }

private slots:
    // The listeners are connected after the issue is open, so the opening itself is not recorded
    // through them.
    void initTestCase()
    {
        QVERIFY(f.start());
        f.openIssue();
        c()->createPopupOverlay();
        // A change of a kind shown in the archive adds "archive" and then "sync"; a change of
        // another kind adds "sync" alone. The tests compare the whole list, so a missing, doubled
        // or swapped message fails them.
        connect(UserContents::instance(), &UserContents::contentChanged, this, [this](const QString &, int kind) {
            if (UserContents::shownInArchive(kind))
                order << "archive";
            order << "sync";
        });
        connect(c(), &ReaderController::mustSync, this, [this] { order << "sync"; });
    }
    void cleanupTestCase() { f.stop(); }
    // Runs before each test, so one test's messages are not counted in the next. Stored rows and
    // open popups are left as they are.
    void init() { order.clear(); }

    void aTextNoteIsPlacedStoredChangedAndDeleted()
    {
        showSpread();
        const QString rightPage = issue()->getPageIdByPosition(3);
        QSignalSpy tools(c(), &ReaderController::trackViewerTool_sig);
        // No note yet: the editor of a new note opens at once.
        emit f.screen()->insertNote(PagePositionRight, QStringLiteral("text"));
        QCOMPARE(tools.count(), 1);
        QCOMPARE(tools.at(0).at(1).toString(), QStringLiteral("nota"));
        NotePopup *editor = popup<NotePopup>();
        QVERIFY(editor);
        QVERIFY(editor->isVisible());
        // Counted before the save, so the later checks compare against this number and not against
        // a fixed one.
        const int iconsBefore = iconsOn(PagePositionRight);

        // The popup's signals are emitted by hand in place of typing and clicking. The checks
        // follow without any wait, so the controller has to have stored and announced the note by
        // the time the emit returns.
        emit editor->newPageNoteInplace(rightPage, QStringLiteral("Ripassare il capitolo"), QStringLiteral("text"));
        emit editor->closePopup();
        QVERIFY(!editor->isVisible());
        QCOMPARE(order, (QStringList{"archive", "sync"}));
        const QList<QVariantMap> notes = issue()->getTextNotesByPage(rightPage);
        QCOMPARE(notes.size(), 1);
        // Kept in a variable because the row is gone after the deletion, when the archive is asked
        // about this id once more.
        const QString syncId = notes.at(0).value("sync_id").toString();
        checkArchived(syncId, 100804);
        QVERIFY(archive()->isShownInArchive(syncId));
        const int noteId = notes.at(0).value("id").toInt();
        const QVariantMap placed = issue()->getInPlaceNoteById(QString::number(noteId));
        // The save named no place for the note, so these are the values a new note gets by itself.
        QCOMPARE(placed.value("x").toDouble(), 0.5);
        QCOMPARE(placed.value("y").toDouble(), 0.5);
        QCOMPARE(iconsOn(PagePositionRight), iconsBefore + 1);
        QCOMPARE(iconsOn(PagePositionLeft), 0);

        // Now the page has a note: its list is shown.
        emit f.screen()->insertNote(PagePositionRight, QStringLiteral("text"));
        QVERIFY(popup<NoteListPopup>() && popup<NoteListPopup>()->isVisible());
        emit popup<NoteListPopup>()->closePopup();
        QVERIFY(!popup<NoteListPopup>()->isVisible());

        order.clear();
        emit editor->updateNote(noteId, QStringLiteral("Ripassato"));
        QCOMPARE(issue()->getNoteById(QString::number(noteId)).value("text").toString(), QStringLiteral("Ripassato"));
        QCOMPARE(order, (QStringList{"archive", "sync"}));

        order.clear();
        // Two different values, so that swapped coordinates would show.
        emit f.screen()->noteInplaceChangePosition(noteId, 0.25, 0.75);
        const QVariantMap moved = issue()->getInPlaceNoteById(QString::number(noteId));
        QCOMPARE(moved.value("x").toDouble(), 0.25);
        QCOMPARE(moved.value("y").toDouble(), 0.75);
        QCOMPARE(order, (QStringList{"archive", "sync"}));

        // "No" keeps everything; "Yes" removes the icon and the row and
        // marks the archive record.
        MessageBox::Recorder answers;
        // The answer has to be queued before the signal, as the question is put while the signal
        // is handled.
        answers.enqueue(MessageBox::Answer::no());
        order.clear();
        emit editor->deletePageNote(noteId, true);
        QCOMPARE(issue()->getTextNotesByPage(rightPage).size(), 1);
        // A refused deletion is announced to nobody.
        QVERIFY(order.isEmpty());
        answers.enqueue(MessageBox::Answer::yes());
        emit editor->deletePageNote(noteId, true);
        QVERIFY(issue()->getTextNotesByPage(rightPage).isEmpty());
        QVERIFY(archive()->isItemDeleted(syncId));
        QCOMPARE(order, (QStringList{"archive", "sync"}));
        QCOMPARE(iconsOn(PagePositionRight), iconsBefore);
    }

    void aVocalNoteIsStoredWithTheControllersTimestamp()
    {
        showSpread();
        const QString leftPage = issue()->getPageIdByPosition(2);
        QSignalSpy tools(c(), &ReaderController::trackViewerTool_sig);
        emit f.screen()->recordNewVocalNote(PagePositionLeft);
        QCOMPARE(tools.count(), 1);
        QCOMPARE(tools.at(0).at(1).toString(), QStringLiteral("nota_vocale"));
        VocalNotePopup *recorder = popup<VocalNotePopup>();
        QVERIFY(recorder);
        QVERIFY(recorder->isVisible());

        const QString file = FileManager::getIssueFolder(ReaderFixture::issueCode()) + "vocalNote_1.mp4";
        // The timestamp 7 is there to be overruled: the stored one must be greater, which shows
        // that the popup's value was not taken over.
        emit recorder->saveVocalNoteInplace(QVariantMap{{"filename", file}, {"duration", 4321}, {"timestamp", 7}},
                                            leftPage);
        emit recorder->closePopup();
        QVERIFY(!recorder->isVisible());
        const QList<QVariantMap> notes = issue()->getVocalNotesByPage(leftPage);
        QCOMPARE(notes.size(), 1);
        QCOMPARE(notes.at(0).value("associated_file").toString(), file);
        QCOMPARE(notes.at(0).value("recording_duration").toInt(), 4321);
        QVERIFY(notes.at(0).value("timestamp").toUInt() > 7);
        checkArchived(notes.at(0).value("sync_id").toString(), 100804);
        QCOMPARE(order, (QStringList{"archive", "sync"}));
        // Exactly one, as the text note of the test before was on the right page.
        QCOMPARE(iconsOn(PagePositionLeft), 1);
    }

    // A stored vocal note keeps its audio until "Yes" has deleted the note.
    void aVocalNoteKeepsItsAudioUntilDeleted()
    {
        showSpread();
        const QString leftPage = issue()->getPageIdByPosition(2);
        const QList<QVariantMap> notes = issue()->getVocalNotesByPage(leftPage);
        QCOMPARE(notes.size(), 1);
        const int noteId = notes.at(0).value("id").toInt();
        const QString file = notes.at(0).value("associated_file").toString();
        {
            // Puts a file at the path stored with the note, so that its deletion can be seen. The
            // block closes it before the player is opened.
            QFile audio(file);
            QVERIFY(audio.open(QIODevice::WriteOnly));
            audio.write("not really audio");
        }
        MessageBox::Recorder answers;
        // First "No": the row count stays 1 and the file exists. Then "Yes": the count is 0 and
        // the file is gone. The note is opened anew in each round.
        for (bool yes : {false, true}) {
            answers.enqueue(yes ? MessageBox::Answer::yes() : MessageBox::Answer::no());
            emit f.screen()->noteInplaceOpen(noteId, QStringLiteral("vocal"));
            VocalNotePopup *player = popup<VocalNotePopup>();
            QVERIFY(player && player->isVisible());
            QCOMPARE(player->getMode(), 1);
            player->buttonByText(QStringLiteral("Delete note"))->click();
            QCOMPARE(answers.last().text, QStringLiteral("Confirm delete"));
            QCOMPARE(issue()->getVocalNotesByPage(leftPage).size(), yes ? 0 : 1);
            QCOMPARE(QFile::exists(file), !yes);
        }
        // One question for each press of the button, two in all.
        QCOMPARE(answers.count(), 2);
    }

    void anOverlayTextLivesThroughEditMoveAndDelete()
    {
        showSpread();
        const QString leftPage = issue()->getPageIdByPosition(2);
        emit f.screen()->showOverlayTextPopup(PagePositionLeft);
        OverlayTextPopup *editor = popup<OverlayTextPopup>();
        QVERIFY(editor);
        QVERIFY(editor->isVisible());
        QVariantMap data{{"id", ""},
                         {"page_id", leftPage},
                         {"font_size", 14.0},
                         {"font_color", "#FF000000"},
                         {"bg_color", "#B3FFFFFF"},
                         {"text", "Da ricordare"},
                         {"rect", "[0.1, 0.1, 0.5, 0.5]"}};
        emit editor->saveOverlayText(data, leftPage.toInt(), PagePositionLeft, QPointF(0.1, 0.1), 0.5, 0.5);
        // The save itself closes this editor; the note popups above are closed by a closePopup of
        // their own.
        QVERIFY(!editor->isVisible());
        QList<QVariantMap> texts = issue()->getAllOverlayTextsByPage(leftPage.toInt());
        QCOMPARE(texts.size(), 1);
        const QString syncId = texts.at(0).value("sync_id").toString();
        checkArchived(syncId, 100807);
        QCOMPARE(texts.at(0).value("rect").toString(), QStringLiteral("[0.1, 0.1, 0.5, 0.5]"));
        // An overlay text has its archive record, yet its saves are announced to the
        // synchronisation alone.
        QCOMPARE(order, QStringList{"sync"});
        QCOMPARE(f.view()->getOverlayTexts(PagePositionLeft).size(), 1);

        // Edited in the editor.
        order.clear();
        // With the sync id of the stored row, the save changes that row: the page still has one
        // text. The map's "text" is read back from the row as "body".
        data.insert("id", syncId);
        data.insert("text", "Ricordato");
        emit editor->saveOverlayText(data, leftPage.toInt(), PagePositionLeft, QPointF(0.1, 0.1), 0.5, 0.5);
        texts = issue()->getAllOverlayTextsByPage(leftPage.toInt());
        QCOMPARE(texts.size(), 1);
        QCOMPARE(texts.at(0).value("body").toString(), QStringLiteral("Ricordato"));
        QCOMPARE(order, QStringList{"sync"});

        // Moved on the page.
        order.clear();
        data.insert("rect", "[0.2, 0.3, 0.5, 0.5]");
        emit f.screen()->updateOverlayTextInDB(data);
        QCOMPARE(issue()->getAllOverlayTextsByPage(leftPage.toInt()).at(0).value("rect").toString(),
                 QStringLiteral("[0.2, 0.3, 0.5, 0.5]"));
        QCOMPARE(order, QStringList{"sync"});

        // Opened again from its item and deleted.
        emit f.screen()->editOverlayTextContents(QVariantMap{{"id", syncId},
                                                             {"page_id", leftPage},
                                                             {"page_pos", 0},
                                                             {"text", "Ricordato"},
                                                             {"coords", QPointF(0.2, 0.3)},
                                                             {"width", 0.5},
                                                             {"height", 0.5}});
        QVERIFY(editor->isVisible());
        // Cleared after the reopening, so that the list holds what the deletion announces and not
        // the move's "sync".
        order.clear();
        emit editor->deleteOverlayText(syncId);
        QVERIFY(!editor->isVisible());
        QVERIFY(issue()->getAllOverlayTextsByPage(leftPage.toInt()).isEmpty());
        QVERIFY(archive()->isItemDeleted(syncId));
        QCOMPARE(order, QStringList{"sync"});
        QVERIFY(f.view()->getOverlayTexts(PagePositionLeft).isEmpty());
    }

    void aScreenCaptureIsKeptOrDiscarded()
    {
        showSpread();
        const QString folder = FileManager::getScreenCapturesFolder(ReaderFixture::issueCode());
        QVERIFY(QDir().mkpath(folder));
        // Writes a small JPEG into the captures folder and returns its path, or an empty string if
        // it could not be saved.
        auto writeCapture = [&](const QString &name) {
            QImage image(40, 30, QImage::Format_RGB32);
            image.fill(Qt::darkBlue);
            const QString path = QDir(folder).filePath(name);
            return image.save(path, "JPG") ? path : QString();
        };
        const QString kept = writeCapture(QStringLiteral("SC_100.jpg"));
        QVERIFY(!kept.isEmpty());
        emit f.screen()->showScreenCapturePopup(PagePositionRight, kept);
        ScreenCapturePopup *namer = popup<ScreenCapturePopup>();
        QVERIFY(namer);
        QVERIFY(namer->isVisible());
        emit namer->saveScreenCapture(QStringLiteral(" Schema "), kept);
        QVERIFY(!namer->isVisible());
        // After the save the popup no longer points to the right page it was opened for.
        QCOMPARE(namer->pagePosition, PagePositionBoth);
        const QList<QVariantMap> rows = localRows(QStringLiteral("screencapture"));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.at(0).value("page_id").toString(), issue()->getPageIdByPosition(3));
        // The title is stored as given, with the spaces around it.
        QCOMPARE(rows.at(0).value("title").toString(), QStringLiteral(" Schema "));
        checkArchived(rows.at(0).value("sync_id").toString(), 100805);
        QCOMPARE(order, (QStringList{"archive", "sync"}));
        QVERIFY(QFile::exists(kept));

        const QString dropped = writeCapture(QStringLiteral("SC_200.jpg"));
        emit f.screen()->showScreenCapturePopup(PagePositionLeft, dropped);
        emit namer->disposePopup();
        QVERIFY(!namer->isVisible());
        // Discarding deletes the image file and adds no row: the table still holds the one capture
        // kept above.
        QVERIFY(!QFile::exists(dropped));
        QCOMPARE(localRows(QStringLiteral("screencapture")).size(), 1);
    }

    // A capture that could not be written: the box says so, no title is
    // asked for and nothing is stored; nor is a capture whose file is gone.
    void aCaptureWithoutItsFileIsNotStored()
    {
        showSpread();
        const int rowsBefore = localRows(QStringLiteral("screencapture")).size();
        // cleanPath drops a slash at the end, if there is one. With "captures/" the name ".aside"
        // would fall inside the folder, and the folder cannot be renamed into itself.
        const QString folder = QDir::cleanPath(FileManager::getScreenCapturesFolder(ReaderFixture::issueCode()));
        // A file in the folder's place: nothing can be written there, even
        // by root.
        QVERIFY(QFile::rename(folder, folder + ".aside"));
        {
            QFile blocker(folder);
            QVERIFY(blocker.open(QIODevice::WriteOnly));
        }
        MessageBox::Recorder answers;
        emit f.screen()->getScreenCaptureBar(PagePositionRight)->saveScreenCaptureClicked(PagePositionRight);
        // The real folder is put back before the results are checked, because a failed check
        // leaves the test at once and the folder would stay renamed.
        QVERIFY(QFile::remove(folder));
        QVERIFY(QFile::rename(folder + ".aside", folder));
        QCOMPARE(answers.count(MessageBox::Kind::Information), 1);
        QCOMPARE(answers.last().text, QStringLiteral("Screen capture not saved"));
        // The popup may exist from the test before, so being hidden is as good as not being there.
        QVERIFY(!popup<ScreenCapturePopup>() || !popup<ScreenCapturePopup>()->isVisible());
        QCOMPARE(localRows(QStringLiteral("screencapture")).size(), rowsBefore);

        const QString gone = QDir(folder).filePath(QStringLiteral("SC_300.jpg"));
        QVERIFY(!QFile::exists(gone));
        emit f.screen()->showScreenCapturePopup(PagePositionRight, gone);
        ScreenCapturePopup *namer = popup<ScreenCapturePopup>();
        QVERIFY(namer && namer->isVisible());
        emit namer->saveScreenCapture(QStringLiteral("Sparita"), gone);
        // The recorder counts from its creation: one box from the failed writing and one from this
        // save.
        QCOMPARE(answers.count(MessageBox::Kind::Information), 2);
        QVERIFY(!namer->isVisible());
        QCOMPARE(localRows(QStringLiteral("screencapture")).size(), rowsBefore);
        QVERIFY(order.isEmpty());
    }
};

APP_TEST_CLASS(TestReaderNotesOverlays)
#include "tst_notesoverlays.moc"
