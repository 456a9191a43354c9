// Areas of a hostile book: addresses and file names of the issue data that
// try to leave the book's folders or the web.
#include "readerfixture.h"

#include "accounts/customcookiejar.h"
#include "accounts/user.h"
#include "foundation/localfileaccessmanager.h"
#include "foundation/messagebox.h"
#include "foundation/safewebview.h"
#include "reader/extracontentdefinition.h"
#include "samplepublisher/demodata.h"

#include <QApplication>
#include <QDesktopServices>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace {

// The code of an issue this class writes for itself, separate from the fixture's own. The folders,
// the database and the reader are all reached through it, so the definitions changed below touch
// this issue only.
const QString kCode = QStringLiteral("HOSTBOOK");

// Receives the addresses the desktop's handler would open.
class HandlerCatcher : public QObject
{
    Q_OBJECT
public:
    // In order of arrival. A test reads both how many there are and the first one.
    QList<QUrl> urls;
    // QDesktopServices::openUrl() hands an address with a registered scheme to this object instead
    // of the desktop, so no browser or program starts. The schemes a test expects to be refused
    // are registered too: if one got through, it would be counted here and not launched. A new
    // scheme in the test rows has to be added here and in the destructor.
    HandlerCatcher()
    {
        for (const char *scheme : {"http", "https", "file", "myapp"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
    }
    // The registration is process-wide and outlives a test function, so it is taken back before
    // the object goes.
    ~HandlerCatcher() override
    {
        for (const char *scheme : {"http", "https", "file", "myapp"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
public slots:
    // Called by its name, given as a string above: renaming it or changing its one QUrl parameter
    // breaks the delivery without a compile error.
    void open(const QUrl &url) { urls << url; }
};

// Wraps one item as the definition column holds it: {"fileName":"sheet.txt"} becomes
// {"items":[{"fileName":"sheet.txt"}]}.
QByteArray definition(const QJsonObject &item)
{
    return QJsonDocument(QJsonObject{{QStringLiteral("items"), QJsonArray{item}}}).toJson(QJsonDocument::Compact);
}

} // namespace

// Tests share one running reader, one issue database and one login. A typical test finds an area
// by type, rewrites its definition with redefine(), emits areaClicked as a click would, and checks
// what came of it: caught addresses, recorded message boxes, copied files or a visible web view. A
// definition stays rewritten after its test, so one that needs certain values sets them itself.
class TestReaderHostileAreas : public QObject
{
    Q_OBJECT
private:
    ReaderFixture f;
    ReaderController *c() const { return f.controller; }

    // Callers append file names directly, so the folder has to end with a separator.
    QString extras() const { return FileManager::getIssueExtrasFolder(kCode); }

    // The first area of a type that opens in a window of its own.
    static QString areaOf(const QString &type)
    {
        for (const QVariantMap &area : IssueManager::getInstance()->getAreas()) {
            if (area.value("extra_type").toString() == type && area.value("view_mode").toString() != "inplace")
                return area.value("id").toString();
        }
        // Empty when the book has no such area; the tests then skip instead of failing.
        return QString();
    }

    // Gives the area a new definition in the book's file and reads the areas again.
    bool redefine(const QString &areaId, const QJsonObject &item, bool embedded)
    {
        // Stays false when the file does not open, the statement fails or no row belongs to the
        // area.
        bool ok = false;
        {
            // A named connection leaves the application's own ones alone. The inner block ends the
            // life of both db and q before removeDatabase(), which would otherwise find the
            // connection still in use.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("hostile"));
            db.setDatabaseName(FileManager::getIssueDbPath(kCode));
            if (db.open()) {
                QSqlQuery q(db);
                q.prepare(QStringLiteral("UPDATE extra_content SET definition = ?, embedded = ? WHERE area_id = ?"));
                q.addBindValue(QString::fromUtf8(definition(item)));
                // The flag is stored as text; QVariant's toBool() reads "false" back as false.
                q.addBindValue(embedded ? QStringLiteral("true") : QStringLiteral("false"));
                q.addBindValue(areaId.toInt());
                // An UPDATE that matches no row still succeeds in SQL, so the affected rows are
                // counted as well.
                ok = q.exec() && q.numRowsAffected() > 0;
                db.close();
            }
        }
        QSqlDatabase::removeDatabase(QStringLiteral("hostile"));
        if (!ok)
            return false;
        // The row was changed behind the manager's back: what it read before is dropped, then read
        // anew from the file.
        IssueManager::getInstance()->clearAreas();
        IssueManager::getInstance()->loadAreas();
        // Reads the flag back through the manager, which shows that the area is still found after
        // the reload. The definition itself is not compared.
        return IssueManager::getInstance()->getArea(areaId).value("embedded").toBool() == embedded;
    }

    // Searches the application's top-level windows, as a click returns no view. Hidden views are
    // passed over, so a closed one that still exists does not count; null means that none is
    // showing.
    static SafeWebView *visibleWebView()
    {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *view = qobject_cast<SafeWebView *>(w); view && view->isVisible())
                return view;
        }
        return nullptr;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(ReaderFixture::writeBook());
        // The second issue is on disk before the reader starts, and becomes the current one before
        // the controller is reset to it.
        SampleBook::IssueSpec spec;
        spec.code = kCode;
        spec.seed = 23;
        spec.pages = ReaderFixture::PageCount;
        QVERIFY(SampleBook::writeIssueFolder(spec, FileManager::getIssueFolder(kCode)));
        QVERIFY(f.start());
        IssueManager::getInstance()->setIssue(kCode);
        f.controller->setMainWindow(f.window.get());
        f.controller->reset();
        f.window->setCentralWidget(f.controller->getMainWidget());
        f.window->show();
        // A login: the names and the cookies of a real session.
        User *user = User::getInstance();
        if (!user->isLoggedIn()) {
            // The spy is there before login() is called, so an answer given within the call is
            // recorded too. In that case wait() sees no further signal and returns false, and the
            // isEmpty() check accepts the login.
            QSignalSpy loggedIn(user, &User::loggedIn);
            user->login(QString::fromUtf8(DemoData::STUDENT.username), QString::fromUtf8(DemoData::STUDENT.password));
            QVERIFY(loggedIn.wait(20000) || !loggedIn.isEmpty());
            // The signal's first argument carries the outcome; its arrival alone is not enough.
            QVERIFY(loggedIn.last().at(0).toBool());
        }
        // A file of the user's beside the book, and one in the issue's folder.
        QVERIFY(QDir().mkpath(extras()));
        // The target of the "../outside.txt" definitions, one level above the extras folder. It
        // has to exist, or a refusal could merely mean that the file was not found. It is closed,
        // and so written out, when the function ends.
        QFile outside(FileManager::getIssueFolder(kCode) + QStringLiteral("outside.txt"));
        QVERIFY(outside.open(QIODevice::WriteOnly));
        outside.write("not an attachment");
    }
    void cleanupTestCase()
    {
        // A failed check returns from its test at once, so a view may still be open and the
        // teacher flag still set: both are put back here.
        if (SafeWebView *view = visibleWebView())
            view->close();
        User::getInstance()->setTeacher(false);
        f.stop();
    }

    void onlyWebAddressesLeave_data()
    {
        // The columns are the area's type, the two parts of its address, and whether the desktop
        // should receive the address.
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("baseUri");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<bool>("leaves");
        QTest::newRow("link to a program") << "link"
                                           << "file:///bin/sh"
                                           << "" << false;
        QTest::newRow("link, made-up scheme") << "link"
                                              << "myapp://run?cmd=rm"
                                              << "" << false;
        QTest::newRow("link to the web") << "link"
                                         << "https://example.org/page"
                                         << "" << true;
        QTest::newRow("slide as a local file") << "slide"
                                               << "file:///etc/passwd"
                                               << "" << false;
        QTest::newRow("slide on the web") << "slide"
                                          << "http://example.org/slides"
                                          << "" << true;
        QTest::newRow("attachment as a local file") << "fileAttachment"
                                                    << "file:///etc/"
                                                    << "passwd" << false;
        QTest::newRow("attachment on the web") << "fileAttachment"
                                               << "https://example.org/"
                                               << "sheet.pdf" << true;
    }
    void onlyWebAddressesLeave()
    {
        QFETCH(QString, type);
        QFETCH(QString, baseUri);
        QFETCH(QString, fileName);
        QFETCH(bool, leaves);
        const QString id = areaOf(type);
        if (id.isEmpty())
            QSKIP("the sample book has no such area");
        QVERIFY(
            redefine(id, QJsonObject{{"baseUri", baseUri}, {"fileName", fileName}, {"serverContent", false}}, false));
        // A new catcher and recorder for each row, in place before the click, so the counts below
        // start from zero.
        HandlerCatcher catcher;
        MessageBox::Recorder answers;
        emit f.screen()->areaClicked(id);
        // Each click ends in exactly one way: one address and no notice, or no address and one
        // notice. An address opened twice fails as well.
        QCOMPARE(catcher.urls.size(), leaves ? 1 : 0);
        if (leaves)
            QCOMPARE(catcher.urls.first(), QUrl(baseUri + fileName, QUrl::TolerantMode));
        // A refused address is reported.
        QCOMPARE(answers.count(MessageBox::Kind::Information), leaves ? 0 : 1);
    }

    void anAttachmentComesOnlyFromTheExtrasFolder()
    {
        const QString id = areaOf(QStringLiteral("fileAttachment"));
        if (id.isEmpty())
            QSKIP("the sample book has no attachment");
        // Read from the extras folder, this name leads to the outside.txt written by
        // initTestCase().
        QVERIFY(redefine(id, QJsonObject{{"fileName", "../outside.txt"}}, true));
        QTemporaryDir folder;
        MessageBox::Recorder answers;
        // A request for a folder would get a real one, so that a wrongly made copy would turn up
        // there. The lambda holds folder by reference, which works because folder is declared
        // first and outlives the recorder.
        answers.setDefault([&folder](const MessageBox::Request &r) {
            return r.kind == MessageBox::Kind::ExistingDirectory ? MessageBox::Answer::path(folder.path())
                                                                 : MessageBox::Answer::pick(0);
        });
        emit f.screen()->areaClicked(id);
        QVERIFY(QDir(folder.path()).entryList(QDir::Files).isEmpty());
        // The refusal comes before the user is asked where to save.
        QCOMPARE(answers.count(MessageBox::Kind::ExistingDirectory), 0);
        QCOMPARE(answers.count(MessageBox::Kind::Information), 1);
    }

    void anAttachmentOverAFileOfTheSameNameAsks()
    {
        const QString id = areaOf(QStringLiteral("fileAttachment"));
        if (id.isEmpty())
            QSKIP("the sample book has no attachment");
        QFile source(extras() + QStringLiteral("sheet.txt"));
        QVERIFY(source.open(QIODevice::WriteOnly));
        source.write("the book's sheet");
        // Closed before the click, so that the text is on disk when the copy is made.
        source.close();
        QVERIFY(redefine(id, QJsonObject{{"fileName", "sheet.txt"}}, true));
        QTemporaryDir folder;
        const QString copy = folder.filePath(QStringLiteral("sheet.txt"));
        QFile mine(copy);
        QVERIFY(mine.open(QIODevice::WriteOnly));
        mine.write("the user's own file");
        mine.close();
        // Reads the file anew at each call. One that cannot be opened gives an empty array, which
        // equals neither of the expected texts.
        auto contents = [&copy] {
            QFile file(copy);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };

        // Kept: the user's file stays as it was.
        MessageBox::Recorder answers;
        // Answers are queued in the order of the boxes: first the folder, then whether to replace
        // the file.
        answers.enqueue(MessageBox::Answer::path(folder.path()));
        answers.enqueue(MessageBox::Answer::no());
        emit f.screen()->areaClicked(id);
        QCOMPARE(answers.count(MessageBox::Kind::Question), 1);
        // Request 0 is the folder chooser, request 1 the question.
        QCOMPARE(answers.requests().at(1).text, QStringLiteral("A file with this name already exists"));
        QCOMPARE(contents(), QByteArray("the user's own file"));

        // Replaced.
        answers.enqueue(MessageBox::Answer::path(folder.path()));
        answers.enqueue(MessageBox::Answer::yes());
        emit f.screen()->areaClicked(id);
        // The recorder serves both clicks and its counts add up: one question from each makes 2.
        QCOMPARE(answers.count(MessageBox::Kind::Question), 2);
        QCOMPARE(contents(), QByteArray("the book's sheet"));
        QCOMPARE(answers.count(MessageBox::Kind::Information), 0);
    }

    void aWebContentStaysInTheExtrasFolder_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("indexFile");
        QTest::addColumn<bool>("shown");
        // The one row that stays inside, which shows that the refusals below are not due to web
        // contents failing in general.
        QTest::newRow("its own folder") << "web/"
                                        << "index.html" << true;
        QTest::newRow("folder above") << "../"
                                      << "outside.txt" << false;
        // The folder name alone is harmless; the index file does the climbing.
        // web/../../outside.txt leaves web, then the extras folder, and ends at the existing
        // outside.txt.
        QTest::newRow("index above") << "web"
                                     << "../../outside.txt" << false;
        QTest::newRow("far above") << "../../../../../etc"
                                   << "passwd" << false;
    }
    void aWebContentStaysInTheExtrasFolder()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, indexFile);
        QFETCH(bool, shown);
        const QString id = areaOf(QStringLiteral("html"));
        if (id.isEmpty())
            QSKIP("the sample book has no web content");
        // Written for every row, so that no row depends on an earlier one.
        QVERIFY(QDir().mkpath(extras() + QStringLiteral("web")));
        QFile page(extras() + QStringLiteral("web/index.html"));
        QVERIFY(page.open(QIODevice::WriteOnly));
        page.write("<html><body>own page</body></html>");
        page.close();
        QVERIFY(redefine(id, QJsonObject{{"fileName", fileName}, {"indexFile", indexFile}}, true));
        // A view left from before would be taken for the result of this click.
        if (SafeWebView *open = visibleWebView())
            open->close();
        emit f.screen()->areaClicked(id);
        SafeWebView *view = visibleWebView();
        QCOMPARE(view != nullptr, shown);
        // For the refused rows the missing view is the whole result; the checks below need one.
        if (!view)
            return;
        // The page reads its issue's extras and nothing else.
        QCOMPARE(view->fileAccess()->allowedFolders(), QStringList{QDir::cleanPath(extras())});
        QVERIFY(
            !view->fileAccess()->isAllowed(QUrl::fromLocalFile(FileManager::getIssueFolder(kCode) + "outside.txt")));
        QVERIFY(!view->fileAccess()->isAllowed(QUrl::fromLocalFile(FileManager::getAppFolder() + "credentials.json")));
        QVERIFY(!view->page()->testAttribute(LoggingWebPage::Attribute::Plugins));
        view->close();
    }

    void aDigitalTestStaysInItsFolder()
    {
        const QString id = areaOf(QStringLiteral("quizora"));
        if (id.isEmpty())
            QSKIP("the sample book has no digital test");
        QVERIFY(redefine(id, QJsonObject{{"fileName", "../../"}, {"indexFile", "outside.txt"}}, true));
        if (SafeWebView *open = visibleWebView())
            open->close();
        MessageBox::Recorder answers;
        // The button is found by its caption, not by a fixed position.
        answers.setDefault([](const MessageBox::Request &r) {
            return MessageBox::Answer::pick(r.buttons.indexOf(QStringLiteral("Take")));
        });
        emit f.screen()->areaClicked(id);
        // The choice box did come up, so the click got as far as "Take" and the missing view is
        // the answer to that choice.
        QCOMPARE(answers.count(MessageBox::Kind::Choice), 1);
        QVERIFY(!visibleWebView());
    }

    // The assignment page gets the login's cookies in a jar of its own; no
    // later page of the test view sees them.
    void theAssignmentsCookiesStayWithIt()
    {
        const QString id = areaOf(QStringLiteral("quizora"));
        if (id.isEmpty())
            QSKIP("the sample book has no digital test");
        // A teacher's login (made in initTestCase).
        User *user = User::getInstance();
        QVERIFY(user->isLoggedIn());
        // The session was opened with DemoData::STUDENT; only this flag makes it a teacher's. It
        // is taken back at the end, or by cleanupTestCase() when the test leaves early.
        user->setTeacher(true);
        MessageBox::Recorder answers;
        answers.setDefault([](const MessageBox::Request &r) {
            return MessageBox::Answer::pick(r.buttons.indexOf(QStringLiteral("Assign")));
        });
        emit f.screen()->areaClicked(id);
        QCOMPARE(answers.count(MessageBox::Kind::Choice), 1);
        // indexOf() gives -1 for a caption that is not there, so the button's presence is checked
        // by itself.
        QVERIFY(answers.requests().at(0).buttons.contains(QStringLiteral("Assign")));
        SafeWebView *view = visibleWebView();
        QVERIFY(view);
        // Kept to compare addresses after the view has closed; it is not dereferenced from then
        // on, as the page may be gone.
        LoggingWebPage *assignment = view->page();
        QVERIFY(qobject_cast<CustomCookieJar *>(assignment->networkAccessManager()->cookieJar()));
        // With no folder allowed, the assignment page has no local files to read.
        QVERIFY(view->fileAccess()->allowedFolders().isEmpty());
        view->close();

        // The next page of the view: an HTML content of the book.
        const QString html = areaOf(QStringLiteral("html"));
        if (html.isEmpty())
            QSKIP("the sample book has no web content");
        // The index file is the one written by aWebContentStaysInTheExtrasFolder(); Qt Test runs
        // the slots in the order of their declaration.
        QVERIFY(redefine(html, QJsonObject{{"fileName", "web/"}, {"indexFile", "index.html"}}, true));
        emit f.screen()->areaClicked(html);
        view = visibleWebView();
        QVERIFY(view);
        // The view may make a new page or use the old one again with another jar. Either will do,
        // as long as the login's jar is not the one in use.
        QVERIFY(view->page() != assignment
                || !qobject_cast<CustomCookieJar *>(view->page()->networkAccessManager()->cookieJar()));
        QVERIFY(!qobject_cast<CustomCookieJar *>(view->page()->networkAccessManager()->cookieJar()));
        view->close();
        User::getInstance()->setTeacher(false);
    }

    // The failure warnings of forms and personalised PDF files name the
    // empty fields, never the user's names.
    void formWarningsNameNoUser()
    {
        const QString id = areaOf(QStringLiteral("form"));
        if (id.isEmpty())
            QSKIP("the sample book has no form");
        // The user's names are there, the form's file name is not.
        const QString username = User::getInstance()->getUsername();
        // Every string contains the empty one, so an empty name would make the check of the log
        // lines below fail on any line.
        QVERIFY(!username.isEmpty());
        QVERIFY(redefine(id, QJsonObject{{"fileName", ""}}, false));
        TestSupport::LogRecorder log;
        HandlerCatcher catcher;
        emit f.screen()->areaClicked(id);
        QVERIFY(catcher.urls.isEmpty());
        // Both texts have to be in the log first: without the warning, the loop below would have
        // nothing to prove.
        QVERIFY(log.contains(QStringLiteral("Empty fields:")));
        QVERIFY(log.contains(QStringLiteral("file name")));
        for (const QString &line : log.messages())
            QVERIFY2(!line.contains(username), qPrintable(line));
    }
};

// Both Q_OBJECT classes are declared in this source file and not in a header, so their moc output
// is included at its end.
APP_TEST_CLASS(TestReaderHostileAreas)
#include "tst_hostileareas.moc"
