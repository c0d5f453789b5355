#pragma once

#include "Runtime/Serialize/SerializationMetaFlags.h"
#include "Runtime/Serialize/SerializeTraits.h"

// What the four transfer kinds share: the options (instruction flags) fixed when a transfer is
// made, and the plain way of transferring a field, by the field type's own traits. Names and
// type names only matter to the kinds that describe fields, which hide Transfer with their own.
template <class Derived>
class TransferBase
{
public:
    int GetFlags() const { return m_Options; }
    // Object references are stored as (file index, path ID) pairs of a serialized file.
    bool NeedsInstanceIDRemapping() const { return (m_Options & kTransferFileForm) != 0; }

    template <class T>
    void Transfer(T& data, const char*, TransferMetaFlags = kNoTransferFlags)
    {
        SerializeTraits<T>::Transfer(data, static_cast<Derived&>(*this));
    }
    template <class T>
    void TransferWithTypeString(T& data, const char*, const char*,
                                TransferMetaFlags = kNoTransferFlags)
    {
        SerializeTraits<T>::Transfer(data, static_cast<Derived&>(*this));
    }

protected:
    explicit TransferBase(int options)
        : m_Options(options)
    {
    }

    int m_Options;
};
