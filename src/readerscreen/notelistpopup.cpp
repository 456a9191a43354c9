/*
 * Shows notes as clickable rows in a small frameless dialog. loadNotes builds one NoteListElement
 * per note, and a row's noteClicked is passed on unchanged as the popup's own signal. The popup
 * neither opens notes nor closes itself: Cancel, Add and row clicks only emit. The values given to
 * setParentId and setNoteType are read when Add is pressed, so they must be set before then.
 */
#include "readerscreen/notelistpopup.h"

#include "foundation/textfit.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStyleOption>
#include <QVBoxLayout>

NoteListElement::NoteListElement(const QString &noteId, const QString &noteType, const QString &text,
                                 const QString &date, int durationMs, QWidget *parent)
    : QWidget(parent)
    , id(noteId)
    , type(noteType)
{
    // The type selector keeps the background and the border off the child labels.
    setStyleSheet(QStringLiteral("NoteListElement{background-color: #f3f6fa; border-bottom: 1px solid #B7B7B7}"));
    setAutoFillBackground(true);
    setMinimumHeight(50);
    setMaximumHeight(50);

    auto *title = new QLabel(this);
    title->setWordWrap(false);
    title->setMinimumWidth(300);
    // Whole seconds, cut rather than rounded: 12900 ms shows 12, 900 ms shows 0.
    if (type == QLatin1String("vocal"))
        title->setText(tr("Note duration") + QStringLiteral(" :  ") + QString::number(durationMs / 1000)
                       + QStringLiteral(" seconds"));
    else if (type == QLatin1String("audio"))
        title->setText(QString());
    else
        TextFit::setElidedText(title, text.section(QLatin1Char('\n'), 0, 0));

    auto *dateLabel = new QLabel(date, this);
    dateLabel->setStyleSheet(QStringLiteral("QLabel{color: gray; font-size: 10px}"));
    dateLabel->setMaximumHeight(12);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(25, 0, 0, 0);
    layout->setSpacing(4);
    layout->addStretch();
    layout->addWidget(title);
    layout->addWidget(dateLabel);
    layout->addStretch();
}

void NoteListElement::mouseReleaseEvent(QMouseEvent *) { emit noteClicked(id, type); }

// A QWidget subclass does not draw its style-sheet background by itself; drawing PE_Widget through
// the style makes the colour and the bottom line appear.
void NoteListElement::paintEvent(QPaintEvent *)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

NoteListPopup::NoteListPopup(QWidget *parent)
    : QWidget(parent)
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowModality(Qt::WindowModal);
    setAutoFillBackground(true);
    setMinimumSize(400, 200);
    setMaximumSize(400, 200);

    // Created without a parent; setWidget below hands it to the scroll area. Its layout is set
    // first, because a layout added after setWidget would leave the container unseen.
    container = new QWidget;
    containerLayout = new QVBoxLayout(container);
    containerLayout->setSpacing(1);
    containerLayout->setContentsMargins(0, 0, 0, 0);

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setMinimumHeight(100);
    scroll->setWidget(container);

    auto *cancel = new QPushButton(tr("Cancel"), this);
    auto *add = new QPushButton(tr("Add Note"), this);

    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(5);
    layout->setContentsMargins(0, 20, 0, 5);
    layout->addWidget(scroll, 1);
    auto *row = new QHBoxLayout;
    row->addWidget(cancel);
    row->addStretch();
    row->addWidget(add);
    layout->addLayout(row);

    connect(cancel, &QPushButton::clicked, this, &NoteListPopup::closePopup);
    connect(add, &QPushButton::clicked, this, &NoteListPopup::addButtonClicked);

    // Centres the 400 x 200 popup on the parent: with the parent at x 100 and 1000 wide, the left
    // edge is 100 + 500 - 200 = 400.
    if (parent)
        setGeometry(parent->pos().x() + parent->width() / 2 - 200, parent->pos().y() + parent->height() / 2 - 100, 400,
                    200);
}

NoteListPopup::~NoteListPopup()
{
    // The scroll area owns the container and deletes it with the popup.
}

void NoteListPopup::loadNotes(const QList<QVariantMap> &notes)
{
    // Layout items and widgets are freed separately; for the closing stretch widget() is null and
    // its delete does nothing.
    while (QLayoutItem *item = containerLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const QVariantMap &note : notes) {
        // Seconds since 1970 in UTC, shown as a local date; a missing timestamp counts as 0.
        const QDateTime when =
            QDateTime::fromSecsSinceEpoch(note.value(QStringLiteral("timestamp")).toUInt(), Qt::UTC).toLocalTime();
        auto *row = new NoteListElement(QString::number(note.value(QStringLiteral("id")).toInt()),
                                        note.value(QStringLiteral("type")).toString(),
                                        note.value(QStringLiteral("note_text")).toString(),
                                        QLocale().toString(when, QStringLiteral("dd MMMM yyyy")),
                                        note.value(QStringLiteral("recording_duration")).toInt());
        connect(row, &NoteListElement::noteClicked, this, &NoteListPopup::noteClicked);
        containerLayout->addWidget(row);
    }
    // Takes the spare height, so that a few rows stay at the top.
    containerLayout->addStretch();
}

QList<NoteListElement *> NoteListPopup::rows() const
{
    QList<NoteListElement *> out;
    // The stretch has no widget, so the cast gives null and it is left out.
    for (int i = 0; i < containerLayout->count(); ++i)
        if (auto *row = qobject_cast<NoteListElement *>(containerLayout->itemAt(i)->widget()))
            out << row;
    return out;
}

void NoteListPopup::setParentId(const QString &id) { parentId = id; }

void NoteListPopup::setNoteType(const QString &type) { noteType = type; }

// Recentres from the parent's present geometry, which may have changed since construction, and
// shows the popup even without a parent.
void NoteListPopup::alignPopup()
{
    if (QWidget *p = parentWidget())
        setGeometry(p->pos().x() + p->width() / 2 - 200, p->pos().y() + p->height() / 2 - 100, 400, 200);
    show();
}

void NoteListPopup::addButtonClicked() { emit addNote(parentId, noteType); }
