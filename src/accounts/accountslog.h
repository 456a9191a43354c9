#pragma once

#include <QLoggingCategory>

// The log category of the library accounts/, "calvise.accounts": new code of the
// library logs through it (qCDebug(lcAccounts), qCWarning(lcAccounts), ...) instead of
// naming its class and function in the text.
Q_DECLARE_LOGGING_CATEGORY(lcAccounts)
