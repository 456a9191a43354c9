// Notifications: answers into records and counts, the list panel, the
// information panel and the count badge.
#include "accountsfixture.h"

#include "accounts/infowidget.h"
#include "accounts/notifications.h"
#include "accounts/notificationscounticon.h"
#include "accounts/notificationswidget.h"
#include "accounts/user.h"
#include "foundation/indexlistbutton.h"
#include "foundation/messagebox.h"
#include "foundation/safewebview.h"
#include "shell/serviceowner.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>
#include <QTextBrowser>
#include <QVariantMap>

namespace {

using S = SamplePublisher::Server;
using M = SamplePublisher::Method;

// Registers a canned reply for a GET on the plain server. Status and body are independent, so a
// test can pair an error status with a well-formed body. Both are captured by value because the
// handler runs after this function has returned.
void answer(const std::string &path, const std::string &body, int status = 200)
{
    TestSupport::publisher().handle(S::Plain, M::Get, path,
                                    [body, status](const SamplePublisher::Request &, SamplePublisher::Response &res) {
                                        res.status = status;
                                        res.set_content(body, "application/json");
                                    });
}

const std::string kListPath = "/cm/notifiche/getList";
const std::string kCountPath = "/cm/notifiche/getNewsCount";

Notification record(int position, const QVariantMap &map) { return Notification(position, map); }

// The tests address these records by index, so their order matters. Index 0 has its link marker in
// capitals, 1 is a share that is already read, 2 is an assignment with a lower-case marker, 3 has
// its type in the wrong case, and 4 is a share without a link. Ids are index plus 11, which keeps
// an id from being mistaken for an index.
QList<Notification> sampleRecords()
{
    return {
        record(0,
               {{"id", 11},
                {"desc_short", "<b>Compito</b> &amp; verifica"},
                {"desc_long", "Testo lungo"},
                {"send_ts", "2024-03-04 09:15"},
                {"type", "AssignmentToStudent"},
                {"link", "http://x/a?ORIGINAL_URL=CRQUIZORA%3A%2F%2F12%2Fp3%2Fa7"}}),
        record(1,
               {{"id", 12},
                {"desc_short", "Condivisione"},
                {"desc_long", "Allegato"},
                {"type", "SHARE"},
                {"app_type", "zefira"},
                {"link", "http://x/cm/resources/u1/ZEFIRA/abc"},
                {"read_ts", "2024-03-05"}}),
        record(2,
               {{"id", 13},
                {"desc_short", "Quiz"},
                {"desc_long", "Apri"},
                {"type", "AssignmentToStudent"},
                {"link", "http://x/a?original_url=crquizora%3A%2F%2F12%2Fp3%2Fa7"}}),
        record(3,
               {{"id", 14},
                {"desc_short", "Altro"},
                {"type", "assignmenttostudent"},
                {"link", "http://x/a?original_url=crquizora%3A%2F%2F1"}}),
        record(4, {{"id", 15}, {"desc_short", "Vuoto"}, {"type", "share"}, {"app_type", "ZEFIRA"}}),
    };
}

} // namespace

// Covers the path of a notification from the publisher's reply to the screen. The Notifications
// singleton turns replies into records and a count and announces them by signals; InfoWidget
// passes the records to its NotificationsWidget and forwards that panel's signals under its own
// names. Tests of the service register replies before sending and attach their spies before the
// event they watch. Panel tests skip the network and feed sampleRecords() straight in.
class TestNotifications : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        AccountsFixture::reset();
        QVERIFY(AccountsFixture::startUser());
    }
    // The singleton holds records, a count and a pending request kind. Dropping it here, before
    // the services end, keeps that state from reaching the next test or data row.
    void cleanup()
    {
        Notifications::destroy();
        ServiceOwner::endServices();
    }

    void recordFields()
    {
        const Notification n(3,
                             {{"id", "42"},
                              {"title", "T"},
                              {"desc_short", "S"},
                              {"desc_long", "L"},
                              {"link", "K"},
                              {"app_type", "A"},
                              {"color", "#fff"},
                              {"send_ts", "2024-01-01 10:00"},
                              {"read_ts", "x"},
                              {"type", "Share"}});
        // The id arrives as the string "42" and is converted. A missing id and one that is not a
        // number both give 0, as checked further down.
        QCOMPARE(n.id, 42);
        QCOMPARE(n.position, 3);
        QCOMPARE(n.sendTime, QStringLiteral("2024-01-01 10:00"));
        // The type is compared as a whole word regardless of case: "Share" counts as a share,
        // while "shared" does not.
        QVERIFY(n.share);
        QVERIFY(!Notification(0, {{"type", "shared"}}).share);
        QCOMPARE(Notification(0, {{"title", "no id"}}).id, 0);
        QCOMPARE(Notification(0, {{"id", "abc"}}).id, 0);
        // An absent key leaves a null string rather than some default text.
        QVERIFY(Notification(0, {}).link.isNull());
    }

    // Kind 1 reads the count, 2 the list and 4 the reset answer. An empty counts list means that
    // notificationsCountRcvd must not fire at all, which differs from a list holding 0.
    void answers_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QList<int>>("counts"); // notificationsCountRcvd, in order
        QTest::addColumn<int>("records");       // size of newNotifications, -1: not emitted
        QTest::addColumn<QString>("warning");
        const QByteArray list = "{\"Result\":\"OK\",\"notifications\":[{\"id\":1,\"read_ts\":\"\"},{\"id\":2,\"read_"
                                "ts\":\"2024\"},{\"id\":3}]}";
        // A record is unread when read_ts is empty or missing. Here ids 1 and 3 are unread and id
        // 2 is read, so the count is 2 while 3 records are delivered.
        QTest::newRow("list") << 2 << list << QList<int>{2} << 3 << QString();
        QTest::newRow("list all read") << 2 << QByteArray("{\"Result\":\"OK\",\"notifications\":[{\"read_ts\":\"a\"}]}")
                                       << QList<int>{0} << 1 << QString();
        // An empty list still announces a count of 0, but newNotifications stays silent. A
        // listener therefore learns only from the count that nothing is there.
        QTest::newRow("empty list") << 2 << QByteArray("{\"Result\":\"OK\",\"notifications\":[]}") << QList<int>{0}
                                    << -1 << QString();
        QTest::newRow("no list") << 2 << QByteArray("{\"Result\":\"OK\"}") << QList<int>{0} << -1 << QString();
        QTest::newRow("count") << 1 << QByteArray("{\"Result\":\"OK\",\"count\":5}") << QList<int>{5} << -1
                               << QString();
        QTest::newRow("count missing") << 1 << QByteArray("{\"Result\":\"OK\"}") << QList<int>{0} << -1 << QString();
        // Text that is not a number reads as 0, the same as a missing count, and logs nothing.
        QTest::newRow("count not a number")
            << 1 << QByteArray("{\"Result\":\"OK\",\"count\":\"many\"}") << QList<int>{0} << -1 << QString();
        // A refusal by the server gives neither a count nor a list and logs no warning, unlike a
        // reply whose Result cannot be read.
        QTest::newRow("KO") << 2 << QByteArray("{\"Result\":\"KO\",\"ErrorMsg\":\"no\"}") << QList<int>{} << -1
                            << QString();
        // Unparsable text yields no Result, so it ends in the same warning as a Result of the
        // wrong type.
        QTest::newRow("not json") << 1 << QByteArray("<html>") << QList<int>{} << -1
                                  << QStringLiteral("Notifications::requestComplete() Invalid 'Result' in json");
        QTest::newRow("Result not a string") << 1 << QByteArray("{\"Result\":1,\"count\":3}") << QList<int>{} << -1
                                             << QStringLiteral("Invalid 'Result'");
        QTest::newRow("reset") << 4 << QByteArray("{\"Result\":\"OK\"}") << QList<int>{} << -1 << QString();
    }

    void answers()
    {
        QFETCH(int, kind);
        QFETCH(QByteArray, body);
        QFETCH(QList<int>, counts);
        QFETCH(int, records);
        QFETCH(QString, warning);
        // The same body is served on the three paths, so the kind passed to sendRequest alone
        // decides how it is read.
        for (const std::string &path : {kListPath, kCountPath, std::string("/cm/notifiche/resetNews")})
            answer(path, body.toStdString());
        Notifications *n = Notifications::getInstance();
        QSignalSpy count(n, &Notifications::notificationsCountRcvd);
        QSignalSpy list(n, &Notifications::newNotifications);
        QSignalSpy handled(n, &Notifications::answerHandled);
        TestSupport::LogRecorder log;
        n->sendRequest(kind);
        // answerHandled fires for good, refused and malformed answers alike, which makes it the
        // one signal to wait for. The other spies are read straight afterwards, so it has to be
        // emitted after the count and list signals; otherwise the checks for silence would prove
        // nothing.
        QTRY_COMPARE(handled.count(), 1);
        QCOMPARE(handled.at(0).at(0).toInt(), kind);
        QList<int> got;
        for (const auto &args : count)
            got << args.at(0).toInt();
        QCOMPARE(got, counts);
        // -1 stands for a signal that was not emitted, since a size of 0 would be confused with an
        // emitted empty list.
        QCOMPARE(list.isEmpty() ? -1 : list.first().at(0).value<QList<Notification>>().size(), records);
        // Positions follow the order of the JSON array from 0, so the last of 3 records has
        // position 2.
        if (records > 0)
            QCOMPARE(list.first().at(0).value<QList<Notification>>().last().position, records - 1);
        if (!warning.isEmpty())
            QVERIFY(log.contains(warning));
        else
            QVERIFY(!log.contains(QStringLiteral("Notifications::")));
    }

    // Errors and refusals keep what an earlier answer gave.
    void failuresKeepState()
    {
        // Neither record has a read_ts, so the state to be preserved is 2 records and a count of
        // 2.
        answer(kListPath, "{\"Result\":\"OK\",\"notifications\":[{\"id\":1},{\"id\":2}]}");
        Notifications *n = Notifications::getInstance();
        QSignalSpy list(n, &Notifications::newNotifications);
        n->sendRequest(Notifications::REQUEST_LIST);
        QVERIFY(list.wait(5000));
        // The body is a valid empty list on purpose. If the 500 status were ignored and the body
        // read, the count would fall to 0 and the checks below would fail.
        answer(kListPath, "{\"Result\":\"OK\",\"notifications\":[]}", 500);
        QSignalSpy handled(n, &Notifications::answerHandled);
        // Taken just before sending, so the later comparison shows that the failed request went
        // out exactly once, without a retry.
        const size_t requestsBefore = TestSupport::publisher().requests().size();
        n->sendRequest(Notifications::REQUEST_LIST);
        QTRY_COMPARE(handled.count(), 1);
        QCOMPARE(handled.at(0).at(0).toInt(), int(Notifications::REQUEST_LIST));
        QCOMPARE(TestSupport::publisher().requests().size(), requestsBefore + 1);
        QCOMPARE(QString::fromStdString(TestSupport::publisher().requests().back().path),
                 QString::fromStdString(kListPath));
        QCOMPARE(n->notifications().size(), 2);
        QCOMPARE(n->count(), 2);
        answer("/cm/notifiche/resetNews", "{\"Result\":\"OK\"}");
        QSignalSpy count(n, &Notifications::notificationsCountRcvd);
        n->sendRequest(Notifications::REQUEST_RESET);
        // A reset clears the count without emitting notificationsCountRcvd, so the test polls
        // count() instead of waiting for that signal.
        QTRY_COMPARE(n->count(), 0);
        QVERIFY(count.isEmpty());
    }

    // Two requests share a single pending slot. The first answer uses it up and announces the
    // count; the second finds it empty, logs the warning and is dropped, so the signal fires once
    // and not twice.
    void answerWithoutPendingRequest()
    {
        answer(kCountPath, "{\"Result\":\"OK\",\"count\":1}");
        Notifications *n = Notifications::getInstance();
        QSignalSpy count(n, &Notifications::notificationsCountRcvd);
        TestSupport::LogRecorder log;
        n->sendRequest(Notifications::REQUEST_COUNT);
        n->sendRequest(Notifications::REQUEST_COUNT); // one pending kind: the second answer has none
        QTRY_VERIFY(log.contains(QStringLiteral("Notifications::requestComplete() Invalid m_current_req")));
        QCOMPARE(count.count(), 1);
    }

    // requestUrl only builds an address. The id is added as a query for REQUEST_SET_READ, while
    // the other kinds checked here have no query.
    void requestAddresses()
    {
        const QString base = QStringLiteral("http://") + TestSupport::publisher().plainHost() + QStringLiteral("/cm/");
        QCOMPARE(Notifications::requestUrl(Notifications::REQUEST_COUNT), base + "notifiche/getNewsCount");
        QCOMPARE(Notifications::requestUrl(Notifications::REQUEST_LIST), base + "notifiche/getList");
        QCOMPARE(Notifications::requestUrl(Notifications::REQUEST_SET_READ, 7),
                 base + "notifiche/setRead?id_notifica=7");
        QCOMPARE(Notifications::requestUrl(Notifications::REQUEST_RESET), base + "notifiche/resetNews");
        // This edition sends nothing on its own.
        Notifications::getInstance()->start();
        Notifications::getInstance()->setNotificationRead(3);
        Notifications::getInstance()->resetNotificationsCount();
        // Silence has no signal to wait for, so a short pause gives a stray request time to
        // arrive. The loop then checks that no recorded path begins with /cm/.
        QTest::qWait(100);
        for (const auto &r : TestSupport::publisher().requests())
            QVERIFY(r.path.find("/cm/") != 0);
    }

    // The demo publisher's list reaches the panel as rows.
    void demoListToPanel()
    {
        Notifications *n = Notifications::getInstance();
        InfoWidget info;
        connect(n, &Notifications::newNotifications, &info, &InfoWidget::setNotifications);
        QSignalSpy list(n, &Notifications::newNotifications);
        n->sendRequest(Notifications::REQUEST_LIST);
        QVERIFY(list.wait(5000));
        info.showNotifications();
        QCOMPARE(info.notificationsWidget()->rows().size(), 3);
        QCOMPARE(n->count(), 3);
    }

    // ---- panel ----

    void emptyPanel()
    {
        NotificationsWidget w;
        // Showing the panel is what asks for the count to be reset, even with nothing to list. The
        // spy must therefore exist before showNotifications().
        QSignalSpy reset(&w, &NotificationsWidget::resetCount);
        w.showNotifications();
        QVERIFY(w.emptyLabel()->isVisible());
        QCOMPARE(w.emptyLabel()->text(), QStringLiteral("Nessuna notifica"));
        QVERIFY(!w.scrollArea()->isVisible());
        QVERIFY(!w.detailBrowser()->isVisible());
        QVERIFY(w.closeButton()->isVisible());
        QCOMPARE(reset.count(), 1);
    }

    // A row's look follows from its record: the send time adds a date line and height, a missing
    // read_ts makes the title bold, and markup in the short text is reduced to plain text for both
    // title and tooltip.
    void rows()
    {
        NotificationsWidget w;
        w.setNotifications(sampleRecords());
        w.showNotifications();
        const auto rows = w.rows();
        QCOMPARE(rows.size(), 5);
        QCOMPARE(rows[0]->titleLabel()->text(), QStringLiteral("Compito & verifica")); // HTML shown as text
        QCOMPARE(rows[0]->titleLabel()->toolTip(), QStringLiteral("Compito & verifica"));
        QCOMPARE(rows[0]->height(), 60);
        QCOMPARE(rows[0]->findChild<QLabel *>(QStringLiteral("dateLabel"))->text(), QStringLiteral("2024-03-04 09:15"));
        QCOMPARE(rows[1]->height(), 45);                       // no send time
        QCOMPARE(rows[0]->titleLabel()->font().weight(), 75);  // unread
        QVERIFY(rows[1]->titleLabel()->font().weight() != 75); // read
        QCOMPARE(rows[0]->button()->text(), QStringLiteral(">"));
        // The button carries the row's index as text, not the notification's id, which would be 11
        // here.
        QCOMPARE(rows[0]->button()->id(), QStringLiteral("0"));
        QCOMPARE(rows[0]->button()->cursor().shape(), Qt::PointingHandCursor);
    }

    // The test button needs the type spelled exactly "AssignmentToStudent" but accepts the link
    // marker in either case. Share types and app_type ignore case, so "SHARE" with "zefira" still
    // gets the attachment button. Index 3 gets neither button because its type is all lower case.
    void detail_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("attachment");
        QTest::addColumn<bool>("quizora");
        QTest::newRow("assignment, marker in capitals") << 0 << false << true;
        QTest::newRow("share of this edition, any case") << 1 << true << false;
        QTest::newRow("assignment") << 2 << false << true;
        QTest::newRow("type in other case") << 3 << false << false;
    }

    // Opens a row through its button, checks which action buttons belong to it, then goes back.
    // The detail view swaps the close button for the back button.
    void detail()
    {
        QFETCH(int, index);
        QFETCH(bool, attachment);
        QFETCH(bool, quizora);
        NotificationsWidget w;
        w.setNotifications(sampleRecords());
        w.showNotifications();
        QSignalSpy read(&w, &NotificationsWidget::notificationRead);
        QTest::mouseClick(w.rows()[index]->button(), Qt::LeftButton);
        QCOMPARE(w.currentIndex(), index);
        QVERIFY(w.detailBrowser()->isVisible());
        QVERIFY(w.detailBrowser()->toPlainText().startsWith(sampleRecords()[index].longDescription));
        QCOMPARE(w.attachmentButton()->isVisible(), attachment);
        QCOMPARE(w.quizoraButton()->isVisible(), quizora);
        QVERIFY(w.backButton()->isVisible());
        QVERIFY(!w.closeButton()->isVisible());
        // Opening reports the notification once by its id, so index 1 gives 12. That happens even
        // though record 1 already has a read_ts.
        QCOMPARE(read.count(), 1);
        QCOMPARE(read.first().at(0).toInt(), sampleRecords()[index].id);
        QTest::mouseClick(w.backButton(), Qt::LeftButton);
        // Both action buttons must vanish on the way back, or they would stay beside the list and
        // act on a notification that is no longer open.
        QVERIFY(!w.attachmentButton()->isVisible() && !w.quizoraButton()->isVisible());
        QVERIFY(w.scrollArea()->isVisible());
    }

    // Double-clicking the row itself is a second way into the same detail view that the row's
    // button opens.
    void doubleClickOpensRow()
    {
        NotificationsWidget w;
        w.setNotifications(sampleRecords());
        w.showNotifications();
        QTest::mouseDClick(w.rows()[2], Qt::LeftButton);
        QCOMPARE(w.currentIndex(), 2);
        QVERIFY(w.quizoraButton()->isVisible());
    }

    void invalidIndex()
    {
        NotificationsWidget w;
        w.setNotifications(sampleRecords());
        w.showNotifications();
        // Five records allow indexes 0 to 4. An index beyond them shows the empty label instead of
        // a detail, and the back button stays so the user can return to the list.
        w.showNotification(9);
        QVERIFY(w.emptyLabel()->isVisible());
        QVERIFY(w.backButton()->isVisible());
        QVERIFY(!w.detailBrowser()->isVisible());
    }

    // A filled emitted column means that the click must produce a signal with that address; an
    // empty one means that it must produce a message box with boxText.
    void actions_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("attachment"); // else the test button
        QTest::addColumn<QString>("emitted"); // empty: a message box instead
        QTest::addColumn<QString>("boxText");
        QTest::newRow("attachment") << 1 << true << QStringLiteral("http://x/cm/resources/u1/ZEFIRA/abc") << QString();
        // Record 4 is a share, so its button is offered although it has no link. The missing link
        // is noticed only on the click.
        QTest::newRow("attachment without link")
            << 4 << true << QString() << QStringLiteral("Impossibile scaricare il contenuto");
        QTest::newRow("test") << 2 << false << QStringLiteral("crquizora://12/p3/a7") << QString();
        // Showing the button ignores the marker's case but extracting the address does not. Record
        // 0 therefore offers the button and then ends in the message box.
        QTest::newRow("test, marker not in the exact case")
            << 0 << false << QString() << QStringLiteral("Impossibile mostrare il contenuto");
    }

    // Clicks an action button inside the panel but listens on InfoWidget, so both the panel's
    // decision and the forwarding are tested.
    void actions()
    {
        QFETCH(int, index);
        QFETCH(bool, attachment);
        QFETCH(QString, emitted);
        QFETCH(QString, boxText);
        // Must be in place before the click, because it records the boxes whose count and texts
        // are checked below.
        MessageBox::Recorder boxes;
        InfoWidget info; // forwards the panel's signals under its own names
        info.setNotifications(sampleRecords());
        info.showNotifications();
        NotificationsWidget *w = info.notificationsWidget();
        QSignalSpy download(&info, &InfoWidget::downloadNotificationAttachment);
        QSignalSpy quizora(&info, &InfoWidget::openQuizora);
        w->showNotification(index);
        QTest::mouseClick(attachment ? w->attachmentButton() : w->quizoraButton(), Qt::LeftButton);
        // Selects the spy that belongs to the clicked button, so one set of checks serves both
        // actions.
        QSignalSpy &spy = attachment ? download : quizora;
        if (emitted.isEmpty()) {
            QVERIFY(spy.isEmpty());
            QCOMPARE(boxes.count(), 1);
            QCOMPARE(boxes.last().text, QStringLiteral("Link non valido"));
            QCOMPARE(boxes.last().informativeText, boxText);
        } else {
            QCOMPARE(spy.count(), 1);
            QCOMPARE(spy.first().at(0).toString(), emitted);
            QCOMPARE(boxes.count(), 0);
        }
    }

    // ---- information panel ----

    void infoPanel()
    {
        // InfoWidget shows either the notifications panel or the web view with its own close
        // button. Switching to one must hide the other, which is checked in both directions.
        InfoWidget info;
        info.show();
        QCOMPARE(info.size(), QSize(800, 600));
        QSignalSpy closed(&info, &InfoWidget::closeButtonClicked);
        QSignalSpy read(&info, &InfoWidget::markNotificationAsRead);
        QSignalSpy reset(&info, &InfoWidget::resetNotificationsCount);
        info.setNotifications(sampleRecords());
        info.showNotifications();
        QVERIFY(!info.webView()->isVisible() && !info.closeButton()->isVisible());
        QVERIFY(info.notificationsWidget()->isVisible());
        QCOMPARE(reset.count(), 1);
        info.notificationsWidget()->showNotification(1);
        // The panel's notificationRead comes out as markNotificationAsRead with its argument
        // unchanged: index 1 has id 12.
        QCOMPARE(read.first().at(0).toInt(), 12);
        // The panel's close button is hidden while a detail is open, so the test has to go back to
        // the list before it can click it.
        QTest::mouseClick(info.notificationsWidget()->backButton(), Qt::LeftButton);
        QTest::mouseClick(info.notificationsWidget()->closeButton(), Qt::LeftButton);
        QCOMPARE(closed.count(), 1);
        // Closing leaves no notification selected, which the panel expresses as index -1.
        QCOMPARE(info.notificationsWidget()->currentIndex(), -1);

        // A file that does not exist still switches to the web view and leaves an empty page, so
        // the user can close it in the normal way.
        info.showHtmlFile(QStringLiteral(":///dashboardInfoHtml/dashboardInfoHtml/none-such.html"));
        QVERIFY(!info.notificationsWidget()->isVisible());
        QVERIFY(info.webView()->isVisible() && info.closeButton()->isVisible());
        QCOMPARE(info.webView()->page()->toPlainText(), QString());
        QTest::mouseClick(info.closeButton(), Qt::LeftButton);
        // The panel's close button and the web view's close button end in the same
        // closeButtonClicked signal, so the second click brings the total to 2.
        QCOMPARE(closed.count(), 2);
    }

    // ---- badge ----

    void badge_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("picture");
        QTest::newRow("9") << 9 << 1;
        QTest::newRow("10") << 10 << 2;
        QTest::newRow("99") << 99 << 2;
        QTest::newRow("100") << 100 << 3;
        QTest::newRow("0") << 0 << 1;
        QTest::newRow("negative") << -3 << 1;
        QTest::newRow("12345") << 12345 << 3;
    }

    void badge()
    {
        QFETCH(int, count);
        QFETCH(int, picture);
        NotificationsCountIcon icon;
        icon.setCount(count);
        QCOMPARE(NotificationsCountIcon::pictureNumber(count), picture);
        QCOMPARE(icon.size(), QSize(66, 66));
        // The label shows the whole number even where the picture has reached its upper limit, as
        // with 12345.
        QCOMPARE(icon.countLabel()->text(), QString::number(count));
        const QLabel *label = icon.countLabel();
        // The centre of the 66-pixel icon is 33, and half the label is subtracted with integer
        // division: a label 15 wide starts at 33 - 7 = 26. The label's size depends on its text,
        // so the position has to be worked out again when the count changes.
        QCOMPARE(label->x(), 33 - label->width() / 2);
        QCOMPARE(label->y(), 33 - label->height() / 2);
    }
};

APP_TEST_CLASS(TestNotifications)
#include "tst_notifications.moc"
