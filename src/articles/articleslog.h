#pragma once

#include <QLoggingCategory>

// The log category of the library articles/, "calvise.articles": new code of the
// library logs through it (qCDebug(lcArticles), qCWarning(lcArticles), ...) instead of
// naming its class and function in the text.
Q_DECLARE_LOGGING_CATEGORY(lcArticles)
