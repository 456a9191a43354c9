#pragma once

#include <QLoggingCategory>

// The log category of the library usercontents/, "calvise.usercontents": new code of the
// library logs through it (qCDebug(lcUserContents), qCWarning(lcUserContents), ...) instead of
// naming its class and function in the text.
Q_DECLARE_LOGGING_CATEGORY(lcUserContents)
