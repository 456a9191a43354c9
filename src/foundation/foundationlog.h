#pragma once

#include <QLoggingCategory>

// The log category of the library foundation/, "calvise.foundation": new code of the
// library logs through it (qCDebug(lcFoundation), qCWarning(lcFoundation), ...) instead of
// naming its class and function in the text.
Q_DECLARE_LOGGING_CATEGORY(lcFoundation)
