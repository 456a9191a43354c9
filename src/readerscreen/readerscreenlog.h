#pragma once

#include <QLoggingCategory>

// The log category of the library readerscreen/, "calvise.readerscreen": new code of the
// library logs through it (qCDebug(lcReaderScreen), qCWarning(lcReaderScreen), ...) instead of
// naming its class and function in the text.
Q_DECLARE_LOGGING_CATEGORY(lcReaderScreen)
