// The real player on a data folder whose script components' fields, prefab and resources a
// description sets: each script sees its values when it wakes and finds the resources by path.
#include "Tests/Support/Core/PlayerRun.h"
#include "Tests/Support/Core/TemporaryFolder.h"
#include "Tests/Support/Demo/DemoDataFolder.h"

#include <gtest/gtest.h>

namespace
{
// Describes a level whose scripts print the fields they were given, then checks the player's
// output against those values. The fields cover plain values, enums, lists, nested structures and
// references to an asset, a game object, a component and a prefab. The resource script looks up
// what the description stored under paths, and the quitting script ends the run.
const char kDescription[] = R"(assembly VektuDemo.dll
    script VektuDemo.FieldShow
    script VektuDemo.Spinner
    script VektuDemo.ResourceLister
    script VektuDemo.Quitter

asset Material "Paint"
prefab "Rifle"
    MonoBehaviour VektuDemo.Spinner
        speed = 3.5
resource "Weapons/Rifle" = @"Rifle"
resource "Weapons/Paint" = @"Paint"

level Range
    gameobject "Target"
        Transform
            m_LocalPosition = 1 2 3
        MonoBehaviour VektuDemo.Spinner
            speed = 2
    gameobject "Show"
        MonoBehaviour VektuDemo.FieldShow
            count = 7
            flag = true
            title = "shown"
            spot = 1 2 3
            tint = 1 0.5 0 1
            mask = 5
            pace = Sprint
            words = ["one", "two"]
            paces = [Walk, Run]
            route.first = "start" 1.5 Walk
            detours = ["mud" 7 Sprint]
            material = @"Paint"
            place = @"Target"
            spinner = @"Target"
            prefab = @"Rifle"
    gameobject "Lister"
        MonoBehaviour VektuDemo.ResourceLister
            path = "weapons/RIFLE"
            folder = "Weapons"
    gameobject "Quitter"
        MonoBehaviour VektuDemo.Quitter
)";

TEST(DataBuilderScriptFieldsTest, ThePlayersScriptsSeeTheirDescribedFieldsAndFindTheResources)
{
    TemporaryFolder bundle;
    BuildDataFolderForTests(bundle, "Range.vdata", kDescription);
    if (HasFatalFailure())
        return;
    // No frame limit is passed, so the run ends when the level's Quitter asks for it.
    const PlayerRun run = RunPlayerForTests(bundle.Path(), nullptr);
    EXPECT_EQ(run.exitStatus, 0) << run.output;
    // Checks the order as well as the text. The description sets just route.first, so the rest of
    // route prints as 0 and an empty list. The spinner reads 2, the speed of the level's Target,
    // not the 3.5 of the Rifle prefab. The path "weapons/RIFLE" finds "Weapons/Rifle", so case
    // does not matter, and the folder holds 2 because Rifle and Paint are both stored under
    // Weapons.
    EXPECT_TRUE(PrintedInOrder(
        run.output,
        {"FieldShow: count = 7\n", "FieldShow: flag = true\n", "FieldShow: title = shown\n",
         "FieldShow: spot = 1 2 3\n", "FieldShow: tint = 1 0.5 0 1\n", "FieldShow: mask = 5\n",
         "FieldShow: pace = Sprint\n", "FieldShow: words = [one, two]\n",
         "FieldShow: paces = [Walk, Run]\n", "FieldShow: route = 0 (start 1.5 Walk) []\n",
         "FieldShow: detours = [(mud 7 Sprint)]\n", "FieldShow: material = Paint\n",
         "FieldShow: place = Target at 1 2 3\n", "FieldShow: spinner = Target spinning at 2\n",
         "FieldShow: prefab = Rifle\n",
         "ResourceLister: weapons/RIFLE loads Rifle, Weapons "
         "holds 2\n"}))
        << run.output;
    // A script exception need not change the exit status, so the output is searched for one too.
    EXPECT_EQ(run.output.find("Exception"), std::string::npos) << run.output;
}
} // namespace
