#include "shell/startupseams.h"
#include "testsupport/testsupport.h"

// A test program's lower layers reach the higher ones through the seams the
// program's start-up fills, filled the same way.
static const TestSupport::AtProgramStart s_installStartupSeams([] { ApplicationShell::installStartupSeams(); });
