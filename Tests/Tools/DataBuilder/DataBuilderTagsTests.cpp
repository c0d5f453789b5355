// The tag manager's tag and layer names, and game objects that name their tag and layer.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Tests/Tools/DataBuilder/DataBuilderFixture.h"

#include <gtest/gtest.h>

namespace
{
// Builds descriptions that name tags and layers, then checks the names in the stored tag manager
// and the numbers carried by the stored game objects. A test calls Build, then LoadTagManager,
// which moves to the output folder and refills the name tables, and after that Named to find
// objects in the files. The name tables are shared by the whole process, so they are reset before
// reading and after each test.
class DataBuilderTagsTest : public DataBuilderFixture
{
protected:
    void TearDown() override
    {
        DataBuilderFixture::TearDown();
        // The tables outlive the fixture, so the built-in names are put back for the next test in
        // this process.
        RegisterDefaultTagsAndLayerMasks();
    }

    // Reads the stored tag manager back into tables that hold only the built-in names; stored
    // objects are read from the folder from now on.
    void LoadTagManager()
    {
        // Kept in a member so that the change of directory lasts beyond this method.
        m_InFolder = std::make_unique<ScopedCurrentDirectory>(m_Folder.Path());
        // Build has filled the tables in this same process. Without the reset, names found
        // afterwards might come from there and not from the file.
        RegisterDefaultTagsAndLayerMasks();
        // File IDs start at 1 and the managers' indices at 0, hence the + 1.
        ASSERT_NE(Load<TagManager>("mainData", ManagerContext::kTagManager + 1), nullptr);
    }

    // Returns the first game object of that name among the file IDs 1 to 59, or null; an object
    // stored further on would not be found.
    Vektu::GameObject* Named(const std::string& file, const std::string& name)
    {
        for (int fileID = 1; fileID < 60; ++fileID)
            if (auto* gameObject = Load<Vektu::GameObject>(file, fileID))
                if (gameObject->GetName() == name)
                    return gameObject;
        return nullptr;
    }
};

// A layer may be given by name or by number, as Camera's 4. "Crate 2" is made from the prefab and
// sets its layer but not its tag.
const char kTagged[] = R"(
manager TagManager
    tags = ["Glass", "Door"]
    "User Layer 10" = "Level"
    "User Layer 18" = "Props"
prefab "Crate"
    m_Tag = "Door"
    m_Layer = "Level"
level First
    gameobject "Pane"
        m_Tag = "Glass"
        m_Layer = "Props"
    gameobject "Camera"
        m_Tag = "MainCamera"
        m_Layer = 4
    gameobject "Plain"
    gameobject "Crate 2" = @"Crate"
        m_Layer = "Props"
)";

TEST_F(DataBuilderTagsTest, StoredNamesComeBackAndGameObjectsCarryTheNumbersTheyName)
{
    ASSERT_EQ(Build(kTagged), std::vector<std::string>());
    LoadTagManager();
    // User tags are numbered from kFirstUserTag in the order of the tags list, so changing that
    // order changes the numbers.
    EXPECT_EQ(StringToTag("Glass"), static_cast<int>(kFirstUserTag));
    EXPECT_EQ(StringToTag("Door"), static_cast<int>(kFirstUserTag + 1));
    EXPECT_EQ(LayerToString(10), "Level");
    EXPECT_EQ(LayerToString(18), "Props");
    EXPECT_EQ(LayerToString(11), "");

    struct Expected
    {
        const char* name;
        const char* tag;
        int layer;
    };
    // Plain shows the values of an object that names neither. Crate 2 keeps the prefab's tag Door,
    // while its own layer 18 replaces the prefab's 10.
    const Expected cases[] = {
        {"Pane", "Glass", 18},
        {"Camera", "MainCamera", 4},
        {"Plain", "Untagged", 0},
        {"Crate 2", "Door", 18},
    };
    for (const Expected& expected : cases)
    {
        Vektu::GameObject* gameObject = Named("mainData", expected.name);
        ASSERT_NE(gameObject, nullptr) << expected.name;
        EXPECT_EQ(TagToString(gameObject->GetTag()), expected.tag) << expected.name;
        EXPECT_EQ(gameObject->GetLayer(), expected.layer) << expected.name;
    }
    Vektu::GameObject* prefab = Named("sharedassets0.assets", "Crate");
    ASSERT_NE(prefab, nullptr);
    EXPECT_EQ(TagToString(prefab->GetTag()), "Door");
    // Still 10: the layer set on Crate 2 must not reach back into the prefab.
    EXPECT_EQ(prefab->GetLayer(), 10);
}

// The tables belong to the process: an earlier build's names must not leak into a later one.
TEST_F(DataBuilderTagsTest, ADescriptionWithoutTheManagerStoresOnlyTheBuiltInNames)
{
    // Fills the process's tables with the user names, so that the second build has something it
    // could wrongly store.
    ASSERT_EQ(Build(kTagged), std::vector<std::string>());
    ASSERT_EQ(Build("level First\n    gameobject \"Plain\"\n"), std::vector<std::string>());
    LoadTagManager();
    EXPECT_EQ(StringToTag("Glass"), -1);
    EXPECT_EQ(LayerToString(10), "");
    EXPECT_EQ(StringToTag("MainCamera"), 5);
}

TEST_F(DataBuilderTagsTest, NamesOutsideTheListAreMistakesOfTheirLine)
{
    ExpectRefused("manager TagManager\n"
                  "    tags = [\"Glass\"]\n"
                  "    \"User Layer 10\" = \"Level\"\n"
                  "prefab \"Crate\"\n"
                  "    m_Layer = \"Props\"\n"
                  "level First\n"
                  "    gameobject \"Pane\"\n"
                  "        m_Tag = \"Door\"\n"
                  "    gameobject \"Wall\"\n"
                  "        m_Tag = \"Glass\"\n"
                  "        m_Layer = \"Level \"\n",
                  {"test:5: no layer is named \"Props\" in the tag manager",
                   "test:8: no tag is named \"Door\" in the tag manager",
                   "test:11: no layer is named \"Level \" in the tag manager"});
}
} // namespace
