#pragma once

// Qt's HTTP client leaves Nagle's algorithm on for its connections, and it
// writes a request's header and body separately (over TLS as two records):
// the body then waits, on a kept connection, until the server acknowledges
// the header, which a server delaying its acknowledgements does only after
// some 40 ms. Every POST the program makes on a kept connection paid that.
//
// Once enabled, every TCP connection the process opens (through the C
// library's connect(), which Qt's sockets use) is made with TCP_NODELAY, as
// other HTTP clients do. Other sockets, and connections made before, are
// left as they are.
namespace LowDelaySockets {

// From now on, for the whole process.
void enable();
bool enabled();

} // namespace LowDelaySockets
