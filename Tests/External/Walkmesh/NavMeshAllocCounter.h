#pragma once

#include "External/Walkmesh/NavMeshAlloc.h"

#include <cstdlib>
#include <set>

// Counts what the navigation library allocates while it lives, refuses allocations past a limit
// and catches a free of a block it does not hold.
class NavMeshAllocCounter
{
public:
    explicit NavMeshAllocCounter(int failAfter = -1)
    {
        s_Current = this;
        m_FailAfter = failAfter;
        wmAllocSetCustom(Alloc, Free);
    }
    ~NavMeshAllocCounter()
    {
        wmAllocSetCustom(nullptr, nullptr);
        s_Current = nullptr;
    }

    int allocations = 0;
    int frees = 0;
    int foreignFrees = 0;
    size_t live() const { return m_Live.size(); }

private:
    static void* Alloc(size_t size, wmAllocHint)
    {
        NavMeshAllocCounter* self = s_Current;
        if (self->m_FailAfter >= 0 && self->allocations >= self->m_FailAfter)
            return nullptr;
        ++self->allocations;
        void* p = std::malloc(size);
        self->m_Live.insert(p);
        return p;
    }
    static void Free(void* p)
    {
        NavMeshAllocCounter* self = s_Current;
        if (self->m_Live.erase(p) == 0)
        {
            ++self->foreignFrees;
            return;
        }
        ++self->frees;
        std::free(p);
    }

    static inline NavMeshAllocCounter* s_Current = nullptr;
    int m_FailAfter = -1;
    std::set<void*> m_Live;
};
