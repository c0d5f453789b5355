/*
 * Checks what becomes of an object's fields and references when they pass through a transfer:
 * remapping IDs, writing to and reading from a byte vector, copying, collecting strong targets,
 * and describing the layout as a type tree. Many tests fill a ReferenceHolder, whose references
 * are strong, weak, in a list, in a map, immediate or nested in a slot, and run one operation on
 * it. Where just the ID matters, the references carry plain numbers. The last test applies the
 * round trip and the type tree to each class that can be produced.
 */
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Serialize/TransferFunctions/RemapPPtrTransfer.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Threads/Thread.h"
#include "Tests/Runtime/Serialize/ReferenceTestClasses.h"
#include "Tests/Runtime/Serialize/SerializeTestSupport.h"
#include "Tests/Support/Core/LogCapture.h"

#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{
class ObjectTransferTest : public ObjectModelTest
{
protected:
    ReferenceHolder* MakeHolder(const char* name)
    {
        ReferenceHolder* holder = Make<ReferenceHolder>();
        holder->SetName(name);
        return holder;
    }
};

// Records every reference with the flags in force, answering from a table.
class RecordingFunctor : public GenerateIDFunctor
{
public:
    int32_t GenerateInstanceID(int32_t oldInstanceID, TransferMetaFlags flags) override
    {
        visited.emplace_back(oldInstanceID, flags);
        // An ID missing from the table is returned unchanged, so a test lists just the references
        // it wants replaced.
        const auto found = remap.find(oldInstanceID);
        return found != remap.end() ? found->second : oldInstanceID;
    }
    // From old instance ID to new.
    std::map<int32_t, int32_t> remap;
    std::vector<std::pair<int32_t, TransferMetaFlags>> visited;
};

// The functor is passed by address and has to outlive the transfer. Without write-back it still
// sees the references, but its answers are not stored in the object.
void Remap(Object& object, RecordingFunctor& functor, bool writeBack)
{
    RemapPPtrTransfer transfer(0, writeBack);
    transfer.SetGenerateIDFunctor(&functor);
    object.VirtualRedirectTransfer(transfer);
}

TEST_F(ObjectTransferTest, RemapVisitsEveryReferenceWithTheFlagsAroundIt)
{
    ReferenceHolder* holder = MakeHolder("holder");
    holder->strong = PPtr<Object>(10);
    holder->list = {PPtr<Object>(20), PPtr<Object>(22)};
    holder->table[1] = PPtr<Object>(30);
    holder->immediate = holder;
    holder->slot.target = PPtr<Object>(40);

    RecordingFunctor functor;
    Remap(*holder, functor, false);
    // The visits follow the order of the fields, and the empty weak reference is visited too, as
    // ID 0. The flags come from the place a reference stands in: weak and immediate carry none,
    // and the slot adds the hidden flag to the strong one.
    const TransferMetaFlags strong = kMetaStrongReference;
    EXPECT_EQ(functor.visited, (std::vector<std::pair<int32_t, TransferMetaFlags>>{
                                   {10, strong},
                                   {0, kNoTransferFlags},
                                   {20, strong},
                                   {22, strong},
                                   {30, strong},
                                   {holder->GetInstanceID(), kNoTransferFlags},
                                   {40, strong | kMetaHidden},
                               }));
}

TEST_F(ObjectTransferTest, WriteBackReplacesReferencesExceptInMaps)
{
    ReferenceHolder* holder = MakeHolder("holder");
    holder->strong = PPtr<Object>(10);
    holder->list = {PPtr<Object>(20), PPtr<Object>(22)};
    holder->table[1] = PPtr<Object>(30);
    holder->immediate = holder;
    RecordingFunctor functor;
    // 20 is left out on purpose, so the list has an unchanged element next to a replaced one.
    functor.remap = {{10, -10}, {22, -22}, {30, -30}, {holder->GetInstanceID(), -6}};

    // The first pass gets the same answers but must leave the object as it was.
    Remap(*holder, functor, false);
    EXPECT_EQ(holder->strong.GetInstanceID(), 10);
    EXPECT_EQ(holder->list[1].GetInstanceID(), 22);
    EXPECT_EQ(holder->immediate.GetPtr(), holder);

    Remap(*holder, functor, true);
    EXPECT_EQ(holder->strong.GetInstanceID(), -10);
    EXPECT_EQ(holder->list[0].GetInstanceID(), 20);
    EXPECT_EQ(holder->list[1].GetInstanceID(), -22);
    // The table does map 30 to -30, but a reference inside a map keeps its value.
    EXPECT_EQ(holder->table[1].GetInstanceID(), 30);
    // A set low bit marks a word that holds an instance ID instead of a pointer, so -6 is stored
    // as -5.
    EXPECT_EQ(holder->immediate.GetStoredWord(), -6 | 1);
}

TEST_F(ObjectTransferTest, StoredReferencesInMemoryFormAreTheInstanceIDAndZero)
{
    ReferenceHolder* holder = MakeHolder("ab");
    holder->strong = PPtr<Object>(-40);
    holder->immediate = holder;
    holder->number = 5;
    holder->flag = true;
    dynamic_array<unsigned char> bytes;
    WriteObjectToVector(*holder, &bytes);
    // In order: the name's length, letters and padding; strong; weak; the counts of the empty list
    // and table; immediate; the slot's reference and weight; number; and flag with its padding.
    // Each reference takes eight bytes, which makes 60 in all.
    const std::vector<uint8_t> expected = ByteBuilder()
                                              .Int32(2)
                                              .Chars("ab")
                                              .Zeros(2)
                                              .Int32(-40)
                                              .Int32(0)
                                              .Int32(0)
                                              .Int32(0)
                                              .Int32(0)
                                              .Int32(0)
                                              .Int32(holder->GetInstanceID())
                                              .Int32(0)
                                              .Int32(0)
                                              .Int32(0)
                                              .Float(0)
                                              .Int32(5)
                                              .UInt8(1)
                                              .Zeros(3)
                                              .Bytes();
    EXPECT_EQ(ToVector(bytes), expected);
    // The vector ends without spare capacity.
    EXPECT_EQ(bytes.capacity(), bytes.size());
}

TEST_F(ObjectTransferTest, VectorRoundTripKeepsEveryField)
{
    ReferenceHolder* source = MakeHolder("source");
    source->strong = PPtr<Object>(12);
    source->weak = PPtr<Object>(14);
    source->list = {PPtr<Object>(16)};
    // The empty reference under key 1 has to survive as an entry of its own.
    source->table = {{3, PPtr<Object>(18)}, {1, PPtr<Object>(0)}};
    source->immediate = source;
    source->slot.target = PPtr<Object>(20);
    source->slot.weight = 0.5F;
    source->number = -7;
    source->flag = true;
    dynamic_array<unsigned char> bytes;
    WriteObjectToVector(*source, &bytes);

    ReferenceHolder* read = Make<ReferenceHolder>();
    LogCapture log;
    ReadObjectFromVector(read, bytes);
    EXPECT_EQ(log.Console(), "");
    EXPECT_STREQ(read->GetName(), "source");
    EXPECT_EQ(read->strong, source->strong);
    EXPECT_EQ(read->weak, source->weak);
    EXPECT_EQ(read->list, source->list);
    EXPECT_EQ(read->table, source->table);
    // Reading leaves the instance ID in the word, marked by the low bit, and GetPtr then resolves
    // it to the object.
    EXPECT_EQ(read->immediate.GetStoredWord(), source->GetInstanceID() | 1);
    EXPECT_EQ(read->immediate.GetPtr(), source);
    EXPECT_EQ(read->slot.target, source->slot.target);
    EXPECT_EQ(read->slot.weight, 0.5F);
    EXPECT_EQ(read->number, -7);
    EXPECT_TRUE(read->flag);
}

TEST_F(ObjectTransferTest, ShortOrLongVectorsAreReadAsFarAsTheyGo)
{
    ReferenceHolder* source = MakeHolder("source");
    source->number = 9;
    source->flag = true;
    dynamic_array<unsigned char> bytes;
    WriteObjectToVector(*source, &bytes);

    {
        SCOPED_TRACE("longer");
        dynamic_array<unsigned char> longer = bytes;
        // One byte beyond the last field is ignored without a message.
        longer.push_back(0xFF);
        LogCapture log;
        ReferenceHolder* read = Make<ReferenceHolder>();
        ReadObjectFromVector(read, longer);
        EXPECT_EQ(log.Console(), "");
        EXPECT_EQ(read->number, 9);
    }
    {
        SCOPED_TRACE("without the padding at the end");
        dynamic_array<unsigned char> unpadded = bytes;
        // The last three bytes are the padding after flag. The fields are complete and flag is
        // still read, but the missing padding is reported.
        unpadded.resize_uninitialized(bytes.size() - 3);
        LogCapture log;
        ReferenceHolder* read = Make<ReferenceHolder>();
        ReadObjectFromVector(read, unpadded);
        EXPECT_TRUE(read->flag);
        EXPECT_EQ(CountOccurrences(log.Console(), "[Position out of bounds!]"), 2u);
        EXPECT_TRUE(log.Contains("Error while reading serialized data."));
    }
    {
        SCOPED_TRACE("cut inside the fields");
        dynamic_array<unsigned char> cut = bytes;
        // Twelve bytes take away the padded flag, number and the slot's weight, four bytes each.
        cut.resize_uninitialized(bytes.size() - 12);
        LogCapture log;
        ReferenceHolder* read = Make<ReferenceHolder>();
        // A value other than zero shows that the failed read writes 0 instead of leaving the field
        // alone.
        read->number = 1;
        ReadObjectFromVector(read, cut);
        EXPECT_EQ(read->number, 0);
        EXPECT_FALSE(read->flag);
        EXPECT_EQ(CountOccurrences(log.Console(), "[Position out of bounds!]"), 2u);
        EXPECT_FALSE(log.Contains("Error while reading serialized data."));
    }
}

TEST_F(ObjectTransferTest, CopySerializedSharesTheReferencesAndWakesTheCopy)
{
    ReferenceHolder* source = MakeHolder("source");
    ReferenceHolder* target = MakeHolder("target");
    source->strong = PPtr<Object>(target);
    source->list = {PPtr<Object>(source)};
    source->number = 3;
    source->SetHideFlags(Object::kInternalObject);
    ReferenceHolder* copy = Make<ReferenceHolder>();
    // Both objects start with hide flags set and the copy ends with 0, so the flags are neither
    // copied from the source nor kept.
    copy->SetHideFlags(Object::kSettingsHidden);

    CopySerialized(*source, *copy);
    EXPECT_STREQ(copy->GetName(), "source");
    // References are copied as they stand: the copy shares the target, and its list still names
    // the source and not the copy.
    EXPECT_EQ(copy->strong.GetInstanceID(), target->GetInstanceID());
    EXPECT_EQ(copy->list, source->list);
    EXPECT_EQ(copy->number, 3);
    EXPECT_EQ(copy->GetHideFlags(), 0);
    EXPECT_EQ(source->GetHideFlags(), Object::kInternalObject);
    EXPECT_EQ(copy->awakeModes.back(), kInstantiateOrCreateFromCodeAwakeFromLoad);
}

TEST_F(ObjectTransferTest, CollectPPtrsFollowsOnlyStrongReferences)
{
    ReferenceHolder* root = MakeHolder("root");
    ReferenceHolder* listed = MakeHolder("listed");
    ReferenceHolder* slotted = MakeHolder("slotted");
    ReferenceHolder* weakOnly = MakeHolder("weak only");
    ReferenceHolder* behindWeak = MakeHolder("behind weak");
    ReferenceHolder* immediateOnly = MakeHolder("immediate only");
    // No object has the second ID, so it must be missing from the result.
    root->list = {PPtr<Object>(listed), PPtr<Object>(987654)};
    root->weak = PPtr<Object>(weakOnly);
    // The immediate reference carries no strong flag, so its target is not collected.
    root->immediate = immediateOnly;
    listed->slot.target = PPtr<Object>(slotted);
    // This closes a cycle from root to listed and back, so the walk has to stop at objects it
    // already has.
    listed->strong = PPtr<Object>(root);
    // The reference is strong, but the way to it leads through a weak one, so behindWeak stays out
    // too.
    weakOnly->strong = PPtr<Object>(behindWeak);

    std::set<int32_t> ids;
    CollectPPtrs(*root, &ids);
    EXPECT_EQ(ids, (std::set<int32_t>{root->GetInstanceID(), listed->GetInstanceID(),
                                      slotted->GetInstanceID()}));
}

TEST_F(ObjectTransferTest, CollectPPtrsOnAGameObjectTakesItsComponentsAndTheirStrongTargets)
{
    Vektu::GameObject* gameObject = Make<Vektu::GameObject>();
    ReferencingComponent* component = Make<ReferencingComponent>();
    gameObject->AddComponent(component);
    ReferenceHolder* material = MakeHolder("material");
    ReferenceHolder* prefab = MakeHolder("prefab");
    component->strong = PPtr<Object>(material);
    component->weak = PPtr<Object>(prefab);

    std::set<int32_t> ids;
    // Starting from the component also yields its game object. The prefab hangs on a weak
    // reference and is left out.
    CollectPPtrs(*component, &ids);
    EXPECT_EQ(ids, (std::set<int32_t>{gameObject->GetInstanceID(), component->GetInstanceID(),
                                      material->GetInstanceID()}));
    // Emptied so that the second result is not mixed with the first.
    ids.clear();
    CollectPPtrs(*gameObject, &ids);
    EXPECT_EQ(ids, (std::set<int32_t>{gameObject->GetInstanceID(), component->GetInstanceID(),
                                      material->GetInstanceID()}));
    gameObject->RemoveComponentAtIndex(0);
}

// Carries the start object and the result through the thread's single void pointer.
struct ChainWalk
{
    ReferenceHolder* head;
    std::set<int32_t> ids;
};

TEST_F(ObjectTransferTest, CollectPPtrsWalksLongChainsOnTheLoadingThreadsStack)
{
    // The thread below gets 512 KB of stack, about 26 bytes for each of the 20000 objects. That is
    // too little for a call frame per object, so the walk cannot recurse along the chain.
    const int kLength = 20000;
    ReferenceHolder* head = MakeHolder("0");
    ReferenceHolder* last = head;
    for (int i = 1; i < kLength; ++i)
    {
        ReferenceHolder* next = MakeHolder("next");
        last->strong = PPtr<Object>(next);
        last = next;
    }
    // The last object points back to the first, which turns the chain into a ring, and each object
    // must still count once.
    last->strong = PPtr<Object>(head);

    ChainWalk walk{head, {}};
    Thread thread;
    // The lambda captures nothing, so it converts to a plain function pointer and receives walk by
    // address.
    thread.Run(
        [](void* data) -> void*
        {
            ChainWalk& chain = *static_cast<ChainWalk*>(data);
            CollectPPtrs(*chain.head, &chain.ids);
            return nullptr;
        },
        &walk, 512 * 1024);
    // The thread writes into walk on this stack frame, so it has to finish before the result is
    // read or the function returns.
    thread.WaitForExit();
    EXPECT_EQ(walk.ids.size(), static_cast<size_t>(kLength));
}

TEST_F(ObjectTransferTest, TypeTreeOfAnObjectDescribesItsReferences)
{
    ReferenceHolder* holder = MakeHolder("holder");
    TypeTree tree;
    // The tree starts with a leftover name and child; GenerateTypeTree has to replace both, or the
    // name and the exact child list below would not match.
    tree.m_FieldName = "stale";
    tree.AddChild();
    GenerateTypeTree(*holder, &tree);
    EXPECT_EQ(tree.m_FieldName, "Base");
    EXPECT_EQ(tree.m_TypeName, "ReferenceHolder");
    EXPECT_EQ(tree.m_ByteOffset, 0);
    typedef std::vector<std::pair<std::string, std::string>> Names;
    EXPECT_EQ(ChildNames(tree), (Names{{"m_Name", "string"},
                                       {"strong", "PPtr<Object>"},
                                       {"weak", "PPtr<Object>"},
                                       {"list", "vector"},
                                       {"table", "map"},
                                       {"immediate", "PPtr<Object>"},
                                       {"slot", "Slot"},
                                       {"number", "int"},
                                       {"flag", "bool"}}));
    // Index 1, because the name inherited from the base comes first.
    const TypeTree& strong = Child(tree, 1);
    EXPECT_EQ(strong.m_ByteSize, 8);
    EXPECT_EQ(ChildNames(strong), (Names{{"m_FileID", "SInt32"}, {"m_PathID", "SInt32"}}));
    // The two parts of a reference take over its strong flag and are hidden as well.
    EXPECT_EQ(Child(strong, 0).m_MetaFlags, kMetaStrongReference | kMetaHidden);
    // The ID part has no place of its own in the object, which the offset -1 expresses.
    EXPECT_EQ(Child(strong, 0).m_ByteOffset, -1);
    // The alignment flag on the bool goes with the three zeros that follow it in the stored form.
    EXPECT_EQ(Child(tree, 8).m_MetaFlags, kMetaAlignAfter);

    const TypeTree* weight = FindAttributeInTypeTreeNoArrays(tree, "slot.weight");
    ASSERT_NE(weight, nullptr);
    // The offset counts from the start of the object's Object part and not from the slot, hence
    // the cast to Object before the subtraction.
    EXPECT_EQ(weight->m_ByteOffset,
              static_cast<int32_t>(reinterpret_cast<char*>(&holder->slot.weight) -
                                   reinterpret_cast<char*>(static_cast<Object*>(holder))));
    EXPECT_EQ(FindAttributeInTypeTreeNoArrays(tree, "slot.target.m_FileID")->m_MetaFlags,
              kMetaHidden | kMetaStrongReference);
}

// Every class the player can make: its stored form reads back into a fresh object and writes the
// same bytes again, and its type tree is numbered in order below a root named after the class.
void ExpectNumberedInOrder(const TypeTree& node, int32_t* next)
{
    // A node takes its number before its children: the root is 0, its first child 1, and that
    // child's own children go on from 2. The counter is shared through the pointer, so it runs on
    // from one subtree to the next.
    EXPECT_EQ(node.m_Index, (*next)++) << node.m_FieldName;
    for (const TypeTree& child : node.m_Children)
    {
        // The parent link must name this very node, so a link to a moved or copied node would
        // fail.
        EXPECT_EQ(child.m_Parent, &node);
        ExpectNumberedInOrder(child, next);
    }
}

TEST_F(ObjectTransferTest, EveryClassRoundTripsAndDescribesItself)
{
    std::vector<int> classIDs;
    Object::FindAllDerivedClasses(ClassID(Object), &classIDs, true);
    int produced = 0;
    for (int classID : classIDs)
    {
        const std::string& className = Object::ClassIDToString(classID);
        SCOPED_TRACE(className);
        Object* source = Object::Produce(classID, 0, kMemBaseObject, kCreateOnMainThread);
        // Classes for which Produce returns null are passed over and not counted.
        if (source == nullptr)
            continue;
        ++produced;
        Object* read = Object::Produce(classID, 0, kMemBaseObject, kCreateOnMainThread);
        dynamic_array<unsigned char> bytes;
        WriteObjectToVector(*source, &bytes);
        // Capturing starts after the write, so just the messages of the read are seen.
        LogCapture log;
        ReadObjectFromVector(read, bytes);
        // A script component stored without its script says so when read.
        if (classID != ClassID(MonoBehaviour))
        {
            EXPECT_EQ(log.Console(), "");
        }
        dynamic_array<unsigned char> again;
        WriteObjectToVector(*read, &again);
        // Comparing the bytes of a second write tests the round trip without knowing the fields of
        // the class.
        EXPECT_EQ(ToVector(again), ToVector(bytes));

        TypeTree tree;
        GenerateTypeTree(*source, &tree);
        EXPECT_EQ(tree.m_FieldName, "Base");
        EXPECT_EQ(tree.m_TypeName, className);
        EXPECT_EQ(tree.m_ByteOffset, 0);
        int32_t next = 0;
        ExpectNumberedInOrder(tree, &next);
        // These objects came from Produce and not from the fixture's Make, so the loop destroys
        // them itself.
        DestroySingleObject(read);
        DestroySingleObject(source);
    }
    // Keeps the test from passing when nearly every class was skipped.
    EXPECT_GE(produced, 3);
}
} // namespace
