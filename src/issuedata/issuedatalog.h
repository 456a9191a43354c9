#pragma once

#include <QLoggingCategory>

// The log category of the library issuedata/, "calvise.issuedata": new code of the
// library logs through it (qCDebug(lcIssueData), qCWarning(lcIssueData), ...) instead of
// naming its class and function in the text.
Q_DECLARE_LOGGING_CATEGORY(lcIssueData)
