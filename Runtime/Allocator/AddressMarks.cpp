/*
 * Maps and unmaps the leaves that hold address marks; fresh anonymous pages read as zero, which
 * means unmarked.
 */
#include "Runtime/Allocator/AddressMarks.h"

#include <sys/mman.h>

uint8_t* ReserveAddressMarkLeaf(size_t bytes)
{
    void* leaf = mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    // mmap signals failure with MAP_FAILED, not null.
    return leaf != MAP_FAILED ? static_cast<uint8_t*>(leaf) : nullptr;
}

void ReleaseAddressMarkLeaf(uint8_t* leaf, size_t bytes)
{
    if (leaf != nullptr)
        munmap(leaf, bytes);
}
