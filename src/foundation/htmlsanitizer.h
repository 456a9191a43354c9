#pragma once

#include <QString>

// HTML written by other users (shared notebooks) or shipped in downloaded
// books reaches a web page only through this filter. It keeps the markup,
// the formatting, pictures and ordinary links, and removes what could run:
// script and iframe elements with their content, frame, object, embed,
// applet and base tags, meta refreshes, event-handler attributes ("on..."),
// and attributes whose value is a script address ("javascript:",
// "vbscript:", "livescript:"). Comments and CDATA sections are dropped;
// declarations and processing instructions are kept up to their first '>',
// where a browser ends them too. Every kept tag is written back in one plain
// form (name="value"), so the page reads exactly the markup checked here;
// a '<' that starts no tag becomes "&lt;".
namespace HtmlSanitizer {

QString clean(const QString &html);

// True when an attribute value, as the page would read it (character
// references decoded, blanks and control characters ignored), is an
// address of a script scheme.
bool isScriptUrl(const QString &value);

} // namespace HtmlSanitizer
