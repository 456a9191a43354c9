#pragma once

#include <QString>

// Text handed to QWebFrame::evaluateJavaScript goes through this helper.
namespace JsString {

// A JavaScript string literal (double-quoted, JSON-escaped) holding `text`.
QString literal(const QString &text);

} // namespace JsString
