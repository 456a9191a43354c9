#pragma once

#include <QLoggingCategory>

// The log category of the library annotations/, "calvise.annotations": new code of the
// library logs through it (qCDebug(lcAnnotations), qCWarning(lcAnnotations), ...) instead of
// naming its class and function in the text.
Q_DECLARE_LOGGING_CATEGORY(lcAnnotations)
