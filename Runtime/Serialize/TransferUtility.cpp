/*
 * The whole-object operations each build a transfer, bind it to a buffer, a functor or a tree, and
 * pass it to the object's VirtualRedirectTransfer. Copying chains a write and a read through a
 * temporary buffer. Collecting references loops: a walk calls the functor, which queues newly
 * found IDs, and the queue feeds further walks.
 */
#include "Runtime/Serialize/TransferUtility.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TransferFunctions/RemapPPtrTransfer.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cstring>

void WriteObjectToVector(Object& object, dynamic_array<unsigned char>* data, int options)
{
    data->clear();
    MemoryCacheWriter store(*data);
    StreamedBinaryWrite<false> transfer;
    transfer.Init(options, kBuildNoTargetPlatform);
    CachedWriter& writer = transfer.GetCachedWriter();
    writer.InitWrite(store);
    object.VirtualRedirectTransfer(transfer);
    // The position is taken before the writer completes, then compared with the vector's final
    // size, so a mismatch is reported even if completion succeeds.
    const size_t end = writer.GetPosition();
    if (!writer.CompleteWriting() || end != data->size())
        ErrorString("Error while writing serialized data.");
}

void ReadObjectFromVector(Object* object, const dynamic_array<unsigned char>& data, int options)
{
    MemoryCacheReader store(data);
    StreamedBinaryRead<false> transfer(options);
    CachedReader& reader = transfer.GetCachedReader();
    reader.InitRead(store, 0, data.size());
    object->VirtualRedirectTransfer(transfer);
    if (reader.End() > data.size())
        ErrorString("Error while reading serialized data.");
}

void CopySerialized(Object& source, Object& destination)
{
    dynamic_array<unsigned char> buffer(kMemSerializationTemp);
    // Both passes take the same options, since the read must meet the layout the write produced.
    WriteObjectToVector(source, &buffer, 0);
    ReadObjectFromVector(&destination, buffer, 0);
    destination.ClearPropertiesForCopySerialized();
    destination.AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
}

IDCollectorFunctor::IDCollectorFunctor(std::set<int32_t>* ids)
    : m_IDs(ids)
{
}

int32_t IDCollectorFunctor::GenerateInstanceID(int32_t oldInstanceID, TransferMetaFlags metaFlags)
{
    if ((metaFlags & kMetaStrongReference) == 0)
        return oldInstanceID;
    if (static_cast<Object*>(PPtr<Object>(oldInstanceID)) == nullptr)
        return oldInstanceID;
    // The set doubles as the visited mark: an ID already in it, even from before the call, is not
    // queued, so reference cycles end.
    if (m_IDs->insert(oldInstanceID).second)
        m_Queued.push_back(oldInstanceID);
    return oldInstanceID;
}

void IDCollectorFunctor::WalkQueuedObjects()
{
    RemapPPtrTransfer transfer(0, false);
    transfer.SetGenerateIDFunctor(this);
    while (!m_Queued.empty())
    {
        // The ID is taken out before the walk, because the walk pushes onto this same vector. If a
        // walk queues 5 and then 8, 8 is walked next.
        const int32_t instanceID = m_Queued.back();
        m_Queued.pop_back();
        if (Object* object = PPtr<Object>(instanceID))
            object->VirtualRedirectTransfer(transfer);
    }
}

void CollectPPtrs(Object& object, std::set<int32_t>* ids)
{
    IDCollectorFunctor collector(ids);
    // The strong flag gets the root past the functor's own filter, so it is in the set before any
    // walk can lead back to it.
    collector.GenerateInstanceID(object.GetInstanceID(), kMetaStrongReference);
    collector.WalkQueuedObjects();
}

void GenerateTypeTree(Object& object, TypeTree* tree, int options)
{
    *tree = TypeTree();
    // Assigning a tree leaves these three members untouched, so a reused tree needs them reset by
    // hand.
    tree->m_Parent = nullptr;
    tree->m_ByteOffset = -1;
    tree->m_DirectAddress = nullptr;
    const Object::RTTI* rtti = Object::ClassIDToRTTI(object.GetClassID());
    ProxyTransfer transfer(*tree, options, &object, rtti != nullptr ? rtti->size : 0);
    object.VirtualRedirectTransfer(transfer);
}

int FindTypeTreeSeperator(const char* path)
{
    const char* separator = strchr(path, '.');
    return static_cast<int>(separator != nullptr ? separator - path : strlen(path));
}

namespace
{
const TypeTree* FindChild(const TypeTree& node, const char* name, size_t length)
{
    for (const TypeTree& child : node.m_Children)
    {
        if (child.m_FieldName.size() == length &&
            child.m_FieldName.compare(0, length, name, length) == 0)
            return &child;
    }
    return nullptr;
}
} // namespace

const TypeTree* FindAttributeInTypeTreeNoArrays(const TypeTree& tree, const char* path)
{
    const TypeTree* node = &tree;
    for (;;)
    {
        // For the path ab.c the first pass has length 2 and finds ab; path then moves on by 3 to
        // c, where the terminator ends the search.
        const size_t length = static_cast<size_t>(FindTypeTreeSeperator(path));
        node = FindChild(*node, path, length);
        if (node == nullptr || path[length] == '\0')
            return node;
        path += length + 1;
    }
}
