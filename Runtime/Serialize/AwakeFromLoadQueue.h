#pragma once

#include "Runtime/BaseClasses/PPtr.h"

#include <cstddef>
#include <vector>

class TypeTree;

// Collects objects that come into memory together (a level, a set of clones) and awakes them in
// an order that has everything ready before what uses it: assets and managers first, then rigid
// bodies, then game objects and their components, then terrain data, and script components last.
// Items hold instance IDs, not pointers: each is looked up when it is awoken, and an object
// destroyed in between is skipped.
class AwakeFromLoadQueue
{
public:
    enum Bucket
    {
        kOthersBucket = 0,
        kRigidbodyBucket,
        kGameObjectAndComponentBucket,
        kTerrainDataBucket,
        kScriptComponentBucket,
        kBucketCount
    };

    struct Item
    {
        PPtr<Object> object;
        int classID = 0;
    };
    typedef std::vector<Item> ItemArray;
    // Meant for objects whose stored type changed; no item carries one, so it is never called.
    typedef void ChangedTypeCallback(Object& object, TypeTree* oldType);

    // The bucket a class is awoken in.
    static Bucket DetermineBucket(int classID);

    void Reserve(size_t count);
    // The type tree, flag and mode are not kept: every item is awoken with the awake call's mode.
    void Add(Object& object, TypeTree* oldType = nullptr, bool checkConsistency = false,
             AwakeFromLoadMode mode = kDefaultAwakeFromLoadInvalid);
    // Bucket by bucket, each in the order added (cloned objects).
    void AwakeFromLoad(AwakeFromLoadMode mode);
    // Bucket by bucket, each sorted by instance ID first: the order the objects were numbered,
    // for a level the order of their path IDs.
    void PersistentManagerAwakeFromLoad(AwakeFromLoadMode mode, ChangedTypeCallback* callback);
    static void PersistentManagerAwakeSingleObject(Object& object, TypeTree* oldType,
                                                   AwakeFromLoadMode mode, bool checkConsistency,
                                                   ChangedTypeCallback* callback);
    // The buckets and their item counts, in the awake order.
    void GetItemArrays(Item* items[kBucketCount], size_t counts[kBucketCount]);

    static bool SortItemByInstanceID(const Item& a, const Item& b)
    {
        return a.object.GetInstanceID() < b.object.GetInstanceID();
    }

private:
    void AwakeBucket(const ItemArray& items, AwakeFromLoadMode mode);

    ItemArray m_Buckets[kBucketCount];
};
