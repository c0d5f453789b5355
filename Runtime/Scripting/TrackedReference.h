#pragma once

#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Scripting/ScriptingExceptions.h"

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

// How a binding receives a tracked reference's twin from a script: it resolves to the native
// record of class T (a TrackedReferenceBase), or to null for a null twin and for one whose record
// is gone.
template <class T>
class MonoWeakReference
{
public:
    explicit MonoWeakReference(MonoObject* twin = nullptr)
        : m_Twin(twin)
    {
    }

    T* GetPtr() const
    {
        if (m_Twin == nullptr)
            return nullptr;
        return static_cast<T*>(
            static_cast<TrackedReferenceBase*>(GetTrackedReferenceTwinField(m_Twin)));
    }

    // The record; raises the shared null-reference exception when there is none.
    T& GetReference() const
    {
        T* record = GetPtr();
        if (record == nullptr)
            RaiseNullExceptionObject(m_Twin);
        return *record;
    }

private:
    MonoObject* m_Twin;
};
