/*
 * Rounds the range inward to whole pages and asks the kernel to populate them; a range holding no
 * whole page is skipped.
 */
#include "Platform/System/MemoryPrefault.h"

#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>

namespace platform
{
void PrefaultMemory(void* begin, size_t length)
{
    const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    // With 4096-byte pages, address 5000 and length 10000 give 8192 to 12288.
    const uintptr_t start = (reinterpret_cast<uintptr_t>(begin) + page - 1) & ~(page - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(begin) + length) & ~(page - 1);
    if (end > start)
        madvise(reinterpret_cast<void*>(start), end - start, MADV_POPULATE_WRITE);
}
} // namespace platform
