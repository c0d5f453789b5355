// Prefabs: game object hierarchies stored as assets of the first shared assets file, copies of
// them in levels and other prefabs, and the copies scripts make of them at run time.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/GameCode/CloneObject.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Tests/Support/Core/LogCapture.h"
#include "Tests/Tools/DataBuilder/DataBuilderFixture.h"

#include <gtest/gtest.h>

namespace
{
class DataBuilderPrefabTest : public DataBuilderFixture
{
protected:
    // The names of the game object's children, in order.
    static std::vector<std::string> ChildNames(Vektu::GameObject& gameObject)
    {
        std::vector<std::string> names;
        const Transform& transform = gameObject.GetComponentT<Transform>();
        // Direct children are listed, not their descendants, and the order matters because the
        // tests compare whole lists.
        for (int i = 0; i < transform.GetChildrenCount(); ++i)
            names.push_back(NameOf(transform.GetChild(i)));
        return names;
    }
};

// File ID in mainData of the first game object a level describes. Tests count on from here: in
// kCrates, Holder's game object has this ID, its transform the next one and its script the one
// after.
const int kFirstLevelObject = ManagerContext::kGlobalManagerCount + 2;

// The shared file: the preload list, the two scripts, the material, then each prefab's game
// objects with their components in description order.
const char kCrates[] = R"(
assembly VektuDemo.dll
    script VektuDemo.FieldShow
    script VektuDemo.Spinner
asset Material "Paint"
prefab "Crate"
    MonoBehaviour VektuDemo.FieldShow
        count = 4
        place = @"Lid"
        other = @"Crate"
        material = @"Paint"
    gameobject "Lid"
        Transform
            m_LocalPosition = 0 1 0
        MonoBehaviour VektuDemo.Spinner
            speed = 3.5
prefab "Heavy Crate" = @"Crate"
    MonoBehaviour VektuDemo.FieldShow
        count = 40
level First
    gameobject "Holder"
        MonoBehaviour VektuDemo.FieldShow
            prefab = @"Crate"
    gameobject "Lid"
    gameobject "Crate 2" = @"Crate"
        Transform
            m_LocalPosition = 5 0 0
        MonoBehaviour VektuDemo.FieldShow
            count = 9
        gameobject "Handle"
)";

TEST_F(DataBuilderPrefabTest, PrefabsAreStoredInactiveAfterTheAssetsAndReferToTheirOwnObjects)
{
    ASSERT_EQ(Build(kCrates), std::vector<std::string>());

    ASSERT_NE(LoadScriptManager(), nullptr);
    struct Case
    {
        const char* name;
        int gameObjectFileID;
        const char* count;
    };
    // The preload list, two scripts and the material take IDs 1 to 4. Crate then uses six, from 5
    // to 10: game object, transform and script, then the same for its lid. Heavy Crate therefore
    // starts at 11. A change to kCrates moves these numbers.
    for (const Case& test : {Case{"Crate", 5, "4"}, Case{"Heavy Crate", 11, "40"}})
    {
        SCOPED_TRACE(test.name);
        Vektu::GameObject* prefab =
            Load<Vektu::GameObject>("sharedassets0.assets", test.gameObjectFileID);
        ASSERT_NE(prefab, nullptr);
        EXPECT_STREQ(prefab->GetName(), test.name);
        EXPECT_FALSE(prefab->IsActive());
        // The transform and one script. For Heavy Crate this shows that its script entry changed
        // the script taken from Crate and did not add a second.
        ASSERT_EQ(prefab->GetComponentCount(), 2);
        EXPECT_EQ(ChildNames(*prefab), std::vector<std::string>{"Lid"});
        // The root's game object, transform and script come first, so the lid is three further on:
        // 8 for Crate and 14 for Heavy Crate.
        Vektu::GameObject* lid =
            Load<Vektu::GameObject>("sharedassets0.assets", test.gameObjectFileID + 3);
        ASSERT_NE(lid, nullptr);
        EXPECT_FALSE(lid->IsActive());
        // Index 0 is the transform and index 1 the script. The cast is unchecked, so it depends on
        // the component count asserted above.
        const std::map<std::string, std::string> fields =
            FieldsOf(static_cast<MonoBehaviour&>(prefab->GetComponentAtIndex(1)));
        EXPECT_EQ(fields.at("count"), test.count);
        EXPECT_EQ(fields.at("place"), "Lid at 0 1 0");
        // Heavy Crate inherits the reference written as Crate, yet it must point to the root of
        // Heavy Crate.
        EXPECT_EQ(fields.at("other"), test.name) << "the prefab's own root";
        EXPECT_EQ(fields.at("material"), "Paint");
    }
}

TEST_F(DataBuilderPrefabTest,
       ACopyInALevelTakesItsOwnLinesOverThePrefabsAndKeepsItsReferencesInside)
{
    ASSERT_EQ(Build(kCrates), std::vector<std::string>());
    ASSERT_NE(LoadScriptManager(), nullptr);
    // Holder (3 objects) and the level's own Lid (2) come first.
    const int copyFileID = kFirstLevelObject + 5;
    // The copy starts at the first level object plus 5. Unlike the prefab it was built from, it
    // must be active.
    Vektu::GameObject* copy = Load<Vektu::GameObject>("mainData", copyFileID);
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy->GetName(), "Crate 2");
    EXPECT_TRUE(copy->IsActive());
    EXPECT_EQ(copy->GetComponentT<Transform>().GetLocalPosition(), Vector3f(5, 0, 0));
    // The prefab's children come first, and those the level adds follow.
    EXPECT_EQ(ChildNames(*copy), (std::vector<std::string>{"Lid", "Handle"}));
    ASSERT_EQ(copy->GetComponentCount(), 2) << "the copy's script entry sets the prefab's script";
    const std::map<std::string, std::string> fields =
        FieldsOf(static_cast<MonoBehaviour&>(copy->GetComponentAtIndex(1)));
    // Three layers are possible for a field, and the level's line wins here: the prefab says 4 and
    // the copy 9.
    EXPECT_EQ(fields.at("count"), "9");
    EXPECT_EQ(fields.at("place"), "Lid at 0 1 0") << "the copy's lid, not the level's";
    EXPECT_EQ(fields.at("other"), "Crate 2");

    // Two past Holder's game object, after its transform, is its script.
    MonoBehaviour* holder = Load<MonoBehaviour>("mainData", kFirstLevelObject + 2);
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(FieldsOf(*holder).at("prefab"), "Crate") << "the level refers to the asset";
}

// A level carries a root object another level describes: built in its own scope, the copy's
// references find the objects of the same names in the level that holds it.
TEST_F(DataBuilderPrefabTest, ACopyOfAnotherLevelsObjectRefersToTheObjectsOfItsOwnLevel)
{
    // Both levels have a Spot, at different positions, so the text of the place field shows which
    // one the copied reference found.
    const char kLevels[] = R"(
assembly VektuDemo.dll
    script VektuDemo.FieldShow
level First
    gameobject "Holder"
        MonoBehaviour VektuDemo.FieldShow
            count = 3
            place = @"Spot"
    gameobject "Spot"
        Transform
            m_LocalPosition = 0 2 0
level Second
    gameobject "Spot"
        Transform
            m_LocalPosition = 7 0 0
    gameobject "Holder 2" = @"First/Holder"
        MonoBehaviour VektuDemo.FieldShow
            count = 5
)";
    ASSERT_EQ(Build(kLevels), std::vector<std::string>());
    ASSERT_NE(LoadScriptManager(), nullptr);
    // Spot's game object and transform come first.
    Vektu::GameObject* copy = Load<Vektu::GameObject>("level0", 4);
    // The first level is in mainData and the second in level0. Spot takes IDs 2 and 3 there, so
    // the copy is at 4.
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy->GetName(), "Holder 2");
    EXPECT_TRUE(copy->IsActive());
    // Guards the unchecked cast below, and shows that the script entry was merged into the copied
    // script.
    ASSERT_EQ(copy->GetComponentCount(), 2);
    const std::map<std::string, std::string> fields =
        FieldsOf(static_cast<MonoBehaviour&>(copy->GetComponentAtIndex(1)));
    // The copy's own line, 5, replaces the 3 written in the first level.
    EXPECT_EQ(fields.at("count"), "5");
    EXPECT_EQ(fields.at("place"), "Spot at 7 0 0") << "the second level's spot";
}

TEST_F(DataBuilderPrefabTest, ACopyMadeAtRunTimeIsActiveAndRefersToItsOwnObjects)
{
    ASSERT_EQ(Build(kCrates), std::vector<std::string>());
    ASSERT_NE(LoadScriptManager(), nullptr);
    // ID 5 is the root of Crate, as worked out for the stored prefabs.
    Vektu::GameObject* prefab = Load<Vektu::GameObject>("sharedassets0.assets", 5);
    ASSERT_NE(prefab, nullptr);
    LogCapture awake;
    Vektu::GameObject* copy = dynamic_pptr_cast<Vektu::GameObject>(CloneObject(*prefab));
    ASSERT_NE(copy, nullptr);
    // The stored prefab is inactive, so being active is something the copy gains when it is made.
    EXPECT_TRUE(copy->IsActive());
    EXPECT_EQ(ChildNames(*copy), std::vector<std::string>{"Lid"});
    const std::map<std::string, std::string> fields =
        FieldsOf(static_cast<MonoBehaviour&>(copy->GetComponentAtIndex(1)));
    EXPECT_EQ(fields.at("count"), "4");
    // The reference to the prefab's root has been moved to the copy's root, which carries the
    // added suffix; a reference still aimed at the prefab would read Crate.
    EXPECT_EQ(fields.at("other"), "Crate(Clone)");
    // The copy was made by the test and not loaded from a file, so the test removes it itself.
    DestroyObjectHighLevel(copy);
}

TEST_F(DataBuilderPrefabTest, PrefabMistakesAreReportedWithTheirLinesAndNothingIsWritten)
{
    const char kHead[] = "assembly VektuDemo.dll\n    script VektuDemo.FieldShow\n";
    struct Case
    {
        const char* name;
        const char* text;
        std::vector<std::string> errors;
    };
    const Case cases[] = {
        {"a prefab holding a copy of itself",
         "prefab A\n    gameobject B = @A\nlevel L\n",
         {"test:4: the prefab \"A\" holds a copy of itself (A > A)"}},
        {"prefabs holding copies of each other",
         "prefab A\n    gameobject B = @B\nprefab B\n    gameobject A = @A\nlevel L\n"
         "    gameobject C = @A\n",
         {"test:6: the prefab \"A\" holds a copy of itself (A > B > A)",
          "test:4: the prefab \"B\" holds a copy of itself (B > A > B)",
          "test:6: the prefab \"A\" holds a copy of itself (A > B > A)"}},
        {"a variant of itself",
         "prefab A = @A\nlevel L\n",
         {"test:3: the prefab \"A\" holds a copy of itself (A > A)"}},
        {"a copy of no prefab",
         "level L\n    gameobject C = @Nothing\n",
         {"test:4: no prefab is named \"Nothing\""}},
        {"a copy of no level's object",
         "level L\n    gameobject C\nlevel M\n    gameobject D = @\"L/Nothing\"\n"
         "    gameobject E = @\"N/C\"\n",
         {"test:6: no prefab is named \"L/Nothing\"", "test:7: no prefab is named \"N/C\""}},
        {"a level's object holding a copy of itself",
         "level L\n    gameobject C\n        gameobject D = @\"L/C\"\n",
         {"test:5: the prefab \"L/C\" holds a copy of itself (L/C > L/C)"}},
        {"a prefab named like an asset",
         "asset Material A\nprefab A\nlevel L\n",
         {"test:4: the asset \"A\" is described twice"}},
        {"a prefab object made active",
         "prefab A\n    gameobject B\n        m_IsActive = 1\nlevel L\n",
         {"test:5: a prefab's game objects are stored inactive; its copies are active"}},
        {"a prefab referring to a level's game object",
         "prefab A\n    MonoBehaviour VektuDemo.FieldShow\n        other = @Holder\nlevel L\n"
         "    gameobject Holder\n",
         {"test:5: no asset, game object of the level or built-in resource is named "
          "\"Holder\""}},
        {"a level referring into a copy by the prefab's own names",
         "prefab A\n    gameobject Lid\nlevel L\n    gameobject C = @A\n"
         "    gameobject D\n        MonoBehaviour VektuDemo.FieldShow\n"
         "            place = @\"A/Lid\"\n",
         {"test:9: no asset, game object of the level or built-in resource is named "
          "\"A/Lid\""}},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        // The head is turned into a string first because two character arrays cannot be joined
        // with a plus.
        ExpectRefused(std::string(kHead) + test.text, test.errors);
    }
}
} // namespace
