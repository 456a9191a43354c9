/*
 * Defines the logging category that the matching header declares.
 */
#include "issuedata/issuedatalog.h"

Q_LOGGING_CATEGORY(lcIssueData, "calvise.issuedata")
