#pragma once

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Serialize/SerializationMetaFlags.h"
#include "Runtime/Serialize/SerializedFileMetadata.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"

// A new object of the class read from its record of a serialized file through its own read
// transfer, as from a downloaded bundle, and not awoken; the caller destroys it.
template <class T>
T* ReadStoredObject(CacheReaderBase& source, const SerializedObjectMap::value_type& entry)
{
    T* object = static_cast<T*>(
        Object::Produce(T::GetClassIDStatic(), 0, kMemBaseObject, kCreateOnMainThread));
    StreamedBinaryRead<false> transfer(kTransferFileForm);
    CachedReader& reader = transfer.GetCachedReader();
    reader.InitRead(source, static_cast<size_t>(entry.second.byteStart),
                    static_cast<size_t>(entry.second.byteSize));
    object->VirtualRedirectTransfer(transfer);
    reader.End();
    return object;
}
