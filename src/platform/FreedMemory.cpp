#include "platform/FreedMemory.h"

// Any C library header says which library this is; without one, __GLIBC__ is not defined yet and
// both functions would do nothing.
#include <cstdlib>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace chatdesk {

void limitAllocatorPools() {
#ifdef __GLIBC__
    mallopt(M_ARENA_MAX, 2);
#endif
}

void releaseFreedMemory() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

} // namespace chatdesk
