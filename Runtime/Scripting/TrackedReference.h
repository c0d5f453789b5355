#pragma once

#include "Runtime/Mono/MonoIncludes.h"

#include <cstdint>

// A native record that is no engine object but has a managed twin (an animation state, for
// instance): its first field is a strong pinned handle on the twin, whose only field is the
// record's address. Destroying the record zeroes that address, so the script side sees a
// released record, and frees the handle.
struct TrackedReferenceBase
{
    uint32_t m_MonoObjectReference = 0;

    TrackedReferenceBase() = default;
    TrackedReferenceBase(const TrackedReferenceBase&) = delete;
    TrackedReferenceBase& operator=(const TrackedReferenceBase&) = delete;
    ~TrackedReferenceBase();
};

// The record address a tracked reference's twin holds.
inline void*& GetTrackedReferenceTwinField(MonoObject* twin)
{
    return *reinterpret_cast<void**>(reinterpret_cast<char*>(twin) + sizeof(MonoObject));
}
