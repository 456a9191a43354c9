#pragma once

namespace ApplicationShell {

// Every seam through which a lower layer reaches a higher one, filled here
// and nowhere else: the session user's name and teacher flag, the test
// store of the synchronisation. Run once per pass, after the QApplication is built;
// test programs run it before their classes (tests/testsupport).
void installStartupSeams();

} // namespace ApplicationShell
