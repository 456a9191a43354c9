/*
 * Builds the panel for one book and keeps it in step with that book's download. setInfo fills the
 * labels, cover and stored id from a map, then calls setState, which picks one of three stacked
 * action pages: download, progress or read. Later calls to setState and to the progress bar
 * methods carry a book id and are dropped unless it equals the stored one, so setInfo has to come
 * first. Clicks go out as signals with the stored id or map; only deletion is carried out here,
 * through EPub.
 */
#include "epub/epubinfo.h"

#include "epub/epub.h"

#include "foundation/filemanager.h"
#include "foundation/iconpaths.h"
#include "foundation/messagebox.h"

#include <QDebug>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QMovie>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QStyleOption>
#include <QVBoxLayout>

namespace {

// The dashboard's value and header labels, in their looks.
QLabel *valueLabel()
{
    auto *l = new QLabel;
    l->setStyleSheet(QStringLiteral("color: black; font-size: 13px;"));
    return l;
}

QLabel *headerLabel(const QString &text)
{
    auto *l = new QLabel(text);
    l->setStyleSheet(QStringLiteral("text-transform: uppercase; color: #999999; font-size: 9px; font-weight: bold"));
    return l;
}

// Equal minimum and maximum widths hold the button at 120 pixels, whatever the length of its
// translated text.
QPushButton *fixedButton(const QString &text)
{
    auto *b = new QPushButton(text);
    b->setMinimumWidth(120);
    b->setMaximumWidth(120);
    return b;
}

// Layouts start with the style's own spacing and margins; zeroing them here leaves callers to add
// back just the gaps they want, as the two 35-pixel columns do.
QVBoxLayout *tightColumn()
{
    auto *l = new QVBoxLayout;
    l->setSpacing(0);
    l->setContentsMargins(0, 0, 0, 0);
    return l;
}

} // namespace

// Lays out two columns: cover, title, action pages and the back button on the left, the scrolled
// book details on the right, which take the spare width through stretch 1.
EPubInfo::EPubInfo(QWidget *parent)
    : QWidget(parent)
{
    // Two copies of the same palette: white goes to the scroll area, the pattern to the panel. The
    // scroll area needs its own, since children otherwise inherit the panel's.
    QPalette white = palette();
    white.setBrush(QPalette::All, QPalette::Window, QBrush(Qt::white, Qt::SolidPattern));
    QPalette pattern = palette();
    pattern.setBrush(QPalette::All, QPalette::Window, QBrush(QPixmap(IconPaths::getBookInfoPattern())));

    auto *scroll = new QScrollArea(this); // a child: the page stack shows it at once
    scroll->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    scroll->setWidgetResizable(true);
    scroll->setAutoFillBackground(true);
    scroll->setPalette(white);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    auto *back = fixedButton(QStringLiteral("Indietro"));
    connect(back, &QPushButton::clicked, this, &EPubInfo::closeEPubInfo);

    auto *details = new QWidget;
    details->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    m_cover = new QLabel;
    // Minimum and maximum are equal, so the label keeps its size whatever it shows. setInfo scales
    // covers to the same 196 by 250; change both together.
    m_cover->setMinimumSize(196, 250);
    m_cover->setMaximumSize(196, 250);
    m_cover->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    m_cover->setStyleSheet(QStringLiteral("background-color: white"));
    m_title = new QLabel;
    m_title->setStyleSheet(QStringLiteral("color: black; font-size: 13px; font-weight: bold;"));

    QLabel *authorHeader = headerLabel(QStringLiteral("AUTHOR"));
    QLabel *titleHeader = headerLabel(QStringLiteral("TITLE"));
    QLabel *updateHeader = headerLabel(QStringLiteral("LAST UPDATE"));
    m_author_value = valueLabel();
    m_title_value = valueLabel();
    m_last_update_value = valueLabel();

    auto *mainBox = new QHBoxLayout;
    mainBox->setSpacing(0);
    mainBox->setContentsMargins(0, 0, 0, 0);
    QVBoxLayout *right = tightColumn();
    QVBoxLayout *left = tightColumn();
    left->setContentsMargins(35, 35, 35, 35);
    QVBoxLayout *detailsColumn = tightColumn();
    detailsColumn->setContentsMargins(35, 17, 35, 35);

    setPalette(pattern);
    setAutoFillBackground(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setMinimumSize(700, 500);
    resize(700, 550);

    // Creates m_action_pages, which is added to the left column below, so it has to run before
    // that.
    buildActionPages();

    left->addStretch(1);
    left->addWidget(m_cover, 1, Qt::AlignHCenter);
    left->addSpacing(10);
    left->addWidget(m_title, 1, Qt::AlignHCenter);
    left->addStretch(1);
    left->addLayout(m_action_pages, 1);
    left->addStretch(1);
    left->addWidget(back, 1, Qt::AlignHCenter);

    detailsColumn->addWidget(titleHeader);
    detailsColumn->addWidget(m_title_value);
    detailsColumn->addWidget(authorHeader);
    detailsColumn->addWidget(m_author_value);
    detailsColumn->addWidget(updateHeader);
    detailsColumn->addWidget(m_last_update_value);
    details->setLayout(detailsColumn);
    scroll->setWidget(details);

    m_content_pages = new QStackedLayout;
    m_content_pages->addWidget(scroll);
    right->addLayout(m_content_pages);
    mainBox->addLayout(left, 0);
    mainBox->addLayout(right, 1);
    setLayout(mainBox);
}

EPubInfo::~EPubInfo() = default;

// Builds the three action pages and stacks them. setState selects them by pointer, while
// currentActionPage reports their index, which follows the order of the addWidget calls: 0
// download, 1 progress, 2 read.
void EPubInfo::buildActionPages()
{
    m_download_page = new QWidget(this); // a child: the page stack shows it at once
    QVBoxLayout *download = tightColumn();
    auto *downloadButton = fixedButton(tr("Download"));
    connect(downloadButton, &QPushButton::clicked, this, &EPubInfo::downloadButtonClicked);
    download->addWidget(downloadButton, 1, Qt::AlignHCenter);
    m_download_page->setLayout(download);

    m_progress_page = new QWidget(this); // a child: the page stack shows it at once
    QVBoxLayout *progress = tightColumn();
    m_progress_bar = new QProgressBar;
    m_progress_bar->setMinimumWidth(200);
    m_progress_bar->setTextVisible(false);
    m_status_label = new QLabel;
    m_status_label->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    m_cancel_button = fixedButton(tr("Cancel"));
    m_cancel_button->setEnabled(true);
    connect(m_cancel_button, &QPushButton::clicked, this, &EPubInfo::cancelDownloadButtonClicked);
    progress->addWidget(m_progress_bar, 1, Qt::AlignHCenter);
    progress->addWidget(m_status_label, 0);
    progress->addWidget(m_cancel_button, 1, Qt::AlignHCenter);
    m_progress_page->setLayout(progress);

    m_read_page = new QWidget(this); // a child: the page stack shows it at once
    QVBoxLayout *read = tightColumn();
    auto *readButton = fixedButton(tr("Read"));
    connect(readButton, &QPushButton::clicked, this, &EPubInfo::readButtonClicked);
    // The second argument tells translators this "Cancel" apart from the one that stops a
    // download, so the two can be translated differently.
    auto *deleteButton = fixedButton(tr("Cancel", "removes the downloaded book"));
    connect(deleteButton, &QPushButton::clicked, this, &EPubInfo::deleteButtonClicked);
    read->addWidget(readButton, 1, Qt::AlignHCenter);
    read->addWidget(deleteButton, 1, Qt::AlignHCenter);
    m_read_page->setLayout(read);

    m_action_pages = new QStackedLayout;
    m_action_pages->addWidget(m_download_page);
    m_action_pages->addWidget(m_progress_page);
    m_action_pages->addWidget(m_read_page);
    m_action_pages->setCurrentIndex(0);
}

int EPubInfo::currentActionPage() const { return m_action_pages->currentIndex(); }

// Switches the panel to another book. A missing key reads as an empty string, and a missing
// "state" as 0, which is NotDownloaded.
void EPubInfo::setInfo(const QVariantMap &info)
{
    // The whole map is kept because downloadButtonClicked sends it out again with downloadEPub.
    m_info = info;
    // Has to be stored before the setState call below, which ignores any other id.
    m_id = info.value(QStringLiteral("id")).toString();
    const QString title = info.value(QStringLiteral("titolo")).toString();
    m_title->setText(title);
    m_title_value->setText(title);
    m_author_value->setText(info.value(QStringLiteral("autore")).toString());
    m_last_update_value->setText(info.value(QStringLiteral("lastmodified")).toString());

    // The previous book's animation goes with its label content.
    if (QMovie *old = m_cover->movie()) {
        // The movie is a child of the label and would otherwise live as long as the label does,
        // one more for each book shown without a cover.
        m_cover->setMovie(nullptr);
        old->deleteLater();
    }
    const QString cover = info.value(QStringLiteral("cover")).toString();
    if (!cover.isEmpty() && QFile::exists(cover)) {
        // Scaling keeps the proportions within the label: a 500 by 1000 cover becomes 125 by 250,
        // centred by the label's alignment.
        m_cover->setPixmap(QPixmap(cover).scaled(196, 250, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    } else {
        // Without a cover file on disk the label shows the waiting animation instead.
        auto *movie = new QMovie(IconPaths::getWaitingAnimation(), QByteArray(), m_cover);
        m_cover->setMovie(movie);
        movie->start();
    }
    // A number outside the enum reaches the default branch of setState, which logs it and leaves
    // the current action page as it was.
    setState(m_id, State(info.value(QStringLiteral("state")).toInt()));
}

// Shows the action page for a state. Updates about other books are ignored, so a sender need not
// know which book the panel shows.
void EPubInfo::setState(const QString &id, State state)
{
    if (id != m_id)
        return;
    switch (state) {
    case NotDownloaded:
        m_action_pages->setCurrentWidget(m_download_page);
        break;
    case Queued:
        m_action_pages->setCurrentWidget(m_progress_page);
        m_status_label->setText(tr("Waiting"));
        m_cancel_button->setEnabled(true);
        setProgressBarIndeterminate(id);
        break;
    // The bar is left alone here: coming from Queued it stays in busy mode until setProgressBar
    // gives it a range.
    case Downloading:
        m_action_pages->setCurrentWidget(m_progress_page);
        m_status_label->setText(tr("Downloading..."));
        m_cancel_button->setEnabled(true);
        break;
    case Extracting:
        m_action_pages->setCurrentWidget(m_progress_page);
        m_status_label->setText(QStringLiteral("Estrazione File"));
        // Extraction cannot be cancelled. The button is shared by the three progress states, which
        // is why the other two enable it again.
        m_cancel_button->setEnabled(false);
        setProgressBarIndeterminate(id);
        break;
    case Downloaded:
        m_action_pages->setCurrentWidget(m_read_page);
        break;
    default:
        qWarning() << "EPubInfo::setState() Invalid p_state" << int(state);
    }
}

void EPubInfo::setProgressBarIndeterminate(const QString &id)
{
    if (id != m_id)
        return;
    // With its minimum at the default 0, a maximum of 0 makes QProgressBar show a busy indicator
    // instead of a share.
    m_progress_bar->setMaximum(0);
    m_progress_bar->setValue(0);
}

void EPubInfo::setProgressBar(const QString &id, int value, int maxValue)
{
    if (id != m_id)
        return;
    // The maximum goes first, because QProgressBar ignores a value outside its range: 80 of 100
    // would be lost while the maximum is still 50. A maxValue of 0 brings the busy indicator back.
    m_progress_bar->setMaximum(maxValue);
    m_progress_bar->setValue(value);
}

// Centres the panel in an area of the given size: 700 by 550 in 1000 by 800 lands at (150, 125).
// In an area narrower than the panel x turns negative, so both sides are cut equally.
void EPubInfo::moveWidget(QSize p_size) { move(p_size.width() / 2 - width() / 2, p_size.height() / 2 - height() / 2); }

// A plain QWidget subclass has to draw PE_Widget itself for a style sheet background to appear.
void EPubInfo::paintEvent(QPaintEvent *)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

void EPubInfo::hideEvent(QHideEvent *) {}

void EPubInfo::readButtonClicked() { emit readEPub(m_id); }

void EPubInfo::downloadButtonClicked() { emit downloadEPub(m_info); }

// The page changes at once, without waiting for an answer. It changes after the signal, so it also
// overrides a page set by a directly connected receiver.
void EPubInfo::cancelDownloadButtonClicked()
{
    emit cancelEPubDownload(m_id);
    m_action_pages->setCurrentWidget(m_download_page);
}

// Nothing changes unless the user confirms; then the download page returns and the stored id names
// the book to remove.
void EPubInfo::deleteButtonClicked()
{
    if (!showQuestionBox(QStringLiteral("Conferma eliminazione"),
                         QStringLiteral("Vuoi davvero cancellare tutti i dati scaricati di questo ePub?"), tr("Yes"),
                         tr("No")))
        return;
    m_action_pages->setCurrentWidget(m_download_page);
    EPub::removeBook(m_id);
}
