/*
 * Defines the logging category that the header declares, with its runtime name.
 */
#include "usercontents/usercontentslog.h"

Q_LOGGING_CATEGORY(lcUserContents, "calvise.usercontents")
