/*
 * Shows one archive item in full: a coloured title bar, an information bar with label and date,
 * the content for its type and, unless it was opened from a notebook, a row of buttons. The
 * constructor reads the item into members and then runs the build methods, each adding to
 * mainLayout, so their order is the order on screen. A notebook's HTML is held in notebookHtml
 * until the web page has loaded and is then handed to it by script. Sound goes through m_player,
 * whose state changes drive the buttons, the progress bar and the removal of the temporary copy
 * named in playCopy. Opening, deleting, sharing and closing leave as signals for the owner to act
 * on.
 */
#include "shell/archive/notewidget.h"

#include "annotations/customstyle.h"
#include "foundation/filemanager.h"
#include "foundation/htmlsanitizer.h"
#include "foundation/jsstring.h"
#include "foundation/loggingwebpage.h"
#include "foundation/pathguard.h"
#include "foundation/safewebview.h"
#include "foundation/syncrestype.h"
#include "foundation/transparentwidget.h"
#include "readerscreen/notepopup.h"
#include "shell/archive/archiveitems.h"
#include "usercontents/note.h"
#include "usercontents/screencapture.h"
#include "usercontents/synchronizable.h"

#include <QDateTime>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTemporaryFile>
#include <QTextBrowser>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QtDebug>

namespace {

// White text for the dark bars of notebooks and screenshots; the yellow note bar gets dark text,
// set in chooseColours().
const QString kWhiteButton = QStringLiteral("QPushButton {color: #FFFFFF; font-weight: bold; font-size: 14px}");
const QString kWhiteTitle = QStringLiteral("QLabel {color: #FFFFFF; font-weight: bold; font-size: 18px}");

QLabel *separator(QWidget *parent)
{
    auto *line = new QLabel(parent);
    line->setFixedHeight(1);
    line->setFrameStyle(QFrame::HLine | QFrame::Raised);
    return line;
}

// An empty path, a file that cannot be opened and an empty file all give an empty string, so a
// caller cannot tell them apart.
QString readUtf8(const QString &path)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

} // namespace

// Works from its own clone where ArchiveItems::clone() returns one, so p_item may go away while
// the popup is open. Without a clone, item is the caller's object and has to stay alive as long as
// shareItemSlot() may emit it.
NoteWidget::NoteWidget(Synchronizable *p_item, bool p_fromNotebook, QWidget *parent)
    : QWidget(parent)
    , fromNotebook(p_fromNotebook)
{
    ownCopy = ArchiveItems::clone(p_item);
    item = ownCopy ? ownCopy.get() : p_item;
    const int kind = item ? item->getKelType() : 0;
    // Has to run before the bars are built: they read mainColor, lightColor, buttonStyle and
    // titleStyle while creating their widgets.
    chooseColours(kind);
    if (item) {
        // The later steps choose by this text, not by the kind number, so a notebook gets a fixed
        // word whatever its getType() returns. A null item leaves type empty and buildContent()
        // then adds nothing.
        type = kind == SYNC_RES_TYPE_NOTEBOOK_DOC ? QStringLiteral("notebook") : item->getType();
        // A notebook's name goes to notebookTitle and is shown above the preview, while label
        // stays empty. Other items use label, shown in the information bar.
        if (kind == SYNC_RES_TYPE_NOTEBOOK_DOC)
            notebookTitle = item->getLabel();
        else
            label = item->getLabel();
        timestamp = item->getTimestamp();
        syncId = item->getSyncId();
        associatedFile = item->getAssociatedFile();
        if (const auto *note = dynamic_cast<const Note *>(item))
            itemText = note->getBody();
        if (const auto *capture = dynamic_cast<const ScreenCapture *>(item))
            captureTitle = capture->getBody();
    }

    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::All, QPalette::Window, Qt::white);
    setPalette(pal);
    mainLayout = new QVBoxLayout(this);
    mainLayout->setContentsMargins(0, 0, 0, 5);
    mainLayout->setSpacing(0);
    setMinimumSize(550, 650);
    setMaximumSize(550, 650);

    buildTitleBar();
    buildInformationBar();
    buildContent();
    if (!fromNotebook)
        buildButtons();
}

NoteWidget::~NoteWidget()
{
    // The web view, deleted with the children after this destructor, reports
    // a finished load as it goes: that must no longer reach this widget.
    if (m_webView)
        disconnect(m_webView, nullptr, this, nullptr);
    // The player has no parent, so it is deleted here. It is stopped while the buttons and the
    // progress bar still exist, since mediaPlayerStateChanged() uses them if the stop is reported
    // at once; child widgets are deleted after this destructor body.
    if (m_player) {
        m_player->stop();
        m_player->disconnect(this);
        delete m_player;
        m_player = nullptr;
    }
    // Comes after the player's deletion, when it can no longer be reading the copy.
    removePlayCopy();
}

// A kind that is not recognised is logged but still gets the note colours, so the bars are styled
// in every case.
void NoteWidget::chooseColours(int kind)
{
    switch (kind) {
    case SYNC_RES_TYPE_NOTEBOOK_DOC:
        mainColor = QStringLiteral("#1D71B8");
        lightColor = QStringLiteral("#D2E3F1");
        buttonStyle = kWhiteButton;
        titleStyle = kWhiteTitle;
        return;
    case SYNC_RES_TYPE_SCREENSHOT:
        mainColor = QStringLiteral("#2D2D2D");
        lightColor = QStringLiteral("#DDDDDD");
        buttonStyle = kWhiteButton;
        titleStyle = kWhiteTitle;
        return;
    default:
        if (kind != SYNC_RES_TYPE_NOTE)
            qWarning() << "NoteWidget::NoteWidget() invalid p_data->getKelType() " << kind;
        mainColor = QStringLiteral("#FFCC33");
        lightColor = QStringLiteral("#FFF0C2");
        buttonStyle = QStringLiteral("QPushButton {color: #504F4C; font-weight: bold; font-size: 14px}");
        titleStyle = QStringLiteral("QLabel {color: #504F4C; font-weight: bold; font-size: 18px}");
        return;
    }
}

QString NoteWidget::titleText() const { return titleLabel ? titleLabel->text() : QString(); }

void NoteWidget::buildTitleBar()
{
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("titleBar"));
    bar->setFixedHeight(45);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->setAutoFillBackground(true);
    QPalette pal = bar->palette();
    pal.setColor(QPalette::All, QPalette::Window, QColor(mainColor));
    bar->setPalette(pal);

    auto *box = new QHBoxLayout(bar);
    box->setContentsMargins(3, 5, 3, 5);
    auto *back = new QPushButton(tr("< Back"), bar);
    back->setObjectName(QStringLiteral("backButton"));
    back->setFlat(true);
    back->setFixedWidth(80);
    back->setStyleSheet(buttonStyle);
    // Connected straight to the signal: the button does not hide or delete the popup, it asks the
    // owner to do so.
    connect(back, &QPushButton::clicked, this, &NoteWidget::closePopup);

    // Types not named here, such as a notebook or a hyperlink, leave the title empty, and
    // titleText() then returns an empty string.
    QString title;
    if (type == QLatin1String("text"))
        title = tr("Text Note");
    else if (type == QLatin1String("vocal") || type == QLatin1String("audio"))
        title = tr("Vocal Note");
    else if (type == QLatin1String("screencapture"))
        title = tr("Screenshot");
    titleLabel = new QLabel(title, bar);
    titleLabel->setStyleSheet(titleStyle);
    // An empty widget as wide as the Back button, 80 on each side. With equal stretches around the
    // title, this keeps it in the middle of the bar; without it the title would sit off centre to
    // the right.
    auto *balance = new QWidget(bar);
    balance->setFixedWidth(80);

    box->addWidget(back);
    box->addStretch();
    box->addWidget(titleLabel);
    box->addStretch();
    box->addWidget(balance);
    mainLayout->addWidget(bar);
    mainLayout->addWidget(separator(this));
}

void NoteWidget::buildInformationBar()
{
    auto *bar = new QWidget(this);
    bar->setFixedHeight(65);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->setAutoFillBackground(true);
    QPalette pal = bar->palette();
    pal.setColor(QPalette::All, QPalette::Window, QColor(lightColor));
    bar->setPalette(pal);

    auto *box = new QVBoxLayout(bar);
    box->setContentsMargins(0, 0, 0, 0);
    auto *labelLine = new QLabel(label, bar);
    labelLine->setObjectName(QStringLiteral("itemLabel"));
    labelLine->setStyleSheet(QStringLiteral("QLabel {color: #504F4C}"));
    QFont labelFont = labelLine->font();
    labelFont.setBold(true);
    labelFont.setPixelSize(15);
    labelLine->setFont(labelFont);
    labelLine->setAlignment(Qt::AlignCenter);

    auto *dateLine = new QLabel(ArchiveItems::shortDate(timestamp), bar);
    dateLine->setObjectName(QStringLiteral("itemDate"));
    dateLine->setStyleSheet(QStringLiteral("QLabel {color: #504F4C}"));
    QFont dateFont = dateLine->font();
    dateFont.setBold(true);
    dateFont.setPixelSize(11);
    dateLine->setFont(dateFont);
    dateLine->setAlignment(Qt::AlignCenter);

    box->addStretch();
    box->addWidget(labelLine);
    box->addSpacing(2);
    box->addWidget(dateLine);
    box->addStretch();
    // For a notebook this label is empty. Hiding it takes its line out of the layout, so the date
    // alone is centred between the stretches.
    if (type == QLatin1String("notebook"))
        labelLine->hide();
    mainLayout->addWidget(bar);
    mainLayout->addWidget(separator(this));
}

// The same type words as in the constructor select the builder. An unknown type adds no content,
// and the buttons then follow the information bar directly.
void NoteWidget::buildContent()
{
    if (type == QLatin1String("screencapture"))
        buildScreenCapture();
    else if (type == QLatin1String("text"))
        buildText(false);
    else if (type == QLatin1String("hyperlink"))
        buildText(true);
    else if (type == QLatin1String("vocal") || type == QLatin1String("audio"))
        buildPlayer();
    else if (type == QLatin1String("notebook"))
        buildNotebook();
}

void NoteWidget::buildScreenCapture()
{
    auto *box = new QVBoxLayout;
    box->setContentsMargins(10, 10, 10, 10);
    auto *title = new QLabel(captureTitle, this);
    title->setObjectName(QStringLiteral("captureTitle"));
    box->addWidget(title, 0, Qt::AlignLeft | Qt::AlignVCenter);
    auto *line = new QFrame(this);
    line->setFrameStyle(QFrame::HLine | QFrame::Raised);
    line->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    box->addWidget(line);
    box->addSpacing(30);
    auto *image = new QLabel(this);
    image->setObjectName(QStringLiteral("captureImage"));
    image->setStyleSheet(QStringLiteral("QLabel {color: #FFCC33}"));
    if (!associatedFile.isEmpty()) {
        const QPixmap pixmap(associatedFile); // a missing file gives an empty picture
        // Fits the picture into 500 by 400 and keeps its proportions. One of 1000 by 500 becomes
        // 500 by 250, and a small one is enlarged: 100 by 100 becomes 400 by 400.
        if (!pixmap.isNull())
            image->setPixmap(pixmap.scaled(500, 400, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    box->addWidget(image, 1, Qt::AlignCenter);
    box->addSpacing(30);
    mainLayout->addLayout(box, 0);
}

void NoteWidget::buildText(bool links)
{
    auto *box = new QHBoxLayout;
    box->setContentsMargins(10, 10, 10, 10);
    QTextEdit *text = nullptr;
    if (links) {
        auto *browser = new QTextBrowser(this);
        // With both settings off the browser neither follows a link itself nor passes it to the
        // system.
        browser->setOpenExternalLinks(false);
        browser->setOpenLinks(false);
        browser->setHtml(NotePopup::linkify(itemText));
        text = browser;
    } else {
        text = new QTextEdit(this);
        text->setPlainText(itemText);
    }
    text->setObjectName(QStringLiteral("noteText"));
    text->setReadOnly(true);
    text->setFrameStyle(QFrame::NoFrame);
    text->setContextMenuPolicy(Qt::NoContextMenu);
    // setReadOnly() sets interaction flags of its own, so an explicit choice has to come after it
    // or would be overwritten. The link browser keeps the flags it received there.
    if (!links)
        text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    box->addWidget(text);
    mainLayout->addLayout(box, 1);
}

void NoteWidget::buildPlayer()
{
    // Created without a parent; the destructor deletes it. Its signals are not connected here but
    // on each press of play, because mediaPlayerStateChanged() cuts the connections whenever
    // playback stops.
    m_player = new MediaPlayer;
    auto *box = new QVBoxLayout;
    box->setContentsMargins(0, 0, 0, 0);
    box->addStretch();
    auto *picture = new QLabel(this);
    picture->setPixmap(QPixmap(QStringLiteral(":icons/icons/icon_vocal_note_big_3.png")));
    box->addWidget(picture, 0, Qt::AlignCenter);

    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch();
    playButton = new QPushButton(this);
    playButton->setObjectName(QStringLiteral("playButton"));
    playButton->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    stopButton = new QPushButton(this);
    stopButton->setObjectName(QStringLiteral("stopButton"));
    stopButton->setIcon(style()->standardIcon(QStyle::SP_MediaStop));
    progressBar = new QProgressBar(this);
    progressBar->setFixedWidth(200);
    progressBar->setTextVisible(false);
    progressBar->setValue(0);
    row->addWidget(playButton);
    row->addWidget(stopButton);
    row->addSpacing(3);
    row->addWidget(progressBar);
    row->addStretch();
    box->addLayout(row);
    box->addStretch();
    connect(playButton, &QPushButton::clicked, this, &NoteWidget::mediaPlayerPlaySlot);
    connect(stopButton, &QPushButton::clicked, this, &NoteWidget::mediaPlayerStopSlot);
    mainLayout->addLayout(box, 1);
}

void NoteWidget::buildNotebook()
{
    SafeWeb::setObjectCacheCapacities(0, 0, 0);
    auto *box = new QVBoxLayout;
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    auto *title = new QLabel(notebookTitle, this);
    title->setObjectName(QStringLiteral("notebookTitle"));
    QFont font = title->font();
    font.setBold(true);
    font.setPixelSize(16);
    title->setFont(font);
    title->setFixedHeight(80);
    title->setAlignment(Qt::AlignCenter);
    box->addWidget(title);
    auto *line = new QFrame(this);
    line->setFrameStyle(QFrame::HLine | QFrame::Raised);
    box->addWidget(line);

    // The result is joined directly to a file name below, so it has to end with a slash.
    const QString editorFolder = FileManager::copyNotebookEditorAssets();
    // The sync id names the notebook's folder, where its own images lie.
    // The folder is read in its canonical form, found inside the notebooks
    // folder.
    QUrl base;
    // The id is checked before it becomes part of a path. If it is refused, or
    // canonicalFolderInside() returns nothing, base stays empty and the preview goes on without
    // the notebook's folder.
    if (PathGuard::isSafeComponent(syncId)) {
        const QString folder = PathGuard::canonicalFolderInside(
            FileManager::getNotebooksFolder(), FileManager::getNotebooksFolder() + syncId, "NoteWidget::NoteWidget()");
        // The closing slash matters when relative addresses are resolved: against a base ending in
        // abc/ the name pic.png means abc/pic.png, while against abc it would replace that last
        // part.
        if (!folder.isEmpty())
            base = QUrl::fromLocalFile(folder + QLatin1Char('/'));
    } else {
        qWarning() << "NoteWidget::NoteWidget() Refused sync id" << syncId;
    }
    // The page reads the editor's engine and the notebook's own folder only.
    QStringList folders{editorFolder};
    // Without a base the view is given the editor folder alone. The notebook's text does not
    // depend on this list, as it is read from associatedFile by readUtf8().
    if (!base.isEmpty())
        folders << base.toLocalFile();
    auto *view = new SafeWebView(this, folders);
    view->setRemoteAllowed(false); // a notebook may come from another user: it asks no host for anything
    m_webView = view;
    auto *style = new CustomStyle;
    style->setParent(m_webView); // a widget does not own its style
    m_webView->setViewStyle(style);
    webPage = new LoggingWebPage(m_webView);
    view->setPage(webPage);
    box->addWidget(m_webView, 1);
    mainLayout->addLayout(box, 1);

    QString page = readUtf8(editorFolder + QStringLiteral("index.html"));
    // The page is loaded with the notebook's folder as its base, so the editor's own files would
    // not be found by relative paths. Their folder is therefore written into the page before
    // loading.
    page.replace(QStringLiteral("%%QUILL_BASE_PATH%%"), editorFolder);
    // The notebook may come from another user through sharing: nothing in it
    // may run in the preview (nor in the editor it is handed to).
    notebookHtml = HtmlSanitizer::clean(readUtf8(associatedFile));
    // Connected before setHtml() at the end of this method, so the end of the load cannot be
    // missed; that signal is what puts the notebook's text into the page.
    connect(m_webView, &SafeWebView::loadFinished, this, &NoteWidget::showWebViewContents);
    webPage->setScrollBarPolicy(Qt::Vertical, Qt::ScrollBarAlwaysOff);
    webPage->setScrollBarPolicy(Qt::Horizontal, Qt::ScrollBarAlwaysOff);
    // The view, its inner widget, the page and the cover below all send their events through
    // eventFilter(), which keeps clicks, keys and the wheel from changing or scrolling the
    // preview.
    m_webView->installEventFilter(this);
    if (QWidget *engineView = m_webView->viewWidget())
        engineView->installEventFilter(this);
    webPage->installEventFilter(this);
    m_webView->setCursor(Qt::ArrowCursor);

    auto *cover = new TransparentWidget(QStringLiteral("background-color: rgba(0,0,0,0%)"), m_webView);
    cover->setObjectName(QStringLiteral("previewCover"));
    cover->setCursor(Qt::ArrowCursor);
    cover->resize(m_webView->size());
    cover->show();
    cover->raise();
    cover->installEventFilter(this);
    webPage->setActualVisibleContentRect(QRect(QPoint(0, 0), m_webView->size()));
    // Comes last because loading needs the page object, the replaced placeholder and the finished
    // connection to be in place.
    m_webView->setHtml(page, base);
}

// Open is offered for a notebook alone, Delete for any type. The constructor skips this method
// when the popup was opened from a notebook.
void NoteWidget::buildButtons()
{
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 10, 0, 0);
    if (type == QLatin1String("notebook")) {
        auto *open = new QPushButton(tr("Open"), this);
        open->setObjectName(QStringLiteral("openButton"));
        connect(open, &QPushButton::clicked, this, &NoteWidget::openNotebookSlot);
        row->addWidget(open, 0, Qt::AlignCenter);
    }
    auto *remove = new QPushButton(tr("Delete"), this);
    remove->setObjectName(QStringLiteral("deleteButton"));
    connect(remove, &QPushButton::clicked, this, &NoteWidget::deleteItemSlot);
    row->addWidget(remove, 0, Qt::AlignCenter);
    mainLayout->addLayout(row, 0);
}

// Runs when the page reports its load as finished, since setHTML() and editor are defined by the
// page's scripts. The HTML becomes part of script source, so it goes through JsString::literal():
// a raw quote or line break would end the string early.
void NoteWidget::showWebViewContents()
{
    if (!m_webView)
        return;
    LoggingWebPage *page = m_webView->page();
    page->evaluateJavaScript(QStringLiteral("editor.focus();"));
    page->evaluateJavaScript(QStringLiteral("setHTML(") + JsString::literal(notebookHtml) + QStringLiteral(");"));
}

// Returning true stops an event before the watched object sees it. Others, such as painting and
// resizing, pass through, so the preview still draws. The filter is not installed on the popup
// itself, so the Back, Open and Delete buttons keep working.
bool NoteWidget::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::FocusIn:
    case QEvent::Wheel:
        return true;
    default:
        return QWidget::eventFilter(watched, event);
    }
}

// Hands over the cleaned HTML held in memory, not the file's raw content. closePopup is emitted
// second, from this same object, so a receiver of openNotebook must not delete the popup directly.
void NoteWidget::openNotebookSlot()
{
    emit openNotebook(syncId, notebookTitle, notebookHtml);
    emit closePopup();
}

void NoteWidget::deleteItemSlot() { emit deleteItem(syncId); }

void NoteWidget::shareItemSlot() { emit shareItem(item); }

void NoteWidget::mediaPlayerPlaySlot()
{
    if (!m_player)
        return;
    // Connected anew on each play because a stop removes all three connections. UniqueConnection
    // covers a play press without a stop in between: otherwise each signal would then call its
    // slot twice.
    connect(m_player, &MediaPlayer::positionChanged, this, &NoteWidget::setProgressBarValue, Qt::UniqueConnection);
    connect(m_player, &MediaPlayer::stateChanged, this, &NoteWidget::mediaPlayerStateChanged, Qt::UniqueConnection);
    connect(m_player, &MediaPlayer::durationChanged, this, &NoteWidget::durationChangedSlot, Qt::UniqueConnection);
    // A player that is not stopped is left alone, so a second press neither restarts the sound nor
    // replaces the copy being played.
    if (m_player->state() != MediaPlayer::StoppedState)
        return;
    audioFile = associatedFile;
    qWarning() << "NoteWidget::mediaPlayerPlaySlot() playing" << QFileInfo(audioFile).fileName();
    if (audioFile.isEmpty() || !QFileInfo::exists(audioFile))
        return; // nothing to play: the buttons keep their state
    // Files whose name does not start with vocalNote are played in place; for the others source is
    // redirected to the copy made below.
    QString source = audioFile;
    if (QFileInfo(audioFile).fileName().startsWith(QLatin1String("vocalNote"))) {
        // A recorded vocal note is played from a copy with the player's
        // extension, made new by this run under a name of its own: no file
        // already there is played or removed in its place.
        removePlayCopy();
        // Qt replaces the six X with characters that make the name unused, so vocalNote1 gives
        // something like vocalNote1.aB3xYz.mp3 in the same folder.
        QTemporaryFile copy(audioFile + QStringLiteral(".XXXXXX.mp3"));
        // Otherwise the file would be deleted when this local object goes out of scope at the end
        // of the block, before the player could read it. From here on each failure path has to
        // remove it explicitly.
        copy.setAutoRemove(false);
        QFile original(audioFile);
        if (!copy.open() || !original.open(QIODevice::ReadOnly)) {
            qWarning() << "NoteWidget::mediaPlayerPlaySlot() Unable to copy the vocal note to play it";
            copy.remove();
            return;
        }
        const QByteArray bytes = original.readAll();
        // Catches a copy cut short, for example by a full disk: if 5000 bytes were read and 4096
        // written, nothing is played. flush() is checked as well, because buffered data may fail
        // only when it is really written.
        if (copy.write(bytes) != bytes.size() || !copy.flush()) {
            qWarning() << "NoteWidget::mediaPlayerPlaySlot() Unable to copy the vocal note to play it";
            copy.remove();
            return;
        }
        copy.close();
        // With automatic removal off, this member is the one record of the file. removePlayCopy()
        // uses it when playback stops, before the next copy is made and in the destructor.
        playCopy = copy.fileName();
        source = playCopy;
    }
    m_player->setMedia(QUrl::fromLocalFile(source));
    m_player->play();
}

// Just asks the player to stop. The buttons, the bar and the copy are put in order by
// mediaPlayerStateChanged() once the player reports StoppedState.
void NoteWidget::mediaPlayerStopSlot()
{
    if (m_player)
        m_player->stop();
}

// QProgressBar ignores a value outside its range, so the position has to come in the same unit as
// the duration that durationChangedSlot() set as the maximum.
void NoteWidget::setProgressBarValue(qlonglong value)
{
    if (progressBar)
        progressBar->setValue(int(value));
}

void NoteWidget::durationChangedSlot(qlonglong d)
{
    // A duration of 0 gives the range 0 to 0, which Qt shows as a busy indicator until a real
    // duration arrives.
    if (progressBar)
        progressBar->setRange(0, int(d));
}

void NoteWidget::mediaPlayerStateChanged(MediaPlayer::State state)
{
    switch (state) {
    case MediaPlayer::PlayingState:
        playButton->setEnabled(false);
        stopButton->setEnabled(true);
        break;
    case MediaPlayer::PausedState:
        break;
    case MediaPlayer::StoppedState:
        // The copy serves one playback; the next press of play makes a new one.
        removePlayCopy();
        if (m_player)
            m_player->disconnect(this);
        progressBar->setValue(0);
        playButton->setEnabled(true);
        stopButton->setEnabled(false);
        break;
    }
}

// May be called repeatedly, as happens when a stop is followed by the destructor: the path is
// cleared each time, and an empty path means there is nothing to remove. The original recording is
// never named here, since playCopy is set to the copy's name alone.
void NoteWidget::removePlayCopy()
{
    if (!playCopy.isEmpty() && QFile::exists(playCopy))
        QFile::remove(playCopy);
    playCopy.clear();
}
