#pragma once

#include <QLoggingCategory>

// The log category of the library readercontroller/, "calvise.readercontroller": new code of the
// library logs through it (qCDebug(lcReaderController), qCWarning(lcReaderController), ...) instead of
// naming its class and function in the text.
Q_DECLARE_LOGGING_CATEGORY(lcReaderController)
