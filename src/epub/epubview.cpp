/*
 * Shows a book's pages in a web view and turns them by calling script functions of the loaded
 * page. Each book page is loaded as its twin, whose name EPub::twinOf gives. Tool bar signals
 * reach slots that store a setting and run its script; as each load brings a fresh page,
 * pageLoaded_slot applies the stored settings again. Page turns, links and index entries end in
 * loadPage, which refuses paths outside the book. m_go_to_end and m_restore_paragraph carry a
 * target place from the click to the end of the load.
 */
#include "epub/epubview.h"

#include "epub/epub.h"
#include "epub/epubdownloadmanager.h"
#include "epub/epubindexparser.h"
#include "epub/epublateralbar.h"
#include "epub/epubtoolbar.h"
#include "foundation/filemanager.h"
#include "foundation/jsstring.h"
#include "foundation/localfileaccessmanager.h"
#include "foundation/loggingwebpage.h"
#include "foundation/messagebox.h"
#include "foundation/pathguard.h"
#include "foundation/safewebview.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QResizeEvent>
#include <QVBoxLayout>

EPubView::EPubView(QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setAutoFillBackground(true);
    setBackground(QStringLiteral("white"));

    m_tool_bar = new EPubToolBar;
    // Comes before the connections below, so the signals it raises do not reach the view's slots,
    // which run scripts in a page that does not exist yet.
    resetToolBar();
    connect(m_tool_bar, &EPubToolBar::dashboardClicked_sig, this, &EPubView::dashboardClicked);
    connect(m_tool_bar, &EPubToolBar::toggleIndex_sig, this, &EPubView::toggleIndex_slot);
    connect(m_tool_bar, &EPubToolBar::setLowercase_sig, this, &EPubView::setLowercase_slot);
    connect(m_tool_bar, &EPubToolBar::setUppercase_sig, this, &EPubView::setUppercase_slot);
    connect(m_tool_bar, &EPubToolBar::setNormalcase_sig, this, &EPubView::setNormalcase_slot);
    connect(m_tool_bar, &EPubToolBar::zoomChanged_sig, this, &EPubView::zoomChanged_slot);
    connect(m_tool_bar, &EPubToolBar::fontTypeChanged_sig, this, &EPubView::fontTypeChanged_slot);
    connect(m_tool_bar, &EPubToolBar::setNightmode_sig, this, &EPubView::setNightmode_slot);
    connect(m_tool_bar, &EPubToolBar::setDaymode_sig, this, &EPubView::setDaymode_slot);

    // Side 0 is the left arrow and side 1 the right one; both bars hide their tool button.
    m_previous_bar = new EPubLateralBar(0, true);
    connect(m_previous_bar, &EPubLateralBar::changeArticleButtonClicked, this, &EPubView::previousPage_slot);
    m_next_bar = new EPubLateralBar(1, true);
    connect(m_next_bar, &EPubLateralBar::changeArticleButtonClicked, this, &EPubView::nextPage_slot);

    // The index is a child but joins no layout: it floats over the page, and updateIndexGeometry
    // places it by hand.
    m_index = new EPubIndex(this);
    m_index->hide();
    connect(m_index, &EPubIndex::itemClicked, this, &EPubView::indexSelection_slot);

    auto *view = new SafeWebView;
    m_web_view = view;
    // A widget does not own its style: this view keeps it, and deletes it
    // after the web view.
    auto *webStyle = new EPubWebStyle;
    webStyle->setParent(this);
    m_web_view->setViewStyle(webStyle);
    connect(m_web_view, &SafeWebView::loadFinished, this, &EPubView::pageLoaded_slot);
    connect(m_web_view, &SafeWebView::loadStarted, this, &EPubView::loadStarted_slot);
    connect(m_web_view, &SafeWebView::loadProgress, this, &EPubView::loadProgress_slot);
    // urlClicked_slot has two overloads; the one with a single argument fits the signal.
    connect(m_web_view, &SafeWebView::linkClicked, this, QOverload<const QUrl &>::of(&EPubView::urlClicked_slot));
    connect(m_web_view, &SafeWebView::statusBarMessage, this, &EPubView::statusBarMessage_slot);
    connect(m_web_view, &SafeWebView::urlChanged, this, &EPubView::urlChanged_slot);

    // Book pages need no plug-ins: they stay off (the page class's default).
    m_web_page = new LoggingWebPage;
    // Clicks come out as linkClicked instead of being followed by the page, so urlClicked_slot can
    // map each link to the page's twin.
    m_web_page->setLinkDelegationPolicy(LoggingWebPage::LinkDelegation::All);
    // A book page reads only the files of its own book and of the page
    // engine (see `show`); its own scripts are removed when its twin is
    // written, and local pages get no access to other local addresses.
    m_file_access = SafeWeb::secure(m_web_page, QStringList());
    // Nor does it ask another host for anything: whoever made the book
    // learns nothing of its reading. Links the reader clicks leave through
    // the link guard.
    view->setRemoteAllowed(false);
    m_web_page->setAttribute(LoggingWebPage::Attribute::LocalContentCanAccessFileUrls, false);
    m_web_page->setAttribute(LoggingWebPage::Attribute::LocalContentCanAccessRemoteUrls, false);
    // The reader moves by whole screens through scripts, so no scroll bars are shown.
    m_web_page->setScrollBarPolicy(Qt::Horizontal, Qt::ScrollBarAlwaysOff);
    m_web_page->setScrollBarPolicy(Qt::Vertical, Qt::ScrollBarAlwaysOff);
    connect(m_web_page, &LoggingWebPage::alert, this, &EPubView::alertReceived_slot);
    view->setPage(m_web_page);

    auto *row = new QHBoxLayout;
    row->setSpacing(0);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_previous_bar, 0, Qt::AlignLeft);
    row->addWidget(m_web_view, 1);
    row->addWidget(m_next_bar, 0, Qt::AlignRight);
    auto *column = new QVBoxLayout;
    column->setSpacing(0);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_tool_bar);
    column->addLayout(row);
    setLayout(column);

    updateIndexGeometry();
}

EPubView::~EPubView()
{
    // The web view is deleted before the page it shows, so it never holds a page that is already
    // gone.
    delete m_index;
    m_index = nullptr;
    delete m_web_view;
    m_web_view = nullptr;
    // The page has no parent and is not owned by the web view.
    delete m_web_page;
    m_web_page = nullptr;
}

void EPubView::setBackground(const QString &colour)
{
    QPalette pal = palette();
    pal.setBrush(QPalette::All, QPalette::Window, QBrush(QColor(colour), Qt::SolidPattern));
    setPalette(pal);
}

// Puts the controls back to their defaults. Through their signals the stored settings follow once
// the constructor has made the connections.
void EPubView::resetToolBar()
{
    m_tool_bar->uncheckIndexButton();
    m_tool_bar->setZoom(100);
    m_tool_bar->setFontType(0);
    m_tool_bar->setFontCase(NormalCase);
    m_tool_bar->setFontMode(DayMode);
}

// Opens a book from its first page with default settings. Despite its name it does not make this
// widget itself visible. The book stays the caller's and is used until the next call.
void EPubView::show(EPub *book)
{
    resetToolBar();
    m_index->hide();
    m_book = book;
    // The previous book's folders are dropped before the null check, so none of them stays allowed
    // when there is no new book.
    m_file_access->setAllowedFolders(QStringList());
    if (!m_book)
        return;
    m_file_access->setAllowedFolders(
        {FileManager::getEpubFolder(m_book->getId()), FileManager::getUserFolder() + QStringLiteral("epubengine")});
    m_index->setIndex(m_book->getIndex());
    const QString first = m_book->getFirstPage();
    if (first.isEmpty()) {
        // Nothing of the book can be shown: the reader says so instead of
        // showing the book's folder.
        m_web_view->stop();
        m_web_view->setVisible(false);
        showInformationBox(tr("This book cannot be read"), tr("It has no page that the reader can show."));
        return;
    }
    // A book unpacked by an earlier version may lack the twins of pages
    // read now (pages under another package folder, SVG pages).
    for (const QString &page : m_book->getPages()) {
        // One missing twin is enough: createPageTwins is called for the whole book, so the loop
        // ends there.
        if (!QFile::exists(m_book->getFilesDir() + EPub::twinOf(page))) {
            EPubDownloadManager::createPageTwins(m_book->getId());
            break;
        }
    }
    loadPage(m_book->getFilesDir() + EPub::twinOf(first));
}

// Runs a script in the current page and returns its value. The name is just for the log, which
// keeps the latest 200 entries by dropping the oldest.
QVariant EPubView::evaluate(const QString &script, const QString &name)
{
    m_script_log << name;
    while (m_script_log.size() > 200)
        m_script_log.removeFirst();
    return m_web_page->evaluateJavaScript(script);
}

// Joins name and arguments into a call: "setTextSize" with "120" runs setTextSize(120);. The
// arguments are script source, so a string has to bring its own quotes, as setFontType does.
QVariant EPubView::invokeJavascript(const QString &method, const QString &args)
{
    return evaluate(method + QLatin1Char('(') + args + QStringLiteral(");"), method);
}

// Accepts a plain path or a file: address. The load goes on after the return, and pageLoaded_slot
// finishes the work.
void EPubView::loadPage(const QString &path)
{
    // Page names come from the book: only a page inside the book's own
    // folder is shown.
    QString local = path;
    if (local.startsWith(QLatin1String("file:")))
        local.remove(0, 5);
    while (local.startsWith(QLatin1Char('/')))
        local.remove(0, 1);
    local = QDir::cleanPath(QLatin1Char('/') + local);
    if (!m_book || !PathGuard::isInside(m_book->getFilesDir(), local)) {
        qWarning() << "EPubView::loadPage() Refused page outside the book" << path;
        return;
    }
    m_web_view->stop();
    QString address = path;
    if (!address.startsWith(QLatin1String("file:///")))
        address.prepend(QStringLiteral("file:///"));
    m_web_view->load(QUrl(address, QUrl::TolerantMode));
}

// Completes a load. The web view was hidden when the page was left, and is shown again after
// settings and position are applied, so the reader does not see the page jump.
void EPubView::pageLoaded_slot(bool)
{
    setFontSize(m_zoom);
    setFontType(m_font_type);
    setFontCase(m_font_case);
    setFontMode(m_font_mode);
    if (m_go_to_end) {
        // Cleared at once, so that it holds for a single load.
        m_go_to_end = false;
        // The settings above can change how much room the text takes, so sizes are reloaded before
        // the jump to the last screen.
        invokeJavascript(QStringLiteral("reloadSize"));
        invokeJavascript(QStringLiteral("goToLastPage"));
        m_web_view->setVisible(true);
        return;
    }
    if (m_restore_paragraph) {
        // The id comes from a link of the book: it reaches the page as one
        // string literal.
        evaluate(QStringLiteral("currentParagraphID = ") + JsString::literal(m_paragraph_id)
                     + QStringLiteral("; scrollToCurrentParagraphID();"),
                 QStringLiteral("scrollToCurrentParagraphID"));
        m_paragraph_id.clear();
        m_restore_paragraph = false;
    }
    m_web_view->setVisible(true);
}

// Goes back one screen, or from the first screen of a page to the last screen of the page before.
// At the start of the book getPreviousPage gives an empty name and the view stays where it is.
void EPubView::previousPage_slot()
{
    if (!m_book)
        return;
    // A script without a result gives an invalid QVariant, which reads as false, so scrolling is
    // the fallback.
    if (!invokeJavascript(QStringLiteral("isFirstPage")).toBool()) {
        invokeJavascript(QStringLiteral("scrollOf"), QStringLiteral("-document.documentElement.clientWidth, true"));
    } else {
        const QString page = m_book->getPreviousPage();
        if (!page.isEmpty()) {
            m_web_view->setVisible(false);
            loadPage(m_book->getFilesDir() + EPub::twinOf(page));
            // Read by pageLoaded_slot: going backwards, the earlier page has to open at its end.
            m_go_to_end = true;
        }
    }
    invokeJavascript(QStringLiteral("idForElementAtCurrentOffset"));
}

// Mirror of previousPage_slot. A new page opens at its start, so no flag is needed.
void EPubView::nextPage_slot()
{
    if (!m_book)
        return;
    if (!invokeJavascript(QStringLiteral("isLastPage")).toBool()) {
        invokeJavascript(QStringLiteral("scrollOf"), QStringLiteral("document.documentElement.clientWidth, true"));
    } else {
        const QString page = m_book->getNextPage();
        if (!page.isEmpty()) {
            m_web_view->setVisible(false);
            loadPage(m_book->getFilesDir() + EPub::twinOf(page));
        }
    }
    invokeJavascript(QStringLiteral("idForElementAtCurrentOffset"));
}

void EPubView::urlClicked_slot(const QUrl &p_url) { urlClicked_slot(p_url, false); }

// Follows a link from a page or from the index. Local links have to name a page of the book;
// others go to the link guard.
void EPubView::urlClicked_slot(const QUrl &p_url, bool p_from_index)
{
    if (!p_url.isLocalFile()) {
        // Only web and mail links leave the program for the system's handler.
        LinkGuard::open(p_url, LinkGuard::Mail::Allowed);
        return;
    }
    QString path =
        p_from_index ? p_url.toString(QUrl::RemoveScheme | QUrl::RemoveFragment) : p_url.toString(QUrl::RemoveScheme);
    // A link clicked in a page still has its fragment here; setCurrentPage gets the bare path.
    const int hash = path.indexOf(QLatin1Char('#'));
    if (hash >= 0)
        path.truncate(hash);
    // Also moves the book's position, which is read back below to find the page. An unknown path
    // ends here, before a fragment is stored that a later load would pick up.
    if (!m_book || !m_book->setCurrentPage(path))
        return;
    const QString fragment = p_url.fragment(QUrl::PrettyDecoded);
    if (!fragment.isEmpty()) {
        // The id is used after loading, so even a link within the current page loads it again.
        m_restore_paragraph = true;
        m_paragraph_id = fragment;
    }
    // Links inside a page name the book's pages; the view shows their
    // twins, which carry the page engine.
    m_web_view->setVisible(false);
    loadPage(m_book->getFilesDir() + EPub::twinOf(m_book->getPage(m_book->getCurrentPosition())));
}

// Turns an index entry into a file address: "text/ch2.xhtml#s3" gives the files folder plus
// "text/ch2.xhtml", with "s3" as fragment.
void EPubView::indexSelection_slot(QString p_url)
{
    m_tool_bar->uncheckIndexButton();
    m_index->hide();
    if (!m_book)
        return;
    // Entries name pages relative to the package folder.
    QString href = p_url;
    if (href.startsWith(m_book->getFilesDir()))
        return;
    href.prepend(m_book->getFilesDir());
    QString fragment;
    const int hash = href.indexOf(QLatin1Char('#'));
    if (hash >= 0) {
        fragment = href.mid(hash + 1);
        href.truncate(hash);
    }
    // fromLocalFile treats a hash sign as part of the file name, which is why the fragment is
    // split off first and set separately.
    QUrl url = QUrl::fromLocalFile(href);
    if (!fragment.isEmpty())
        url.setFragment(fragment);
    urlClicked_slot(url, true);
}

// Follows the index button. Showing also raises the index, as it overlaps the web view.
void EPubView::toggleIndex_slot(bool p_toggle)
{
    if (p_toggle) {
        m_index->show();
        m_index->raise();
    } else {
        // Does nothing when the button is already unchecked, so the signal it may cause does not
        // loop.
        m_tool_bar->uncheckIndexButton();
        m_index->hide();
    }
}

// These five slots are connected but ignore their signals; an alert from a page ends here.
void EPubView::loadStarted_slot() {}
void EPubView::loadProgress_slot(int) {}
void EPubView::statusBarMessage_slot(QString) {}
void EPubView::urlChanged_slot(QUrl) {}
void EPubView::alertReceived_slot(QString) {}

// The stored value is compared first, so a repeated signal runs no script. The other setting slots
// follow the same pattern.
void EPubView::setLowercase_slot()
{
    if (m_font_case == LowerCase)
        return;
    m_font_case = LowerCase;
    invokeJavascript(QStringLiteral("setLowercase"));
}

void EPubView::setUppercase_slot()
{
    if (m_font_case == UpperCase)
        return;
    m_font_case = UpperCase;
    invokeJavascript(QStringLiteral("setUppercase"));
}

void EPubView::setNormalcase_slot()
{
    if (m_font_case == NormalCase)
        return;
    m_font_case = NormalCase;
    invokeJavascript(QStringLiteral("removeCase"));
}

// The comparison is needed most here, since the tool bar emits its zoom on every setZoom.
void EPubView::zoomChanged_slot(int p_value)
{
    if (m_zoom == p_value)
        return;
    m_zoom = p_value;
    setFontSize(p_value);
}

void EPubView::fontTypeChanged_slot(int p_font)
{
    if (int(m_font_type) == p_font)
        return;
    m_font_type = EPubFontType(p_font);
    setFontType(m_font_type);
}

void EPubView::setNightmode_slot()
{
    if (m_font_mode == NightMode)
        return;
    m_font_mode = NightMode;
    invokeJavascript(QStringLiteral("setNightFont"));
    // The background belongs to this widget, not to the page, so it survives page changes and
    // setFontMode need not set it again.
    setBackground(QStringLiteral("black"));
}

void EPubView::setDaymode_slot()
{
    if (m_font_mode == DayMode)
        return;
    m_font_mode = DayMode;
    invokeJavascript(QStringLiteral("removeNightFont"));
    setBackground(QStringLiteral("white"));
}

void EPubView::setFontSize(int p_value) { invokeJavascript(QStringLiteral("setTextSize"), QString::number(p_value)); }

// Sends a font to the current page without touching the stored setting. The inner quotes make the
// name a script string.
void EPubView::setFontType(EPubFontType p_font_type)
{
    switch (p_font_type) {
    case DefaultFont:
        invokeJavascript(QStringLiteral("setDefaultFont"));
        break;
    case SansSerifFont:
        invokeJavascript(QStringLiteral("setFont"), QStringLiteral("'sans-serif'"));
        break;
    case SerifFont:
        invokeJavascript(QStringLiteral("setFont"), QStringLiteral("'serif'"));
        break;
    case EasyReadingFont:
        invokeJavascript(QStringLiteral("setFont"), QStringLiteral("'EasyReading'"));
        break;
    default:
        qWarning() << "EPubView::setFontType() Invalid font" << int(p_font_type);
    }
}

void EPubView::setFontCase(EPubFontCase p_font_case)
{
    switch (p_font_case) {
    case NormalCase:
        invokeJavascript(QStringLiteral("removeCase"));
        break;
    case LowerCase:
        invokeJavascript(QStringLiteral("setLowercase"));
        break;
    case UpperCase:
        invokeJavascript(QStringLiteral("setUppercase"));
        break;
    default:
        qWarning() << "EPubView::setFontCase() Invalid font case" << int(p_font_case);
    }
}

void EPubView::setFontMode(EPubFontMode p_font_mode)
{
    switch (p_font_mode) {
    case DayMode:
        invokeJavascript(QStringLiteral("removeNightFont"));
        break;
    case NightMode:
        invokeJavascript(QStringLiteral("setNightFont"));
        break;
    default:
        qWarning() << "EPubView::setFontMode() Invalid font mode" << int(p_font_mode);
    }
}

// The element at the current place is asked for before onResize runs, while the page still has its
// old layout state.
void EPubView::resizeEvent(QResizeEvent *)
{
    invokeJavascript(QStringLiteral("idForElementAtCurrentOffset"));
    invokeJavascript(QStringLiteral("onResize"));
    updateIndexGeometry();
}

// Places the index under the tool bar, 650 wide and left of the next bar. In a view of 1200 by 800
// with a tool bar 40 high and a next bar 42 wide, it is 760 high at (508, 40).
void EPubView::updateIndexGeometry()
{
    // The pointer is null once the destructor has deleted the index.
    if (!m_index)
        return;
    const int top = m_tool_bar->height();
    m_index->resize(650, height() - top);
    m_index->move(width() - 650 - m_next_bar->width(), top);
}

// Hides the previous bar on the first screen of the first page and the next bar on the last screen
// of the last page. Both conditions count: with 12 pages, position 11 keeps its next bar until
// isLastPage is true.
void EPubView::updateNavigationButtons()
{
    if (!m_book)
        return;
    const bool first = invokeJavascript(QStringLiteral("isFirstPage")).toBool();
    const bool last = invokeJavascript(QStringLiteral("isLastPage")).toBool();
    m_previous_bar->setVisible(!(m_book->getCurrentPosition() == 0 && first));
    m_next_bar->setVisible(!(m_book->getCurrentPosition() == m_book->getPagesCount() - 1 && last));
    // Called after the bars change, because a hidden bar leaves its width to the web view.
    invokeJavascript(QStringLiteral("onResize"));
}
