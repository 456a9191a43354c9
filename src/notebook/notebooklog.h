#pragma once

#include <QLoggingCategory>

// The log category of the library notebook/, "calvise.notebook": new code of the
// library logs through it (qCDebug(lcNotebook), qCWarning(lcNotebook), ...) instead of
// naming its class and function in the text.
Q_DECLARE_LOGGING_CATEGORY(lcNotebook)
