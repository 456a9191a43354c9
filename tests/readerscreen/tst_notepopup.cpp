/*
 * Drives NotePopup and BookmarkPopup as a user would: a setter puts the popup in a state, the text
 * is typed into its editor, a button is clicked and the emitted signals are compared. Buttons are
 * found by their visible label, so a changed label also needs a change here. The signal spies are
 * set up before the click, since they record just what is emitted after their creation. Most
 * popups are never shown, so visibility is asked relative to the popup itself.
 */
#include "tst_readerscreen.h"

#include "testsupport/testsupport.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextBrowser>
#include <QTextEdit>

#include "readerscreen/bookmarkpopup.h"
#include "readerscreen/notepopup.h"

// Returns the first button, at any depth below w, whose text matches to the letter, or null when
// there is none.
static QPushButton *button(QWidget &w, const QString &text)
{
    for (QPushButton *b : w.findChildren<QPushButton *>())
        if (b->text() == text)
            return b;
    return nullptr;
}

// isVisibleTo() tells whether a button would be visible if w were shown, so this works on a popup
// that isn't on screen. Sorting frees the expected lists from the order in which the buttons were
// created; they must be written in alphabetical order.
static QStringList shownButtons(QWidget &w)
{
    QStringList out;
    for (QPushButton *b : w.findChildren<QPushButton *>())
        if (b->isVisibleTo(&w))
            out << b->text();
    out.sort();
    return out;
}

void TestNotePopup::linkify_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("html");
    QTest::newRow("two lines") << "a\nb"
                               << "a<br>b";
    // Each space turns into a space plus "&nbsp;", so two of them give " &nbsp; &nbsp;" and HTML
    // can't fold them into one.
    QTest::newRow("two spaces") << "a  b"
                                << "a &nbsp; &nbsp;b";
    QTest::newRow("www") << "www.example.com"
                         << "<a href=\"http://www.example.com\">http://www.example.com</a>";
    QTest::newRow("https www") << "https://www.example.com/x"
                               << "<a href=\"https://www.example.com/x\">https://www.example.com/x</a>";
    QTest::newRow("scheme word") << "mailto:abc1"
                                 << "<a href=\"mailto:abc1\">mailto:abc1</a>";
    QTest::newRow("e-mail") << "me@example.org"
                            << "<a href=\"me@example.org\">me@example.org</a>";
}

void TestNotePopup::linkify()
{
    QFETCH(QString, text);
    QFETCH(QString, html);
    QCOMPARE(NotePopup::linkify(text), html);
}

// A text of just spaces and line feeds counts as empty for the commit buttons, while " x " counts
// as text. Trimming serves this decision alone: the signals carry the text as typed, as the tests
// below show.
void TestNotePopup::blankTextCannotBeCommitted()
{
    QWidget window;
    NotePopup popup(&window);
    popup.setInplaceEnabled(true);
    popup.setNoteType(QStringLiteral("text"));
    popup.setNewPageNote(QStringLiteral("p1"));
    auto *editor = popup.findChild<QTextEdit *>();
    QVERIFY(!button(popup, "Save note")->isEnabled());
    QVERIFY(!button(popup, "Place on the page")->isEnabled());
    editor->setPlainText(QStringLiteral("   \n  "));
    QVERIFY(!button(popup, "Save note")->isEnabled());
    QVERIFY(!button(popup, "Place on the page")->isEnabled());
    QVERIFY(!button(popup, "Save changes")->isEnabled());
    editor->setPlainText(QStringLiteral(" x "));
    QVERIFY(button(popup, "Place on the page")->isEnabled());
    // An existing note with text starts enabled.
    popup.setPageNote(3, QStringLiteral("hello"), false);
    QTest::mouseClick(button(popup, "Change"), Qt::LeftButton);
    QVERIFY(button(popup, "Save changes")->isEnabled());
}

// The set-up with in-place notes on and the save button off leaves one way to commit a new note.
// The click must send the page id, the untrimmed text and the note type set beforehand, and ask
// once for the popup to close.
void TestNotePopup::pageReaderNewNote()
{
    QWidget window;
    NotePopup popup(&window);
    popup.setInplaceEnabled(true);
    popup.setSaveButtonVisible(false);
    popup.setNoteType(QStringLiteral("hyperlink"));
    popup.setNewPageNote(QStringLiteral("page9"));
    QCOMPARE(shownButtons(popup), QStringList({"Cancel", "Place on the page"}));
    QCOMPARE(popup.getState(), NewPageNote);
    popup.findChild<QTextEdit *>()->setPlainText(QStringLiteral("  see www.a.it  "));
    QSignalSpy inplace(&popup, &NotePopup::newPageNoteInplace);
    QSignalSpy closed(&popup, &NotePopup::closePopup);
    QTest::mouseClick(button(popup, "Place on the page"), Qt::LeftButton);
    QCOMPARE(inplace.count(), 1);
    QCOMPARE(inplace.at(0), QVariantList({"page9", "  see www.a.it  ", "hyperlink"}));
    QCOMPARE(closed.count(), 1);
}

// One popup is reused for an existing note and then for a new one. The second setter has to undo
// what the first one left behind: the buttons, the read-only editor and the old text. Otherwise
// the new note would start with "old" in it or couldn't be typed.
void TestNotePopup::articleViewNewNoteAfterExisting()
{
    QWidget window;
    NotePopup popup(&window);
    popup.setInplaceEnabled(false);
    popup.setNoteType(QStringLiteral("text"));
    popup.setArticleNote(4, QStringLiteral("old"));
    QCOMPARE(shownButtons(popup), QStringList({"Cancel", "Change", "Delete note"}));
    QVERIFY(popup.findChild<QTextEdit *>()->isReadOnly());
    popup.setNewArticleNote(QStringLiteral("art1"));
    QCOMPARE(shownButtons(popup), QStringList({"Cancel", "Save note"}));
    QVERIFY(!popup.findChild<QTextEdit *>()->isReadOnly());
    QCOMPARE(popup.findChild<QTextEdit *>()->toPlainText(), QString());
    popup.findChild<QTextEdit *>()->setPlainText(QStringLiteral("new"));
    QSignalSpy saved(&popup, &NotePopup::newArticleNote);
    QTest::mouseClick(button(popup, "Save note"), Qt::LeftButton);
    QCOMPARE(saved.count(), 1);
    QCOMPARE(saved.at(0), QVariantList({"art1", "new", "text"}));
}

void TestNotePopup::changeSendsUntrimmedText()
{
    QWidget window;
    NotePopup popup(&window);
    popup.setNoteType(QStringLiteral("text"));
    popup.setPageNote(12, QStringLiteral("note"), true);
    QTest::mouseClick(button(popup, "Change"), Qt::LeftButton);
    QCOMPARE(popup.getState(), UpdatePageNote);
    QCOMPARE(shownButtons(popup), QStringList({"Cancel", "Save changes"}));
    popup.findChild<QTextEdit *>()->setPlainText(QStringLiteral(" changed\n "));
    // Both signals write into one list, which shows their order as two separate spies would not:
    // the update has to come before the request to close. The first entry is id 12, a colon and
    // the text with its leading space and trailing line feed.
    QStringList order;
    connect(&popup, &NotePopup::updateNote, &popup,
            [&](int id, const QString &t) { order << QString::number(id) + ":" + t; });
    connect(&popup, &NotePopup::closePopup, &popup, [&] { order << "close"; });
    QTest::mouseClick(button(popup, "Save changes"), Qt::LeftButton);
    QCOMPARE(order, QStringList({"12: changed\n ", "close"}));
}

// The flag given to setPageNote() has to come back in deletePageNote(), and a page note must not
// emit the article signal. The spies are created anew in each round, so every count starts from
// zero.
void TestNotePopup::deleteSendsInplaceFlag()
{
    QWidget window;
    NotePopup popup(&window);
    popup.setNoteType(QStringLiteral("text"));
    for (bool inplace : {true, false}) {
        popup.setPageNote(5, QStringLiteral("x"), inplace);
        QSignalSpy del(&popup, &NotePopup::deletePageNote);
        QSignalSpy delArt(&popup, &NotePopup::deleteArticleNote);
        QSignalSpy closed(&popup, &NotePopup::closePopup);
        QTest::mouseClick(button(popup, "Delete note"), Qt::LeftButton);
        QCOMPARE(del.count(), 1);
        QCOMPARE(del.at(0), QVariantList({5, inplace}));
        QCOMPARE(delArt.count(), 0);
        QCOMPARE(closed.count(), 1);
    }
    popup.setArticleNote(8, QStringLiteral("y"));
    QSignalSpy delArt(&popup, &NotePopup::deleteArticleNote);
    QTest::mouseClick(button(popup, "Delete note"), Qt::LeftButton);
    QCOMPARE(delArt.count(), 1);
    QCOMPARE(delArt.at(0).at(0).toInt(), 8);
}

void TestNotePopup::hyperlinkShownInViewer()
{
    QWidget window;
    NotePopup popup(&window);
    popup.setNoteType(QStringLiteral("hyperlink"));
    popup.setPageNote(1, QStringLiteral("go www.example.com"), false);
    auto *viewer = popup.findChild<QTextBrowser *>();
    // QTextBrowser derives from QTextEdit, so this list holds the viewer too and the loop below
    // has to leave it out.
    const auto editor = popup.findChildren<QTextEdit *>();
    QVERIFY(viewer->isVisibleTo(&popup));
    QVERIFY(viewer->toHtml().contains(QStringLiteral("http://www.example.com")));
    for (QTextEdit *e : editor)
        if (e != viewer)
            QVERIFY(!e->isVisibleTo(&popup));
    // Changing the note swaps the viewer away, so that the raw text is edited and not the HTML.
    QTest::mouseClick(button(popup, "Change"), Qt::LeftButton);
    QVERIFY(!viewer->isVisibleTo(&popup));
    QCOMPARE(popup.getState(), UpdatePageNote);
}

void TestNotePopup::alignPopup()
{
    QWidget window;
    window.setGeometry(100, 50, 1001, 700);
    NotePopup popup(&window);
    popup.alignPopup();
    // The popup of 400 by 200 is centred on the window and the window's own position is added: x
    // is 100 + (1001 - 400) / 2 = 400 with the half pixel dropped, y is 50 + (700 - 200) / 2 =
    // 300.
    QCOMPARE(popup.geometry(), QRect(400, 300, 400, 200));
}

// The same rule as for notes: blank text keeps the button disabled, and an accepted label is sent
// untrimmed, line feed included, together with the page id.
void TestBookmarkPopup::labelRule()
{
    QWidget window;
    BookmarkPopup popup(&window);
    popup.setPageId(QStringLiteral("p4"));
    QPushButton *save = button(popup, "Save Boookmark");
    QVERIFY(!save->isEnabled());
    auto *edit = popup.findChild<QTextEdit *>();
    edit->setPlainText(QStringLiteral("   "));
    QVERIFY(!save->isEnabled());
    edit->setPlainText(QStringLiteral("  chapter\none"));
    QVERIFY(save->isEnabled());
    QSignalSpy saved(&popup, &BookmarkPopup::save);
    QTest::mouseClick(save, Qt::LeftButton);
    QCOMPARE(saved.count(), 1);
    QCOMPARE(saved.at(0), QVariantList({"p4", "  chapter\none"}));
}

void TestBookmarkPopup::cancelAndReuse()
{
    QWidget window;
    BookmarkPopup popup(&window);
    popup.setPageId(QStringLiteral("p1"));
    // The later id replaces the first one, so the cancel signal below must carry "p2".
    popup.setPageId(QStringLiteral("p2"));
    popup.findChild<QTextEdit *>()->setPlainText(QStringLiteral("label"));
    // This is a signal of the popup with the page id as argument, not the slot close() that
    // QWidget has.
    QSignalSpy closed(&popup, &BookmarkPopup::close);
    QTest::mouseClick(button(popup, "Cancel"), Qt::LeftButton);
    QCOMPARE(closed.count(), 1);
    QCOMPARE(closed.at(0).at(0).toString(), QStringLiteral("p2"));
    QVERIFY(popup.isHidden());
    // Cancelling leaves the label to the caller: clearLabel() empties the editor for the next use,
    // and the empty text disables the save button again.
    popup.clearLabel();
    QCOMPARE(popup.findChild<QTextEdit *>()->toPlainText(), QString());
    QVERIFY(!button(popup, "Save Boookmark")->isEnabled());
}

void TestBookmarkPopup::geometry()
{
    QWidget window;
    window.setGeometry(0, 0, 1200, 800);
    BookmarkPopup popup(&window);
    // The constructor alone places the popup, so the window needs its size beforehand: (1200 -
    // 300) / 2 = 450 and (800 - 100) / 2 = 350.
    QCOMPARE(popup.geometry(), QRect(450, 350, 300, 100));
}

APP_TEST_CLASS(TestNotePopup)
APP_TEST_CLASS(TestBookmarkPopup)
