/*
 * Puts one text note into the insert panel, shows the panel and measures the tile's excerpt as it
 * was really laid out. The data rows say whether the text should be cut. The geometry check is the
 * same for every row, while the expected text and tool tip depend on that flag.
 */
#include "testsupport/pixelcheck.h"
#include "testsupport/testsupport.h"

#include "foundation/syncrestype.h"
#include "notebook/insertelementwidget.h"
#include "notebook/notebookitemtile.h"
#include "usercontents/note.h"

#include <QAbstractTextDocumentLayout>
#include <QScopedPointer>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QtTest>

// How the note tiles of the notebook's insert panel look: the excerpt shows
// whole lines only, and a text too long for it ends in "…" with the whole
// text as tool tip.
class TestTileLooks : public QObject
{
    Q_OBJECT
private slots:
    void excerptShowsWholeLines_data();
    void excerptShowsWholeLines();
};

void TestTileLooks::excerptShowsWholeLines_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<bool>("cut");
    QTest::newRow("one line") << QStringLiteral("Ripassare il capitolo 3") << false;
    // One paragraph that has to wrap, whereas the row after it is made of five short paragraphs:
    // the excerpt must be cut in both cases.
    QTest::newRow("long paragraph") << QStringLiteral(
        "La fotosintesi clorofilliana è il processo con cui le piante verdi trasformano l'energia "
        "luminosa in energia chimica, producendo glucosio e ossigeno a partire da acqua e anidride "
        "carbonica. Avviene nei cloroplasti.")
                                    << true;
    QTest::newRow("many short lines") << QStringLiteral("Perché?\nPerciò\nCittà\nUniversità\nVirtù") << true;
}

void TestTileLooks::excerptShowsWholeLines()
{
    QFETCH(QString, body);
    QFETCH(bool, cut);
    QVariantMap data{
        {"type", "text"}, {"note_text", body}, {"label", "Scienze 2 – pagina 14"}, {"kel_type", SYNC_RES_TYPE_NOTE}};
    // Declared before the panel, so it is destroyed after it; the panel is handed only the bare
    // pointer.
    QScopedPointer<Note> note(new Note(data, QStringLiteral("n1"), QVariantMap()));
    InsertElementWidget panel;
    panel.resize(350, 500);
    panel.addTextualNote(note.data());
    panel.addStretchToLists();
    panel.showTextualNotes();
    panel.show();
    // Sizes and line breaks are measured only once the window is really on screen and the pending
    // layout events have run.
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    QApplication::processEvents();
    TestSupport::saveForLooking(panel.grab().toImage(),
                                QStringLiteral("insert-tile-%1").arg(QTest::currentDataTag()).replace(' ', '-'));

    auto *tile = panel.findChild<NotebookItemTile *>();
    QVERIFY(tile);
    auto *excerpt = tile->findChild<QTextEdit *>();
    QVERIFY(excerpt);
    // Every laid-out line of the shown text ends inside the visible viewport.
    QTextDocument *doc = excerpt->document();
    const int visible = excerpt->viewport()->height();
    int lines = 0;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        const QRectF blockBox = doc->documentLayout()->blockBoundingRect(block);
        QTextLayout *layout = block.layout();
        for (int i = 0; i < layout->lineCount(); ++i) {
            // A line's rectangle is relative to its own block. Moved by the block's corner it is
            // in document coordinates: a line ending at 18 in a block that starts at 40 ends at
            // 58.
            const QRectF line = layout->lineAt(i).rect().translated(blockBox.topLeft());
            ++lines;
            // Half a pixel is allowed for fractional line heights.
            QVERIFY2(line.bottom() <= visible + 0.5,
                     qPrintable(QStringLiteral("line %1 ends at %2 in a %3 px excerpt")
                                    .arg(lines)
                                    .arg(line.bottom())
                                    .arg(visible)));
        }
    }
    // Without a single line the loop would have checked nothing and passed.
    QVERIFY(lines >= 1);
    const QString shown = excerpt->toPlainText();
    if (cut) {
        // 0x2026 is the one-character ellipsis "…"; three separate dots would fail.
        QVERIFY2(shown.endsWith(QChar(0x2026)), qPrintable(shown));
        QCOMPARE(excerpt->toolTip(), body);
    } else {
        // A text that fits is shown unchanged and needs no tool tip.
        QCOMPARE(shown, body);
        QVERIFY(excerpt->toolTip().isEmpty());
    }
}

APP_TEST_CLASS(TestTileLooks)
#include "tst_tilelooks.moc"
