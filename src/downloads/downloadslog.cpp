/*
 * Defines the logging category object that the header only declares.
 */
#include "downloads/downloadslog.h"

Q_LOGGING_CATEGORY(lcDownloads, "calvise.downloads")
