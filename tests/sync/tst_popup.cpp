/*
 * Checks how SyncPopup is built, what each of its three pages shows and which signals its buttons
 * send, working on real widgets. Each test makes a popup of its own, so no state passes from one
 * to another. The popup is driven by clicking buttons found by their Italian text and by calling
 * its state setters. Results are read from the current page, the child widgets and signal spies.
 */
#include "syncfixture.h"

#include "sync/syncpopup.h"

#include <QLabel>
#include <QMovie>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

// The synchronisation status popup, offscreen.
class TestPopup : public QObject
{
    Q_OBJECT

    static QPushButton *button(QWidget *in, const QString &text)
    {
        // Takes the first button with exactly this text, at any depth below the given widget, so
        // the same helper serves one page or the whole popup. A text that matches nothing gives
        // null, and the callers that click at once rely on a match.
        for (QPushButton *b : in->findChildren<QPushButton *>())
            if (b->text() == text)
                return b;
        return nullptr;
    }

    static QList<QLabel *> labels(QWidget *page) { return page->findChildren<QLabel *>(); }

private slots:
    void topLevelWithoutParent()
    {
        SyncPopup popup;
        QVERIFY(!(popup.windowFlags() & Qt::FramelessWindowHint));
        QCOMPARE(popup.windowModality(), Qt::NonModal);
        QCOMPARE(popup.minimumSize(), QSize(350, 400));
        QCOMPARE(popup.maximumSize(), QSize(350, 400));
        QCOMPARE(popup.currentPage(), popup.syncedPage());
    }

    void modalFramelessDialogWithParent()
    {
        QWidget parent;
        auto *popup = new SyncPopup(&parent);
        // 0x803 is Qt::Dialog (0x003) with Qt::FramelessWindowHint (0x800). Comparing the whole
        // value also rules out any further window hint.
        QCOMPARE(int(popup->windowFlags()), 0x803);
        QCOMPARE(popup->windowModality(), Qt::WindowModal);
        parent.show();
        popup->show();
        QVERIFY(QTest::qWaitForWindowExposed(popup));
        QCOMPARE(popup->size(), QSize(350, 400));
        QCOMPARE(QApplication::activeModalWidget(), popup);
        popup->hide();
        QVERIFY(!QApplication::activeModalWidget());
    }

    void pages_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QString>("textStyle");
        QTest::addColumn<QString>("buttonText");
        QTest::newRow("synced") << 0 << "Tutti i tuoi contenuti sono sincronizzati!"
                                << "font-size: 12px; color: #717171"
                                << "Avvia sincronizzazione";
        QTest::newRow("running") << 1 << "Sincronizzazione Cloud in corso..."
                                 << "font-size: 12px; color: #717171"
                                 << "Interrompi sincronizzazione";
        QTest::newRow("not synced") << 2 << "I tuoi contenuti non sono sincronizzati!"
                                    << "font-size: 12px; color: #717171;"
                                    << "Avvia sincronizzazione";
    }

    void pages()
    {
        QFETCH(int, page);
        QFETCH(QString, heading);
        QFETCH(QString, textStyle);
        QFETCH(QString, buttonText);
        SyncPopup popup;
        // The order has to follow the page column of pages_data(): 0 synced, 1 running, 2 not
        // synced.
        QWidget *pages[] = {popup.syncedPage(), popup.syncingPage(), popup.notSyncedPage()};
        QWidget *w = pages[page];
        const QList<QLabel *> l = labels(w);
        // Labels are told apart by position: 0 is the heading, 1 the text and 2 the picture, which
        // is a running movie on page 1 and a still pixmap on the others.
        QCOMPARE(l.size(), 3);
        QCOMPARE(l.at(0)->text(), heading);
        QCOMPARE(l.at(0)->styleSheet(), QStringLiteral("font-size: 14px; color: #1C1C1C; font-weight: bold"));
        QVERIFY(!l.at(0)->wordWrap());
        QCOMPARE(l.at(1)->styleSheet(), textStyle);
        QVERIFY(l.at(1)->wordWrap());
        QVERIFY(l.at(1)->minimumWidth() >= 300 && l.at(1)->minimumHeight() >= 50);
        if (page == 1) {
            QVERIFY(l.at(2)->movie());
            QCOMPARE(l.at(2)->movie()->state(), QMovie::Running);
        } else {
            QVERIFY(!l.at(2)->pixmap(Qt::ReturnByValue).isNull());
        }
        QVERIFY(button(w, buttonText));
    }

    void buttonsAndSwitches()
    {
        SyncPopup popup;
        QSignalSpy start(&popup, &SyncPopup::startSync);
        QSignalSpy stop(&popup, &SyncPopup::stopSync);
        QSignalSpy close(&popup, &SyncPopup::closePopup);
        button(popup.syncedPage(), "Avvia sincronizzazione")->click();
        button(popup.notSyncedPage(), "Avvia sincronizzazione")->click();
        button(popup.syncingPage(), "Interrompi sincronizzazione")->click();
        button(&popup, "Chiudi")->click();
        // Two starts are expected, since the synced and the not synced page both offer that
        // button.
        QCOMPARE(start.count(), 2);
        QCOMPARE(stop.count(), 1);
        QCOMPARE(close.count(), 1);
        // Switching while hidden keeps it hidden.
        popup.setSyncingStateWidget();
        QCOMPARE(popup.currentPage(), popup.syncingPage());
        popup.setNotSyncedStateWidget();
        QCOMPARE(popup.currentPage(), popup.notSyncedPage());
        popup.setSyncedStateWidget();
        QCOMPARE(popup.currentPage(), popup.syncedPage());
        QVERIFY(popup.isHidden());
    }
};

APP_TEST_CLASS(TestPopup)
#include "tst_popup.moc"
