#pragma once

#include <QLoggingCategory>

// The log category of the library shell/, "calvise.shell": new code of the
// library logs through it (qCDebug(lcShell), qCWarning(lcShell), ...) instead of
// naming its class and function in the text.
Q_DECLARE_LOGGING_CATEGORY(lcShell)
