#pragma once

#include <QLoggingCategory>

// The log category of the library reader/, "calvise.reader": new code of the
// library logs through it (qCDebug(lcReader), qCWarning(lcReader), ...) instead of
// naming its class and function in the text.
Q_DECLARE_LOGGING_CATEGORY(lcReader)
