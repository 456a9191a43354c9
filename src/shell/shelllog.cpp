/*
 * Gives the category declared in the header its one definition.
 */
#include "shell/shelllog.h"

Q_LOGGING_CATEGORY(lcShell, "calvise.shell")
