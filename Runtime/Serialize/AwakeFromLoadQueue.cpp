/*
 * Files objects into buckets by class as they are added, then walks the buckets in enum order to
 * awake them. Add picks the bucket through DetermineBucket; AwakeFromLoad and
 * PersistentManagerAwakeFromLoad both run over the same buckets, the latter sorting each one
 * first. Neither empties the buckets, so a second call awakes the same items again.
 */
#include "Runtime/Serialize/AwakeFromLoadQueue.h"

#include <algorithm>

AwakeFromLoadQueue::Bucket AwakeFromLoadQueue::DetermineBucket(int classID)
{
    // The specific classes are tested before the general Component check, which would otherwise
    // claim script components and rigid bodies as well.
    if (classID == ClassID(MonoBehaviour))
        return kScriptComponentBucket;
    if (classID == ClassID(TerrainData))
        return kTerrainDataBucket;
    if (classID == ClassID(Rigidbody))
        return kRigidbodyBucket;
    if (classID == ClassID(GameObject) || Object::IsDerivedFromClassID(classID, ClassID(Component)))
        return kGameObjectAndComponentBucket;
    return kOthersBucket;
}

void AwakeFromLoadQueue::Reserve(size_t count)
{
    // Each bucket gets room for the full count, since the split over the classes is not known yet.
    for (ItemArray& bucket : m_Buckets)
        bucket.reserve(count);
}

void AwakeFromLoadQueue::Add(Object& object, TypeTree*, bool, AwakeFromLoadMode)
{
    Item item;
    item.object = PPtr<Object>(&object);
    item.classID = object.GetClassID();
    m_Buckets[DetermineBucket(item.classID)].push_back(item);
}

void AwakeFromLoadQueue::GetItemArrays(Item* items[kBucketCount], size_t counts[kBucketCount])
{
    for (int bucket = 0; bucket < kBucketCount; ++bucket)
    {
        // These pointers hold only until a later Add or Reserve makes the bucket reallocate.
        items[bucket] = m_Buckets[bucket].data();
        counts[bucket] = m_Buckets[bucket].size();
    }
}

void AwakeFromLoadQueue::AwakeBucket(const ItemArray& items, AwakeFromLoadMode mode)
{
    for (const Item& item : items)
        if (Object* object = item.object)
            object->AwakeFromLoad(mode);
}

void AwakeFromLoadQueue::AwakeFromLoad(AwakeFromLoadMode mode)
{
    for (const ItemArray& bucket : m_Buckets)
        AwakeBucket(bucket, mode);
}

void AwakeFromLoadQueue::PersistentManagerAwakeFromLoad(AwakeFromLoadMode mode,
                                                        ChangedTypeCallback*)
{
    for (ItemArray& bucket : m_Buckets)
    {
        std::sort(bucket.begin(), bucket.end(), SortItemByInstanceID);
        AwakeBucket(bucket, mode);
    }
}

void AwakeFromLoadQueue::PersistentManagerAwakeSingleObject(Object& object, TypeTree*,
                                                            AwakeFromLoadMode mode, bool,
                                                            ChangedTypeCallback*)
{
    object.AwakeFromLoad(mode);
}
