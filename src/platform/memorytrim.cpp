#include "platform/memorytrim.h"

#include <QThreadPool>

// Any header of the C library tells which one it is.
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace MemoryTrim {

void limitPools()
{
#if defined(__GLIBC__)
    mallopt(M_ARENA_MAX, MaxPools);
#endif
}

void releaseFreed()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

void endIdleWorkersSoon() { QThreadPool::globalInstance()->setExpiryTimeout(IdleWorkerMs); }

} // namespace MemoryTrim
