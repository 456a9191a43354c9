/*
 * Defines, in one place, the log category that the header declares.
 */
#include "readerscreen/readerscreenlog.h"

Q_LOGGING_CATEGORY(lcReaderScreen, "calvise.readerscreen")
