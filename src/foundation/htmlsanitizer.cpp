#include "foundation/htmlsanitizer.h"

#include <QChar>
#include <QHash>
#include <QList>
#include <QPair>
#include <QStringList>
#include <QVector>

#include <cctype>

namespace {

using Attribute = QPair<QString, QString>; // name, raw value (references not decoded)

bool isSpace(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r')
        || c == QLatin1Char('\f');
}

bool isNameChar(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
        || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-') || c == QLatin1Char('_')
        || c == QLatin1Char(':') || c == QLatin1Char('.');
}

bool isPlainName(const QString &name)
{
    if (name.isEmpty() || !name.at(0).isLetter() || name.at(0).unicode() > 127)
        return false;
    for (const QChar c : name) {
        if (!isNameChar(c))
            return false;
    }
    return true;
}

// The name without a namespace prefix ("svg:script" -> "script"), lower case.
QString localName(const QString &name) { return name.mid(name.lastIndexOf(QLatin1Char(':')) + 1).toLower(); }

// Elements dropped together with everything up to their end tag.
bool dropsContent(const QString &local) { return local == QLatin1String("script") || local == QLatin1String("iframe"); }

// Elements whose tags are dropped; their content stays (and is filtered).
bool dropsTag(const QString &local)
{
    static const QStringList names = {QStringLiteral("frame"), QStringLiteral("frameset"), QStringLiteral("object"),
                                      QStringLiteral("embed"), QStringLiteral("applet"),   QStringLiteral("base")};
    return names.contains(local);
}

// Elements whose text a browser reads as plain text up to their end tag
// when it makes them as HTML elements (RCDATA and RAWTEXT).
bool holdsPlainText(const QString &lower)
{
    static const QStringList names = {QStringLiteral("style"),    QStringLiteral("xmp"),   QStringLiteral("noembed"),
                                      QStringLiteral("noframes"), QStringLiteral("title"), QStringLiteral("textarea")};
    return names.contains(lower);
}

bool isVoid(const QString &lower)
{
    static const QStringList names = {QStringLiteral("area"),  QStringLiteral("base"),  QStringLiteral("br"),
                                      QStringLiteral("col"),   QStringLiteral("embed"), QStringLiteral("hr"),
                                      QStringLiteral("img"),   QStringLiteral("input"), QStringLiteral("link"),
                                      QStringLiteral("meta"),  QStringLiteral("param"), QStringLiteral("source"),
                                      QStringLiteral("track"), QStringLiteral("wbr"),   QStringLiteral("keygen")};
    return names.contains(lower);
}

// The elements of SVG and MathML content whose children are HTML again.
bool isIntegrationPoint(const QString &lower)
{
    static const QStringList names = {QStringLiteral("foreignobject"),
                                      QStringLiteral("desc"),
                                      QStringLiteral("title"),
                                      QStringLiteral("mi"),
                                      QStringLiteral("mo"),
                                      QStringLiteral("mn"),
                                      QStringLiteral("ms"),
                                      QStringLiteral("mtext"),
                                      QStringLiteral("annotation-xml")};
    return names.contains(lower);
}

// Start tags that end SVG or MathML content: the browser closes the foreign
// elements and makes an HTML element.
bool breaksOut(const QString &lower)
{
    static const QStringList names = {
        QStringLiteral("b"),       QStringLiteral("big"),    QStringLiteral("blockquote"), QStringLiteral("body"),
        QStringLiteral("br"),      QStringLiteral("center"), QStringLiteral("code"),       QStringLiteral("dd"),
        QStringLiteral("div"),     QStringLiteral("dl"),     QStringLiteral("dt"),         QStringLiteral("em"),
        QStringLiteral("embed"),   QStringLiteral("h1"),     QStringLiteral("h2"),         QStringLiteral("h3"),
        QStringLiteral("h4"),      QStringLiteral("h5"),     QStringLiteral("h6"),         QStringLiteral("head"),
        QStringLiteral("hr"),      QStringLiteral("i"),      QStringLiteral("img"),        QStringLiteral("li"),
        QStringLiteral("listing"), QStringLiteral("menu"),   QStringLiteral("meta"),       QStringLiteral("nobr"),
        QStringLiteral("ol"),      QStringLiteral("p"),      QStringLiteral("pre"),        QStringLiteral("ruby"),
        QStringLiteral("s"),       QStringLiteral("small"),  QStringLiteral("span"),       QStringLiteral("strong"),
        QStringLiteral("strike"),  QStringLiteral("sub"),    QStringLiteral("sup"),        QStringLiteral("table"),
        QStringLiteral("tt"),      QStringLiteral("u"),      QStringLiteral("ul"),         QStringLiteral("var")};
    return names.contains(lower);
}

// The little of the browser's tree building that the filter follows over
// the tags it writes: which elements are open inside SVG or MathML content.
// There a CDATA section is text and a <style> holds markup; elsewhere a
// CDATA section is a comment up to its first '>' and <style>, <xmp> and the
// like hold plain text. A wrong guess costs only fidelity: what the filter
// writes is harmless in either reading.
class ForeignContent
{
public:
    // The element being filled is an SVG or MathML one.
    bool cdataIsText() const { return !m_open.isEmpty() && m_open.last().foreign; }
    // A start tag here makes an HTML element.
    bool htmlRules() const
    {
        return m_open.isEmpty() || !m_open.last().foreign || isIntegrationPoint(m_open.last().name);
    }

    void start(const QString &lower, bool selfClosing)
    {
        if (htmlRules()) {
            if (lower == QLatin1String("svg") || lower == QLatin1String("math")) {
                if (!selfClosing)
                    push(lower, true);
            } else if (!m_open.isEmpty() && !isVoid(lower)) {
                push(lower, false); // HTML ignores a self-closing slash
            }
            return;
        }
        if (breaksOut(lower)) {
            while (!m_open.isEmpty() && m_open.last().foreign && !isIntegrationPoint(m_open.last().name))
                m_open.removeLast();
            start(lower, selfClosing);
            return;
        }
        if (!selfClosing)
            push(lower, true);
    }

    void end(const QString &lower)
    {
        for (int k = m_open.size() - 1; k >= 0; --k) {
            if (m_open.at(k).name == lower) {
                m_open.resize(k);
                return;
            }
        }
    }

private:
    void push(const QString &lower, bool foreign)
    {
        // Browsers nest no deeper either; it keeps every step short.
        if (m_open.size() < 512)
            m_open.append({lower, foreign});
    }

    struct Open {
        QString name;
        bool foreign;
    };
    QVector<Open> m_open;
};

struct Tag {
    QString name;
    bool closing = false;
    bool selfClosing = false;
    QList<Attribute> attributes;
};

// Reads a tag that starts at html[pos] == '<' the way a browser does
// (attribute values quoted or not, '/' between attributes). Returns the
// position after its '>', or -1 when the text ends inside the tag.
int readTag(const QString &html, int pos, Tag &tag)
{
    const int n = html.size();
    int i = pos + 1;
    if (i < n && html.at(i) == QLatin1Char('/')) {
        tag.closing = true;
        ++i;
    }
    const int nameStart = i;
    while (i < n && !isSpace(html.at(i)) && html.at(i) != QLatin1Char('/') && html.at(i) != QLatin1Char('>'))
        ++i;
    tag.name = html.mid(nameStart, i - nameStart);
    // A '/' right before the '>' closes the tag itself, unless it belongs
    // to an unquoted value.
    bool slash = false;
    while (i < n) {
        const QChar c = html.at(i);
        if (c == QLatin1Char('>')) {
            tag.selfClosing = slash;
            return i + 1;
        }
        if (isSpace(c) || c == QLatin1Char('/')) {
            slash = c == QLatin1Char('/');
            ++i;
            continue;
        }
        slash = false;
        // An attribute name runs to a blank, '/', '>' or '='; a leading '='
        // belongs to the name.
        const int attrStart = i;
        ++i;
        while (i < n && !isSpace(html.at(i)) && html.at(i) != QLatin1Char('/') && html.at(i) != QLatin1Char('>')
               && html.at(i) != QLatin1Char('='))
            ++i;
        const QString name = html.mid(attrStart, i - attrStart);
        int j = i;
        while (j < n && isSpace(html.at(j)))
            ++j;
        QString value;
        if (j < n && html.at(j) == QLatin1Char('=')) {
            ++j;
            while (j < n && isSpace(html.at(j)))
                ++j;
            if (j < n && (html.at(j) == QLatin1Char('"') || html.at(j) == QLatin1Char('\''))) {
                const QChar quote = html.at(j);
                const int end = html.indexOf(quote, j + 1);
                if (end < 0)
                    return -1;
                value = html.mid(j + 1, end - j - 1);
                i = end + 1;
            } else {
                const int valueStart = j;
                while (j < n && !isSpace(html.at(j)) && html.at(j) != QLatin1Char('>'))
                    ++j;
                value = html.mid(valueStart, j - valueStart);
                i = j;
            }
        }
        tag.attributes.append(qMakePair(name, value));
    }
    return -1;
}

// Decodes the character references a browser decodes in attribute values
// (numeric ones, with or without ';', and the few named ones that can spell
// a scheme).
QString decodeReferences(const QString &value)
{
    QString out;
    out.reserve(value.size());
    const int n = value.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = value.at(i);
        if (c != QLatin1Char('&')) {
            out.append(c);
            continue;
        }
        if (i + 1 < n && value.at(i + 1) == QLatin1Char('#')) {
            int j = i + 2;
            const bool hex = j < n && (value.at(j) == QLatin1Char('x') || value.at(j) == QLatin1Char('X'));
            if (hex)
                ++j;
            const int digitsStart = j;
            while (j < n
                   && (hex ? std::isxdigit(static_cast<unsigned char>(value.at(j).toLatin1())) : value.at(j).isDigit())
                   && j - digitsStart < 12)
                ++j;
            if (j > digitsStart) {
                bool ok = false;
                const uint code = value.mid(digitsStart, j - digitsStart).toUInt(&ok, hex ? 16 : 10);
                if (j < n && value.at(j) == QLatin1Char(';'))
                    ++j;
                if (ok && code > 0 && code <= 0x10FFFF)
                    out.append(QString::fromUcs4(&code, 1));
                else
                    out.append(QChar(0xFFFD));
                i = j - 1;
                continue;
            }
        }
        static const struct {
            const char *name;
            char ch;
        } named[] = {{"&colon;", ':'}, {"&tab;", '\t'}, {"&newline;", '\n'}, {"&nbsp;", ' '}};
        bool matched = false;
        for (const auto &entry : named) {
            const QLatin1String name(entry.name);
            if (value.midRef(i, name.size()).compare(name, Qt::CaseInsensitive) == 0) {
                out.append(QLatin1Char(entry.ch));
                i += name.size() - 1;
                matched = true;
                break;
            }
        }
        if (!matched)
            out.append(c);
    }
    return out;
}

bool keepsAttribute(const QString &name, const QString &value)
{
    if (!isPlainName(name))
        return false;
    const QString lower = name.toLower();
    if (lower.startsWith(QLatin1String("on")) || localName(lower).startsWith(QLatin1String("on")))
        return false;
    if (lower == QLatin1String("srcdoc"))
        return false;
    // An animation's "values" is a list of values, each of which may become
    // an address.
    if (localName(lower) == QLatin1String("values")) {
        for (const QString &part : value.split(QLatin1Char(';'))) {
            if (HtmlSanitizer::isScriptUrl(part))
                return false;
        }
    }
    return !HtmlSanitizer::isScriptUrl(value);
}

bool hasAttribute(const Tag &tag, const QString &name)
{
    for (const Attribute &a : tag.attributes) {
        if (a.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

void writeTag(const Tag &tag, QString &out)
{
    out += QLatin1Char('<');
    if (tag.closing) {
        out += QLatin1Char('/');
        out += tag.name;
        out += QLatin1Char('>');
        return;
    }
    out += tag.name;
    for (const Attribute &a : tag.attributes) {
        if (!keepsAttribute(a.first, a.second))
            continue;
        QString value = a.second;
        value.replace(QLatin1Char('"'), QLatin1String("&quot;"));
        value.replace(QLatin1Char('<'), QLatin1String("&lt;"));
        value.replace(QLatin1Char('>'), QLatin1String("&gt;"));
        out += QLatin1Char(' ');
        out += a.first;
        out += QLatin1String("=\"");
        out += value;
        out += QLatin1Char('"');
    }
    if (tag.selfClosing)
        out += QLatin1String(" /");
    out += QLatin1Char('>');
}

// Skips from `pos` past the end tag of `local` ("</script" followed by a
// blank, '/' or '>', then to its '>'); returns the text's end when there is
// none.
int skipElement(const QString &html, int pos, const QString &local)
{
    const QString opener = QStringLiteral("</");
    int i = pos;
    const int n = html.size();
    while ((i = html.indexOf(opener, i)) >= 0) {
        int j = i + 2;
        const int nameStart = j;
        while (j < n && isNameChar(html.at(j)))
            ++j;
        if (localName(html.mid(nameStart, j - nameStart)) == local
            && (j == n || isSpace(html.at(j)) || html.at(j) == QLatin1Char('/') || html.at(j) == QLatin1Char('>'))) {
            Tag end;
            const int after = readTag(html, i, end);
            return after < 0 ? n : after;
        }
        i = j;
    }
    return n;
}

// The end of a comment that starts at html[pos] ("<!--"): after its "-->"
// or "--!>", or right after "<!-->" and "<!--->", which a browser takes as
// empty comments; the text's end when it has none.
int commentEnd(const QString &html, int pos)
{
    const int n = html.size();
    const int body = pos + 4;
    if (body < n && html.at(body) == QLatin1Char('>'))
        return body + 1;
    if (html.midRef(body, 2) == QLatin1String("->"))
        return body + 2;
    for (int k = html.indexOf(QLatin1String("--"), body); k >= 0; k = html.indexOf(QLatin1String("--"), k + 1)) {
        if (html.midRef(k + 2, 1) == QLatin1String(">"))
            return k + 3;
        if (html.midRef(k + 2, 2) == QLatin1String("!>"))
            return k + 4;
    }
    return n;
}

// Where the plain text of an element ends: at its end tag ("</style" in
// any case, followed by a blank, '/' or '>'); the text's end when it has
// none. Each search is remembered, so that many such elements without an
// end tag do not search the rest of the text again and again.
class PlainTextEnds
{
public:
    explicit PlainTextEnds(const QString &html)
        : m_html(html)
    {}

    int from(int pos, const QString &lower)
    {
        const Found found = m_found.value(lower, Found{-1, -1});
        // The first end tag at or after an earlier start is also the first
        // one after any later start up to it.
        if (found.start >= 0 && pos >= found.start && pos <= found.end)
            return found.end;
        const int end = search(pos, lower);
        m_found.insert(lower, Found{pos, end});
        return end;
    }

private:
    int search(int pos, const QString &lower) const
    {
        const int n = m_html.size();
        int i = pos;
        while ((i = m_html.indexOf(QLatin1String("</"), i)) >= 0) {
            const int after = i + 2 + lower.size();
            if (after < n && m_html.midRef(i + 2, lower.size()).compare(lower, Qt::CaseInsensitive) == 0
                && (isSpace(m_html.at(after)) || m_html.at(after) == QLatin1Char('/')
                    || m_html.at(after) == QLatin1Char('>')))
                return i;
            i += 2;
        }
        return n;
    }

    struct Found {
        int start;
        int end;
    };
    const QString &m_html;
    QHash<QString, Found> m_found;
};

// Text that makes no element however the browser reads it: no '<' that
// could open a tag or an end tag (comments, declarations and a lone '<' are
// harmless in any reading).
bool makesNoElement(const QStringRef &text)
{
    for (int k = 0; k + 1 < text.size(); ++k) {
        if (text.at(k) != QLatin1Char('<'))
            continue;
        const QChar c = text.at(k + 1);
        if (c == QLatin1Char('/') || (c.unicode() < 128 && c.isLetter()))
            return false;
    }
    return true;
}

QString escapedText(const QStringRef &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char('&'))
            out += QLatin1String("&amp;");
        else if (c == QLatin1Char('<'))
            out += QLatin1String("&lt;");
        else if (c == QLatin1Char('>'))
            out += QLatin1String("&gt;");
        else
            out += c;
    }
    return out;
}

} // namespace

bool HtmlSanitizer::isScriptUrl(const QString &value)
{
    const QString decoded = decodeReferences(value);
    QString compact;
    compact.reserve(decoded.size());
    for (const QChar c : decoded) {
        // Browsers strip blanks and control characters from addresses.
        if (c.unicode() > 0x20 && c.unicode() != 0x7F && c != QChar(0xFFFD))
            compact.append(c.toLower());
    }
    return compact.startsWith(QLatin1String("javascript:")) || compact.startsWith(QLatin1String("vbscript:"))
        || compact.startsWith(QLatin1String("livescript:"));
}

QString HtmlSanitizer::clean(const QString &html)
{
    QString out;
    out.reserve(html.size());
    ForeignContent foreign;
    PlainTextEnds plainTextEnds(html);
    const int n = html.size();
    int i = 0;
    while (i < n) {
        const QChar c = html.at(i);
        if (c != QLatin1Char('<')) {
            out.append(c);
            ++i;
            continue;
        }
        const QChar next = i + 1 < n ? html.at(i + 1) : QChar();
        if (next == QLatin1Char('!') || next == QLatin1Char('?')) {
            // Comments do not reach the page; a CDATA section is text inside
            // SVG and MathML and a comment up to its first '>' elsewhere.
            // Declarations and processing instructions end at their first
            // '>' for a browser too: they stay as they stand.
            int end;
            if (html.midRef(i, 4) == QLatin1String("<!--")) {
                end = commentEnd(html, i);
            } else if (html.midRef(i, 9) == QLatin1String("<![CDATA[")) {
                if (foreign.cdataIsText()) {
                    const int close = html.indexOf(QLatin1String("]]>"), i + 9);
                    const int textEnd = close < 0 ? n : close;
                    out += escapedText(html.midRef(i + 9, textEnd - i - 9));
                    end = close < 0 ? n : close + 3;
                } else {
                    end = html.indexOf(QLatin1Char('>'), i + 9);
                    end = end < 0 ? n : end + 1;
                }
            } else {
                end = html.indexOf(QLatin1Char('>'), i + 2);
                if (end < 0)
                    break;
                out += html.midRef(i, end + 1 - i);
                ++end;
            }
            i = end;
            continue;
        }
        const bool startsTag = next.isLetter() || (next == QLatin1Char('/') && i + 2 < n && html.at(i + 2).isLetter());
        if (!startsTag) {
            out += QLatin1String("&lt;");
            ++i;
            continue;
        }
        Tag tag;
        const int after = readTag(html, i, tag);
        if (after < 0)
            break; // the text ends inside a tag: the rest is dropped
        i = after;
        if (!isPlainName(tag.name))
            continue;
        const QString local = localName(tag.name);
        if (dropsContent(local)) {
            if (!tag.closing && !tag.selfClosing)
                i = skipElement(html, i, local);
            continue;
        }
        if (dropsTag(local))
            continue;
        if (local == QLatin1String("meta") && hasAttribute(tag, QStringLiteral("http-equiv")))
            continue;
        const QString lower = tag.name.toLower();
        if (!tag.closing && foreign.htmlRules() && holdsPlainText(lower)) {
            // A style sheet, <xmp> text and the like are plain text to their
            // end tag: they are kept as they stand when no element could come
            // of them (should the browser read them as markup after all).
            const int textEnd = plainTextEnds.from(i, lower);
            const QStringRef text = html.midRef(i, textEnd - i);
            if (makesNoElement(text)) {
                writeTag(tag, out);
                out += text;
                out += QLatin1String("</") + tag.name + QLatin1Char('>');
                Tag endTag;
                const int endAfter = textEnd < n ? readTag(html, textEnd, endTag) : n;
                i = endAfter < 0 ? n : endAfter;
                continue;
            }
        }
        writeTag(tag, out);
        if (tag.closing)
            foreign.end(lower);
        else
            foreign.start(lower, tag.selfClosing);
    }
    return out;
}
