/*
 * Checks the figures that shadow culling derives from a camera, the quality settings and a spot
 * light, without rendering anything. The camera tests put a shadow distance and projection into
 * the shared quality settings, shape a camera, and let SetupShadowCullData fill a ShadowCullData.
 * They compare the result with numbers worked out by hand or with matrices and planes asked of the
 * same camera. The settings reach the functions through the manager slot and not as an argument,
 * so they have to be set before the call. The last two tests stand apart: one checks the corner
 * points of a spot light's volume, the other the indices of the shadow keywords.
 */
#include "Runtime/Camera/ShadowCulling.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/ScalarMath.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"
#include "Tests/Runtime/Camera/LightTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// Cameras with quality settings at their default level in their slot, whose shadow distance and
// projection each test sets.
class ShadowCullDataTest : public CameraTestBase
{
protected:
    void SetUp() override
    {
        CameraTestBase::SetUp();
        m_Quality = static_cast<QualitySettings*>(
            Object::Produce(ClassID(QualitySettings), 0, kMemBaseObject, kCreateOnMainThread));
        m_Quality->Reset();
        // The functions under test take only the camera, so this slot is how the distance and
        // projection set by a test get to them.
        SetManagerPtrInContext(ManagerContext::kQualitySettings, m_Quality);
    }
    void TearDown() override
    {
        // Taken down in the reverse order of SetUp: the settings go before the base fixture they
        // were added to.
        DestroySingleObject(m_Quality);
        CameraTestBase::TearDown();
    }
    // Projection 1 turns the shadow sphere on and 0 leaves it off, as the sphere test shows.
    void SetShadows(float distance, int projection)
    {
        m_Quality->SetShadowDistance(distance);
        m_Quality->SetShadowProjection(projection);
    }
    Camera& MakeViewCamera(float farClip, float fov = 60.0F)
    {
        Camera& camera = MakeCamera("view");
        camera.SetFar(farClip);
        camera.SetFov(fov);
        return camera;
    }

    QualitySettings* m_Quality = nullptr;
};

::testing::AssertionResult PlanesNear(const Plane& actual, const Plane& expected)
{
    // The normal and the distance are compared separately, the distance to within 0.001. A failure
    // prints only the actual plane.
    if (VectorNear(actual.normal, expected.normal) &&
        std::fabs(actual.distance - expected.distance) <= 1e-3F)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual.normal.x << " " << actual.normal.y << " "
                                         << actual.normal.z << " " << actual.distance;
}

TEST_F(ShadowCullDataTest, ShadowDistanceIsTheNearerOfQualityDistanceAndFarPlane)
{
    struct Case
    {
        float qualityDistance, farClip, expected;
    };
    // The first case is cut by the far plane, the second by the quality setting. A quality
    // distance of 0 stays 0 and does not fall back to the far plane.
    const Case cases[] = {{150.0F, 50.0F, 50.0F}, {40.0F, 1000.0F, 40.0F}, {0.0F, 100.0F, 0.0F}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.qualityDistance);
        SetShadows(c.qualityDistance, 0);
        Camera& camera = MakeViewCamera(c.farClip);
        EXPECT_EQ(CalculateShadowDistance(camera), c.expected);
        ShadowCullData data;
        SetupShadowCullData(camera, camera.GetPosition(), data);
        EXPECT_EQ(data.shadowDistance, c.expected);
        // The scale is the shadow distance as a share of the projection's far distance: 50 / 50 =
        // 1, 40 / 1000 = 0.04 and 0 / 100 = 0.
        EXPECT_FLOAT_EQ(data.farPlaneScale, c.expected / camera.GetProjectionFar());
    }
}

TEST_F(ShadowCullDataTest, TheShadowSphereMovesForwardByTheFieldOfView)
{
    struct Case
    {
        float fov, offset;
    };
    // The values fit 0.4 * (1 - fov / 180), held at 0 from 180 degrees up: 60 degrees gives 0.4 *
    // 2/3 = 0.2667, 0 degrees the full 0.4, and 250 does not go negative.
    const Case cases[] = {{60.0F, 0.26666668F}, {180.0F, 0.0F}, {250.0F, 0.0F}, {0.0F, 0.4F}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.fov);
        EXPECT_NEAR(CalculateShadowSphereOffset(MakeViewCamera(100.0F, c.fov)), c.offset, 1e-6F);
    }

    Camera& camera = MakeViewCamera(100.0F, 60.0F);
    camera.GetGameObject()->GetComponentT<Transform>().SetPosition(Vector3f(0.0F, 0.0F, 5.0F));
    // Start values that differ from the later results, so a radius that is still 3 shows the
    // refused call did not write it.
    Vector3f center(7.0F, 7.0F, 7.0F);
    float radius = 3.0F;
    SetShadows(30.0F, 0);
    EXPECT_FALSE(CalculateSphericalShadowRange(camera, center, radius));
    EXPECT_EQ(radius, 3.0F) << "left alone without spherical projection";
    ShadowCullData data;
    SetupShadowCullData(camera, camera.GetPosition(), data);
    EXPECT_FALSE(data.useSphereCulling);
    // Without the sphere the radius is a huge number and not 0, so it would not limit anything if
    // compared with a distance.
    EXPECT_EQ(data.shadowCullRadius, 1e15F);

    SetShadows(30.0F, 1);
    ASSERT_TRUE(CalculateSphericalShadowRange(camera, center, radius));
    // The camera looks along +z; the centre moves 0.2667 * 30 = 8 forward.
    EXPECT_TRUE(VectorNear(center, Vector3f(0.0F, 0.0F, 13.0F)));
    // The radius shrinks by as much as the centre moves, 30 - 8 = 22, so the front of the sphere
    // stays 30 units from the camera, at z = 13 + 22 = 35.
    EXPECT_FLOAT_EQ(radius, 22.0F);
    SetupShadowCullData(camera, camera.GetPosition(), data);
    EXPECT_TRUE(data.useSphereCulling);
    EXPECT_FLOAT_EQ(data.shadowCullSquareRadius, 22.0F * 22.0F);
}

TEST_F(ShadowCullDataTest, CullDataHoldsTheViewAndBothFarPlanes)
{
    SetShadows(40.0F, 0);
    Camera& camera = MakeViewCamera(100.0F);
    camera.GetGameObject()->GetComponentT<Transform>().SetPosition(Vector3f(1.0F, 2.0F, 3.0F));
    // Layer 4 alone gets a distance; the others stay 0.
    float distances[Camera::kNumLayers] = {};
    distances[4] = 25.0F;
    camera.SetLayerCullDistances(distances);
    camera.SetLayerCullSpherical(true);
    ShadowCullData data;
    const Vector3f eye = camera.GetPosition();
    SetupShadowCullData(camera, eye, data);

    EXPECT_EQ(data.camera, &camera);
    EXPECT_EQ(data.eyePos, eye);
    EXPECT_TRUE(VectorNear(data.viewDir, Vector3f(0.0F, 0.0F, 1.0F)));
    EXPECT_EQ(data.viewWidth, kWindowWidth);
    EXPECT_EQ(data.viewHeight, kWindowHeight);
    EXPECT_TRUE(CompareApproximately(data.worldToClip, camera.GetWorldToClipMatrix(), 1e-5F));
    EXPECT_FLOAT_EQ(data.projectionNear, camera.GetNear());
    EXPECT_FLOAT_EQ(data.projectionFar, 100.0F);
    EXPECT_EQ(data.layerCullDistances[4], 25.0F);
    EXPECT_TRUE(data.layerCullSpherical);

    Plane planes[6];
    float base = 0.0F;
    // The reference planes use the shadow distance of 40, not the camera's far distance of 100.
    // The call also writes the base distance compared below.
    camera.CalculateFrustumPlanes(planes, camera.GetWorldToClipMatrix(), 40.0F, base, true);
    EXPECT_FLOAT_EQ(data.baseFarDistance, base);
    // Stops before index 5, the far plane, which is the one plane where the two sets differ.
    for (int i = 0; i < 5; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_TRUE(PlanesNear(data.shadowCullPlanes[i], planes[i]));
        EXPECT_TRUE(PlanesNear(data.cameraCullPlanes[i], planes[i]));
    }
    // The far planes face back towards the eye at 40 and 100 units ahead: z = 43 and z = 103.
    EXPECT_NEAR(data.shadowCullPlanes[5].GetDistanceToPoint(Vector3f(1.0F, 2.0F, 43.0F)), 0.0F,
                1e-3F);
    EXPECT_NEAR(data.cameraCullPlanes[5].GetDistanceToPoint(Vector3f(1.0F, 2.0F, 103.0F)), 0.0F,
                1e-3F);
}

TEST_F(ShadowCullDataTest, AnObliqueProjectionFallsBackToTheImplicitOne)
{
    SetShadows(40.0F, 0);
    Camera& camera = MakeViewCamera(100.0F);
    Matrix4x4f implicit;
    camera.GetImplicitProjectionMatrix(camera.GetNear(), 100.0F, implicit);
    // The near plane tilted: the far corners no longer lie on the rays through the near ones.
    Matrix4x4f oblique = implicit;
    // Makes clip-space depth depend on the sideways view position, which tilts the depth planes.
    oblique.Get(2, 0) = 0.5F;
    camera.SetProjectionMatrix(oblique);
    ShadowCullData data;
    SetupShadowCullData(camera, camera.GetPosition(), data);
    Matrix4x4f expected = implicit;
    // The projection stands on the left, so a point goes through the view matrix first.
    expected *= camera.GetWorldToCameraMatrix();
    EXPECT_TRUE(CompareApproximately(data.worldToClip, expected, 1e-5F));
    Matrix4x4f identity = data.worldToClip;
    // The product is the identity only if clipToWorld was inverted from the replacement matrix
    // too, and not from the oblique one.
    identity *= data.clipToWorld;
    EXPECT_TRUE(identity.IsIdentity(1e-4F));

    // An ordinary explicit projection is kept.
    Matrix4x4f wide;
    // At 90 degrees instead of the camera's 60, this matrix differs from the implicit one, so a
    // needless fallback would fail the comparison.
    wide.SetPerspective(90.0F, 1.5F, 0.5F, 100.0F);
    camera.SetProjectionMatrix(wide);
    SetupShadowCullData(camera, camera.GetPosition(), data);
    EXPECT_TRUE(CompareApproximately(data.worldToClip, camera.GetWorldToClipMatrix(), 1e-5F));
}

class SpotLightBoundsTest : public LightTestBase
{
};

TEST_F(SpotLightBoundsTest, TheConeEndsInASquareAtTheRange)
{
    struct Case
    {
        const char* name;
        Vector3f position;
        Quaternionf rotation;
        Vector3f apex, corners[4];
    };
    // A quarter turn about x takes +z to -y and +y to +z. The corner (-10, -10, 10) becomes (-10,
    // -10, -10), and raising it by 10 gives (-10, 0, -10), the first corner of the second case.
    const Quaternionf down = AxisAngleToQuaternion(Vector3f::xAxis, Deg2Rad(90.0F));
    const Case cases[] = {
        {"at the origin",
         Vector3f::zero,
         Quaternionf::identity,
         Vector3f::zero,
         {{-10, -10, 10}, {10, -10, 10}, {10, 10, 10}, {-10, 10, 10}}},
        {"looking down from above",
         Vector3f(0, 10, 0),
         down,
         Vector3f(0, 10, 0),
         {{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Light& light = MakeLight(c.name, kLightSpot, c.position, c.rotation);
        light.SetRange(10.0F);
        // The spot angle is the full opening, so the square's half side is 10 * tan(45) = 10. The
        // range is measured along the axis, which puts the corners farther than 10 from the apex.
        light.SetSpotAngle(90.0F);
        SpotLightBounds bounds;
        CalculateSpotLightBounds(light, light.GetLocalToWorldMatrixNoScale(), bounds);
        EXPECT_TRUE(VectorNear(bounds.points[0], c.apex));
        // Point 0 is the apex, so corner i is stored at i + 1, and the order around the square
        // matters.
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(VectorNear(bounds.points[i + 1], c.corners[i])) << i;
    }
}

TEST(ShadowKeywordsTest, TheSevenKeywordsAreRegisteredInOrder)
{
    RegisterShadowKeywords();
    // Has to follow the order of the ShadowKeyword values, since the loop uses i both as the enum
    // value and as the index into the names.
    const char* const names[kShadowKeywordCount] = {
        "SHADOWS_OFF",  "SHADOWS_DEPTH",         "SHADOWS_SCREEN", "SHADOWS_CUBE",
        "SHADOWS_SOFT", "SHADOWS_SPLIT_SPHERES", "SHADOWS_NATIVE"};
    const int first = GetShadowKeywordIndex(kShadowKeywordOff);
    for (int i = 0; i < kShadowKeywordCount; ++i)
    {
        SCOPED_TRACE(names[i]);
        const int index = GetShadowKeywordIndex(static_cast<ShadowKeyword>(i));
        EXPECT_EQ(index, first + i);
        // Creating a name that is already registered gives back its index, which ties each enum
        // value to its string.
        EXPECT_EQ(keywords::Create(names[i]), index);
        EXPECT_LT(index, static_cast<int>(ShaderKeywordSet::kMaxKeywords));
    }
}
} // namespace
