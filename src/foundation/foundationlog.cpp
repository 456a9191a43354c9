/*
 * Defines the one category object that the header's declaration refers to.
 */
#include "foundation/foundationlog.h"

Q_LOGGING_CATEGORY(lcFoundation, "calvise.foundation")
