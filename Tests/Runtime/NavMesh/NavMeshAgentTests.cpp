/*
 * Exercises a navigation agent component against a live crowd: settings, joining and leaving the
 * mesh, walking, paths, off-mesh links and the traffic between transform and simulation. The
 * fixture loads a small generated mesh, creates agents and drives time and the navigation manager
 * in fixed steps, so the tests can compare what the component reports with what its crowd entry
 * holds. An agent joins as it is added to a positioned object, which is why a level has to be
 * loaded first. Some tests call the agent's own update directly, to see a state before the
 * manager's next update changes it. Agents on no game object cover the behaviour of a component
 * that never joined.
 */
#include "Runtime/NavMesh/NavMeshAgent.h"

#include "External/Walkmesh/Crowd.h"
#include "External/Walkmesh/NavMesh.h"
#include "External/Walkmesh/NavMeshQuery.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Filters/MeshFilter.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/RotationConversion.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/NavMesh/NavMeshLayers.h"
#include "Runtime/NavMesh/NavMeshManager.h"
#include "Runtime/NavMesh/NavMeshSettings.h"
#include "Runtime/NavMesh/OffMeshLink.h"
#include "Tests/Runtime/BaseClasses/ObjectTransfers.h"
#include "Tests/Runtime/Misc/SettingsTestSupport.h"
#include "Tests/Runtime/NavMesh/NavigationTestSupport.h"
#include "Tests/Support/Core/LogCapture.h"
#include "Tests/Support/Runtime/MeshForTests.h"
#include "Tools/NavMeshTileWriter/NavMeshFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace
{
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInfinity = std::numeric_limits<float>::infinity();

// The pointer is dereferenced unchecked, so the callers load a level before they come here.
wmCrowd& Crowd()
{
    return *GetNavMeshManager().GetInternalCrowdManager();
}

// Needs a placed agent, since the index comes from joining. The result refers to the crowd's own
// entry, so a reference kept across later calls shows their effects.
const wmCrowdAgent& CrowdAgentOf(const NavMeshAgent& agent)
{
    return *Crowd().getAgent(agent.GetCrowdAgentIndex());
}

Vector3f Position(const float* v)
{
    return Vector3f(v[0], v[1], v[2]);
}

// The first four bytes equal to the float's, replaced by the other float's.
void ReplaceFloat(dynamic_array<unsigned char>* bytes, float marker, float replacement)
{
    // Every byte offset is tried, not just multiples of four. Writing the bound as i + 4 <= size
    // keeps a record shorter than four bytes out of the loop, where size - 4 would wrap round to a
    // huge unsigned number.
    for (size_t i = 0; i + 4 <= bytes->size(); ++i)
        if (std::memcmp(bytes->data() + i, &marker, 4) == 0)
        {
            // Ending at the first match means a marker must differ from everything stored before
            // its field, or the wrong bytes are replaced.
            std::memcpy(bytes->data() + i, &replacement, 4);
            return;
        }
    // A marker that isn't found fails the test here. Otherwise an unchanged record could pass for
    // one that was repaired.
    ADD_FAILURE() << "no marker " << marker;
}
} // namespace

class NavMeshAgentTest : public NavigationTest
{
protected:
    void SetUp() override
    {
        NavigationTest::SetUp();
        TimeManager& time = GetTimeManager();
        // The capture rate ties the time step to the number of updates and not to the wall clock,
        // which makes walked distances and turned angles repeatable.
        time.SetCaptureFramerate(30);
        time.SetTimeScale(1);
    }

    void TearDown() override
    {
        // Some tests destroy their objects themselves, so IDs are kept and looked up again here. A
        // lookup that yields null, or an object of another type, fails the cast and is skipped.
        for (int id : m_Objects)
            if (Vektu::GameObject* gameObject =
                    dynamic_cast<Vektu::GameObject*>(Object::IDToPointer(id)))
                DestroyGameObjectHierarchy(*gameObject);
        // The time manager outlives the test, so the fixed rate is taken off again before the base
        // fixture cleans up.
        GetTimeManager().SetCaptureFramerate(0);
        NavigationTest::TearDown();
    }

    // A level of the mesh: the asset, its settings and the crowd on it.
    NavMesh* LoadLevel(const NavMeshTileWriterInput& input)
    {
        // The writer's output is kept beside the mesh because the link tests take their off-mesh
        // polygon reference from it.
        m_Mesh = NewNavMesh(input, &m_Written);
        InstallSettings(m_Mesh);
        return m_Mesh;
    }

    Vektu::GameObject& NewObject(const Vector3f& position, const Vector3f& scale = Vector3f::one)
    {
        Vektu::GameObject& gameObject = CreateGameObject("Agent", "Transform", nullptr);
        m_Objects.push_back(gameObject.GetInstanceID());
        Transform& transform = gameObject.GetComponentT<Transform>();
        // Position and scale must be in place before NewAgent adds the component: joining uses the
        // position for its search and the scale for the crowd's radius and height.
        transform.SetPosition(position);
        transform.SetLocalScale(scale);
        return gameObject;
    }

    // An agent joining at the position as a script's AddComponent makes it.
    NavMeshAgent& NewAgent(const Vector3f& position, const Vector3f& scale = Vector3f::one)
    {
        Vektu::GameObject& gameObject = NewObject(position, scale);
        // Adding the component makes it try to join at once. A failed attempt still returns the
        // component, only unplaced, so tests that need a placed agent check IsPlaced.
        return *static_cast<NavMeshAgent*>(AddComponent(gameObject, "NavMeshAgent", nullptr));
    }

    // An agent on no game object, as a loaded record before its object: never placed.
    NavMeshAgent& LooseAgent()
    {
        // Without a game object there is no transform to join at, so this agent stays unplaced
        // even when a level is loaded. Reset comes before AwakeFromLoad, so the awake step works
        // on defaults.
        NavMeshAgent* agent = static_cast<NavMeshAgent*>(
            Object::Produce(ClassID(NavMeshAgent), 0, kMemBaseObject, kCreateOnMainThread));
        Adopt(agent);
        agent->Reset();
        agent->AwakeFromLoad(kDidLoadFromDisk);
        return *agent;
    }

    // Frames of 1/30 s through the navigation manager.
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            // Time advances first, so the navigation update that follows works with the new step.
            GetTimeManager().Update();
            GetNavMeshManager().Update();
        }
    }

    // The condition is tested before each frame, so nothing runs if it already holds, and once
    // more after the loop, so the last frame counts too. It may be called twice in the same state
    // and should have no side effects. With 200 frames the limit is about 6.7 simulated seconds.
    bool FramesUntil(const std::function<bool()>& done, int maxFrames)
    {
        for (int i = 0; i < maxFrames && !done(); ++i)
            Frames(1);
        return done();
    }

    // Null until LoadLevel runs.
    NavMesh* m_Mesh = nullptr;
    NavMeshWriterOutput m_Written;
    std::vector<int> m_Objects;
};

// Fixes the defaults, then the stored layout, then what a write and read carries over.
TEST_F(NavMeshAgentTest, DefaultsAndStoredRecord)
{
    NavMeshAgent& agent = LooseAgent();
    EXPECT_EQ(agent.GetRadius(), 0.5F);
    EXPECT_EQ(agent.GetHeight(), 2);
    EXPECT_EQ(agent.GetSpeed(), 3.5F);
    EXPECT_EQ(agent.GetAngularSpeed(), 120);
    EXPECT_EQ(agent.GetAcceleration(), 8);
    EXPECT_EQ(agent.GetStoppingDistance(), 0);
    EXPECT_EQ(agent.GetBaseOffset(), 0);
    // All 32 bits are set, so no layer is excluded.
    EXPECT_EQ(agent.GetWalkableMask(), 0xFFFFFFFFU);
    EXPECT_EQ(agent.GetObstacleAvoidanceType(), 4);
    EXPECT_TRUE(agent.GetUpdatePosition());
    EXPECT_TRUE(agent.GetUpdateRotation());
    EXPECT_TRUE(agent.GetAutoTraverseOffMeshLink());
    EXPECT_TRUE(agent.GetAutoRepath());
    EXPECT_FALSE(agent.IsPlaced());
    EXPECT_EQ(agent.GetTargetPolygonRef(), NavMeshAgent::kNoPolygon);
    // An agent that never joined has no destination and reports infinity, which can't be mistaken
    // for a point on a mesh.
    EXPECT_EQ(agent.GetDestination(), Vector3f::infinityVec);

    const TypeTree tree = DescribeValue(agent);
    EXPECT_EQ(tree.m_TypeName, "NavMeshAgent");
    // Names, types and order all count here, because a stored record is read back by them. The
    // next test also relies on the avoidance type being the last four bytes.
    EXPECT_EQ(FieldLines(tree),
              (std::vector<std::string>{"m_GameObject PPtr<GameObject>", "m_Enabled bool align",
                                        "m_Radius float", "m_Speed float", "m_Acceleration float",
                                        "m_AngularSpeed float", "m_StoppingDistance float",
                                        "m_AutoTraverseOffMeshLink bool", "m_AutoRepath bool align",
                                        "m_Height float", "m_BaseOffset float",
                                        "m_WalkableMask UInt32", "m_ObstacleAvoidanceType int"}));

    // The two update switches are not stored: a loaded agent starts with both on.
    agent.SetUpdatePosition(false);
    agent.SetUpdateRotation(false);
    agent.SetSpeed(5);
    NavMeshAgent& copy = LooseAgent();
    // The speed of 5 shows that the record was really read, so the two switches being on can't be
    // explained by a read that did nothing.
    ReadObject(copy, WriteObject(agent));
    EXPECT_EQ(copy.GetSpeed(), 5);
    EXPECT_TRUE(copy.GetUpdatePosition());
    EXPECT_TRUE(copy.GetUpdateRotation());
}

// Reading and checking are separate steps: the record goes in as it stands, and AwakeFromLoad then
// replaces what can't be used. The test writes a good record, damages it byte by byte and loads
// it.
TEST_F(NavMeshAgentTest, StoredSettingsThatAreNotUsableTakeTheDefaults)
{
    NavMeshAgent& agent = LooseAgent();
    // The seven float values differ from one another and from the defaults, so ReplaceFloat finds
    // the right field and a default read later must come from the repair.
    agent.SetRadius(1.25F);
    agent.SetSpeed(3.25F);
    agent.SetAcceleration(7.25F);
    agent.SetAngularSpeed(110.25F);
    agent.SetStoppingDistance(0.75F);
    agent.SetHeight(2.25F);
    agent.SetBaseOffset(0.625F);
    agent.SetObstacleAvoidanceType(3);
    dynamic_array<unsigned char> bytes = WriteObject(agent);
    ReplaceFloat(&bytes, 1.25F, kNaN);
    ReplaceFloat(&bytes, 3.25F, kInfinity);
    ReplaceFloat(&bytes, 7.25F, -kInfinity);
    ReplaceFloat(&bytes, 110.25F, kNaN);
    ReplaceFloat(&bytes, 0.75F, kNaN);
    ReplaceFloat(&bytes, 2.25F, kInfinity);
    ReplaceFloat(&bytes, 0.625F, kNaN);
    const int32_t badType = 200;
    // The avoidance type is the record's last field, an int, so it starts four bytes before the
    // end.
    std::memcpy(bytes.data() + bytes.size() - 4, &badType, 4);

    NavMeshAgent& loaded = LooseAgent();
    ReadObject(loaded, bytes);
    // The bad type is still there after the read, which proves that the 4 expected below comes
    // from AwakeFromLoad.
    ASSERT_EQ(loaded.GetObstacleAvoidanceType(), 200);
    loaded.AwakeFromLoad(kDidLoadFromDisk);
    EXPECT_EQ(loaded.GetRadius(), 0.5F);
    EXPECT_EQ(loaded.GetSpeed(), 3.5F);
    EXPECT_EQ(loaded.GetAcceleration(), 8);
    EXPECT_EQ(loaded.GetAngularSpeed(), 120);
    EXPECT_EQ(loaded.GetStoppingDistance(), 0);
    EXPECT_EQ(loaded.GetHeight(), 2);
    EXPECT_EQ(loaded.GetBaseOffset(), 0);
    EXPECT_EQ(loaded.GetObstacleAvoidanceType(), 4);
}

// Runs the same refusals on a placed and a loose agent, because a setter on a placed agent also
// has to pass its value on to the crowd.
TEST_F(NavMeshAgentTest, SettersRefuseValuesThatAreNotUsable)
{
    LoadLevel(FlatTileFixture());
    NavMeshAgent& placed = NewAgent(Vector3f(2, 0, 2));
    ASSERT_TRUE(placed.IsPlaced());
    NavMeshAgent& loose = LooseAgent();
    struct Case
    {
        const char* name;
        std::function<void(NavMeshAgent&, float)> set;
        std::function<float(const NavMeshAgent&)> get;
    };
    // Each member function pointer becomes a function that takes the agent as its first argument,
    // so one loop can drive every setter with its getter.
    const Case cases[] = {
        {"radius", &NavMeshAgent::SetRadius, &NavMeshAgent::GetRadius},
        {"height", &NavMeshAgent::SetHeight, &NavMeshAgent::GetHeight},
        {"speed", &NavMeshAgent::SetSpeed, &NavMeshAgent::GetSpeed},
        {"acceleration", &NavMeshAgent::SetAcceleration, &NavMeshAgent::GetAcceleration},
        {"angular speed", &NavMeshAgent::SetAngularSpeed, &NavMeshAgent::GetAngularSpeed},
        {"stopping distance", &NavMeshAgent::SetStoppingDistance,
         &NavMeshAgent::GetStoppingDistance},
        {"base offset", &NavMeshAgent::SetBaseOffset, &NavMeshAgent::GetBaseOffset},
    };
    for (NavMeshAgent* agent : {&placed, &loose})
        for (const Case& c : cases)
        {
            // A good value goes in first. If a bad one were stored, or replaced by a default, the
            // getter would no longer give 0.25.
            c.set(*agent, 0.25F);
            for (float bad : {kNaN, kInfinity, -kInfinity})
            {
                // Only NaN is tried on speed. That setter limits large values instead of refusing
                // them, as ParametersFollowTheScaleAndTheSettings shows with 1e20 becoming 1e15.
                if (std::string(c.name) == "speed" && std::isinf(bad))
                    continue;
                c.set(*agent, bad);
                // NaN equals nothing, itself included, so this comparison also fails if a NaN got
                // through.
                EXPECT_EQ(c.get(*agent), 0.25F) << c.name << " " << bad;
            }
        }
    // Within the crowd the radius stayed a number.
    EXPECT_FLOAT_EQ(CrowdAgentOf(placed).params.radius, 0.25F);

    // An avoidance type outside the crowd's eight levels never reaches it.
    for (int type : {-1, 8, 255, 1 << 20})
    {
        // The values sit just outside both ends and far beyond. 1 << 20 has a zero low byte, so a
        // range check made after narrowing to a byte would take it for level 0.
        placed.SetObstacleAvoidanceType(type);
        EXPECT_EQ(placed.GetObstacleAvoidanceType(), 4) << type;
        EXPECT_EQ(CrowdAgentOf(placed).params.obstacleAvoidanceType, 4) << type;
    }
    // 7 is the highest of the eight levels, so it must pass and reach the crowd.
    placed.SetObstacleAvoidanceType(7);
    EXPECT_EQ(CrowdAgentOf(placed).params.obstacleAvoidanceType, 7);
}

// A failed join logs one message that gives the cause, and the agent then stays unplaced until
// something makes it try again.
TEST_F(NavMeshAgentTest, JoiningNeedsAMeshAndAPolygonNearby)
{
    struct Case
    {
        const char* name;
        bool mesh;
        Vector3f position;
        const char* message;
    };
    // The order matters: the level loaded for the second case stays, so the case without a mesh
    // has to come first.
    const Case cases[] = {
        {"no mesh", false, Vector3f(2, 0, 2),
         "Failed to create agent because there is no valid NavMesh"},
        // The crowd searches 10 m about the point; the tile ends at x = 10.
        {"too far", true, Vector3f(25, 0, 2),
         "Failed to create agent because it is not close enough to the NavMesh"},
    };
    for (const Case& c : cases)
    {
        if (c.mesh)
            LoadLevel(FlatTileFixture());
        // Capturing starts after the level is loaded, so the single message counted below belongs
        // to the join.
        LogCapture log;
        NavMeshAgent& agent = NewAgent(c.position);
        EXPECT_FALSE(agent.IsPlaced()) << c.name;
        ASSERT_EQ(log.Messages().size(), 1U) << c.name << log.Console();
        EXPECT_EQ(log.Messages()[0].text, c.message);
        EXPECT_NE(log.Console().find("NavMeshAgent"), std::string::npos) << log.Console();

        // Not retried by itself; guarded operations say so.
        log.Clear();
        // The log was cleared before these frames, so the one message found afterwards is from
        // SetDestination. The updates neither joined the agent nor complained again.
        Frames(2);
        EXPECT_FALSE(agent.SetDestination(Vector3f(1, 0, 1)));
        ASSERT_EQ(log.Messages().size(), 1U) << c.name;
        EXPECT_EQ(log.Messages()[0].text, "\"SetDestination\" can only be called on an active "
                                          "agent that has been placed on a NavMesh.");
    }

    // Enabling again retries: moved within reach it joins.
    NavMeshAgent& agent = NewAgent(Vector3f(25, 0, 2));
    // x = 12 is 2 m past the tile's edge at 10 and inside the 10 m search, while 25 was 15 m past
    // it. The move is made while the agent is disabled, so it is the enabling that joins it.
    agent.SetEnabled(false);
    agent.GetGameObject()->GetComponentT<Transform>().SetPosition(Vector3f(12, 0.3F, 2));
    agent.SetEnabled(true);
    EXPECT_TRUE(agent.IsPlaced());
}

// Joining puts the agent on the surface: the height of 0.4 becomes 0 in both the crowd position
// and the destination.
TEST_F(NavMeshAgentTest, AJoiningAgentTakesTheSnappedPointTheLayerCostsAndAFreshYaw)
{
    LoadLevel(FlatTileFixture());
    // The cost is changed before the agent exists, because joining is when it takes its costs from
    // the table.
    m_Layers->SetLayerCost(3, 6);
    NavMeshAgent& agent = NewAgent(Vector3f(2, 0.4F, 7));
    ASSERT_TRUE(agent.IsPlaced());
    const wmCrowdAgent& crowdAgent = CrowdAgentOf(agent);
    EXPECT_EQ(crowdAgent.params.userData, &agent);
    EXPECT_EQ(Position(crowdAgent.npos), Vector3f(2, 0, 7));
    EXPECT_EQ(agent.GetDestination(), Vector3f(2, 0, 7));
    // The target polygon of an agent that hasn't been sent anywhere is the one it stands on.
    EXPECT_EQ(agent.GetTargetPolygonRef(), crowdAgent.corridor.getFirstPoly());
    EXPECT_NE(agent.GetTargetPolygonRef(), 0U);
    // Infinity marks a yaw that no update has worked out yet. It can't be confused with a real
    // angle such as 0.
    EXPECT_EQ(agent.GetCurrentYaw(), kInfinity);
    EXPECT_EQ(agent.GetLayerCost(3), 6);
    EXPECT_EQ(agent.GetLayerCost(2), 2);
    EXPECT_EQ(agent.GetLayerCost(5), 1);
    // The agent's own costs leave the table alone.
    agent.SetLayerCost(5, 9);
    EXPECT_EQ(agent.GetLayerCost(5), 9);
    EXPECT_EQ(m_Layers->GetLayerCost(5), 1);
}

// Each way of leaving has to free the crowd entry, because its user data points back at the
// component.
TEST_F(NavMeshAgentTest, AgentsLeaveOnDisableDeactivationDestructionAndWithTheMesh)
{
    NavMesh* mesh = LoadLevel(FlatTileFixture());
    // Entries of the crowd can be inactive, so the flags are added up instead of trusting the
    // agent count.
    auto activeAgents = []
    {
        int active = 0;
        for (int i = 0; i < Crowd().getAgentCount(); ++i)
            active += Crowd().getAgent(i)->active;
        return active;
    };
    NavMeshAgent& disabled = NewAgent(Vector3f(1, 0, 1));
    NavMeshAgent& deactivated = NewAgent(Vector3f(3, 0, 1));
    NavMeshAgent& destroyed = NewAgent(Vector3f(5, 0, 1));
    NavMeshAgent& withMesh = NewAgent(Vector3f(7, 0, 1));
    ASSERT_EQ(activeAgents(), 4);

    disabled.SetEnabled(false);
    EXPECT_FALSE(disabled.IsPlaced());
    EXPECT_EQ(disabled.GetTargetPolygonRef(), NavMeshAgent::kNoPolygon);
    deactivated.GetGameObject()->SetActiveRecursively(false);
    EXPECT_FALSE(deactivated.IsPlaced());
    DestroyGameObjectHierarchy(*destroyed.GetGameObject());
    // Four joined, and disabling, deactivating and destroying took one away each, which leaves
    // withMesh.
    EXPECT_EQ(activeAgents(), 1);
    // Taken off its game object and destroyed without a deactivation, the component leaves no
    // crowd agent behind whose user data names freed memory.
    NavMeshAgent& alone = NewAgent(Vector3f(9, 0, 1));
    ASSERT_EQ(activeAgents(), 2);
    Vektu::GameObject& owner = *alone.GetGameObject();
    // The agent was added last, so it has the highest component index. The owner is fetched
    // beforehand because a component that has been removed can't be asked for it.
    owner.RemoveComponentAtIndex(owner.GetComponentCount() - 1);
    DestroySingleObject(&alone);
    EXPECT_EQ(activeAgents(), 1);
    // A frame after the destruction lets the crowd run over its entries, at a time when a leftover
    // one would hold a dangling pointer.
    Frames(1);
    // Activating joins the agent again without any other call. It is switched off once more so
    // that withMesh is the only one left when the mesh goes.
    deactivated.GetGameObject()->SetActiveRecursively(true);
    EXPECT_TRUE(deactivated.IsPlaced());
    deactivated.GetGameObject()->SetActiveRecursively(false);
    EXPECT_EQ(activeAgents(), 1);

    // Cleaning up the mesh takes its agents off the crowd, so from here on the test asks the
    // component and not the crowd.
    mesh->Cleanup();
    EXPECT_FALSE(withMesh.IsPlaced());
    // Disabling afterwards finds nothing to remove.
    withMesh.SetEnabled(false);
    EXPECT_FALSE(withMesh.IsPlaced());
}

// The crowd works with scaled sizes, while the component keeps its settings unscaled.
TEST_F(NavMeshAgentTest, ParametersFollowTheScaleAndTheSettings)
{
    LoadLevel(FlatTileFixture());
    NavMeshAgent& scaled = NewAgent(Vector3f(2, 0, 2), Vector3f(2, 3, 0.5F));
    ASSERT_TRUE(scaled.IsPlaced());
    // The larger of the x and z scales counts for the radius: 0.5 * max(2, 0.5) = 1. The y scale
    // counts for the height: 2 * 3 = 6.
    EXPECT_FLOAT_EQ(CrowdAgentOf(scaled).params.radius, 1.0F);
    EXPECT_FLOAT_EQ(CrowdAgentOf(scaled).params.height, 6.0F);

    // Scaling the transform refills the parameters.
    scaled.GetGameObject()->GetComponentT<Transform>().SetLocalScale(Vector3f(0.5F, 0, 1));
    // Here z is the larger horizontal scale, so the radius is 0.5 * max(0.5, 1) = 0.5.
    EXPECT_FLOAT_EQ(CrowdAgentOf(scaled).params.radius, 0.5F);
    // A y scale of 0 would give a height of 0, so a small positive minimum takes its place.
    EXPECT_FLOAT_EQ(CrowdAgentOf(scaled).params.height, 0.00001F);

    NavMeshAgent& agent = NewAgent(Vector3f(7, 0, 7));
    for (float speed : {1e20F, -1e20F})
    {
        agent.SetSpeed(speed);
        // The limit applies to the size and keeps the sign, so -1e20 becomes -1e15. The getter and
        // the crowd both see the limited value.
        EXPECT_EQ(agent.GetSpeed(), std::copysign(1e15F, speed));
        EXPECT_EQ(CrowdAgentOf(agent).params.maxSpeed, std::copysign(1e15F, speed));
    }

    struct FlagCase
    {
        int type;
        bool traverse;
        unsigned char flags;
    };
    // The flags are sums: 28 is present in every case, an avoidance type other than 0 adds 2 and
    // automatic traversal adds 32. With both, 28 + 2 + 32 = 62.
    const FlagCase flagCases[] = {{0, false, 28}, {0, true, 60}, {3, false, 30}, {3, true, 62}};
    for (const FlagCase& c : flagCases)
    {
        agent.SetObstacleAvoidanceType(c.type);
        agent.SetAutoTraverseOffMeshLink(c.traverse);
        EXPECT_EQ(CrowdAgentOf(agent).params.updateFlags, c.flags) << c.type << c.traverse;
        EXPECT_EQ(CrowdAgentOf(agent).params.obstacleAvoidanceType, c.type);
    }

    agent.SetRadius(0.3F);
    agent.SetHeight(1.5F);
    agent.SetAcceleration(12);
    // 5 is 1 + 4, so layers 0 and 2 remain walkable. The crowd receives the mask unchanged as its
    // include flags.
    agent.SetWalkableMask(5);
    const wmCrowdAgentParams& params = CrowdAgentOf(agent).params;
    EXPECT_FLOAT_EQ(params.radius, 0.3F);
    EXPECT_FLOAT_EQ(params.height, 1.5F);
    EXPECT_EQ(params.maxAcceleration, 12);
    EXPECT_EQ(params.includeFlags, 5U);
    EXPECT_TRUE(agent.IsPathStale());
}

// Each guarded method logs one message that carries its own name and then returns a harmless
// value. The methods after the table do without the message.
TEST_F(NavMeshAgentTest, GuardedOperationsNameThemselvesOnAnAgentThatIsNotPlaced)
{
    NavMeshAgent& agent = LooseAgent();
    NavMeshHit hit{};
    NavMeshPath path;
    struct Case
    {
        const char* name;
        std::function<std::string()> call;
        std::string result;
    };
    // to_string gives "0" or "1" for a bool, "inf" for an infinite float and "0.000000" for a zero
    // one, which explains the expected texts.
    auto text = [](auto value) { return std::to_string(value); };
    // The names become part of the expected message, so they must match the method names exactly.
    // Calls that return nothing yield an empty string, and for them the message is the real check.
    const Case cases[] = {
        {"SetDestination", [&] { return text(agent.SetDestination(Vector3f::one)); }, "0"},
        {"ResetPath",
         [&]
         {
             agent.ResetPath();
             return std::string();
         },
         ""},
        {"CalculatePolygonPath",
         [&] { return text(agent.CalculatePolygonPath(Vector3f::one, &path)); }, "0"},
        {"GetRemainingDistance", [&] { return text(agent.GetRemainingDistance()); }, "inf"},
        {"Move",
         [&]
         {
             agent.Move(Vector3f::one);
             return std::string();
         },
         ""},
        {"Stop",
         [&]
         {
             // Stop(true) on a placed agent switches position updates off. The expected "1" shows
             // that the refused call left that switch alone.
             agent.Stop(true);
             return text(agent.GetUpdatePosition());
         },
         "1"},
        {"Resume",
         [&]
         {
             agent.Resume();
             return std::string();
         },
         ""},
        {"CompleteOffMeshLink",
         [&]
         {
             agent.CompleteOffMeshLink();
             return std::string();
         },
         ""},
        {"Raycast", [&] { return text(agent.Raycast(Vector3f::one, &hit)); }, "0"},
        {"DistanceToEdge", [&] { return text(agent.DistanceToEdge(&hit)); }, "0"},
        {"SamplePathPosition", [&] { return text(agent.SamplePathPosition(-1, 5, &hit)); }, "0"},
        {"GetLayerCost", [&] { return text(agent.GetLayerCost(1)); }, "0.000000"},
        {"SetLayerCost",
         [&]
         {
             agent.SetLayerCost(1, 3);
             return std::string();
         },
         ""},
    };
    for (const Case& c : cases)
    {
        // Every case gets its own capture, so exactly one message also means that getters called
        // along the way log nothing.
        LogCapture log;
        EXPECT_EQ(c.call(), c.result) << c.name;
        ASSERT_EQ(log.Messages().size(), 1U) << c.name;
        EXPECT_EQ(log.Messages()[0].text,
                  std::string("\"") + c.name +
                      "\" can only be called on an active agent that has been placed on a "
                      "NavMesh.");
    }

    // The rest answer quietly.
    LogCapture log;
    EXPECT_FALSE(agent.SetPath(path));
    EXPECT_FALSE(agent.HasPath());
    EXPECT_FALSE(agent.PathPending());
    EXPECT_FALSE(agent.IsPathStale());
    EXPECT_FALSE(agent.IsOnOffMeshLink());
    EXPECT_EQ(agent.GetPathStatus(), kPathInvalid);
    EXPECT_EQ(agent.GetVelocity(), Vector3f::zero);
    EXPECT_EQ(agent.GetDesiredVelocity(), Vector3f::zero);
    // The path is filled in first, so the zero count and invalid status below must have been
    // written by CopyPath.
    path.pathPolygonCount = 3;
    path.pathStatus = kPathComplete;
    agent.CopyPath(&path);
    EXPECT_EQ(path.pathPolygonCount, 0);
    EXPECT_EQ(path.pathStatus, kPathInvalid);
    OffMeshLinkData data;
    // Fields that aren't zero beforehand show that the failing call clears the structure and
    // doesn't merely leave it untouched.
    data.valid = data.activated = data.linkInstanceID = data.linkType = 0x5a;
    data.startPos = Vector3f::one;
    EXPECT_FALSE(agent.GetCurrentOffMeshLinkData(&data));
    EXPECT_EQ(data.valid + data.activated + data.linkInstanceID + data.linkType, 0);
    EXPECT_EQ(data.startPos, Vector3f::zero);
    // These three return nothing, so the empty log below is the evidence that they are quiet
    // without a crowd entry.
    agent.ActivateCurrentOffMeshLink(false);
    agent.SetVelocity(Vector3f::one);
    agent.SetInternalAgentPosition(Vector3f::one);
    EXPECT_TRUE(log.Messages().empty()) << log.Console();
}

// The table has 32 layers, so 32 is the first index outside. unsigned(-1) is the largest unsigned
// value and would slip past a check that treated it as a signed number.
TEST_F(NavMeshAgentTest, LayersOutsideTheTableAreOutOfBounds)
{
    LoadLevel(FlatTileFixture());
    NavMeshAgent& agent = NewAgent(Vector3f(2, 0, 2));
    for (unsigned layer : {32U, unsigned(-1)})
    {
        LogCapture log;
        EXPECT_EQ(agent.GetLayerCost(layer), 0) << layer;
        agent.SetLayerCost(layer, 2);
        // One message comes from the getter, which answers 0, and one from the setter.
        ASSERT_EQ(log.Messages().size(), 2U) << layer;
        EXPECT_EQ(log.Messages()[0].text, "Index out of bounds");
        EXPECT_EQ(log.Messages()[1].text, "Index out of bounds");
    }
    LogCapture log;
    // The layer is valid here and the cost is not: it is reported once and the old cost of 1
    // stays.
    agent.SetLayerCost(4, kNaN);
    EXPECT_EQ(log.Messages().size(), 1U);
    EXPECT_EQ(agent.GetLayerCost(4), 1);
}

// Follows one walk from request to arrival. SetDestination records the goal, the manager's next
// update plans the path, and later updates move the crowd agent and copy the result to the
// transform.
TEST_F(NavMeshAgentTest, AnAgentWalksToItsDestinationAndWritesItsTransform)
{
    LoadLevel(FlatTileFixture());
    NavMeshAgent& agent = NewAgent(Vector3f(1, 0, 1));
    Transform& transform = agent.GetGameObject()->GetComponentT<Transform>();
    ASSERT_TRUE(agent.SetDestination(Vector3f(8, 0.2F, 8)));
    // The height of 0.2 is dropped because the destination is stored as the nearest point on the
    // mesh.
    EXPECT_EQ(agent.GetDestination(), Vector3f(8, 0, 8));
    // Nothing is planned inside SetDestination, so the request is still pending until a frame has
    // run.
    EXPECT_TRUE(agent.PathPending());
    Frames(1);
    EXPECT_FALSE(agent.PathPending());
    EXPECT_TRUE(agent.HasPath());
    EXPECT_EQ(agent.GetPathStatus(), kPathComplete);
    EXPECT_EQ(agent.GetEndPositionOfCurrentPath(), Vector3f(8, 0, 8));
    // The straight line measures about 9.9 m. The tolerance allows for the little that the agent
    // has walked in its first frame.
    EXPECT_NEAR(agent.GetRemainingDistance(), Magnitude(Vector3f(7, 0, 7)), 0.2F);
    // Nothing blocks the way on the flat tile, so the first corner is already the destination.
    EXPECT_EQ(agent.GetNextCorner(), Vector3f(8, 0, 8));

    Frames(10);
    const Vector3f walked = transform.GetPosition();
    EXPECT_GT(walked.x, 1.1F);
    // The transform is a copy of the crowd position when the base offset is 0, which is why the
    // comparison is exact.
    EXPECT_EQ(walked, Position(CrowdAgentOf(agent).npos));
    EXPECT_EQ(agent.GetNextPosition(), walked);
    EXPECT_GT(Magnitude(agent.GetVelocity()), 0.5F);
    EXPECT_GT(Magnitude(agent.GetDesiredVelocity()), 0.5F);
    // At 120 degrees a second a frame turns at most 4 degrees, so 0.3 radians, about 17 degrees,
    // takes five of the eleven frames run so far.
    EXPECT_GT(agent.GetCurrentYaw(), 0.3F);

    // 9.9 m at 3.5 m/s takes about 3 seconds plus starting and braking, well within the 200
    // frames.
    ASSERT_TRUE(FramesUntil([&] { return agent.GetRemainingDistance() < 0.05F; }, 200));
    EXPECT_NEAR(transform.GetPosition().x, 8, 0.05F);
    // Facing the way it walked: along the diagonal.
    EXPECT_NEAR(agent.GetCurrentYaw(), std::atan2(1.0F, 1.0F), 0.05F);

    // Adjusting within the target polygon keeps it; a new polygon asks for a new path.
    const wmPolyRef target = agent.GetTargetPolygonRef();
    ASSERT_TRUE(agent.SetDestination(Vector3f(7, 0, 7)));
    EXPECT_EQ(agent.GetTargetPolygonRef(), target);
    ASSERT_TRUE(agent.SetDestination(Vector3f(1, 0, 1)));
    EXPECT_NE(agent.GetTargetPolygonRef(), target);
    // Points off the mesh or not numbers change nothing.
    EXPECT_FALSE(agent.SetDestination(Vector3f(50, 0, 50)));
    EXPECT_FALSE(agent.SetDestination(Vector3f(kNaN, 0, 1)));
    EXPECT_EQ(agent.GetDestination(), Vector3f(1, 0, 1));
}

TEST_F(NavMeshAgentTest, BaseOffsetLiftsTheTransformAlongItsOwnUp)
{
    LoadLevel(FlatTileFixture());
    NavMeshAgent& agent = NewAgent(Vector3f(2, 0, 2), Vector3f(1, 2, 1));
    Transform& transform = agent.GetGameObject()->GetComponentT<Transform>();
    agent.SetBaseOffset(0.5F);
    // The offset is scaled by the transform: 0.5 * 2 lifts it by 1. The setter moves the transform
    // at once, with no frame in between.
    EXPECT_EQ(transform.GetPosition(), Vector3f(2, 1, 2));
    EXPECT_EQ(agent.GetNextPosition(), Vector3f(2, 1, 2));
    // The way back subtracts the same lift, so a point at height 1 puts the crowd agent at height
    // 0.
    agent.SetInternalAgentPosition(Vector3f(3, 1, 2));
    EXPECT_EQ(Position(CrowdAgentOf(agent).npos), Vector3f(3, 0, 2));
}

// Three things must hold before the path is dropped: it has been planned, the remaining distance
// is within the stopping distance, and that distance isn't 0.
TEST_F(NavMeshAgentTest, StoppingDistanceDropsThePathOnlyWhenReadyAndNotAtTheEnd)
{
    LoadLevel(FlatTileFixture());
    NavMeshAgent& agent = NewAgent(Vector3f(2, 0, 2));
    // The goal lies 0.4 m away, inside the stopping distance of 0.5, so the path can go as soon as
    // it is ready.
    agent.SetStoppingDistance(0.5F);
    ASSERT_TRUE(agent.SetDestination(Vector3f(2.4F, 0, 2)));
    // A request still pending keeps its path.
    agent.UpdateAgent(1.0F / 30);
    EXPECT_NE(agent.GetTargetPolygonRef(), NavMeshAgent::kNoPolygon);
    EXPECT_TRUE(agent.PathPending());

    // The frame plans the path first, and the agent's update then finds it ready and drops it.
    Frames(1);
    EXPECT_EQ(agent.GetTargetPolygonRef(), NavMeshAgent::kNoPolygon);
    EXPECT_FALSE(agent.HasPath());
    // The destination stays for a later repath.
    EXPECT_EQ(agent.GetDestination(), Vector3f(2.4F, 0, 2));

    // Standing on the destination: nothing to drop.
    NavMeshAgent& standing = NewAgent(Vector3f(7, 0, 7));
    standing.SetStoppingDistance(0.5F);
    ASSERT_TRUE(standing.SetDestination(Vector3f(7, 0, 7)));
    Frames(2);
    // A distance of 0 is also within 0.5, so keeping the target polygon shows that arriving is
    // treated differently from stopping short.
    ASSERT_EQ(standing.GetRemainingDistance(), 0);
    EXPECT_NE(standing.GetTargetPolygonRef(), NavMeshAgent::kNoPolygon);
}

// The updates are called directly with chosen steps, so the largest possible turn can be worked
// out by hand.
TEST_F(NavMeshAgentTest, TheYawTurnsTowardsTheVelocityAtMostAtTheAngularSpeed)
{
    LoadLevel(FlatTileFixture());
    NavMeshAgent& agent = NewAgent(Vector3f(2, 0, 2));
    Transform& transform = agent.GetGameObject()->GetComponentT<Transform>();
    agent.SetAutoRepath(false);
    agent.SetVelocity(Vector3f(1, 0, 0));
    agent.UpdateAgent(0.1F);
    // The velocity along x asks for a quarter turn, but 120 degrees a second for 0.1 s allows 12
    // degrees, which is 0.20944 radians.
    EXPECT_NEAR(agent.GetCurrentYaw(), 0.20944F, 1e-5F);
    EXPECT_NEAR(QuaternionToEuler(transform.GetRotation()).y, 0.20944F, 1e-5F);

    // Too slow to turn, but the yaw is written all the same.
    transform.SetRotation(AxisAngleToQuaternion(Vector3f::yAxis, 2.0F));
    // The speed is about 0.014, so the old yaw is kept. The transform was just turned to 2.0 so
    // that writing that yaw back becomes visible.
    agent.SetVelocity(Vector3f(0.01F, 0, 0.01F));
    agent.UpdateAgent(0.1F);
    EXPECT_NEAR(agent.GetCurrentYaw(), 0.20944F, 1e-5F);
    EXPECT_NEAR(QuaternionToEuler(transform.GetRotation()).y, 0.20944F, 1e-5F);

    // Never past the goal: a small turn at full speed ends on it.
    agent.SetVelocity(Vector3f(std::sin(0.25F), 0, std::cos(0.25F)) * 3);
    // A step of one second would allow 120 degrees, about 2.09 radians, while only 0.04 are
    // missing from 0.20944 to 0.25. Without the limit at the goal the agent would swing past it.
    agent.UpdateAgent(1);
    EXPECT_NEAR(agent.GetCurrentYaw(), 0.25F, 1e-5F);

    // Switched off, the rotation is the transform's own.
    agent.SetUpdateRotation(false);
    transform.SetRotation(AxisAngleToQuaternion(Vector3f::yAxis, 1.0F));
    agent.UpdateAgent(0.1F);
    EXPECT_NEAR(QuaternionToEuler(transform.GetRotation()).y, 1.0F, 1e-5F);
    // Switched on again, the yaw is read from it.
    agent.SetUpdateRotation(true);
    EXPECT_NEAR(agent.GetCurrentYaw(), 1.0F, 1e-5F);
}

// Position changes run both ways between script and crowd. The agent has to tell its own writing
// from a script's, or each update would teleport it to where it already is.
TEST_F(NavMeshAgentTest, TransformChangesTeleportButTheWriteBackDoesNot)
{
    LoadLevel(FlatTileFixture());
    NavMeshAgent& agent = NewAgent(Vector3f(2, 0, 2));
    Transform& transform = agent.GetGameObject()->GetComponentT<Transform>();
    transform.SetPosition(Vector3f(6, 0, 3));
    // A jump of the simulated point only; the corridor catches up in the next update.
    EXPECT_EQ(Position(CrowdAgentOf(agent).npos), Vector3f(6, 0, 3));
    EXPECT_EQ(Position(CrowdAgentOf(agent).corridor.getPos()), Vector3f(2, 0, 2));

    // The crowd's move written back to the transform is not taken for a teleport.
    agent.SetBaseOffset(0);
    // The crowd agent is moved behind the transform's back, as a simulation step would do, and the
    // agent's update has to carry the move over.
    Crowd().updateAgentPosition(agent.GetCrowdAgentIndex(), Vector3f(4, 0, 4).GetPtr());
    agent.UpdateAgent(0.1F);
    EXPECT_EQ(transform.GetPosition(), Vector3f(4, 0, 4));
    // The object must still handle transform changes after the write-back, or a later SetPosition
    // by a script would no longer reach the crowd.
    EXPECT_TRUE(agent.GetGameObject()->WillHandleMessage(kTransformChanged));

    // Without position updates the transform stays where it is.
    agent.SetUpdatePosition(false);
    Crowd().updateAgentPosition(agent.GetCrowdAgentIndex(), Vector3f(5, 0, 5).GetPtr());
    // The crowd agent is now at 5 and the transform at 4, so the two disagree until the switch is
    // turned on and the transform wins.
    agent.UpdateAgent(0.1F);
    EXPECT_EQ(transform.GetPosition(), Vector3f(4, 0, 4));
    // Switched on again, the agent jumps to the transform.
    agent.SetUpdatePosition(true);
    EXPECT_EQ(Position(CrowdAgentOf(agent).npos), Vector3f(4, 0, 4));
}

TEST_F(NavMeshAgentTest, MoveStopAndResume)
{
    LoadLevel(FlatTileFixture());
    NavMeshAgent& agent = NewAgent(Vector3f(2, 0, 2));
    Transform& transform = agent.GetGameObject()->GetComponentT<Transform>();
    // Move adds an offset and updates the crowd agent and the transform together, unlike
    // SetInternalAgentPosition below.
    agent.Move(Vector3f(1, 0, 0.5F));
    EXPECT_EQ(Position(CrowdAgentOf(agent).npos), Vector3f(3, 0, 2.5F));
    EXPECT_EQ(transform.GetPosition(), Vector3f(3, 0, 2.5F));
    agent.Move(Vector3f(kNaN, 0, 0));
    EXPECT_EQ(transform.GetPosition(), Vector3f(3, 0, 2.5F));
    // Moving the simulated agent leaves the transform to the next update.
    agent.SetInternalAgentPosition(Vector3f(4, 0, 4));
    EXPECT_EQ(Position(CrowdAgentOf(agent).npos), Vector3f(4, 0, 4));
    EXPECT_EQ(agent.GetNextPosition(), Vector3f(4, 0, 4));
    EXPECT_EQ(transform.GetPosition(), Vector3f(3, 0, 2.5F));

    ASSERT_TRUE(agent.SetDestination(Vector3f(8, 0, 8)));
    // The agent needs some speed first, so that the zero velocity after Stop means something.
    Frames(5);
    agent.Stop(true);
    EXPECT_TRUE(CrowdAgentOf(agent).stopped);
    EXPECT_EQ(Position(CrowdAgentOf(agent).vel), Vector3f::zero);
    EXPECT_FALSE(agent.GetUpdatePosition());
    EXPECT_FALSE(agent.GetUpdateRotation());

    // While stopped the script owns the transform; resuming reads it back.
    transform.SetPosition(Vector3f(1, 0, 8));
    transform.SetRotation(AxisAngleToQuaternion(Vector3f::yAxis, 1.5F));
    agent.Resume();
    EXPECT_FALSE(CrowdAgentOf(agent).stopped);
    EXPECT_TRUE(agent.GetUpdatePosition());
    EXPECT_TRUE(agent.GetUpdateRotation());
    // Turning position updates back on takes the transform as the truth, so the crowd agent goes
    // to the script's position and not back to where it stopped.
    EXPECT_EQ(Position(CrowdAgentOf(agent).npos), Vector3f(1, 0, 8));
    EXPECT_NEAR(agent.GetCurrentYaw(), 1.5F, 1e-5F);

    // A plain stop keeps the switches; an accepted destination moves on.
    agent.Stop(false);
    EXPECT_TRUE(agent.GetUpdatePosition());
    // SetDestination clears the stopped state by itself, so no Resume is needed.
    ASSERT_TRUE(agent.SetDestination(Vector3f(8, 0, 1)));
    EXPECT_FALSE(CrowdAgentOf(agent).stopped);
}

// SetPath replaces the corridor, and a path that can't be used counts as an order to stand still
// rather than as an error.
TEST_F(NavMeshAgentTest, SetPathCopyPathAndResetPath)
{
    LoadLevel(FlatTileFixture());
    NavMeshAgent& agent = NewAgent(Vector3f(1, 0, 1));
    NavMeshPath path;
    const wmQueryFilter filter = wmQueryFilter::createFilterForIncludeFlags(0xFFFFFFFF);
    // More than one polygon is required, because the foreign path below changes the second one and
    // the walks need a corridor that can shrink.
    ASSERT_GT(m_Mesh->CalculatePolygonPath(Vector3f(1, 0, 1), Vector3f(8, 0, 8), filter, &path), 1);

    // Invalid or empty: the agent stands.
    NavMeshPath invalid = path;
    invalid.pathStatus = kPathInvalid;
    NavMeshPath empty = path;
    empty.pathPolygonCount = 0;
    // Kept from another mesh: its references name no polygon here.
    NavMeshPath foreign = path;
    foreign.pathPolygons[1] += 0x40000;
    NavMeshPath overlong = path;
    // The count alone is changed and is far larger than what the search produced, so SetPath must
    // not rely on it when reading the polygons.
    overlong.pathPolygonCount = 100000;
    for (const NavMeshPath* standing : {&invalid, &empty, &foreign, &overlong})
    {
        // Each round first gives the agent a real corridor, so the count of 1 and the missing
        // target afterwards are the work of SetPath.
        ASSERT_TRUE(agent.SetDestination(Vector3f(8, 0, 1)));
        Frames(1);
        ASSERT_GT(CrowdAgentOf(agent).corridor.getPathCount(), 1);
        // The result is true although the path is unusable. It is false for an agent that isn't
        // placed, as the guarded operations test shows.
        EXPECT_TRUE(agent.SetPath(*standing));
        EXPECT_EQ(agent.GetTargetPolygonRef(), NavMeshAgent::kNoPolygon);
        EXPECT_EQ(CrowdAgentOf(agent).corridor.getPathCount(), 1);
        EXPECT_FALSE(agent.HasPath());
    }

    // A partial path is marked so; no target polygon is recorded.
    NavMeshPath partial = path;
    partial.pathStatus = kPathPartial;
    EXPECT_TRUE(agent.SetPath(partial));
    EXPECT_TRUE(agent.IsPathPartial());
    EXPECT_EQ(agent.GetPathStatus(), kPathPartial);
    EXPECT_FALSE(agent.HasPath());
    // The last SetDestination still decides this value, even though the path that was set ends
    // elsewhere.
    EXPECT_EQ(agent.GetDestination(), Vector3f(8, 0, 1));

    EXPECT_TRUE(agent.SetPath(path));
    EXPECT_EQ(agent.GetPathStatus(), kPathComplete);
    NavMeshPath copy;
    // CopyPath doesn't write the stamp, so the caller's 77 has to survive.
    copy.meshChangeStamp = 77;
    agent.CopyPath(&copy);
    EXPECT_EQ(copy.pathPolygonCount, path.pathPolygonCount);
    EXPECT_EQ(copy.pathPolygons[path.pathPolygonCount - 1],
              path.pathPolygons[path.pathPolygonCount - 1]);
    EXPECT_EQ(copy.pathEnd, path.pathEnd);
    const Vector3f at = Position(CrowdAgentOf(agent).corridor.getPos());
    // The copy starts at the agent's own place in its corridor and not at the start of the path it
    // was given.
    EXPECT_EQ(copy.pathStart, at);
    EXPECT_EQ(copy.pathStatus, kPathComplete);
    EXPECT_EQ(copy.meshChangeStamp, 77);

    // The agent's own search leaves its corridor alone.
    NavMeshPath own;
    EXPECT_GT(agent.CalculatePolygonPath(Vector3f(1, 0, 8), &own), 0);
    EXPECT_EQ(own.pathStart, at);
    EXPECT_EQ(CrowdAgentOf(agent).corridor.getPathCount(), path.pathPolygonCount);
    // A target that isn't a number gives no polygons at all.
    EXPECT_EQ(agent.CalculatePolygonPath(Vector3f(kNaN, 0, 8), &own), 0);

    // Reset, the agent stands on its polygon.
    agent.ResetPath();
    EXPECT_EQ(CrowdAgentOf(agent).corridor.getPathCount(), 1);
    EXPECT_FALSE(agent.HasPath());
    EXPECT_EQ(agent.GetTargetPolygonRef(), NavMeshAgent::kNoPolygon);

    // Also while a destination is still being planned: the planned path never arrives.
    agent.SetAutoRepath(false);
    // Auto repath is off at this point because it could ask for the destination again and hide
    // whether SetPath cancelled the request.
    ASSERT_TRUE(agent.SetDestination(Vector3f(8, 0, 8)));
    ASSERT_TRUE(agent.PathPending());
    EXPECT_TRUE(agent.SetPath(empty));
    EXPECT_FALSE(agent.PathPending());
    // Once it has slowed down from its last walk, it stays.
    Frames(10);
    const Vector3f stood = Position(CrowdAgentOf(agent).npos);
    Frames(10);
    EXPECT_FALSE(agent.HasPath());
    EXPECT_LT(Magnitude(Position(CrowdAgentOf(agent).npos) - stood), 0.01F);
}

// An agent plans again when its corridor is invalid, or when it is partial, stale and nearly used
// up. Every case sets these marks by hand and looks at one update.
TEST_F(NavMeshAgentTest, AutoRepathPlansAgainToTheLastDestination)
{
    LoadLevel(FlatTileFixture());
    struct Case
    {
        const char* name;
        bool autoRepath, invalid, partial, stale;
        float goalX; // the agent stands at x = 1
        bool repaths;
    };
    // The radius is the default 0.5. A goal at 1.3 is 0.3 m away and inside it, while one at 8 is
    // 7 m away.
    const Case cases[] = {
        {"invalid corridor", true, true, false, false, 8, true},
        {"partial, stale, within the radius", true, false, true, true, 1.3F, true},
        {"partial and stale but far", true, false, true, true, 8, false},
        {"partial within the radius, fresh", true, false, true, false, 1.3F, false},
        {"switched off", false, true, false, false, 8, false},
    };
    for (const Case& c : cases)
    {
        NavMeshAgent& agent = NewAgent(Vector3f(1, 0, 1));
        agent.SetAutoRepath(c.autoRepath);
        ASSERT_TRUE(agent.SetDestination(Vector3f(c.goalX, 0, 1))) << c.name;
        Frames(1);
        ASSERT_FALSE(agent.PathPending()) << c.name;
        // The marks are set on the crowd's corridor after planning has finished, since planning
        // would overwrite them and the flat tile wouldn't produce them.
        wmPathCorridor& corridor = Crowd().getAgent(agent.GetCrowdAgentIndex())->corridor;
        corridor.SetPathValid(!c.invalid);
        corridor.SetPathPartial(c.partial);
        corridor.SetPathStale(c.stale);
        // The agent is updated alone because a whole frame could also plan the new request, and it
        // would no longer be pending.
        agent.UpdateAgent(1.0F / 30);
        EXPECT_EQ(agent.PathPending(), c.repaths) << c.name;
        if (c.repaths)
        {
            EXPECT_EQ(agent.GetDestination(), Vector3f(c.goalX, 0, 1)) << c.name;
        }
        // The agent leaves the crowd so that the next one can start from the same point without a
        // neighbour to avoid.
        agent.SetEnabled(false);
    }
}

// The crowd knows just the next few corners. While the last of them isn't marked as the end, the
// rest of the way has no known length and the distance is infinite.
TEST_F(NavMeshAgentTest, RemainingDistanceIsUnknownWhileTheEndIsBeyondTheCorners)
{
    LoadLevel(WalledGridFixture());
    NavMeshAgent& agent = NewAgent(Vector3f(10, 0, 10));
    ASSERT_TRUE(agent.SetDestination(Vector3f(45, 0, 45)));
    auto lastCornerIsNotTheEnd = [&]
    {
        const wmCrowdAgent& crowdAgent = CrowdAgentOf(agent);
        // Without the count check, an agent with no corners would read index -1.
        return crowdAgent.ncorners > 0 &&
               (crowdAgent.cornerFlags[crowdAgent.ncorners - 1] & kStraightPathEnd) == 0;
    };
    ASSERT_TRUE(FramesUntil(lastCornerIsNotTheEnd, 30));
    EXPECT_EQ(agent.GetRemainingDistance(), kInfinity);
    EXPECT_TRUE(agent.HasPath());
}

// The result is true when the walk is ended by a layer outside the mask, and false when it uses up
// the distance or reaches the end of the path.
TEST_F(NavMeshAgentTest, SamplePathPositionWalksTheCornersWithinTheDistance)
{
    LoadLevel(FlatTileFixture());
    NavMeshAgent& agent = NewAgent(Vector3f(1, 0, 1));
    NavMeshHit hit{};
    // Distances that are zero, negative or not a number all give a sample at the agent itself with
    // length 0.
    for (float distance : {0.0F, -1.0F, kNaN})
    {
        EXPECT_FALSE(agent.SamplePathPosition(-1, distance, &hit));
        EXPECT_EQ(hit.position, Vector3f(1, 0, 1));
        EXPECT_EQ(hit.distance, 0);
        EXPECT_EQ(hit.hit, 0);
        EXPECT_EQ(hit.mask, 1);
    }
    ASSERT_TRUE(agent.SetDestination(Vector3f(1, 0, 9)));
    Frames(1);
    ASSERT_GT(CrowdAgentOf(agent).ncorners, 0);
    // Read after the frame, because the agent has already moved a little from z = 1.
    const Vector3f from = Position(CrowdAgentOf(agent).corridor.getPos());

    EXPECT_FALSE(agent.SamplePathPosition(-1, 2, &hit));
    EXPECT_EQ(hit.distance, 2);
    EXPECT_NEAR(hit.position.z, from.z + 2, 1e-4F);
    EXPECT_EQ(hit.hit, 0);

    // 100 is more than the path offers, so the sample ends at the goal and reports the length
    // actually walked, 9 minus the starting z.
    EXPECT_FALSE(agent.SamplePathPosition(-1, 100, &hit));
    EXPECT_NEAR(hit.distance, 9 - from.z, 1e-4F);

    // Leaving the layers at once.
    EXPECT_TRUE(agent.SamplePathPosition(2, 100, &hit));
    // The ground reports mask 1, which the mask 2 leaves out, so the walk ends where it begins.
    EXPECT_EQ(hit.hit, 1);
    EXPECT_EQ(hit.distance, 0);
    EXPECT_EQ(hit.position, from);
}

// No level is loaded, so these agents are not placed. Fitting the sizes doesn't depend on the
// crowd.
TEST_F(NavMeshAgentTest, SmartResetFitsTheLocalBox)
{
    NavMeshAgent& bare = NewAgent(Vector3f(0, 0, 0));
    // A radius that isn't the default gives SmartReset something to undo. With no mesh on the
    // object there is no box, and the defaults return.
    bare.SetRadius(3);
    bare.SmartReset();
    EXPECT_EQ(bare.GetRadius(), 0.5F);
    EXPECT_EQ(bare.GetHeight(), 2);
    EXPECT_EQ(bare.GetBaseOffset(), 0);

    // A cube of side 3 about the pivot: the agent stands at its bottom.
    Mesh* cube = NewMesh();
    MakeCube(*cube, 3);
    Vektu::GameObject& boxed = NewObject(Vector3f::zero);
    AddComponent(boxed, "MeshFilter", nullptr);
    boxed.GetComponentT<MeshFilter>().SetSharedMesh(PPtr<Mesh>(cube));
    NavMeshAgent& fitted =
        *static_cast<NavMeshAgent*>(AddComponent(boxed, "NavMeshAgent", nullptr));
    // The cube reaches from -1.5 to 1.5 on each axis: half its side is the radius, the whole side
    // the height, and the distance from bottom to pivot the offset. Adding the component is
    // enough, with no call to SmartReset.
    EXPECT_FLOAT_EQ(fitted.GetRadius(), 1.5F);
    EXPECT_FLOAT_EQ(fitted.GetHeight(), 3);
    EXPECT_FLOAT_EQ(fitted.GetBaseOffset(), 1.5F);
    // The object goes first because its mesh filter refers to the cube. TearDown then finds its ID
    // gone and passes over it.
    DestroyGameObjectHierarchy(boxed);
    DestroyMesh(cube);
}

// Sets up two squares joined by an off-mesh link and reads the link's state from the mesh itself,
// so the tests don't depend on what an agent says about it.
class NavMeshAgentLinkTest : public NavMeshAgentTest
{
protected:
    void SetUp() override
    {
        NavMeshAgentTest::SetUp();
        LoadLevel(LinkedSquaresFixture());
        // Valid only after LoadLevel, which fills in the writer's output.
        m_Link = m_Written.offMeshRefs[0];
    }

    // An agent that crosses by hand, walking onto the link.
    NavMeshAgent& CrossingAgent(float z)
    {
        NavMeshAgent& agent = NewAgent(Vector3f(1, 0, z));
        // With automatic traversal the crowd would carry the agent across. Switched off, it stays
        // on the link until CompleteOffMeshLink, which gives a test time to look.
        agent.SetAutoTraverseOffMeshLink(false);
        // The goal at x = 8.5 lies beyond the link's far end at 6.5, so the path has to use it.
        // EXPECT is used because ASSERT can't return from a function with a result.
        EXPECT_TRUE(agent.SetDestination(Vector3f(8.5F, 0, z)));
        EXPECT_TRUE(FramesUntil([&] { return agent.IsOnOffMeshLink(); }, 200));
        return agent;
    }

    bool Occupied() const
    {
        // Starting from 0 means that a lookup which writes nothing reads as not occupied.
        unsigned short state = 0;
        m_Mesh->GetInternalNavMesh()->getOffMeshPoly4thVertFlags(m_Link, &state);
        return (state & kLinkOccupied) != 0;
    }

    bool Active() const
    {
        unsigned short state = 0;
        m_Mesh->GetInternalNavMesh()->getOffMeshPoly4thVertFlags(m_Link, &state);
        // The same flags word as in Occupied, but another bit, so a link can be active and
        // occupied at once.
        return (state & kLinkActive) != 0;
    }

    wmPolyRef m_Link = 0;
};

// Checks the same switch by two routes, first on a link known only to the mesh and then with a
// component attached to it.
TEST_F(NavMeshAgentLinkTest, TheLinkDataOfACrossingAndItsSwitch)
{
    NavMeshAgent& agent = CrossingAgent(2);
    OffMeshLinkData data{};
    ASSERT_TRUE(agent.GetCurrentOffMeshLinkData(&data));
    EXPECT_EQ(data.valid, 1);
    EXPECT_EQ(data.activated, 1);
    // 0 means that no component stands behind this link. The ID changes once one is attached
    // below.
    EXPECT_EQ(data.linkInstanceID, 0);
    EXPECT_EQ(data.linkType, 7);
    EXPECT_EQ(data.startPos, Vector3f(3.5F, 0, 2));
    EXPECT_EQ(data.endPos, Vector3f(6.5F, 0, 2));

    // A link of the mesh alone switches through the settings.
    agent.ActivateCurrentOffMeshLink(false);
    EXPECT_FALSE(Active());
    agent.ActivateCurrentOffMeshLink(true);
    EXPECT_TRUE(Active());

    // A link with a component switches through it, keeping its flag.
    OffMeshLink* link = static_cast<OffMeshLink*>(
        Object::Produce(ClassID(OffMeshLink), 0, kMemBaseObject, kCreateOnMainThread));
    Adopt(link);
    // The reference is set before AwakeFromLoad, so the component already knows its polygon when
    // it wakes up and can be found from the crossing agent.
    link->SetPolyRef(m_Link);
    link->AwakeFromLoad(kDidLoadFromDisk);
    ASSERT_TRUE(agent.GetCurrentOffMeshLinkData(&data));
    EXPECT_EQ(data.linkInstanceID, link->GetInstanceID());
    agent.ActivateCurrentOffMeshLink(false);
    EXPECT_FALSE(link->GetActivated());
    EXPECT_FALSE(Active());
    ASSERT_TRUE(agent.GetCurrentOffMeshLinkData(&data));
    EXPECT_EQ(data.activated, 0);
}

// The occupied flag belongs to the link and not to an agent, so only the agent that is crossing
// may clear it.
TEST_F(NavMeshAgentLinkTest, CompletingReleasesOnlyTheAgentsOwnCrossing)
{
    NavMeshAgent& first = CrossingAgent(2);
    EXPECT_TRUE(Occupied());
    first.CompleteOffMeshLink();
    EXPECT_FALSE(first.IsOnOffMeshLink());
    EXPECT_FALSE(Occupied());
    // The first agent walks on to its goal and stands clear of the link before the second one sets
    // out.
    ASSERT_TRUE(FramesUntil([&] { return first.GetRemainingDistance() < 0.1F; }, 200));

    NavMeshAgent& second = CrossingAgent(2.2F);
    ASSERT_TRUE(Occupied());
    // The first agent is no longer on the link, so its second call must do nothing. If it released
    // the link anyway, the link would look free with the second agent still on it.
    first.CompleteOffMeshLink();
    EXPECT_TRUE(Occupied());
    EXPECT_TRUE(second.IsOnOffMeshLink());
}
