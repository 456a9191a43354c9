/*
 * Lays out one archive item as a label with either a three-line text excerpt or a file name below
 * it. The constructor works out the width the excerpt will have, lineStarts wraps the text at that
 * width and excerptOf cuts it. An event filter on the excerpt then turns a double-click into one
 * of two signals, chosen by the mode given at construction. The item pointer is kept and sent with
 * the signal, so the item must outlive the tile.
 */
#include "notebook/notebookitemtile.h"

#include "foundation/syncrestype.h"
#include "usercontents/note.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QVBoxLayout>

namespace {

// Lines of a note's text that a tile shows.
constexpr int kExcerptLines = 3;
// The tile's width and the margins of its layout.
constexpr int kTileWidth = 300;
constexpr int kTileMargin = 8;

// The start of every line that text takes when wrapped at width pixels.
QList<int> lineStarts(const QString &text, const QFont &font, int width)
{
    QList<int> starts;
    int offset = 0;
    for (const QString &paragraph : text.split(QLatin1Char('\n'))) {
        QTextLayout layout(paragraph, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // The width decides how many characters the line takes, so it must be set before the
            // next createLine().
            line.setLineWidth(width);
            starts << offset + line.textStart();
        }
        layout.endLayout();
        // An empty paragraph counts as one line, whether or not the layout made one for it:
        // "a\n\nb" gives 0, 2, 3.
        if (paragraph.isEmpty() && (starts.isEmpty() || starts.last() != offset))
            starts << offset;
        // One more for the line break that split() removed, so the starts stay positions in the
        // whole text.
        offset += paragraph.size() + 1;
    }
    return starts;
}

// The text cut to its first lines, the last one ending in "…" when more follows.
QString excerptOf(const QString &text, const QFont &font, int width, int lines)
{
    const QList<int> starts = lineStarts(text, font, width);
    if (starts.size() <= lines)
        return text;
    // Needs lines to be at least 1.
    const int lastStart = starts.at(lines - 1);
    QString rest = text.mid(lastStart);
    // The remainder must stay on one line, and a line break left in it would start another.
    rest.replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QFontMetrics metrics(font);
    QString last = metrics.elidedText(rest, Qt::ElideRight, width);
    // The joined remainder may fit without being elided. With three lines, "a\nb\nc\nd" leaves "c
    // d", which gets its "…" here.
    if (!last.endsWith(QChar(0x2026)))
        last += QChar(0x2026);
    return text.left(lastStart) + last;
}

} // namespace

NotebookItemTile::NotebookItemTile(Synchronizable *item, bool notebookInsertMode, QWidget *parent)
    : QFrame(parent)
    , m_item(item)
    , m_insertMode(notebookInsertMode)
{
    setFrameShape(QFrame::StyledPanel);
    setFixedWidth(kTileWidth);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(kTileMargin, kTileMargin, kTileMargin, kTileMargin);
    auto *label = new QLabel(item ? item->getLabel() : QString(), this);
    label->setWordWrap(true);
    layout->addWidget(label);
    if (!item)
        return;
    const QString type = item->getType();
    if (item->getKelType() == SYNC_RES_TYPE_NOTE
        && (type == QLatin1String("text") || type == QLatin1String("hyperlink"))) {
        m_excerpt = new QTextEdit(this);
        m_excerpt->setReadOnly(true);
        m_excerpt->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_excerpt->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_excerpt->setLineWrapMode(QTextEdit::WidgetWidth);
        m_excerpt->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        // Exactly kExcerptLines whole lines: a longer text is cut after them
        // with "…" and is shown whole as tool tip.
        const QFontMetrics metrics(m_excerpt->font());
        const int margin = int(m_excerpt->document()->documentMargin());
        const int frame = m_excerpt->frameWidth();
        m_excerpt->setFixedHeight(2 * frame + 2 * margin + kExcerptLines * metrics.lineSpacing() + 2);
        // Computed, as the layout has not sized the excerpt yet. With both frames 1 and a document
        // margin of 4 it is 300 - 2 - 16 - 2 - 8 - 2 = 270. Font and wrap mode must match those of
        // lineStarts, or the cut falls elsewhere than the lines shown.
        const int textWidth = kTileWidth - 2 * frameWidth() - 2 * kTileMargin - 2 * frame - 2 * margin - 2;
        if (auto *note = dynamic_cast<Note *>(item)) {
            const QString body = note->getBody();
            const QString shown = excerptOf(body, m_excerpt->font(), textWidth, kExcerptLines);
            m_excerpt->setPlainText(shown);
            if (shown != body)
                m_excerpt->setToolTip(body);
        }
        // Mouse and wheel events reach a text edit through its viewport, so a filter on the edit
        // alone would miss them.
        m_excerpt->viewport()->installEventFilter(this);
        m_excerpt->installEventFilter(this);
        layout->addWidget(m_excerpt);
    } else {
        // The part after the last "/": "a/b/c.png" shows "c.png".
        auto *file = new QLabel(item->getAssociatedFile().section(QLatin1Char('/'), -1), this);
        layout->addWidget(file);
    }
}

QWidget *NotebookItemTile::watchedChild() const { return m_excerpt ? m_excerpt->viewport() : nullptr; }

bool NotebookItemTile::eventFilter(QObject *watched, QEvent *event)
{
    if (m_excerpt && (watched == m_excerpt || watched == m_excerpt->viewport())) {
        if (event->type() == QEvent::MouseButtonDblClick) {
            if (m_insertMode)
                emit addItemToNotebook(m_item);
            else
                emit showArchiveItem(m_item);
            // Consumed, so the text edit does not also select the word under the pointer; a wheel
            // turn is consumed below to keep the excerpt from scrolling.
            return true;
        }
        if (event->type() == QEvent::Wheel)
            return true;
    }
    return QFrame::eventFilter(watched, event);
}
