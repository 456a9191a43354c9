#pragma once

#include <QString>
#include <QUrl>

// URLs as they may appear in the log: the values of secret query items
// (passwords, tokens, keys) are replaced by "***".
namespace UrlLog {

QString loggable(const QUrl &url);
QString loggable(const QString &url);

} // namespace UrlLog
