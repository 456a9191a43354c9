#include "shell/startupseams.h"
#include "shell/serviceowner.h"
#include "testsupport/testsupport.h"

// A test program's lower layers reach the higher ones through the seams the
// program's start-up fills, filled the same way; the services its classes
// left behind end with it, as they end with a pass of the program (their
// database handles before the SQL driver goes).
static const TestSupport::AtProgramStart s_installStartupSeams([] {
    ApplicationShell::installStartupSeams();
    TestSupport::atProgramEnd([] { ServiceOwner::endServices(); });
});
