#pragma once

// The C library's allocator keeps the memory a program frees for its next
// allocations, in one pool per thread that allocated: after a burst of work
// (a book opened, its first pages drawn) much of it is resident and unused.
namespace MemoryTrim {

// Gives what every pool holds unused back to the system. Takes a few
// milliseconds: called where nothing waits for it.
void releaseFreed();

// The most pools the allocator makes, the main thread's included.
constexpr int MaxPools = 2;

// Keeps the allocator to MaxPools pools, whatever the number of threads:
// each pool holds freed memory of its own, so that a pool per worker (the
// renderer, the thread pool's workers, the database's readers) leaves
// megabytes resident that no other thread can reuse. Called first in main,
// before any thread is started.
void limitPools();

} // namespace MemoryTrim
