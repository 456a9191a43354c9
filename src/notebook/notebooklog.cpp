/*
 * Holds the single definition behind the category declared in the header.
 */
#include "notebook/notebooklog.h"

Q_LOGGING_CATEGORY(lcNotebook, "calvise.notebook")
