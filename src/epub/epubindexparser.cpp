/*
 * Turns the table of contents of a book into a flat list of entry maps and shows such a list in a
 * panel. The EPUB 3 path first collects links with their element depth, then makes a second pass
 * that turns depth changes into leading spaces. The EPUB 2 path builds label and target in
 * m_current_entry as it walks, and appends the entry once both are there. The parser keeps its
 * results in members, so state carries over between calls unless reset() runs. The panel stores
 * the whole map in each row and hands back its "href" on a double click.
 */
#include "epub/epubindexparser.h"

#include <QDebug>
#include <QFile>
#include <QList>
#include <QListWidgetItem>
#include <QPalette>
#include <QVBoxLayout>

#include <tinyxml2.h>

namespace {

// The text of an element: its first child node when that is text.
QString elementText(const tinyxml2::XMLElement *element)
{
    // Text deeper down is not searched: "<a><b>One</b></a>" gives an empty string, "<a>One</a>"
    // gives "One".
    const tinyxml2::XMLNode *first = element ? element->FirstChild() : nullptr;
    if (!first || !first->ToText())
        return QString();
    return QString::fromUtf8(first->Value());
}

// True when an element's "type" attribute (whatever its namespace prefix,
// "epub:type" in books) lists the word "toc".
bool isTocNav(const tinyxml2::XMLElement *nav)
{
    for (const tinyxml2::XMLAttribute *a = nav->FirstAttribute(); a; a = a->Next()) {
        const QString name = QString::fromUtf8(a->Name());
        if (name != QLatin1String("type") && !name.endsWith(QLatin1String(":type")))
            continue;
        // Compared as whole words: "toc landmarks" matches, "toc-brief" does not.
        if (QString::fromUtf8(a->Value()).split(QLatin1Char(' '), Qt::SkipEmptyParts).contains(QLatin1String("toc")))
            return true;
    }
    return false;
}

// The table of contents of a navigation document: the "nav" element of
// type "toc" wherever it stands below the body, else the body's first
// "nav" in document order.
const tinyxml2::XMLElement *findTocNav(const tinyxml2::XMLElement *body)
{
    const tinyxml2::XMLElement *first = nullptr;
    // Used as a stack. Siblings are pushed last to first, so takeLast() returns the first one: for
    // children A, B, C the pushes are C, B, A and A comes out first.
    QList<const tinyxml2::XMLElement *> pending;
    for (const tinyxml2::XMLElement *e = body ? body->LastChildElement() : nullptr; e; e = e->PreviousSiblingElement())
        pending.append(e);
    // Depth first, in document order, without recursion.
    while (!pending.isEmpty()) {
        const tinyxml2::XMLElement *e = pending.takeLast();
        if (qstrcmp(e->Name(), "nav") == 0) {
            if (isTocNav(e))
                return e;
            if (!first)
                first = e;
            // The inside of a "nav" is not searched, so a "nav" nested in another one is not
            // considered.
            continue;
        }
        for (const tinyxml2::XMLElement *c = e->LastChildElement(); c; c = c->PreviousSiblingElement())
            pending.append(c);
    }
    return first;
}

bool loadDocument(tinyxml2::XMLDocument &doc, const QString &path)
{
    // An empty path counts as a failed load, without a call to the XML library.
    if (path.isEmpty())
        return false;
    return doc.LoadFile(QFile::encodeName(path).constData()) == tinyxml2::XML_SUCCESS;
}

} // namespace

EPubIndexParser::EPubIndexParser() = default;

void EPubIndexParser::reset()
{
    m_current_indent = 0;
    m_previous_indent = 0;
    m_first_level = true;
    m_indent_prefix.clear();
    m_entries.clear();
    m_current_entry.clear();
}

QVariantList EPubIndexParser::parseEPub3Index(const QString &tocFile)
{
    // Drops the entries of an earlier parse, so the parser can be used again for another file.
    reset();
    // The first argument has entities decoded, so "&amp;" in a label or link arrives as "&".
    tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    if (!loadDocument(doc, tocFile))
        return QVariantList();
    const tinyxml2::XMLElement *root = doc.FirstChildElement();
    const tinyxml2::XMLElement *body = root ? root->FirstChildElement("body") : nullptr;
    const tinyxml2::XMLElement *nav = findTocNav(body);
    // The list must be a direct child of the "nav"; a heading beside it is passed over.
    const tinyxml2::XMLElement *ol = nav ? nav->FirstChildElement("ol") : nullptr;
    if (!ol)
        return QVariantList();

    // The top list is depth 0, so a link in "ol/li/a" gets 2 and one in a list nested in that
    // item, "ol/li/ol/li/a", gets 4.
    parseEPub3Node(ol, 0);

    QVariantList result;
    // The second pass compares each depth with the one before it and starts from 0, so the first
    // link counts as a step deeper.
    m_current_indent = 0;
    m_previous_indent = 0;
    m_first_level = true;
    m_indent_prefix.clear();
    for (const QVariant &v : qAsConst(m_entries)) {
        const QVariantMap entry = v.toMap();
        m_previous_indent = m_current_indent;
        m_current_indent = entry.value(QStringLiteral("indent")).toInt();
        QString label;
        if (m_current_indent == m_previous_indent) {
            label = m_indent_prefix + entry.value(QStringLiteral("label")).toString();
        } else if (m_current_indent > m_previous_indent) {
            // That first step adds no spaces, which keeps the top level flush left. Depths 2, 4,
            // 4, 2 give labels with 0, 2, 2 and 0 leading spaces.
            if (!m_first_level)
                m_indent_prefix += QStringLiteral("  ");
            m_first_level = false;
            label = m_indent_prefix + entry.value(QStringLiteral("label")).toString();
        } else {
            m_indent_prefix.clear();
            label = entry.value(QStringLiteral("label")).toString();
        }
        QVariantMap out;
        out.insert(QStringLiteral("indent"), m_current_indent);
        out.insert(QStringLiteral("label"), label);
        out.insert(QStringLiteral("href"), entry.value(QStringLiteral("href")));
        result.append(out);
    }
    return result;
}

void EPubIndexParser::parseEPub3Node(const tinyxml2::XMLElement *element, int depth)
{
    if (!element)
        return;
    for (const tinyxml2::XMLAttribute *a = element->FirstAttribute(); a; a = a->Next()) {
        // An element other than a link with an "href" adds no entry, but its children are still
        // visited below.
        if (qstrcmp(element->Name(), "a") == 0 && qstrcmp(a->Name(), "href") == 0) {
            QVariantMap entry;
            entry.insert(QStringLiteral("indent"), depth);
            entry.insert(QStringLiteral("href"), QString::fromUtf8(a->Value()));
            entry.insert(QStringLiteral("label"), elementText(element));
            m_entries.append(entry);
        }
    }
    // Depth counts elements, not lists: a wrapper such as "li/span/a" puts the link one deeper
    // than "li/a".
    for (const tinyxml2::XMLElement *child = element->FirstChildElement(); child; child = child->NextSiblingElement())
        parseEPub3Node(child, depth + 1);
}

// Does not call reset(): entries are appended to those already held, so a parser that has been
// used before needs reset() first to give the list of this file alone.
QVariantList EPubIndexParser::parseEPub2Index(const QString &tocFile)
{
    tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    if (!loadDocument(doc, tocFile)) {
        qWarning() << "EPubIndexParser::parseEPub2() Unable to open " << tocFile;
        return m_entries;
    }
    const tinyxml2::XMLElement *root = doc.FirstChildElement();
    if (!root) {
        qWarning() << "EPubIndexParser::parseEPub2() navMap not found";
        return QVariantList();
    }
    const tinyxml2::XMLElement *navMap = root->FirstChildElement("navMap");
    if (!navMap)
        return QVariantList();
    // The map is depth 0, its top "navPoint" elements 1, and their "navLabel" elements 2.
    parseEPub2Node(navMap, 0);
    return m_entries;
}

void EPubIndexParser::parseEPub2Node(const tinyxml2::XMLElement *element, int depth)
{
    if (!element)
        return;
    QString value;
    for (const tinyxml2::XMLAttribute *a = element->FirstAttribute(); a; a = a->Next())
        value = QString::fromUtf8(a->Value());
    if (!value.isEmpty() && qstrcmp(element->Name(), "content") == 0)
        m_current_entry.insert(QStringLiteral("href"), value);

    // The label is read one level above its text: at "navLabel" the first child is "text", whose
    // content is taken. At "navPoint" the first child is "navLabel", which normally holds an
    // element, so nothing is found there.
    const QString text = elementText(element->FirstChildElement());
    if (!text.isEmpty()) {
        m_indent_prefix.clear();
        // Two spaces for each level below the top: a top "navLabel" at depth 2 gets none, one in a
        // nested "navPoint" at depth 3 gets two.
        for (int i = 2; i < depth; ++i)
            m_indent_prefix += QStringLiteral("  ");
        m_current_entry.insert(QStringLiteral("label"), m_indent_prefix + text);
    }
    // Label and target come from sibling elements, in either order. The entry is emptied once
    // complete so the next one starts clean, and a parent whose "content" precedes its nested
    // points is listed before them.
    if (m_current_entry.contains(QStringLiteral("href")) && m_current_entry.contains(QStringLiteral("label"))) {
        m_entries.append(m_current_entry);
        m_current_entry.clear();
    }
    for (const tinyxml2::XMLElement *child = element->FirstChildElement(); child; child = child->NextSiblingElement())
        parseEPub2Node(child, depth + 1);
}

EPubIndex::EPubIndex(QWidget *parent)
    : QWidget(parent)
{
    QPalette pal = palette();
    pal.setBrush(QPalette::All, QPalette::Window, QBrush(Qt::white, Qt::SolidPattern));
    setPalette(pal);
    // Without this a plain child widget does not paint the white window brush set above.
    setAutoFillBackground(true);

    // Created without a parent; the layout hands it to this widget when it is installed.
    m_list = new QListWidget;
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setAlternatingRowColors(true);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &EPubIndex::itemDoubleClicked_slot);

    auto *layout = new QVBoxLayout;
    layout->setSpacing(0);
    layout->setContentsMargins(1, 1, 0, 1);
    layout->addWidget(m_list);
    setLayout(layout);
}

void EPubIndex::setIndex(const QVariantList &index)
{
    // Also deletes the rows of the previous book, so item pointers from before this call are no
    // longer valid.
    m_list->clear();
    for (const QVariant &v : index) {
        const QVariantMap entry = v.toMap();
        const QString label = entry.value(QStringLiteral("label")).toString();
        // An entry without a label would show as a blank row, so it gets none; row numbers can
        // therefore differ from positions in the index.
        if (label.isEmpty())
            continue;
        auto *item = new QListWidgetItem(label);
        // The map travels with the row, so a click needs no lookup by row number.
        item->setData(Qt::UserRole, entry);
        m_list->addItem(item);
    }
}

void EPubIndex::itemDoubleClicked_slot(QListWidgetItem *p_item)
{
    if (!p_item)
        return;
    // An entry without "href" is reported as an empty string.
    emit itemClicked(p_item->data(Qt::UserRole).toMap().value(QStringLiteral("href")).toString());
}
