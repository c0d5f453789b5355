#pragma once

#include "Runtime/BaseClasses/PPtr.h"

#include <cstdint>

// A reference for the links that are followed all the time (a component's game object, a game
// object's components, a transform's parent and children). One pointer-sized word holds either
// the target's address (objects are at even addresses) or, until first use, the target's
// instance ID with bit 0 set (instance IDs are even). The first GetPtr resolves the ID as a PPtr
// does and keeps the result; later calls read the word only. Its stored form is a PPtr's.
template <class T>
class ImmediatePtr
{
public:
    ImmediatePtr()
        : m_Target(0)
    {
    }
    ImmediatePtr(T* object)
        : m_Target(reinterpret_cast<intptr_t>(object))
    {
    }
    ImmediatePtr& operator=(T* object)
    {
        m_Target = reinterpret_cast<intptr_t>(object);
        return *this;
    }

    T* GetPtr() const
    {
        if ((m_Target & 1) != 0)
            return ResolveMarkedInstanceID();
        T* object = reinterpret_cast<T*>(m_Target);
        __builtin_prefetch(object);
        return object;
    }
    operator T*() const { return GetPtr(); }
    T* operator->() const { return GetPtr(); }
    T& operator*() const { return *GetPtr(); }

    // The ID held while unresolved, the target's ID once resolved, 0 for null. Never loads.
    int GetInstanceID() const
    {
        if ((m_Target & 1) != 0 || m_Target == 0)
            return static_cast<int>(m_Target & ~static_cast<intptr_t>(1));
        return reinterpret_cast<T*>(m_Target)->GetInstanceID();
    }
    // Holds the instance ID, marked, to be resolved on first use.
    void AssignInstanceID(int instanceID) { m_Target = static_cast<intptr_t>(instanceID) | 1; }
    // The raw word: an address, or a marked instance ID.
    intptr_t GetStoredWord() const { return m_Target; }

    static const char* GetTypeString() { return GetPPtrTypeString<T>(); }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        int instanceID = GetInstanceID();
        if (TransferObjectReference(instanceID, transfer))
            AssignInstanceID(instanceID);
    }

private:
    T* ResolveMarkedInstanceID() const
    {
        T* object = PPtr<T>::Resolve(static_cast<int>(m_Target & ~static_cast<intptr_t>(1)));
        m_Target = reinterpret_cast<intptr_t>(object);
        return object;
    }

    mutable intptr_t m_Target;
};
