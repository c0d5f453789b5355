// The navigation level's baked mesh and its navigator's agent, read back from the built demo.
#include "External/Walkmesh/NavMeshQueryFilter.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/NavMesh/NavMesh.h"
#include "Runtime/NavMesh/NavMeshAgent.h"
#include "Runtime/NavMesh/NavMeshSettings.h"
#include "Tests/Support/Demo/DemoLevelLoading.h"
#include "Tests/Support/Runtime/HeadlessGfxDevice.h"
#include "Tests/Support/Runtime/ObjectModelForTests.h"

#include <gtest/gtest.h>

namespace
{
// Loads the navigation level and checks what its baked mesh and its agent are good for at run
// time. One test asks the mesh for a path between two points on either side of the wall and looks
// at where the path bends; the other checks that the agent came up placed on the mesh with its
// expected settings. Both depend on SetUp having loaded the level, since the settings and the
// navigator are looked up among the loaded objects.
class DemoNavigationTest : public testing::Test
{
protected:
    static void SetUpTestSuite() { InitializeObjectModelForTests(); }

    void SetUp() override
    {
        ASSERT_TRUE(m_Headless.IsOpen());
        m_Loading.Open();
        m_Loading.LoadLevel("level2", "sharedassets3.assets", 3);
    }
    void TearDown() override { m_Loading.Close(); }

    HeadlessGfxDevice m_Headless{32, 32};
    DemoLevelLoading m_Loading;
};

TEST_F(DemoNavigationTest, ThePathAcrossTheLevelGoesRoundTheWall)
{
    NavMeshSettings* settings = GetNavMeshSettingsPtr();
    ASSERT_NE(settings, nullptr);
    NavMesh* mesh = settings->GetNavMesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_STREQ(mesh->GetName(), "Navigation NavMesh");
    NavMeshPath path;
    // Every include bit is set, so no polygon is left out for its flags.
    const wmQueryFilter filter = wmQueryFilter::createFilterForIncludeFlags(0xffffffff);
    ASSERT_GT(mesh->CalculatePolygonPath(Vector3f(-4, 0, 0), Vector3f(4, 0, 0), filter, &path), 0);
    EXPECT_EQ(path.pathStatus, kPathComplete);
    Vector3f corners[16];
    // The corners include the start and the end, so a straight path would give two; a third means
    // at least one bend.
    const int count = mesh->CalculatePathCorners(path, corners, 16);
    ASSERT_GE(count, 3);
    bool passesAnEnd = false;
    // The first and last corners are skipped because they are the end points, both at z = 0. A
    // bend at z of 2.4 or more, or of -3.4 or less, lies beyond one of the wall's ends.
    for (int i = 1; i < count - 1; ++i)
        passesAnEnd |= corners[i].z >= 2.4F || corners[i].z <= -3.4F;
    EXPECT_TRUE(passesAnEnd);
}

TEST_F(DemoNavigationTest, TheNavigatorsAgentJoinsTheLevelsMeshWithTheDefaults)
{
    Vektu::GameObject* navigator = FindLoadedGameObject("Navigator");
    ASSERT_NE(navigator, nullptr);
    NavMeshAgent* agent = navigator->QueryComponentT<NavMeshAgent>();
    ASSERT_NE(agent, nullptr);
    EXPECT_EQ(navigator->GetComponentT<Transform>().GetPosition(), Vector3f(-4, 0, 0));
    EXPECT_EQ(agent->GetRadius(), 0.5F);
    EXPECT_EQ(agent->GetSpeed(), 3.5F);
    EXPECT_EQ(agent->GetObstacleAvoidanceType(), 4);
    EXPECT_EQ(agent->GetWalkableMask(), 0xFFFFFFFFU);
    // The level's settings set the crowd up before its objects woke.
    ASSERT_TRUE(agent->IsPlaced());
    // Nothing has sent the agent anywhere, so its destination is the place where it stands.
    EXPECT_EQ(agent->GetDestination(), Vector3f(-4, 0, 0));
}
} // namespace
