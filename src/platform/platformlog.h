#pragma once

#include <QLoggingCategory>

// The log category of the library platform/, "calvise.platform": new code of the
// library logs through it (qCDebug(lcPlatform), qCWarning(lcPlatform), ...) instead of
// naming its class and function in the text.
Q_DECLARE_LOGGING_CATEGORY(lcPlatform)
