#pragma once

#include "Runtime/BaseClasses/Object.h"

#include <string>
#include <type_traits>

// The stored pair of the read, write and type-tree kinds.
template <class TransferFunction>
bool TransferStoredObjectReference(int& instanceID, TransferFunction& transfer)
{
    const bool fileForm = (transfer.GetFlags() & kTransferFileForm) != 0;
    LocalSerializedObjectIdentifier local;
    if (transfer.IsWriting())
    {
        if (fileForm)
            InstanceIDToLocalSerializedObjectIdentifier(instanceID, local);
        else
            local.localSerializedFileIndex = instanceID;
    }
    transfer.TransferWithTypeString(local.localSerializedFileIndex, "m_FileID", "SInt32",
                                    kMetaHidden);
    transfer.TransferWithTypeString(local.localIdentifierInFile, "m_PathID", "SInt32", kMetaHidden);
    if (!transfer.IsReading())
        return false;
    if (fileForm)
        LocalSerializedObjectIdentifierToInstanceID(local, instanceID);
    else
        instanceID = local.localSerializedFileIndex;
    return true;
}

// Transfers the stored form of an object reference: the pair "m_FileID" and "m_PathID", which
// in a serialized file name the referenced file and the object in it and elsewhere carry the
// instance ID and 0. The remap kind hands the ID to its functor instead. Returns true when the
// reference must take instanceID afterwards (after a read, or a remap that writes back).
template <class TransferFunction>
bool TransferObjectReference(int& instanceID, TransferFunction& transfer)
{
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
    {
        const int newInstanceID = transfer.GetNewInstanceIDforOldInstanceID(instanceID);
        if (!transfer.IsReadingPPtr())
            return false;
        instanceID = newInstanceID;
        return true;
    }
    else
        return TransferStoredObjectReference(instanceID, transfer);
}

// "PPtr<" + the class name + ">", built once per class. Appended, not added: g++ 12 falsely warns
// (-Warray-bounds) of the moved temporary of + when the standard headers come precompiled.
template <class T>
const char* GetPPtrTypeString()
{
    static const std::string typeString =
        std::string("PPtr<").append(T::GetClassStringStatic()).append(">");
    return typeString.c_str();
}

// A reference to another engine object by instance ID. It never holds a pointer, so it stays
// valid while the target is unloaded and loaded again. Dereferencing finds the object in the
// instance-ID table, loads a persistent one from its file, and yields null for a destroyed
// run-time object and for an object that is not of class T.
template <class T>
class PPtr
{
public:
    PPtr()
        : m_InstanceID(0)
    {
    }
    explicit PPtr(int instanceID)
        : m_InstanceID(instanceID)
    {
    }
    PPtr(const T* object)
        : m_InstanceID(object != nullptr ? object->GetInstanceID() : 0)
    {
    }
    template <class U>
    PPtr(const PPtr<U>& other) requires std::is_convertible_v<U*, T*>
        : m_InstanceID(other.GetInstanceID())
    {
    }

    int GetInstanceID() const { return m_InstanceID; }
    void SetInstanceID(int instanceID) { m_InstanceID = instanceID; }
    bool IsNull() const { return m_InstanceID == 0; }

    operator T*() const { return Resolve(m_InstanceID); }
    T* operator->() const { return Resolve(m_InstanceID); }
    T& operator*() const { return *Resolve(m_InstanceID); }

    template <class U>
    bool operator==(const PPtr<U>& other) const
    {
        return m_InstanceID == other.GetInstanceID();
    }
    template <class U>
    bool operator!=(const PPtr<U>& other) const
    {
        return m_InstanceID != other.GetInstanceID();
    }
    template <class U>
    bool operator<(const PPtr<U>& other) const
    {
        return m_InstanceID < other.GetInstanceID();
    }

    static const char* GetTypeString() { return GetPPtrTypeString<T>(); }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferObjectReference(m_InstanceID, transfer);
    }

    // The object of an instance ID as a T, loading it when it is persistent; null for 0, for a
    // gone object and for an object of another class.
    static T* Resolve(int instanceID)
    {
        if (instanceID == 0)
            return nullptr;
        Object* object = Object::IDToPointer(instanceID);
        if (object == nullptr)
            object = ReadObjectFromPersistentManager(instanceID);
        return dynamic_pptr_cast<T>(object);
    }

private:
    int m_InstanceID;
};
