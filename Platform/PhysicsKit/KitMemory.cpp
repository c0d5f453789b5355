/*
 * Hands out aligned blocks to the kit and to Bullet, each with a header just before it that names
 * its source and the way back to the start of the raw memory. Free and Reallocate go by that
 * header, not by the installed callbacks, so Install can change the source while older blocks are
 * still in use. HookSimulation sends Bullet's aligned allocations down the same path, except that
 * a failure there ends the process.
 */
#include "Platform/PhysicsKit/KitMemory.h"

#include "Platform/PhysicsKit/KitMessages.h"

#include <LinearMath/btAlignedAllocator.h>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <mutex>

namespace physicskit
{
namespace
{
// Stands in the 16 bytes before every block.
struct BlockHeader
{
    // Null when the block came from the system heap.
    MemoryCallbacks* callbacks;
    // From the start of what was allocated to the block.
    uint32_t offset;
    uint32_t padding;
};
static_assert(sizeof(BlockHeader) == 16, "the header fills the 16 bytes before a block");

const size_t kMinimumAlignment = 16;

std::atomic<MemoryCallbacks*> gInstalled{nullptr};

BlockHeader* HeaderOf(void* block)
{
    return reinterpret_cast<BlockHeader*>(static_cast<char*>(block) - sizeof(BlockHeader));
}

void* AllocateRaw(MemoryCallbacks* callbacks, size_t size)
{
    if (callbacks != nullptr)
        return callbacks->Allocate(size);
    // aligned_alloc wants a size that is a multiple of the alignment, so 40 bytes become 48.
    return std::aligned_alloc(kMinimumAlignment,
                              (size + kMinimumAlignment - 1) & ~(kMinimumAlignment - 1));
}

void* SimulationAllocate(size_t size, int alignment)
{
    void* block = kitmemory::Allocate(size, static_cast<size_t>(alignment));
    if (block == nullptr)
        kitmemory::Exhausted(size);
    return block;
}

void SimulationFree(void* block)
{
    kitmemory::Free(block);
}

} // namespace

void kitmemory::HookSimulation()
{
    // Threads that arrive together all wait here until the hooks are set.
    static std::once_flag hooks;
    std::call_once(hooks,
                   [] { btAlignedAllocSetCustomAligned(SimulationAllocate, SimulationFree); });
}

void kitmemory::Install(MemoryCallbacks* callbacks)
{
    gInstalled.store(callbacks);
}

MemoryCallbacks* kitmemory::GetInstalled()
{
    return gInstalled.load();
}

void* kitmemory::Allocate(size_t size, size_t alignment)
{
    return AllocateFrom(gInstalled.load(), size, alignment);
}

void* kitmemory::AllocateFrom(MemoryCallbacks* callbacks, size_t size, size_t alignment)
{
    if (alignment < kMinimumAlignment)
        alignment = kMinimumAlignment;
    // The rounding mask below works only for powers of two, and the size test keeps size +
    // alignment from wrapping.
    if ((alignment & (alignment - 1)) != 0 || size > SIZE_MAX - alignment)
        return nullptr;
    // One extra alignment's worth holds both header and padding. With alignment 64 and raw at
    // 0x1010, the header could end at 0x1020, the block starts at 0x1040 and the offset is 48.
    char* raw = static_cast<char*>(AllocateRaw(callbacks, size + alignment));
    if (raw == nullptr)
        return nullptr;
    // Both kinds of memory are 16-aligned; a larger alignment is made inside the block.
    const uintptr_t start = reinterpret_cast<uintptr_t>(raw) + sizeof(BlockHeader);
    const uintptr_t aligned = (start + alignment - 1) & ~(static_cast<uintptr_t>(alignment) - 1);
    void* block = reinterpret_cast<void*>(aligned);
    BlockHeader* header = HeaderOf(block);
    header->callbacks = callbacks;
    header->offset = static_cast<uint32_t>(aligned - reinterpret_cast<uintptr_t>(raw));
    header->padding = 0;
    return block;
}

void* kitmemory::Reallocate(void* block, size_t size)
{
    if (block == nullptr)
        return Allocate(size);
    BlockHeader* header = HeaderOf(block);
    // Only a block 16 bytes into its raw memory can be resized: the resized memory is sure of
    // 16-byte alignment and no more.
    if (header->offset != kMinimumAlignment || size > SIZE_MAX - kMinimumAlignment)
        return nullptr;
    MemoryCallbacks* callbacks = header->callbacks;
    char* raw = static_cast<char*>(block) - kMinimumAlignment;
    // The system heap's realloc keeps the 16-byte alignment of its blocks on this platform.
    char* moved = callbacks != nullptr
                      ? static_cast<char*>(callbacks->Reallocate(raw, size + kMinimumAlignment))
                      : static_cast<char*>(std::realloc(raw, size + kMinimumAlignment));
    // The header lies in the first bytes, which a resize keeps, so its callbacks and offset still
    // hold.
    return moved != nullptr ? moved + kMinimumAlignment : nullptr;
}

void kitmemory::Free(void* block)
{
    if (block == nullptr)
        return;
    BlockHeader* header = HeaderOf(block);
    MemoryCallbacks* callbacks = header->callbacks;
    // The offset can exceed 16 for larger alignments, so it is read, not assumed.
    char* raw = static_cast<char*>(block) - header->offset;
    if (callbacks != nullptr)
        callbacks->Free(raw);
    else
        std::free(raw);
}

void kitmemory::Exhausted(size_t size)
{
    KIT_ERROR(kitmessages::GetInstalled(), kErrorOutOfMemory,
              "the physics kit could not get %zu bytes of memory and cannot go on", size);
    std::abort();
}
} // namespace physicskit
