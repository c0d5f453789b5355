/*
 * Each helper builds one kind of transfer, sets it up in full, and only then hands it to the
 * object's VirtualRedirectTransfer, which passes the fields through it. WriteObject and ReadObject
 * work on a plain byte array, DescribeObject fills a type tree, and RemapObject offers the
 * object's references to a RemapTable. The table both chooses the new IDs and keeps a log that a
 * test can check afterwards.
 */
#pragma once

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/TransferFunctions/GenerateIDFunctor.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <map>
#include <utility>
#include <vector>

// Drives an object through the four transfer kinds by its transfer redirections, as the file
// reader and cloning do.

inline dynamic_array<unsigned char> WriteObject(Object& object, int options = 0)
{
    dynamic_array<unsigned char> bytes;
    MemoryCacheWriter store(bytes);
    StreamedBinaryWrite<false> transfer;
    transfer.Init(options, kBuildNoTargetPlatform);
    transfer.GetCachedWriter().InitWrite(store);
    object.VirtualRedirectTransfer(transfer);
    // The writer caches, so this has to run before the bytes are returned.
    transfer.GetCachedWriter().CompleteWriting();
    return bytes;
}

// The position the read ended at.
inline size_t ReadObject(Object& object, const dynamic_array<unsigned char>& bytes, int options = 0)
{
    MemoryCacheReader store(bytes);
    StreamedBinaryRead<false> transfer(options);
    transfer.GetCachedReader().InitRead(store, 0, bytes.size());
    object.VirtualRedirectTransfer(transfer);
    // Equals bytes.size() when the object consumed its data exactly, which is how callers check
    // the layout.
    return transfer.GetCachedReader().End();
}

inline TypeTree DescribeObject(Object& object)
{
    TypeTree tree;
    ProxyTransfer transfer(tree, 0, &object, Object::ClassIDToRTTI(object.GetClassID())->size);
    object.VirtualRedirectTransfer(transfer);
    return tree;
}

// Maps instance IDs as the table says and records every reference it is handed.
class RemapTable : public GenerateIDFunctor
{
public:
    // The reference is logged before the lookup, so visited also holds IDs the table does not map,
    // repeats included, in transfer order. An unmapped ID comes back unchanged.
    int32_t GenerateInstanceID(int32_t oldInstanceID, TransferMetaFlags flags) override
    {
        visited.push_back(std::make_pair(oldInstanceID, flags));
        std::map<int, int>::const_iterator found = remap.find(oldInstanceID);
        return found == remap.end() ? oldInstanceID : found->second;
    }

    std::map<int, int> remap;
    std::vector<std::pair<int, TransferMetaFlags>> visited;
};

inline void RemapObject(Object& object, RemapTable& table, bool writeBack, int options = 0)
{
    RemapPPtrTransfer transfer(options, writeBack);
    transfer.SetGenerateIDFunctor(&table);
    object.VirtualRedirectTransfer(transfer);
}
