#pragma once

#include <cstddef>
#include <new>

// All memory of the navigation library goes through wmAlloc and wmFree, which call two
// replaceable hooks. The defaults use the engine allocator under the navigation memory label with
// alignment 4; a failed allocation returns null quietly and the caller reports it in its status.
enum wmAllocHint
{
    kWmAllocPermanent = 0,
};

typedef void*(wmAllocFunc)(size_t size, wmAllocHint hint);
typedef void(wmFreeFunc)(void* pointer);

// Null hooks restore the defaults.
void wmAllocSetCustom(wmAllocFunc* allocFunc, wmFreeFunc* freeFunc);

void* wmAlloc(size_t size, wmAllocHint hint);
// Null does nothing.
void wmFree(void* pointer);
// Reports nothing: kept for the callers that ask for a report of the hooks' use.
void wmDumpAlloc();

// An object of the library's own made in, and released to, the hooks' memory; null when the
// allocation fails.
template <class T>
T* wmNewObject()
{
    void* memory = wmAlloc(sizeof(T), kWmAllocPermanent);
    return memory != nullptr ? new (memory) T : nullptr;
}

// Null is ignored.
template <class T>
void wmDeleteObject(T* object)
{
    if (object == nullptr)
        return;
    object->~T();
    wmFree(object);
}
