/*
 * Checks a map between objects and their names, mostly by feeding it stored bytes. StoredEntries
 * builds the stored form, ReadFromBytes fills the map from it, and the tests then use Find and
 * Remove, look at the two halves or write the map out again. The object-to-name half is what gets
 * stored; the name-to-object half is rebuilt on reading, and the two have to stay in step. Several
 * expectations rest on run-time instance IDs counting down, which puts an object made later first
 * in the order.
 */
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Serialize/NameToObjectMap.h"
#include "Runtime/Serialize/TransferFunctions/RemapPPtrTransfer.h"
#include "Tests/Runtime/Serialize/ReferenceTestClasses.h"
#include "Tests/Runtime/Serialize/SerializeTestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using Vektu::GameObject;

namespace
{
typedef Field<NameToObjectMap<GameObject>> StoredMap;

class NameToObjectMapTest : public ObjectModelTest
{
protected:
    // This name hides the base class's template of the same name, so the call inside has to be
    // qualified.
    GameObject* Make(int hideFlags = 0)
    {
        GameObject* gameObject = ObjectModelTest::Make<GameObject>();
        gameObject->SetHideFlags(hideFlags);
        return gameObject;
    }
};

// The stored map: a count, then (reference, name) pairs.
struct NameEntry
{
    int instanceID;
    std::string name;
};
dynamic_array<unsigned char> StoredEntries(const std::vector<NameEntry>& entries)
{
    ByteBuilder bytes;
    bytes.Int32(static_cast<int32_t>(entries.size()));
    for (const NameEntry& entry : entries)
    {
        // A reference takes two integers, the instance ID and a zero; the length of the name
        // follows.
        bytes.Int32(entry.instanceID).Int32(0).Int32(static_cast<int32_t>(entry.name.size()));
        // Pads the name to a multiple of four: the seven letters of "Diffuse" get one zero. The
        // outer modulo keeps a name such as "Same" from getting four.
        bytes.Chars(entry.name).Zeros((4 - entry.name.size() % 4) % 4);
    }
    return bytes.Array();
}

TEST_F(NameToObjectMapTest, HiddenAndUnsavedObjectsLoseToOthersWhateverTheOrder)
{
    struct FindCase
    {
        const char* name;
        int firstFlags;
        int secondFlags;
        // Index into inOrder below: 0 is the object with the lower instance ID, 1 the one with the
        // higher.
        int expected;
    };
    // A visible object wins over an internal one from either place. Between two visible ones the
    // higher instance ID wins, between two internal ones the lower.
    const FindCase cases[] = {
        {"hidden first", Object::kInternalObject, 0, 1},
        {"hidden second", 0, Object::kInternalObject, 0},
        {"both visible: the later", 0, 0, 1},
        {"both hidden: the first", Object::kInternalObject, Object::kInternalObject, 0},
        {"only part of the hide flags", Object::kHidden, 0, 1},
    };
    for (const FindCase& row : cases)
    {
        SCOPED_TRACE(row.name);
        // Run-time IDs count down, so the second made comes first in instance-ID order.
        GameObject* later = Make(row.secondFlags);
        GameObject* earlier = Make(row.firstFlags);
        ASSERT_LT(earlier->GetInstanceID(), later->GetInstanceID());
        StoredMap map;
        // The higher instance ID is stored first, against the map's order, so the result follows
        // the IDs and not the order of the bytes.
        ReadFromBytes(StoredEntries({{later->GetInstanceID(), "Diffuse"},
                                     {earlier->GetInstanceID(), "Diffuse"},
                                     {Make()->GetInstanceID(), "Other"}}),
                      map);
        GameObject* const inOrder[] = {earlier, later};
        EXPECT_EQ(map.value.Find("Diffuse"), inOrder[row.expected]);
    }
}

TEST_F(NameToObjectMapTest, MissingNamesAndGoneObjectsFindNothing)
{
    GameObject* kept = Make();
    GameObject* gone = Make();
    StoredMap map;
    // IDs count down and gone has the lowest so far, so the ID 100 below it belongs to no object
    // made here.
    ReadFromBytes(StoredEntries({{kept->GetInstanceID(), "Diffuse"},
                                 {gone->GetInstanceID(), "Diffuse"},
                                 {gone->GetInstanceID() - 100, "Lost"}}),
                  map);
    // The object goes away after the map was read, so its entry is still there and Find has to
    // pass over it.
    DestroySingleObject(gone);
    EXPECT_EQ(map.value.Find("Diffuse"), kept);
    EXPECT_EQ(map.value.Find("Lost"), nullptr);
    EXPECT_EQ(map.value.Find("Specular"), nullptr);
    // Names are compared with regard to case.
    EXPECT_EQ(map.value.Find("diffuse"), nullptr);
}

TEST_F(NameToObjectMapTest, ReadingAgainRebuildsInsteadOfAdding)
{
    GameObject* a = Make();
    GameObject* b = Make();
    const dynamic_array<unsigned char> bytes =
        StoredEntries({{a->GetInstanceID(), "Same"}, {b->GetInstanceID(), "Same"}});
    StoredMap map;
    ReadFromBytes(bytes, map);
    // The return value is the number of bytes consumed, so the second pass has to read the whole
    // input again.
    EXPECT_EQ(ReadFromBytes(bytes, map), bytes.size());
    EXPECT_EQ(map.value.GetObjectToName().size(), 2u);
    // Two objects with one name keep an entry each; adding instead of rebuilding would give four.
    EXPECT_EQ(map.value.GetNameToObject().size(), 2u);
    // b was made after a, so it has the lower instance ID and comes first among the equal names.
    EXPECT_EQ(map.value.GetNameToObject().begin()->second.GetInstanceID(), b->GetInstanceID());
}

TEST_F(NameToObjectMapTest, StoresOnlyTheObjectToNameHalfInInstanceIDOrder)
{
    GameObject* a = Make();
    GameObject* b = Make();
    // b has the lower instance ID and is listed first, so the input is already in the order the
    // map writes and the output can match it byte for byte.
    const dynamic_array<unsigned char> bytes =
        StoredEntries({{b->GetInstanceID(), "bee"}, {a->GetInstanceID(), "a"}});
    StoredMap map;
    ReadFromBytes(bytes, map);
    EXPECT_EQ(ToVector(WriteToBytes(map)), ToVector(bytes));

    const TypeTree tree = DescribeValue(map);
    const TypeTree& stored = Child(Child(tree, 0), 0);
    EXPECT_EQ(stored.m_FieldName, "m_ObjectToName");
    EXPECT_EQ(stored.m_TypeName, "map");
    EXPECT_EQ(ChildNames(Child(Child(stored, 0), 1)),
              (std::vector<std::pair<std::string, std::string>>{{"first", "PPtr<GameObject>"},
                                                                {"second", "string"}}));
}

TEST_F(NameToObjectMapTest, RemoveForgetsBothHalvesOfOneObject)
{
    GameObject* a = Make();
    GameObject* b = Make();
    StoredMap map;
    ReadFromBytes(StoredEntries({{b->GetInstanceID(), "Same"}, {a->GetInstanceID(), "Same"}}), map);
    // Both are visible, so a wins with its higher instance ID.
    EXPECT_EQ(map.value.Find("Same"), a);
    EXPECT_TRUE(map.value.Remove(PPtr<GameObject>(a)));
    // The entry is already gone, which Remove tells by returning false.
    EXPECT_FALSE(map.value.Remove(PPtr<GameObject>(a)));
    EXPECT_EQ(map.value.Find("Same"), b);
    EXPECT_EQ(map.value.GetObjectToName().size(), 1u);
    EXPECT_EQ(map.value.GetNameToObject().size(), 1u);
    // The bytes are complete before the reading starts, so one map can be both source and target.
    // The removed object must not come back.
    ReadFromBytes(WriteToBytes(map), map);
    EXPECT_EQ(map.value.Find("Same"), b);
}

// Answers each reference with the same ID and counts the calls, so a written-back answer would
// make the lookup below fail.
class ReplaceEverything : public GenerateIDFunctor
{
public:
    int32_t GenerateInstanceID(int32_t, TransferMetaFlags) override
    {
        ++calls;
        return -2;
    }
    int calls = 0;
};

TEST_F(NameToObjectMapTest, RemappingVisitsButNeverChangesTheMap)
{
    GameObject* a = Make();
    StoredMap map;
    ReadFromBytes(StoredEntries({{a->GetInstanceID(), "a"}}), map);
    ReplaceEverything functor;
    // The second argument turns write-back on, the mode in which references outside a map are
    // replaced.
    RemapPPtrTransfer transfer(0, true);
    transfer.SetGenerateIDFunctor(&functor);
    transfer.Transfer(map, "Base");
    // One entry gives one call, so the name-to-object half is not visited as well.
    EXPECT_EQ(functor.calls, 1);
    EXPECT_EQ(map.value.Find("a"), a);
}
} // namespace
