/*
 * Defines the logging category that platformlog.h declares, once for the library.
 */
#include "platform/platformlog.h"

Q_LOGGING_CATEGORY(lcPlatform, "calvise.platform")
