/*
 * Serves the audio kit's memory requests from the engine's allocator; Allocate and Free must go on
 * naming the same label, kMemAudio.
 */
#include "Runtime/Audio/AudioKitMemory.h"

#include "Runtime/Allocator/MemoryMacros.h"

namespace
{
const int kAudioKitAlignment = 16;
} // namespace

void* AudioKitMemory::Allocate(size_t size)
{
    return malloc_internal(size, kAudioKitAlignment, kMemAudio,
                           kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
}

void AudioKitMemory::Free(void* memory)
{
    free_alloc_internal(memory, kMemAudio);
}
