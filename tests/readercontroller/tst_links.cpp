// Link, attachment, form and personalised-PDF areas of the sample book.
#include "readerfixture.h"

#include "foundation/messagebox.h"
#include "reader/extracontentdefinition.h"

#include <QAbstractButton>
#include <QDesktopServices>
#include <QJsonObject>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTemporaryDir>

// Receives the addresses the desktop's handler would open.
class LinkCatcher : public QObject
{
    Q_OBJECT
public:
    // Kept in order of arrival and never emptied, so a test can compare the whole list.
    QList<QUrl> urls;
    LinkCatcher()
    {
        // The handlers are process-wide and call "open" by its name through the meta-object, which
        // is why open() has to be a slot taking a QUrl.
        for (const char *scheme : {"http", "https", "file"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
    }
    ~LinkCatcher() override
    {
        // The same schemes as in the constructor, so that no handler keeps pointing at a destroyed
        // catcher. Tests therefore hold the catcher as a local object.
        for (const char *scheme : {"http", "https", "file"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
public slots:
    void open(const QUrl &url) { urls << url; }
};

class TestReaderLinks : public QObject
{
    Q_OBJECT
private:
    // One fixture and one open issue serve all tests of the class; each test makes its own
    // catcher, recorders and folder.
    ReaderFixture f;
    ReaderController *c() const { return f.controller; }
    IssueManager *issue() const { return IssueManager::getInstance(); }

    // Takes the first match in the order of getAreas() and passes over areas shown in place.
    // Without a match the map is empty, which callers check before they click.
    QVariantMap firstArea(const QString &extraType) const
    {
        for (const QVariantMap &area : issue()->getAreas()) {
            if (area.value("extra_type").toString() == extraType && area.value("view_mode").toString() != "inplace")
                return area;
        }
        return QVariantMap();
    }
    // Recognises the box by its exact text among all descendants of the screen; null when there is
    // none with that text.
    QMessageBox *downloadBox() const
    {
        for (QMessageBox *box : f.screen()->findChildren<QMessageBox *>()) {
            if (box->text() == QStringLiteral("Attendere"))
                return box;
        }
        return nullptr;
    }
    // A box not made yet is not shown either.
    bool downloadBoxShown() const
    {
        QMessageBox *box = downloadBox();
        return box && box->isVisible();
    }

private slots:
    void initTestCase()
    {
        // QVERIFY returns on failure, so no issue is opened on a fixture that did not start.
        QVERIFY(f.start());
        f.openIssue();
    }
    void cleanupTestCase() { f.stop(); }

    void aLinkOpensItsAddress()
    {
        const QVariantMap area = firstArea(QStringLiteral("link"));
        QVERIFY(!area.isEmpty());
        const QJsonObject item = extraContentFirstItem(area);
        // Installed before the click, otherwise the address would go to the real desktop handler.
        LinkCatcher catcher;
        QSignalSpy inhibit(c(), &ReaderController::inhibitRichText);
        emit f.screen()->areaClicked(area.value("id").toString());
        // An item with server content must send nothing to the desktop; any other sends its
        // baseUri exactly once, parsed as tolerantly as here. The rich-text signal is expected in
        // both cases.
        if (item.value("serverContent").toBool())
            QVERIFY(catcher.urls.isEmpty());
        else
            QCOMPARE(catcher.urls, QList<QUrl>{QUrl(item.value("baseUri").toString(), QUrl::TolerantMode)});
        QCOMPARE(inhibit.count(), 1);
        QCOMPARE(inhibit.at(0).at(0).toBool(), true);
    }

    void anAttachmentIsOpenedOrCopied()
    {
        const QVariantMap area = firstArea(QStringLiteral("fileAttachment"));
        QVERIFY(!area.isEmpty());
        const QJsonObject item = extraContentFirstItem(area);
        LinkCatcher catcher;
        MessageBox::Recorder answers;
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        // An attachment that is not embedded goes to the desktop handler, without a question to
        // the user. The rest of the test is about embedded ones, which are copied.
        if (!area.value("embedded").toBool()) {
            emit f.screen()->areaClicked(area.value("id").toString());
            QCOMPARE(catcher.urls.size(), 1);
            QCOMPARE(answers.count(), 0);
            return;
        }
        const QString source =
            FileManager::getIssueExtrasFolder(ReaderFixture::issueCode()) + item.value("fileName").toString();
        QVERIFY(QFile::exists(source));
        // Cancelled: nothing is copied.
        answers.enqueue(MessageBox::Answer::cancel());
        // Each click takes the next queued answer, so the answer has to be queued first. The
        // recorder's count runs on over the whole test.
        emit f.screen()->areaClicked(area.value("id").toString());
        QCOMPARE(answers.count(), 1);
        QCOMPARE(answers.requests().at(0).kind, MessageBox::Kind::ExistingDirectory);
        QVERIFY(QDir(folder.path()).entryList(QDir::Files).isEmpty());
        answers.enqueue(MessageBox::Answer::path(folder.path()));
        emit f.screen()->areaClicked(area.value("id").toString());
        // The copy keeps just the file name: a source "a/b.zip" is expected as "b.zip" directly in
        // the chosen folder.
        const QString copy = QDir(folder.path()).filePath(QFileInfo(source).fileName());
        QVERIFY(QFile::exists(copy));
        QCOMPARE(QFileInfo(copy).size(), QFileInfo(source).size());
        QVERIFY(catcher.urls.isEmpty());
    }

    void aFormWithoutTheUsersNamesOpensNothing()
    {
        const QVariantMap area = firstArea(QStringLiteral("form"));
        QVERIFY(!area.isEmpty());
        LinkCatcher catcher;
        TestSupport::LogRecorder log;
        // The form needs the user's names, which are empty here. The logged message shows that the
        // click was handled and refused, not simply missed.
        emit f.screen()->areaClicked(area.value("id").toString());
        QVERIFY(catcher.urls.isEmpty());
        QVERIFY(log.contains(QStringLiteral(
            "ReaderController::areaClicked() could not open URL because one or more fields are empty!")));
    }

    void aPdfWithoutTheUsersNamesIsNotRequested()
    {
        const QVariantMap area = firstArea(QStringLiteral("pdf"));
        QVERIFY(!area.isEmpty());
        QTemporaryDir folder;
        MessageBox::Recorder answers;
        TestSupport::LogRecorder log;
        // The save dialog cancelled: nothing at all.
        answers.enqueue(MessageBox::Answer::cancel());
        // The first click asks one question, the save dialog, which becomes request 0.
        emit f.screen()->areaClicked(area.value("id").toString());
        QCOMPARE(answers.count(), 1);
        QCOMPARE(answers.requests().at(0).kind, MessageBox::Kind::SaveFile);
        QVERIFY(!downloadBoxShown());

        // A destination, but no names to stamp: the failure box, no file.
        answers.enqueue(MessageBox::Answer::path(folder.filePath("report.PDF")));
        // The second click asks twice: the save dialog (request 1) takes the path, the failure box
        // (request 2) takes this pick. With the cancelled dialog that makes 3 requests. The queue
        // order has to match the order of the questions.
        answers.enqueue(MessageBox::Answer::pick(0));
        emit f.screen()->areaClicked(area.value("id").toString());
        QCOMPARE(answers.count(), 3);
        QCOMPARE(answers.requests().at(2).text, QStringLiteral("Impossibile scaricare il pdf"));
        // The warning names the empty fields, not the user.
        QVERIFY(log.contains(QStringLiteral("Empty fields: firstname, lastname")));
        QVERIFY(!log.contains(QStringLiteral("\"reader\"")));
        QVERIFY(!downloadBoxShown());
        QVERIFY(QDir(folder.path()).entryList(QDir::Files).isEmpty());
    }

    void theDownloadBoxOffersOnlyCancel()
    {
        // Made in a quiet moment after the first page, or at the first
        // download.
        c()->prepareTools();
        // The box is looked up after prepareTools(), which has to have made it by then; no
        // download is started in this test.
        QMessageBox *box = downloadBox();
        QVERIFY(box);
        QCOMPARE(box->buttons().size(), 1);
        QCOMPARE(box->buttons().at(0)->text(), QStringLiteral("Annulla"));
        box->show();
        // Clicking a button of a QMessageBox closes it, so the box must be hidden right after the
        // click.
        box->buttons().at(0)->click();
        QVERIFY(!box->isVisible());
    }
};

APP_TEST_CLASS(TestReaderLinks)
#include "tst_links.moc"
