#include "platform/heapreuse.h"

#include <cstdlib> // defines __GLIBC__ on the C library that has the thresholds

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace heapreuse {

void keepFreedMemory()
{
#if defined(__GLIBC__)
    // Blocks up to 32 MiB (the largest threshold the library takes) come from the heap and are reused; up to 256 MiB
    // freed at its top stay with the program.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
    // One heap for every thread: what a thread of the program frees (a workbook reader's answer, collected by a
    // thread of its own) serves the next document, instead of staying in a heap of that thread's own.
    mallopt(M_ARENA_MAX, 1);
#endif
}

void giveBackFreedMemory()
{
#if defined(__GLIBC__)
    // Both the top of the heap and the whole pages of free blocks within it.
    malloc_trim(0);
#endif
}

} // namespace heapreuse
