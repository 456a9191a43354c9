/*
 * Holds the one definition of the logging category its header declares.
 */
#include "readercontroller/readercontrollerlog.h"

Q_LOGGING_CATEGORY(lcReaderController, "calvise.readercontroller")
