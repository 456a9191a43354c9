/*
 * Defines the log category declared in the header, under its runtime name.
 */
#include "extras/extraslog.h"

Q_LOGGING_CATEGORY(lcExtras, "calvise.extras")
