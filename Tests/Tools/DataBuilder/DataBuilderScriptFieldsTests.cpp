// Script components' fields set by a description, read back through the engine: the script
// manager of the written main data loads the assemblies, and the script component read from the
// level file gets its script's instance with the stored values.
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Tests/Support/Core/TemporaryFolder.h"
#include "Tests/Tools/DataBuilder/DataBuilderFixture.h"

#include <gtest/gtest.h>

namespace
{
// Builds player data from text descriptions that set a script component's fields, then loads the
// component and compares its fields, turned to text by FieldsOf, with what the description asked
// for. Build comes first, as it writes the files; the script manager is loaded next, and the
// component after it, found by its fixed place in the main data. Two further tests hand over
// descriptions with mistakes and compare the errors, each of which begins with the line it belongs
// to.
class DataBuilderScriptFieldsTest : public DataBuilderFixture
{
};

// The level's objects after the scene: Target (game object, transform, spinner), then Show.
const int kShowBehaviour = ManagerContext::kGlobalManagerCount + 2 + 3 + 2;

// The order of the game objects matters: kShowBehaviour counts on Target having exactly three
// objects and standing before Show. Its first 2 reaches Target's game object, the 3 passes on to
// Show's, and the last 2 passes Show's game object and transform to reach the behaviour. A further
// component on Target, or a game object above Show, would shift that number. The asset and the
// prefab do not count, as the next test uses the same number without them.
const char kFieldShow[] = R"(
assembly VektuDemo.dll
    script VektuDemo.FieldShow
    script VektuDemo.Spinner
asset Material "Paint"
prefab "Crate"
    MonoBehaviour VektuDemo.Spinner
        speed = 3.5
level First
    gameobject "Target"
        Transform
            m_LocalPosition = 1 2 3
        MonoBehaviour VektuDemo.Spinner
            speed = 2
    gameobject "Show"
        MonoBehaviour VektuDemo.FieldShow
            count = -3
            ratio = 0.25
            precise = 0.1
            flag = true
            level = 200
            title = "a \"quoted\" title"
            flat = 1 2
            spot = 1 2 3
            quad = 1 2 3 4
            turn = 0 0 0.5 0.75
            area = 0 10 640 480
            tint = 1 0.5 0 1
            paint = 255 128 0 64
            mask = 5
            box = [0 1 0, 2 2 2]
            pace = Run
            grade = 200
            numbers = [1, 2, 3]
            words = ["one", "two words"]
            paces = [Sprint, 1]
            route.stops = 2
            route.first = "start" 1.5 Walk
            route.legs = ["uphill" 3 Run, "down" 0.5 4]
            detours = ["mud" 7 Sprint]
            material = @"Paint"
            shape = @"Cube.fbx"
            other = @"Target"
            place = @"Target"
            spinner = @"Target"
            prefab = @"Crate"
            things = [@"Paint", @"Target", @"Crate"]
            secret = 11
)";

TEST_F(DataBuilderScriptFieldsTest, EveryKindOfFieldReadsBackAsTheDescriptionSetIt)
{
    // The returned list holds the errors, so an empty one means the description was accepted. The
    // test stops here otherwise, since what follows reads the written files.
    ASSERT_EQ(Build(kFieldShow), std::vector<std::string>());
    // Has to come before the component is loaded, which needs the assemblies to get an instance of
    // its script.
    ASSERT_NE(LoadScriptManager(), nullptr);
    MonoBehaviour* show = Load<MonoBehaviour>("mainData", kShowBehaviour);
    ASSERT_NE(show, nullptr);
    // Target's spinner is a MonoBehaviour too, so a non-null pointer alone would not show that
    // kShowBehaviour still hits the right one.
    ASSERT_EQ(show->GetScriptClassName(), "FieldShow");
    // Some values read back in another form than they were written. Enum fields take a member's
    // name or its number: 200 reads back as High, the 1 in paces as Walk and the 4 in the second
    // leg as Run. A reference to the game object Target becomes whatever the field holds: its
    // transform for place, shown by the position 1 2 3, its Spinner with speed 2 for spinner, and
    // the game object itself in things.
    const std::map<std::string, std::string> expected = {
        {"count", "-3"},
        {"ratio", "0.25"},
        {"precise", "0.1"},
        {"flag", "true"},
        {"level", "200"},
        {"title", "a \"quoted\" title"},
        {"flat", "1 2"},
        {"spot", "1 2 3"},
        {"quad", "1 2 3 4"},
        {"turn", "0 0 0.5 0.75"},
        {"area", "0 10 640 480"},
        {"tint", "1 0.5 0 1"},
        {"paint", "255 128 0 64"},
        {"mask", "5"},
        {"box", "0 1 0 / 2 2 2"},
        {"pace", "Run"},
        {"grade", "High"},
        {"numbers", "[1, 2, 3]"},
        {"words", "[one, two words]"},
        {"paces", "[Sprint, Walk]"},
        {"route", "2 (start 1.5 Walk) [(uphill 3 Run), (down 0.5 Run)]"},
        {"detours", "[(mud 7 Sprint)]"},
        {"material", "Paint"},
        {"shape", "Cube.fbx"},
        {"other", "Target"},
        {"place", "Target at 1 2 3"},
        {"spinner", "Target spinning at 2"},
        {"prefab", "Crate"},
        {"things", "[Material Paint, GameObject Target, GameObject Crate]"},
        {"secret", "11"},
    };
    // The whole maps are compared, so a field that FieldsOf reports and the table lacks fails as
    // well as a wrong value. A field added to the script needs a row here.
    EXPECT_EQ(FieldsOf(*show), expected);
}

TEST_F(DataBuilderScriptFieldsTest, FieldsTheDescriptionLeavesKeepTheScriptsOwnDefaults)
{
    // Spun has no Transform lines, yet the same kShowBehaviour is used, which counts on a
    // transform being stored for it anyway. Setting count alone leaves the other fields to the
    // script.
    ASSERT_EQ(Build(R"(
assembly VektuDemo.dll
    script VektuDemo.Spinner
    script VektuDemo.FieldShow
level First
    gameobject "Spun"
        MonoBehaviour VektuDemo.Spinner
    gameobject "Shown"
        MonoBehaviour VektuDemo.FieldShow
            count = 1
)"),
              std::vector<std::string>());
    ASSERT_NE(LoadScriptManager(), nullptr);
    // Reading with at() throws for a missing key, so a field that is not reported cannot pass for
    // an empty title.
    const std::map<std::string, std::string> fields =
        FieldsOf(*Load<MonoBehaviour>("mainData", kShowBehaviour));
    EXPECT_EQ(fields.at("secret"), "5") << "its initializer's value";
    EXPECT_EQ(fields.at("title"), "") << "a null string is stored empty";
    // Read against the filled form "2 (start 1.5 Walk) [...]", this is no stops, a first leg with
    // an empty name, length 0 and pace 0, and no further legs. The pace shows as a number because
    // 0 has no member's name.
    EXPECT_EQ(fields.at("route"), "0 ( 0 0) []") << "a null embedded object is stored new";
    EXPECT_EQ(fields.at("place"), "null");
}

// A reference of a game object's name and a class names that class's component of the object,
// for a field that could hold several of the object's components.
TEST_F(DataBuilderScriptFieldsTest, AGameObjectAndAClassNameThatComponentOfTheObject)
{
    // The part after the slash is the class name without its namespace: Spinner, not
    // VektuDemo.Spinner.
    ASSERT_EQ(Build(R"(
assembly VektuDemo.dll
    script VektuDemo.Spinner
    script VektuDemo.FieldShow
level First
    gameobject "Target"
        Transform
            m_LocalPosition = 1 2 3
        MonoBehaviour VektuDemo.Spinner
            speed = 2
    gameobject "Show"
        MonoBehaviour VektuDemo.FieldShow
            place = @"Target/Transform"
            spinner = @"Target/Spinner"
            things = [@"Target/Spinner", @"Target/Transform", @"Target"]
)"),
              std::vector<std::string>());
    ASSERT_NE(LoadScriptManager(), nullptr);
    const std::map<std::string, std::string> fields =
        FieldsOf(*Load<MonoBehaviour>("mainData", kShowBehaviour));
    EXPECT_EQ(fields.at("place"), "Target at 1 2 3");
    EXPECT_EQ(fields.at("spinner"), "Target spinning at 2");
    // The list could hold any of the three, so the class after the slash decides; the bare name
    // gives the game object itself.
    EXPECT_EQ(fields.at("things"), "[Spinner Target, Transform Target, GameObject Target]");
}

TEST_F(DataBuilderScriptFieldsTest, MistakesAreReportedWithTheirLinesAndNothingIsWritten)
{
    const char kHead[] = "assembly VektuDemo.dll\n    script VektuDemo.FieldShow\n"
                         "    script VektuDemo.Spinner\nasset Material Paint\nlevel L\n"
                         "    gameobject Spun\n        MonoBehaviour VektuDemo.Spinner\n"
                         "    gameobject Show\n        MonoBehaviour VektuDemo.FieldShow\n";
    struct Case
    {
        const char* name;
        const char* field;
        // Without the "test:10: " that the loop puts in front.
        std::string error;
    };
    // The messages name the field's path, then the stored field and its type; an element of a list
    // is called "data", whatever the list's name. 256 is one more than a UInt8 holds. For
    // references, two failures are told apart: "Spun/Light" finds no such component and reads like
    // an unknown name, while "Spun/Transform" finds one whose class does not fit the field.
    const Case cases[] = {
        {"unknown field", "nothing = 1", "MonoBehaviour has no stored field \"nothing\""},
        {"string for a number", "count = \"three\"",
         "MonoBehaviour.count: \"count\" (int) cannot hold \"three\""},
        {"number too large for a byte", "level = 256",
         "MonoBehaviour.level: \"level\" (UInt8) cannot hold 256"},
        {"no such member", "pace = Crawl",
         "MonoBehaviour.pace: \"pace\" (Pace) has no member Crawl"},
        {"member in a list", "paces = [Walk, Crawl]",
         "MonoBehaviour.paces: \"data\" (Pace) has no member Crawl"},
        {"too few values of a vector", "spot = 1 2",
         "MonoBehaviour.spot: \"spot\" (Vector3f) needs 3 values, not [1, 2]"},
        {"record of the wrong length", "route.first = \"x\" 1",
         "MonoBehaviour.route.first: \"first\" (Leg) needs 3 values, not [\"x\", 1]"},
        {"missing asset", "material = @\"Nothing\"",
         "no asset, game object of the level or built-in resource is named \"Nothing\""},
        {"asset of another class", "material = @\"Cube.fbx\"",
         "MonoBehaviour.material refers to a Material, not to a Mesh"},
        {"game object without the script", "spinner = @\"Show\"",
         "MonoBehaviour.spinner: the game object \"Show\" has no Spinner"},
        {"a reference where a number goes", "count = @\"Paint\"",
         "MonoBehaviour.count: \"count\" is not a reference"},
        {"a class the game object lacks", "spinner = @\"Spun/Light\"",
         "no asset, game object of the level or built-in resource is named \"Spun/Light\""},
        {"a class of no game object", "spinner = @\"Nowhere/Spinner\"",
         "no asset, game object of the level or built-in resource is named \"Nowhere/Spinner\""},
        {"a component of another class", "spinner = @\"Spun/Transform\"",
         "MonoBehaviour.spinner refers to a Spinner, not to a Transform"},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        // Twelve spaces put the field one level below the MonoBehaviour line, which has eight, so
        // that it belongs to Show's component.
        ExpectRefused(std::string(kHead) + "            " + test.field + "\n",
                      {"test:10: " + test.error});
    }
}

TEST_F(DataBuilderScriptFieldsTest, ScriptsTheAssembliesCannotGiveAreReportedWithTheirLines)
{
    // Puts a plain text file where the builder looks for assemblies, so the last case meets a file
    // that exists but cannot be loaded.
    WriteTextFile(m_Folder / "Managed/Broken.dll", "not an assembly");
    struct Case
    {
        const char* name;
        const char* text;
        // Complete messages with their lines, since the mistake sits on a different line in each
        // case.
        std::vector<std::string> errors;
    };
    const Case cases[] = {
        {"class missing from its assembly",
         "assembly VektuDemo.dll\n    script VektuDemo.Spinner\n    script VektuDemo.Missing\n"
         "level L\n    gameobject A\n        MonoBehaviour VektuDemo.Missing\n",
         {"test:3: VektuDemo.dll has no class VektuDemo.Missing"}},
        {"class that is no script",
         "assembly VektuDemo.dll\n    script VektuDemo.Leg\nlevel L\n",
         {"test:2: VektuDemo.Leg derives from neither MonoBehaviour nor ScriptableObject"}},
        {"file that is no assembly",
         "assembly Broken.dll\n    script Broken.Thing\nlevel L\n",
         {"test:1: Managed/Broken.dll is not an assembly the script runtime loads"}},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        ExpectRefused(test.text, test.errors);
    }
}
} // namespace
