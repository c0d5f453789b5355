#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ImmediatePtr.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Tests/Runtime/BaseClasses/RecordingTransfer.h"
#include "Tests/Runtime/BaseClasses/TestComponents.h"
#include "Tests/Support/Runtime/ObjectModelForTests.h"

#include <gtest/gtest.h>
#include <set>
#include <string>

namespace
{
class ReferenceTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { InitializeObjectModelForTests(); }
};

TEST_F(ReferenceTest, PPtrOfAGoneRunTimeObjectIsNull)
{
    EditorExtension* object = NewTestObject<EditorExtension>();
    PPtr<EditorExtension> reference(object);
    EXPECT_EQ(static_cast<EditorExtension*>(reference), object);
    EXPECT_EQ(reference->GetInstanceID(), object->GetInstanceID());
    DestroySingleObject(object);
    EXPECT_EQ(static_cast<EditorExtension*>(reference), nullptr);
    EXPECT_FALSE(reference.IsNull());
    EXPECT_EQ(static_cast<EditorExtension*>(PPtr<EditorExtension>()), nullptr);
    EXPECT_EQ(PPtr<EditorExtension>(static_cast<EditorExtension*>(nullptr)).GetInstanceID(), 0);
}

// A reference read from a file may name an object of another class than it declares.
TEST_F(ReferenceTest, DereferencingChecksTheClass)
{
    TagManager* manager = NewTestObject<TagManager>();
    Vektu::GameObject* gameObject = NewGameObject("Checked", false);

    EXPECT_EQ(static_cast<Vektu::Component*>(PPtr<Vektu::Component>(manager->GetInstanceID())),
              nullptr);
    EXPECT_EQ(static_cast<Vektu::Component*>(PPtr<Vektu::Component>(gameObject->GetInstanceID())),
              nullptr);
    EXPECT_EQ(static_cast<EditorExtension*>(PPtr<EditorExtension>(gameObject->GetInstanceID())),
              gameObject);
    EXPECT_EQ(static_cast<Object*>(PPtr<Object>(manager->GetInstanceID())), manager);

    ImmediatePtr<Vektu::Component> link;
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
    std::set<PPtr<Object>> references{PPtr<Object>(8), PPtr<Object>(-2), PPtr<Object>(8)};
    EXPECT_EQ(references.size(), 2u);
    EXPECT_EQ(references.begin()->GetInstanceID(), -2);
}

TEST_F(ReferenceTest, TypeStringsNameTheClass)
{
    EXPECT_STREQ(PPtr<Vektu::GameObject>::GetTypeString(), "PPtr<GameObject>");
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
    EXPECT_EQ(link.GetStoredWord() & 1, 1);
    EXPECT_EQ(link.GetInstanceID(), object->GetInstanceID());
    EXPECT_EQ(link.GetPtr(), object);
    EXPECT_EQ(link.GetStoredWord(), reinterpret_cast<intptr_t>(object));
    EXPECT_EQ(link.GetInstanceID(), object->GetInstanceID());

    ImmediatePtr<EditorExtension> unresolvedNull;
    unresolvedNull.AssignInstanceID(0);
    EXPECT_EQ(unresolvedNull.GetStoredWord(), 1);
    EXPECT_EQ(unresolvedNull.GetInstanceID(), 0);
    EXPECT_EQ(unresolvedNull.GetPtr(), nullptr);
    EXPECT_EQ(unresolvedNull.GetStoredWord(), 0);
    DestroySingleObject(object);
}

TEST_F(ReferenceTest, ReferencesTransferAsFileIDAndPathID)
{
    EditorExtension* object = NewTestObject<EditorExtension>();
    ImmediatePtr<EditorExtension> source(object);
    PPtr<EditorExtension> plain(object);

    RecordingTransfer writer(RecordingTransfer::kWrite);
    writer.Transfer(source, "link");
    writer.Transfer(plain, "plain");
    EXPECT_EQ(writer.Paths(),
              (std::vector<std::string>{"link", "link.m_FileID", "link.m_PathID", "plain",
                                        "plain.m_FileID", "plain.m_PathID"}));
    EXPECT_EQ(writer.FlagsOf("link.m_FileID"), kMetaHidden);
    EXPECT_EQ(writer.FlagsOf("plain.m_PathID"), kMetaHidden);
    const std::string id = std::to_string(object->GetInstanceID());
    EXPECT_EQ(writer.values, (std::vector<std::string>{id, "0", id, "0"}));

    RecordingTransfer reader(RecordingTransfer::kRead);
    reader.values = writer.values;
    ImmediatePtr<EditorExtension> readBack;
    PPtr<EditorExtension> plainBack;
    reader.Transfer(readBack, "link");
    reader.Transfer(plainBack, "plain");
    EXPECT_EQ(readBack.GetStoredWord(), static_cast<intptr_t>(object->GetInstanceID()) | 1);
    EXPECT_EQ(readBack.GetPtr(), object);
    EXPECT_EQ(plainBack.GetInstanceID(), object->GetInstanceID());

    RecordingTransfer nullReader(RecordingTransfer::kRead);
    nullReader.values = {"0", "0"};
    ImmediatePtr<EditorExtension> nullBack(object);
    nullReader.Transfer(nullBack, "link");
    EXPECT_EQ(nullBack.GetPtr(), nullptr);
    EXPECT_EQ(nullBack.GetStoredWord(), 0);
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
    for (const Case& c : {Case{"unresolved", false, true}, Case{"resolved", true, true},
                          Case{"no write-back", true, false}})
    {
        SCOPED_TRACE(c.name);
        EditorExtension* source = NewTestObject<EditorExtension>();
        ImmediatePtr<EditorExtension> link;
        if (c.resolved)
            link = source;
        else
            link.AssignInstanceID(source->GetInstanceID());
        const intptr_t before = link.GetStoredWord();

        RecordingTransfer remap(RecordingTransfer::kRemap);
        remap.SetWriteBack(c.writeBack);
        remap.remap[source->GetInstanceID()] = newID;
        remap.Transfer(link, "link");
        EXPECT_EQ(remap.remappedIDs, std::vector<int>{source->GetInstanceID()});
        if (c.writeBack)
        {
            EXPECT_EQ(link.GetStoredWord(), static_cast<intptr_t>(newID) | 1);
            EXPECT_EQ(link.GetPtr(), target);
        }
        else
            EXPECT_EQ(link.GetStoredWord(), before);
        DestroySingleObject(source);
    }

    ImmediatePtr<EditorExtension> six;
    six.AssignInstanceID(6);
    RecordingTransfer remap(RecordingTransfer::kRemap);
    remap.SetWriteBack(true);
    remap.remap[6] = -20;
    remap.Transfer(six, "link");
    EXPECT_EQ(six.GetStoredWord(), -19);
    DestroySingleObject(target);
}
} // namespace
