#pragma once

#include <QString>

// Text handed to a web page's evaluateJavaScript goes through this helper.
namespace JsString {

// A JavaScript string literal (double-quoted, JSON-escaped) holding `text`.
QString literal(const QString &text);

} // namespace JsString
