#pragma once

#include <QLoggingCategory>

// The log category of the library downloads/, "calvise.downloads": new code of the
// library logs through it (qCDebug(lcDownloads), qCWarning(lcDownloads), ...) instead of
// naming its class and function in the text.
Q_DECLARE_LOGGING_CATEGORY(lcDownloads)
