/*
 * Drives buttons, dialogs, layouts, web views, link handling and picture reading through real Qt
 * objects and checks what they show, emit or refuse. The dialog tests install a recorder that
 * answers in the user's place, so no window opens, and cleanup() checks after each test that no
 * answerer stayed behind. Web tests write pages below the data folder, load them and judge the
 * outcome by alerts, script results and lists of refused addresses. Besides one shared picture
 * folder, the tests touch process-wide state (PATH, URL handlers, the application name), which
 * they put back, mostly before the checks that could end the test early. One test starts this same
 * executable again, because what it measures needs a fresh process.
 */
#include "foundation/blackbarbutton.h"
#include "foundation/desktopopener.h"
#include "foundation/editionconfig.h"
#include "foundation/filemanager.h"
#include "foundation/flowlayout.h"
#include "foundation/iconpaths.h"
#include "foundation/imagefiles.h"
#include "foundation/localfileaccessmanager.h"
#include "foundation/loggingwebpage.h"
#include "foundation/messagebox.h"
#include "foundation/pagenumber.h"
#include "foundation/popupplacement.h"
#include "foundation/safewebview.h"
#include "foundation/transparentwidget.h"
#include "foundation/waitingwidget.h"
#include "testsupport/testsupport.h"
#include "testsupport/webengine.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QJsonObject>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QMouseEvent>
#include <QMovie>
#include <QPointer>
#include <QProcess>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QSpacerItem>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

#include <csignal>
#include <sys/types.h>

namespace {

// A widget that counts the mouse presses that reach it.
class PressCounter : public QWidget
{
public:
    using QWidget::QWidget;
    // Exact values are compared, so this counts both presses aimed at this widget and presses that
    // a child ignored and Qt passed up to it.
    int presses = 0;

protected:
    // Qt hands a mouse press that a widget ignores on to its parent. Accepting it here ends the
    // journey, so one click raises the counter by one at this level and goes no further.
    void mousePressEvent(QMouseEvent *event) override
    {
        ++presses;
        event->accept();
    }
};

// A widget with a fixed size hint, as the items of a flow layout have.
class HintWidget : public QWidget
{
public:
    // A bare QWidget without a layout has an invalid size hint, which would give a flow layout
    // nothing to place. The hint given here is returned unchanged for the widget's whole life, so
    // expected positions can be worked out by hand.
    HintWidget(QSize hint, QWidget *parent)
        : QWidget(parent)
        , m_hint(hint)
    {}
    QSize sizeHint() const override { return m_hint; }

private:
    QSize m_hint;
};

// A style whose layout spacing metrics and push-button spacings are fixed
// numbers, for checking where the flow layout takes its gaps from.
class SpacingStyle : public QProxyStyle
{
public:
    // The first number answers both layout spacing metrics, the other two answer the gap between a
    // pair of controls. A metric of -1 says the style has no general spacing, which makes a layout
    // ask for the gap of each pair instead. Fusion is named as the base so that the remaining
    // answers do not depend on the desktop's style.
    SpacingStyle(int metric, int horizontal, int vertical)
        : QProxyStyle(QStringLiteral("Fusion"))
        , m_metric(metric)
        , m_h(horizontal)
        , m_v(vertical)
    {}
    int pixelMetric(PixelMetric pm, const QStyleOption *opt, const QWidget *w) const override
    {
        if (pm == PM_LayoutHorizontalSpacing || pm == PM_LayoutVerticalSpacing)
            return m_metric;
        return QProxyStyle::pixelMetric(pm, opt, w);
    }
    // The control types are ignored, so two neighbours of any kind get the same gap and only the
    // direction matters.
    int layoutSpacing(QSizePolicy::ControlType, QSizePolicy::ControlType, Qt::Orientation o, const QStyleOption *,
                      const QWidget *) const override
    {
        return o == Qt::Horizontal ? m_h : m_v;
    }

private:
    int m_metric;
    int m_h;
    int m_v;
};

// A one-shot HTTP server on 127.0.0.1 that records the request headers and
// answers every request with a fixed HTML page.
class TinyHttpServer : public QObject
{
public:
    // Serves until it is destroyed. Everything runs on the test's own event loop, so a request is
    // answered only while the test waits for something, as loadPage() does.
    explicit TinyHttpServer(const QByteArray &body)
        : m_body(body)
    {
        // Port 0 lets the system choose a free port, so parallel runs do not collide. The number
        // is known only after this call, which is why url() asks the server for it.
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // One newConnection signal can stand for several waiting connections, so the loop
            // takes them until none is left.
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    // A request can arrive in several pieces. The bytes are gathered per socket,
                    // and nothing is answered before the blank line that ends the headers has come
                    // in; a piece that ends earlier just returns and waits for the next readyRead.
                    m_pending[socket] += socket->readAll();
                    const QByteArray request = m_pending.value(socket);
                    if (!request.contains("\r\n\r\n"))
                        return;
                    // Splitting at the line feed leaves a carriage return at the end of each line,
                    // which trimmed() removes. "user-agent:" has 11 characters, so mid(11) is the
                    // value; the comparison is in lower case because header names may be written
                    // in any case.
                    for (const QByteArray &line : request.split('\n')) {
                        if (line.toLower().startsWith("user-agent:"))
                            userAgents.append(QString::fromLatin1(line.mid(11).trimmed()));
                    }
                    // The length is taken from the body, and the connection is announced as
                    // closing, so the client knows where the page ends and does not wait for more.
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\nContent-Length: "
                                  + QByteArray::number(m_body.size()) + "\r\n\r\n" + m_body);
                    // disconnectFromHost() first sends what is still waiting to be written and
                    // closes afterwards, so the answer is not cut short. The disconnected signal
                    // then deletes the socket.
                    socket->disconnectFromHost();
                });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    QUrl url(const QString &path = QStringLiteral("/page.html")) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
    }

    // Gets an entry for each User-Agent line received. Tests compare its size with 1, which also
    // proves that the page was really asked for over the network.
    QStringList userAgents;

private:
    QTcpServer m_server;
    QByteArray m_body;
    QHash<QTcpSocket *, QByteArray> m_pending;
};

// Looks through the top-level widgets of the whole application, so a dialog opened anywhere in the
// called code is noticed. Hidden windows do not count.
bool anyVisibleWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->isVisible())
            return true;
    }
    return false;
}

// The button shows both picture and text through a child label. The first QLabel found is used
// without a check, so a button without one would crash the test. The by-value form returns a null
// pixmap when the label holds none.
QPixmap labelPixmap(const BlackBarButton &button) { return button.findChild<QLabel *>()->pixmap(Qt::ReturnByValue); }

QString labelText(const BlackBarButton &button) { return button.findChild<QLabel *>()->text(); }

} // namespace

// Qt Test runs the private slots in the order they are declared, with initTestCase() once at the
// start and cleanup() after each test. A slot whose name ends in _data fills a table, and the slot
// of the same name without that ending runs once for each row.
class TestFoundationWidgets : public QObject
{
    Q_OBJECT

private:
    QString makeImage(const QString &name, int width, int height, QColor color = Qt::red);
    bool loadPage(LoggingWebPage &page, const QUrl &url);
    bool writeFile(const QString &path, const QByteArray &contents);

    // Shared by the tests that need pictures and deleted with the test object. A picture written
    // under a name already used replaces the earlier one, so tests that need several at a time
    // give them different names.
    QTemporaryDir m_images;

private slots:
    void initTestCase();
    void cleanup();

    // Page numbers
    void formatPageNumber_data();
    void formatPageNumber();

    // Message boxes
    void informationBoxIsAnsweredWithoutWindow();
    void questionBoxAnswers_data();
    void questionBoxAnswers();
    void choiceAndInputDialogs();
    void fileDialogsAreAnswered();
    void recorderRestoresPreviousAnswerer();
    void realBoxesLook();
    void questionBoxEscapeIsNo();
    void popupsAreCentred_data();
    void popupsAreCentred();

    // Bar button
    void barButtonInitialState();
    void barButtonCheckState();
    void barButtonTextReplacesIconAndBack();
    void barButtonIconScaling_data();
    void barButtonIconScaling();
    void barButtonPressOrder();
    void barButtonDisabledIgnoresMouse();
    void barButtonEnabledStateIcons();
    void barButtonHoverStyles();

    // Flow layout
    void flowLayoutPlacesRows();
    void flowLayoutWideItemAlone();
    void flowLayoutSmartSpacingFromItems();
    void flowLayoutItemAccess();
    void flowLayoutEmptySizes();
    void flowLayoutInParentLayout();

    // Logging web page
    void webPageAlertsOfOwnPages_data();
    void webPageAlertsOfOwnPages();
    void webPageIgnoresForeignAlerts();
    void webPageIgnoresForeignFrameInOwnPage();
    void webPageUserAgent();
    void webPageSettings();

    // Safe web views and the link guard
    void safeViewReadsOnlyItsFolders();
    void safeViewSettingsAndPages();
    void safeViewKeptLocalAsksNoHost();
    void safeViewHoldsTheEngineView();
    void safeGraphicsViewReadsOnlyItsFolders();
    void linkGuard_data();
    void linkGuard();
    void safeViewLinksLeaveThroughTheGuard();
    void anAddressTheDesktopCannotOpenIsTold_data();
    void anAddressTheDesktopCannotOpenIsTold();
    void aBrowserOutlivesTheProgram();

    // Overlay and waiting widgets
    void backdropClickClosesPopup();
    void backdropMoveAndResize();
    void backdropPixmap();
    void waitingWidgetFixedWhite();

    // Picture files
    void pngPicturesLoadNoImagePlugin();
    void pngPicturesChild();
};

// Writes a picture of a single colour and returns its path. Because the whole picture has one
// colour, a test can tell which icon is on show by reading one pixel of the label.
QString TestFoundationWidgets::makeImage(const QString &name, int width, int height, QColor color)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(color);
    const QString path = m_images.filePath(name);
    image.save(path, "PNG");
    return path;
}

// Creates the missing parent folders first, since opening a file does not. The result is true only
// when the file opened and the write took the full length of the contents.
bool TestFoundationWidgets::writeFile(const QString &path, const QByteArray &contents)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    return f.write(contents) == contents.size();
}

// The spy is connected before the load starts, so a load that ends inside the call is not missed;
// the wait of up to ten seconds is entered only if no signal has come yet. False covers both a
// timeout and a load that finished with an error.
bool TestFoundationWidgets::loadPage(LoggingWebPage &page, const QUrl &url)
{
    QSignalSpy finished(&page, &LoggingWebPage::loadFinished);
    page.load(url);
    if (finished.isEmpty() && !finished.wait(10000))
        return false;
    return finished.first().first().toBool();
}

void TestFoundationWidgets::initTestCase()
{
    // Without a valid temporary folder makeImage() would have nowhere to write, and the icon tests
    // would fail with misleading results.
    QVERIFY(m_images.isValid());
    EditionConfig::loadForTests(QJsonObject());
    // The data folder lives under the test's own home folder (set by main).
    QVERIFY(FileManager::getAppFolder().startsWith(QDir::homePath()));
}

// An answerer left installed would silently answer the dialogs of the following tests. A recorder
// gives way when it goes out of scope, so this fails only if a test set an answerer by hand and
// did not take it off.
void TestFoundationWidgets::cleanup() { QVERIFY(!MessageBox::hasAnswerer()); }

// ---- Page numbers -------------------------------------------------------------

void TestFoundationWidgets::formatPageNumber_data()
{
    // Four is a minimum width, not a fixed one: 7 is padded with three zeros to 0007, 1234 fills
    // the width exactly, and 12345 keeps its five digits.
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("text");
    QTest::newRow("one digit") << 7 << "0007";
    QTest::newRow("two digits") << 12 << "0012";
    QTest::newRow("full width") << 1234 << "1234";
    QTest::newRow("longer is not truncated") << 12345 << "12345";
    QTest::newRow("zero") << 0 << "0000";
}

void TestFoundationWidgets::formatPageNumber()
{
    QFETCH(int, page);
    QFETCH(QString, text);
    // The leading :: is needed. Inside the class the plain name finds this test slot, which takes
    // no argument, and hides the free function under test.
    QCOMPARE(::formatPageNumber(page), text);
}

// ---- Message boxes ------------------------------------------------------------

void TestFoundationWidgets::informationBoxIsAnsweredWithoutWindow()
{
    // While the recorder lives, a request is answered at once and kept for inspection. Without it
    // the call below would open a modal box and the test would hang, as nobody is there to close
    // it.
    MessageBox::Recorder recorder;
    showInformationBox(QStringLiteral("Alert"), QStringLiteral("Please wait until the current download is complete"));

    QCOMPARE(recorder.count(), 1);
    const MessageBox::Request r = recorder.last();
    QCOMPARE(r.kind, MessageBox::Kind::Information);
    QCOMPARE(r.text, QStringLiteral("Alert"));
    QCOMPARE(r.informativeText, QStringLiteral("Please wait until the current download is complete"));
    QCOMPARE(r.buttons, QStringList{QStringLiteral("Close")});
    QVERIFY(!anyVisibleWindow());
}

void TestFoundationWidgets::questionBoxAnswers_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("result");
    // The number is the index of the button: 0 is Yes, 1 is No, and -1 stands for a box closed
    // without a choice. Index 5 does not exist. Only 0 may give true, so a question that was not
    // clearly answered counts as refused.
    QTest::newRow("yes") << 0 << true;
    QTest::newRow("no") << 1 << false;
    QTest::newRow("closed") << -1 << false;
    QTest::newRow("no such button") << 5 << false;
}

void TestFoundationWidgets::questionBoxAnswers()
{
    QFETCH(int, button);
    QFETCH(bool, result);

    MessageBox::Recorder recorder;
    // The answer has to be queued before the box is asked for, because showQuestionBox() returns
    // only once it has been answered.
    recorder.enqueue(MessageBox::Answer::pick(button));
    const bool answer =
        showQuestionBox(QStringLiteral("Confirm delete"), QStringLiteral("Are you sure you want to delete this note?"),
                        QStringLiteral("Yes"), QStringLiteral("No"));
    QCOMPARE(answer, result);
    QCOMPARE(recorder.count(MessageBox::Kind::Question), 1);
    QCOMPARE(recorder.last().text, QStringLiteral("Confirm delete"));
    QCOMPARE(recorder.last().buttons, (QStringList{QStringLiteral("Yes"), QStringLiteral("No")}));
    QVERIFY(!anyVisibleWindow());
}

void TestFoundationWidgets::choiceAndInputDialogs()
{
    MessageBox::Recorder recorder;
    const QStringList buttons{QStringLiteral("Retry"), QStringLiteral("Continue"), QStringLiteral("Cancel")};

    // Index 1 is the second button, Continue. The box returns this index and not the button's
    // text, so the order of the list is part of the contract with the caller.
    recorder.enqueue(MessageBox::Answer::pick(1));
    QCOMPARE(MessageBox::showChoiceBox(QStringLiteral("Error"), QStringLiteral("Download failed"), buttons, 2), 1);
    QCOMPARE(recorder.last().kind, MessageBox::Kind::Choice);
    QCOMPARE(recorder.last().buttons, buttons);

    // An answer outside the buttons counts as closing the box.
    recorder.enqueue(MessageBox::Answer::pick(3));
    // Three buttons have the indexes 0 to 2, which makes 3 the first value out of range; it comes
    // back as -1, not as 3.
    QCOMPARE(MessageBox::showChoiceBox(QStringLiteral("Error"), QString(), buttons), -1);

    // The flag starts as the opposite of the expected value, here and again before the unanswered
    // call, so the checks prove that getText() wrote it in both cases.
    bool ok = false;
    recorder.enqueue(MessageBox::Answer::typed(QStringLiteral("My notebook")));
    QCOMPARE(
        MessageBox::getText(nullptr, QStringLiteral("Title"), QStringLiteral("Name"), QStringLiteral("Untitled"), &ok),
        QStringLiteral("My notebook"));
    QVERIFY(ok);
    QCOMPARE(recorder.last().kind, MessageBox::Kind::TextInput);
    // For a text input the recorded request carries the suggested text in the directory field, the
    // same field that holds the starting folder for a file dialog.
    QCOMPARE(recorder.last().directory, QStringLiteral("Untitled"));

    // Unanswered: cancelled.
    ok = true;
    QVERIFY(MessageBox::getText(nullptr, QStringLiteral("Title"), QStringLiteral("Name"), QString(), &ok).isEmpty());
    QVERIFY(!ok);
    // Two choice boxes and two text inputs. The request that found no queued answer is recorded
    // like the others.
    QCOMPARE(recorder.count(), 4);
    QVERIFY(!anyVisibleWindow());
}

void TestFoundationWidgets::fileDialogsAreAnswered()
{
    MessageBox::Recorder recorder;
    // The recorder hands back whatever path was queued, so the files named here need not exist and
    // nothing is written to /tmp.
    recorder.enqueue(MessageBox::Answer::path(QStringLiteral("/tmp/out.pdf")));
    QCOMPARE(MessageBox::getSaveFileName(nullptr, QStringLiteral("Save"), QStringLiteral("/tmp"),
                                         QStringLiteral("PDF (*.pdf)")),
             QStringLiteral("/tmp/out.pdf"));
    MessageBox::Request r = recorder.last();
    QCOMPARE(r.kind, MessageBox::Kind::SaveFile);
    QCOMPARE(r.text, QStringLiteral("Save"));
    QCOMPARE(r.directory, QStringLiteral("/tmp"));
    QCOMPARE(r.filter, QStringLiteral("PDF (*.pdf)"));

    recorder.enqueue(MessageBox::Answer::paths({QStringLiteral("/a.png"), QStringLiteral("/b.png")}));
    QCOMPARE(MessageBox::getOpenFileNames(nullptr, QStringLiteral("Images")),
             (QStringList{QStringLiteral("/a.png"), QStringLiteral("/b.png")}));

    recorder.enqueue(MessageBox::Answer::path(QStringLiteral("/c.png")));
    QCOMPARE(MessageBox::getOpenFileName(nullptr, QStringLiteral("Image")), QStringLiteral("/c.png"));

    // Cancelled dialogs give empty results.
    QVERIFY(MessageBox::getOpenFileName(nullptr, QStringLiteral("Image")).isEmpty());
    QVERIFY(MessageBox::getExistingDirectory(nullptr, QStringLiteral("Folder")).isEmpty());
    QVERIFY(MessageBox::getOpenFileNames(nullptr, QStringLiteral("Images")).isEmpty());

    // Cancelled dialogs are recorded too: the two OpenFile requests are the one answered with
    // /c.png and the one left without an answer, and the two OpenFiles requests are made up the
    // same way.
    QCOMPARE(recorder.count(MessageBox::Kind::OpenFile), 2);
    QCOMPARE(recorder.count(MessageBox::Kind::OpenFiles), 2);
    QCOMPARE(recorder.count(MessageBox::Kind::ExistingDirectory), 1);
    QVERIFY(!anyVisibleWindow());
}

void TestFoundationWidgets::recorderRestoresPreviousAnswerer()
{
    QVERIFY(!MessageBox::hasAnswerer());
    int outerCalls = 0;
    // Installed by hand and not through a recorder, so the test can see whether the inner recorder
    // really puts back what was there before it.
    MessageBox::setAnswerer([&outerCalls](const MessageBox::Request &) {
        ++outerCalls;
        return MessageBox::Answer::yes();
    });
    {
        MessageBox::Recorder inner;
        // The default answers requests for which nothing was queued. It says no while the outer
        // answerer says yes, so the result alone tells which of the two was asked.
        inner.setDefault([](const MessageBox::Request &) { return MessageBox::Answer::no(); });
        QVERIFY(!showQuestionBox(QStringLiteral("q"), QString(), QStringLiteral("Yes"), QStringLiteral("No")));
        QCOMPARE(inner.count(), 1);
    }
    QVERIFY(showQuestionBox(QStringLiteral("q"), QString(), QStringLiteral("Yes"), QStringLiteral("No")));
    // Two questions were asked, but the outer answerer saw only the second: 1 proves it was not
    // consulted while the inner recorder was alive.
    QCOMPARE(outerCalls, 1);
    // An empty function takes the answerer off. Unlike a recorder, one set by hand does not leave
    // by itself, and cleanup() would fail the test.
    MessageBox::setAnswerer(MessageBox::Answerer());
    QVERIFY(!MessageBox::hasAnswerer());
}

void TestFoundationWidgets::realBoxesLook()
{
    // The create functions hand the box over to the caller, so a unique_ptr deletes it. The boxes
    // are opened with show(), which returns at once, and not with exec(), which would wait for a
    // user.
    std::unique_ptr<QMessageBox> info(MessageBox::createInformationBox(QStringLiteral("Hi"), QStringLiteral("Ok")));
    QCOMPARE(info->buttons().size(), 1);
    QCOMPARE(info->buttons().first()->text(), QObject::tr("Close"));
    QCOMPARE(info->icon(), QMessageBox::Information);
    info->show();
    // The width is read only after show(), since a message box settles its size when it is shown.
    // Even this very short text must give a box at least 400 wide.
    QVERIFY(info->width() >= 400);
    info->hide();

    std::unique_ptr<QMessageBox> question(MessageBox::createQuestionBox(QStringLiteral("Hi"), QStringLiteral("Sure?"),
                                                                        QStringLiteral("Sì"), QStringLiteral("No")));
    QCOMPARE(question->buttons().size(), 2);
    QCOMPARE(question->button(QMessageBox::Yes)->text(), QStringLiteral("Sì"));
    QCOMPARE(question->button(QMessageBox::No)->text(), QStringLiteral("No"));
    QCOMPARE(question->icon(), QMessageBox::Warning);
    // The short form sets no default button. Yes becomes the default only when the last argument
    // of the longer form, used further down, asks for it.
    QVERIFY(!question->defaultButton());
    question->show();
    QVERIFY(question->width() >= 400);
    question->hide();

    // A question with the information icon and Yes as the default.
    std::unique_ptr<QMessageBox> informed(MessageBox::createQuestionBox(QStringLiteral("Hi"), QString(),
                                                                        QStringLiteral("Sì"), QStringLiteral("No"),
                                                                        MessageBox::Icon::Information, true));
    QCOMPARE(informed->icon(), QMessageBox::Information);
    QCOMPARE(informed->defaultButton(), informed->button(QMessageBox::Yes));
    QCOMPARE(informed->button(QMessageBox::Yes)->text(), QStringLiteral("Sì"));
}

void TestFoundationWidgets::questionBoxEscapeIsNo()
{
    // Shown without exec(): Escape finishes the box and its result is read.
    std::unique_ptr<QMessageBox> question(MessageBox::createQuestionBox(QStringLiteral("Hi"), QStringLiteral("Sure?"),
                                                                        QStringLiteral("Yes"), QStringLiteral("No")));
    question->show();
    QVERIFY(QTest::qWaitForWindowExposed(question.get()));
    // The spy must exist before the key is sent, because the key is handled inside keyClick() and
    // the box finishes there.
    QSignalSpy finished(question.get(), &QDialog::finished);
    QTest::keyClick(question.get(), Qt::Key_Escape);
    QCOMPARE(finished.count(), 1);
    // The result is read through isYes(), the way from a box's raw result to an answer. The next
    // check is the counterpart: it rules out that isYes() simply refuses everything.
    QVERIFY(!MessageBox::isYes(question->result()));
    QVERIFY(MessageBox::isYes(QMessageBox::Yes));
}

// ---- Popup placement -------------------------------------------------------------

void TestFoundationWidgets::popupsAreCentred_data()
{
    QTest::addColumn<int>("over"); // 0: a shown main window, 1: a hidden one, 2: none
    QTest::addColumn<bool>("child");
    QTest::newRow("window over the shown main window") << 0 << false;
    QTest::newRow("window, main window hidden: the screen") << 1 << false;
    QTest::newRow("window, no main window: the screen") << 2 << false;
    QTest::newRow("child over the shown main window") << 0 << true;
}

void TestFoundationWidgets::popupsAreCentred()
{
    QFETCH(int, over);
    QFETCH(bool, child);
    QMainWindow main;
    // The size is chosen so that the middle, (400, 250) in the window's own coordinates, is a
    // whole number; the expected centre further down is built from it.
    main.setGeometry(130, 70, 800, 500);
    if (over == 0) {
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
    }
    // The same popup is either a child inside the main window or a window of its own. That changes
    // the meaning of its position: a child's is relative to the parent, a window's is on the
    // screen.
    QWidget popup(child ? &main : nullptr, child ? Qt::Widget : Qt::Window);
    popup.resize(300, 200);
    if (over == 2)
        PopupPlacement::centreOverMainWindow(&popup);
    else
        PopupPlacement::centreOver(&popup, &main);
    // Over a shown main window the centre is that window's middle on the screen. Otherwise it is
    // the middle of the area left free by panels and docks, not of the full screen.
    const QPoint centre =
        over == 0 ? main.mapToGlobal(QPoint(400, 250)) : QGuiApplication::primaryScreen()->availableGeometry().center();
    // Both centres must be in screen coordinates before they are compared, so a child's position
    // is translated first.
    const QPoint shownCentre = child ? main.mapToGlobal(popup.geometry().center()) : popup.geometry().center();
    // QRect::center() rounds down for even sizes. A 300 by 200 popup placed at (250, 150) inside
    // the window reports (399, 249) where (400, 250) is wanted, one off in each direction, hence
    // the tolerance of 2.
    QVERIFY2((shownCentre - centre).manhattanLength() <= 2,
             qPrintable(QStringLiteral("%1,%2").arg(shownCentre.x()).arg(shownCentre.y())));
    // A QMainWindow object exists in all four rows but is shown only when over is 0. Null in the
    // other rows shows that mainWindow() passes over a hidden one.
    QCOMPARE(PopupPlacement::mainWindow(), over == 0 ? static_cast<QWidget *>(&main) : nullptr);
}

// ---- Bar button ---------------------------------------------------------------

void TestFoundationWidgets::barButtonInitialState()
{
    // The first constructor argument is the enabled state, the second the parent.
    BlackBarButton button(true, nullptr);
    QCOMPARE(button.getId(), QStringLiteral("-1"));
    QVERIFY(!button.isChecked());
    QVERIFY(labelText(button).isEmpty());
    QVERIFY(labelPixmap(button).isNull());
    QCOMPARE(button.cursor().shape(), Qt::PointingHandCursor);
    // The text is compared to the letter, so even a change of spacing in the style sheet fails
    // here and in the hover test, which expects the same string.
    QCOMPARE(button.styleSheet(),
             QStringLiteral("BlackBarButton{ background-color:#414042; border: 1px solid #545355; }"));
    // The selector in the style sheet matches the class name known to Qt's meta-object system. If
    // the class were renamed or lost its Q_OBJECT, the rule would no longer apply and the button
    // would lose its colours.
    QCOMPARE(button.metaObject()->className(), "BlackBarButton");

    button.setId(QStringLiteral("7"));
    QCOMPARE(button.getId(), QStringLiteral("7"));

    // Not checkable: toggling does nothing.
    QSignalSpy toggled(&button, &BlackBarButton::toggled);
    button.setChecked(true);
    button.toggle();
    QVERIFY(!button.isChecked());
    QCOMPARE(toggled.count(), 0);

    BlackBarButton disabled(false, nullptr);
    QVERIFY(!disabled.isEnabled());
    QVERIFY(disabled.cursor().shape() != Qt::PointingHandCursor);
}

void TestFoundationWidgets::barButtonCheckState()
{
    const QString off = makeImage(QStringLiteral("off.png"), 10, 10, Qt::red);
    const QString on = makeImage(QStringLiteral("on.png"), 10, 10, Qt::green);
    BlackBarButton button(true, nullptr);
    // On a button 40 wide a picture of 10 is shown unscaled, as the scaling test shows, so pixel
    // (5, 5) lies in the middle of the icon.
    button.setFixedSize(40, 40);
    button.setIcon(off);
    // The second argument is the icon for the checked state; the one given to setIcon() stays the
    // icon for the unchecked state.
    button.setCheckable(true, on);
    QSignalSpy toggled(&button, &BlackBarButton::toggled);

    button.setChecked(true);
    QVERIFY(button.isChecked());
    QCOMPARE(toggled.count(), 1);
    QCOMPARE(toggled.last().first().toBool(), true);
    QCOMPARE(labelPixmap(button).toImage().pixelColor(5, 5), QColor(Qt::green));

    button.setChecked(true); // same state: nothing
    QCOMPARE(toggled.count(), 1);

    // Turning checkability off keeps the checked flag.
    button.setCheckable(false, QString());
    // The checks from here on show that setChecked() is ignored both ways on a button that is not
    // checkable, so a button can stay checked with no way to uncheck it until it is made checkable
    // again.
    QVERIFY(button.isChecked());
    button.setChecked(false); // not checkable any more: no change
    QVERIFY(button.isChecked());
    QCOMPARE(toggled.count(), 1);
}

void TestFoundationWidgets::barButtonTextReplacesIconAndBack()
{
    const QString icon = makeImage(QStringLiteral("small.png"), 10, 10);
    BlackBarButton button(true, nullptr);
    button.setFixedSize(40, 40);

    button.setIcon(icon);
    // Icon and text share one label, so setting one takes the other away. Calling setIcon() again
    // further down has to clear the text in the same manner.
    button.setText(QStringLiteral("12"));
    QCOMPARE(labelText(button), QStringLiteral("12"));
    QVERIFY(labelPixmap(button).isNull());

    button.setIcon(icon);
    QVERIFY(labelText(button).isEmpty());
    QVERIFY(!labelPixmap(button).isNull());

    button.clearIcon();
    QVERIFY(labelPixmap(button).isNull());

    button.setText(QStringLiteral("3"));
    button.clearText();
    QVERIFY(labelText(button).isEmpty());

    // A path that names no image shows nothing.
    button.setIcon(m_images.filePath(QStringLiteral("missing.png")));
    QVERIFY(labelPixmap(button).isNull());
}

void TestFoundationWidgets::barButtonIconScaling_data()
{
    QTest::addColumn<int>("buttonWidth");
    QTest::addColumn<QSize>("image");
    QTest::addColumn<QSize>("shown");
    // A picture at least half as wide as the button shrinks to one less than half: 40 / 2 - 1 =
    // 19, and 60 / 2 - 1 = 29. One of width 19 is left alone. The shape is kept with the fraction
    // dropped: 64 by 32 at width 19 gives 19 * 32 / 64 = 9.5, shown as 9.
    QTest::newRow("half width is scaled") << 40 << QSize(20, 20) << QSize(19, 19);
    QTest::newRow("narrower stays") << 40 << QSize(19, 19) << QSize(19, 19);
    QTest::newRow("small stays") << 40 << QSize(8, 12) << QSize(8, 12);
    QTest::newRow("large keeps aspect") << 40 << QSize(64, 32) << QSize(19, 9);
    QTest::newRow("tall button") << 60 << QSize(60, 60) << QSize(29, 29);
}

void TestFoundationWidgets::barButtonIconScaling()
{
    QFETCH(int, buttonWidth);
    QFETCH(QSize, image);
    QFETCH(QSize, shown);
    // The size is part of the file name, so each row has a picture of its own and none reads one
    // written by an earlier row.
    const QString path = makeImage(QStringLiteral("scale_%1x%2.png").arg(image.width()).arg(image.height()),
                                   image.width(), image.height());
    BlackBarButton button(true, nullptr);
    // The width is fixed before the icon is set, because the limit for scaling is derived from the
    // button's width.
    button.setFixedSize(buttonWidth, 40);
    button.setIcon(path);
    QCOMPARE(labelPixmap(button).size(), shown);
}

void TestFoundationWidgets::barButtonPressOrder()
{
    BlackBarButton button(true, nullptr);
    button.setFixedSize(40, 40);
    button.setCheckable(true, QString());

    // Both signals write into one list. Two separate spies would give the right counts but could
    // not show which signal came first.
    QStringList order;
    connect(&button, &BlackBarButton::toggled, this, [&order](bool checked) {
        order << (checked ? QStringLiteral("toggled:true") : QStringLiteral("toggled:false"));
    });
    connect(&button, &BlackBarButton::clicked, this, [&order] { order << QStringLiteral("clicked"); });

    QTest::mousePress(&button, Qt::LeftButton);
    // toggled comes before clicked, so a listener to clicked already finds the new checked state.
    // Both are sent on the press; waiting for the release would be too late for this button.
    QCOMPARE(order, (QStringList{QStringLiteral("toggled:true"), QStringLiteral("clicked")}));
    QTest::mouseRelease(&button, Qt::LeftButton);
    QCOMPARE(order.size(), 2); // the release emits nothing
    QTest::mousePress(&button, Qt::LeftButton);
    QCOMPARE(order,
             (QStringList{QStringLiteral("toggled:true"), QStringLiteral("clicked"), QStringLiteral("toggled:false"),
                          QStringLiteral("clicked")}));

    // A plain button reports clicks on the press too.
    BlackBarButton plain(true, nullptr);
    QSignalSpy clicked(&plain, &BlackBarButton::clicked);
    QTest::mousePress(&plain, Qt::LeftButton);
    QCOMPARE(clicked.count(), 1);
}

void TestFoundationWidgets::barButtonDisabledIgnoresMouse()
{
    // The parent counts presses, which makes visible whether the button kept an event or let it
    // pass.
    PressCounter parent;
    parent.resize(100, 100);
    auto *button = new BlackBarButton(false, &parent);
    button->setGeometry(10, 10, 40, 40);
    button->setCheckable(true, QString());
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));

    QSignalSpy clicked(button, &BlackBarButton::clicked);
    QSignalSpy toggled(button, &BlackBarButton::toggled);
    QTest::mousePress(button, Qt::LeftButton);
    QTest::mouseRelease(button, Qt::LeftButton);
    QCOMPARE(clicked.count(), 0);
    QCOMPARE(toggled.count(), 0);
    QVERIFY(!button->isChecked());
    QCOMPARE(parent.presses, 1); // the press travelled on to the parent

    // Once enabled, the button takes the press itself: its own count rises to 1 while the parent's
    // stays at 1 from before.
    button->setEnabled(true);
    QTest::mousePress(button, Qt::LeftButton);
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(parent.presses, 1);
}

void TestFoundationWidgets::barButtonEnabledStateIcons()
{
    const QString normal = makeImage(QStringLiteral("normal.png"), 10, 10, Qt::red);
    const QString grey = makeImage(QStringLiteral("grey.png"), 10, 10, Qt::gray);
    const QString checkedIcon = makeImage(QStringLiteral("checked.png"), 10, 10, Qt::green);
    const QString other = makeImage(QStringLiteral("other.png"), 10, 10, Qt::blue);
    // Reads the middle pixel of the 10 by 10 icon. Each of the four pictures has a different
    // colour, so the colour names the picture on show.
    auto shownColour = [](const BlackBarButton &b) { return labelPixmap(b).toImage().pixelColor(5, 5); };

    BlackBarButton button(true, nullptr);
    button.setFixedSize(40, 40);
    button.setIcon(normal);

    // Without a disabled icon of its own the button shows the normal one.
    button.setEnabled(false);
    QCOMPARE(shownColour(button), QColor(Qt::red));
    QVERIFY(button.cursor().shape() != Qt::PointingHandCursor);
    button.setEnabled(true);
    QCOMPARE(button.cursor().shape(), Qt::PointingHandCursor);

    button.setDisabledIcon(grey);
    QCOMPARE(shownColour(button), QColor(Qt::red)); // stored only
    // The disabled icon appears only when the state changes from enabled to disabled; storing it
    // left the picture alone, as checked just before.
    button.setEnabled(false);
    QCOMPARE(shownColour(button), QColor(Qt::gray));
    button.setEnabled(true);
    QCOMPARE(shownColour(button), QColor(Qt::red));

    // Enabling a checked button shows the unchecked icon until the next toggle.
    button.setCheckable(true, checkedIcon);
    button.setChecked(true);
    QCOMPARE(shownColour(button), QColor(Qt::green));
    button.setEnabled(false);
    button.setEnabled(true);
    QCOMPARE(shownColour(button), QColor(Qt::red));
    QVERIFY(button.isChecked());

    // setEnabledIcon is shown at the next toggle.
    button.setEnabledIcon(other);
    QCOMPARE(shownColour(button), QColor(Qt::red));
    // The button is still checked at this point, so the toggle unchecks it and brings up the icon
    // for the enabled, unchecked state, which is the blue one by now.
    button.toggle();
    QVERIFY(!button.isChecked());
    QCOMPARE(shownColour(button), QColor(Qt::blue));
}

void TestFoundationWidgets::barButtonHoverStyles()
{
    const QString normal = QStringLiteral("BlackBarButton{ background-color:#414042; border: 1px solid #545355; }");
    const QString hover = QStringLiteral("BlackBarButton{background-color:#545355; border: 1px solid #656566}");
    BlackBarButton button(true, nullptr);
    button.resize(40, 40);

    // Enter and leave are sent straight to the button and handled before sendEvent() returns, so
    // the result does not depend on where the real pointer happens to be.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(&button, &enter);
    QCOMPARE(button.styleSheet(), hover);
    // While the mouse is held down the button goes back to the normal look, and the release brings
    // the hover look again because no leave event has come in between.
    QTest::mousePress(&button, Qt::LeftButton);
    QCOMPARE(button.styleSheet(), normal);
    QTest::mouseRelease(&button, Qt::LeftButton);
    QCOMPARE(button.styleSheet(), hover);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&button, &leave);
    QCOMPARE(button.styleSheet(), normal);

    // Disabled: enter changes nothing.
    button.setEnabled(false);
    QApplication::sendEvent(&button, &enter);
    QCOMPARE(button.styleSheet(), normal);
}

// ---- Flow layout --------------------------------------------------------------

void TestFoundationWidgets::flowLayoutPlacesRows()
{
    // The numbers are the outer margin, the gap between items in a row and the gap between rows.
    FlowLayout layout(10, 10, 10);
    QList<QSpacerItem *> items;
    for (int i = 0; i < 3; ++i) {
        auto *item = new QSpacerItem(100, 50, QSizePolicy::Fixed, QSizePolicy::Fixed);
        items << item;
        // The layout owns an item once it is added and deletes it at the end. The list only
        // borrows the pointers for reading the geometry, which is fine as long as the layout
        // lives.
        layout.addItem(item);
    }
    QCOMPARE(layout.count(), 3);
    // The second item ends at 10 + 100 + 10 + 100 = 220. The third would end at 330, past the
    // inner edge of 310, and starts a new row. The height is then 10 + 50 + 10 + 50 + 10 = 130.
    QCOMPARE(layout.heightForWidth(320), 130);
    QVERIFY(layout.hasHeightForWidth());

    layout.setGeometry(QRect(0, 0, 320, 200));
    // The second item starts at 10 + 100 + 10 = 120, and the second row at 10 + 50 + 10 = 70.
    QCOMPARE(items[0]->geometry(), QRect(10, 10, 100, 50));
    QCOMPARE(items[1]->geometry(), QRect(120, 10, 100, 50));
    QCOMPARE(items[2]->geometry(), QRect(10, 70, 100, 50));

    // Wide enough for all three on one row: 10 + 3 * 100 + 2 * 10 + 10 = 340.
    QCOMPARE(layout.heightForWidth(341), 70);
    // heightForWidth only measures: the items keep their places.
    QCOMPARE(items[2]->geometry(), QRect(10, 70, 100, 50));

    // A rectangle that does not start at the origin.
    layout.setGeometry(QRect(5, 7, 320, 200));
    // The whole arrangement moves by the rectangle's corner: 10 + 5 = 15 across, 10 + 7 = 17 down,
    // and the second row at 70 + 7 = 77.
    QCOMPARE(items[0]->geometry(), QRect(15, 17, 100, 50));
    QCOMPARE(items[2]->geometry(), QRect(15, 77, 100, 50));
}

void TestFoundationWidgets::flowLayoutWideItemAlone()
{
    FlowLayout layout(10, 10, 10);
    auto *small = new QSpacerItem(100, 50, QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto *wide = new QSpacerItem(500, 40, QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto *after = new QSpacerItem(100, 50, QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The wide item goes in first although it needs 500 and only 300 are free between the margins.
    // An item that opens a row must not be wrapped, or an empty row would come before it.
    layout.addItem(wide);
    layout.addItem(small);
    layout.addItem(after);
    layout.setGeometry(QRect(0, 0, 320, 400));
    QCOMPARE(wide->geometry(), QRect(10, 10, 500, 40));  // alone, not shrunk
    // A row is as high as its own tallest item: the first is 40 high, so the second starts at 10 +
    // 40 + 10 = 60.
    QCOMPARE(small->geometry(), QRect(10, 60, 100, 50)); // next row
    QCOMPARE(after->geometry(), QRect(120, 60, 100, 50));
    QCOMPARE(layout.heightForWidth(320), 60 + 50 + 10);
}

void TestFoundationWidgets::flowLayoutSmartSpacingFromItems()
{
    // The parent's style has no general spacing, so the layout must turn to the style of its
    // items, with 7 across and 3 down. The styles are declared before the widgets because
    // setStyle() does not take ownership and a style has to outlive the widgets that use it.
    SpacingStyle parentStyle(-1, 0, 0);
    SpacingStyle itemStyle(0, 7, 3);

    QWidget parent;
    parent.setStyle(&parentStyle);
    auto *layout = new FlowLayout(&parent, 0, -1, -1);
    QCOMPARE(layout->horizontalSpacing(), -1);
    QCOMPARE(layout->verticalSpacing(), -1);

    QList<HintWidget *> widgets;
    for (int i = 0; i < 3; ++i) {
        auto *w = new HintWidget(QSize(40, 20), &parent);
        w->setStyle(&itemStyle);
        layout->addWidget(w);
        // A new child widget counts as hidden until show() is called, and Qt treats the layout
        // item of a hidden widget as empty, without size or position. The parent itself need not
        // be shown.
        w->show();
        widgets << w;
    }
    // 40 + 7 + 40 = 87 fits into 90 columns; the third goes to a new row.
    layout->setGeometry(QRect(0, 0, 90, 100));
    // The second widget starts at 40 + 7 = 47, and the second row at 20 + 3 = 23.
    QCOMPARE(widgets[0]->geometry(), QRect(0, 0, 40, 20));
    QCOMPARE(widgets[1]->geometry(), QRect(47, 0, 40, 20));
    QCOMPARE(widgets[2]->geometry(), QRect(0, 23, 40, 20));

    // The parent's style answers with a spacing: that one is used.
    SpacingStyle spacious(12, 0, 0);
    QWidget other;
    other.setStyle(&spacious);
    FlowLayout *second = new FlowLayout(&other, 0, -1, -1);
    QCOMPARE(second->horizontalSpacing(), 12);
    QCOMPARE(second->verticalSpacing(), 12);

    // Without a parent there is no spacing to ask for.
    FlowLayout orphan(0, -1, -1);
    QCOMPARE(orphan.horizontalSpacing(), -1);

    // Nested in another layout: that layout's spacing.
    QWidget host;
    auto *outer = new QHBoxLayout(&host);
    outer->setSpacing(9);
    auto *nested = new FlowLayout(0, -1, -1);
    // Adding the layout makes the outer one its parent, and that is where a nested flow layout
    // with -1 looks for its gaps.
    outer->addLayout(nested);
    QCOMPARE(nested->horizontalSpacing(), 9);
    QCOMPARE(nested->verticalSpacing(), 9);
}

void TestFoundationWidgets::flowLayoutItemAccess()
{
    FlowLayout layout(0, 0, 0);
    auto *a = new QSpacerItem(10, 10);
    auto *b = new QSpacerItem(20, 20);
    layout.addItem(a);
    layout.addItem(b);

    QCOMPARE(layout.itemAt(0), a);
    QCOMPARE(layout.itemAt(1), b);
    // An index before the first or after the last item gives null and leaves the layout as it is,
    // which callers rely on when they empty a layout by taking items until null comes back.
    QCOMPARE(layout.itemAt(-1), nullptr);
    QCOMPARE(layout.itemAt(2), nullptr);
    QCOMPARE(layout.takeAt(-1), nullptr);
    QCOMPARE(layout.takeAt(2), nullptr);
    QCOMPARE(layout.count(), 2);

    QLayoutItem *taken = layout.takeAt(0);
    QCOMPARE(taken, a);
    // takeAt() gives up ownership of the item, so the caller has to delete it. The item behind it
    // moves up to index 0.
    delete taken;
    QCOMPARE(layout.count(), 1);
    QCOMPARE(layout.itemAt(0), b);
    QCOMPARE(layout.expandingDirections(), Qt::Orientations(Qt::Horizontal));
}

void TestFoundationWidgets::flowLayoutEmptySizes()
{
    FlowLayout empty(10, 10, 10);
    // The expected 19 is one less than the two margins of 10. It is what comes out when the
    // margins are added to a default QSize, which is -1 by -1.
    QCOMPARE(empty.minimumSize(), QSize(19, 19));
    QCOMPARE(empty.sizeHint(), QSize(19, 19));

    FlowLayout filled(10, 10, 10);
    // The widest and the tallest item are different ones: the width comes from the first, 100 + 20
    // = 120, and the height from the second, 80 + 20 = 100.
    filled.addItem(new QSpacerItem(100, 50, QSizePolicy::Fixed, QSizePolicy::Fixed));
    filled.addItem(new QSpacerItem(60, 80, QSizePolicy::Fixed, QSizePolicy::Fixed));
    // The largest item in each direction plus the margins.
    QCOMPARE(filled.minimumSize(), QSize(120, 100));
    QCOMPARE(filled.sizeHint(), filled.minimumSize());
}

void TestFoundationWidgets::flowLayoutInParentLayout()
{
    // A flow layout's widgets are laid out and deleted with it, but the
    // widgets themselves stay with their parent.
    QWidget window;
    auto *flow = new FlowLayout(&window, 10, 10, 10);
    // A QPointer turns null when its object is deleted, so the check after the layout is gone
    // shows whether the widgets survived it.
    QPointer<HintWidget> w1 = new HintWidget(QSize(100, 50), &window);
    QPointer<HintWidget> w2 = new HintWidget(QSize(100, 50), &window);
    QPointer<HintWidget> w3 = new HintWidget(QSize(100, 50), &window);
    flow->addWidget(w1);
    flow->addWidget(w2);
    flow->addWidget(w3);
    window.resize(320, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The layout may run only once events are handled after show(), so the position is polled. At
    // a width of 320 the three widgets fall into the same rows as the spacer items in the first
    // layout test.
    QTRY_COMPARE(w3->geometry(), QRect(10, 70, 100, 50));
    QCOMPARE(w2->geometry(), QRect(120, 10, 100, 50));

    delete flow;
    QVERIFY(w1 && w2 && w3);
}

// ---- Logging web page ---------------------------------------------------------

void TestFoundationWidgets::webPageAlertsOfOwnPages_data()
{
    // "file" loads a page stored in the data folder, while "base" and "qrc" write the page in
    // place and give only an address for it, so there the address alone must mark it as the
    // program's own.
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("message");
    QTest::newRow("data folder page") << "file"
                                      << "ready";
    QTest::newRow("empty alert") << "file"
                                 << "";
    QTest::newRow("written in place with a data-folder base") << "base"
                                                              << "documentIsReady";
    QTest::newRow("written in place with a resource base") << "qrc"
                                                           << "textSelection";
}

void TestFoundationWidgets::webPageAlertsOfOwnPages()
{
    QFETCH(QString, where);
    QFETCH(QString, message);

    // The console line is there to show that logged text is not reported as an alert: the count
    // must still be 1. The message is put into the script as it is, so the rows must not contain
    // quotes or backslashes.
    const QByteArray html =
        "<html><body><script>console.log('noise'); alert(\"" + message.toUtf8() + "\");</script></body></html>";
    const QString folder = FileManager::getAppFolder() + QStringLiteral("someone/epubengine/");
    LoggingWebPage page;
    // Connected before anything is loaded, because the page's script raises its alert during the
    // load.
    QSignalSpy alerts(&page, &LoggingWebPage::alert);
    QSignalSpy finished(&page, &LoggingWebPage::loadFinished);

    if (where == QLatin1String("file")) {
        QVERIFY(writeFile(folder + QStringLiteral("index.html"), html));
        QVERIFY(loadPage(page, QUrl::fromLocalFile(folder + QStringLiteral("index.html"))));
    } else {
        const QUrl base = where == QLatin1String("qrc") ? QUrl(QStringLiteral("qrc:/articles/template.html"))
                                                        : QUrl::fromLocalFile(folder);
        QDir().mkpath(folder);
        page.setHtml(QString::fromUtf8(html), base);
        // A page written in place may finish inside setHtml(), so the wait is entered only when no
        // signal has come yet; waiting without this test could time out.
        QVERIFY(finished.count() > 0 || finished.wait(10000));
    }
    QCOMPARE(alerts.count(), 1);
    QCOMPARE(alerts.first().first().toString(), message);

    // Script calls answer synchronously, inside the call.
    page.evaluateJavaScript(QStringLiteral("alert('again');"));
    QCOMPARE(alerts.count(), 2);
    QCOMPARE(alerts.last().first().toString(), QStringLiteral("again"));

    // The program's owners connect by name.
    QObject receiver;
    // A connection by name is checked only at run time and returns false if no signal with exactly
    // this signature exists. deleteLater() merely serves as a slot that any object has; no alert
    // may follow, as the receiver lives on the stack.
    QVERIFY(connect(&page, SIGNAL(alert(QString)), &receiver, SLOT(deleteLater())));
    QVERIFY(!anyVisibleWindow());
}

void TestFoundationWidgets::webPageIgnoresForeignAlerts()
{
    TinyHttpServer server("<html><body><script>alert('foreign');</script></body></html>");
    LoggingWebPage page;
    QSignalSpy alerts(&page, &LoggingWebPage::alert);
    // The page must load properly and still stay silent. If the load failed, the missing alert
    // would prove nothing.
    QVERIFY(loadPage(page, server.url()));
    QCOMPARE(alerts.count(), 0);
    // The script now comes from the program itself, yet its alert is dropped too: the address of
    // the page decides, not who runs the script.
    page.evaluateJavaScript(QStringLiteral("alert('from script');"));
    QCOMPARE(alerts.count(), 0);

    // A file outside the data folder is not one of the program's pages, nor
    // is a path that climbs out of it.
    QTemporaryDir outside;
    const QByteArray html = "<html><body><script>alert('outside');</script></body></html>";
    QVERIFY(writeFile(outside.filePath(QStringLiteral("page.html")), html));
    QVERIFY(loadPage(page, QUrl::fromLocalFile(outside.filePath(QStringLiteral("page.html")))));
    QCOMPARE(alerts.count(), 0);

    QVERIFY(!LoggingWebPage::isOwnPage(QUrl::fromLocalFile(FileManager::getAppFolder() + QStringLiteral("../x.html"))));
    // This sibling folder's name begins with the name of the data folder. cleanPath() drops the
    // final slash, so the suffix joins the name itself; a plain comparison of beginnings without
    // that slash would take it for the program's own.
    QVERIFY(!LoggingWebPage::isOwnPage(
        QUrl::fromLocalFile(QDir::cleanPath(FileManager::getAppFolder()) + QStringLiteral("-evil/x.html"))));
    QVERIFY(!LoggingWebPage::isOwnPage(QUrl(QStringLiteral("about:blank"))));
    QVERIFY(!LoggingWebPage::isOwnPage(QUrl()));
    // The two positive cases rule out that isOwnPage() refuses everything, which would satisfy the
    // checks above as well.
    QVERIFY(LoggingWebPage::isOwnPage(QUrl::fromLocalFile(FileManager::getAppFolder() + QStringLiteral("a/b.html"))));
    QVERIFY(LoggingWebPage::isOwnPage(QUrl(QStringLiteral("qrc:/notebook/notebook/template.html"))));

    // A foreign page written in place with a foreign base.
    QSignalSpy finished(&page, &LoggingWebPage::loadFinished);
    // Nothing is fetched from the server here; its address only becomes the address of the page,
    // and that is enough to make the page foreign.
    page.setHtml(QString::fromUtf8(html), server.url());
    QVERIFY(finished.count() > 0 || finished.wait(10000));
    QCOMPARE(alerts.count(), 0);
    QVERIFY(!anyVisibleWindow());
}

void TestFoundationWidgets::webPageIgnoresForeignFrameInOwnPage()
{
    TinyHttpServer server("<html><body><script>alert('from frame');</script></body></html>");
    const QString path = FileManager::getAppFolder() + QStringLiteral("someone/framed/index.html");
    QVERIFY(writeFile(path,
                      "<html><body><iframe src=\"" + server.url().toString().toUtf8()
                          + "\"></iframe><script>alert('top');</script></body></html>"));
    LoggingWebPage page;
    QSignalSpy alerts(&page, &LoggingWebPage::alert);
    QVERIFY(loadPage(page, QUrl::fromLocalFile(path)));
    // The load ends after the frame's document (and its script) has run.
    QCOMPARE(server.userAgents.size(), 1);
    // The server has seen the request for the frame, so a count of 1 means that the frame's alert
    // was dropped and not that the frame never loaded.
    QCOMPARE(alerts.count(), 1);
    QCOMPARE(alerts.first().first().toString(), QStringLiteral("top"));
}

void TestFoundationWidgets::webPageUserAgent()
{
    TinyHttpServer server("<html><body>hello</body></html>");
    LoggingWebPage page;
    QVERIFY(loadPage(page, server.url()));
    QCOMPARE(server.userAgents.size(), 1);
    const QString agent = server.userAgents.first();
    const QString appName = QCoreApplication::applicationName();
    QVERIFY2(agent.contains(QStringLiteral("DURONA_desktop")), qPrintable(agent));
    // Qt's web engine puts the application's name into the user agent on its own, so the page has
    // to replace it with the fixed name.
    QVERIFY2(!agent.contains(appName), qPrintable(agent));

    // A different application name is replaced just the same.
    const QString saved = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName(QStringLiteral("SomeReader"));
    const QString other = page.evaluateJavaScript(QStringLiteral("navigator.userAgent")).toString();
    // The name belongs to the whole process. It is put back before the checks, since a failing
    // check leaves the function at once and the following tests would run under the wrong name.
    QCoreApplication::setApplicationName(saved);
    QVERIFY2(other.contains(QStringLiteral("DURONA_desktop")), qPrintable(other));
    QVERIFY2(!other.contains(QStringLiteral("SomeReader")), qPrintable(other));
}

void TestFoundationWidgets::webPageSettings()
{
    LoggingWebPage page;
    QVERIFY(!page.testAttribute(LoggingWebPage::Attribute::Plugins));
#ifdef NDEBUG
    // NDEBUG marks a release build. The engine's developer tools are off there and on in other
    // builds, so the expected value depends on how the test was compiled.
    QVERIFY(!page.testAttribute(LoggingWebPage::Attribute::DeveloperExtras));
#else
    QVERIFY(page.testAttribute(LoggingWebPage::Attribute::DeveloperExtras));
#endif
    // A page that needs plugins turns them on itself.
    page.setAttribute(LoggingWebPage::Attribute::Plugins, true);
    QVERIFY(page.testAttribute(LoggingWebPage::Attribute::Plugins));
}

// ---- Safe web views and the link guard ----------------------------------------

namespace {

// A book's page that tries to read a file outside its folder by picture,
// script request and frame, beside its own picture.
QByteArray probingPage(const QString &outside)
{
    // The encoded form keeps spaces or other special characters in the folder's path from breaking
    // the attributes into which it is written.
    const QByteArray far = QUrl::fromLocalFile(outside).toEncoded();
    // The ids let the test measure the pictures afterwards. readFile() is only defined here; the
    // test calls it later. Its request is synchronous, so the text is returned directly, and a
    // refused request comes back as "error" or as an empty text.
    return "<html><body><img id=\"own\" src=\"own.png\"><img id=\"far\" src=\"" + far
        + "/pic.png\">"
          "<iframe id=\"frame\" src=\""
        + far
        + "/secret.txt\"></iframe>"
          "<script>function readFile(u) { try { var x = new XMLHttpRequest(); x.open('GET', u, false); x.send();"
          " return x.responseText; } catch (e) { return 'error'; } }</script></body></html>";
}

// Takes the desktop's place when links are opened. QDesktopServices calls the handler by the name
// of its slot, hence the Q_OBJECT and the public slot; the addresses it receives are kept in the
// order they come.
struct UrlCatcher : QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void handle(const QUrl &url) { urls << url; }
};

} // namespace

void TestFoundationWidgets::safeViewReadsOnlyItsFolders()
{
    QTemporaryDir outside;
    QVERIFY(writeFile(outside.filePath(QStringLiteral("secret.txt")), "SECRET-OF-THE-USER"));
    // Only the width matters here: a picture that was loaded reports a natural width of 8, one
    // that was refused reports 0. Its pixels are never looked at.
    QImage(8, 8, QImage::Format_ARGB32).save(outside.filePath(QStringLiteral("pic.png")));
    const QString book = FileManager::getAppFolder() + QStringLiteral("someone/book/");
    QVERIFY(writeFile(book + QStringLiteral("index.html"), probingPage(outside.path())));
    QVERIFY(writeFile(book + QStringLiteral("own.txt"), "own text"));
    QImage(8, 8, QImage::Format_ARGB32).save(book + QStringLiteral("own.png"));

    SafeWebView view(nullptr, {book});
    QVERIFY(qobject_cast<LoggingWebPage *>(view.page()));
    QSignalSpy finished(&view, &SafeWebView::loadFinished);
    view.load(QUrl::fromLocalFile(book + QStringLiteral("index.html")));
    QVERIFY(finished.wait(10000));
    LoggingWebPage *frame = view.page();
    QCOMPARE(frame->evaluateJavaScript(QStringLiteral("document.getElementById('own').naturalWidth")).toInt(), 8);
    QCOMPARE(frame->evaluateJavaScript(QStringLiteral("document.getElementById('far').naturalWidth")).toInt(), 0);
    const QString secret = QUrl::fromLocalFile(outside.filePath(QStringLiteral("secret.txt"))).toString();
    // The same file is now asked for by script. The page's own folder must not widen to a file
    // elsewhere, nor to one given by an absolute path, which resolves to a file address on this
    // page.
    QVERIFY(!frame->evaluateJavaScript(QStringLiteral("readFile('%1')").arg(secret)).toString().contains("SECRET"));
    QVERIFY(!frame->evaluateJavaScript(QStringLiteral("readFile('/etc/passwd')")).toString().contains("root:"));
    QVERIFY(!frame->toHtml().contains("SECRET"));
    // The HTML of the top document does not include what a frame has loaded, so the frames are
    // searched one by one.
    for (QWebFrame *child : TestWeb::frame(frame)->childFrames())
        QVERIFY(!child->toPlainText().contains("SECRET"));
    QVERIFY(!view.fileAccess()->refused().isEmpty());
    // The address is on the list of refusals, which shows that the file was held back on purpose
    // and not merely missing.
    QVERIFY(view.fileAccess()->refused().contains(secret));

    // Without folders a page reads no local file at all, its own included.
    view.setAllowedFolders(QStringList());
    QVERIFY(!view.fileAccess()->isAllowed(QUrl::fromLocalFile(book + QStringLiteral("own.txt"))));
    QVERIFY(view.fileAccess()->isAllowed(QUrl(QStringLiteral("qrc:/richtext/template.html"))));
}

void TestFoundationWidgets::safeViewSettingsAndPages()
{
    // The page comes from outside with plugins switched on and without a parent. setPage() has to
    // switch them off, and setParent() afterwards lets the view delete the page at its end.
    auto *page = new LoggingWebPage;
    page->setAttribute(LoggingWebPage::Attribute::Plugins, true);
    SafeWebView view(nullptr, {QStringLiteral("/some/book")});
    view.setPage(page);
    page->setParent(&view);
    // A page put in later is made safe the same way, with the view's folders.
    QCOMPARE(view.safePage(), page);
    QVERIFY(view.fileAccess());
    // The access manager is a child of the page it guards, so both end together and a page never
    // outlasts its own limits.
    QCOMPARE(view.fileAccess()->parent(), page);
    QCOMPARE(view.fileAccess()->allowedFolders(), QStringList{QStringLiteral("/some/book")});
    QVERIFY(!page->testAttribute(LoggingWebPage::Attribute::Plugins));
#ifdef NDEBUG
    QVERIFY(!page->testAttribute(LoggingWebPage::Attribute::DeveloperExtras));
#else
    QVERIFY(page->testAttribute(LoggingWebPage::Attribute::DeveloperExtras));
#endif
    view.setAllowedFolders({QStringLiteral("/other")});
    QCOMPARE(view.fileAccess()->allowedFolders(), QStringList{QStringLiteral("/other")});
    // The folders follow into a page put in afterwards.
    auto *second = new LoggingWebPage(&view);
    view.setPage(second);
    // Here the manager is reached through the page and not through the view, so the check holds
    // for the page that was really put in.
    QCOMPARE(SafeWeb::fileAccess(second)->allowedFolders(), QStringList{QStringLiteral("/other")});
}

// A view kept local shows its own files and data written into the page,
// and asks no other host for anything, also with a page put in later.
void TestFoundationWidgets::safeViewKeptLocalAsksNoHost()
{
    // The server listens but never accepts. An attempt to connect would succeed and stay pending,
    // so the absence of connections cannot be explained by a closed port.
    QTcpServer spy;
    QVERIFY(spy.listen(QHostAddress::LocalHost));
    const QString remote = QStringLiteral("http://127.0.0.1:%1/").arg(spy.serverPort());
    const QString folder = FileManager::getAppFolder() + QStringLiteral("someone/notebook/");
    QDir().mkpath(folder);
    QVERIFY(QImage(8, 8, QImage::Format_ARGB32).save(folder + QStringLiteral("own.png")));
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        // 3 by 3 differs from the 8 by 8 file, so the widths measured later cannot be mixed up.
        // The inner block closes the buffer before its bytes are used.
        QImage(3, 3, QImage::Format_ARGB32).save(&buffer, "PNG");
    }
    // Both texts go in through one call of arg(), which replaces them in a single pass, so nothing
    // inside the first can be taken for a placeholder of the second.
    const QString html = QStringLiteral("<img id='own' src='own.png'><img id='inline' src='data:image/png;base64,%1'>"
                                        "<img id='far' src='%2seen.png'><link rel='stylesheet' href='%2seen.css'>")
                             .arg(QString::fromLatin1(png.toBase64()), remote);

    SafeWebView view(nullptr, {folder});
    view.setRemoteAllowed(false);
    // The page is put in after remote access was turned off, so the setting has to be carried over
    // by the view.
    view.setPage(new LoggingWebPage(&view));
    QVERIFY(!view.fileAccess()->remoteAllowed());
    QVERIFY(view.fileAccess()->isAllowed(QUrl(QStringLiteral("qrc:/richtext/template.html"))));
    QSignalSpy finished(&view, &SafeWebView::loadFinished);
    view.setHtml(html, QUrl::fromLocalFile(folder));
    QVERIFY(finished.wait(10000));
    LoggingWebPage *frame = view.page();
    const QString width = QStringLiteral("document.getElementById('%1').naturalWidth");
    QTRY_COMPARE(frame->evaluateJavaScript(width.arg("own")).toInt(), 8);
    QCOMPARE(frame->evaluateJavaScript(width.arg("inline")).toInt(), 3);
    QCOMPARE(frame->evaluateJavaScript(width.arg("far")).toInt(), 0);
    // The request is synchronous and its error is swallowed: only what reaches the server counts.
    frame->evaluateJavaScript(QStringLiteral("try { var x = new XMLHttpRequest(); x.open('GET', '%1asked', false);"
                                             " x.send(); } catch (e) {}")
                                  .arg(remote));
    // Gives a connection that was started after all time to reach the server, and lets events run
    // so that the server notices it. Checking at once could pass too early.
    QTest::qWait(200);
    QVERIFY(!spy.hasPendingConnections());
    QVERIFY(view.fileAccess()->refused().contains(remote + QStringLiteral("seen.png")));

    // Other views may ask the hosts they show.
    SafeWebView open;
    QVERIFY(open.fileAccess()->remoteAllowed());
    QVERIFY(open.fileAccess()->isAllowed(QUrl(remote)));
}

void TestFoundationWidgets::safeViewHoldsTheEngineView()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *view = new SafeWebView(&window, {QStringLiteral("/some/book")});
    layout->addWidget(view);
    // The view is a widget around the engine's own QWebView. The checks that follow fix the ties
    // between the two: the same page, the keyboard focus handed on, and the engine filling the
    // whole view.
    QWebView *engine = TestWeb::view(view);
    QVERIFY(engine);
    QCOMPARE(engine->parentWidget(), view);
    QCOMPARE(view->focusProxy(), engine);
    QCOMPARE(engine->page(), TestWeb::page(view->page()));
    window.resize(320, 240);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(engine->geometry(), view->rect());

    // The engine's reports reach the view's listeners.
    QSignalSpy started(view, &SafeWebView::loadStarted);
    QSignalSpy finished(view, &SafeWebView::loadFinished);
    QSignalSpy changed(view, &SafeWebView::urlChanged);
    view->setHtml(QStringLiteral("<p>shown</p>"), QUrl::fromLocalFile(QStringLiteral("/some/book/")));
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 10000);
    QCOMPARE(started.count(), 1);
    QCOMPARE(finished.at(0).at(0).toBool(), true);
    QCOMPARE(engine->page()->mainFrame()->toPlainText(), QStringLiteral("shown"));
    QCOMPARE(view->page()->toPlainText(), QStringLiteral("shown"));

    // A page deleted while shown gives way to a safe page of the view's at
    // once: the engine never shows a page of its own.
    auto *page = new LoggingWebPage;
    view->setPage(page);
    QCOMPARE(engine->page(), TestWeb::page(page));
    // The page is deleted from outside while the engine still shows it, and the view has to react
    // during the deletion.
    delete page;
    // A QWebView that has no page creates a plain one as soon as it is asked. The engine is asked
    // first, before view->page(), so the replacement must already be in place by now; it carries
    // the view's folders and has plugins off.
    QWebPage *shown = engine->page();
    QVERIFY(view->page());
    QCOMPARE(view->page()->parent(), view);
    QCOMPARE(shown, TestWeb::page(view->page()));
    QVERIFY(view->fileAccess());
    QCOMPARE(view->fileAccess()->allowedFolders(), QStringList{QStringLiteral("/some/book")});
    QVERIFY(!view->page()->testAttribute(LoggingWebPage::Attribute::Plugins));
}

// Repeats the main checks for the variant that lives in a graphics scene. It needs no scene to
// load a page, and again the natural widths tell the picture that was loaded from the one that was
// refused.
void TestFoundationWidgets::safeGraphicsViewReadsOnlyItsFolders()
{
    QTemporaryDir outside;
    QImage(8, 8, QImage::Format_ARGB32).save(outside.filePath(QStringLiteral("pic.png")));
    const QString book = FileManager::getAppFolder() + QStringLiteral("someone/scene/");
    QVERIFY(writeFile(book + QStringLiteral("index.html"), probingPage(outside.path())));
    QImage(8, 8, QImage::Format_ARGB32).save(book + QStringLiteral("own.png"));
    SafeGraphicsWebView view(nullptr, {book});
    QVERIFY(!view.page()->testAttribute(LoggingWebPage::Attribute::Plugins));
    QSignalSpy finished(&view, &SafeGraphicsWebView::loadFinished);
    view.load(QUrl::fromLocalFile(book + QStringLiteral("index.html")));
    QVERIFY(finished.wait(10000));
    LoggingWebPage *frame = view.page();
    QCOMPARE(frame->evaluateJavaScript(QStringLiteral("document.getElementById('own').naturalWidth")).toInt(), 8);
    QCOMPARE(frame->evaluateJavaScript(QStringLiteral("document.getElementById('far').naturalWidth")).toInt(), 0);
}

void TestFoundationWidgets::linkGuard_data()
{
    QTest::addColumn<QString>("url");
    // leaves and leavesWithMail say whether the address may go to the desktop, without and with
    // mail allowed; navigates says whether a page may go there itself. The two questions differ: a
    // local file may be navigated to but never leaves, while a mail address leaves only on request
    // and is no page to go to.
    QTest::addColumn<bool>("leaves");
    QTest::addColumn<bool>("leavesWithMail");
    QTest::addColumn<bool>("navigates");
    QTest::newRow("http") << "http://example.org/a" << true << true << true;
    QTest::newRow("https") << "https://example.org/b?x=1" << true << true << true;
    QTest::newRow("upper-case") << "HTTPS://example.org/c" << true << true << true;
    QTest::newRow("mail") << "mailto:autore@example.org" << false << true << false;
    QTest::newRow("program") << "file:///bin/sh" << false << false << true;
    QTest::newRow("local file") << "file:///etc/passwd" << false << false << true;
    QTest::newRow("made-up scheme") << "myapp://run?cmd=x" << false << false << false;
    QTest::newRow("javascript") << "javascript:alert(1)" << false << false << false;
    QTest::newRow("ftp") << "ftp://example.org/f" << false << false << false;
    // The scheme alone is not enough to leave: without a host the address is refused, although a
    // page may still navigate to it.
    QTest::newRow("no host") << "http:///path" << false << false << true;
    QTest::newRow("empty") << "" << false << false << true;
}

void TestFoundationWidgets::linkGuard()
{
    QFETCH(QString, url);
    QFETCH(bool, leaves);
    QFETCH(bool, leavesWithMail);
    QFETCH(bool, navigates);
    const QUrl link(url, QUrl::TolerantMode);
    QCOMPARE(LinkGuard::mayLeave(link), leaves);
    QCOMPARE(LinkGuard::mayLeave(link, LinkGuard::Mail::Allowed), leavesWithMail);
    QCOMPARE(LoggingWebPage::mayNavigate(link), navigates);

    UrlCatcher catcher;
    // Handlers are kept per scheme, and an empty address has none, so one for local files is
    // installed in that case. The catcher then records whatever is handed on, and no real program
    // is started.
    const QString scheme = link.scheme().isEmpty() ? QStringLiteral("file") : link.scheme().toLower();
    QDesktopServices::setUrlHandler(scheme, &catcher, "handle");
    MessageBox::Recorder boxes;
    // Called without the mail argument, so the mail row is expected to be refused here although it
    // may leave when mail is allowed.
    QCOMPARE(LinkGuard::open(link), leaves);
    QDesktopServices::unsetUrlHandler(scheme);
    QCOMPARE(catcher.urls.size(), leaves ? 1 : 0);
    // A refused address is reported, not dropped in silence.
    QCOMPARE(boxes.count(MessageBox::Kind::Information), leaves ? 0 : 1);
}

void TestFoundationWidgets::safeViewLinksLeaveThroughTheGuard()
{
    const QString book = FileManager::getAppFolder() + QStringLiteral("someone/links/");
    QVERIFY(writeFile(book + QStringLiteral("index.html"),
                      "<html><body><a id=\"web\" href=\"https://example.org/x\">web</a>"
                      "<a id=\"odd\" href=\"myapp://run\">odd</a></body></html>"));
    SafeWebView view(nullptr, {book});
    // From here on a clicked link goes through the guard and does not move the page; mail
    // addresses are refused.
    view.setLinksLeave(LinkGuard::Mail::Refused);
    QSignalSpy finished(&view, &SafeWebView::loadFinished);
    view.load(QUrl::fromLocalFile(book + QStringLiteral("index.html")));
    QVERIFY(finished.wait(10000));
    UrlCatcher web;
    UrlCatcher odd;
    // Both schemes get a handler, so neither link can reach the real desktop and a wrongly opened
    // second one would be seen.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &web, "handle");
    QDesktopServices::setUrlHandler(QStringLiteral("myapp"), &odd, "handle");
    MessageBox::Recorder boxes;
    QSignalSpy clicked(&view, &SafeWebView::linkClicked);
    view.page()->evaluateJavaScript(QStringLiteral("document.getElementById('web').click();"));
    view.page()->evaluateJavaScript(QStringLiteral("document.getElementById('odd').click();"));
    // The signal is sent for the refused link as well. What differs is the outcome: the first
    // address reaches its handler, the second raises one information box.
    QTRY_COMPARE(clicked.count(), 2);
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("myapp"));
    QCOMPARE(web.urls, QList<QUrl>{QUrl(QStringLiteral("https://example.org/x"))});
    QVERIFY(odd.urls.isEmpty());
    QCOMPARE(boxes.count(MessageBox::Kind::Information), 1);
    // The page itself stays where it was.
    QCOMPARE(view.url(), QUrl::fromLocalFile(book + QStringLiteral("index.html")));
}

// A link that leaves through the program's desktop opener: the desktop's
// opener gets the address as its one argument; when there is none, or it
// fails (xdg-open on a desktop without a browser ends with 3), the user is
// told, after the address was handed over.
void TestFoundationWidgets::anAddressTheDesktopCannotOpenIsTold_data()
{
    QTest::addColumn<bool>("present");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<bool>("told");
    QTest::newRow("a browser opens it") << true << 0 << false;
    QTest::newRow("no browser") << true << 3 << true;
    // The exit code has no effect in this row, because no opener script is written at all.
    QTest::newRow("no opener") << false << 0 << true;
}

void TestFoundationWidgets::anAddressTheDesktopCannotOpenIsTold()
{
    QFETCH(bool, present);
    QFETCH(int, exitCode);
    QFETCH(bool, told);
    QTemporaryDir bin;
    QVERIFY(bin.isValid());
    const QString given = bin.filePath(QStringLiteral("given"));
    if (present) {
        QFile opener(bin.filePath(QStringLiteral("xdg-open")));
        QVERIFY(opener.open(QIODevice::WriteOnly));
        // printf repeats its format for each argument, so every one is followed by a bar. Exactly
        // one bar, at the end, later proves that the address came as a single argument. The script
        // then ends with the code of the row.
        opener.write(
            QStringLiteral("#!/bin/sh\nprintf '%s|' \"$@\" > '%1'\nexit %2\n").arg(given).arg(exitCode).toUtf8());
        opener.close();
        QVERIFY(opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    const QByteArray path = qgetenv("PATH");
    // With an opener present, its folder goes first and wins over a real xdg-open. Without one,
    // PATH is that empty folder alone, so none can be found.
    qputenv("PATH", QFile::encodeName(bin.path()) + (present ? ":" + path : QByteArray()));
    DesktopOpener::install();
    MessageBox::Recorder boxes;
    // The spaces, the question mark and the ampersand would be split or interpreted if the address
    // passed through a shell; it has to arrive encoded and whole.
    const QUrl link(QStringLiteral("https://example.org/pagina con spazi?a=1&b=2"));
    const bool handed = LinkGuard::open(link);
    // PATH is put back before the checks, as a failing check ends the function and later tests
    // would inherit the changed value.
    qputenv("PATH", path);
    // Handing over succeeds in all three rows, even without an opener. The failure is learnt later
    // and reaches the user through a box, not through this result.
    QVERIFY(handed);
    if (present)
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(given), 10000);
    // Until the opener's end is heard.
    const QList<DesktopOpener *> openers = qApp->findChildren<DesktopOpener *>(QString(), Qt::FindDirectChildrenOnly);
    // install() runs once for each row, yet only one opener may hang on the application; a second
    // would report a failure twice.
    QCOMPARE(openers.size(), 1);
    // The opener's process object goes away once its end has been handled. Counting boxes earlier
    // could miss the one that reports the failure.
    QTRY_VERIFY_WITH_TIMEOUT(openers.first()->findChildren<QProcess *>().isEmpty(), 10000);
    for (const char *scheme : {"http", "https", "mailto"})
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    QCOMPARE(boxes.count(), told ? 1 : 0);
    if (told) {
        QCOMPARE(boxes.last().kind, MessageBox::Kind::Information);
        QCOMPARE(boxes.last().text, QStringLiteral("The link could not be opened"));
    }
    if (present) {
        QFile file(given);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(file.readAll()), QString::fromUtf8(link.toEncoded()) + QLatin1Char('|'));
    }
}

// An opener that runs the browser in the foreground (xdg-open without a
// desktop) is still running when the program ends: it is let go, not ended.
void TestFoundationWidgets::aBrowserOutlivesTheProgram()
{
    QTemporaryDir bin;
    QVERIFY(bin.isValid());
    const QString pidFile = bin.filePath(QStringLiteral("pid"));
    QFile opener(bin.filePath(QStringLiteral("xdg-open")));
    QVERIFY(opener.open(QIODevice::WriteOnly));
    // $$ is the shell's process number, and exec puts sleep in the shell's place under the same
    // number, so the file names the process that keeps running. Thirty seconds bound its life if
    // the test stops early.
    opener.write(QStringLiteral("#!/bin/sh\necho $$ > '%1'\nexec sleep 30\n").arg(pidFile).toUtf8());
    opener.close();
    QVERIFY(opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(bin.path()) + ":" + path);
    DesktopOpener::install();
    const bool handed = LinkGuard::open(QUrl(QStringLiteral("https://example.org/")));
    qputenv("PATH", path);
    for (const char *scheme : {"http", "https", "mailto"})
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    QVERIFY(handed);
    qint64 pid = 0;
    // The file is read again on each try. It can exist while still empty, because the shell
    // creates it before echo writes; an empty text converts to 0 and the wait goes on.
    QTRY_VERIFY_WITH_TIMEOUT((pid =
                                  [&] {
                                      QFile file(pidFile);
                                      return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().toLongLong() : 0;
                                  }())
                                 > 0,
                             10000);
    // The program's end: the opener goes with the application's children.
    qDeleteAll(qApp->findChildren<DesktopOpener *>(QString(), Qt::FindDirectChildrenOnly));
    // Signal 0 sends nothing and only asks whether the process exists. The answer is stored and
    // the process ended before the check, so a failing test leaves no sleeper behind.
    const bool running = ::kill(pid_t(pid), 0) == 0;
    ::kill(pid_t(pid), SIGTERM);
    QVERIFY(running);
}

// ---- Overlay and waiting widgets ---------------------------------------------

void TestFoundationWidgets::backdropClickClosesPopup()
{
    PressCounter window;
    window.resize(300, 200);
    // Covers the window completely, so a press that got past it would be counted by the window
    // behind.
    auto *backdrop = new TransparentWidget(QStringLiteral("background-color: rgba(65,64,66,87%)"), &window);
    backdrop->setGeometry(0, 0, 300, 200);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QCOMPARE(backdrop->styleSheet(), QStringLiteral("background-color: rgba(65,64,66,87%)"));
    QCOMPARE(backdrop->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    QCOMPARE(backdrop->sizePolicy().verticalPolicy(), QSizePolicy::Expanding);

    QSignalSpy closed(backdrop, &TransparentWidget::closePopup);
    QTest::mousePress(backdrop, Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
    // The popup closes on the release, not on the press, so both halves of the click belong to the
    // backdrop.
    QCOMPARE(closed.count(), 0);
    QCOMPARE(window.presses, 0); // the press does not reach the window behind
    QTest::mouseRelease(backdrop, Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
    QCOMPARE(closed.count(), 1);

    // The style sheet's translucent colour is painted.
    const QImage shot = backdrop->grab().toImage();
    // The colour is only 87 percent opaque, so something of what lies beneath mixes in; 12 steps
    // around red 65 and blue 66 leave room for that.
    const QColor c = shot.pixelColor(10, 10);
    QVERIFY2(qAbs(c.red() - 65) <= 12 && qAbs(c.blue() - 66) <= 12, qPrintable(c.name()));
}

void TestFoundationWidgets::backdropMoveAndResize()
{
    TransparentWidget backdrop(QStringLiteral("background-color: rgba(0,0,0,0)"), nullptr);
    backdrop.resizeWidget(QSize(200, 100));
    QCOMPARE(backdrop.size(), QSize(200, 100));
    // The argument is the size of the area to be centred in: (1000 - 200) / 2 = 400 and (800 -
    // 100) / 2 = 350. The backdrop's own size enters the sum, so it must be resized before it is
    // moved.
    backdrop.moveWidget(QSize(1000, 800));
    QCOMPARE(backdrop.pos(), QPoint(400, 350));

    backdrop.resizeWidget(QSize(201, 101));
    backdrop.moveWidget(QSize(1001, 801));
    QCOMPARE(backdrop.pos(), QPoint(400, 350));

    // Larger than the area: integer division truncates toward zero.
    backdrop.resizeWidget(QSize(301, 101));
    backdrop.moveWidget(QSize(100, 100));
    // (100 - 301) / 2 is -100.5 and becomes -100; (100 - 101) / 2 is -0.5 and becomes 0. Rounding
    // down would give -101 and -1.
    QCOMPARE(backdrop.pos(), QPoint(-100, 0));
}

void TestFoundationWidgets::backdropPixmap()
{
    const QString icon = makeImage(QStringLiteral("select.png"), 16, 16, Qt::white);
    TransparentWidget tile(QStringLiteral("background-color: rgba(75,130,255,70%)"), nullptr);
    tile.setPixmap(icon);
    auto *label = tile.findChild<QLabel *>();
    QVERIFY(label);
    QCOMPARE(label->parentWidget(), &tile);
    QCOMPARE(label->pixmap(Qt::ReturnByValue).size(), QSize(16, 16));
    QCOMPARE(label->alignment(), Qt::Alignment(Qt::AlignCenter));
    // A style sheet without a selector also applies to a widget's children, so the label would
    // paint the translucent blue a second time behind the icon. Its own fully transparent
    // background prevents that.
    QCOMPARE(label->styleSheet(), QStringLiteral("background-color: rgba(255, 255, 255, 0);"));
    QVERIFY(qobject_cast<QHBoxLayout *>(tile.layout()));
}

void TestFoundationWidgets::waitingWidgetFixedWhite()
{
    QWidget host;
    auto *layout = new QHBoxLayout(&host);
    auto *waiting = new WaitingWidget(QSize(110, 130), &host);
    layout->addWidget(waiting);
    // Much larger than the waiting box, so the layout has room to stretch it; the box must keep
    // its size all the same.
    host.resize(600, 500);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));

    QCOMPARE(waiting->size(), QSize(110, 130));
    QCOMPARE(waiting->minimumSize(), QSize(110, 130));
    QCOMPARE(waiting->maximumSize(), QSize(110, 130));
    QCOMPARE(waiting->palette().color(QPalette::Inactive, QPalette::Window), QColor(Qt::white));

    auto *label = waiting->findChild<QLabel *>();
    QVERIFY(label);
    QCOMPARE(label->alignment(), Qt::Alignment(Qt::AlignCenter));
    QCOMPARE(label->size(), QSize(110, 130));
    QMovie *movie = label->movie();
    QVERIFY(movie);
    QCOMPARE(movie->fileName(), IconPaths::getWaitingAnimation());
    // The name of the animation is checked in any case, but whether it plays can be checked only
    // where the file is there to be read.
    if (QFile::exists(IconPaths::getWaitingAnimation())) {
        QVERIFY(movie->isValid());
        QCOMPARE(movie->state(), QMovie::Running);
        // It plays only while it is on screen.
        waiting->hide();
        QCOMPARE(movie->state(), QMovie::NotRunning);
        waiting->show();
        QCOMPARE(movie->state(), QMovie::Running);
        // Created but never shown, so its animation must not have started: construction alone
        // costs no running timer.
        WaitingWidget unshown(QSize(10, 10));
        QCOMPARE(unshown.findChild<QLabel *>()->movie()->state(), QMovie::NotRunning);
    }

    // Away from the centre the box is white.
    const QImage shot = waiting->grab().toImage();
    // The box reaches to pixel (109, 129), so these two points lie just inside opposite corners,
    // clear of the animation in the middle.
    QCOMPARE(shot.pixelColor(2, 2), QColor(Qt::white));
    QCOMPARE(shot.pixelColor(107, 127), QColor(Qt::white));

    host.resize(900, 900);
    // Lets the layout react to the larger host before the size is read again.
    QCoreApplication::processEvents();
    QCOMPARE(waiting->size(), QSize(110, 130));
}

// ---- Picture files ----------------------------------------------------------------

namespace {

// Set by the parent test and looked for by the child's. In an ordinary run it is absent and the
// child's part skips itself.
const char kPngChild[] = "APP_TEST_PNG_CHILD";

} // namespace

void TestFoundationWidgets::pngPicturesLoadNoImagePlugin()
{
    // A process of its own: this one may have loaded the plugins already.
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kPngChild), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    // Starts this same program again. Qt Test takes a function name as argument and runs only that
    // test, so nothing else loads a plugin in the new process first.
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("pngPicturesChild")});
    QVERIFY(child.waitForFinished(60000));
    const QByteArray out = child.readAllStandardOutput() + child.readAllStandardError();
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, out.constData());
    // A skipped test also ends with exit code 0, so the code alone would not show that the child's
    // checks ran. The line is matched to the letter, in Qt Test's plain text format.
    QVERIFY2(out.contains("PASS   : TestFoundationWidgets::pngPicturesChild()"), out.constData());
}

// The child's part: runs only when started by pngPicturesLoadNoImagePlugin().
void TestFoundationWidgets::pngPicturesChild()
{
    if (qEnvironmentVariableIsEmpty(kPngChild))
        QSKIP("runs only as the child of pngPicturesLoadNoImagePlugin");
    const auto mappedPlugins = [] { return TestSupport::mappedFrom("/imageformats/"); };
    // The starting point has to be clean: with a plugin mapped already, the same check after the
    // reading could tell nothing about ImageFiles.
    QVERIFY2(mappedPlugins().isEmpty(), qPrintable(mappedPlugins().join(QLatin1Char(' '))));

    // A picture of the program's own, an icon, and a file of the user's
    // folder whose name ends in capitals.
    const QString resource = QStringLiteral(":/icons/icons/dashboard_mainbar/unknown_user_big.png");
    const QString upper = m_images.filePath(QStringLiteral("PICTURE.PNG"));
    QVERIFY(QFile::copy(resource, upper));
    // These three reads must come before any QImage is built from a file. Qt's own reading loads
    // the plugins, and they stay in the process, so the check that none is mapped would fail for
    // the wrong reason.
    const QImage read = ImageFiles::read(resource);
    const QIcon icon = ImageFiles::icon(QStringLiteral(":/icons/icon/icon-mac.png"));
    const QImage readUpper = ImageFiles::read(upper);
    QVERIFY(!read.isNull());
    QVERIFY(!icon.isNull());
    QCOMPARE(readUpper, read);
    QVERIFY2(mappedPlugins().isEmpty(), qPrintable(mappedPlugins().join(QLatin1Char(' '))));

    // The same pictures as Qt's own reading of the files, which asks the
    // plugins.
    QCOMPARE(read, QImage(resource));
    QCOMPARE(readUpper, QImage(upper));
    const QImage iconFile(QStringLiteral(":/icons/icon/icon-mac.png"));
    // Turning a picture into a pixmap and back can change its pixel format, so it is converted to
    // the file's format before the two are compared.
    QCOMPARE(icon.pixmap(iconFile.size()).toImage().convertToFormat(iconFile.format()), iconFile);
    // The counterpart of the earlier checks: after Qt's own reading the plugins do appear, so the
    // empty lists before were not the result of a search that finds nothing.
    QVERIFY(!mappedPlugins().isEmpty());

    // Not a PNG name: Qt's reading as it is.
    const QString jpeg = m_images.filePath(QStringLiteral("picture.jpg"));
    QVERIFY(QImage(upper).save(jpeg, "JPEG"));
    // Only sizes are compared, as JPEG compression changes the pixels.
    QCOMPARE(ImageFiles::read(jpeg).size(), read.size());
    QCOMPARE(ImageFiles::icon(jpeg).availableSizes(), QIcon(jpeg).availableSizes());
}

// The moc output included at the end is needed because the test class and the address catcher
// declare Q_OBJECT in this source file and not in a header.
APP_TEST_CLASS(TestFoundationWidgets)
APP_TEST_MAIN()

#include "tst_foundation_widgets.moc"
