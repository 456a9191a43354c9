#pragma once

#include <QLoggingCategory>

// The log category of the library sync/, "calvise.sync": new code of the
// library logs through it (qCDebug(lcSync), qCWarning(lcSync), ...) instead of
// naming its class and function in the text.
Q_DECLARE_LOGGING_CATEGORY(lcSync)
