/*
 * Checks the order in which a queue of loaded objects is awoken. Add files an object in a bucket
 * by its class, and the awake calls go through the buckets in a fixed order, whatever the order of
 * adding. PersistentManagerAwakeFromLoad also sorts within a bucket by instance ID. The test
 * objects leave events in a shared list, which Awoken turns back into names and which is cleared
 * before each test.
 */
#include "Runtime/Serialize/AwakeFromLoadQueue.h"
#include "Tests/Runtime/Serialize/StoredTestObjects.h"
#include "Tests/Support/Runtime/ObjectModelForTests.h"

#include <gtest/gtest.h>

namespace
{
class AwakeFromLoadQueueTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { InitializeObjectModelForTests(); }
    void SetUp() override { ClearStoredTestEvents(); }
    void TearDown() override
    {
        for (Object* object : m_Objects)
            UnloadObject(object);
    }

    ClassImpostor* Make(int classID, const char* name)
    {
        ClassImpostor* object = ClassImpostor::Make(classID, name);
        m_Objects.push_back(object);
        return object;
    }

    std::vector<Object*> m_Objects;
};

std::vector<std::string> Awoken(int mode)
{
    std::vector<std::string> names;
    // An event is the object's name followed by this suffix, so "texture:Awake4" gives "texture"
    // for mode 4. The colon keeps the match to the whole mode number: an event ending in
    // ":Awake14" would not pass as mode 4.
    const std::string suffix = ":Awake" + std::to_string(mode);
    for (const std::string& event : StoredTestEvents())
        if (event.size() > suffix.size() &&
            event.compare(event.size() - suffix.size(), suffix.size(), suffix) == 0)
            names.push_back(event.substr(0, event.size() - suffix.size()));
    return names;
}

TEST_F(AwakeFromLoadQueueTest, BucketsFollowTheClassRules)
{
    struct BucketCase
    {
        int classID;
        AwakeFromLoadQueue::Bucket bucket;
    };
    // MonoBehaviour and Rigidbody have buckets of their own, apart from the one that Behaviour and
    // Transform share with GameObject. Assets, managers and the test class all land in the bucket
    // for others.
    const BucketCase cases[] = {
        {ClassID(MonoBehaviour), AwakeFromLoadQueue::kScriptComponentBucket},
        {ClassID(TerrainData), AwakeFromLoadQueue::kTerrainDataBucket},
        {ClassID(Rigidbody), AwakeFromLoadQueue::kRigidbodyBucket},
        {ClassID(GameObject), AwakeFromLoadQueue::kGameObjectAndComponentBucket},
        {ClassID(Transform), AwakeFromLoadQueue::kGameObjectAndComponentBucket},
        {ClassID(Behaviour), AwakeFromLoadQueue::kGameObjectAndComponentBucket},
        {ClassID(Material), AwakeFromLoadQueue::kOthersBucket},
        {ClassID(TagManager), AwakeFromLoadQueue::kOthersBucket},
        {ClassID_StoredTestObject, AwakeFromLoadQueue::kOthersBucket},
    };
    for (const BucketCase& test : cases)
        EXPECT_EQ(AwakeFromLoadQueue::DetermineBucket(test.classID), test.bucket) << test.classID;
}

TEST_F(AwakeFromLoadQueueTest, AwakesAssetsFirstAndScriptsLastWhateverTheOrderAdded)
{
    AwakeFromLoadQueue queue;
    queue.Add(*Make(ClassID(MonoBehaviour), "script"));
    queue.Add(*Make(ClassID(TerrainData), "terrain"));
    queue.Add(*Make(ClassID(GameObject), "gameObject"));
    queue.Add(*Make(ClassID(Rigidbody), "body"));
    queue.Add(*Make(ClassID(Texture2D), "texture"));
    queue.AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    // 4 is the number of the mode passed above. The names come out in exactly the reverse of the
    // order added, so the buckets alone decide it.
    EXPECT_EQ(Awoken(4),
              (std::vector<std::string>{"texture", "body", "gameObject", "terrain", "script"}));

    AwakeFromLoadQueue::Item* items[AwakeFromLoadQueue::kBucketCount];
    size_t counts[AwakeFromLoadQueue::kBucketCount];
    // Awaking does not empty the queue: its items can still be read afterwards.
    queue.GetItemArrays(items, counts);
    EXPECT_EQ(counts[AwakeFromLoadQueue::kOthersBucket], 1u);
    EXPECT_EQ(items[AwakeFromLoadQueue::kScriptComponentBucket][0].classID, ClassID(MonoBehaviour));
}

TEST_F(AwakeFromLoadQueueTest, ThePersistentManagersAwakeSortsEachBucketByInstanceID)
{
    ClassImpostor* earlier = Make(ClassID(MonoBehaviour), "earlier");
    ClassImpostor* later = Make(ClassID(MonoBehaviour), "later");
    // The object made later has the lower ID, so sorting by ID reverses the order added and the
    // two awake calls give different results.
    ASSERT_LT(later->GetInstanceID(), earlier->GetInstanceID());
    for (bool persistentManagerOrder : {false, true})
    {
        // Both passes use the same mode, so events left from the first would show up in the
        // second.
        ClearStoredTestEvents();
        AwakeFromLoadQueue queue;
        queue.Add(*earlier);
        queue.Add(*later);
        if (persistentManagerOrder)
        {
            queue.PersistentManagerAwakeFromLoad(kDidLoadThreaded, nullptr);
            EXPECT_EQ(Awoken(2), (std::vector<std::string>{"later", "earlier"}));
        }
        else
        {
            queue.AwakeFromLoad(kDidLoadThreaded);
            EXPECT_EQ(Awoken(2), (std::vector<std::string>{"earlier", "later"}));
        }
    }
}

TEST_F(AwakeFromLoadQueueTest, ObjectsDestroyedBeforeTheirTurnAreSkipped)
{
    AwakeFromLoadQueue queue;
    // Made without the fixture's Make, because TearDown would otherwise unload the object a second
    // time.
    ClassImpostor* gone = ClassImpostor::Make(ClassID(Texture2D), "gone");
    queue.Add(*gone);
    queue.Add(*Make(ClassID(Texture2D), "kept"));
    // The object goes away after it was queued, so AwakeFromLoad has to pass over its entry and
    // still reach the next one in the same bucket.
    UnloadObject(gone);
    queue.AwakeFromLoad(kDidLoadFromDisk);
    EXPECT_EQ(Awoken(1), std::vector<std::string>{"kept"});
}

TEST_F(AwakeFromLoadQueueTest, ASingleObjectIsAwokenWithTheModeGiven)
{
    AwakeFromLoadQueue::PersistentManagerAwakeSingleObject(
        *Make(ClassID(Texture2D), "single"), nullptr, kDidLoadFromDisk, false, nullptr);
    // 1 is the number of kDidLoadFromDisk; the static call awakes the object without a queue.
    EXPECT_EQ(Awoken(1), std::vector<std::string>{"single"});
}
} // namespace
