#pragma once

// The C library's allocator keeps the memory a program frees for its next
// allocations, in one pool per thread that allocated: after a burst of work
// (a book opened, its first pages drawn) much of it is resident and unused.
namespace MemoryTrim {

// Gives what every pool holds unused back to the system. Takes a few
// milliseconds: called where nothing waits for it.
void releaseFreed();

} // namespace MemoryTrim
