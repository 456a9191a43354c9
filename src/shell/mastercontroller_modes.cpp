// The master controller's switching between the dashboard, the page reader,
// the article view, the digital tests and the EPUB reader.

#include "shell/mastercontroller.h"

#include "accounts/notifications.h"
#include "articles/richtextcontroller.h"
#include "articles/richtextmainwidget.h"
#include "articles/richtexttoolbar.h"
#include "downloads/issuedownloadmanager.h"
#include "epub/epubreader.h"
#include "foundation/editionconfig.h"
#include "foundation/messagebox.h"
#include "issuedata/catalogmanager.h"
#include "issuedata/issuemanager.h"
#include "platform/memorytrim.h"
#include "platform/modules.h"
#include "readercontroller/readercontroller.h"
#include "readerscreen/readermainwidget.h"
#include "readerscreen/toolbar/readertoolbar.h"
#include "shell/appmainwindow.h"
#include "shell/dashboard/dashboardcontroller.h"
#include "shell/dashboard/dashboardmainwidget.h"
#include "shell/idlesteps.h"
#include "sync/sync.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPixmapCache>
#include <QPointer>
#include <QScreen>
#include <QStackedWidget>
#include <QToolBar>
#include <QtDebug>

#include <functional>

void MasterController::installToolBar(QToolBar *toolBar)
{
    if (m_currentToolBar)
        m_mainWindow->removeToolBar(m_currentToolBar);
    m_currentToolBar = toolBar;
    if (!toolBar)
        return;
    m_mainWindow->addToolBar(static_cast<Qt::ToolBarArea>(m_toolBarArea), toolBar);
    toolBar->show();
}

void MasterController::makeReaderController()
{
    if (!m_reader) {
        m_reader = new ReaderController(this);
        m_reader->setPageRenderer(m_pageRenderer);
        m_reader->setIssueDownloadManager(m_issueDownloadManager);
        connect(m_reader, &ReaderController::showDashboard, this,
                static_cast<void (MasterController::*)()>(&MasterController::showDashboard));
        connect(m_reader, &ReaderController::showRichtext, this, &MasterController::showRichtext);
        connect(m_reader, &ReaderController::inhibitRichText, this, &MasterController::inhibitRichText);
    }
}

QSize MasterController::readerScreenSize() const
{
    // The screens' room less the reader's tool bar above or below them (a
    // tool bar shown there now gives its room back). Unknown before the
    // window is shown, and for a tool bar at a side.
    const auto area = static_cast<Qt::ToolBarArea>(m_toolBarArea);
    if (!m_reader || !m_screens || !m_mainWindow || !m_mainWindow->isVisible()
        || (area != Qt::TopToolBarArea && area != Qt::BottomToolBarArea))
        return {};
    QSize size = m_screens->size();
    if (m_currentToolBar && m_currentToolBar->isVisible() && m_mainWindow->toolBarArea(m_currentToolBar) == area)
        size.rheight() += m_currentToolBar->height();
    size.rheight() -= m_reader->getToolBar()->sizeHint().height();
    return size;
}

void MasterController::placeReaderScreen()
{
    // Added to the screens only when it is to be shown: adding it repaints
    // the screen on top.
    if (m_screens->indexOf(m_reader->getMainWidget()) < 0)
        m_screens->addWidget(m_reader->getMainWidget());
}

void MasterController::keepUnshownReaderScreen()
{
    // The screen and its tool bar belong to the window that shows them; made
    // ahead and never shown they are no window's, and go with the reader.
    const QPointer<ReaderController> reader = m_reader;
    const QPointer<QWidget> screen = m_reader->getMainWidget();
    const QPointer<QWidget> toolBar = m_reader->getToolBar();
    connect(this, &QObject::destroyed, [reader, screen, toolBar] {
        if (!screen || screen->parent())
            return;
        delete reader.data();
        delete screen.data();
        if (toolBar && !toolBar->parent())
            delete toolBar.data();
    });
}

namespace {

// The web and media modules, tens of MB mapped, are loaded (on workers) at
// the first input that comes once a book's first page is shown: a pointer
// that moves, a press, a key, the wheel. Until then the page is all there
// is to see and nothing of them is needed; from that input to the click
// that opens an article or a recorder is longer than their loading, so
// their first web view or player does not wait for them. What else waits
// for an input (then) is called too.
class ModulesOnFirstInput : public QObject
{
public:
    ModulesOnFirstInput(QObject *parent, std::function<void()> then)
        : QObject(parent)
        , m_then(std::move(then))
    {
        qApp->installEventFilter(this);
    }
    ~ModulesOnFirstInput() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseMove:
        case QEvent::MouseButtonPress:
        case QEvent::KeyPress:
        case QEvent::Wheel:
        case QEvent::TouchBegin:
        case QEvent::TabletPress:
            if (!m_done) {
                m_done = true;
                Modules::preload("webkit");
                Modules::preload("multimedia");
                if (m_then)
                    m_then();
                deleteLater();
            }
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_done = false;
    std::function<void()> m_then;
};

} // namespace

void MasterController::prepareReaderAhead()
{
    if (m_reader || m_readerAhead || !m_mainWindow || !m_screens)
        return;
    // The controller, then its screen's widgets, each in a quiet moment of
    // the dashboard: nothing of it is shown until a book is opened.
    m_readerAhead = new IdleSteps(m_mainWindow, 300,
                                  {[this] {
                                       makeReaderController();
                                       keepUnshownReaderScreen();
                                   },
                                   [this] {
                                       if (m_reader)
                                           m_reader->prepareScreen();
                                   }},
                                  this);
}

void MasterController::afterFirstPage()
{
    if (m_modulesOnInputArmed || !m_mainWindow)
        return;
    m_modulesOnInputArmed = true;
    // Once the first page is drawn and the window has been still a moment:
    // the reader's tools the page did not need are made, what the opening
    // freed goes back to the system, and the modules wait for the first
    // input. Qt's shared pixmap cache holds what the start and the
    // dashboard drew (their icons and panels at their sizes), kept for a
    // next paint that the reader does not make: it is emptied, and fills
    // again with what the screen shown draws. What the next turn draws
    // first had been read ahead into it: it is read again once an input
    // comes, the first step towards a turn.
    new IdleSteps(m_mainWindow, 300, {[this] {
                      if (m_reader)
                          m_reader->prepareTools();
                      QPixmapCache::clear();
                      MemoryTrim::releaseFreed();
                      new ModulesOnFirstInput(this, [this] {
                          if (m_reader)
                              m_reader->prepareNextTurnAgain();
                      });
                  }},
                  this);
}

void MasterController::showIssue(const QString &issueCode)
{
    if (!m_screens)
        return;
    // The first page is asked of the renderer as soon as there is a
    // controller, before the issue's data is read and before what is left
    // of the reader's screen is made (as a rule ahead, on the dashboard):
    // the page is drawn on the renderer's thread meanwhile.
    makeReaderController();
    m_reader->askFirstPage(issueCode, readerScreenSize());
    if (m_readerAhead)
        m_readerAhead->finish();
    IssueManager::getInstance()->setIssue(issueCode);
    IssueManager::getInstance()->setIssueLanguage(issueCode);
    m_reader->setMainWindow(m_mainWindow);
    m_reader->createPopupOverlay();
    m_reader->prepareScreen();
    placeReaderScreen();
    installToolBar(m_reader->getToolBar());
    m_screens->setCurrentWidget(m_reader->getMainWidget());
    m_reader->openIssue();
    // The widgets the screen shows for the first time ask to be drawn once
    // more, later, at the sizes they had then: taken now, those requests
    // fall into the screen's first paint instead of drawing most of the
    // window a second time a moment after it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateLater);
    afterFirstPage();
}

void MasterController::showQuizora(const QString &crQuizoraURL)
{
    const QStringList parts = crQuizoraURL.split(QLatin1Char('/'), Qt::KeepEmptyParts, Qt::CaseSensitive);
    // A link too short to name an issue, a page and an area opens nothing.
    if (parts.size() < 5) {
        qWarning() << "MasterController::showQuizora() Malformed link" << crQuizoraURL;
        return;
    }
    const QString code = CatalogManager::getInstance()->getIssueCodeByID(parts.at(2));
    if (!m_issueDownloadManager || !m_issueDownloadManager->isDownloaded(code)) {
        showInformationBox(QStringLiteral("Libro non scaricato"),
                           QStringLiteral("Non è possibile eseguire questo Quizora perchè non hai ancora "
                                          "scaricato questo libro"));
        return;
    }
    showIssue(code);
    if (!m_reader)
        return;
    m_reader->setCurrentPage(IssueManager::getInstance()->getPagePositionById(parts.at(3)));
    m_reader->openQuizoraTest(parts.at(4));
}

void MasterController::showDashboard()
{
    if (m_currentToolBar) {
        m_mainWindow->removeToolBar(m_currentToolBar);
        m_currentToolBar = nullptr;
    }
    showDashboard(false);
}

void MasterController::makeDashboard()
{
    createDashboard();
    attachDashboard();
}

void MasterController::createDashboard()
{
    if (m_dashboard || !m_screens)
        return;
    m_dashboard = new DashboardController(
        nullptr, m_started ? DashboardController::MadeFor::User : DashboardController::MadeFor::LoginPending);
    m_dashboard->setIssueDownloadManager(m_issueDownloadManager);
    m_dashboard->init();
    m_textWarmUp.reset();

    Notifications *notifications = Notifications::getInstance();
    connect(m_dashboard, &DashboardController::readIssue, this, &MasterController::showIssue);
    connect(m_dashboard, &DashboardController::downloadCatalog, this, &MasterController::initAndShowSplash);
    connect(m_dashboard, &DashboardController::restartApplication, m_mainWindow, &AppMainWindow::restartSlot);
    connect(notifications, &Notifications::newNotifications, m_dashboard, &DashboardController::newNotifications);
    connect(notifications, &Notifications::notificationsCountRcvd, m_dashboard,
            &DashboardController::notificationsCount);
    connect(m_dashboard, &DashboardController::downloadNotificationAttachment, Sync::getInstance(),
            &Sync::downloadNotificationAttachment);
    connect(m_dashboard, &DashboardController::markNotificationAsRead, notifications,
            &Notifications::setNotificationRead);
    connect(m_dashboard, &DashboardController::resetNotificationsCount, notifications,
            &Notifications::resetNotificationsCount);
    connect(m_dashboard, &DashboardController::openQuizora, this, &MasterController::showQuizora);
    connect(m_dashboard, &DashboardController::SKUsAvailable, this, &MasterController::startDescriptorDownload);
    connect(this, &MasterController::archiveContentsUpdated, m_dashboard, &DashboardController::archiveContentsUpdated);
    connect(m_dashboard, &DashboardController::readEPub, this, &MasterController::showEPub);
}

void MasterController::attachDashboard()
{
    if (!m_dashboard || !m_screens || m_screens->indexOf(m_dashboard->getMainWidget()) >= 0)
        return;
    m_screens->addWidget(m_dashboard->getMainWidget());
}

void MasterController::showDashboard(bool reloadBooks)
{
    if (!m_screens)
        return;
    if (!m_dashboardShown || !m_dashboard) {
        m_dashboardShown = true;
        makeDashboard();
        m_dashboard->trackShowDashboard();
    } else {
        m_dashboard->hidePopupOverlay();
    }

    m_dashboard->setMainWindow(m_mainWindow);
    m_mainWindow->setMinimumSize(1024, 640);
    m_screens->setCurrentWidget(m_dashboard->getMainWidget());

    // Shown for the first time, the window is asked to show before the
    // books are put on the dashboard: the window manager maps it while they
    // are, and the window keeps its contents hidden until it is first
    // exposed (see AppMainWindow::setVisible), so that they are laid out
    // once, books and all, and drawn once, complete. Shown already, the
    // window takes the books as they come.
    const bool firstShow = !m_mainWindow->isVisible();
    if (reloadBooks && !firstShow)
        m_dashboard->downloadTabsContents();

    if (firstShow) {
        m_mainWindow->resize(1024, 640);
        // The whole desktop when the screens form one virtual desktop.
        QScreen *screen = QGuiApplication::primaryScreen();
        const QRect desktop = screen ? screen->virtualGeometry() : QRect(0, 0, 1024, 640);
        m_mainWindow->move((desktop.width() - 1024) / 2, (desktop.height() - 640) / 2);
        if (EditionConfig::isFullScreenStart())
            m_mainWindow->showFullScreen();
        else
            m_mainWindow->showMaximized();
        // Each widget shown asks to be drawn once more, later: taken now,
        // those requests fall into the window's first paint instead of
        // drawing the whole window a second time a moment after it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateLater);
        if (reloadBooks)
            m_dashboard->downloadTabsContents();
    }

    Notifications::getInstance()->start();
    prepareReaderAhead();
}

void MasterController::ensureRichtextController()
{
    if (!m_richtext) {
        m_richtext = new RichtextController(this);
        connect(m_richtext, &RichtextController::close, this, &MasterController::hideRichtext);
        m_richtext->init();
        m_richtext->setMainWindow(m_mainWindow);
        m_screens->addWidget(m_richtext->getMainWidget());
    }
    m_richtext->resetView();
}

void MasterController::showRichtext(const QString &articleId, const QString &fragment)
{
    if (!m_screens)
        return;
    ensureRichtextController();
    qWarning() << "###### inhibited?" << (m_richtextInhibited ? "yes" : "no");
    if (m_richtextInhibited)
        return;
    m_screens->setCurrentWidget(m_richtext->getMainWidget());
    installToolBar(m_richtext->getToolBar());
    m_richtext->showArticle(articleId, fragment);
}

void MasterController::hideRichtext()
{
    if (!m_reader || !m_screens)
        return;
    m_screens->setCurrentWidget(m_reader->getMainWidget());
    installToolBar(m_reader->getToolBar());
    m_reader->loadBookmarksIndex();
    m_reader->loadNotesIndex();
}

void MasterController::inhibitRichText(bool inhibited)
{
    qWarning() << "###### inhibiting?" << (inhibited ? "yes" : "no");
    m_richtextInhibited = inhibited;
    if (!inhibited)
        return;
    // The inhibition swallows the article of the click that opened the other
    // content over it, and nothing after: the click's areas are dispatched
    // before the event loop runs again, and then it is lifted.
    QMetaObject::invokeMethod(
        this, [this]() { m_richtextInhibited = false; }, Qt::QueuedConnection);
    if (!m_screens || !m_screens->currentWidget() || !m_richtext || !m_richtext->getMainWidget())
        return;
    qWarning() << "###### Going to hide richtext";
    if (m_screens->currentWidget() == m_richtext->getMainWidget()) {
        qWarning() << "###### hiding richtext...";
        hideRichtext();
    }
}

void MasterController::showEPub(const QString &p_id)
{
    if (!m_screens)
        return;
    createEPubReader();
    m_ePubReader->loadEPub(p_id);
    m_screens->setCurrentWidget(m_ePubScreen);
}
