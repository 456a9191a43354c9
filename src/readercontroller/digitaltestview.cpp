// Digital tests: the choice of what to do with a test, the test page in the
// test web view, the assignment page of the class-management server and the
// report of the last attempt.
#include "readercontroller/digitaltestview.h"

#include "readercontroller/readercontroller.h"
#include "readercontroller/readercontrollerlog.h"

#include "accounts/customcookiejar.h"
#include "accounts/sso.h"
#include "accounts/user.h"
#include "annotations/contentsave.h"
#include "annotations/customstyle.h"
#include "extras/quizorasdbmanager.h"
#include "foundation/editionconfig.h"
#include "foundation/filemanager.h"
#include "foundation/localfileaccessmanager.h"
#include "foundation/loggingwebpage.h"
#include "foundation/messagebox.h"
#include "foundation/pathguard.h"
#include "foundation/safewebview.h"
#include "issuedata/catalogmanager.h"
#include "issuedata/issuemanager.h"
#include "reader/extracontentdefinition.h"
#include "sync/sync.h"

#include <QDebug>
#include <QDir>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QStyle>
#include <QTimer>
#include <QUrl>

namespace {

QString queryValue(const QString &text, const QByteArray &kept = QByteArray())
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text, kept));
}

// The page an address names, whatever its query, fragment or doubled
// slashes.
QString pageOf(const QUrl &url) { return url.scheme().toLower() + QLatin1Char(':') + QDir::cleanPath(url.path()); }

} // namespace

DigitalTestView::DigitalTestView(QObject *parent)
    : QObject(parent)
{}

void DigitalTestView::makeView()
{
    // The hidden web view in which digital tests run, made the first time a
    // page is shown in it: the reader opens without the web engine. Its
    // pages need no plugins; each load names the folder its page may read.
    if (testWebView)
        return;
    testWebView = new SafeWebView();
    testWebView->setViewStyle(new CustomStyle());
    testWebPage = new LoggingWebPage();
    testWebView->setPage(testWebPage);
    connect(testWebPage, &LoggingWebPage::alert, this, &DigitalTestView::alertReceived);
}

DigitalTestView::~DigitalTestView()
{
    if (testWebView) {
        if (testWebView->isVisible())
            testWebView->close();
        QStyle *style = testWebView->style();
        delete testWebView;
        testWebView = nullptr;
        // The view does not own the style it was given.
        if (dynamic_cast<CustomStyle *>(style))
            delete style;
    }
    if (testWebPage) {
        delete testWebPage;
        testWebPage = nullptr;
    }
}

void DigitalTestView::chooseQuizoraAction(const QVariantMap &area)
{
    const QString pageId = area.value(QStringLiteral("page_id")).toString();
    const QString areaId = area.value(QStringLiteral("id")).toString();
    const bool teacher = User::getInstance()->canSeeTeacherContents();
    const bool hasReport = !QuizorasDbManager::getInstance()->getLastReport(pageId, areaId).isEmpty();
    QStringList buttons;
    if (teacher)
        buttons << ReaderController::tr("Assign");
    const int take = buttons.size();
    buttons << ReaderController::tr("Take");
    buttons << ReaderController::tr("Cancel");
    const int show = hasReport ? buttons.size() : -1;
    if (hasReport)
        buttons << ReaderController::tr("Show");
    // No escape button: only a button closes the choice.
    const int chosen =
        MessageBox::showChoiceBox(ReaderController::tr("Choose what to do with this test"), QString(), buttons, -1);
    if (chosen == take)
        openQuizoraTest(areaId);
    else if (hasReport && chosen == show)
        showLastQuizoraReport(pageId, areaId);
    else if (teacher && chosen == 0)
        assignQuizoraTest(area);
}

void DigitalTestView::assignQuizoraTest(const QVariantMap &area)
{
    const QString pageId = area.value(QStringLiteral("page_id")).toString();
    const QString areaId = area.value(QStringLiteral("id")).toString();
    const QString issueId =
        CatalogManager::getInstance()->getIssueIdByIssueCode(area.value(QStringLiteral("issueCode")).toString());
    const QString resourceId = QString::number(QuizorasDbManager::testResourceId(pageId, areaId));
    const QByteArray keep(":/");
    const QString link =
        QStringLiteral("crquizora://") + issueId + QLatin1Char('/') + pageId + QLatin1Char('/') + areaId;
    const QString address = EditionConfig::getNewActivityUrl() + QStringLiteral("url_redirect=")
        + queryValue(Sync::homePageUrl(), keep) + QStringLiteral("&id_res=") + queryValue(resourceId)
        + QStringLiteral("&res_name=") + queryValue(area.value(QStringLiteral("title")).toString())
        + QStringLiteral("&link=") + queryValue(link, keep) + QStringLiteral("&expiry_date=")
        + QStringLiteral("&resource_url=") + queryValue(link, keep);
    // The login cookies go with the page's requests, the address carries
    // no user data. The assignment page has a page and a cookie jar of its
    // own (a copy of the login's): no later page of the view gets them.
    makeView();
    auto *page = new LoggingWebPage(testWebView);
    testWebView->setPage(page);
    testWebView->fileAccess()->setCookieJar(SSO::getInstance()->getCookieJar());
    testWebView->setAllowedFolders(QStringList());
    testWebView->setWindowModality(Qt::ApplicationModal);
    testWebView->load(QUrl(address, QUrl::TolerantMode));
    testWebView->showMaximized();
}

void DigitalTestView::openQuizoraTest(const QString &areaId)
{
    const QVariantMap area = IssueManager::getInstance()->getArea(areaId);
    const QJsonObject item = extraContentFirstItem(area);
    QString folder = item.value(QStringLiteral("fileName")).toString();
    if (folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    const QString start = item.value(QStringLiteral("indexFile")).toString();
    // The names come from the issue data: the test stays inside the issue's
    // folder of digital tests and reads nothing outside it.
    const QString extras = FileManager::getIssueExtrasFolder(area.value(QStringLiteral("issueCode")).toString());
    const QString tests = PathGuard::canonicalFolderInside(
        extras, extras + EditionConfig::getInteractiveTestsFolderName(), "ReaderController::openQuizoraTest()");
    if (tests.isEmpty())
        return;
    QString path = PathGuard::safeJoin(tests, folder, "ReaderController::openQuizoraTest()");
    if (!path.isEmpty() && !start.isEmpty())
        path = PathGuard::safeJoin(path, start, "ReaderController::openQuizoraTest()");
    if (path.isEmpty())
        return;
    quizoraPageId = area.value(QStringLiteral("page_id")).toString();
    quizoraAreaId = area.value(QStringLiteral("id")).toString();
    testView({tests});
    quizoraUrl = QUrl::fromLocalFile(path);
    testWebView->setWindowModality(Qt::ApplicationModal);
    testWebView->load(quizoraUrl);
    testWebView->showMaximized();
}

void DigitalTestView::showLastQuizoraReport(const QString &pageId, const QString &areaId)
{
    const QString report = QuizorasDbManager::getInstance()->getLastReport(pageId, areaId);
    testView(QStringList());
    testWebView->setWindowModality(Qt::ApplicationModal);
    testWebView->setHtml(report, QUrl());
    testWebView->showMaximized();
}

void DigitalTestView::alertReceived(QString message)
{
    if (message.toLower() != QLatin1String("quizora_done") || !testWebView)
        return;
    // Only the end of a test opened with openQuizoraTest is stored: a
    // repeated announcement would store a record that names no test.
    if (quizoraPageId.isEmpty() || quizoraAreaId.isEmpty()) {
        qCWarning(lcReaderController) << "Test end without an open test ignored";
        return;
    }
    LoggingWebPage *frame = testWebView->page();
    // The view may show another page by now (the test was left without
    // handing it in): only the test page that was opened hands in a result.
    if (pageOf(frame->url()) != pageOf(quizoraUrl)) {
        qCWarning(lcReaderController) << "Test end from a page that is not the open test ignored";
        return;
    }
    const QVariant result = frame->evaluateJavaScript(QStringLiteral("exportResult();"));
    const QVariant report = frame->evaluateJavaScript(QStringLiteral("exportReport();"));
    if (!result.isValid() || !report.isValid()) {
        qCWarning(lcReaderController) << "Test end without a result or a report ignored";
        return;
    }
    QString syncId;
    const bool stored =
        QuizorasDbManager::getInstance()->insertTest(quizoraPageId, quizoraAreaId, result.toString(), report.toString(),
                                                     IssueManager::getInstance()->getIssueCode(), syncId);
    quizoraPageId.clear();
    quizoraAreaId.clear();
    quizoraUrl.clear();
    if (!stored) {
        ContentSave::showFailure();
        return;
    }
    // Handed in: the view waits, untouchable, while the result goes to the
    // server. The rest runs once the page's alert has returned.
    handInSyncId = syncId;
    handInSending = false;
    testWebView->setEnabled(false);
    testWebView->setCursor(Qt::WaitCursor);
    QTimer::singleShot(0, this, &DigitalTestView::deliverHandIn);
}

void DigitalTestView::deliverHandIn()
{
    if (handInSyncId.isEmpty())
        return;
    QuizorasDbManager *store = QuizorasDbManager::getInstance();
    // The end of a send comes back here once the store's signal is over.
    connect(store, &QuizorasDbManager::sent, this, &DigitalTestView::deliverHandIn,
            Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection));
    // A send that began before the result was stored does not take it:
    // the next one does.
    if (store->isBusy())
        return;
    if (!handInSending) {
        handInSending = true;
        store->sendAll();
        // Offline, nothing is sent.
        if (store->isBusy())
            return;
    }
    disconnect(store, &QuizorasDbManager::sent, this, &DigitalTestView::deliverHandIn);
    finishHandIn(store->isSent(handInSyncId));
}

void DigitalTestView::finishHandIn(bool delivered)
{
    handInSyncId.clear();
    handInSending = false;
    testWebView->unsetCursor();
    testWebView->setEnabled(true);
    testWebView->close();
    const QString again = ReaderController::tr("To see the report again, click the test on the page and choose Show.");
    showInformationBox(ReaderController::tr("Test handed in"),
                       (delivered ? ReaderController::tr("Your answers have been sent to the class server.")
                                  : ReaderController::tr("Your answers are saved on this computer, but the class "
                                                         "server could not be reached: they will be sent as soon "
                                                         "as it can be."))
                           + QLatin1Char(' ') + again);
}

SafeWebView *DigitalTestView::testView(const QStringList &folders)
{
    // A page put in for one load (an assignment's, with its own cookies) is
    // a child of the view and goes when the test page comes back.
    makeView();
    if (testWebView->page() != testWebPage)
        testWebView->setPage(testWebPage);
    testWebView->setAllowedFolders(folders);
    return testWebView;
}
