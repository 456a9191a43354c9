/*
 * Defines the logging category through which the reader library's messages go.
 */
#include "reader/readerlog.h"

Q_LOGGING_CATEGORY(lcReader, "calvise.reader")
