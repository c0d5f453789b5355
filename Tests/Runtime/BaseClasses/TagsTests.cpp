/*
 * Tests the registry that maps tags and layers between names and numbers, and the TagManager that
 * stores it. Built-in tags have small numbers and user tags count up from 20000, while layers are
 * slots of a fixed table whose first eight are built in. The registry is shared by the whole
 * process and not held by a TagManager, so the fixture resets it around each test. Names come in
 * by direct registration or by a TagManager read, and go out again through the lookups, the stored
 * tag list or a write.
 */
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Tests/Runtime/BaseClasses/ObjectTransfers.h"
#include "Tests/Runtime/BaseClasses/TestComponents.h"
#include "Tests/Runtime/Serialize/SerializeTestSupport.h"
#include "Tests/Support/Core/LogCapture.h"
#include "Tests/Support/Runtime/ObjectModelForTests.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
typedef std::vector<std::string> Names;

class TagsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { InitializeObjectModelForTests(); }
    // A first registration wins over later ones, so names left by another test would change the
    // results here. The reset drops user names and restores the built-in ones.
    void SetUp() override { RegisterDefaultTagsAndLayerMasks(); }
    void TearDown() override { RegisterDefaultTagsAndLayerMasks(); }

    static void ReadStored(const Names& tags, const std::string (&layers)[kLayerCount])
    {
        TagManager::RegisterStoredTagsAndLayers(tags, layers);
    }
};

TEST_F(TagsTest, BuiltInTagsAndLayers)
{
    struct TagCase
    {
        const char* name;
        int tag;
    };
    for (const TagCase& c : {TagCase{"Untagged", 0}, TagCase{"Respawn", 1}, TagCase{"Finish", 2},
                             TagCase{"EditorOnly", 3}, TagCase{"MainCamera", 5},
                             TagCase{"Player", 6}, TagCase{"GameController", 7}})
    {
        EXPECT_EQ(StringToTag(c.name), c.tag) << c.name;
        EXPECT_EQ(TagToString(c.tag), c.name);
    }
    // The built-in numbers skip 4. An unknown number gives an empty name, and an unknown name
    // gives -1.
    EXPECT_EQ(TagToString(4), "");
    EXPECT_EQ(StringToTag("Enemy"), -1);

    // Layer 3 is a built-in slot without a name.
    const char* const layers[] = {"Default", "TransparentFX", "Ignore Raycast", "", "Water"};
    for (unsigned long layer = 0; layer < 5; ++layer)
        EXPECT_EQ(LayerToString(layer), layers[layer]);
    EXPECT_EQ(StringToLayer("Water"), 4);
    EXPECT_EQ(StringToLayer("Ignore Raycast"), 2);
    EXPECT_EQ(StringToLayer("Nothing"), -1);
    EXPECT_EQ(GetDefaultLayer(), 0);

    LogCapture log;
    // 32 is the first index past the table: it logs and answers an empty name.
    EXPECT_EQ(LayerToString(32), "");
    EXPECT_TRUE(log.Contains("Layer index out of bounds"));
}

TEST_F(TagsTest, StoredUserTagsAndLayersAreRegistered)
{
    std::string layers[kLayerCount];
    // Slot 3 is built in, so the stored name is ignored and can't be looked up either.
    layers[3] = "Stored built-in";
    layers[8] = "Enemies";
    layers[31] = "Last";
    // A stored tag gets 20000 plus its place in the list, so "Pickup" at place 1 becomes 20001.
    ReadStored({"Enemy", "Pickup", ""}, layers);
    EXPECT_EQ(StringToTag("Enemy"), 20000);
    EXPECT_EQ(StringToTag("Pickup"), 20001);
    EXPECT_EQ(TagToString(20002), "");
    EXPECT_EQ(LayerToString(3), "");
    EXPECT_EQ(StringToLayer("Stored built-in"), -1);
    EXPECT_EQ(StringToLayer("Enemies"), 8);
    EXPECT_EQ(LayerToString(31), "Last");
    EXPECT_EQ(LayerToString(0), "Default");

    EXPECT_EQ(TagManager::GetStoredTagNames(), (Names{"Enemy", "Pickup", ""}));
}

TEST_F(TagsTest, StoredTagListAlwaysEndsWithAnEmptyName)
{
    // Even with no user tags the list holds one empty name.
    EXPECT_EQ(TagManager::GetStoredTagNames(), Names{""});
    RegisterTag(20000, "Enemy");
    EXPECT_EQ(TagManager::GetStoredTagNames(), (Names{"Enemy", ""}));
}

TEST_F(TagsTest, DuplicatesKeepTheFirstRegistration)
{
    LogCapture log;
    std::string layers[kLayerCount];
    ReadStored({"Player"}, layers);
    // The two directions are kept apart. The name "Player" still leads to the built-in 6, yet
    // number 20000 was free and now reads as "Player" as well.
    EXPECT_EQ(StringToTag("Player"), 6);
    EXPECT_EQ(TagToString(20000), "Player");
    EXPECT_TRUE(log.Contains("Default GameObject Tag: Player already registered"));

    // Here the number is taken, not the name, and the first name stays. The two clashes log
    // different messages.
    RegisterTag(20000, "Other");
    EXPECT_EQ(TagToString(20000), "Player");
    EXPECT_TRUE(log.Contains("Default GameObject Tag for name: Other already registered"));

    RegisterLayer(9, "First");
    RegisterLayer(9, "Second");
    EXPECT_EQ(LayerToString(9), "First");
    EXPECT_TRUE(log.Contains("Default GameObject BitMask for name: Second already registered"));
    // The name is already taken by layer 9, so looking it up keeps answering 9.
    RegisterLayer(10, "First");
    EXPECT_EQ(StringToLayer("First"), 9);
    EXPECT_TRUE(log.Contains("Default GameObject BitMask: First already registered"));
    for (const LogCapture::Message& message : log.Messages())
        EXPECT_EQ(message.logType, LogType_Log);

    log.Clear();
    // Empty names do not count as duplicates. Otherwise the unnamed slots of each stored layer
    // table would fill the log.
    RegisterLayer(12, "");
    RegisterLayer(13, "");
    RegisterTag(20005, "");
    RegisterTag(20006, "");
    EXPECT_TRUE(log.Messages().empty());
    RegisterLayer(40, "Far");
    EXPECT_TRUE(log.Contains("Layer index out of bounds"));
    EXPECT_EQ(StringToLayer("Far"), -1);
}

// Appends a string as it is stored: its length, its characters, then zeros up to a multiple of
// four. "Enemy" has 5 characters and gets (4 - 1) % 4 = 3 zeros. The outer % 4 turns a full 4 into
// 0, so an empty string is just its length.
ByteBuilder& StoredString(ByteBuilder& builder, const std::string& text)
{
    return builder.Int32(static_cast<int32_t>(text.size()))
        .Chars(text)
        .Zeros((4 - text.size() % 4) % 4);
}

TEST_F(TagsTest, TagManagerReadsAndWritesItsStoredNames)
{
    ByteBuilder stored;
    stored.Int32(3);
    for (const char* tag : {"Enemy", "Pickup", ""})
        StoredString(stored, tag);
    // The layers follow with no count of their own, one string for each slot. "Renamed" sits in a
    // built-in slot to show that reading does not replace such a name.
    for (unsigned long layer = 0; layer < kLayerCount; ++layer)
        StoredString(stored, layer == 8 ? "Enemies" : layer == 2 ? "Renamed" : "");
    TagManager* manager = NewTestObject<TagManager>();
    const dynamic_array<unsigned char> bytes = stored.Array();
    // Ending at the full size shows that the whole layout was consumed, padding included.
    EXPECT_EQ(ReadObject(*manager, bytes), bytes.size());
    EXPECT_EQ(StringToTag("Pickup"), 20001);
    EXPECT_EQ(TagToString(20002), "");
    EXPECT_EQ(LayerToString(8), "Enemies");
    EXPECT_EQ(LayerToString(2), "Ignore Raycast");

    // Clears what the read registered. The same manager then writes "Crate" and not "Enemy", so
    // its output comes from the registry and not from a copy it kept.
    RegisterDefaultTagsAndLayerMasks();
    RegisterTag(20000, "Crate");
    RegisterLayer(9, "Nine");
    ByteBuilder expected;
    // One user tag plus the empty name that closes the list.
    expected.Int32(2);
    StoredString(expected, "Crate");
    StoredString(expected, "");
    // Built-in names are written too, although reading ignores them.
    for (unsigned long layer = 0; layer < kLayerCount; ++layer)
        StoredString(expected, LayerToString(layer));
    EXPECT_EQ(ToVector(WriteObject(*manager)), expected.Bytes());
    DestroySingleObject(manager);
}

TEST_F(TagsTest, TagManagerLayoutNamesAndFlags)
{
    // Strings pad after their characters, which marks their nodes with kMetaChildAligns.
    const auto flags = [](const TypeTree& node) { return node.m_MetaFlags & ~kMetaChildAligns; };
    TagManager* manager = NewTestObject<TagManager>();
    const TypeTree tree = DescribeObject(*manager);
    // The tags come first and then one node per layer, so layer n is child n + 1: layer 7 is child
    // 8.
    ASSERT_EQ(tree.m_Children.size(), 1u + kLayerCount);
    EXPECT_EQ(Child(tree, 0).m_FieldName, "tags");
    EXPECT_EQ(Child(tree, 0).m_TypeName, "vector");
    EXPECT_EQ(flags(Child(tree, 0)), kMetaSimpleView);
    EXPECT_EQ(Child(tree, 1).m_FieldName, "Builtin Layer 0");
    EXPECT_EQ(Child(tree, 8).m_FieldName, "Builtin Layer 7");
    EXPECT_EQ(flags(Child(tree, 8)), kMetaReadOnly);
    // From layer 8 on the field name changes and the read-only flag is gone, as these slots belong
    // to the user.
    EXPECT_EQ(Child(tree, 9).m_FieldName, "User Layer 8");
    EXPECT_EQ(flags(Child(tree, 9)), kNoTransferFlags);
    EXPECT_EQ(Child(tree, 32).m_FieldName, "User Layer 31");
    EXPECT_EQ(Child(tree, 32).m_TypeName, "string");
    DestroySingleObject(manager);
}

TEST_F(TagsTest, DuplicateMessagesNameTheTagManager)
{
    TagManager* manager = NewTestObject<TagManager>();
    // The logged message takes its object ID from the manager in this context, so this has to come
    // before the duplicate registration.
    SetManagerPtrInContext(ManagerContext::kTagManager, manager);
    struct Capture
    {
        static void Preprocess(const std::string&, std::string&, std::string&, int, std::string&,
                               int*, int, int objectID)
        {
            LastObjectID() = objectID;
        }
        // A local class cannot have a static data member, so the ID is kept in a function's static
        // variable. The preprocessor is a plain function and has no other state to write to.
        static int& LastObjectID()
        {
            static int id = 0;
            return id;
        }
    };
    RegisterLogPreprocessor(Capture::Preprocess);
    LogCapture log;
    // Tag 2 is the built-in "Finish", so this is refused and logs the message under test.
    RegisterTag(2, "Again");
    // Unhooked at once, so that later messages cannot overwrite the captured ID.
    RegisterLogPreprocessor(nullptr);
    EXPECT_EQ(Capture::LastObjectID(), manager->GetInstanceID());
    DestroySingleObject(manager);
}
} // namespace
