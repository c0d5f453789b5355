#pragma once

#include "Platform/AudioKit/AudioKit.h"

// Every block of the audio kit through the engine's allocator under the audio label, aligned to
// 16 bytes; an allocation the engine cannot make answers null, which fails the kit's call. The
// audio manager installs it (audiokit::SetMemoryCallbacks) before it makes the kit's system and
// keeps it until the system is gone.
class AudioKitMemory : public audiokit::MemoryCallbacks
{
public:
    void* Allocate(size_t size) override;
    void Free(void* memory) override;
};
