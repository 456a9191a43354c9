#pragma once

// The C library's allocator keeps the memory a program frees for its next
// allocations, in one pool per thread that allocated: after a burst of work
// (a book opened, its first pages drawn) much of it is resident and unused.
namespace MemoryTrim {

// At most this many pools, the main one included: a thread started when
// every pool is taken shares one. Each pool holds, besides what its threads
// use, the free space of its own heap; the program's dozen threads (the
// window system's, the network's, the renderer, the workers) allocate
// little, and would otherwise each keep a heap of their own.
constexpr int MaxPools = 4;

// Sets that bound. Called at the very start, before any thread is made.
void limitPools();

// Gives what every pool holds unused back to the system. Takes a few
// milliseconds: called where nothing waits for it.
void releaseFreed();

// The shared worker pool's threads end a moment after their last task
// rather than after Qt's 30 s: their stacks go back to the system while the
// reader waits for the user, and a task later starts a thread anew (tens of
// microseconds). Called once at the start.
void endIdleWorkersSoon();

// How long an idle thread of the shared pool waits for a next task.
constexpr int IdleWorkerMs = 200;

} // namespace MemoryTrim
