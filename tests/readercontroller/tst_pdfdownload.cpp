// The personalised PDF download against the sample publisher, for a user
// logged in with the names the stamping service needs.
#include "readerfixture.h"

#include "foundation/messagebox.h"
#include "testsupport/fulldisk.h"
#include "testsupport/publisher.h"

#include "samplepublisher/demodata.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTemporaryDir>

// Clicks a PDF area of the open issue and follows the download from the question for a path,
// through the request to the sample publisher, to the saved file or the error message. The area
// id, the fixture and the login are set up once in initTestCase and shared by the tests. A test
// first prepares the publisher's reply or fault and the message box answers, and only then emits
// areaClicked, since the click starts the whole chain. The publisher is shared too, so the route
// set here is taken away again at the end.
class TestReaderPdfDownload : public QObject
{
    Q_OBJECT
private:
    ReaderFixture f;
    QString pdfAreaId;
    ReaderController *c() const { return f.controller; }
    // Searches by text and finds hidden boxes too, so a test can ask isVisible() after the
    // download has ended. It gives null when no box has that text, so call it only after a click
    // has opened one.
    QMessageBox *downloadBox() const
    {
        for (QMessageBox *box : f.screen()->findChildren<QMessageBox *>()) {
            if (box->text() == QStringLiteral("Attendere"))
                return box;
        }
        return nullptr;
    }
    static void answerPdf(SamplePublisher &publisher, int status, const std::string &body)
    {
        // The path is a regular expression here, hence the escaped dot, while requestsTo() and
        // requestCount() below take the plain path. The handler captures status and body by value
        // because it runs after this function has returned.
        publisher.handle(SamplePublisher::Server::Plain, SamplePublisher::Method::Get, "/pdfstamper/pdfstamper\\.php",
                         [status, body](const SamplePublisher::Request &, SamplePublisher::Response &res) {
                             res.status = status;
                             res.set_content(body, "application/pdf");
                         });
    }

private slots:
    void initTestCase()
    {
        QVERIFY(f.start());
        f.openIssue();
        // Areas shown in place are passed over. The loop does not stop at a match, so the last
        // fitting area is the one used.
        for (const QVariantMap &area : IssueManager::getInstance()->getAreas()) {
            if (area.value("extra_type").toString() == QLatin1String("pdf")
                && area.value("view_mode").toString() != QLatin1String("inplace"))
                pdfAreaId = area.value("id").toString();
        }
        QVERIFY(!pdfAreaId.isEmpty());
        // The names come from the login answer.
        User *user = User::getInstance();
        // The spy must exist before login() is called, or a signal emitted during that call would
        // be lost. wait() reacts only to a new signal, so the isEmpty() check accepts one that
        // came earlier.
        QSignalSpy loggedIn(user, &User::loggedIn);
        user->login(QString::fromUtf8(DemoData::STUDENT.username), QString::fromUtf8(DemoData::STUDENT.password));
        QVERIFY(loggedIn.wait(20000) || !loggedIn.isEmpty());
        QVERIFY(loggedIn.last().at(0).toBool());
    }
    void cleanupTestCase()
    {
        TestSupport::publisher().removeRoute(SamplePublisher::Server::Plain, SamplePublisher::Method::Get,
                                             "/pdfstamper/pdfstamper\\.php");
        f.stop();
        UserTestAccess::setUsername(QStringLiteral("reader"));
    }

    void aStampedPdfIsSavedWhereTheUserChose()
    {
        SamplePublisher &publisher = TestSupport::publisher();
        publisher.clearRequests();
        const std::string pdf = "%PDF-1.4 stamped for the reader\n%%EOF\n";
        answerPdf(publisher, 200, pdf);
        QTemporaryDir folder;
        MessageBox::Recorder answers;
        // The path has no suffix, yet the file is expected as questionario.pdf, so this also
        // covers the added extension. The queued answer serves the first request, and the default
        // picks button 0 for later ones, such as the closing message.
        answers.enqueue(MessageBox::Answer::path(folder.filePath("questionario")));
        answers.setDefault([](const MessageBox::Request &) { return MessageBox::Answer::pick(0); });
        emit f.screen()->areaClicked(pdfAreaId);
        QVERIFY(downloadBox()->isVisible());
        const QString saved = folder.filePath("questionario.pdf");
        // The file alone is not enough to wait for, as the waiting box may close at a different
        // moment; both must hold before the content is read.
        QVERIFY(TestSupport::waitUntil([&] { return QFile::exists(saved) && !downloadBox()->isVisible(); }));
        QFile file(saved);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray::fromStdString(pdf));
        // Request 0 is the question for the path and request 1 the outcome, so two requests must
        // have been recorded before at(1) is read.
        QVERIFY(TestSupport::waitUntil([&] { return answers.count() >= 2; }));
        QCOMPARE(answers.requests().at(1).text, QStringLiteral("File scaricato correttamente"));
        // The names went into the query as values of their own.
        const auto requests = publisher.requestsTo("/pdfstamper/pdfstamper.php");
        QCOMPARE(int(requests.size()), 1);
        const QString query = QString::fromStdString(requests.at(0).query);
        QVERIFY2(query.contains(QStringLiteral("firstname=") + QString::fromUtf8(DemoData::STUDENT.firstName)),
                 qPrintable(query));
        QVERIFY(query.contains(QStringLiteral("username=") + QString::fromUtf8(DemoData::STUDENT.username)));
    }

    void aFailedDownloadIsReportedAndWritesNothing()
    {
        SamplePublisher &publisher = TestSupport::publisher();
        // The body is not empty, so the failure has to be recognised by the status and not by
        // missing data.
        answerPdf(publisher, 500, "stamping failed");
        QTemporaryDir folder;
        MessageBox::Recorder answers;
        answers.enqueue(MessageBox::Answer::path(folder.filePath("questionario.pdf")));
        answers.setDefault([](const MessageBox::Request &) { return MessageBox::Answer::pick(0); });
        emit f.screen()->areaClicked(pdfAreaId);
        QVERIFY(TestSupport::waitUntil([&] { return answers.count() >= 2; }));
        QCOMPARE(answers.requests().at(1).text, QStringLiteral("Impossibile scaricare il pdf"));
        QVERIFY(!downloadBox()->isVisible());
        QVERIFY(QDir(folder.path()).entryList(QDir::Files).isEmpty());
    }

    // A disk too full for the PDF: the user is told, and no file, whole or
    // cut short, is left where the user chose.
    void aFullDiskIsReportedAndWritesNothing()
    {
        QTemporaryDir folder;
        // Declared after folder, so it is destroyed first, while the directory it works on still
        // exists.
        TestSupport::FullDisk disk(folder.path());
        if (!disk.isMounted())
            QSKIP(qPrintable(disk.whyNot()));
        QVERIFY(disk.fill(0));
        SamplePublisher &publisher = TestSupport::publisher();
        // The reply is 9 + 262144 + 7 = 262160 bytes, too much to sit unnoticed in a small write
        // buffer, so the lack of space has to show while saving.
        answerPdf(publisher, 200, "%PDF-1.4 " + std::string(256 * 1024, 'x') + "\n%%EOF\n");
        MessageBox::Recorder answers;
        answers.enqueue(MessageBox::Answer::path(folder.filePath("questionario.pdf")));
        answers.setDefault([](const MessageBox::Request &) { return MessageBox::Answer::pick(0); });
        emit f.screen()->areaClicked(pdfAreaId);
        QVERIFY(TestSupport::waitUntil([&] { return answers.count() >= 2; }));
        QCOMPARE(answers.requests().at(1).text, QStringLiteral("Impossibile salvare il pdf"));
        QVERIFY(!downloadBox()->isVisible());
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList());
    }

    void cancellingTheDownloadLeavesNoFile()
    {
        SamplePublisher &publisher = TestSupport::publisher();
        SamplePublisher::Fault stall;
        // The stalled reply keeps the download open, which leaves time to cancel it.
        stall.stall = true;
        publisher.setFault("/pdfstamper/pdfstamper\\.php", stall);
        QTemporaryDir folder;
        MessageBox::Recorder answers;
        answers.enqueue(MessageBox::Answer::path(folder.filePath("questionario.pdf")));
        TestSupport::LogRecorder log;
        emit f.screen()->areaClicked(pdfAreaId);
        QVERIFY(downloadBox()->isVisible());
        // Waits until the publisher has the request, so that the click interrupts a running
        // download and not one still to be sent.
        QVERIFY(TestSupport::waitUntil([&] { return publisher.requestCount("/pdfstamper/pdfstamper.php") > 0; }));
        // The checks after the click do not wait: the box must be hidden and the log line written
        // before click() returns.
        downloadBox()->buttons().at(0)->click();
        QVERIFY(!downloadBox()->isVisible());
        QVERIFY(log.contains(QStringLiteral("ReaderController::savePdf() NULL reply!")));
        // Gives a late write 100 ms to appear before the folder is checked.
        QTest::qWait(100);
        QVERIFY(QDir(folder.path()).entryList(QDir::Files).isEmpty());
        publisher.clearFaults();
    }
};

APP_TEST_CLASS(TestReaderPdfDownload)
#include "tst_pdfdownload.moc"
