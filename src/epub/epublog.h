#pragma once

#include <QLoggingCategory>

// The log category of the library epub/, "calvise.epub": new code of the
// library logs through it (qCDebug(lcEpub), qCWarning(lcEpub), ...) instead of
// naming its class and function in the text.
Q_DECLARE_LOGGING_CATEGORY(lcEpub)
