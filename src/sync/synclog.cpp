/*
 * Defines the logging category that the sync sources log through.
 */
#include "sync/synclog.h"

Q_LOGGING_CATEGORY(lcSync, "calvise.sync")
