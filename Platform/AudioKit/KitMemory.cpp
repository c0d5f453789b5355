/*
 * Routes allocations to the installed callbacks or the system heap and counts the blocks still
 * held. While that count is above zero the callbacks cannot change, so a block goes back to the
 * source that gave it.
 */
#include "Platform/AudioKit/KitMemory.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace audiokit
{
namespace
{
std::mutex gMemoryMutex;
MemoryCallbacks* gCallbacks = nullptr;
size_t gLiveBlocks = 0;
} // namespace

Result SetMemoryCallbacks(MemoryCallbacks* callbacks)
{
    std::lock_guard<std::mutex> guard(gMemoryMutex);
    if (gLiveBlocks != 0 && callbacks != gCallbacks)
        return kResultInUse;
    gCallbacks = callbacks;
    return kResultOK;
}

void* detail::KitAllocate(size_t size)
{
    // The callbacks run under this mutex, so they must not allocate or free through the kit
    // themselves.
    std::lock_guard<std::mutex> guard(gMemoryMutex);
    void* block = gCallbacks != nullptr ? gCallbacks->Allocate(size) : std::malloc(size);
    if (block != nullptr)
        ++gLiveBlocks;
    return block;
}

void detail::KitFree(void* block)
{
    if (block == nullptr)
        return;
    std::lock_guard<std::mutex> guard(gMemoryMutex);
    if (gCallbacks != nullptr)
        gCallbacks->Free(block);
    else
        std::free(block);
    --gLiveBlocks;
}

void detail::KitExhausted(size_t size)
{
    std::fprintf(stderr, "the audio kit could not get %zu bytes of memory and cannot go on\n",
                 size);
    std::abort();
}
} // namespace audiokit
