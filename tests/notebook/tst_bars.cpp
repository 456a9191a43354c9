/*
 * Drives the notebook's tool bar, title bar, image bar and insert panel as widgets on their own,
 * without the editor page. Tests click the real child buttons or call setters, then compare the
 * signals that a QSignalSpy recorded. requests() flattens recorded action signals to "type|value"
 * strings, so a whole sequence is compared in order as one list. The metatypes declared here and
 * registered in initTestCase() let the spies store the custom arguments. Each test builds its own
 * widgets, so no widget state passes from one to the next.
 */
#include "foundation/syncrestype.h"
#include "notebook/insertelementwidget.h"
#include "notebook/notebookimagebar.h"
#include "notebook/notebookitemtile.h"
#include "notebook/notebooktitlebar.h"
#include "notebook/notebooktoolbar.h"
#include "testsupport/testsupport.h"
#include "usercontents/note.h"

#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>

// A spy keeps signal arguments as QVariants, and a QVariant can hold these types only once they
// are declared. insertPanel() reads a Synchronizable * back this way.
Q_DECLARE_METATYPE(ActionType)
Q_DECLARE_METATYPE(ImageActionType)
Q_DECLARE_METATYPE(Synchronizable *)

namespace {

// Needs a spy on a signal with at least two arguments. The enum is read as its number, so action
// type 2 with value "bold:true" becomes "2|bold:true"; renumbering the enum changes the expected
// strings.
QStringList requests(const QSignalSpy &spy)
{
    QStringList out;
    for (const QList<QVariant> &args : spy)
        out << QString::number(args.at(0).value<int>()) + QLatin1Char('|') + args.at(1).toString();
    return out;
}

// The caller owns the returned note. The id also goes into the label: id "a" gives "Libro a".
Note *makeNote(const QString &id, const QString &type, const QString &text)
{
    QVariantMap item{{"type", type}, {"note_text", text}, {"label", "Libro " + id}, {"kel_type", SYNC_RES_TYPE_NOTE}};
    return new Note(item, id, QVariantMap());
}

} // namespace

class TestBars : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The names must match the argument types as written in the signal signatures, since the
        // meta-object system looks types up by name. This runs before the tests, hence before any
        // spy is made.
        qRegisterMetaType<ActionType>("ActionType");
        qRegisterMetaType<ImageActionType>("ImageActionType");
        qRegisterMetaType<Synchronizable *>("Synchronizable*");
    }

    void toolBarBuildsQuietly()
    {
        // toolBarCombos() relies on this starting selection: it gets a signal from each box
        // because the entries it picks differ from these.
        NotebookToolBar bar;
        QCOMPARE(bar.height() <= 40, true);
        QCOMPARE(bar.fontCombo()->currentText(), QStringLiteral("Sans-Serif"));
        QCOMPARE(bar.sizeCombo()->currentText(), QStringLiteral("10"));
        QCOMPARE(bar.colorCombo()->count(), 24);
        QCOMPARE(bar.colorCombo()->currentIndex(), 0);
        QVERIFY(!bar.isMovable());
    }

    void toolBarButtons_data()
    {
        // Steps are button names separated by commas, each a key of the map in toolBarButtons().
        // The expected list is exact: an extra, missing or reordered request fails the row.
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QStringList>("expected");
        // FONT_STYLE = 2, TEXT_ALIGN = 4, TEXT_LIST = 5
        QTest::newRow("bold on off") << "bold,bold" << QStringList{"2|bold:true", "2|bold:false"};
        // Superscript and subscript exclude each other. The second click first reports the old
        // button going off, then the new one going on, so the receiver is not left with both.
        QTest::newRow("super then sub") << "superscript,subscript"
                                        << QStringList{"2|superscript:true", "2|superscript:false", "2|subscript:true"};
        QTest::newRow("bullets then numbers")
            << "bullets,numbers" << QStringList{"5|bullets:true", "5|bullets:false", "5|numbers:true"};
        // The other alignment buttons were not checked, so choosing center sends no "false" for
        // them.
        QTest::newRow("center alone") << "center" << QStringList{"4|center:true"};
        QTest::newRow("left then right") << "left,right" << QStringList{"4|left:true", "4|left:false", "4|right:true"};
        // A second click on the active alignment switches it off, so the user can end with no
        // alignment button checked.
        QTest::newRow("uncheck alignment") << "center,center" << QStringList{"4|center:true", "4|center:false"};
        QTest::newRow("bold and italic independent")
            << "bold,italic,underline" << QStringList{"2|bold:true", "2|italic:true", "2|underline:true"};
    }

    void toolBarButtons()
    {
        QFETCH(QString, steps);
        QFETCH(QStringList, expected);
        // A new bar for each row means every button starts unchecked, so the first click on it
        // reports "true".
        NotebookToolBar bar;
        QSignalSpy spy(&bar, &NotebookToolBar::actionRequested);
        const QMap<QString, QToolButton *> buttons{{"bold", bar.boldButton()},
                                                   {"italic", bar.italicButton()},
                                                   {"underline", bar.underlineButton()},
                                                   {"superscript", bar.superscriptButton()},
                                                   {"subscript", bar.subscriptButton()},
                                                   {"bullets", bar.bulletedListButton()},
                                                   {"numbers", bar.numberedListButton()},
                                                   {"center", bar.alignCenterButton()},
                                                   {"left", bar.alignLeftButton()},
                                                   {"right", bar.alignRightButton()}};
        // Steps must match the map's keys exactly: value() returns a null pointer for an unknown
        // name, and the click would go through it.
        for (const QString &s : steps.split(','))
            buttons.value(s)->click();
        QCOMPARE(requests(spy), expected);
    }

    void toolBarCombos()
    {
        NotebookToolBar bar;
        QSignalSpy spy(&bar, &NotebookToolBar::actionRequested);
        // Each box sends its own action type with the chosen value as text: color index 5 gives
        // "95,105,200" (red, green, blue), size index 3 gives "18", font index 2 gives
        // "EasyReading".
        bar.colorCombo()->setCurrentIndex(5);
        bar.sizeCombo()->setCurrentIndex(3);
        bar.fontCombo()->setCurrentIndex(2);
        bar.fontCombo()->setCurrentIndex(2); // already current: nothing
        QCOMPARE(requests(spy), (QStringList{"3|95,105,200", "1|18", "0|EasyReading"}));
    }

    void toolBarSettersSendNothing()
    {
        // Setters show a state that came from elsewhere, such as the page's selection. If they
        // sent requests, merely moving the cursor would format the text.
        NotebookToolBar bar;
        QSignalSpy spy(&bar, &NotebookToolBar::actionRequested);
        bar.setFontType("EasyReading");
        QCOMPARE(bar.fontCombo()->currentText(), QStringLiteral("EasyReading"));
        // Font names match without regard to case, and the box shows its own spelling.
        bar.setFontType("sans-serif");
        QCOMPARE(bar.fontCombo()->currentText(), QStringLiteral("Sans-Serif"));
        bar.setFontType("Serif");
        QCOMPARE(bar.fontCombo()->currentText(), QStringLiteral("Serif"));
        // An unlisted font ends on "Serif". The "Georgia" row of selectionReports() in the editor
        // tests shows the same when starting from "EasyReading".
        bar.setFontType("Times");
        QCOMPARE(bar.fontCombo()->currentText(), QStringLiteral("Serif"));
        bar.setFontSize("24");
        QCOMPARE(bar.sizeCombo()->currentText(), QStringLiteral("24"));
        // A size that is not in the list is ignored, so "24" stays.
        bar.setFontSize("16");
        QCOMPARE(bar.sizeCombo()->currentText(), QStringLiteral("24"));
        bar.setFontColor(0, 8, 99);
        QCOMPARE(bar.colorCombo()->currentIndex(), 3);
        // Only an exact color match moves the selection: 0,8,99 is entry 3, while 1,2,3 matches no
        // entry and leaves the index at 3.
        bar.setFontColor(1, 2, 3);
        QCOMPARE(bar.colorCombo()->currentIndex(), 3);
        bar.setAlignRight(true);
        bar.setAlignLeft(true); // no exclusion from a setter
        QVERIFY(bar.alignRightButton()->isChecked());
        QVERIFY(bar.alignLeftButton()->isChecked());
        bar.setBold(true);
        QVERIFY(bar.boldButton()->isChecked());
        QVERIFY(spy.isEmpty());
        // The bar still answers the user afterwards.
        bar.boldButton()->click();
        // setBold(true) left the button checked, so the click turns it off. A bar whose signals
        // stayed blocked after a setter would report nothing here.
        QCOMPARE(requests(spy), QStringList{"2|bold:false"});
    }

    void toolBarMenu()
    {
        NotebookToolBar bar;
        QSignalSpy text(&bar, &NotebookToolBar::showTextualNotes);
        QSignalSpy vocal(&bar, &NotebookToolBar::showVocalNotes);
        QSignalSpy captures(&bar, &NotebookToolBar::showScreenCaptures);
        // Actions are found by position: 0 textual, 2 vocal, 3 screen captures. insertPanelSlots()
        // in the editor tests uses the same positions, so reordering the menu breaks both.
        const QList<QAction *> actions = bar.addElementButton()->menu()->actions();
        QCOMPARE(actions.size(), 4);
        QCOMPARE(actions.at(0)->text(), QStringLiteral("Inserisci nota testuale"));
        actions.at(0)->trigger();
        actions.at(2)->trigger();
        actions.at(3)->trigger();
        QCOMPARE(text.count(), 1);
        QCOMPARE(vocal.count(), 1);
        QCOMPARE(captures.count(), 1);
    }

    void titleBar()
    {
        // Both children belong to the host and go with it. The host is shown and exposed first
        // because focus and key handling need a real window.
        QWidget host;
        auto *bar = new NotebookTitleBar(&host);
        auto *other = new QLineEdit(&host);
        other->move(0, 60);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QSignalSpy saved(bar, &NotebookTitleBar::saved);
        QCOMPARE(bar->getTitle(), QString());
        QVERIFY(!bar->isEditing());

        bar->editButton()->click();
        QVERIFY(bar->isEditing());
        // Return applies the text with the outer spaces trimmed; until then getTitle() keeps the
        // old title.
        bar->titleEditor()->setText("  Il mio quaderno  ");
        QCOMPARE(bar->getTitle(), QString()); // not applied yet
        QTest::keyClick(bar->titleEditor(), Qt::Key_Return);
        QCOMPARE(bar->getTitle(), QStringLiteral("Il mio quaderno"));
        QCOMPARE(bar->titleLabel()->text(), QStringLiteral("Il mio quaderno"));
        QVERIFY(!bar->isEditing());

        bar->editButton()->click();
        QCOMPARE(bar->titleEditor()->text(), QStringLiteral("Il mio quaderno"));
        // Three spaces trim to nothing. A blank title is not applied: the old one stays, yet
        // editing ends.
        bar->titleEditor()->setText("   ");
        QTest::keyClick(bar->titleEditor(), Qt::Key_Return);
        QCOMPARE(bar->getTitle(), QStringLiteral("Il mio quaderno"));
        QVERIFY(!bar->isEditing());

        // Focus leaving the editor applies the text as return does.
        bar->editButton()->click();
        bar->titleEditor()->setFocus();
        bar->titleEditor()->setText("Secondo");
        // The signal is emitted by hand, so the case does not depend on the window system really
        // moving the focus.
        emit bar->titleEditor()->focusOut();
        QCOMPARE(bar->getTitle(), QStringLiteral("Secondo"));

        bar->editButton()->click();
        // A title set from code ends a running edit and wins over the text in the editor.
        bar->setTitle("Da fuori");
        QVERIFY(!bar->isEditing());
        QCOMPARE(bar->getTitle(), QStringLiteral("Da fuori"));

        bar->saveButton()->click();
        bar->editButton()->click();
        // Save is reported while the title is being edited too, so the two clicks give two
        // signals.
        bar->saveButton()->click();
        QCOMPARE(saved.count(), 2);
    }

    void imageBar()
    {
        NotebookImageBar bar;
        QSignalSpy spy(&bar, &NotebookImageBar::actionRequested);
        QSignalSpy open(&bar, &NotebookImageBar::openScreenCapture);
        QVERIFY(!bar.pasteButton()->isEnabled());
        QVERIFY(bar.cutButton()->isEnabled());
        QCOMPARE(bar.sizeButton()->text(), QStringLiteral("Ingrandisci"));

        // The arguments are image id, content id, file name and whether it is shown big. The size
        // button names what a click would do, so a big image offers "Icona".
        bar.setImage("IMG_1", "", "capture.png", true);
        QCOMPARE(bar.sizeButton()->text(), QStringLiteral("Icona"));
        bar.sizeButton()->click();
        QCOMPARE(bar.sizeButton()->text(), QStringLiteral("Ingrandisci"));
        bar.sizeButton()->click();
        QCOMPARE(bar.sizeButton()->text(), QStringLiteral("Icona"));

        // With an empty content id the bar asks for the capture by file name through
        // openScreenCapture and sends no action request.
        bar.openButton()->click();
        QCOMPARE(open.count(), 1);
        QCOMPARE(open.at(0).at(0).toString(), QStringLiteral("capture.png"));

        // A cut puts the bar in a pending state in which paste is enabled and cut, size and delete
        // are not, so the remembered image cannot be replaced by another cut.
        bar.cutButton()->click();
        QVERIFY(bar.isPastePending());
        QVERIFY(bar.pasteButton()->isEnabled());
        QVERIFY(!bar.cutButton()->isEnabled() && !bar.sizeButton()->isEnabled() && !bar.deleteButton()->isEnabled());
        // Paste sends everything needed to rebuild the image: file, content id, size flag and
        // image id. Here that is "capture.png,,true,IMG_1", with nothing between the two commas
        // for the empty content id; "true" because two size clicks cancelled out.
        bar.pasteButton()->click();
        QVERIFY(!bar.isPastePending());
        QVERIFY(!bar.pasteButton()->isEnabled());
        QVERIFY(bar.cutButton()->isEnabled());

        // With a content id, open becomes an action request carrying that id ("4|0123"), and
        // openScreenCapture stays at one signal.
        bar.setImage("IMG_2", "0123", "text_note.png", false);
        bar.openButton()->click();
        bar.deleteButton()->click();
        QVERIFY(bar.deleteButton()->isEnabled());
        QCOMPARE(open.count(), 1);
        // IMAGE_RESIZE 3, IMAGE_CUT 0, IMAGE_PASTE 2, IMAGE_OPEN 4, IMAGE_DELETE 5
        QCOMPARE(requests(spy),
                 (QStringList{"3|IMG_1", "3|IMG_1", "0|IMG_1", "2|capture.png,,true,IMG_1", "4|0123", "5|IMG_2"}));
        bar.clearImage();
        QCOMPARE(bar.imageId(), QString());
        QVERIFY(!bar.isShownBig());
        QCOMPARE(bar.sizeButton()->text(), QStringLiteral("Ingrandisci"));
    }

    void insertPanel()
    {
        InsertElementWidget panel;
        QCOMPARE(panel.minimumWidth(), 350);
        QCOMPARE(panel.maximumWidth(), 350);
        QCOMPARE(panel.pageStack()->currentIndex(), 0);
        QScopedPointer<Note> a(makeNote("a", "text", "prima nota")), b(makeNote("b", "text", "seconda"));
        panel.addTextualNote(a.data());
        panel.addTextualNote(b.data());
        // Each list gets one stretch: list 0 then holds two tiles plus the stretch, 3 items, and
        // the empty list 1 holds 1.
        panel.addStretchToLists();
        QCOMPARE(panel.listLayout(0)->count(), 3);
        QCOMPARE(panel.listLayout(0)->spacing(), 10);
        QCOMPARE(panel.listLayout(1)->count(), 1);

        // Leaving a page sets its horizontal policy to Ignored. A stacked layout counts such a
        // page as zero wide, so hidden lists do not widen the panel.
        panel.showHyperlinkNotes();
        panel.showVocalNotes();
        QCOMPARE(panel.pageStack()->currentIndex(), 2);
        QCOMPARE(panel.listPage(1)->sizePolicy().horizontalPolicy(), QSizePolicy::Ignored);
        QCOMPARE(panel.listPage(2)->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
        QCOMPARE(panel.listPage(2)->sizePolicy().verticalPolicy(), QSizePolicy::Preferred);
        panel.shrinkCurrentList();
        QCOMPARE(panel.listPage(2)->sizePolicy().verticalPolicy(), QSizePolicy::Ignored);

        // A double-click on the excerpt of a tile asks for its item once.
        QSignalSpy add(&panel, &InsertElementWidget::addItemToNotebook);
        // Tiles keep the order in which notes were added, so index 1 is the tile of note b.
        auto *tile = qobject_cast<NotebookItemTile *>(panel.listLayout(0)->itemAt(1)->widget());
        QVERIFY(tile);
        QVERIFY(tile->watchedChild());
        QTest::mouseDClick(tile->watchedChild(), Qt::LeftButton);
        QCOMPARE(add.count(), 1);
        QCOMPARE(add.at(0).at(0).value<Synchronizable *>(), static_cast<Synchronizable *>(b.data()));

        QSignalSpy show(&panel, &InsertElementWidget::showNotebookAttachment);
        // The text must match exactly, leading space included. A null item only causes this
        // warning and sends no signal.
        QTest::ignoreMessage(QtWarningMsg, " InsertElementWidget::showNotebookAttachmentSlot() NULL p_item!!");
        QMetaObject::invokeMethod(&panel, "showNotebookAttachmentSlot", Q_ARG(Synchronizable *, nullptr));
        QCOMPARE(show.count(), 0);

        // Clearing removes the stretches as well as the tiles, so all four lists drop to 0 and
        // addStretchToLists() is needed again after a refill.
        panel.clearLists();
        for (int i = 0; i < 4; ++i)
            QCOMPARE(panel.listLayout(i)->count(), 0);
        QVERIFY(!a.isNull()); // items stay with their owner
        QCOMPARE(a->getSyncId(), QStringLiteral("a"));
    }
};

APP_TEST_CLASS(TestBars)

#include "tst_bars.moc"
