#pragma once

#include "Platform/PhysicsKit/PhysicsKit.h"

// Every allocation of the physics kit, through the engine's allocator under the physics label,
// aligned to 16 bytes. The source location recorded is the engine's own.
class KitAllocator : public physicskit::MemoryCallbacks
{
public:
    void* Allocate(size_t size) override;
    void* Reallocate(void* memory, size_t size) override;
    void Free(void* memory) override;
};
