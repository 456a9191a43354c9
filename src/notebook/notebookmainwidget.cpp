/*
 * Runs a rich-text notebook editor: an HTML page in a web view, with Qt bars and an insert panel
 * around it. Requests reach the page as script calls through invokeJavascript(), and the page
 * reports back in prefixed alert messages that alertSlot() sorts. The open notebook is held as an
 * editing folder, an id and a list of archive entries, which openNotebook() and newNotebook() set
 * up together. addItemToNotebook() adds files, images and entries, and saveSlot() writes the
 * folder, prunes it by what the page still shows and swaps a full copy into the stored notebook's
 * place.
 */
#include "notebook/notebookmainwidget.h"

#include "annotations/customstyle.h"
#include "foundation/filemanager.h"
#include "foundation/htmlsanitizer.h"
#include "foundation/jsstring.h"
#include "foundation/loggingwebpage.h"
#include "foundation/messagebox.h"
#include "foundation/pathguard.h"
#include "foundation/safewebview.h"
#include "foundation/syncrestype.h"
#include "notebook/insertelementwidget.h"
#include "notebook/notebooktitlebar.h"
#include "sync/sync.h"
#include "usercontents/archivedbmanager.h"
#include "usercontents/note.h"
#include "usercontents/usercontents.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPixmap>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>

// The constructor and newNotebook() both start from this title. A save writes whatever the title
// bar holds, so an unchanged new notebook is stored under this text.
const QString NotebookMainWidget::DEFAULT_TITLE = QStringLiteral("Titolo del quaderno");

namespace {

// Pairs a picture in the application's Qt resources with the plain file name it gets in the
// editing folder. The page refers to the icon by that file name, so one copy serves all notes of
// the same kind. The names end in png, which brings them under the pruning of
// removeUnreferencedImages().
struct NoteIcon {
    const char *resource;
    const char *fileName;
};

const NoteIcon kTextIcon = {":/icons/icons/index_panel/tavor_note-index-text.png", "text_note.png"};
const NoteIcon kHyperlinkIcon = {":/icons/icons/index_panel/tavor_note-index-hyperlink.png", "hyperlink_note.png"};
const NoteIcon kVocalIcon = {":/icons/icons/index_panel/tavor_note-index-vocal.png", "vocal_note.png"};

// Gives an empty object for text that is not valid JSON and also for JSON of another kind, such as
// an array. The selection handlers take an empty object as "nothing to show" and leave their bar
// as it is.
QJsonObject parseObject(const QString &json)
{
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8());
    return doc.isObject() ? doc.object() : QJsonObject();
}

// A value the page reads as a boolean, written bare.
QString bareBool(const QString &text)
{
    // The result goes into a script without quotes, so the incoming text itself is not passed on:
    // just the two literals can come out. "true" gives true, while "True", "1" and an empty string
    // give false.
    return text == QLatin1String("true") ? QStringLiteral("true") : QStringLiteral("false");
}

// Returns true only when all bytes reached the file; *opened tells a failed open apart from a
// failed write. Opening with WriteOnly truncates the file, so after a failure the earlier contents
// are gone and a partial file can remain. That is why callers write in the editing or staging
// folder and not straight over a stored notebook.
bool writeWhole(const QString &path, const QByteArray &bytes, bool *opened)
{
    QFile f(path);
    *opened = f.open(QIODevice::WriteOnly);
    if (!*opened)
        return false;
    // Restricts the file to its owner while it is still empty, before any content is written to
    // it.
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const qint64 written = f.write(bytes);
    // QFile buffers its output, so write() can report the full count before the data has left the
    // buffer. Closing first flushes it, and the error check on the next line then also catches a
    // disk that filled up during the flush.
    f.close();
    return written == bytes.size() && f.error() == QFileDevice::NoError;
}

} // namespace

// Builds the bars, the page and the insert panel, then connects them. The order matters in places:
// the page object is set on the view before the HTML is loaded, and the bars, view and panel exist
// before setTitle() uses them.
NotebookMainWidget::NotebookMainWidget(QWidget *parent)
    : QWidget(parent)
{
    SafeWeb::setObjectCacheCapacities(0, 0, 0);
    setAutoFillBackground(true);
    setContentsMargins(0, 0, 0, 0);

    m_titleBar = new NotebookTitleBar(this);
    m_toolBar = new NotebookToolBar(this);
    m_imageBar = new NotebookImageBar(this);
    m_imageBar->hide();

    auto *separator = new QLabel(this);
    separator->setMaximumHeight(3);
    separator->setFrameStyle(QFrame::HLine | QFrame::Raised);

    auto *outer = new QVBoxLayout;
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    const QString assets = FileManager::copyNotebookEditorAssets();
    // Stays empty when index.html cannot be opened; the view then loads an empty document and the
    // widget is still built.
    QString pageText;
    QFile page(assets + QStringLiteral("/index.html"));
    if (page.open(QIODevice::ReadOnly)) {
        pageText = QString::fromUtf8(page.readAll());
        page.close();
    }
    // The page text carries a placeholder for the folder of its engine, because that path is known
    // only at run time. It has to be filled in before setHtml() parses the text.
    pageText.replace(QStringLiteral("%%QUILL_BASE_PATH%%"), assets);

    // The editor reads its own engine and the images of the notebook being edited.
    auto *view = new SafeWebView(this, {assets, FileManager::getNotebooksTmpFolder()});
    view->setRemoteAllowed(false); // a notebook may come from another user: it asks no host for anything
    m_webView = view;
    m_webPage = new LoggingWebPage(this);

    // Created without a parent; the layout gives it one when setLayout() installs the whole tree
    // below. Until then it is a top-level widget, so it is hidden at once.
    m_insertElementWidget = new InsertElementWidget;
    connect(m_insertElementWidget, &InsertElementWidget::showNotebookAttachment, this,
            &NotebookMainWidget::showNotebookAttachment);
    hideInsertElementWidget();

    auto *style = new CustomStyle;
    style->setParent(m_webView); // a widget does not own its style
    m_webView->setViewStyle(style);
    view->setPage(m_webPage);
    // Relative image names of the page resolve in the editing folder.
    m_webView->setHtml(pageText, QUrl::fromLocalFile(FileManager::getNotebooksTmpFolder()));

    auto *lower = new QHBoxLayout;
    lower->setContentsMargins(0, 0, 0, 0);
    lower->setSpacing(0);
    lower->addWidget(m_webView, 1);
    lower->addWidget(m_insertElementWidget, 0);

    outer->addWidget(m_titleBar, 0);
    outer->addWidget(m_toolBar, 0);
    outer->addWidget(m_imageBar, 0);
    outer->addWidget(separator, 0);
    outer->addLayout(lower, 1);

    connect(m_insertElementWidget, &InsertElementWidget::addItemToNotebook, this,
            &NotebookMainWidget::addItemToNotebook);
    connect(m_webView, &SafeWebView::loadFinished, this, &NotebookMainWidget::setWebviewFocus);
    connect(m_webPage, &LoggingWebPage::alert, this, &NotebookMainWidget::alertSlot);
    connect(m_toolBar, &NotebookToolBar::actionRequested, this, &NotebookMainWidget::routeToolbarRequests);
    connect(m_toolBar, &NotebookToolBar::showTextualNotes, this, &NotebookMainWidget::showTextualNotes);
    connect(m_toolBar, &NotebookToolBar::showHyperlinkNotes, this, &NotebookMainWidget::showHyperlinkNotes);
    connect(m_toolBar, &NotebookToolBar::showVocalNotes, this, &NotebookMainWidget::showVocalNotes);
    connect(m_toolBar, &NotebookToolBar::showScreenCaptures, this, &NotebookMainWidget::showScreenCaptures);
    connect(m_titleBar, &NotebookTitleBar::saved, this, &NotebookMainWidget::saveSlot);
    connect(m_imageBar, &NotebookImageBar::actionRequested, this, &NotebookMainWidget::routeImageToolbarRequests);
    connect(m_imageBar, &NotebookImageBar::openScreenCapture, this, &NotebookMainWidget::showScreenCaptureWidget);

    setTitle(DEFAULT_TITLE);
    setLayout(outer);

    SafeWeb::releaseMemoryCaches();
    SafeWeb::setObjectCacheCapacities(0, 0, 0);
}

// Builds the call "method(args);" and returns the page's result. The args are script source, not
// data: text has to go through JsString::literal() first, and numbers and booleans must be in a
// form that can stand bare. With method "editor.focus" and empty args the page runs
// editor.focus();.
QVariant NotebookMainWidget::invokeJavascript(const QString &method, const QString &args)
{
    return m_webPage->evaluateJavaScript(method + QLatin1Char('(') + args + QStringLiteral(");"));
}

// Also returns the focus to the editor, so that the user can type at once after a notebook is
// opened or created.
void NotebookMainWidget::setTitle(const QString &title)
{
    m_titleBar->setTitle(title);
    setWebviewFocus();
}

void NotebookMainWidget::setWebviewFocus()
{
    // Two focuses are involved: the script puts the cursor into the editor inside the page, and
    // setFocus() makes Qt send key presses to the web view. With only one of them typing would not
    // reach the text.
    invokeJavascript(QStringLiteral("editor.focus"), QString());
    m_webView->setFocus(Qt::OtherFocusReason);
}

// ---- Page reports -----------------------------------------------------------

void NotebookMainWidget::alertSlot(const QString &message)
{
    static const QString selection = QStringLiteral("selectionJSON://");
    static const QString imgSelected = QStringLiteral("imgSelected://");
    static const QString imgDeselected = QStringLiteral("imgDeselected://");
    if (message.startsWith(selection)) {
        updateToolbarFromSelection(message.mid(selection.size()));
    } else if (message.startsWith(imgSelected)) {
        updateImageBarFromSelection(message.mid(imgSelected.size()));
    } else if (message.startsWith(imgDeselected)) {
        // After a cut or a copy the bar stays for the paste.
        if (!m_imageBar->isPastePending()) {
            m_imageBar->clearImage();
            m_imageBar->hide();
        }
    } else {
        emit alert(message);
    }
}

// Makes the buttons match the text at the cursor. A key that is absent from the report reads as
// false, an empty string or 0, so a report without "color" sets the font colour to 0, 0, 0.
void NotebookMainWidget::updateToolbarFromSelection(const QString &json)
{
    const QJsonObject o = parseObject(json);
    if (o.isEmpty())
        return;
    m_toolBar->setBold(o.value(QStringLiteral("isBold")).toBool());
    m_toolBar->setItalic(o.value(QStringLiteral("isItalic")).toBool());
    m_toolBar->setUnderline(o.value(QStringLiteral("isUnderlined")).toBool());
    m_toolBar->setSubscript(o.value(QStringLiteral("isSubscripted")).toBool());
    m_toolBar->setSuperscript(o.value(QStringLiteral("isSuperscripted")).toBool());
    m_toolBar->setNumberedList(o.value(QStringLiteral("list")).toBool());
    m_toolBar->setBulletedList(o.value(QStringLiteral("bullet")).toBool());

    const QString alignment = o.value(QStringLiteral("alignment")).toString();
    if (alignment == QLatin1String("center")) {
        m_toolBar->setAlignCenter(true);
        m_toolBar->setAlignLeft(false);
        m_toolBar->setAlignRight(false);
    } else if (alignment == QLatin1String("right")) {
        m_toolBar->setAlignRight(true);
        m_toolBar->setAlignCenter(false);
        m_toolBar->setAlignLeft(false);
    } else {
        // Left is the fallback: a missing alignment, or a value other than "center" and "right",
        // ends here. Each branch sets all three buttons, so exactly one of them is requested as
        // on.
        m_toolBar->setAlignLeft(true);
        m_toolBar->setAlignRight(false);
        m_toolBar->setAlignCenter(false);
    }

    m_toolBar->setFontType(o.value(QStringLiteral("font")).toString());
    m_toolBar->setFontSize(o.value(QStringLiteral("fontSize")).toString());
    const QJsonObject color = o.value(QStringLiteral("color")).toObject();
    m_toolBar->setFontColor(color.value(QStringLiteral("red")).toInt(), color.value(QStringLiteral("green")).toInt(),
                            color.value(QStringLiteral("blue")).toInt());
}

// Hands the bar the identity of the selected picture and shows it. An unreadable report returns
// before show(), so a hidden bar stays hidden.
void NotebookMainWidget::updateImageBarFromSelection(const QString &json)
{
    const QJsonObject o = parseObject(json);
    if (o.isEmpty())
        return;
    m_imageBar->setImage(o.value(QStringLiteral("id")).toString(), o.value(QStringLiteral("contentID")).toString(),
                         o.value(QStringLiteral("src")).toString(), o.value(QStringLiteral("isBig")).toBool());
    m_imageBar->show();
}

// ---- Requests of the bars ---------------------------------------------------

void NotebookMainWidget::routeToolbarRequests(ActionType action, const QString &methodArgs)
{
    // Character formats use this function of the page; alignment and lists apply to whole lines
    // and switch to the other one in their cases.
    QString method = QStringLiteral("setFormatForCurrentSelection");
    QString name;
    QString value;
    // Style and list requests arrive as "name:state". With "bold:true", before is "bold" and after
    // is "true", giving setFormatForCurrentSelection with bold and true. value() returns an empty
    // string for a missing part, which bareBool() turns into false. Font, size and colour use the
    // unsplit methodArgs.
    const QStringList parts = methodArgs.split(QLatin1Char(':'));
    const QString before = parts.value(0);
    const QString after = parts.value(1);
    switch (action) {
    case FONT_TYPE:
        name = QStringLiteral("font");
        value = JsString::literal(methodArgs);
        break;
    case FONT_SIZE:
        name = QStringLiteral("size");
        // The bar sends a bare number and the page expects a unit: "12" becomes "12pt".
        value = JsString::literal(methodArgs + QStringLiteral("pt"));
        break;
    case FONT_STYLE:
        name = before;
        value = bareBool(after);
        break;
    case FONT_COLOR:
        name = QStringLiteral("color");
        // Expects the three components already separated by commas: "255,0,0" becomes
        // "rgb(255,0,0)".
        value = JsString::literal(QStringLiteral("rgb(") + methodArgs + QLatin1Char(')'));
        break;
    case TEXT_ALIGN:
        method = QStringLiteral("setLineFormatForCurrentSelection");
        name = QStringLiteral("align");
        // Tests just the beginning of the text, so a suffix such as ":true" does no harm. Whatever
        // is neither center nor right is sent as left, the same fallback the toolbar update uses.
        if (methodArgs.startsWith(QLatin1String("center")))
            value = JsString::literal(QStringLiteral("center"));
        else if (methodArgs.startsWith(QLatin1String("right")))
            value = JsString::literal(QStringLiteral("right"));
        else
            value = JsString::literal(QStringLiteral("left"));
        break;
    case TEXT_LIST:
        method = QStringLiteral("setLineFormatForCurrentSelection");
        // "numbers:true" switches the numbered list on; a name other than "numbers" is taken as
        // the bulleted list.
        name = before == QLatin1String("numbers") ? QStringLiteral("list") : QStringLiteral("bullet");
        value = bareBool(after);
        break;
    }
    invokeJavascript(method, JsString::literal(name) + QStringLiteral(", ") + value);
}

// Turns a request of the image bar into one page call. Each case that needs the page sets method
// and args; a case that leaves method empty ends at the check after the switch without a call.
void NotebookMainWidget::routeImageToolbarRequests(ImageActionType action, const QString &methodArgs)
{
    QString method;
    QString args;
    switch (action) {
    case IMAGE_CUT:
        method = QStringLiteral("cut");
        args = JsString::literal(methodArgs);
        break;
    case IMAGE_COPY:
        method = QStringLiteral("copy");
        args = JsString::literal(methodArgs);
        break;
    case IMAGE_PASTE: {
        // The request packs four fields separated by commas, in the order the page's paste() takes
        // them. The third is a boolean and is written bare, the others are quoted as strings. No
        // field may contain a comma itself, since it would shift those after it. Missing fields
        // become empty strings or false.
        const QStringList parts = methodArgs.split(QLatin1Char(','));
        method = QStringLiteral("paste");
        args = JsString::literal(parts.value(0)) + QStringLiteral(", ") + JsString::literal(parts.value(1))
            + QStringLiteral(", ") + bareBool(parts.value(2)) + QStringLiteral(", ")
            + JsString::literal(parts.value(3));
        // The deselection report after a cut or copy leaves the bar open for this moment; once the
        // paste is requested it is no longer needed.
        m_imageBar->hide();
        break;
    }
    case IMAGE_RESIZE:
        method = QStringLiteral("changeImageSize");
        args = JsString::literal(methodArgs);
        break;
    // Handled in C++ and not by the page: the archive entry with this id is turned into a Note and
    // sent out by signal. Nothing in this class keeps or deletes that object. The method stays
    // empty, so no script runs.
    case IMAGE_OPEN:
        if (!methodArgs.isEmpty())
            emit showNotebookAttachment(createItemFromArchiveEntry(methodArgs));
        break;
    case IMAGE_DELETE:
        method = QStringLiteral("deleteImageWithID");
        args = JsString::literal(methodArgs);
        break;
    }
    if (method.isEmpty()) {
        qWarning() << "NotebookMainWidget::routeImageToolbarRequests() not calling this->invokeJavascript() since "
                      "'method' is empty)";
        return;
    }
    invokeJavascript(method, args);
}

// Opens the picture in a separate maximised window with a black background. A refused name leaves
// path empty, and the window then appears without a picture.
void NotebookMainWidget::showScreenCaptureWidget(const QString &screenCaptureFilename)
{
    // The name comes from the page: only a file of the editing folder.
    QString path;
    if (PathGuard::isSafeComponent(screenCaptureFilename))
        path = PathGuard::safeJoin(FileManager::getNotebooksTmpFolder(), screenCaptureFilename,
                                   "NotebookMainWidget::showScreenCaptureWidget()");
    else
        qWarning() << "NotebookMainWidget::showScreenCaptureWidget() refused file name" << screenCaptureFilename;

    QPalette palette;
    palette.setBrush(QPalette::All, QPalette::Window, QBrush(Qt::black, Qt::SolidPattern));

    auto *label = new QLabel;
    label->setAlignment(Qt::AlignCenter);
    if (!path.isEmpty())
        label->setPixmap(QPixmap(path));

    auto *container = new QWidget;
    container->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    container->setContentsMargins(0, 0, 0, 0);
    auto *layout = new QVBoxLayout(container);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch(1);
    layout->addWidget(label);
    layout->addStretch(1);

    // The window has no parent and no pointer to it is kept, so WA_DeleteOnClose is what frees it.
    // It owns the container through setWidget(), and the container owns the label through its
    // layout, so closing the window releases them all.
    auto *window = new QScrollArea;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setPalette(palette);
    window->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Lets the container grow to the size of the window. Without this it would keep its own size
    // hint, and the two stretches could not centre the picture vertically.
    window->setWidgetResizable(true);
    window->setWidget(container);
    window->setWindowTitle(tr("Screen Capture"));
    window->showMaximized();
}

// ---- Insert panel -----------------------------------------------------------

void NotebookMainWidget::showTextualNotes()
{
    // The list is chosen before the panel is shown, so that the panel does not first appear with
    // the previous kind of content. The three methods below follow the same pattern.
    m_insertElementWidget->showTextualNotes();
    if (!m_insertElementWidget->isVisible())
        m_insertElementWidget->show();
}

void NotebookMainWidget::showHyperlinkNotes()
{
    m_insertElementWidget->showHyperlinkNotes();
    if (!m_insertElementWidget->isVisible())
        m_insertElementWidget->show();
}

void NotebookMainWidget::showVocalNotes()
{
    m_insertElementWidget->showVocalNotes();
    if (!m_insertElementWidget->isVisible())
        m_insertElementWidget->show();
}

void NotebookMainWidget::showScreenCaptures()
{
    m_insertElementWidget->showScreenCaptures();
    if (!m_insertElementWidget->isVisible())
        m_insertElementWidget->show();
}

void NotebookMainWidget::hideInsertElementWidget()
{
    if (!m_insertElementWidget)
        return;
    // Collapses the list while the panel still has its current one, then hides the panel. The next
    // show method picks its list again.
    m_insertElementWidget->shrinkCurrentList();
    m_insertElementWidget->hide();
}

// This and the forwarders below use the panel without a null check; the constructor creates it, so
// they can be called at any time after that.
void NotebookMainWidget::clearArchiveItemsList() { m_insertElementWidget->clearLists(); }
void NotebookMainWidget::addTextualNoteToList(Synchronizable *item) { m_insertElementWidget->addTextualNote(item); }
void NotebookMainWidget::addHyperlinkNoteToList(Synchronizable *item) { m_insertElementWidget->addHyperlinkNote(item); }
void NotebookMainWidget::addVocalNoteToList(Synchronizable *item) { m_insertElementWidget->addVocalNote(item); }
void NotebookMainWidget::addScreenCaptureToList(Synchronizable *item) { m_insertElementWidget->addScreenCapture(item); }
void NotebookMainWidget::addStretchToLists() { m_insertElementWidget->addStretchToLists(); }

// ---- Embedding --------------------------------------------------------------

QString NotebookMainWidget::insertionIndex()
{
    // Gives the cursor position as text, ready to be put bare into the addImage() call. A page
    // without a selection answers with something that converts to an empty map, and the insertion
    // then goes to the start, index 0.
    const QVariantMap selection = invokeJavascript(QStringLiteral("editor.getSelection"), QString()).toMap();
    if (selection.isEmpty())
        return QStringLiteral("0");
    bool ok = false;
    const qlonglong start = selection.value(QStringLiteral("start")).toLongLong(&ok);
    // The number is parsed and printed again, so only digits can reach the script. A start of 12
    // gives "12"; a negative or non-numeric one gives "0".
    return ok && start >= 0 ? QString::number(start) : QStringLiteral("0");
}

// Puts a note or screen capture at the cursor. Files are copied into the editing folder first,
// because the page finds pictures there by their relative names. Each copy failure returns before
// addImage() runs, so the page does not get a picture whose file could not be copied.
void NotebookMainWidget::addItemToNotebook(Synchronizable *p_item)
{
    hideInsertElementWidget();
    if (!p_item)
        return;
    const int kelType = p_item->getKelType();
    const QString index = insertionIndex();
    QJsonArray files;
    const QString tmp = FileManager::getNotebooksTmpFolder();

    if (kelType == SYNC_RES_TYPE_NOTE) {
        const QString noteType = p_item->getType();
        const QString syncId = p_item->getSyncId();
        const NoteIcon *icon = nullptr;
        QString entryType;
        if (noteType == QLatin1String("text")) {
            icon = &kTextIcon;
            entryType = noteType;
        } else if (noteType == QLatin1String("hyperlink")) {
            icon = &kHyperlinkIcon;
            // The entry keeps the note's own type for text and hyperlink notes; only recordings
            // are renamed, in the next branch.
            entryType = noteType;
        } else if (noteType == QLatin1String("vocal") || noteType == QLatin1String("audio")) {
            icon = &kVocalIcon;
            // Both spellings are stored as "audio", the value that removeUnreferencedAttachments()
            // looks for when it deletes recordings. Storing "vocal" here would leave the recording
            // in the folder after its note is gone.
            entryType = QStringLiteral("audio");
            const QString recording = p_item->getAssociatedFile();
            const QString name = QFileInfo(recording).fileName();
            if (!PathGuard::isSafeComponent(name)) {
                qWarning() << "NotebookMainWidget::addItemToNotebook() Unable to copy vocal note attachment from"
                           << recording << "to" << tmp;
                return;
            }
            const QString target = tmp + name;
            // The entry records only the plain name, not the full path, so that it stays valid
            // when the notebook is copied between the editing folder and the stored one.
            files.append(name);
            if (!QFile::exists(target) && !FileManager::copyOwnerOnly(recording, target)) {
                qWarning().nospace()
                    << "NotebookMainWidget::addItemToNotebook() Unable to copy vocal note attachment from " << recording
                    << " to " << target;
                return;
            }
        } else {
            qWarning().nospace() << "NotebookMainWidget::addItemToNotebook() Invalid note type " << noteType;
            return;
        }

        const QString resource = QLatin1String(icon->resource);
        const QString target = tmp + QLatin1String(icon->fileName);
        // The icon is copied for the first note of its kind only; later ones find it there and
        // share it.
        if (!QFile::exists(target)) {
            if (!FileManager::copyOwnerOnly(resource, target)) {
                qWarning().nospace() << "NotebookMainWidget::addItemToNotebook() [" << entryType << "] Unable to copy "
                                     << resource << " to " << target;
                return;
            }
        }

        // The picture shown is just the icon; syncId ties it to the archive entry.
        // removeUnreferencedAttachments() later compares the ids reported by the page with the
        // entries, so this call and the entry must use the same id.
        invokeJavascript(QStringLiteral("addImage"),
                         JsString::literal(QLatin1String(icon->fileName)) + QStringLiteral(", ") + index
                             + QStringLiteral(", ") + JsString::literal(syncId) + QStringLiteral(", true"));
        QString text;
        // Only a Note has a body; for another Synchronizable the cast gives null and the entry
        // gets an empty text.
        if (auto *note = dynamic_cast<Note *>(p_item))
            text = note->getBody();
        addArchiveEntry(syncId, entryType, int(QDateTime::currentSecsSinceEpoch()), text, p_item->getLabel(), files);
    } else if (kelType == SYNC_RES_TYPE_SCREENSHOT) {
        const QString image = p_item->getAssociatedFile();
        const QString name = QFileInfo(image).fileName();
        if (!PathGuard::isSafeComponent(name)) {
            qWarning().nospace() << "NotebookMainWidget::addItemToNotebook() Unable to copy " << image << " to " << tmp;
            return;
        }
        const QString target = tmp + name;
        if (!QFile::exists(target) && !FileManager::copyOwnerOnly(image, target)) {
            qWarning().nospace() << "NotebookMainWidget::addItemToNotebook() Unable to copy " << image << " to "
                                 << target;
            return;
        }
        // A screen capture gets an empty content id and no archive entry, since the picture is the
        // whole content. Its file is kept or removed by name, in removeUnreferencedImages().
        invokeJavascript(QStringLiteral("addImage"),
                         JsString::literal(name) + QStringLiteral(", ") + index + QStringLiteral(", '', true"));
    } else {
        qWarning().nospace() << "NotebookMainWidget::addItemToNotebook() Invalid resource type " << kelType;
    }
}

// ---- Notebook folder --------------------------------------------------------

void NotebookMainWidget::saveSlot()
{
    // Without the page's HTML a save would overwrite the stored notebook
    // with an empty one.
    const QVariant html = invokeJavascript(QStringLiteral("getHTML"), QString());
    if (html.type() != QVariant::String) {
        qWarning() << "NotebookMainWidget::saveSlot() The page gave no content: notebook not saved";
        return;
    }
    // The id is created at the first save, before it is needed for the destination path and the
    // descriptor. It is kept even when a later step fails, so a second attempt writes to the same
    // notebook and does not create another one.
    if (!m_hasNotebookId) {
        m_notebookId = Sync::generateSyncId();
        m_hasNotebookId = true;
    }
    const QString tmp = FileManager::getNotebooksTmpFolder();
    const QString dest = FileManager::getNotebooksFolder() + m_notebookId;
    // A notebook never recorded before has no copy to fall back on: when
    // its record cannot be written, its folder goes too.
    const bool recordedBefore = ArchiveDbManager::getInstance()->itemExists(m_notebookId);

    // Every file of the editing folder must be whole before it is copied:
    // one cut short (a full disk) would take the place of the stored one.
    if (!saveNotebook(tmp) || !saveNotebookJson(tmp)) {
        showInformationBox(tr("Salvataggio non riuscito"), tr("Il quaderno non è stato salvato."));
        return;
    }
    // Pruning comes before archive.json is built, because it also drops entries from
    // m_archiveEntries, and before the copy, so that unused files do not reach the stored
    // notebook.
    removeUnreferencedAttachments(tmp);
    removeUnreferencedImages(tmp);
    QJsonArray entries;
    for (const QJsonObject &e : qAsConst(m_archiveEntries))
        entries.append(e);
    if (!createArchiveJson(tmp, QJsonDocument(entries))) {
        showInformationBox(tr("Salvataggio non riuscito"), tr("Il quaderno non è stato salvato."));
        return;
    }

    // The stored notebook is replaced only by a complete copy, and the save
    // is reported only once the copy and its archive record are written.
    if (!copyAllNotebookFiles(tmp, dest)) {
        qWarning() << "NotebookMainWidget::saveSlot() Unable to copy notebook contents from temp to dest dir";
        showInformationBox(tr("Salvataggio non riuscito"), tr("Il quaderno non è stato salvato."));
        return;
    }
    // Runs after the files are in place, so a record written here refers to a complete folder. If
    // it fails for a notebook recorded earlier, the new files stay, and only a notebook without an
    // earlier record loses its folder.
    if (!UserContents::recordNotebook(m_notebookId, uint(QDateTime::currentSecsSinceEpoch()))) {
        qWarning() << "NotebookMainWidget::saveSlot() Unable to record the notebook in the archive";
        if (!recordedBefore && !QDir(dest).removeRecursively())
            qWarning() << "NotebookMainWidget::saveSlot() Unable to remove the unrecorded notebook" << dest;
        showInformationBox(tr("Salvataggio non riuscito"), tr("Il quaderno non è stato salvato."));
        return;
    }
    // Sent only at this point, when files and record are both written, so listeners that reload
    // the archive find the new state.
    emit archiveContentsUpdated();
    showInformationBox(tr("Salvato con successo"), QString());
}

// Writes the page's current HTML as index.html. The folder argument must end with a slash, since
// the file name is simply appended; the same holds for the other methods that take the editing
// folder.
bool NotebookMainWidget::saveNotebook(const QString &folder)
{
    const QString html = invokeJavascript(QStringLiteral("getHTML"), QString()).toString();
    FileManager::ensureFolder(folder);
    const QString path = folder + QStringLiteral("index.html");
    bool opened = false;
    const bool written = writeWhole(path, html.toUtf8(), &opened);
    if (!written)
        qWarning().nospace() << "NotebookMainWidget::saveNotebook() Unable to save notebook to file " << path;
    return written;
}

// Writes the small file that identifies the notebook. "path" holds the same value as "id", because
// a stored notebook's folder is named after its id. The id must therefore be set before this is
// called.
bool NotebookMainWidget::saveNotebookJson(const QString &folder)
{
    QJsonObject descriptor;
    descriptor.insert(QStringLiteral("id"), m_notebookId);
    descriptor.insert(QStringLiteral("title"), m_titleBar->getTitle());
    descriptor.insert(QStringLiteral("path"), m_notebookId);
    FileManager::ensureFolder(folder);
    const QString path = folder + QStringLiteral("descriptor.json");
    if (QFile::exists(path))
        QFile::remove(path);
    bool opened = false;
    if (writeWhole(path, QJsonDocument(descriptor).toJson(QJsonDocument::Indented), &opened))
        return true;
    qWarning().nospace() << "NotebookMainWidget::saveNotebookJson() Unable to write descriptor: " << path;
    return false;
}

// The page's list of image attributes; false when the page did not answer
// with one, so that a failed page call is not taken for a page without
// images.
bool NotebookMainWidget::pageList(const QString &function, const QString &key, QJsonArray *out)
{
    const QVariant answer = invokeJavascript(function, QString());
    const QJsonDocument doc = QJsonDocument::fromJson(answer.toString().toUtf8());
    // Three things must hold: the answer is a string, it parses to a JSON object, and the key
    // holds an array. {"img_list":["a.png"]} with key "img_list" passes. {"img_list":[]} passes
    // too and means that the page has no images, whereas a missing key returns false and leaves
    // *out unchanged.
    if (answer.type() != QVariant::String || !doc.isObject() || !doc.object().value(key).isArray()) {
        qWarning() << "NotebookMainWidget::pageList() No list from the page:" << function;
        return false;
    }
    *out = doc.object().value(key).toArray();
    return true;
}

// Drops the entries whose picture the user has deleted from the page, along with their recordings.
// When the page gives no list nothing is removed, since an empty list would otherwise look like a
// notebook without notes.
void NotebookMainWidget::removeUnreferencedAttachments(const QString &folder)
{
    QJsonArray ids;
    if (!pageList(QStringLiteral("getImgsContentIDList"), QStringLiteral("contentID_list"), &ids))
        return;
    // The index moves on only when an entry is kept, because removeAt() shifts the next one into
    // its place. With entries a, b, c and page ids a, c: a is kept and i becomes 1, b is removed,
    // c is now at 1 and is kept, and the loop ends at i = 2.
    for (int i = 0; i < m_archiveEntries.size();) {
        const QJsonObject entry = m_archiveEntries.at(i);
        if (ids.contains(entry.value(QStringLiteral("id")))) {
            ++i;
            continue;
        }
        // Only recordings belong to a single entry. The icons of notes are shared, so they are
        // left to removeUnreferencedImages(), which checks whether any picture still uses them.
        if (entry.value(QStringLiteral("contentType")).toString() == QLatin1String("audio")) {
            for (const QJsonValue &v : entry.value(QStringLiteral("files")).toArray()) {
                const QString name = v.toString();
                // The names can come from a loaded archive.json, so each one is checked before it
                // becomes part of a path to delete. A refused name is skipped, and the entry
                // itself is still removed.
                if (!PathGuard::isSafeComponent(name)) {
                    qWarning() << "NotebookMainWidget::removeUnreferencedAttachments() refused file name" << name;
                    continue;
                }
                const QString path = folder + name;
                if (QFileInfo::exists(path))
                    QFile::remove(path);
            }
        }
        m_archiveEntries.removeAt(i);
    }
}

// Deletes pictures in the folder that the page no longer shows. The page's list has to hold plain
// file names, because they are compared in full and with case: "a.png" does not match "A.png" or a
// path ending in a.png.
void NotebookMainWidget::removeUnreferencedImages(const QString &folder)
{
    QJsonArray srcs;
    if (!pageList(QStringLiteral("getImgsSrcList"), QStringLiteral("img_list"), &srcs))
        return;
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        // Limits deletion to names ending in jpg or png, in any case. index.html, the JSON files
        // and other recordings or data would never be in the picture list and must not be removed
        // for that.
        if (!name.endsWith(QLatin1String("jpg"), Qt::CaseInsensitive)
            && !name.endsWith(QLatin1String("png"), Qt::CaseInsensitive))
            continue;
        if (!srcs.contains(QJsonValue(name)))
            QFile::remove(folder + name);
    }
}

// Stores the entries as a JSON array, the form loadArchiveJson() reads back. An empty list is
// written as well, so that entries of an earlier save do not survive in the file.
bool NotebookMainWidget::createArchiveJson(const QString &folder, const QJsonDocument &document)
{
    const QString path = folder + QStringLiteral("archive.json");
    if (QFile::exists(path))
        QFile::remove(path);
    bool opened = false;
    if (writeWhole(path, document.toJson(QJsonDocument::Indented), &opened))
        return true;
    qWarning() << "NotebookMainWidget::createArchiveJson() Unable to write archive.json";
    return false;
}

// Replaces folder "to" with a copy of the files in "from". It is used in both directions: to store
// the editing folder and to fill it from a stored notebook. Whatever was in the target before is
// gone afterwards, not merged.
bool NotebookMainWidget::copyAllNotebookFiles(const QString &from, const QString &to)
{
    if (!QDir(from).exists()) {
        qWarning().nospace() << "NotebookMainWidget::copyAllNotebookFiles() Unexisting temp dir " << from;
        return false;
    }
    // The copy is made beside the target and takes its place only when
    // complete: a failed copy leaves the target as it was.
    QString target = QDir::cleanPath(to);
    const QFileInfo targetInfo(target);
    const QString parent = targetInfo.absolutePath();
    // cleanPath() has removed a trailing slash, without which fileName() would be empty. For a
    // target ".../tmp/" the working folders are ".../.tmp.saving" and ".../.tmp.previous". They
    // sit beside the target so that the swap is a rename within one parent folder and not another
    // copy.
    const QString staging = parent + QStringLiteral("/.") + targetInfo.fileName() + QStringLiteral(".saving");
    const QString previous = parent + QStringLiteral("/.") + targetInfo.fileName() + QStringLiteral(".previous");
    // Clears what an interrupted copy may have left, so that old files do not get mixed into the
    // new copy.
    QDir(staging).removeRecursively();
    FileManager::ensureFolder(staging);
    if (!QFileInfo(staging).isDir()) {
        qWarning().nospace() << "NotebookMainWidget::copyAllNotebookFiles() Unable to create " << staging;
        return false;
    }
    int errors = 0;
    // Only regular files directly in the folder are listed. Subfolders and hidden files are not
    // copied, so content that must survive a save has to be a visible file at the top level.
    const QStringList names = QDir(from).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QString &name : names) {
        const QString source = from + QLatin1Char('/') + name;
        const QString copy = staging + QLatin1Char('/') + name;
        if (!FileManager::copyOwnerOnly(source, copy)) {
            qWarning().nospace() << "NotebookMainWidget::copyAllNotebookFiles() Unable to copy " << source << " to "
                                 << copy;
            // The loop goes on after a failure, so the log names each file that could not be
            // copied; one failure is still enough to give up the whole copy.
            ++errors;
        }
    }
    // The marker tells a later start that this copy is whole, should a kill
    // come before it is in place.
    const QString marker = staging + QLatin1Char('/') + FileManager::notebookCopyCompleteMarker();
    bool markerOpened = false;
    if (errors == 0 && !writeWhole(marker, QByteArray("1"), &markerOpened))
        ++errors;
    if (errors > 0) {
        QDir(staging).removeRecursively();
        return false;
    }
    // Frees the name for the rename below, which does not replace an existing folder.
    QDir(previous).removeRecursively();
    const bool hadTarget = QDir(target).exists();
    if (hadTarget && !QDir().rename(target, previous)) {
        qWarning().nospace() << "NotebookMainWidget::copyAllNotebookFiles() Unable to replace " << target;
        QDir(staging).removeRecursively();
        return false;
    }
    if (!QDir().rename(staging, target)) {
        qWarning().nospace() << "NotebookMainWidget::copyAllNotebookFiles() Unable to move the copy to " << target;
        if (hadTarget)
            QDir().rename(previous, target);
        QDir(staging).removeRecursively();
        return false;
    }
    // The marker is of use only while the copy waits under its staging name; once in place it
    // would be an extra file in the notebook. The previous version is deleted last, so until the
    // new one is in place there is still a full one on disk.
    QFile::remove(target + QLatin1Char('/') + FileManager::notebookCopyCompleteMarker());
    QDir(previous).removeRecursively();
    return true;
}

void NotebookMainWidget::openNotebook(const QString &id, const QString &title, const QString &html)
{
    // A save deletes and rebuilds notebooks folder + id: only a plain
    // folder name other than the editing folder's names a notebook.
    if (!PathGuard::isSafeComponent(id) || id == QLatin1String("tmp")) {
        qWarning() << "NotebookMainWidget::openNotebook() refused notebook id" << id;
        return;
    }
    // A save that a kill cut short between its steps is completed first.
    FileManager::recoverNotebookFolders();
    // Set only after the id has passed the check, so a refused call leaves the notebook that is
    // being edited untouched.
    m_notebookId = id;
    m_hasNotebookId = true;
    m_imageBar->clearImage();
    m_imageBar->resetButtons();
    const QString tmp = FileManager::getNotebooksTmpFolder();
    const QString stored = FileManager::getNotebooksFolder() + id;
    // Must be emptied before loadArchiveJson() below, which only adds to the list; entries of the
    // previous notebook would otherwise be saved with this one.
    m_archiveEntries.clear();
    if (QDir(stored).exists())
        copyAllNotebookFiles(stored, tmp);
    else
        clearEditingFolder();
    // Reads the copy in the editing folder, so it has to come after the folder is filled. For a
    // notebook with nothing stored the file is absent and the list stays empty.
    loadArchiveJson(tmp + QStringLiteral("archive.json"));
    setTitle(title);
    // The editor shows the notebook as it is stored: the text handed in was
    // read before the recovery above may have put the last save in place,
    // and a save from the editor would store whatever it shows. Only a
    // notebook with nothing stored shows the text handed in.
    QString text = html;
    QFile page(stored + QStringLiteral("/index.html"));
    if (page.open(QIODevice::ReadOnly))
        text = QString::fromUtf8(page.readAll());
    // The text may come from another user's shared notebook: nothing in it
    // may run in the editor.
    invokeJavascript(QStringLiteral("setHTML"), JsString::literal(HtmlSanitizer::clean(text)));
    // Called after setHTML, when the images of the new text are in the page.
    invokeJavascript(QStringLiteral("setImagesOnTouch"), QString());
}

// Removes the folder with everything in it and creates it again, since the page and the copy steps
// expect it to exist.
void NotebookMainWidget::clearEditingFolder()
{
    const QString tmp = FileManager::getNotebooksTmpFolder();
    QDir(tmp).removeRecursively();
    FileManager::ensureFolder(tmp);
}

// Adds the stored entries to the list. A missing, unreadable or malformed file and an empty array
// all end without an entry and without an error.
void NotebookMainWidget::loadArchiveJson(const QString &path)
{
    QFile f(path);
    if (!f.exists() || !f.open(QIODevice::ReadOnly))
        return;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll());
    f.close();
    if (doc.isNull() || doc.isEmpty() || !doc.isArray())
        return;
    for (const QJsonValue &v : doc.array()) {
        const QJsonObject o = v.toObject();
        // Going through addArchiveEntry() keeps ids unique even if the file repeats one. Fields
        // that are absent or of another type become empty strings, 0 or an empty array.
        addArchiveEntry(o.value(QStringLiteral("id")).toString(), o.value(QStringLiteral("contentType")).toString(),
                        o.value(QStringLiteral("creationDate")).toInt(), o.value(QStringLiteral("text")).toString(),
                        o.value(QStringLiteral("issueLabel")).toString(), o.value(QStringLiteral("files")).toArray());
    }
}

void NotebookMainWidget::addArchiveEntry(const QString &id, const QString &contentType, int creationDate,
                                         const QString &text, const QString &issueLabel, const QJsonArray &files)
{
    // An id appears at most once, and the first entry wins. Inserting the same note twice puts two
    // pictures in the page that share one entry; the entry is pruned only when no picture with
    // that id is left.
    for (const QJsonObject &e : qAsConst(m_archiveEntries))
        if (e.value(QStringLiteral("id")).toString() == id)
            return;
    QJsonObject entry;
    entry.insert(QStringLiteral("id"), id);
    entry.insert(QStringLiteral("contentType"), contentType);
    entry.insert(QStringLiteral("creationDate"), creationDate);
    entry.insert(QStringLiteral("text"), text);
    entry.insert(QStringLiteral("issueLabel"), issueLabel);
    entry.insert(QStringLiteral("files"), files);
    m_archiveEntries.append(entry);
}

// Takes out the entry alone; its files stay in the editing folder. It can stop at the first match
// because addArchiveEntry() keeps ids unique, and returning at once also avoids using the index
// after the list has shifted.
void NotebookMainWidget::removeArchiveEntry(const QString &id)
{
    for (int i = 0; i < m_archiveEntries.size(); ++i) {
        if (m_archiveEntries.at(i).value(QStringLiteral("id")).toString() == id) {
            m_archiveEntries.removeAt(i);
            return;
        }
    }
}

void NotebookMainWidget::newNotebook()
{
    m_notebookId.clear();
    // With this flag false, the next saveSlot() generates a fresh id and does not write over the
    // notebook that was open before.
    m_hasNotebookId = false;
    // The editing folder and the list of inserted contents start empty: the
    // previous notebook's recordings and pictures are not the new one's.
    clearEditingFolder();
    m_archiveEntries.clear();
    invokeJavascript(QStringLiteral("setHTML"), JsString::literal(QString()));
    setTitle(DEFAULT_TITLE);
    m_imageBar->resetButtons();
    m_imageBar->clearImage();
    m_imageBar->hide();
}

// Rebuilds a Note from what the notebook stored about it, so that it can be opened without the
// original archive item. Returns a new object that the caller has to pass on or delete, or nullptr
// when no entry has this id.
Note *NotebookMainWidget::createItemFromArchiveEntry(const QString &contentID)
{
    for (const QJsonObject &e : qAsConst(m_archiveEntries)) {
        if (e.value(QStringLiteral("id")).toString() != contentID)
            continue;
        QString associated;
        const QJsonArray files = e.value(QStringLiteral("files")).toArray();
        if (!files.isEmpty()) {
            // Only the first file is used; addItemToNotebook() stores at most one per note. The
            // path points into the editing folder, so it is valid only while this notebook is
            // open. A refused name leaves the path empty and the note is still created.
            const QString name = files.at(0).toString();
            if (PathGuard::isSafeComponent(name))
                associated = FileManager::getNotebooksTmpFolder() + name;
            else
                qWarning() << "NotebookMainWidget::createItemFromArchiveEntry() refused file name" << name;
        }
        QVariantMap item;
        item.insert(QStringLiteral("id"), contentID);
        item.insert(QStringLiteral("type"), e.value(QStringLiteral("contentType")).toString());
        item.insert(QStringLiteral("note_text"), e.value(QStringLiteral("text")).toString());
        item.insert(QStringLiteral("label"), e.value(QStringLiteral("issueLabel")).toString());
        item.insert(QStringLiteral("timestamp"), e.value(QStringLiteral("creationDate")).toInt());
        item.insert(QStringLiteral("associated_file"), associated);
        item.insert(QStringLiteral("kel_type"), int(SYNC_RES_TYPE_NOTE));
        item.insert(QStringLiteral("recording_duration"), 0);
        item.insert(QStringLiteral("inplace"), false);
        // An entry does not hold these values, so the keys are filled with empty strings and the
        // map still contains them.
        for (const char *k : {"issue_code", "page_id", "x", "y"})
            item.insert(QLatin1String(k), QString());
        return new Note(item, contentID, QVariantMap());
    }
    return nullptr;
}
