/*
 * Drives the expand button, the page icon, the result rows and the search panel with simulated
 * mouse, key and hover events. In the panel tests a term goes from the field through the engine to
 * the publisher, and the answer returns as a signal that fills the list layout with rows; the
 * checked rows then travel with the term in getResults. The engine is shared by all panels, so the
 * tests that go through it connect its signals themselves and destroy it at both ends. Tests that
 * need only rows call showSuggestions() directly.
 */
#include "extrasfixture.h"

#include "extras/vitrinexpandbutton.h"
#include "extras/vitrinsearchengine.h"
#include "extras/vitrinsearchlistitem.h"
#include "extras/vitrinsearchwidget.h"
#include "readerscreen/extraspageicon.h"

#include <QCheckBox>
#include <QEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QStyleOptionGraphicsItem>
#include <QTest>
#include <QVBoxLayout>

namespace {
// Builds a map with the same keys that parseSuggestions() delivers, so a test can feed the panel
// without a request.
QVariantMap entity(const QString &id, const QString &type, const QString &label)
{
    return QVariantMap{{"id", id}, {"type", type}, {"label", label}};
}

// The layout also holds separators and stretches. A stretch has no widget and qobject_cast turns
// null or another class into null, so only the rows remain, in the order in which they are
// displayed.
QList<VitrinSearchListItem *> rowsOf(VitrinSearchWidget &panel)
{
    QList<VitrinSearchListItem *> rows;
    for (int i = 0; i < panel.listLayout()->count(); ++i)
        if (auto *row = qobject_cast<VitrinSearchListItem *>(panel.listLayout()->itemAt(i)->widget()))
            rows << row;
    return rows;
}

// Counts the layout items that are pure spacing; the panel adds one such stretch per batch of
// suggestions.
int stretchesOf(VitrinSearchWidget &panel)
{
    int n = 0;
    for (int i = 0; i < panel.listLayout()->count(); ++i)
        if (panel.listLayout()->itemAt(i)->spacerItem())
            ++n;
    return n;
}
} // namespace

class TestExtrasWidgets : public QObject
{
    Q_OBJECT
private slots:
    void init() { ExtrasFixture::reset(); }
    // A signal spy stores arguments as QVariant, so the map type has to be known to the
    // meta-object system before getResults is spied on. The name is written without a space after
    // the comma, as in Qt's normalized signatures.
    void initTestCase() { qRegisterMetaType<QMap<QString, QString>>("QMap<QString,QString>"); }

    void expandButton()
    {
        VitrinExpandButton button;
        QCOMPARE(button.size(), QSize(18, 18));
        QVERIFY(button.currentIconPath().endsWith("tavor_vitrin_expand.png"));
        QList<int> stateAtSignal;
        // The lambda reads the state at the moment of the signal, which proves that the button
        // changes its state before it tells its listeners.
        connect(&button, &VitrinExpandButton::vitrinButtonClicked, this, [&] { stateAtSignal << button.state(); });
        QTest::mousePress(&button, Qt::LeftButton);
        QVERIFY(stateAtSignal.isEmpty()); // a press alone does nothing
        QVERIFY(button.currentIconPath().endsWith("tavor_vitrin_expand.png"));
        QTest::mouseRelease(&button, Qt::LeftButton);
        QCOMPARE(stateAtSignal, QList<int>{1});
        QVERIFY(button.currentIconPath().endsWith("tavor_vitrin_collapse.png"));

        // The hover events are sent by hand, so the result does not depend on where the real
        // pointer is. Hovering adds the suffix to the icon of the current state, here the collapse
        // icon.
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(&button, &enter);
        QVERIFY(button.currentIconPath().endsWith("tavor_vitrin_collapse_hover.png"));
        QTest::mouseClick(&button, Qt::LeftButton); // shown without hover after the click
        QCOMPARE(stateAtSignal, (QList<int>{1, 0}));
        QVERIFY(button.currentIconPath().endsWith("tavor_vitrin_expand.png"));
        QApplication::sendEvent(&button, &enter);
        QVERIFY(button.currentIconPath().endsWith("tavor_vitrin_expand_hover.png"));
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&button, &leave);
        QVERIFY(button.currentIconPath().endsWith("tavor_vitrin_expand.png"));
        // A path that cannot be loaded gives a null pixmap, so this checks the image itself and
        // not just its name.
        QVERIFY(!QPixmap(button.currentIconPath()).isNull());
    }

    void pageIconPlace_data()
    {
        QTest::addColumn<QVariantMap>("data");
        QTest::addColumn<QRectF>("geometry");
        // Without any data the scaled part is zero, and the fixed offset of 1 and the fixed size
        // of 24 remain.
        QTest::newRow("empty") << QVariantMap() << QRectF(1, 1, 24, 24);
        // The position is scale * (fraction * page size + page offset) + 1. For x this gives 0.5 *
        // (0.945 * 1000 + 1000) + 1 = 973.5, and for y 0.5 * (4 + 10) + 1 = 8. The size of the
        // icon does not follow the scale.
        QTest::newRow("right page") << QVariantMap{
            {"pageScale", 0.5}, {"pageXOffset", 1000}, {"pageCurrentWidth", 1000},
            {"x", 0.945},       {"pageYOffset", 10},   {"pageCurrentHeight", 800},
            {"y", 0.005}} << QRectF(973.5, 0.5 * (0.005 * 800 + 10) + 1, 24, 24);
    }
    void pageIconPlace()
    {
        QFETCH(QVariantMap, data);
        QFETCH(QRectF, geometry);
        ExtrasPageIcon icon(data);
        QCOMPARE(icon.geometry(), geometry);
    }

    void pageIconPaintsWithoutDistortion()
    {
        ExtrasPageIcon icon{QVariantMap()};
        // The braces are needed: with round brackets this line would declare a function instead of
        // an icon.
        QImage image(24, 24, QImage::Format_ARGB32);
        // Starting from full transparency means that any alpha above zero was painted by the icon.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        QStyleOptionGraphicsItem option;
        icon.paint(&painter, &option, nullptr);
        painter.end();
        // The 4:3 picture fills the top 18 rows only.
        QVERIFY(qAlpha(image.pixel(12, 2)) > 0);
        // A 4:3 picture 24 pixels wide is 24 * 3 / 4 = 18 high, so row 16 is covered and row 21 is
        // not. A picture stretched to the square would also cover row 21.
        QVERIFY(qAlpha(image.pixel(12, 16)) > 0);
        QCOMPARE(qAlpha(image.pixel(12, 21)), 0);
    }

    void badge_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("colour");
        // The badge shows the type in capitals with spaces for underscores. Longer names are cut
        // to 13 characters plus three dots, as with the 22 characters here, while the 15
        // characters of the next row stay whole.
        QTest::newRow("long") << "personaggio_letterario"
                              << "PERSONAGGIO L..."
                              << "#CCCC33";
        QTest::newRow("15 chars") << "classificazione"
                                  << "CLASSIFICAZIONE"
                                  << "#663300";
        // The colour belongs to the exact spelling with the capital S; the capitals of the badge
        // text play no part in finding it.
        QTest::newRow("case matters") << "organo_dello_Stato"
                                      << "ORGANO DELLO ..."
                                      << "#AB9A1F";
        // A type without a colour of its own, the empty one included, gets the fallback colour.
        QTest::newRow("unknown") << "pianeta"
                                 << "PIANETA"
                                 << "#00A2CD";
        QTest::newRow("empty") << ""
                               << ""
                               << "#00A2CD";
    }
    void badge()
    {
        QFETCH(QString, type);
        QFETCH(QString, text);
        QFETCH(QString, colour);
        VitrinSearchListItem row("1", type, "Label");
        QCOMPARE(row.badge()->text(), text);
        QCOMPARE(row.colourForType(type), colour);
        QVERIFY(row.badge()->styleSheet().startsWith("background-color: " + colour + ";"));
        QCOMPARE(row.size(), QSize(640, 50));
        QCOMPARE(row.label()->geometry(), QRect(170, 5, 580, 40));
        QCOMPARE(row.checkBox()->x(), 560);
    }

    void panelStates()
    {
        VitrinSearchEngine::destroy();
        VitrinSearchWidget panel;
        VitrinSearchEngine *engine = VitrinSearchEngine::getInstance();
        connect(engine, &VitrinSearchEngine::cookiesReady_sig, &panel, &VitrinSearchWidget::cookiesReady);
        connect(engine, &VitrinSearchEngine::suggestionReady_sig, &panel, &VitrinSearchWidget::showSuggestions);
        // Until a session is ready the input stays locked and the loading label is shown instead
        // of the list.
        QVERIFY(!panel.termField()->isEnabled());
        QVERIFY(!panel.searchButton()->isEnabled());
        QVERIFY(!panel.loadingLabel()->isHidden());
        QVERIFY(panel.listArea()->isHidden());

        QSignalSpy ready(engine, &VitrinSearchEngine::cookiesReady_sig);
        panel.resetSearch(true);
        panel.requestCookies();
        QVERIFY(ready.wait(10000));
        QVERIFY(panel.loadingLabel()->isHidden());
        QVERIFY(!panel.listArea()->isHidden());
        QVERIFY(panel.termField()->isEnabled());

        // Return with an empty field sends nothing.
        QTest::keyClick(panel.termField(), Qt::Key_Return);
        QCOMPARE(TestSupport::publisher().requestCount("/index.php/search/suggestions/"), 0);

        QSignalSpy rows(engine, &VitrinSearchEngine::suggestionReady_sig);
        QTest::keyClicks(panel.termField(), "manzoni");
        QTest::keyClick(panel.termField(), Qt::Key_Return);
        // This is checked before the event loop runs again, so the lock must be set while the
        // Return key is handled. It lasts until the answer arrives.
        QVERIFY(!panel.termField()->isEnabled());
        QVERIFY(!panel.busyIndicator()->isHidden());
        QVERIFY(rows.wait(10000));
        QVERIFY(panel.termField()->isEnabled());
        QVERIFY(panel.busyIndicator()->isHidden());
        QVERIFY(panel.searchButton()->isEnabled());
        QCOMPARE(rowsOf(panel).size(), 1);

        // A second answer is appended below, each batch with its stretch.
        panel.showSuggestions({entity("7", "luogo", "Lecco"), entity("8", "evento", "Peste")});
        QCOMPARE(rowsOf(panel).size(), 3);
        QCOMPARE(stretchesOf(panel), 2);
        // Each row brings one separator: the first batch gives 1 + 1 + 1 items with its stretch,
        // the second 2 + 2 + 1, together 8.
        QCOMPARE(panel.listLayout()->count(), 3 * 2 + 2); // rows, separators, stretches

        // Search with the checked entities.
        QSignalSpy results(&panel, &VitrinSearchWidget::getResults);
        // Index 1 is the first row of the second batch, since the earlier answer keeps index 0.
        // Its id and label must be the only pair in the map.
        rowsOf(panel).at(1)->checkBox()->setChecked(true);
        QTest::mouseClick(panel.searchButton(), Qt::LeftButton);
        QCOMPARE(results.count(), 1);
        QCOMPARE(results.first().at(0).toString(), QStringLiteral("manzoni"));
        const auto chosen = results.first().at(1).value<QMap<QString, QString>>();
        QCOMPARE(chosen, (QMap<QString, QString>{{"7", "Lecco"}}));
        // The button stays locked until searchFinished() is called, so whoever handles getResults
        // has to report the end. The field remains usable meanwhile.
        QVERIFY(!panel.searchButton()->isEnabled());
        QVERIFY(panel.termField()->isEnabled());
        panel.searchFinished();
        QVERIFY(panel.searchButton()->isEnabled());

        // Emptying the field by hand deletes every row and the choice.
        panel.termField()->selectAll();
        // A key press counts as an edit by the user; QLineEdit does not emit textEdited() when the
        // text is set by code.
        QTest::keyClick(panel.termField(), Qt::Key_Backspace);
        QCOMPARE(panel.listLayout()->count(), 0);
        QVERIFY(!panel.searchButton()->isEnabled());
        QVERIFY(panel.termField()->isEnabled());
        QVERIFY(panel.chosenEntities().isEmpty());

        QSignalSpy closed(&panel, &VitrinSearchWidget::closeVitrinSearch);
        QTest::mouseClick(panel.closeButton(), Qt::LeftButton);
        QCOMPARE(closed.count(), 1);
        VitrinSearchEngine::destroy();
    }

    void sameIdTwice()
    {
        VitrinSearchWidget panel;
        panel.showSuggestions({entity("5", "opera", "A")});
        panel.showSuggestions({entity("5", "opera", "A bis")});
        const auto rows = rowsOf(panel);
        rows[0]->checkBox()->setChecked(true);
        rows[1]->checkBox()->setChecked(true);
        // The choice is keyed by id, so the second check replaces the label "A" with "A bis"
        // instead of adding an entry.
        QCOMPARE(panel.chosenEntities(), (QMap<QString, QString>{{"5", "A bis"}}));
        // Unchecking either row removes the shared id, even though the other row is still checked.
        rows[0]->checkBox()->setChecked(false);
        QVERIFY(panel.chosenEntities().isEmpty());
        QSignalSpy results(&panel, &VitrinSearchWidget::getResults);
        // click() has no effect on a disabled button, so reading the first signal below also
        // depends on the suggestions having enabled it.
        panel.searchButton()->click();
        // The extra brackets keep the comma of the template arguments from splitting the macro's
        // argument in two.
        QVERIFY((results.first().at(1).value<QMap<QString, QString>>().isEmpty()));
    }

    void twoPanelsShareOneEngine()
    {
        VitrinSearchEngine::destroy();
        VitrinSearchEngine *engine = VitrinSearchEngine::getInstance();
        VitrinSearchWidget reader, article;
        for (VitrinSearchWidget *p : {&reader, &article}) {
            connect(engine, &VitrinSearchEngine::cookiesReady_sig, p, &VitrinSearchWidget::cookiesReady);
            connect(engine, &VitrinSearchEngine::suggestionReady_sig, p, &VitrinSearchWidget::showSuggestions);
        }
        QSignalSpy ready(engine, &VitrinSearchEngine::cookiesReady_sig);
        // Only one panel asks, but the engine's signals go to both. The other panel is therefore
        // unlocked too, and later receives the same seven rows from a single request.
        reader.requestCookies();
        QVERIFY(ready.wait(10000));
        QVERIFY(article.termField()->isEnabled());
        QSignalSpy rows(engine, &VitrinSearchEngine::suggestionReady_sig);
        QTest::keyClicks(reader.termField(), "*");
        QTest::keyClick(reader.termField(), Qt::Key_Return);
        QVERIFY(rows.wait(10000));
        QCOMPARE(rowsOf(reader).size(), 7);
        QCOMPARE(rowsOf(article).size(), 7);
        QCOMPARE(TestSupport::publisher().requestCount("/index.php/search/suggestions/"), 1);
        VitrinSearchEngine::destroy();
    }
};

APP_TEST_CLASS(TestExtrasWidgets)
#include "tst_widgets.moc"
