// Wind zones alone and summed by the wind manager: the stored record, the pulse, the two modes
// and zones whose values make no sense.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/ManagerLoading.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Terrain/Wind.h"
#include "Tests/Runtime/Serialize/SerializeTestSupport.h"
#include "Tests/Support/Runtime/ObjectModelForTests.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
// Checks the force a wind zone gives a box and the sum the wind manager makes of its listed zones.
// A force holds the push in x, y and z and the turbulence in w, and one pulse, driven by time and
// the box's place on the ground, scales both. Tests of a single zone pass the time in, while the
// manager takes it from the time manager. Active zones are on the manager's list, so the fixture
// destroys its objects after each test and checks that the list is empty.
typedef std::vector<std::pair<std::string, std::string>> Names;

const float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();
// Centre and half size. With x + z at 0 the ground adds nothing to the phase.
const AABB kAtOrigin(Vector3f(0.0F, 0.0F, 0.0F), Vector3f(1.0F, 1.0F, 1.0F));

// The tolerance covers expected values rounded by hand, such as 1.4995. A component that is not a
// number fails as well.
void ExpectForce(const Vector4f& force, const Vector4f& expected, const char* label)
{
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(force[i], expected[i], 1e-4F) << label << " component " << i;
}

// Active game objects with wind zones, destroyed after the test.
class WindTest : public testing::Test
{
protected:
    // The two aliases below make two suites of this one fixture, so this runs once for each and
    // the call must bear repeating.
    static void SetUpTestSuite() { InitializeObjectModelForTests(); }
    void TearDown() override
    {
        for (int id : m_Objects)
            DestroyObjectHighLevel(Object::IDToPointer(id));
        // A zone still listed here would add its force to the sums of the next test.
        EXPECT_TRUE(WindManager::GetInstance().GetList().empty());
    }
    WindZone& Zone(const char* name, const Vector3f& position = Vector3f(0.0F, 0.0F, 0.0F))
    {
        Vektu::GameObject& made = CreateGameObject(name, "Transform", "WindZone", nullptr);
        m_Objects.push_back(made.GetInstanceID());
        made.GetComponentT<Transform>().SetPosition(position);
        return made.GetComponentT<WindZone>();
    }
    static WindZone& Spherical(WindZone& zone)
    {
        zone.SetMode(WindZone::kSpherical);
        return zone;
    }

    std::vector<int> m_Objects;
};

using WindZoneTest = WindTest;
using WindManagerTest = WindTest;

TEST_F(WindZoneTest, StoresItsSixFieldsAfterTheBehavioursWithTheirDefaults)
{
    WindZone& zone = Zone("wind");
    TypeTree tree;
    GenerateTypeTree(zone, &tree);
    EXPECT_EQ(ChildNames(tree), (Names{{"m_GameObject", "PPtr<GameObject>"},
                                       {"m_Enabled", "bool"},
                                       {"m_Mode", "int"},
                                       {"m_Radius", "float"},
                                       {"m_WindMain", "float"},
                                       {"m_WindTurbulence", "float"},
                                       {"m_WindPulseMagnitude", "float"},
                                       {"m_WindPulseFrequency", "float"}}));
    EXPECT_TRUE(zone.GetEnabled());
    EXPECT_EQ(zone.GetMode(), 0);
    EXPECT_FLOAT_EQ(zone.GetRadius(), 20.0F);
    EXPECT_FLOAT_EQ(zone.GetWindMain(), 1.0F);
    EXPECT_FLOAT_EQ(zone.GetWindTurbulence(), 1.0F);
    EXPECT_FLOAT_EQ(zone.GetWindPulseMagnitude(), 0.5F);
    EXPECT_FLOAT_EQ(zone.GetWindPulseFrequency(), 0.01F);

    // Each value differs from its default and from the other five, so a skipped or swapped field
    // shows up in the zone read back.
    zone.SetMode(1);
    zone.SetRadius(7.0F);
    zone.SetWindMain(2.0F);
    zone.SetWindTurbulence(3.0F);
    zone.SetWindPulseMagnitude(4.0F);
    zone.SetWindPulseFrequency(5.0F);
    const dynamic_array<unsigned char> bytes = WriteToBytes(zone);
    WindZone& read = Zone("read");
    ReadFromBytes(bytes, read);
    EXPECT_EQ(read.GetMode(), 1);
    EXPECT_FLOAT_EQ(read.GetRadius(), 7.0F);
    EXPECT_FLOAT_EQ(read.GetWindMain(), 2.0F);
    EXPECT_FLOAT_EQ(read.GetWindTurbulence(), 3.0F);
    EXPECT_FLOAT_EQ(read.GetWindPulseMagnitude(), 4.0F);
    EXPECT_FLOAT_EQ(read.GetWindPulseFrequency(), 5.0F);
}

TEST_F(WindZoneTest, ADirectionalZoneBlowsForwardWithAPulseOverTimeAndGround)
{
    WindZone& zone = Zone("wind");
    // Phase 0: every cosine is 1.
    ExpectForce(zone.ComputeWindForce(kAtOrigin, 0.0F), Vector4f(0, 0, 1.4995F, 1.4995F), "t 0");

    // Phase = t pi f + 0.1 (x + z).
    const float t = 30.0F;
    // The ground adds 0.1 * (4 + 6) = 1 to the phase; the height of 9 does not count.
    const AABB away(Vector3f(4.0F, 9.0F, 6.0F), Vector3f(2.0F, 2.0F, 2.0F));
    const float phase = t * kPI * 0.01F + 1.0F;
    // The factor 0.1665 already holds the default pulse magnitude of 0.5. The phase is 0.3 pi + 1,
    // about 1.94, which gives a pulse of about 1.23; at phase 0 the same sum is 1 + 3 * 0.1665 =
    // 1.4995.
    const float pulse =
        1.0F + (std::cos(phase) + std::cos(phase * 0.375F) + std::cos(phase * 0.05F)) * 0.1665F;
    ExpectForce(zone.ComputeWindForce(away, t), Vector4f(0, 0, pulse, pulse), "away");

    // Turned to blow along +x, with its own strengths.
    zone.GetGameObject()->GetComponentT<Transform>().SetRotation(
        AxisAngleToQuaternion(Vector3f(0, 1, 0), kPI / 2));
    zone.SetWindMain(2.0F);
    zone.SetWindTurbulence(0.25F);
    // Without a pulse the push is the main strength of 2 and w is the turbulence of 0.25, which
    // the main strength does not scale.
    zone.SetWindPulseMagnitude(0.0F);
    ExpectForce(zone.ComputeWindForce(away, t), Vector4f(2.0F, 0, 0, 0.25F), "turned");
}

TEST_F(WindZoneTest, ASphericalZoneBlowsOutwardsAndFadesToNothingAtItsRadius)
{
    WindZone& zone = Spherical(Zone("sphere", Vector3f(10.0F, 0.0F, 0.0F)));
    zone.SetWindPulseMagnitude(0.0F);
    struct Case
    {
        const char* label;
        AABB bounds;
        Vector4f expected;
    };
    // Nearest points 20 and 25 away reach nothing; 10 away falls off to 1 - 100 / 400. The
    // direction aims a quarter of the box's height above its centre.
    const Case cases[] = {
        {"nearest point at the radius", AABB(Vector3f(31, 0, 0), Vector3f(1, 1, 1)),
         Vector4f(0, 0, 0, 0)},
        {"beyond the radius", AABB(Vector3f(10, 0, 26), Vector3f(1, 1, 1)), Vector4f(0, 0, 0, 0)},
        {"within the radius", AABB(Vector3f(21, 0, 0), Vector3f(1, 4, 1)),
         Vector4f(0.75F * 11 / std::sqrt(125.0F), 0.75F * 2 / std::sqrt(125.0F), 0, 0.75F)},
        {"containing the zone", AABB(Vector3f(10, -6, 0), Vector3f(1, 8, 1)),
         Vector4f(0, -1, 0, 1)},
    };
    // In the third case the box starts at x = 20, so it is 10 away, and its aim point lies 8 / 4 =
    // 2 above the centre, giving the direction (11, 2, 0) of length sqrt(125). In the last the box
    // holds the zone, so nothing fades, and the aim point at y = -6 + 4 = -2 turns the wind
    // straight down.
    for (const Case& c : cases)
        ExpectForce(zone.ComputeWindForce(c.bounds, 0.0F), c.expected, c.label);
}

TEST_F(WindZoneTest, NonsenseValuesAnswerAFiniteForce)
{
    WindZone& sphere = Spherical(Zone("sphere", Vector3f(3.0F, 0.0F, 0.0F)));
    sphere.SetWindPulseMagnitude(0.0F);
    // Blowing at its own position: no direction, so no push, only turbulence.
    ExpectForce(sphere.ComputeWindForce(AABB(Vector3f(3, -0.5F, 0), Vector3f(1, 1, 1)), 0.0F),
                Vector4f(0, 0, 0, 1), "at its own position");

    struct Case
    {
        const char* label;
        int mode;
        float radius, main, pulse, frequency;
        // True if the whole force must be zero, w included: an infinite strength drops the
        // turbulence too, though that is finite by itself.
        bool none;
    };
    // An infinite radius answers nothing instead of reaching everywhere, while -20 still blows,
    // its square being the same 400 as for 20.
    const Case cases[] = {
        {"radius 0", 1, 0.0F, 1, 0.5F, 0.01F, true},
        {"negative radius", 1, -20.0F, 1, 0.5F, 0.01F, false},
        {"infinite radius", 1, kInf, 1, 0.5F, 0.01F, true},
        {"radius not a number", 1, kNaN, 1, 0.5F, 0.01F, true},
        {"infinite strength", 0, 20, kInf, 0.5F, 0.01F, true},
        {"strength not a number", 1, 20, kNaN, 0.5F, 0.01F, true},
        {"negative strength", 0, 20, -2.0F, 0.5F, 0.01F, false},
        {"infinite pulse", 0, 20, 1, kInf, 0.01F, true},
        {"negative pulse", 0, 20, 1, -3.0F, 0.01F, false},
        {"frequency not a number", 0, 20, 1, 0.5F, kNaN, true},
        {"infinite frequency", 1, 20, 1, 0.5F, kInf, true},
    };
    WindZone& zone = Zone("odd");
    for (const Case& c : cases)
    {
        // One zone serves all cases, so each pass sets all five values and nothing carries over
        // from the case before.
        zone.SetMode(c.mode);
        zone.SetRadius(c.radius);
        zone.SetWindMain(c.main);
        zone.SetWindPulseMagnitude(c.pulse);
        zone.SetWindPulseFrequency(c.frequency);
        const Vector4f force =
            zone.ComputeWindForce(AABB(Vector3f(1, 0, 2), Vector3f(1, 1, 1)), 12.0F);
        // Needed beside the comparison below: a value that is not a number differs from zero and
        // would pass there as a force.
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(std::isfinite(force[i])) << c.label;
        if (c.none)
            EXPECT_EQ(force, Vector4f(0, 0, 0, 0)) << c.label;
        else
            EXPECT_NE(force, Vector4f(0, 0, 0, 0)) << c.label;
    }
}

TEST_F(WindZoneTest, AZoneOffAnyGameObjectStandsAtTheOriginFacingForward)
{
    WindZone* zone = static_cast<WindZone*>(
        Object::Produce(ClassID(WindZone), 0, kMemBaseObject, kCreateOnMainThread));
    zone->Reset();
    ExpectForce(zone->ComputeWindForce(kAtOrigin, 0.0F), Vector4f(0, 0, 1.4995F, 1.4995F),
                "directional");
    zone->SetMode(WindZone::kSpherical);
    // 200 of the radius' 400 squared away, at phase 0.
    const float along = 0.5F * 1.4995F / std::sqrt(2.0F);
    // A half size of 0 keeps the aim point at the centre, and x + z = 0 keeps the phase at 0. The
    // squared distance is 100 + 100 = 200, so 1 - 200 / 400 = 0.5 of the wind is left.
    ExpectForce(zone->ComputeWindForce(AABB(Vector3f(10, 0, -10), Vector3f(0, 0, 0)), 0.0F),
                Vector4f(along, 0, -along, 0.5F * 1.4995F), "spherical");
    // Not recorded in m_Objects, so TearDown would leave it alive.
    DestroySingleObject(zone);
}

TEST_F(WindManagerTest, ListsActiveZonesInOrderAndSumsTheirForces)
{
    WindManager& manager = WindManager::GetInstance();
    ExpectForce(manager.ComputeWindForce(kAtOrigin), Vector4f(0, 0, 0, 0), "no zones");
    WindZone& first = Zone("first");
    WindZone& second = Zone("second");
    std::vector<WindZone*> listed;
    for (ListNode<WindZone>& node : manager.GetList())
        listed.push_back(node.GetData());
    EXPECT_EQ(listed, (std::vector<WindZone*>{&first, &second}));
    // Twice 1.4995, the force at phase 0, so the manager's clock has to stand at about 0 here.
    ExpectForce(manager.ComputeWindForce(kAtOrigin), Vector4f(0, 0, 2.999F, 2.999F), "doubled");

    first.SetEnabled(false);
    ExpectForce(manager.ComputeWindForce(kAtOrigin), Vector4f(0, 0, 1.4995F, 1.4995F),
                "one disabled");
    first.SetEnabled(true);
    listed.clear();
    for (ListNode<WindZone>& node : manager.GetList())
        listed.push_back(node.GetData());
    // Enabling a zone again puts it at the end of the list, not back in its old place.
    EXPECT_EQ(listed, (std::vector<WindZone*>{&second, &first}));
    second.GetGameObject()->Deactivate(kDeactivateNormal);
    EXPECT_EQ(manager.GetList().size_slow(), 1U);
}

TEST_F(WindManagerTest, TheClockIsTheTimeSinceTheLevelLoaded)
{
    TimeManager* time = static_cast<TimeManager*>(CreateManager(ClassID(TimeManager)));
    SetManagerPtrInContext(ManagerContext::kTimeManager, time);
    time->SetTime(50.0);
    // The level counts as loaded at 50, so the 80 set next is 30 seconds into it.
    time->DidFinishLoadingLevel();
    time->SetTime(80.0);
    WindZone& zone = Zone("wind");
    const Vector4f expected = zone.ComputeWindForce(kAtOrigin, 30.0F);
    // If both times gave the same force, the check below could not tell which clock the manager
    // uses.
    EXPECT_NE(expected, zone.ComputeWindForce(kAtOrigin, 80.0F));
    ExpectForce(WindManager::GetInstance().ComputeWindForce(kAtOrigin), expected, "since load");
    // Done before the destruction, so the context never holds a pointer to a destroyed manager.
    SetManagerPtrInContext(ManagerContext::kTimeManager, nullptr);
    DestroySingleObject(time);
}
} // namespace
