#pragma once

#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/PageBitTree.h"

#include <mutex>

// The pass-through to the system heap behind plain operator new and delete. It keeps no counters.
// The system heap here cannot say whether a pointer is one of its blocks (asking it about any
// other pointer is undefined), so the allocator records its live blocks in a page bit tree and
// answers Contains from it. Alignments above the system heap's own are honoured.
class IphoneNewLabelAllocator : public BaseAllocator
{
public:
    IphoneNewLabelAllocator();

    void* Allocate(size_t size, int align) override;
    void* Reallocate(void* ptr, size_t size, int align) override;
    void Deallocate(void* ptr) override;
    bool TryDeallocate(void* ptr) override;
    bool Contains(const void* ptr) const override;
    // The usable size of the system block.
    size_t GetPtrSize(const void* ptr) const override;

private:
    static void* AllocateFromSystem(size_t size, int align);

    mutable std::mutex m_Lock;
    PageBitTree m_PageTree;
};
