/*
 * Checks how the manager picks the levels of detail of its groups for a given camera and how
 * strongly neighbouring levels are faded. Each group has an index into the manager's data.
 * CalculateLODMasks fills one byte per index, in which bit n stands for level n, and the fade
 * queries then answer for the camera of that last calculation. Bias and maximum level are settings
 * of the shared manager, not of a group. The last test covers how indices change when groups are
 * removed.
 */
#include "Runtime/Camera/LODGroupManager.h"

#include "Runtime/Camera/CullingParameters.h"
#include "Runtime/Camera/LODGroup.h"
#include "Tests/Runtime/Camera/LODGroupTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
// The field of view whose camera factor 2 tan(fov / 2) is 1.
const float kUnitFactorFieldOfView = 2.0F * std::atan(0.5F) * 180.0F / 3.14159265F;

class LODGroupManagerTest : public LODGroupTestBase
{
protected:
    static LODGroupManager& Manager() { return GetLODGroupManager(); }
    // A camera at that distance along x from the origin.
    static CullingParameters PerspectiveAt(float distance)
    {
        CullingParameters parameters;
        // About 53.13 degrees. With a camera factor of 1 the distance can be compared directly
        // with the level ends, which keeps the numbers in the cases easy to follow.
        parameters.lodFieldOfView = kUnitFactorFieldOfView;
        parameters.lodPosition = Vector3f(distance, 0.0F, 0.0F);
        return parameters;
    }
    static CullingParameters Orthographic(float size)
    {
        CullingParameters parameters;
        parameters.isOrthographic = true;
        parameters.orthoSize = size;
        // Far away: an orthographic camera's distance does not count.
        parameters.lodPosition = Vector3f(1000.0F, 0.0F, 0.0F);
        return parameters;
    }
    uint8_t MaskOf(const LODGroup& group, const CullingParameters& parameters)
    {
        // The index is looked up on every call, because removing another group can change it.
        return Manager().CalculateLODMasks(parameters)[group.GetLODGroupManagerIndex()];
    }
};

TEST_F(LODGroupManagerTest, LevelsEndAtTheWorldSizeOverTheirHeight)
{
    LODGroup& group = MakeGroup("G", Levels({{}, {}, {}}));
    const LODGroupManager::LODSelectionData& data =
        Manager().GetSelectionData(group.GetLODGroupManagerIndex());
    // The ends are 1 / 0.6, 1 / 0.3 and 1 / 0.1, the group's size over the height of each level;
    // the last one squared gives the maximum of 100.
    EXPECT_NEAR(data.distances[0], 1.667F, 0.001F);
    EXPECT_NEAR(data.distances[1], 3.333F, 0.001F);
    EXPECT_NEAR(data.distances[2], 10.0F, 0.001F);
    EXPECT_NEAR(data.maxDistanceSqr, 100.0F, 0.001F);
    EXPECT_EQ(data.lodCount, 3);
    EXPECT_EQ(data.fadeDistance, 0.0F);
    EXPECT_EQ(CalculateLODDistance(0.25F, 2.0F), 8.0F);

    struct Case
    {
        const char* name;
        CullingParameters parameters;
        float bias;
        int maximumLevel;
        uint8_t mask;
    };
    // Each distance is scaled before it meets the ends 1.667, 3.333 and 10. At 2 units level 1 is
    // chosen, mask 2. Bias 2 turns 19 units into 9.5, still level 2, mask 4, and bias 0.5 turns 1
    // unit into 2, mask 2. Orthographic size 4 counts as 8 and gives mask 4, while size 6 counts
    // as 12, past the last end, and gives 0.
    const Case cases[] = {
        {"perspective, 1 unit", PerspectiveAt(1.0F), 1.0F, 0, 1},
        {"perspective, 2 units", PerspectiveAt(2.0F), 1.0F, 0, 2},
        {"perspective, 5 units", PerspectiveAt(5.0F), 1.0F, 0, 4},
        {"perspective, 11 units: nothing", PerspectiveAt(11.0F), 1.0F, 0, 0},
        // Bias 2 halves the factor: every level is kept twice as far.
        {"bias 2, 2 units", PerspectiveAt(2.0F), 2.0F, 0, 1},
        {"bias 2, 19 units", PerspectiveAt(19.0F), 2.0F, 0, 4},
        {"bias 0.5, 1 unit", PerspectiveAt(1.0F), 0.5F, 0, 2},
        // A bias of 0, which the quality settings allow, draws the coarsest level at any distance.
        {"bias 0, 1 unit", PerspectiveAt(1.0F), 0.0F, 0, 4},
        {"bias 0, 11 units", PerspectiveAt(11.0F), 0.0F, 0, 4},
        {"bias 0, maximum level 3", PerspectiveAt(1.0F), 0.0F, 3, 0},
        {"orthographic, bias 0", Orthographic(6.0F), 0.0F, 0, 4},
        // Levels below the maximum level are never drawn.
        {"maximum level 1, 1 unit", PerspectiveAt(1.0F), 1.0F, 1, 2},
        {"maximum level 2, 1 unit", PerspectiveAt(1.0F), 1.0F, 2, 4},
        {"maximum level 3, 1 unit", PerspectiveAt(1.0F), 1.0F, 3, 0},
        // Orthographic: twice the size stands in for the distance.
        {"orthographic size 0.5", Orthographic(0.5F), 1.0F, 0, 1},
        {"orthographic size 1", Orthographic(1.0F), 1.0F, 0, 2},
        {"orthographic size 4", Orthographic(4.0F), 1.0F, 0, 4},
        {"orthographic size 6", Orthographic(6.0F), 1.0F, 0, 0},
        {"orthographic, bias 2", Orthographic(1.0F), 2.0F, 0, 1},
        {"orthographic, maximum level 1", Orthographic(0.5F), 1.0F, 1, 2},
    };
    for (const Case& c : cases)
    {
        // Both settings stay in the manager from one case to the next, so each case sets both.
        Manager().SetLODBias(c.bias);
        Manager().SetMaximumLODLevel(c.maximumLevel);
        EXPECT_EQ(MaskOf(group, c.parameters), c.mask) << c.name;
        // The reserved entry is never evaluated.
        EXPECT_EQ(Manager().CalculateLODMasks(c.parameters)[0], 0) << c.name;
    }
}

// Inside the band before a level's end both levels are drawn: the leaving level fades out as the
// next fades in, and a renderer in both is not faded.
TEST_F(LODGroupManagerTest, TheTransitionBandCrossFadesNeighbouringLevels)
{
    StoredLODGroup stored = Levels({{}, {}, {}});
    // The band: 1 / (0.6 - 0.1) - 1 / 0.6 = 1/3.
    stored.transitionHeight = 0.1F;
    LODGroup& group = MakeGroup("G", stored);
    const int index = group.GetLODGroupManagerIndex();
    EXPECT_NEAR(Manager().GetSelectionData(index).fadeDistance, 1.0F / 3.0F, 0.0001F);

    struct Case
    {
        const char* name;
        CullingParameters parameters;
        uint8_t mask;
        float groupFade;
        // For renderers in level 0, level 1, both, and in no group.
        float fades[4];
    };
    const float band = 1.0F / 3.0F;
    const float end0 = 1.0F / 0.6F;
    // Level 0 ends at 1.667 and the band starts at 1.333. At 1.4 the fade is (1.667 - 1.4) / 0.333
    // = 0.8, so level 0 is drawn at 0.8 and level 1 at 0.2. Orthographic size 0.75 counts as 1.5,
    // which gives 0.5 for both.
    const float inside = (end0 - 1.4F) / band;
    const float orthoInside = (end0 - 1.5F) / band;
    // An unfaded renderer reports 0.999 while an unfaded group reports 1. The tolerance of 0.0001
    // is tight enough to tell the two apart.
    const Case cases[] = {
        {"well before the band", PerspectiveAt(1.0F), 1, 1.0F, {0.999F, 0.0F, 0.999F, 0.999F}},
        {"inside the band",
         PerspectiveAt(1.4F),
         3,
         inside,
         {inside, 1.0F - inside, 0.999F, 0.999F}},
        {"past level 0", PerspectiveAt(2.0F), 2, 1.0F, {0.0F, 0.999F, 0.999F, 0.999F}},
        {"orthographic inside the band",
         Orthographic(0.75F),
         3,
         orthoInside,
         {orthoInside, 1.0F - orthoInside, 0.999F, 0.999F}},
    };
    // In the same order as the fades of a case: level 0, level 1, both, none.
    const uint32_t rendererMasks[] = {1, 2, 3, 0};
    for (const Case& c : cases)
    {
        // This check must come before the fade checks: it runs the calculation for the case's
        // camera, and the fade queries take no camera of their own.
        EXPECT_EQ(MaskOf(group, c.parameters), c.mask) << c.name;
        EXPECT_NEAR(Manager().GetLODFadeOfGroup(index), c.groupFade, 0.0001F) << c.name;
        for (int r = 0; r < 4; ++r)
            EXPECT_NEAR(Manager().CalculateLODFade(index, rendererMasks[r]), c.fades[r], 0.0001F)
                << c.name << ", renderer mask " << rendererMasks[r];
    }
}

// At or above the first level's height the band would be infinite or negative: no cross-fade.
TEST_F(LODGroupManagerTest, ATransitionHeightAtOrAboveTheFirstLevelGivesNoBand)
{
    // At 0.6 the band's formula would divide by zero, and at 0.9 it would give a negative width. A
    // height of 0.00001 would give a band of about 0.00003, which counts as none.
    for (float transition : {0.0F, 0.00001F, 0.6F, 0.9F})
    {
        StoredLODGroup stored = Levels({{}, {}});
        stored.transitionHeight = transition;
        LODGroup& group = MakeGroup("G", stored);
        const int index = group.GetLODGroupManagerIndex();
        EXPECT_EQ(Manager().GetSelectionData(index).fadeDistance, 0.0F) << transition;
        // 1.6 lies just before the end of level 0 at 1.667, where even a narrow band would add
        // level 1 to the mask.
        EXPECT_EQ(MaskOf(group, PerspectiveAt(1.6F)), 1) << transition;
        EXPECT_EQ(Manager().GetLODFadeOfGroup(index), 1.0F) << transition;
        group.UpdateEnabledState(false);
    }
}

TEST_F(LODGroupManagerTest, AGroupWithoutLevelsShowsNothing)
{
    LODGroup& group = MakeGroup("G", StoredLODGroup());
    const LODGroupManager::LODSelectionData& data =
        Manager().GetSelectionData(group.GetLODGroupManagerIndex());
    EXPECT_EQ(data.lodCount, 0);
    EXPECT_EQ(data.maxDistanceSqr, 0.0F);
    // Distance 0 is the edge case, since it equals the stored maximum of 0; the group must still
    // show nothing.
    EXPECT_EQ(MaskOf(group, PerspectiveAt(0.0F)), 0);
    EXPECT_EQ(MaskOf(group, Orthographic(0.1F)), 0);
}

TEST_F(LODGroupManagerTest, RemovingAGroupFromTheMiddleMovesTheLastIntoItsIndex)
{
    LODGroup& a = MakeGroup("A", Levels({{}}));
    LODGroup& b = MakeGroup("B", Levels({{}, {}}));
    LODGroup& c = MakeGroup("C", Levels({{}, {}, {}}));
    // Index 0 is the reserved entry, so the three groups get 1, 2 and 3.
    ASSERT_EQ(c.GetLODGroupManagerIndex(), 3);
    Manager().RemoveLODGroup(a);
    EXPECT_EQ(a.GetLODGroupManagerIndex(), -1);
    EXPECT_EQ(c.GetLODGroupManagerIndex(), 1);
    EXPECT_EQ(b.GetLODGroupManagerIndex(), 2);
    // The count includes the reserved entry: two groups are left, and the count is 3.
    EXPECT_EQ(Manager().GetLODGroupCount(), 3);
    // The whole entry has to move with the group, not just the index the group remembers.
    EXPECT_EQ(Manager().GetSelectionData(1).lodGroup, &c);
    EXPECT_EQ(Manager().GetSelectionData(1).lodCount, 3);
    // B now holds the last index, so nothing has to move into its place and C stays at 1.
    Manager().RemoveLODGroup(b);
    EXPECT_EQ(Manager().GetLODGroupCount(), 2);
    EXPECT_EQ(c.GetLODGroupManagerIndex(), 1);
}
} // namespace
