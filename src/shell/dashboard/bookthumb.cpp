/*
 * Shows one issue as a tile: a thumbnail, a title and an action area whose page follows
 * setState(). Pages get their children from fillPage() on first use, so code touching a page's
 * button or bar must fill that page first. For a hidden tile the picture is decoded on a pool
 * thread and taken over in showEvent(). Clicks leave as signals, though a confirmed delete first
 * removes the issue's data here. State and progress calls for another issue code are ignored.
 */
#include "shell/dashboard/bookthumb.h"

#include "foundation/filemanager.h"
#include "foundation/labellook.h"
#include "foundation/messagebox.h"
#include "foundation/waitingwidget.h"
#include "issuedata/catalogmanager.h"
#include "shell/dashboard/bookbutton.h"
#include "shell/dashboard/dashboardimages.h"
#include "usercontents/archivedbmanager.h"

#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedLayout>
#include <QThreadPool>
#include <QVBoxLayout>

#include <memory>

namespace {

const QSize kThumbSize(110, 130);

// For the GUI thread, as it works on a QPixmap. The picture keeps its proportions inside 110x130:
// 220x130 becomes 110x65.
QPixmap scaledThumb(const QString &path)
{
    return QPixmap(path).scaled(kThumbSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

// The same pixels as scaledThumb, from any thread: the picture in the form
// a pixmap takes it in before it is scaled.
QImage scaledThumbImage(const QString &path)
{
    QImage image = QImageReader(path).read();
    // A file that can't be decoded gives a null image rather than no result, so whoever waits on
    // the future is still released.
    if (image.isNull())
        return image;
    image = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    return image.scaled(kThumbSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

} // namespace

QString BookThumb::newReleaseIconPath() { return QStringLiteral(":/icons/icons/icon_new_release_dashboard.png"); }

BookThumb::BookThumb(QWidget *parent)
    : BookThumb(QString(), QString(), QString(), QString(), parent)
{}

BookThumb::BookThumb(const QString &thumbnailPath, const QString &title, const QString & /*authors*/,
                     const QString &issueCode, QWidget *parent)
    : QWidget(parent)
{
    m_thumbnail = new QLabel(this);
    m_thumbnail->setFixedSize(kThumbSize);
    m_thumbnail->setAlignment(Qt::AlignLeft);
    m_thumbnail->setAutoFillBackground(false);
    // A child of the thumbnail label and of the same size, so it covers the picture whenever it is
    // shown.
    m_waiting = new WaitingWidget(kThumbSize, m_thumbnail);
    m_waiting->move(0, 0);
    m_waiting->hide();

    m_thumbnailPath = thumbnailPath;
    m_issueCode = issueCode;
    m_title = title;

    m_titleLabel = new QLabel(this);
    m_titleLabel->setMinimumSize(210, 30);
    m_titleLabel->setAlignment(Qt::AlignLeft);
    m_titleLabel->setWordWrap(true);
    LabelLook::apply(m_titleLabel, QColor(0x3c, 0x3c, 0x3c), 12);
    m_titleLabel->setText(title);

    setThumbnail(thumbnailPath);
    // Puts m_thumbnail and m_titleLabel into the layouts, so both have to be made before this
    // call.
    build();

    // Made after build() and kept out of its layouts: a later sibling is stacked on top, and the
    // geometry alone places it over the thumbnail's corner.
    m_newReleaseIcon = new QLabel(this);
    m_newReleaseIcon->setPixmap(DashboardImages::pixmap(newReleaseIconPath()));
    m_newReleaseIcon->setGeometry(2, 2, 26, 26);
    m_newReleaseIcon->hide();
    if (CatalogManager::getInstance()->isNewIssueVersionAvailable(m_issueCode))
        m_newReleaseIcon->show();
}

BookThumb::~BookThumb() = default;

QWidget *BookThumb::newPage()
{
    // A child from the start: the page stack shows its first page at once,
    // which would otherwise be a window of its own.
    auto *page = new QWidget(this);
    // Its buttons and bar draw their outlines from the application's window
    // colour, not from the tile's white.
    const QPalette application = QApplication::palette();
    QPalette look = page->palette();
    // A palette keeps one brush per colour group, so each group is copied from its own
    // counterpart; a single setBrush() for the role would give all three the same one.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        look.setBrush(group, QPalette::Window, application.brush(group, QPalette::Window));
    page->setPalette(look);
    auto *layout = new QVBoxLayout(page);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    return page;
}

void BookThumb::build()
{
    setFixedSize(tileSize());
    setContentsMargins(5, 5, 5, 5);
    QPalette p(palette());
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    setAutoFillBackground(true);
    setContextMenuPolicy(Qt::CustomContextMenu);

    // The action area's pages, in stack order. The first, shown until the
    // state is set, has its children now; the others get theirs when they
    // are first shown or asked for.
    m_stack = new QStackedLayout;
    m_stack->setContentsMargins(0, 0, 0, 0);
    // The reference writes each new page into m_pages. Pages join the stack in array order, which
    // is why showPage() can use a Page value as the stack index.
    for (QWidget *&page : m_pages) {
        page = newPage();
        m_stack->addWidget(page);
    }
    fillPage(DownloadPage);

    auto *column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 1);
    column->addWidget(m_titleLabel, 0, Qt::AlignRight);
    // The column takes over m_stack, and the row below takes over the column, so the tile ends up
    // owning all the layouts.
    column->addLayout(m_stack, 2);

    auto *row = new QHBoxLayout(this);
    row->addWidget(m_thumbnail, 0, Qt::AlignHCenter);
    row->addLayout(column, 1);
}

// Lets a const caller find the label as if the picture had been loaded at once. It may block until
// the pool thread has finished decoding.
BookThumb *BookThumb::withThumbnail() const
{
    auto *self = const_cast<BookThumb *>(this);
    self->takeComingThumbnail();
    return self;
}

void BookThumb::takeComingThumbnail()
{
    // Not valid means nothing is pending: no read was started, or its picture was already taken.
    if (!m_comingThumbnail.valid())
        return;
    // Waits for the pool thread if need be. The image is copied because get() on a shared future
    // returns a reference into the state that the next line lets go.
    const QImage picture = m_comingThumbnail.get();
    m_comingThumbnail = {};
    m_thumbnail->setPixmap(QPixmap::fromImage(picture));
}

void BookThumb::showEvent(QShowEvent *event)
{
    // Done before the base handler so that the first paint already has the picture.
    takeComingThumbnail();
    QWidget::showEvent(event);
}

// The same idea for pages: a const caller can reach a page's children without the page having been
// shown.
BookThumb *BookThumb::filled(Page page) const
{
    auto *self = const_cast<BookThumb *>(this);
    self->fillPage(page);
    return self;
}

void BookThumb::fillPage(Page page)
{
    // A second run would add another set of buttons to the same layout.
    if (m_filled[page])
        return;
    m_filled[page] = true;
    // The cast holds because newPage() gives every page a QVBoxLayout.
    auto *layout = static_cast<QVBoxLayout *>(m_pages[page]->layout());
    switch (page) {
    case DownloadPage: {
        const QString orange = QStringLiteral("#FF6600");
        m_downloadButton = new BookButton(tr("Download"), QSize(205, 30), orange, orange, orange);
        layout->addWidget(m_downloadButton, 1, Qt::AlignBottom);
        connect(m_downloadButton, &BookButton::buttonClicked, this, &BookThumb::downloadButtonClicked);
        break;
    }
    case EmptyPage:
        break;
    case ProgressPage:
        m_progressBar = new QProgressBar;
        m_progressBar->setMinimumWidth(160);
        m_progressBar->setTextVisible(false);
        m_statusLabel = new QLabel;
        m_statusLabel->setAlignment(Qt::AlignCenter);
        m_cancelButton = new QPushButton(tr("Cancel"));
        m_cancelButton->setFixedWidth(120);
        layout->addWidget(m_progressBar, 1, Qt::AlignHCenter);
        layout->addWidget(m_statusLabel, 0);
        layout->addWidget(m_cancelButton, 1, Qt::AlignHCenter);
        connect(m_cancelButton, &QPushButton::clicked, this, &BookThumb::cancelDownloadButtonClicked);
        break;
    case InstalledPage:
        m_readButton = new QPushButton(tr("Read"));
        m_deleteButton = new QPushButton(tr("Delete"));
        m_newVersionButton = new QPushButton(tr("New version"));
        for (QPushButton *b : {m_readButton, m_deleteButton, m_newVersionButton}) {
            b->setFixedWidth(120);
            layout->addWidget(b, 1, Qt::AlignHCenter);
        }
        connect(m_readButton, &QPushButton::clicked, this, &BookThumb::readButtonClicked);
        connect(m_deleteButton, &QPushButton::clicked, this, &BookThumb::deleteButtonClicked);
        connect(m_newVersionButton, &QPushButton::clicked, this, &BookThumb::downloadNewRelease);
        // A negative value means no offer has been decided yet. setNewVersionOffered() stores 0 or
        // 1 even before this button exists, and the stored choice is applied here.
        if (m_newVersionOffered >= 0)
            m_newVersionButton->setVisible(m_newVersionOffered);
        break;
    }
    // A widget made later goes to the end of the window's focus chain: the
    // page's buttons move back to the page's place in it, as if made with
    // the tile. The move starts from a widget that takes the focus: the page
    // does, for the moment of the move.
    QWidget *anchor = m_pages[page];
    anchor->setFocusPolicy(Qt::TabFocus);
    QWidget *previous = anchor;
    // The buttons come in the order they were added, so the installed page chains Read, Delete,
    // New version. A BookButton is no QPushButton, so the download page has nothing to move.
    for (QPushButton *b : m_pages[page]->findChildren<QPushButton *>(QString(), Qt::FindDirectChildrenOnly)) {
        QWidget::setTabOrder(previous, b);
        previous = b;
    }
    // Without this the page itself would remain an extra stop for the Tab key.
    anchor->setFocusPolicy(Qt::NoFocus);
}

void BookThumb::showPage(Page page)
{
    fillPage(page);
    m_stack->setCurrentIndex(page);
}

void BookThumb::setNewVersionOffered(bool offered)
{
    m_newVersionOffered = offered;
    if (m_newVersionButton)
        m_newVersionButton->setVisible(offered);
}

void BookThumb::setThumbnail(const QString &path)
{
    // Discards an older read without waiting for it: the job holds its own share of the promise,
    // and its late result reaches nobody.
    m_comingThumbnail = {};
    if (QFileInfo::exists(path)) {
        m_waiting->hide();
        // A tile already on show gets no further show event to collect a picture, so it loads at
        // once.
        if (isVisible()) {
            m_thumbnail->setPixmap(scaledThumb(path));
        } else {
            // Read meanwhile, while the tiles are made and the window is
            // mapped, rather than by each tile in turn.
            auto picture = std::make_shared<std::promise<QImage>>();
            m_comingThumbnail = picture->get_future().share();
            // The function given to the pool must be copyable and a promise is not, hence the
            // shared pointer. Nothing of the tile is captured, so the tile may be deleted while
            // the job runs.
            QThreadPool::globalInstance()->start([picture, path] { picture->set_value(scaledThumbImage(path)); });
        }
    } else {
        m_waiting->show();
    }
    // Stored even when the file doesn't exist yet, so reloadThumbnail() can load it once it does.
    m_thumbnailPath = path;
}

void BookThumb::reloadThumbnail()
{
    // Otherwise a pending older picture would replace the fresh one at the next show event.
    m_comingThumbnail = {};
    m_waiting->hide();
    m_thumbnail->setPixmap(scaledThumb(m_thumbnailPath));
}

void BookThumb::setState(const QString &issueCode, BookThumb::State state)
{
    if (issueCode != m_issueCode)
        return;

    // Asked again at every state change, so the notice and the button follow the catalog and not
    // just the answer the constructor got.
    if (CatalogManager::getInstance()->isNewIssueVersionAvailable(m_issueCode)) {
        setNewVersionOffered(true);
        showNewReleaseNotice();
    } else {
        setNewVersionOffered(false);
        removeNewReleaseLabels();
    }

    switch (state) {
    case NO_ACTIONS:
        showPage(EmptyPage);
        break;
    case NOT_DOWNLOADED:
        showPage(DownloadPage);
        break;
    case WAITING:
        showPage(ProgressPage);
        m_cancelButton->setEnabled(true);
        m_statusLabel->setText(tr("Waiting..."));
        // With minimum and maximum both 0 a QProgressBar shows a busy indicator instead of a share
        // done.
        m_progressBar->setMaximum(0);
        m_progressBar->setValue(0);
        break;
    case DOWNLOADING:
        showPage(ProgressPage);
        m_statusLabel->setText(tr("Downloading..."));
        // Waiting, downloading and unpacking share one Cancel button, and unpacking disables it,
        // so the other two must enable it again. The bar is left alone here; its numbers come
        // through setProgressBar().
        m_cancelButton->setEnabled(true);
        break;
    case UNPACKING:
        showPage(ProgressPage);
        m_statusLabel->setText(tr("Unpacking..."));
        m_cancelButton->setEnabled(false);
        m_progressBar->setMaximum(0);
        m_progressBar->setValue(0);
        break;
    case DOWNLOADED:
        showPage(InstalledPage);
        break;
    }
}

void BookThumb::setProgressBar(const QString &issueCode, int value, int maxValue)
{
    if (issueCode != m_issueCode)
        return;
    // Fills the page without showing it: progress may arrive before the state that brings the page
    // up, and the bar must exist by then.
    fillPage(ProgressPage);
    // The maximum goes first because QProgressBar ignores a value outside its range: going from a
    // maximum of 100 to 150 of 200, the value 150 would be dropped if set before.
    m_progressBar->setMaximum(maxValue);
    m_progressBar->setValue(value);
}

void BookThumb::setProgressBarIndeterminate(const QString &issueCode)
{
    if (issueCode != m_issueCode)
        return;
    fillPage(ProgressPage);
    m_progressBar->setMaximum(0);
    m_progressBar->setValue(0);
}

void BookThumb::showNewReleaseNotice()
{
    // The constructor's icon is reused while it exists; this one is made only after
    // removeNewReleaseLabels() has deleted the earlier one.
    if (!m_newReleaseIcon) {
        m_newReleaseIcon = new QLabel(this);
        m_newReleaseIcon->setPixmap(QPixmap(QStringLiteral(":/icons/icons/icon_new_release_dashboard_2x.png"))
                                        .scaled(40, 40, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        m_newReleaseIcon->setGeometry(10, 2, 52, 52);
    }
    if (!m_newReleaseNotice) {
        m_newReleaseNotice = new QLabel(this);
        m_newReleaseNotice->setGeometry(59, 2, 200, 52);
        LabelLook::apply(m_newReleaseNotice, QColor(0x00, 0x73, 0xcc), 14, true);
        m_newReleaseNotice->setWordWrap(true);
        m_newReleaseNotice->setText(tr("New version available"));
    }
    m_newReleaseIcon->show();
    // Both labels lie over the laid-out content, outside any layout, so they are lifted above
    // their siblings each time.
    m_newReleaseIcon->raise();
    m_newReleaseNotice->show();
    m_newReleaseNotice->raise();
}

void BookThumb::hideNewReleaseNotice() { removeNewReleaseLabels(); }

void BookThumb::removeNewReleaseLabels()
{
    if (m_newReleaseIcon) {
        m_newReleaseIcon->hide();
        delete m_newReleaseIcon;
        // Null tells showNewReleaseNotice() to make the label again and keeps a second removal
        // from deleting it twice.
        m_newReleaseIcon = nullptr;
    }
    if (m_newReleaseNotice) {
        m_newReleaseNotice->hide();
        delete m_newReleaseNotice;
        m_newReleaseNotice = nullptr;
    }
}

void BookThumb::setTitle(const QString &title) { m_titleLabel->setText(title); }

void BookThumb::setIssueCode(const QString &issueCode) { m_issueCode = issueCode; }

QString BookThumb::getTitle() const { return m_titleLabel->text(); }

QString BookThumb::getThumbnailPath() const { return m_thumbnailPath; }

int BookThumb::currentPage() const { return m_stack->currentIndex(); }

void BookThumb::downloadButtonClicked()
{
    emit downloadIssue(m_issueCode);
    emit trackIssueDownload(m_title);
}

void BookThumb::readButtonClicked() { emit readIssue(m_issueCode); }

void BookThumb::cancelDownloadButtonClicked()
{
    emit cancelDownload(m_issueCode);
    // The page switches back at once, without waiting for the receiver to report a new state.
    showPage(DownloadPage);
}

void BookThumb::removeIssueFromDisk(const QString &issueCode)
{
    // The marker goes first, so a removal cut short leaves contents without a marker rather than a
    // marker without its contents.
    FileManager::removeIssueInstalledMarker(issueCode);
    FileManager::removeIssueContents(issueCode);
    ArchiveDbManager::getInstance()->deleteIssueContents(issueCode);
}

void BookThumb::deleteButtonClicked()
{
    // Any answer but yes leaves the page, the files and the archive untouched.
    if (!showQuestionBox(tr("Confirm delete"), tr("Are you sure you want to delete all the issue contents?"),
                         QObject::tr("Yes"), QObject::tr("No")))
        return;
    showPage(DownloadPage);
    removeIssueFromDisk(m_issueCode);
    emit trackIssueDeletion(m_title);
    // Comes last because a receiver may rebuild the grid and drop this tile.
    // BookGridWidget::clear() defers the deletion, so the tile outlives this handler.
    emit reloadIssues(false);
}

void BookThumb::downloadNewRelease()
{
    // The installed release stays until the download is accepted.
    emit replaceWithNewRelease(m_issueCode);
    // No page is switched and nothing is removed here; the tile changes when setState() is next
    // called.
    emit trackIssueDownload(m_title);
}
