#pragma once

#include <QString>

// HTML written by other users (shared notebooks) or shipped in downloaded
// books reaches a web page only through this filter. It keeps the markup,
// the formatting, pictures and ordinary links, and removes what could run:
// script and iframe elements with their content, frame, object, embed,
// applet and base tags, meta refreshes, event-handler attributes ("on..."),
// and attributes whose value is a script address ("javascript:",
// "vbscript:", "livescript:"). Harmless text stays as a browser reads it:
// comments are dropped (ending at "-->" or "--!>"), the text of a CDATA
// section inside SVG or MathML is kept (elsewhere the section is a comment
// up to its first '>'), and the plain text of <style>, <xmp>, <title>,
// <textarea>, <noembed> and <noframes> is kept as it stands when no element
// could come of it. Declarations and processing instructions are kept up to
// their first '>', where a browser ends them too. Every kept tag is written
// back in one plain form (name="value"), so the page reads exactly the
// markup checked here; a '<' that starts no tag becomes "&lt;".
namespace HtmlSanitizer {

QString clean(const QString &html);

// True when an attribute value, as the page would read it (character
// references decoded, blanks and control characters ignored), is an
// address of a script scheme.
bool isScriptUrl(const QString &value);

} // namespace HtmlSanitizer
