#include "core/memory_release.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

void releaseFreedMemoryEarly() {
#ifdef __GLIBC__
    // glibc raises its mapping threshold to the size of the first large block freed, so from the
    // second capture on the picture buffers come from the heap, which keeps them after they are
    // freed. A fixed threshold keeps each such buffer in a mapping of its own.
    mallopt(M_MMAP_THRESHOLD, int(ownMappingThreshold));
#endif
}

void returnFreedMemory() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}
