#include "platform/FreedMemory.h"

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
