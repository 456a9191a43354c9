/*
 * Holds the single definition of the category declared in the header.
 */
#include "epub/epublog.h"

Q_LOGGING_CATEGORY(lcEpub, "calvise.epub")
