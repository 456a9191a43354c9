/*
 * Loads one note into a NoteListPopup, shows it in a real window and measures the title label of
 * the resulting row. The text must fit in pixels, which depends on the font, so the checks compare
 * measured widths instead of a fixed number of characters. The data rows cover a title that fits,
 * a long sentence and a long text without spaces.
 */
#include "testsupport/pixelcheck.h"
#include "testsupport/testsupport.h"

#include "readerscreen/notelistpopup.h"

#include <QLabel>
#include <QtTest>

// How the note list looks: a note's first line fits its row, elided with "…"
// and the whole line as tool tip when it is too long.
class TestNoteListLooks : public QObject
{
    Q_OBJECT
private slots:
    void firstLineFitsTheRow_data();
    void firstLineFitsTheRow();
};

void TestNoteListLooks::firstLineFitsTheRow_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("elided");
    QTest::newRow("short") << QStringLiteral("Ripassare il capitolo 3") << false;
    QTest::newRow("long") << QStringLiteral("Ricordarsi di rileggere con attenzione il paragrafo sulla fotosintesi "
                                            "clorofilliana prima della verifica di giovedì prossimo")
                          << true;
    // Without spaces there is no word gap to cut at, so the elision has to work inside the text
    // too.
    QTest::newRow("long one word") << QStringLiteral("Precipitevolissimevolmente-Precipitevolissimevolmente-"
                                                     "Precipitevolissimevolmente")
                                   << true;
}

void TestNoteListLooks::firstLineFitsTheRow()
{
    QFETCH(QString, text);
    QFETCH(bool, elided);
    QWidget window;
    window.resize(1000, 700);
    NoteListPopup popup(&window);
    // The second line must show up neither in the title nor in the tool tip: both are compared
    // with the text before the line feed.
    popup.loadNotes({{{"id", 7},
                      {"type", "text"},
                      {"note_text", text + QStringLiteral("\nseconda riga")},
                      {"timestamp", 1700000000u},
                      {"recording_duration", 0}}});
    window.show();
    popup.show();
    // Label widths are final only after the layout has run, hence the wait and the event round
    // before measuring.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QApplication::processEvents();
    TestSupport::saveForLooking(popup.grab().toImage(),
                                QStringLiteral("note-list-%1").arg(QTest::currentDataTag()).replace(' ', '-'));

    // value(0) gives a null pointer on an empty list, so a missing row fails the next check
    // instead of crashing.
    NoteListElement *row = popup.rows().value(0);
    QVERIFY(row);
    // The title is taken to be the topmost label of the row, which keeps the test independent of
    // the order in which the labels were created.
    QLabel *title = nullptr;
    for (QLabel *l : row->findChildren<QLabel *>())
        if (!title || l->y() < title->y())
            title = l;
    QVERIFY(title);
    // The row stays inside the popup, and the shown text inside its label.
    QVERIFY(row->mapTo(&popup, QPoint(row->width(), 0)).x() <= popup.width());
    QVERIFY(title->mapTo(&popup, QPoint(title->width(), 0)).x() <= popup.width());
    QVERIFY2(title->fontMetrics().horizontalAdvance(title->text()) <= title->contentsRect().width(),
             qPrintable(title->text()));
    if (elided) {
        QVERIFY2(title->text().endsWith(QChar(0x2026)), qPrintable(title->text()));
        QCOMPARE(title->toolTip(), text);
    } else {
        QCOMPARE(title->text(), text);
    }
}

APP_TEST_CLASS(TestNoteListLooks)
#include "tst_notelistlooks.moc"
