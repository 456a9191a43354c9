/*
 * Shows the notifications as a list of rows and, one at a time, as a detail page; the parts share
 * one vertical layout and are shown and hidden in turn. setNotifications keeps the list and
 * rebuildRows makes a row for each entry. A row's button or a double click emits the row's number,
 * which showNotification uses as index into both the kept list and the rows. That index stays in
 * m_currentIndex, where the two action slots find the link to use. Marking as read, resetting the
 * count, downloading and opening a test leave here as signals for others to carry out.
 */
#include "accounts/notificationswidget.h"

#include "foundation/indexlistbutton.h"
#include "foundation/messagebox.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStyleOption>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>
#include <QtDebug>

namespace {
const char kUnreadIcon[] = ":/icons/icons/tool_popup_bar/tavor_color-marker-04-off.png";
const char kQuizoraMarker[] = "original_url=crquizora";
} // namespace

// ---- NotificationsListItem --------------------------------------------------------

NotificationsListItem::NotificationsListItem(int id, const QString &title, const QString &date, bool unread,
                                             QWidget *parent)
    : QWidget(parent)
    , m_id(id)
{
    // The type selector keeps the background to the row itself, so the labels and the button
    // inside do not take it; paintEvent is what draws it.
    setStyleSheet(QStringLiteral("NotificationsListItem{background-color: #f3f6fa;}"));

    m_icon = new QLabel(this);
    m_title = new QLabel(this);
    m_title->setWordWrap(false);
    // The title may hold HTML. The document turns it into the text a reader would see, "A &amp; B"
    // into "A & B", and the plain format then keeps the label from reading that result as markup
    // again.
    QTextDocument doc;
    doc.setHtml(title);
    const QString plain = doc.toPlainText();
    m_title->setTextFormat(Qt::PlainText);
    m_title->setText(plain);
    m_title->setToolTip(plain);

    m_button = new IndexListButton(QString::number(id));
    m_button->setParent(this);

    QHBoxLayout *layout = new QHBoxLayout(this);
    layout->addWidget(m_icon);
    // Without a date the title stands alone in a row 45 high; with one, title and date are stacked
    // in a column and the row is 60 high.
    if (date.isEmpty()) {
        layout->addWidget(m_title, 1);
        setFixedHeight(45);
    } else {
        setFixedHeight(60);
        QVBoxLayout *texts = new QVBoxLayout();
        texts->setContentsMargins(0, 0, 0, 0);
        texts->setSpacing(0);
        texts->addWidget(m_title);
        QLabel *dateLabel = new QLabel(this);
        dateLabel->setObjectName(QStringLiteral("dateLabel"));
        dateLabel->setTextFormat(Qt::PlainText);
        dateLabel->setText(date);
        dateLabel->setStyleSheet(QStringLiteral("QLabel{color: gray; font-size:0.8em}"));
        texts->addWidget(dateLabel);
        layout->addLayout(texts, 1);
    }
    // Unread shows in two ways, the marker picture and the bold weight 75; setRead has to undo
    // both.
    if (unread) {
        m_icon->setPixmap(QPixmap(QString::fromLatin1(kUnreadIcon)));
        QFont font = m_title->font();
        font.setWeight(75);
        m_title->setFont(font);
    }
    layout->addStretch(1);
    layout->addWidget(m_button);
    connect(m_button, &IndexListButton::clicked, this, &NotificationsListItem::buttonClickedSlot);
}

NotificationsListItem::~NotificationsListItem() = default;

// Changes only the look of this row and may be called again without effect. The panel's kept list
// is not touched, so a later rebuild draws the row from its readTime again.
void NotificationsListItem::setRead()
{
    m_icon->hide();
    QFont font = m_title->font();
    font.setWeight(50);
    m_title->setFont(font);
}

// The button reports text, the panel wants a number. Text that is not a number would become 0, the
// first notification.
void NotificationsListItem::buttonClickedSlot(const QString &p_id) { emit showNotification(p_id.toInt()); }

void NotificationsListItem::mouseDoubleClickEvent(QMouseEvent *event)
{
    QWidget::mouseDoubleClickEvent(event);
    emit showNotification(m_id);
}

// A plain QWidget subclass does not draw its style sheet background by itself; without this the
// row's colour would not appear.
void NotificationsListItem::paintEvent(QPaintEvent *)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

// ---- NotificationsWidget -------------------------------------------------------------

NotificationsWidget::NotificationsWidget(QWidget *parent)
    : QWidget(parent)
{
    m_mainLayout = new QVBoxLayout(this);
    m_mainLayout->setContentsMargins(0, 0, 0, 0);
    m_mainLayout->setSpacing(1);

    QWidget *header = new QWidget(this);
    header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    m_headerLayout = new QHBoxLayout(header);
    m_backButton = new QPushButton(QStringLiteral("< Indietro"), header);
    m_backButton->setFlat(true);
    m_backButton->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
    m_backButton->hide();
    m_closeButton = new QPushButton(QStringLiteral("Chiudi"), header);
    m_closeButton->setFlat(true);
    m_closeButton->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
    QLabel *title = new QLabel(QStringLiteral("     <b>Notifiche</b>"), header);
    title->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    m_headerLayout->addWidget(m_backButton);
    m_headerLayout->addWidget(m_closeButton);
    m_headerLayout->addWidget(title);
    m_mainLayout->addWidget(header);

    QLabel *separator = new QLabel(this);
    separator->setFrameStyle(QFrame::HLine | QFrame::Raised);
    separator->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    m_mainLayout->addWidget(separator);

    m_emptyLabel = new QLabel(QStringLiteral("Nessuna notifica"), this);
    m_emptyLabel->setAlignment(Qt::AlignCenter);
    m_emptyLabel->setWordWrap(true);
    m_emptyLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_mainLayout->addWidget(m_emptyLabel);

    m_scrollArea = new QScrollArea(this);
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    m_scrollArea->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scrollArea->setWidgetResizable(true);
    QWidget *container = new QWidget();
    // Ignoring the width hint lets the rows follow the width of the viewport. A long unwrapped
    // title would otherwise push them past its edge, where no horizontal scroll bar could reach
    // them.
    container->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::MinimumExpanding);
    // QScrollArea wants the layout in place before setWidget, which also takes ownership of the
    // container.
    m_rowsLayout = new QVBoxLayout(container);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_scrollArea->setWidget(container);
    m_scrollArea->hide();
    m_mainLayout->addWidget(m_scrollArea);

    m_browser = new QTextBrowser(this);
    m_browser->setFrameShape(QFrame::NoFrame);
    m_browser->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_browser->hide();
    m_mainLayout->addWidget(m_browser);

    m_attachmentButton = new QPushButton(QStringLiteral("Scarica allegato"), this);
    m_attachmentButton->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
    m_attachmentButton->hide();
    m_mainLayout->addWidget(m_attachmentButton, 0, Qt::AlignCenter);

    m_quizoraButton = new QPushButton(QStringLiteral("Apri quizora"), this);
    m_quizoraButton->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
    m_quizoraButton->hide();
    m_mainLayout->addWidget(m_quizoraButton, 0, Qt::AlignCenter);

    connect(m_backButton, &QPushButton::clicked, this, &NotificationsWidget::closeNotification);
    // Connections run in the order they are made: directly connected receivers of
    // closeNotifications can still read the current index, and only then is it reset to -1.
    connect(m_closeButton, &QPushButton::clicked, this, &NotificationsWidget::closeNotifications);
    connect(m_closeButton, &QPushButton::clicked, this, &NotificationsWidget::resetCurrentNotification);
    connect(m_attachmentButton, &QPushButton::clicked, this, &NotificationsWidget::downloadNotificationAttachment_slot);
    connect(m_quizoraButton, &QPushButton::clicked, this, &NotificationsWidget::openQuizora_slot);
}

NotificationsWidget::~NotificationsWidget() = default;

// Takes the place of the whole earlier list; nothing is merged. Each entry's position must equal
// its index here, since rows report the position and showNotification looks it up as an index.
void NotificationsWidget::setNotifications(const QList<Notification> &notifications)
{
    m_notifications = notifications;
    rebuildRows();
}

QList<NotificationsListItem *> NotificationsWidget::rows() const
{
    QList<NotificationsListItem *> list;
    // The layout also holds the closing stretch, whose widget() is null; the cast drops it.
    for (int i = 0; i < m_rowsLayout->count(); ++i)
        if (auto *row = qobject_cast<NotificationsListItem *>(m_rowsLayout->itemAt(i)->widget()))
            list << row;
    return list;
}

void NotificationsWidget::rebuildRows()
{
    // Deleting a layout item leaves its widget alive, so both are deleted. The stretch goes too,
    // and does not pile up from one rebuild to the next. Rows die at once, not by deleteLater, so
    // this must not run while one of them is still emitting a signal.
    while (QLayoutItem *item = m_rowsLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const Notification &n : qAsConst(m_notifications)) {
        // The row gets the position, not the id of the notification. An empty readTime means
        // unread.
        auto *row = new NotificationsListItem(n.position, n.shortDescription, n.sendTime, n.readTime.isEmpty());
        m_rowsLayout->addWidget(row);
        connect(row, &NotificationsListItem::showNotification, this, &NotificationsWidget::showNotification);
    }
    // Only when the empty text is the page in place does the list take over here. An open detail
    // stays open while the rows behind it are replaced.
    if (!m_emptyLabel->isHidden()) {
        m_browser->hide();
        m_emptyLabel->hide();
        m_backButton->hide();
        m_scrollArea->show();
        m_closeButton->show();
    }
    // Takes up the spare height, so that few rows stay at the top. It comes last to keep row i at
    // layout slot i, on which showNotification relies.
    m_rowsLayout->addStretch(0);
}

// Entry point of the panel: it starts on the list or on the empty text, never on a detail. The
// empty label is hidden before rebuildRows, which therefore leaves the choice of page alone.
void NotificationsWidget::showNotifications()
{
    show();
    if (!m_notifications.isEmpty()) {
        m_emptyLabel->hide();
        m_browser->hide();
        m_scrollArea->show();
        rebuildRows();
    } else {
        m_browser->hide();
        m_scrollArea->hide();
        m_emptyLabel->show();
    }
    // Sent at each opening, even with an empty list: seeing the panel is enough to reset the
    // count, whether or not a notification is then read.
    emit resetCount();
    m_closeButton->show();
    m_backButton->hide();
}

// Opens the detail of the entry at index p_id. An index outside the list shows the empty text and
// leaves m_currentIndex as it was; Back is offered in both cases.
void NotificationsWidget::showNotification(int p_id)
{
    m_scrollArea->hide();
    m_emptyLabel->hide();
    m_browser->clear();
    if (p_id < 0 || p_id >= m_notifications.size()) {
        m_emptyLabel->show();
    } else {
        m_currentIndex = p_id;
        const Notification n = m_notifications.at(p_id);
        m_browser->setText(n.longDescription + QStringLiteral("<br><div style='color: gray; font-size:0.8em'>")
                           + n.sendTime + QStringLiteral("</div>"));
        m_browser->show();
        // At most one action button appears: the attachment for shared ZEFIRA content in any
        // letter case, otherwise the test button for an assignment whose link, as received, holds
        // the marker. They are only shown here; closeNotification hides them.
        if (n.share && n.applicationType.toUpper() == QLatin1String("ZEFIRA"))
            m_attachmentButton->show();
        else if (n.type == QLatin1String("AssignmentToStudent")
                 && n.link.contains(QLatin1String(kQuizoraMarker), Qt::CaseInsensitive))
            m_quizoraButton->show();
        // itemAt gives null past the end, so the bound comes first. The count includes the
        // stretch: with 3 rows it is 4, and slot 3 passes the bound but fails the cast.
        if (m_currentIndex < m_rowsLayout->count()) {
            if (auto *row = qobject_cast<NotificationsListItem *>(m_rowsLayout->itemAt(m_currentIndex)->widget())) {
                row->setRead();
                // Sent each time the detail is opened, also for a notification already read, and
                // with its id instead of its index.
                emit notificationRead(n.id);
            }
        }
    }
    m_backButton->show();
    m_closeButton->hide();
}

// Back from the detail to the list. The rows are not rebuilt, so the one just read keeps its look,
// and m_currentIndex keeps its value.
void NotificationsWidget::closeNotification()
{
    m_browser->hide();
    m_scrollArea->show();
    m_closeButton->show();
    m_backButton->hide();
    m_attachmentButton->hide();
    m_quizoraButton->hide();
}

void NotificationsWidget::resetCurrentNotification() { m_currentIndex = -1; }

void NotificationsWidget::downloadNotificationAttachment_slot()
{
    // The index is -1 after Chiudi, and a shorter list may have arrived since the detail was
    // opened, so it is checked again before use. This case is only logged; an empty link also
    // tells the user.
    if (m_currentIndex < 0 || m_currentIndex >= m_notifications.size()) {
        qWarning() << "NotificationsWidget::downloadNotificationAttachment_slot() Unable to download notification "
                      "attachment with invalid index:"
                   << m_currentIndex;
        return;
    }
    const QString link = m_notifications.at(m_currentIndex).link;
    if (link.isEmpty()) {
        qWarning() << "NotificationsWidget::downloadNotificationAttachment_slot() Empty url at index:"
                   << m_currentIndex;
        showInformationBox(QStringLiteral("Link non valido"), QStringLiteral("Impossibile scaricare il contenuto"));
        return;
    }
    emit downloadNotificationAttachment(link);
}

void NotificationsWidget::openQuizora_slot()
{
    if (m_currentIndex < 0 || m_currentIndex >= m_notifications.size()) {
        qWarning()
            << "NotificationsWidget::openQuizora_slot() Unable to open notification attachment with invalid index:"
            << m_currentIndex;
        return;
    }
    // The test address sits percent-encoded inside the link, so the link is decoded before the
    // marker is searched, here with exact letter case.
    const QString decoded = QUrl::fromPercentEncoding(m_notifications.at(m_currentIndex).link.toUtf8());
    const QString marker = QString::fromLatin1(kQuizoraMarker);
    const int at = decoded.indexOf(marker);
    // Everything after the marker, up to the end of the link. For "x?original_url=crquizora%3Aabc"
    // the marker is found at 2 and is 22 long, so rest starts at 24 and is ":abc".
    const QString rest = at < 0 ? QString() : decoded.mid(at + marker.size());
    if (rest.isEmpty()) {
        // No test address can be built from this link.
        qWarning() << "NotificationsWidget::openQuizora_slot() Empty url at index:" << m_currentIndex;
        showInformationBox(QStringLiteral("Link non valido"), QStringLiteral("Impossibile mostrare il contenuto"));
        return;
    }
    // The marker swallowed the scheme name, so it is put back: ":abc" goes out as "crquizora:abc".
    emit openQuizora(QStringLiteral("crquizora") + rest);
}
