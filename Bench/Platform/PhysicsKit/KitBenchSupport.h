#pragma once

#include "Platform/PhysicsKit/PhysicsKit.h"

#include <cstdlib>

// What the physics kit's benchmarks start the kit with: the system's memory and no messages.
class SystemMemory : public physicskit::MemoryCallbacks
{
public:
    void* Allocate(size_t size) override
    {
        return std::aligned_alloc(16, (size + 15) & ~size_t(15));
    }
    void* Reallocate(void* memory, size_t size) override { return std::realloc(memory, size); }
    void Free(void* memory) override { std::free(memory); }
};

class QuietSink : public physicskit::MessageSink
{
public:
    void ReportError(int, const char*, const char*, int) override {}
    void ReportAssertViolation(const char*, const char*, int) override {}
    void Print(const char*) override {}
};
