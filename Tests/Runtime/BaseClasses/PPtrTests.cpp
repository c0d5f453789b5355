/*
 * Tests the two kinds of object reference. A PPtr keeps an instance ID and finds the object on
 * use, while an ImmediatePtr keeps one word that is either the object's address or an instance ID
 * marked by its low bit. The tests follow that word through assigning, resolving, storing, reading
 * and remapping, with the References record carrying one of each kind through the transfers. Tests
 * create their own objects and destroy them at the end, since the object model is set up once for
 * the whole suite.
 */
#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ImmediatePtr.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Tests/Runtime/BaseClasses/ObjectTransfers.h"
#include "Tests/Runtime/BaseClasses/TestComponents.h"
#include "Tests/Runtime/Serialize/SerializeTestSupport.h"
#include "Tests/Support/Runtime/ObjectModelForTests.h"

#include <gtest/gtest.h>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{
class ReferenceTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { InitializeObjectModelForTests(); }
};

// Converting to a pointer looks the ID up again, so a destroyed object gives null instead of a
// stale address.
TEST_F(ReferenceTest, PPtrOfAGoneRunTimeObjectIsNull)
{
    EditorExtension* object = NewTestObject<EditorExtension>();
    PPtr<EditorExtension> reference(object);
    EXPECT_EQ(static_cast<EditorExtension*>(reference), object);
    EXPECT_EQ(reference->GetInstanceID(), object->GetInstanceID());
    DestroySingleObject(object);
    EXPECT_EQ(static_cast<EditorExtension*>(reference), nullptr);
    // IsNull asks about the stored ID, not the object, and the ID outlasts the object. Code that
    // needs a live object has to test the converted pointer.
    EXPECT_FALSE(reference.IsNull());
    EXPECT_EQ(static_cast<EditorExtension*>(PPtr<EditorExtension>()), nullptr);
    EXPECT_EQ(PPtr<EditorExtension>(static_cast<EditorExtension*>(nullptr)).GetInstanceID(), 0);
}

// A reference read from a file may name an object of another class than it declares.
TEST_F(ReferenceTest, DereferencingChecksTheClass)
{
    TagManager* manager = NewTestObject<TagManager>();
    Vektu::GameObject* gameObject = NewGameObject("Checked", false);

    // The ID is valid and the object alive, but a TagManager is not a Component, so the lookup
    // answers null rather than a wrongly typed pointer.
    EXPECT_EQ(static_cast<Vektu::Component*>(PPtr<Vektu::Component>(manager->GetInstanceID())),
              nullptr);
    EXPECT_EQ(static_cast<Vektu::Component*>(PPtr<Vektu::Component>(gameObject->GetInstanceID())),
              nullptr);
    // A base class is accepted: the check is for derivation, not for the exact class.
    EXPECT_EQ(static_cast<EditorExtension*>(PPtr<EditorExtension>(gameObject->GetInstanceID())),
              gameObject);
    EXPECT_EQ(static_cast<Object*>(PPtr<Object>(manager->GetInstanceID())), manager);

    ImmediatePtr<Vektu::Component> link;
    // Assigning takes the ID without a class check; the mismatch shows only when GetPtr resolves
    // it. The word then becomes 0, so the refused ID is gone from the link.
    link.AssignInstanceID(manager->GetInstanceID());
    EXPECT_EQ(link.GetPtr(), nullptr);
    EXPECT_EQ(link.GetStoredWord(), 0);

    DestroySingleObject(manager);
    DestroySingleObject(gameObject);
}

TEST_F(ReferenceTest, PPtrComparesByInstanceIDWhateverItsType)
{
    EXPECT_TRUE(PPtr<Object>(6) == PPtr<Vektu::GameObject>(6));
    EXPECT_TRUE(PPtr<Object>(6) != PPtr<Object>(8));
    EXPECT_TRUE(PPtr<Object>(-4) < PPtr<Vektu::Component>(2));
    // The two 8s collapse into one entry. The order is that of signed IDs, so -2 comes first.
    std::set<PPtr<Object>> references{PPtr<Object>(8), PPtr<Object>(-2), PPtr<Object>(8)};
    EXPECT_EQ(references.size(), 2u);
    EXPECT_EQ(references.begin()->GetInstanceID(), -2);
}

TEST_F(ReferenceTest, TypeStringsNameTheClass)
{
    EXPECT_STREQ(PPtr<Vektu::GameObject>::GetTypeString(), "PPtr<GameObject>");
    // Both reference types give the same string, so a type tree does not tell them apart.
    EXPECT_STREQ(ImmediatePtr<Vektu::Component>::GetTypeString(), "PPtr<Component>");
    EXPECT_STREQ(PPtr<TagManager>::GetTypeString(), "PPtr<TagManager>");
    // Built once and kept.
    EXPECT_EQ(PPtr<TagManager>::GetTypeString(), PPtr<TagManager>::GetTypeString());
}

TEST_F(ReferenceTest, ImmediatePtrResolvesItsMarkedInstanceIDOnce)
{
    EditorExtension* object = NewTestObject<EditorExtension>();
    ImmediatePtr<EditorExtension> link;
    link.AssignInstanceID(object->GetInstanceID());
    // The set low bit says the word is an ID and not an address: ID 6 would be held as 7. This
    // relies on instance IDs being even and objects being aligned, which leaves the bit free in
    // both.
    EXPECT_EQ(link.GetStoredWord() & 1, 1);
    EXPECT_EQ(link.GetInstanceID(), object->GetInstanceID());
    EXPECT_EQ(link.GetPtr(), object);
    // The first GetPtr swapped the marked ID for the plain address. GetInstanceID must still
    // answer the same, now that the word no longer holds the ID.
    EXPECT_EQ(link.GetStoredWord(), reinterpret_cast<intptr_t>(object));
    EXPECT_EQ(link.GetInstanceID(), object->GetInstanceID());

    ImmediatePtr<EditorExtension> unresolvedNull;
    unresolvedNull.AssignInstanceID(0);
    // ID 0 is marked like any other, 0 | 1 = 1, so a nonzero word does not mean there is an
    // object. Resolving it turns the word into 0.
    EXPECT_EQ(unresolvedNull.GetStoredWord(), 1);
    EXPECT_EQ(unresolvedNull.GetInstanceID(), 0);
    EXPECT_EQ(unresolvedNull.GetPtr(), nullptr);
    EXPECT_EQ(unresolvedNull.GetStoredWord(), 0);
    DestroySingleObject(object);
}

// A record holding both kinds of reference.
struct References
{
    ImmediatePtr<EditorExtension> link;
    PPtr<EditorExtension> plain;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The order of these two calls is the stored order. The links differ in flags, which lets
        // the remap test tell which reference was visited.
        transfer.Transfer(link, "link", kMetaStrongReference);
        transfer.Transfer(plain, "plain");
    }
    static const char* GetTypeString() { return "References"; }
};

TEST_F(ReferenceTest, ReferencesAreStoredAsFileIDAndPathID)
{
    EditorExtension* object = NewTestObject<EditorExtension>();
    const int id = object->GetInstanceID();
    References source{object, PPtr<EditorExtension>(object)};
    const dynamic_array<unsigned char> bytes = WriteToBytes(source);
    // Each reference takes eight bytes, file ID first and then path ID. In this plain write the
    // instance ID goes into the file ID and the path ID is 0.
    EXPECT_EQ(ToVector(bytes), ByteBuilder().Int32(id).Int32(0).Int32(id).Int32(0).Bytes());

    References readBack;
    EXPECT_EQ(ReadFromBytes(bytes, readBack), bytes.size());
    // Reading leaves the link as a marked ID; the object is looked up only at the first GetPtr, on
    // the next line.
    EXPECT_EQ(readBack.link.GetStoredWord(), static_cast<intptr_t>(id) | 1);
    EXPECT_EQ(readBack.link.GetPtr(), object);
    EXPECT_EQ(readBack.plain.GetInstanceID(), id);

    // Starts with live references, so that the zeros are seen to overwrite them. Sixteen zero
    // bytes are two references of eight.
    References nullBack{object, PPtr<EditorExtension>(object)};
    ReadFromBytes(ByteBuilder().Zeros(16).Array(), nullBack);
    EXPECT_EQ(nullBack.link.GetPtr(), nullptr);
    EXPECT_EQ(nullBack.link.GetStoredWord(), 0);
    EXPECT_TRUE(nullBack.plain.IsNull());

    const TypeTree tree = DescribeValue(source);
    EXPECT_EQ(ChildNames(tree),
              (std::vector<std::pair<std::string, std::string>>{
                  {"link", "PPtr<EditorExtension>"}, {"plain", "PPtr<EditorExtension>"}}));
    EXPECT_EQ(ChildNames(Child(tree, 0)), (std::vector<std::pair<std::string, std::string>>{
                                              {"m_FileID", "SInt32"}, {"m_PathID", "SInt32"}}));
    // This is m_FileID of the plain reference: child 1 of the record, then child 0 of that.
    EXPECT_EQ(Child(Child(tree, 1), 0).m_MetaFlags, kMetaHidden);
    DestroySingleObject(object);
}

TEST_F(ReferenceTest, RemapWritesTheNewIDBackMarked)
{
    EditorExtension* target = NewTestObject<EditorExtension>();
    const int newID = target->GetInstanceID();

    struct Case
    {
        const char* name;
        bool resolved;
        bool writeBack;
    };
    // The cases cover a link holding a marked ID and one holding an address, and then a remap that
    // only visits.
    for (const Case& c : {Case{"unresolved", false, true}, Case{"resolved", true, true},
                          Case{"no write-back", true, false}})
    {
        SCOPED_TRACE(c.name);
        EditorExtension* source = NewTestObject<EditorExtension>();
        References references;
        references.plain = PPtr<EditorExtension>(source);
        if (c.resolved)
            references.link = source;
        else
            references.link.AssignInstanceID(source->GetInstanceID());
        // Kept because the expected word differs by case: an address when the link is resolved, a
        // marked ID otherwise.
        const intptr_t before = references.link.GetStoredWord();

        RemapTable table;
        table.remap[source->GetInstanceID()] = newID;
        RemapPPtrTransfer remap(0, c.writeBack);
        remap.SetGenerateIDFunctor(&table);
        remap.Transfer(references, "Base");
        // The functor gets the old instance ID even when the link holds an address, once per
        // reference and in the order of References::Transfer.
        EXPECT_EQ(table.visited, (std::vector<std::pair<int, TransferMetaFlags>>{
                                     {source->GetInstanceID(), kMetaStrongReference},
                                     {source->GetInstanceID(), kNoTransferFlags}}));
        if (c.writeBack)
        {
            // A resolved link also goes back to a marked ID, so it cannot keep pointing at the old
            // object. The next GetPtr finds the target.
            EXPECT_EQ(references.link.GetStoredWord(), static_cast<intptr_t>(newID) | 1);
            EXPECT_EQ(references.link.GetPtr(), target);
            EXPECT_EQ(references.plain.GetInstanceID(), newID);
        }
        else
        {
            // Without write-back the functor is still asked, but its answers are dropped and both
            // references stay as they were.
            EXPECT_EQ(references.link.GetStoredWord(), before);
            EXPECT_EQ(references.plain.GetInstanceID(), source->GetInstanceID());
        }
        DestroySingleObject(source);
    }

    References six;
    six.link.AssignInstanceID(6);
    RemapTable table;
    table.remap[6] = -20;
    RemapPPtrTransfer remap(0, true);
    remap.SetGenerateIDFunctor(&table);
    remap.Transfer(six, "Base");
    // The mark works on negative IDs too: -20 | 1 is -19, as -20 is even and setting its low bit
    // adds one.
    EXPECT_EQ(six.link.GetStoredWord(), -19);
    DestroySingleObject(target);
}
} // namespace
