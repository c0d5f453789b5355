/*
 * Checks camera helpers in two layers. The plain tests need no device: they turn rectangles into
 * integer viewports, flip screen rectangles, and run matrices through plane extraction, projection
 * and unprojection, with a perspective and an orthographic volume sharing the same checks at
 * distance 5. The fixture tests call the device helpers and read GL state and pixels back, so they
 * show what reached GL. One of them changes the render manager's window and sets it back before it
 * ends.
 */
#include "Runtime/Camera/CameraUtil.h"

#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Geometry/Plane.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"
#include "Tests/Support/Runtime/GLCallCounter.h"
#include "Tests/Support/Runtime/HeadlessGfxDevice.h"
#include "Tests/Support/Runtime/ObjectModelForTests.h"

#include <GLES/gl.h>
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

namespace
{
// Copies the four ints into a vector so that EXPECT_EQ compares and prints elements; raw arrays
// would decay to pointers and compare addresses.
std::vector<int> Viewport(const int rect[4])
{
    return std::vector<int>(rect, rect + 4);
}

TEST(CameraUtilTest, RectanglesBecomeViewportsRoundedHalfUp)
{
    struct Case
    {
        Rectf rect;
        std::vector<int> viewport;
    };
    // Negative values show the direction of rounding: -2.5 becomes -2, where rounding away from
    // zero would give -3. -1.6 becomes -2, so adding 0.5 and then truncating, which gives -1,
    // would fail.
    const Case cases[] = {
        {Rectf(-0.5F, 2.4F, 10.4F, 0.6F), {0, 2, 10, 1}},
        {Rectf(-1.6F, 0.0F, 0.0F, 0.0F), {-2, 0, 0, 0}},
        {Rectf(1.5F, -2.5F, 3.49F, 3.5F), {2, -2, 3, 4}},
        // Sizes below 0 have no pixels; sizes past an int are as large as one.
        {Rectf(0.0F, 0.0F, -3.0F, -0.2F), {0, 0, 0, 0}},
        {Rectf(0.0F, 0.0F, 3e9F, 1e20F), {0, 0, INT_MAX, INT_MAX}},
    };
    for (const Case& c : cases)
    {
        int viewport[4];
        RectfToViewport(c.rect, viewport);
        EXPECT_EQ(Viewport(viewport), c.viewport) << c.rect.x << " " << c.rect.width;
    }
}

// The new y is the screen height less the old top edge: 480 - (0 + 100) = 380. A rectangle
// starting at 400 gives 480 - 500 = -20, so y is raised to 0 and the height loses those 20,
// leaving 80. One starting at 500 gives -30, more than its height of 10, and the height stops at 0
// instead of going negative.
TEST(CameraUtilTest, AFlippedRectangleIsMeasuredFromTheOtherEdgeAndClipped)
{
    struct Case
    {
        const char* name;
        std::vector<int> rect;
        std::vector<int> flipped;
    };
    const Case cases[] = {
        {"at the bottom", {5, 0, 40, 100}, {5, 380, 40, 100}},
        {"the whole screen", {0, 0, 320, 480}, {0, 0, 320, 480}},
        {"reaching above the screen", {0, 400, 10, 100}, {0, 0, 10, 80}},
        {"wholly above the screen", {0, 500, 10, 10}, {0, 0, 10, 0}},
    };
    for (const Case& c : cases)
    {
        // The flip works in place, so the const case is copied first.
        std::vector<int> rect = c.rect;
        FlipScreenRect(rect.data(), 480);
        EXPECT_EQ(rect, c.flipped) << c.name;
    }
}

TEST(CameraUtilTest, APixelMatrixMapsTheRectangleOntoClipSpace)
{
    Matrix4x4f m;
    // The x scale is 2 / 100 = 0.02, which takes 10 to -1 and 110 to 1; y uses 2 / 50 = 0.04 for
    // 20 and 70. The checks put 0 in place of the resulting z, leaving depth open.
    CalcPixelMatrix(Rectf(10.0F, 20.0F, 100.0F, 50.0F), m);
    Vector3f out;
    ASSERT_TRUE(m.PerspectiveMultiplyPoint3(Vector3f(10.0F, 20.0F, 0.0F), out));
    EXPECT_TRUE(VectorNear(Vector3f(out.x, out.y, 0.0F), Vector3f(-1.0F, -1.0F, 0.0F)));
    ASSERT_TRUE(m.PerspectiveMultiplyPoint3(Vector3f(110.0F, 70.0F, 0.0F), out));
    EXPECT_TRUE(VectorNear(Vector3f(out.x, out.y, 0.0F), Vector3f(1.0F, 1.0F, 0.0F)));
}

// The view volume of a camera at the origin looking along -z.
struct VolumeCase
{
    const char* name;
    Matrix4x4f projection;
    // Right, top, near and far of the volume at distance 5.
    float halfWidth, halfHeight, zNear, zFar;
};

// Code that relies on w being 1, as an orthographic matrix gives, fails on the perspective case.
// There the half height at distance 5 is 5 * tan(30 degrees), about 2.89, and the half width is
// 1.5 times that, about 4.33. The orthographic sizes are the same at any distance.
std::vector<VolumeCase> VolumeCases()
{
    Matrix4x4f perspective;
    perspective.SetPerspective(60.0F, 1.5F, 0.3F, 100.0F);
    Matrix4x4f ortho;
    ortho.SetOrtho(-6.0F, 6.0F, -4.0F, 4.0F, 1.0F, 50.0F);
    const float tan30 = std::tan(3.14159265F / 6.0F);
    return {{"perspective", perspective, 5.0F * tan30 * 1.5F, 5.0F * tan30, 0.3F, 100.0F},
            {"orthographic", ortho, 6.0F, 4.0F, 1.0F, 50.0F}};
}

TEST(CameraUtilTest, ProjectionPlanesBoundTheViewVolumeWithInwardUnitNormals)
{
    for (const VolumeCase& c : VolumeCases())
    {
        SCOPED_TRACE(c.name);
        Plane planes[6];
        ExtractProjectionPlanes(c.projection, planes);
        // Unit normals make GetDistanceToPoint a real distance, which the numeric checks below
        // depend on.
        for (const Plane& plane : planes)
            EXPECT_NEAR(Magnitude(plane.normal), 1.0F, kTolerance);
        const Vector3f centre(0.0F, 0.0F, -5.0F);
        for (const Plane& plane : planes)
            EXPECT_GT(plane.GetDistanceToPoint(centre), 0.0F);
        // Left, right, bottom, top, near, far: just outside each in turn.
        const float e = 0.01F;
        // The points follow the order of the planes, as planes[i] is tested against outside[i]
        // alone. The near point is at -zNear + e, towards the camera, because the volume lies
        // along -z.
        const Vector3f outside[6] = {{-c.halfWidth - e, 0, -5},  {c.halfWidth + e, 0, -5},
                                     {0, -c.halfHeight - e, -5}, {0, c.halfHeight + e, -5},
                                     {0, 0, -c.zNear + e},       {0, 0, -c.zFar - e}};
        for (int i = 0; i < 6; ++i)
        {
            EXPECT_LT(planes[i].GetDistanceToPoint(outside[i]), 0.0F) << "plane " << i;
            // A slanted plane is nearer than the step taken past it: the perspective top plane
            // leans 30 degrees, so 0.01 upwards is 0.01 * cos(30 degrees), about 0.0087, away. The
            // tolerance has to cover that difference.
            EXPECT_NEAR(planes[i].GetDistanceToPoint(outside[i]), -e, 1e-2F) << "plane " << i;
        }
        // Gives 4.7 for the perspective case and 4 for the orthographic one. Had near and far
        // changed places, it would be 95 or 45.
        EXPECT_NEAR(planes[4].GetDistanceToPoint(centre), 5.0F - c.zNear, 1e-3F);

        // The geometry tests take the planes as a frustum.
        const Vector3f extent(0.5F, 0.5F, 0.5F);
        EXPECT_TRUE(IntersectAABBFrustumFull(AABB(centre, extent), planes));
        // Partly inside is enough: centred 0.4 beyond the right edge with a half size of 0.5, the
        // box reaches 0.1 into the volume.
        EXPECT_TRUE(IntersectAABBFrustumFull(
            AABB(Vector3f(c.halfWidth + 0.4F, 0.0F, -5.0F), extent), planes));
        EXPECT_FALSE(IntersectAABBFrustumFull(AABB(Vector3f(0, 0, 5), extent), planes));
        // The nearest face is 0.5 outside at distance 5. The perspective volume widens with depth,
        // but at the back of the box, distance 5.5, its half width is about 4.76 and the box
        // starts at 4.83.
        EXPECT_FALSE(IntersectAABBFrustumFull(
            AABB(Vector3f(c.halfWidth + 1.0F, 0.0F, -5.0F), extent), planes));
        EXPECT_FALSE(
            IntersectAABBFrustumFull(AABB(Vector3f(0, 0, -c.zFar - 1.0F), extent), planes));
    }
}

TEST(CameraUtilTest, PointsProjectOntoTheViewportWithTheirDistance)
{
    // The offset corner and unequal sizes expose swapped axes or a forgotten origin: the centre is
    // 10 + 300 / 2 = 160 and 20 + 200 / 2 = 120.
    const int viewport[4] = {10, 20, 300, 200};
    for (const VolumeCase& c : VolumeCases())
    {
        SCOPED_TRACE(c.name);
        const Matrix4x4f& cameraToWorld = Matrix4x4f::identity;
        Matrix4x4f clipToWorld;
        // With the camera at the identity, world space is camera space, so the inverse of the
        // projection alone takes clip space to the world.
        InvertMatrix4x4_Full(c.projection.GetPtr(), clipToWorld.GetPtr());
        Vector3f out;
        // The z that comes back is the distance along the view axis and not a depth buffer value,
        // so it is 5 for both projections.
        ASSERT_TRUE(CameraProject(Vector3f(0, 0, -5), cameraToWorld, c.projection, viewport, out));
        EXPECT_TRUE(VectorNear(out, Vector3f(160.0F, 120.0F, 5.0F)));
        ASSERT_TRUE(CameraProject(Vector3f(c.halfWidth, -c.halfHeight, -5), cameraToWorld,
                                  c.projection, viewport, out));
        EXPECT_TRUE(VectorNear(out, Vector3f(310.0F, 20.0F, 5.0F)));
        // Behind the camera the distance is negative.
        ASSERT_TRUE(CameraProject(Vector3f(0, 0, 3), cameraToWorld, c.projection, viewport, out));
        EXPECT_NEAR(out.z, -3.0F, kTolerance);

        // The viewport's centre at distance 5 is 5 in front of the camera on its axis.
        ASSERT_TRUE(
            CameraUnProject(Vector3f(160, 120, 5), cameraToWorld, clipToWorld, viewport, out));
        EXPECT_TRUE(VectorNear(out, Vector3f(0, 0, -5)));
        ASSERT_TRUE(
            CameraUnProject(Vector3f(310, 20, 5), cameraToWorld, clipToWorld, viewport, out));
        EXPECT_TRUE(VectorNear(out, Vector3f(c.halfWidth, -c.halfHeight, -5)));
        // The projected z is fed straight into the unprojection, so both functions must measure
        // distance the same way for the point to return.
        for (const Vector3f& point : {Vector3f(1, 2, -7), Vector3f(-3, 0.5F, -40)})
        {
            Vector3f screen, back;
            ASSERT_TRUE(CameraProject(point, cameraToWorld, c.projection, viewport, screen));
            ASSERT_TRUE(CameraUnProject(screen, cameraToWorld, clipToWorld, viewport, back));
            EXPECT_TRUE(VectorNear(back, point));
        }
    }
}

TEST(CameraUtilTest, PointsWithoutAProjectionGiveZeroAndFalse)
{
    const int viewport[4] = {0, 0, 100, 100};
    Matrix4x4f perspective;
    perspective.SetPerspective(60.0F, 1.0F, 0.3F, 100.0F);
    // Starting from (1, 1, 1) shows that a failure writes zeros and does not leave the old value.
    Vector3f out(1.0F, 1.0F, 1.0F);
    // On the camera's plane w is 0.
    EXPECT_FALSE(
        CameraProject(Vector3f(1, 0, 0), Matrix4x4f::identity, perspective, viewport, out));
    EXPECT_EQ(out, Vector3f(0, 0, 0));

    out = Vector3f(1.0F, 1.0F, 1.0F);
    EXPECT_FALSE(
        CameraUnProject(Vector3f(50, 50, 5), Matrix4x4f::identity, Matrix4x4f(), viewport, out));
    EXPECT_EQ(out, Vector3f(0, 0, 0));
    // Everything unprojects onto the camera itself: no distance to scale by.
    Matrix4x4f ontoTheCamera;
    // The other elements have to be 0 here, so that x, y and z come out 0 with w 1. The divide by
    // w then succeeds, and the failure comes from the later step that scales to the wanted
    // distance.
    ontoTheCamera[15] = 1.0F;
    out = Vector3f(1.0F, 1.0F, 1.0F);
    EXPECT_FALSE(
        CameraUnProject(Vector3f(50, 50, 5), Matrix4x4f::identity, ontoTheCamera, viewport, out));
    EXPECT_EQ(out, Vector3f(0, 0, 0));
}

// The device calls, read back from GL.
class CameraUtilDeviceTest : public HeadlessPixelSpaceTest
{
protected:
    // Runs once before the suite's first test, not before each one.
    static void SetUpTestSuite() { InitializeObjectModelForTests(); }

    static Matrix4x4f GLMatrix(GLenum which)
    {
        Matrix4x4f m;
        // GL returns sixteen floats column by column, so the comparisons rely on Matrix4x4f
        // storing them in that order too.
        glGetFloatv(which, m.GetPtr());
        return m;
    }
    static std::vector<int> GLViewport()
    {
        GLint box[4];
        glGetIntegerv(GL_VIEWPORT, box);
        return std::vector<int>(box, box + 4);
    }
    // A red quad in the current matrices' units.
    void DrawQuad(float x0, float y0, float x1, float y1)
    {
        device().ImmediateBegin(kPrimitiveQuads);
        device().ImmediateColor(1.0F, 0.0F, 0.0F, 1.0F);
        // All corners have z 0, so the projection's depth range must include 0 for the quad to
        // show.
        device().ImmediateVertex(x0, y0, 0.0F);
        device().ImmediateVertex(x0, y1, 0.0F);
        device().ImmediateVertex(x1, y1, 0.0F);
        device().ImmediateVertex(x1, y0, 0.0F);
        device().ImmediateEnd();
    }
    bool IsRed(int x, int y) { return PixelNear(headless.ReadPixel(x, y), kRed, 0); }
    // Red from (x0, y0) up to (x1, y1), not beyond: probes at the inner corners and just past
    // the right and top edges.
    void ExpectRedPixels(int x0, int y0, int x1, int y1)
    {
        // Right and top edges are exclusive: a quad from 10 to 20 covers pixels 10 to 19. The
        // probes past the edges must still fall within the target.
        EXPECT_TRUE(IsRed(x0, y0));
        EXPECT_TRUE(IsRed(x1 - 1, y1 - 1));
        EXPECT_FALSE(IsRed(x1, (y0 + y1) / 2));
        EXPECT_FALSE(IsRed((x0 + x1) / 2, y1));
    }
    // GL keeps view and world as one model-view matrix, so its being identity covers the two
    // together.
    static void ExpectProjectionAndIdentityView(const Matrix4x4f& projection)
    {
        EXPECT_TRUE(CompareApproximately(GLMatrix(GL_PROJECTION_MATRIX), projection, 1e-6F));
        EXPECT_TRUE(GLMatrix(GL_MODELVIEW_MATRIX).IsIdentity(1e-6F));
    }

    const ColorRGBA32 kRed{255, 0, 0, 255};
};

TEST_F(CameraUtilDeviceTest, ViewportsReachGLConvertedAndUnflipped)
{
    SetGLViewport(Rectf(2.4F, 3.5F, 20.4F, 10.6F));
    EXPECT_EQ(GLViewport(), (std::vector<int>{2, 4, 20, 11}));
    // Created after the first viewport is set, so it counts the second call alone, which must cost
    // one glViewport and no other GL call.
    GLCallCounter calls;
    SetGLViewport(Rectf(-3.6F, 4.0F, 20.0F, 11.0F));
    EXPECT_EQ(calls.Count("glViewport"), 1);
    EXPECT_EQ(calls.Total(), 1) << calls.Summary();
    EXPECT_EQ(GLViewport(), (std::vector<int>{-4, 4, 20, 11}));

    // GL counts from the bottom as screen rectangles do.
    int rect[4] = {0, 0, 10, 20};
    FlipScreenRectIfNeeded(device(), rect);
    EXPECT_EQ(Viewport(rect), (std::vector<int>{0, 0, 10, 20}));
    // Values other than 0 show that the call itself writes the zeros.
    float x = 1.0F, y = 1.0F;
    GetHalfTexelOffsets(x, y);
    EXPECT_EQ(x, 0.0F);
    EXPECT_EQ(y, 0.0F);
}

TEST_F(CameraUtilDeviceTest, APixelMatrixDrawsOnePixelPerUnit)
{
    // The world matrix is not identity on purpose: if it survived the call, the quad would land 7
    // pixels off.
    Matrix4x4f world;
    world.SetTranslate(Vector3f(7.0F, 7.0F, 0.0F));
    device().SetWorldMatrix(world.GetPtr());
    // An offset rectangle: its corner is the viewport's.
    const Rectf rect(100.0F, 200.0F, 64.0F, 64.0F);
    LoadPixelMatrix(rect, device(), true, false);
    Matrix4x4f expected;
    CalcPixelMatrix(rect, expected);
    ExpectProjectionAndIdentityView(expected);
    // Pixels are units less the rectangle's corner: 110 - 100 = 10 and 230 - 200 = 30.
    DrawQuad(110.0F, 230.0F, 120.0F, 240.0F);
    ExpectRedPixels(10, 30, 20, 40);

    // Without the identity view the world matrix stays.
    device().SetWorldMatrix(world.GetPtr());
    LoadPixelMatrix(rect, device(), false, true);
    EXPECT_TRUE(CompareApproximately(GLMatrix(GL_MODELVIEW_MATRIX), world, 1e-6F));
}

TEST_F(CameraUtilDeviceTest, PixelCorrectCoordinatesCoverTheRenderManagersWindow)
{
    // Half as wide as it is high, so the viewport and the matrix must both follow this window for
    // unit 8 to land on pixel 8.
    GetRenderManager().SetWindowRect(Rectf(0.0F, 0.0F, 32.0F, 64.0F));
    SetupPixelCorrectCoordinates();
    EXPECT_EQ(GLViewport(), (std::vector<int>{0, 0, 32, 64}));
    DrawQuad(8.0F, 8.0F, 16.0F, 16.0F);
    ExpectRedPixels(8, 8, 16, 16);
    // The render manager outlives this test, so later ones would otherwise inherit the narrow
    // window.
    GetRenderManager().SetWindowRect(Rectf(0.0F, 0.0F, kSize, kSize));
}

TEST_F(CameraUtilDeviceTest, TheFullScreenMatrixMapsTheUnitSquareOntoTheViewport)
{
    LoadFullScreenOrthoMatrix(-1.0F, 1.0F, false);
    Matrix4x4f expected;
    expected.SetOrtho(0.0F, 1.0F, 0.0F, 1.0F, -1.0F, 1.0F);
    ExpectProjectionAndIdentityView(expected);
    // On a target 64 pixels wide and high, 0.25 falls at 16, 0.5 at 32 and 0.75 at 48.
    DrawQuad(0.25F, 0.5F, 0.5F, 0.75F);
    ExpectRedPixels(16, 32, 32, 48);
}

TEST_F(CameraUtilDeviceTest, TheMatricesGuardPutsWorldViewAndProjectionBack)
{
    // Three different matrices, so that one restored into another's place is noticed.
    Matrix4x4f view, world, projection;
    view.SetTranslate(Vector3f(1.0F, 2.0F, 3.0F));
    world.SetScale(Vector3f(2.0F, 3.0F, 4.0F));
    projection.SetOrtho(-1.0F, 1.0F, -2.0F, 2.0F, 0.5F, 10.0F);
    device().SetProjectionMatrix(projection, false);
    device().SetViewMatrix(view.GetPtr());
    device().SetWorldMatrix(world.GetPtr());
    {
        // Saves on construction and restores when the block ends. In between, the load and the
        // world matrix call overwrite all three; the projection serves there merely as a value
        // that differs from world.
        DeviceMVPMatricesState saved;
        LoadFullScreenOrthoMatrix(0.0F, 1.0F, true);
        device().SetWorldMatrix(projection.GetPtr());
    }
    EXPECT_TRUE(CompareApproximately(device().GetViewMatrix(), view, 1e-9F));
    EXPECT_TRUE(CompareApproximately(device().GetWorldMatrix(), world, 1e-9F));
    EXPECT_TRUE(CompareApproximately(device().GetProjectionMatrix(), projection, 1e-9F));
    // The order matters: world applies first, then view. Point (1, 1, 1) scales to (2, 3, 4) and
    // moves to (3, 5, 7); the other way round it would end at (4, 9, 16).
    Matrix4x4f modelView = view;
    modelView *= world;
    EXPECT_TRUE(CompareApproximately(GLMatrix(GL_MODELVIEW_MATRIX), modelView, 1e-6F));
    EXPECT_TRUE(CompareApproximately(GLMatrix(GL_PROJECTION_MATRIX), projection, 1e-6F));
}
} // namespace
