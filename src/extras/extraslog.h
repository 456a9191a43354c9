#pragma once

#include <QLoggingCategory>

// The log category of the library extras/, "calvise.extras": new code of the
// library logs through it (qCDebug(lcExtras), qCWarning(lcExtras), ...) instead of
// naming its class and function in the text.
Q_DECLARE_LOGGING_CATEGORY(lcExtras)
