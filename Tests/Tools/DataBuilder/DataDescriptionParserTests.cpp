#include "Tests/Support/Core/ScopedEnvironment.h"
#include "Tools/DataBuilder/DataDescriptionParser.h"

#include <ctime>
#include <gtest/gtest.h>

namespace
{
// The checks are EXPECT_ because ASSERT_ returns without a value and does not compile in a
// function that returns one. After a failed parse the caller therefore still gets a description,
// perhaps half filled, so a test should assert a list's size before it indexes into the list.
DataDescription ParseGood(const std::string& text)
{
    DataDescription description;
    std::vector<std::string> errors;
    EXPECT_TRUE(DataDescriptionParser::Parse(text, "demo", &description, &errors));
    // Comparing the whole list prints the messages when a parse fails, and also catches a parse
    // that answers true but leaves an error behind.
    EXPECT_EQ(errors, std::vector<std::string>());
    return description;
}

// The half-built description is dropped here, so these tests say nothing about what a failed parse
// leaves in it.
std::vector<std::string> ParseBad(const std::string& text)
{
    DataDescription description;
    std::vector<std::string> errors;
    EXPECT_FALSE(DataDescriptionParser::Parse(text, "demo", &description, &errors));
    return errors;
}

TEST(DataDescriptionParser, ReadsAssembliesManagersAndALevelHierarchy)
{
    const DataDescription description = ParseGood(R"(# a comment line
assembly VektuDemo.dll
    script VektuDemo.Mover   # trailing comment
    script Quitter
manager PlayerSettings
    productName = "Vektu # Demo"
    "Fixed Timestep" = 0.02
asset PhysicMaterial "Demo ground"
    bounciness = 0.5
manager PhysicsManager
    m_DefaultMaterial = @"Demo ground"
level First
    gameobject "World"
        m_Layer = 4

        Transform
            m_LocalPosition = 0 -1 2.5
        MonoBehaviour VektuDemo.Mover
            speed = 3
        gameobject Child
            gameobject "Grand child"
    gameobject Second
level Next
)");
    ASSERT_EQ(description.assemblies.size(), 1u);
    EXPECT_EQ(description.assemblies[0].fileName, "VektuDemo.dll");
    // A script is compared as its name and its line. The first one also shows that a trailing
    // comment is cut off together with the spaces before it.
    EXPECT_EQ(description.assemblies[0].scripts,
              (std::vector<ScriptDescription>{{"VektuDemo.Mover", 3}, {"Quitter", 4}}));

    ASSERT_EQ(description.managers.size(), 2u);
    const ManagerDescription& manager = description.managers[0];
    EXPECT_EQ(manager.className, "PlayerSettings");
    ASSERT_EQ(manager.fields.size(), 2u);
    EXPECT_EQ(manager.fields[0].path, "productName");
    EXPECT_EQ(manager.fields[0].value.kind, FieldValue::kString);
    // Inside quotes the # belongs to the string and starts no comment.
    EXPECT_EQ(manager.fields[0].value.text, "Vektu # Demo");
    // A field's name may be quoted, which lets it contain a space; the quotes are not part of the
    // path.
    EXPECT_EQ(manager.fields[1].path, "Fixed Timestep");
    EXPECT_EQ(manager.fields[1].line, 7);

    ASSERT_EQ(description.levels.size(), 2u);
    EXPECT_EQ(description.levels[1].name, "Next");
    // Next is the last line of the text, so a level without any lines below it is accepted and
    // left empty.
    EXPECT_TRUE(description.levels[1].gameObjects.empty());
    const LevelDescription& first = description.levels[0];
    ASSERT_EQ(first.gameObjects.size(), 2u);
    // Second is indented by 4 after Grand child at 12, so this one line closes Grand child, Child
    // and World together and makes Second a sibling of World.
    EXPECT_EQ(first.gameObjects[1].name, "Second");
    const GameObjectDescription& world = first.gameObjects[0];
    EXPECT_EQ(world.name, "World");
    EXPECT_EQ(world.line, 13);
    ASSERT_EQ(world.fields.size(), 1u);
    EXPECT_EQ(world.fields[0].path, "m_Layer");
    ASSERT_EQ(world.components.size(), 2u);
    EXPECT_EQ(world.components[0].className, "Transform");
    // Three words on one line become a list of three, and the minus sign stays part of its word.
    EXPECT_EQ(world.components[0].fields[0].value.Describe(), "[0, -1, 2.5]");
    EXPECT_EQ(world.components[1].className, "MonoBehaviour");
    // The word behind the component class is kept apart from it: the class stays MonoBehaviour and
    // the script's full name goes into its own member.
    EXPECT_EQ(world.components[1].script, "VektuDemo.Mover");
    EXPECT_EQ(world.components[1].fields[0].path, "speed");
    ASSERT_EQ(world.children.size(), 1u);
    EXPECT_EQ(world.children[0].name, "Child");
    ASSERT_EQ(description.assets.size(), 1u);
    EXPECT_EQ(description.assets[0].className, "PhysicMaterial");
    EXPECT_EQ(description.assets[0].name, "Demo ground");
    EXPECT_EQ(description.assets[0].line, 8);
    ASSERT_EQ(description.assets[0].fields.size(), 1u);
    EXPECT_EQ(description.assets[0].fields[0].path, "bounciness");
    // A reference is told from a string by its kind; the text holds the bare name without the @
    // and the quotes.
    EXPECT_EQ(description.managers[1].fields[0].value.kind, FieldValue::kReference);
    EXPECT_EQ(description.managers[1].fields[0].value.text, "Demo ground");
    ASSERT_EQ(world.children[0].children.size(), 1u);
    EXPECT_EQ(world.children[0].children[0].name, "Grand child");
}

TEST(DataDescriptionParser, ALevelsManagerEntriesStayWithTheLevel)
{
    const DataDescription description = ParseGood(R"(level First
    manager RenderSettings
        m_Fog = true
        m_AmbientLight = 0.3 0.3 0.3 1
    gameobject Lamp
    manager LightmapSettings
level Next
)");
    // The same keyword fills a different list depending on its indentation: below a level it
    // belongs to that level, and the global list must stay empty.
    EXPECT_TRUE(description.managers.empty());
    ASSERT_EQ(description.levels.size(), 2u);
    const LevelDescription& first = description.levels[0];
    // LightmapSettings comes after a game object in the text, yet both managers are found in one
    // list in their written order. Game objects have a list of their own.
    ASSERT_EQ(first.managers.size(), 2u);
    EXPECT_EQ(first.managers[0].className, "RenderSettings");
    EXPECT_EQ(first.managers[0].line, 2);
    ASSERT_EQ(first.managers[0].fields.size(), 2u);
    EXPECT_EQ(first.managers[0].fields[1].path, "m_AmbientLight");
    EXPECT_EQ(first.managers[1].className, "LightmapSettings");
    EXPECT_TRUE(first.managers[1].fields.empty());
    ASSERT_EQ(first.gameObjects.size(), 1u);
    EXPECT_TRUE(description.levels[1].managers.empty());
}

TEST(DataDescriptionParser, ReadsPrefabsTheirCopiesAndResources)
{
    const DataDescription description = ParseGood(R"(
prefab "Crate"
    m_Layer = 2
    MonoBehaviour VektuDemo.Spinner
        speed = 3.5
    gameobject Lid
prefab "Heavy Crate" = @"Crate"
resource "Props/Crate" = @"Crate"
level First
    gameobject "Crate 2" = @Crate
        Transform
            m_LocalPosition = 1 0 0
        gameobject Handle
)");
    ASSERT_EQ(description.prefabs.size(), 2u);
    // Prefabs use the same type as game objects in a level, so fields, components and children are
    // read in the same way for both.
    const GameObjectDescription& crate = description.prefabs[0];
    EXPECT_EQ(crate.name, "Crate");
    // An empty prefab name marks an object that is described in full and is no copy.
    EXPECT_EQ(crate.prefab, "");
    EXPECT_EQ(crate.line, 2);
    ASSERT_EQ(crate.fields.size(), 1u);
    ASSERT_EQ(crate.components.size(), 1u);
    EXPECT_EQ(crate.components[0].script, "VektuDemo.Spinner");
    ASSERT_EQ(crate.children.size(), 1u);
    EXPECT_EQ(description.prefabs[1].name, "Heavy Crate");
    EXPECT_EQ(description.prefabs[1].prefab, "Crate");

    ASSERT_EQ(description.resources.size(), 1u);
    EXPECT_EQ(description.resources[0].path, "Props/Crate");
    // The resource keeps the path and the name of its asset as text, with the line needed to
    // report a mistake about it later.
    EXPECT_EQ(description.resources[0].asset, "Crate");
    EXPECT_EQ(description.resources[0].line, 8);

    ASSERT_EQ(description.levels.size(), 1u);
    ASSERT_EQ(description.levels[0].gameObjects.size(), 1u);
    const GameObjectDescription& copy = description.levels[0].gameObjects[0];
    EXPECT_EQ(copy.name, "Crate 2");
    // A copy may still have components and children of its own. They are stored beside the
    // prefab's name, and the parser merges nothing from Crate into them: one component and one
    // child are all that the copy holds.
    EXPECT_EQ(copy.prefab, "Crate");
    ASSERT_EQ(copy.components.size(), 1u);
    ASSERT_EQ(copy.children.size(), 1u);
    EXPECT_EQ(copy.children[0].name, "Handle");
}

TEST(DataDescriptionParser, ReadsAssetBundlesAndLevelBundles)
{
    const DataDescription description = ParseGood(R"(
assetbundle "Depot Crates"
    asset TextAsset Readme
        m_Script = "read me"
    asset PhysicMaterial Ice
    main Readme
levelbundle Arena
    gameobject Spawn
        gameobject Marker
)");
    ASSERT_EQ(description.bundles.size(), 2u);
    const BundleDescription& assets = description.bundles[0];
    // Both kinds of bundle are stored in one list in written order; this flag tells them apart,
    // and with it whether the assets or the game objects are the filled part.
    EXPECT_FALSE(assets.level);
    EXPECT_EQ(assets.name, "Depot Crates");
    EXPECT_EQ(assets.line, 2);
    ASSERT_EQ(assets.assets.size(), 2u);
    EXPECT_EQ(assets.assets[0].className, "TextAsset");
    EXPECT_EQ(assets.assets[0].name, "Readme");
    ASSERT_EQ(assets.assets[0].fields.size(), 1u);
    EXPECT_EQ(assets.assets[1].name, "Ice");
    EXPECT_EQ(assets.mainAsset, "Readme");
    EXPECT_EQ(assets.mainAssetLine, 6);
    const BundleDescription& level = description.bundles[1];
    EXPECT_TRUE(level.level);
    EXPECT_EQ(level.name, "Arena");
    ASSERT_EQ(level.gameObjects.size(), 1u);
    EXPECT_EQ(level.gameObjects[0].name, "Spawn");
    ASSERT_EQ(level.gameObjects[0].children.size(), 1u);
    // Entries below a bundle must not show up among the global assets and levels as well.
    EXPECT_TRUE(description.assets.empty());
    EXPECT_TRUE(description.levels.empty());
}

// The build's day is today's in UTC unless a reproducible build fixes it; any other string stays.
TEST(DataDescriptionParser, TheBuildDateStringIsTheDayOfTheBuild)
{
    // The date takes ten characters and a terminating zero, so 16 bytes are enough for strftime.
    char today[16];
    const std::time_t now = std::time(nullptr);
    std::tm day{};
    // The day is broken down in UTC, as the build does it; local time would give another date near
    // midnight in most time zones.
    gmtime_r(&now, &day);
    std::strftime(today, sizeof(today), "%Y-%m-%d", &day);
    // The variable counts seconds: 1766102400 / 86400 is 20441 whole days after 1970-01-01, which
    // is 2025-12-19. Zero is a valid day and not the same as unset. A word, a negative number and
    // digits followed by a letter are each refused as a whole, and today's date is used.
    const struct
    {
        const char* epoch;
        std::string expected;
    } cases[] = {{"0", "1970-01-01"},
                 {"1766102400", "2025-12-19"},
                 {"soon", today},
                 {"-5", today},
                 {"12x", today}};
    for (const auto& test : cases)
    {
        // The variable is set for one round of the loop and must be in place before the parse,
        // because the parser itself replaces the date.
        ScopedEnvironment epoch("SOURCE_DATE_EPOCH", test.epoch);
        const DataDescription description = ParseGood(R"(
level First
    gameobject "Loader"
        MonoBehaviour Loader
            buildDate = "{build date}"
            title = "{build date} "
)");
        const auto& fields = description.levels[0].gameObjects[0].components[0].fields;
        ASSERT_EQ(fields.size(), 2u);
        EXPECT_EQ(fields[0].value.text, test.expected) << test.epoch;
        // The string is replaced when it equals the marker exactly; one trailing space is enough
        // to keep it as it is written.
        EXPECT_EQ(fields[1].value.text, "{build date} ");
    }
}

TEST(DataDescriptionParser, ValuesAreWordsStringsAndNestedLists)
{
    struct Case
    {
        const char* value;
        const char* described;
    };
    // Spaces and commas both make lists, on different levels: "[1 2 3, 4 5 6]" is split at the
    // comma first and then at the spaces, giving two lists of three. A single word stays a word
    // unless brackets enclose it, so the first element of "[[1], []]" is a list of one. Describe
    // prints quotes and backslashes inside a string without escaping them.
    const Case cases[] = {
        {"3", "3"},
        {"\"say \\\"hi\\\" \\\\ \"", "\"say \"hi\" \\ \""},
        {"1 2 3", "[1, 2, 3]"},
        {"[]", "[]"},
        {"[\"a\", \"b\"]", "[\"a\", \"b\"]"},
        {"[1 2 3, 4 5 6]", "[[1, 2, 3], [4, 5, 6]]"},
        {"[[1], []]", "[[1], []]"},
        {"true [x] y", "[true, [x], y]"},
        {"@Ice", "@\"Ice\""},
        {"@\"Demo ground\"", "@\"Demo ground\""},
        {"[@a, @\"b c\"]", "[@\"a\", @\"b c\"]"},
    };
    for (const Case& test : cases)
    {
        const DataDescription description =
            ParseGood(std::string("manager M\n    f = ") + test.value + "\n");
        ASSERT_EQ(description.managers.size(), 1u) << test.value;
        ASSERT_EQ(description.managers[0].fields.size(), 1u) << test.value;
        EXPECT_EQ(description.managers[0].fields[0].value.Describe(), test.described) << test.value;
    }
}

TEST(DataDescriptionParser, EveryMistakeIsReportedWithItsLine)
{
    struct Case
    {
        const char* name;
        const char* text;
        std::vector<std::string> errors;
    };
    const Case cases[] = {
        {"unknown entry",
         "scene First\n",
         {"demo:1: expected \"assembly\", \"asset\", \"prefab\", \"resource\", \"manager\", "
          "\"level\", \"assetbundle\", \"levelbundle\", \"leaderboard\", \"achievement\" or "
          "\"movie\""}},
        {"indented first line",
         "  level First\n",
         {"demo:1: the indentation matches no line above"}},
        {"uneven siblings",
         "level First\n    gameobject A\n  gameobject B\n",
         {"demo:3: the indentation matches no line above"}},
        {"tab indentation",
         "level First\n\tgameobject A\n",
         {"demo:2: indentation must be spaces"}},
        {"open string", "manager M\n    f = \"open\n", {"demo:2: a string is not closed"}},
        {"missing value", "manager M\n    f =\n", {"demo:2: \"f\" needs a value"}},
        {"open list", "manager M\n    f = [1, 2\n", {"demo:2: \"f\" needs a value"}},
        {"empty list element", "manager M\n    f = [1,, 2]\n", {"demo:2: \"f\" needs a value"}},
        {"trailing comma", "manager M\n    f = [1,]\n", {"demo:2: \"f\" needs a value"}},
        {"level without name", "level\n", {"demo:1: level needs one name"}},
        {"game object outside a level",
         "gameobject\n",
         {"demo:1: expected \"assembly\", \"asset\", \"prefab\", \"resource\", \"manager\", "
          "\"level\", \"assetbundle\", \"levelbundle\", \"leaderboard\", \"achievement\" or "
          "\"movie\""}},
        {"manager entry not a field",
         "manager M\n    gameobject A\n",
         {"demo:2: a manager holds fields only (name = value)"}},
        {"level entry not a game object",
         "level First\n    m_Name = x\n",
         {"demo:2: a level holds game objects and managers only"}},
        {"assembly entry not a script",
         "assembly A.dll\n    f = 1\n",
         {"demo:2: an assembly lists its scripts only"}},
        {"bad component line",
         "level First\n    gameobject A\n        MonoBehaviour a b\n",
         {"demo:3: expected a field, a component or a game object"}},
        {"reference without a name", "manager M\n    f = @\n", {"demo:2: \"f\" needs a value"}},
        {"reference to a list", "manager M\n    f = @[a]\n", {"demo:2: \"f\" needs a value"}},
        {"asset without a name",
         "asset PhysicMaterial\n",
         {"demo:1: an asset needs its class and one name"}},
        {"asset entry not a field",
         "asset PhysicMaterial Ice\n    gameobject A\n",
         {"demo:2: an asset holds fields only (name = value)"}},
        {"nested under a field",
         "level First\n    gameobject A\n        f = 1\n            g = 2\n",
         {"demo:4: nothing may be indented below this line"}},
        {"bundle without a name", "assetbundle\n", {"demo:1: an asset bundle needs one name"}},
        {"asset bundle entry not an asset",
         "assetbundle Depot\n    gameobject A\n",
         {"demo:2: an asset bundle holds assets and its main asset only"}},
        {"level bundle entry not a game object",
         "levelbundle Arena\n    asset TextAsset Readme\n",
         {"demo:2: a level bundle holds game objects only"}},
        {"resource without a reference",
         "resource \"Props/Crate\" = Crate\n",
         {"demo:1: a resource is written resource \"path\" = @\"asset\""}},
        {"resource without a path",
         "resource = @Crate\n",
         {"demo:1: a resource is written resource \"path\" = @\"asset\""}},
        {"resource with lines below",
         "resource \"Props/Crate\" = @Crate\n    m_Name = x\n",
         {"demo:2: nothing may be indented below this line"}},
        {"copy of a prefab without its reference",
         "level First\n    gameobject A = Crate\n",
         {"demo:2: gameobject needs one name, or a name = @\"prefab\""}},
        {"prefab without a name", "prefab\n", {"demo:1: prefab needs one name"}},
        {"leaderboard without a name", "leaderboard\n", {"demo:1: a leaderboard needs one name"}},
        {"achievement entry not a field",
         "achievement first.steps\n    gameobject A\n",
         {"demo:2: an achievement holds fields only (name = value)"}},
        {"main asset without a name",
         "assetbundle Depot\n    main\n",
         {"demo:2: the main asset needs one name"}},
        {"every mistake",
         "scene\nlevel\nmanager M\n    x\n",
         {"demo:1: expected \"assembly\", \"asset\", \"prefab\", \"resource\", \"manager\", "
          "\"level\", \"assetbundle\", \"levelbundle\", \"leaderboard\", \"achievement\" or "
          "\"movie\"",
          "demo:2: level needs one name", "demo:4: a manager holds fields only (name = value)"}},
    };
    // The whole list is compared, so a follow-up error caused by the first mistake would fail the
    // case too.
    for (const Case& test : cases)
        EXPECT_EQ(ParseBad(test.text), test.errors) << test.name;
}
} // namespace
