#pragma once

#include <cstddef>

namespace physicskit
{
// Where the kit gets its memory: its own objects and everything the simulation beneath it
// allocates. Every block is aligned to 16 bytes. A null answer means memory is exhausted: the kit
// fails the operation that asked, except inside the simulation, which cannot go on without
// memory and ends the process after reporting it. Called from every thread that uses the kit
// (cooking runs on loading threads); the callbacks outlive every block they hand out.
class MemoryCallbacks
{
public:
    virtual ~MemoryCallbacks() = default;
    virtual void* Allocate(size_t size) = 0;
    // The block's first bytes kept, up to the smaller size; null leaves the block as it was.
    virtual void* Reallocate(void* memory, size_t size) = 0;
    virtual void Free(void* memory) = 0;
};
} // namespace physicskit
