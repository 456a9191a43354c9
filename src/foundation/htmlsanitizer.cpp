#include "foundation/htmlsanitizer.h"

#include <QChar>
#include <QList>
#include <QPair>
#include <QStringList>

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
            // Comments and CDATA sections do not reach the page.
            // Declarations and processing instructions end at their first
            // '>' for a browser too: they stay as they stand.
            int end;
            if (html.midRef(i, 4) == QLatin1String("<!--")) {
                end = html.indexOf(QLatin1String("-->"), i + 4);
                end = end < 0 ? n : end + 3;
            } else if (html.midRef(i, 9) == QLatin1String("<![CDATA[")) {
                end = html.indexOf(QLatin1String("]]>"), i + 9);
                end = end < 0 ? n : end + 3;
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
        writeTag(tag, out);
    }
    return out;
}
