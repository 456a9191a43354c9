/*
 * Builds the small fixed-size tile that stands for one archive item and turns mouse input on it
 * into signals. The constructor copies what it needs out of the item, then buildFrame() lays out
 * the header, border setup and selection overlay, and buildBody() adds a preview chosen by kind
 * and type. Both share mainLayout and titleLabel, so the frame has to come first. After that
 * eventFilter() handles clicks from the tile itself, the text preview and the overlay, and
 * selectionMode and notebookInsertMode decide which signal, if any, goes out. The item pointer is
 * kept just to be passed along in those signals.
 */
#include "shell/archive/noteelement.h"

#include "foundation/iconpaths.h"
#include "foundation/messagebox.h"
#include "foundation/syncrestype.h"
#include "foundation/transparentwidget.h"
#include "readerscreen/notepopup.h"
#include "shell/archive/archiveitems.h"
#include "usercontents/note.h"
#include "usercontents/screencapture.h"
#include "usercontents/synchronizable.h"

#include <QDateTime>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QTextBrowser>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// Border colours, held as text: kindColor() returns them unchanged and paintEvent() builds a
// QColor from them on each repaint.
const QString kScreenCaptureColor = QStringLiteral("#575756");
const QString kNotebookColor = QStringLiteral("#1d71b8");
const QString kNoteColor = QStringLiteral("#FFCC33");

QString dateText(qint64 seconds) { return ArchiveItems::shortDate(seconds); }

} // namespace

// The kind from ArchiveItems::kindOf() picks the branch, while the dynamic casts merely fetch
// fields that the base class lacks. A null item is accepted: the strings stay empty, the timestamp
// stays 0 and the tile takes the note colour.
NoteElement::NoteElement(Synchronizable *p_item, bool p_notebookInsertMode, QWidget *parent)
    : QWidget(parent)
    , item(p_item)
    , notebookInsertMode(p_notebookInsertMode)
{
    const int kind = ArchiveItems::kindOf(item);
    if (item) {
        syncId = item->getSyncId();
        label = item->getLabel();
        timestamp = item->getTimestamp();
        QString noteText;
        QString captureTitle;
        if (const auto *note = dynamic_cast<const Note *>(item)) {
            issueCode = note->getIssueCode();
            noteText = note->getBody();
            placement = note->getDisplayMode();
        } else if (const auto *capture = dynamic_cast<const ScreenCapture *>(item)) {
            issueCode = capture->getIssueCode();
            captureTitle = capture->getBody();
        }
        if (kind == SYNC_RES_TYPE_SCREENSHOT) {
            type = item->getType();
            associatedFile = item->getAssociatedFile();
            // An item of screenshot kind may be a Note object rather than a ScreenCapture.
            // captureTitle is then empty and the note's own body serves as the caption.
            bodyText = captureTitle.isEmpty() ? noteText : captureTitle;
            placement.clear();
            m_kindColor = kScreenCaptureColor;
        } else if (kind == SYNC_RES_TYPE_NOTEBOOK_DOC) {
            // Set to a fixed word instead of item->getType(), because buildFrame() compares type
            // with it to choose the icon. bodyText and associatedFile stay empty, as the notebook
            // preview shows nothing but the label.
            type = QStringLiteral("notebook");
            issueCode.clear();
            placement.clear();
            m_kindColor = kNotebookColor;
        } else {
            type = item->getType();
            associatedFile = item->getAssociatedFile();
            bodyText = noteText;
            m_kindColor = kNoteColor;
        }
    } else {
        m_kindColor = kNoteColor;
    }
    // buildBody() adds to mainLayout and may hide titleLabel, both of which are created in
    // buildFrame(), so these two calls cannot be swapped.
    buildFrame();
    buildBody(kind);
}

void NoteElement::buildFrame()
{
    // With this policy Qt reports a right click through customContextMenuRequested, which is
    // connected further down unless the tile is in insert mode.
    setContextMenuPolicy(Qt::CustomContextMenu);
    setAutoFillBackground(true);
    setContentsMargins(3, 3, 3, 3);
    // Equal minimum and maximum fix the size at 270 by 160. The overlay relies on this: it lies
    // outside the layout and is sized once, by hand, to the same numbers.
    setMinimumSize(270, 160);
    setMaximumSize(270, 160);
    penWidth = 2;
    QPalette pal = palette();
    pal.setColor(QPalette::All, QPalette::Window, Qt::white);
    setPalette(pal);

    titleLabel = new QLabel(label, this);
    titleLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    auto *dateLabel = new QLabel(dateText(timestamp), this);
    dateLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    auto *titleBox = new QVBoxLayout;
    titleBox->setContentsMargins(0, 0, 0, 0);
    titleBox->addWidget(titleLabel);
    titleBox->addWidget(dateLabel);

    QString iconPath;
    if (type == QLatin1String("screencapture"))
        iconPath = IconPaths::getIndexScreenCaptureIcon();
    else if (type == QLatin1String("notebook"))
        iconPath = IconPaths::getIndexNotebookIcon();
    else
        iconPath = IconPaths::getNoteIndexIcon(type, placement == QLatin1String("punctual"));
    auto *iconLabel = new QLabel(this);
    iconLabel->setObjectName(QStringLiteral("typeIcon"));
    // A QPixmap does not remember the file it came from, so the path is stored as a property,
    // where it can still be read from the label.
    iconLabel->setProperty("iconPath", iconPath);
    iconLabel->setPixmap(QPixmap(iconPath));

    auto *header = new QHBoxLayout;
    header->setContentsMargins(7, 0, 7, 0);
    header->addLayout(titleBox);
    header->addStretch();
    header->addWidget(iconLabel);

    auto *separator = new QLabel(this);
    separator->setFixedHeight(3);
    separator->setFrameStyle(QFrame::HLine | QFrame::Raised);
    separator->setAlignment(Qt::AlignCenter);

    mainLayout = new QVBoxLayout(this);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    mainLayout->addSpacing(7);
    mainLayout->addLayout(header);
    mainLayout->addWidget(separator);

    // Created before the body widgets, which Qt stacks above it as later children. That is why the
    // code that shows it also calls raise(); without that the preview would cover the tint.
    selectionOverlay = new TransparentWidget(QStringLiteral("background-color: rgba(75,130,255,70%)"), this);
    selectionOverlay->setPixmap(QStringLiteral(":/archive/icons/archive/tavor_archive_selection_active.png"));
    selectionOverlay->resize(270, 160);
    selectionOverlay->hide();
    // Once shown, the overlay lies on top and receives the clicks, so it needs the filter too;
    // otherwise a selected tile could not be clicked again to undo the selection.
    selectionOverlay->installEventFilter(this);

    if (!notebookInsertMode)
        connect(this, &QWidget::customContextMenuRequested, this, &NoteElement::customContextMenuRequested_slot);
    installEventFilter(this);
}

void NoteElement::buildBody(int kind)
{
    if (kind == SYNC_RES_TYPE_SCREENSHOT) {
        auto *box = new QHBoxLayout;
        box->setContentsMargins(10, 10, 10, 10);
        thumbnailLabel = new QLabel(this);
        thumbnailLabel->setAutoFillBackground(true);
        thumbnailLabel->setStyleSheet(QStringLiteral("QLabel {color: #FFCC33}"));
        thumbnailLabel->setFixedWidth(100);
        const int side = thumbnailLabel->width();
        const QPixmap image(associatedFile); // a missing file gives an empty picture
        // Scaling a null pixmap makes Qt print a warning, hence the check. The picture is fitted
        // into a square of 100: one of 400 by 200 becomes 100 by 50.
        if (!image.isNull())
            thumbnailLabel->setPixmap(image.scaled(side, side, Qt::KeepAspectRatio, Qt::FastTransformation));
        box->addWidget(thumbnailLabel, 1, Qt::AlignTop | Qt::AlignHCenter);
        bodyLabel = new QLabel(bodyText, this);
        bodyLabel->setWordWrap(true);
        box->addWidget(bodyLabel, 1, Qt::AlignTop | Qt::AlignLeft);
        mainLayout->addLayout(box, 1);
        return;
    }
    if (kind == SYNC_RES_TYPE_NOTEBOOK_DOC) {
        // The notebook's name moves from the header to the body, where it can wrap over several
        // lines; the date stays in the header.
        titleLabel->hide();
        auto *box = new QHBoxLayout;
        box->setContentsMargins(10, 10, 10, 10);
        bodyLabel = new QLabel(label, this);
        bodyLabel->setWordWrap(true);
        box->addWidget(bodyLabel, 1, Qt::AlignTop | Qt::AlignLeft);
        mainLayout->addLayout(box, 1);
        return;
    }
    if (type == QLatin1String("text") || type == QLatin1String("hyperlink")) {
        auto *box = new QHBoxLayout;
        box->setContentsMargins(10, 10, 10, 10);
        QTextEdit *text = nullptr;
        if (type == QLatin1String("text")) {
            text = new QTextEdit(this);
            // Plain text is set as such, so markup typed into a note appears literally. A
            // hyperlink note goes through NotePopup::linkify() and is shown as HTML.
            text->setPlainText(bodyText);
        } else {
            auto *browser = new QTextBrowser(this);
            browser->setOpenExternalLinks(false);
            browser->setOpenLinks(false);
            browser->setHtml(NotePopup::linkify(bodyText));
            text = browser;
        }
        text->setObjectName(QStringLiteral("noteText"));
        // Leaves the context menu to the parent widget, so a right click on the text still opens
        // the tile's own menu.
        text->setContextMenuPolicy(Qt::NoContextMenu);
        text->setFrameStyle(QFrame::NoFrame);
        text->setLineWrapMode(QTextEdit::WidgetWidth);
        text->setTextInteractionFlags(Qt::NoTextInteraction);
        text->setReadOnly(true);
        text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // In a scroll area mouse and wheel events arrive at the viewport, not at the text widget.
        // Without this filter a double click on the text would not open the item and the wheel
        // would scroll the preview.
        text->viewport()->installEventFilter(this);
        text->viewport()->setCursor(Qt::ArrowCursor);
        box->addWidget(text);
        mainLayout->addLayout(box, 1);
        return;
    }
    if (type == QLatin1String("vocal")) {
        auto *picture = new QLabel(this);
        picture->setObjectName(QStringLiteral("vocalPicture"));
        picture->setPixmap(QPixmap(QStringLiteral(":icons/icons/icon_vocal_note_big_3.png"))
                               .scaled(50, 50, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        mainLayout->addWidget(picture, 1, Qt::AlignCenter);
    }
    // Any other note type has no body.
}

// Asks isHidden(), not isVisible(): a widget counts as visible only when its ancestors are shown
// as well, so isVisible() would give false on a page that is not on screen.
bool NoteElement::isOverlayShown() const { return selectionOverlay && !selectionOverlay->isHidden(); }

void NoteElement::setSelectionMode(bool on)
{
    selectionMode = on;
    if (!on)
        selectionOverlay->hide();
}

// Selects from code and emits nothing; itemSelected comes from clicks alone.
void NoteElement::select()
{
    selected = true;
    selectionOverlay->show();
    selectionOverlay->raise();
}

void NoteElement::deselect()
{
    selected = false;
    selectionOverlay->raise();
    selectionOverlay->hide();
}

// A double click reaches Qt as press, release, double click, release. In selection mode its two
// releases toggle the tile twice, so it ends as it began with itemSelected emitted twice, and the
// double click itself opens nothing.
bool NoteElement::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Wheel:
        return true;
    case QEvent::MouseButtonRelease: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (!notebookInsertMode && mouse->button() == Qt::LeftButton && selectionMode) {
            selected = !selected;
            selectionOverlay->setVisible(selectionOverlay->isHidden());
            if (selected)
                selectionOverlay->raise();
            emit itemSelected();
        }
        return true;
    }
    case QEvent::MouseButtonDblClick:
        if (notebookInsertMode)
            emit addItemToNotebook(item);
        else if (!selectionMode)
            emit showArchiveItem(item);
        return true;
    default:
        return QWidget::eventFilter(watched, event);
    }
}

// paintEvent() reads penWidth, so a hover shows up after update() has asked for a repaint.
void NoteElement::enterEvent(QEvent *event)
{
    penWidth = 3;
    update();
    QWidget::enterEvent(event);
}

void NoteElement::leaveEvent(QEvent *event)
{
    penWidth = 2;
    update();
    QWidget::leaveEvent(event);
}

void NoteElement::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    QPen pen{QColor(m_kindColor)};
    pen.setJoinStyle(Qt::MiterJoin);
    pen.setWidth(penWidth);
    painter.setPen(pen);
    // The lower right corner moves in as the pen grows, which keeps the border inside the widget.
    // At 270 by 160, pen 2 gives the corner (268, 158) and pen 3 gives (267, 157).
    painter.drawRect(QRect(QPoint(1, 1), QPoint(width() - penWidth, height() - penWidth)));
}

// The three show slots emit the same signal with the same item, so the type merely selects the
// slot. The actions connect to this tile, so Qt drops those connections if the tile is destroyed
// first.
QMenu *NoteElement::createContextMenu()
{
    if (selectionMode || notebookInsertMode)
        return nullptr;
    auto *menu = new QMenu;
    QAction *show = menu->addAction(tr("Show"));
    if (type == QLatin1String("text") || type == QLatin1String("hyperlink") || type == QLatin1String("vocal"))
        connect(show, &QAction::triggered, this, &NoteElement::showNoteSlot);
    else if (type == QLatin1String("screencapture"))
        connect(show, &QAction::triggered, this, &NoteElement::showScreenCaptureSlot);
    else
        connect(show, &QAction::triggered, this, &NoteElement::showNotebookSlot);
    QAction *remove = menu->addAction(tr("Delete"));
    connect(remove, &QAction::triggered, this, &NoteElement::deleteItemSlot);
    return menu;
}

void NoteElement::customContextMenuRequested_slot(const QPoint &pos)
{
    QMenu *menu = createContextMenu();
    if (!menu)
        return;
    const QPoint global = mapToGlobal(pos);
    // The choice may rebuild the archive and so destroy this tile: the menu
    // has no parent and is released later, and nothing of the tile is used
    // after it returns.
    menu->exec(global);
    menu->deleteLater();
}

void NoteElement::showNoteSlot() { emit showArchiveItem(item); }
void NoteElement::showNotebookSlot() { emit showArchiveItem(item); }
void NoteElement::showScreenCaptureSlot() { emit showArchiveItem(item); }
void NoteElement::deleteItemSlot() { emit deleteItem(syncId); }
void NoteElement::shareNotebookSlot() { shareIfSynchronized(); }
void NoteElement::shareScreenCaptureSlot() { shareIfSynchronized(); }

// A null item and one not yet synchronized end the same way: no signal, just the message box.
void NoteElement::shareIfSynchronized()
{
    if (item && item->isSynchronized()) {
        emit shareArchiveItem(item);
        return;
    }
    showInformationBox(tr("Could not share items that haven't been synchronized"), QString());
}
