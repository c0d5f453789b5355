/*
 * Checks a camera's stored record, its derived matrices and its conversions between world, screen
 * and viewport. StoredCameraTest works on cameras without a game object: StoredCamera builds the
 * expected bytes, Load reads them, and the results are compared with getters or with the bytes
 * written back. CameraTest places cameras on game objects in a 480 x 320 window, so viewport,
 * aspect and transform take part. Many tests run a table of cases, with SCOPED_TRACE naming the
 * case that failed.
 */
#include "Runtime/Camera/Camera.h"

#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/ScalarMath.h"
#include "Runtime/Serialize/TransferFunctions/TransferNameConversions.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"
#include "Tests/Runtime/Misc/SettingsTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
::testing::AssertionResult MatrixNear(const Matrix4x4f& actual, const Matrix4x4f& expected)
{
    // The tolerance decides the result; the listing below is built for a failure alone.
    if (CompareApproximately(actual, expected, kTolerance))
        return ::testing::AssertionSuccess();
    ::testing::AssertionResult failure = ::testing::AssertionFailure();
    // The star marks elements that are not exactly equal, so a starred one may still lie within
    // the tolerance.
    for (int i = 0; i < 16; ++i)
        failure << actual[i] << (actual[i] == expected[i] ? " " : "* ");
    return failure;
}

// The field of view is the full vertical angle in degrees; aspect is width over height.
Matrix4x4f Perspective(float fov, float aspect, float zNear, float zFar)
{
    Matrix4x4f m;
    m.SetPerspective(fov, aspect, zNear, zFar);
    return m;
}

// The stored record of a camera without a game object, field by field.
struct StoredCamera
{
    // These initial values are the defaults of a reset camera, so a test changes just the fields
    // it is about and can still compare whole records.
    uint8_t enabled = 1;
    int32_t clearFlags = 1;
    // The division by 255 gives the same colour as ColorRGBA32(49, 77, 121, 5), which the defaults
    // test compares with.
    ColorRGBAf background{49.0F / 255.0F, 77.0F / 255.0F, 121.0F / 255.0F, 5.0F / 255.0F};
    Rectf viewport{0.0F, 0.0F, 1.0F, 1.0F};
    float nearClip = 0.3F;
    float farClip = 1000.0F;
    float fieldOfView = 60.0F;
    uint8_t orthographic = 0;
    float orthographicSize = 100.0F;
    float depth = 0.0F;
    uint32_t cullingMask = ~0U;
    int32_t renderingPath = -1;
    int32_t targetTexture = 0;
    uint8_t hdr = 0;

    dynamic_array<unsigned char> Bytes() const
    {
        // The order of the calls is the layout of the record and must match the field list in the
        // type tree test. With the padding it comes to 89 bytes: 12 for the game object and the
        // enabled flag, 76 from the clear flags to the target texture, and 1 for HDR.
        ByteBuilder bytes;
        // The two leading zeros are the null game object reference. A bool marked align takes
        // three bytes of padding, so that the next field starts at a multiple of four.
        bytes.Int32(0).Int32(0).UInt8(enabled).Zeros(3).Int32(clearFlags);
        bytes.Float(background.r).Float(background.g).Float(background.b).Float(background.a);
        bytes.Float(viewport.x).Float(viewport.y).Float(viewport.width).Float(viewport.height);
        bytes.Float(nearClip).Float(farClip).Float(fieldOfView).UInt8(orthographic).Zeros(3);
        bytes.Float(orthographicSize).Float(depth).Int32(static_cast<int32_t>(cullingMask));
        // The target texture is a reference of two integers, of which a test sets the first. HDR
        // is last and has no align mark, so no padding follows it.
        bytes.Int32(renderingPath).Int32(targetTexture).Int32(0).UInt8(hdr);
        return bytes.Array();
    }
};

// A camera read from a stored record and awoken as loaded, on no game object.
class StoredCameraTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { InitializeObjectModelForTests(); }
    void TearDown() override
    {
        // There is no game object to take these cameras along, so they are destroyed one by one.
        for (Camera* camera : m_Cameras)
            DestroySingleObject(camera);
    }
    Camera& Load(const StoredCamera& stored)
    {
        // The camera is noted before it is read, so TearDown finds it whatever follows. The
        // consistency check comes before the awakening, which therefore sees corrected values such
        // as a near plane raised from 0 to 0.01.
        Camera& camera = *NewObject<Camera>();
        m_Cameras.push_back(&camera);
        ReadObject(camera, stored.Bytes());
        camera.CheckConsistency();
        camera.AwakeFromLoad(kDidLoadFromDisk);
        return camera;
    }
    Camera& Make()
    {
        // Reset supplies the defaults here; neither the consistency check nor AwakeFromLoad runs.
        // The culling mask is an exception: Reset leaves it alone, so its full mask comes from
        // construction.
        Camera& camera = *NewObject<Camera>();
        camera.Reset();
        m_Cameras.push_back(&camera);
        return camera;
    }

private:
    // Raw pointers that TearDown destroys, so a test must not destroy one of these cameras itself.
    std::vector<Camera*> m_Cameras;
};

TEST_F(StoredCameraTest, ANewCameraHasTheDefaultsOfItsRecord)
{
    Camera& camera = Make();
    EXPECT_EQ(camera.GetClearFlags(), Camera::kSkybox);
    EXPECT_EQ(camera.GetBackgroundColor(), ColorRGBAf(ColorRGBA32(49, 77, 121, 5)));
    EXPECT_EQ(camera.GetNormalizedViewportRect(), Rectf(0.0F, 0.0F, 1.0F, 1.0F));
    EXPECT_EQ(camera.GetCullingMask(), ~0U);
    EXPECT_EQ(camera.GetDepth(), 0.0F);
    EXPECT_EQ(camera.GetOrthographicSize(), 100.0F);
    EXPECT_EQ(camera.GetFov(), 60.0F);
    EXPECT_FLOAT_EQ(camera.GetNear(), 0.3F);
    EXPECT_EQ(camera.GetFar(), 1000.0F);
    EXPECT_EQ(camera.GetRenderingPath(), -1);
    EXPECT_EQ(camera.GetAspect(), 1.0F);
    EXPECT_FALSE(camera.GetOrthographic());
    EXPECT_TRUE(camera.GetUseOcclusionCulling());
    EXPECT_FALSE(camera.GetHDR());
    EXPECT_FALSE(camera.GetUsingHDR());
    EXPECT_EQ(camera.GetTargetTexture(), nullptr);
    EXPECT_EQ(camera.GetCurrentTargetTexture(), nullptr);
    EXPECT_EQ(camera.GetTargetCubemapFace(), -1);
    EXPECT_EQ(camera.GetDepthTextureMode(), 0);
    EXPECT_EQ(camera.GetReplacementShader(), nullptr);
    EXPECT_EQ(camera.GetVelocity(), Vector3f(0.0F, 0.0F, 0.0F));
    EXPECT_FALSE(camera.GetLayerCullSpherical());
    for (int layer = 0; layer < Camera::kNumLayers; ++layer)
        EXPECT_EQ(camera.GetLayerCullDistances()[layer], 0.0F) << layer;
    // Ties both sets of defaults together: the bytes written by a reset camera must equal those of
    // an untouched StoredCamera, including fields without a getter check above.
    EXPECT_EQ(ToVector(WriteObject(camera)), ToVector(StoredCamera().Bytes()));

    // Reset puts the stored defaults back but keeps the culling mask.
    camera.SetCullingMask(5);
    camera.SetFov(10.0F);
    camera.SetClearFlags(Camera::kDontClear);
    camera.Reset();
    EXPECT_EQ(camera.GetCullingMask(), 5U);
    EXPECT_EQ(camera.GetFov(), 60.0F);
    EXPECT_EQ(camera.GetClearFlags(), Camera::kSkybox);
}

// The first two lines belong to the base classes, and the thirteen run from m_ClearFlags to m_HDR.
// Names, spaces included, types and order are all compared, so renaming or moving a transferred
// field fails here.
TEST_F(StoredCameraTest, TheRecordIsVersionTwoWithThirteenFieldsAfterTheBehaviours)
{
    const TypeTree tree = DescribeObject(Make());
    EXPECT_EQ(tree.m_Version, 2);
    EXPECT_EQ(FieldLines(tree), (std::vector<std::string>{
                                    "m_GameObject PPtr<GameObject>",
                                    "m_Enabled bool align",
                                    "m_ClearFlags UInt32",
                                    "m_BackGroundColor ColorRGBA",
                                    "m_NormalizedViewPortRect Rectf",
                                    "near clip plane float",
                                    "far clip plane float",
                                    "field of view float",
                                    "orthographic bool align",
                                    "orthographic size float",
                                    "m_Depth float",
                                    "m_CullingMask BitField",
                                    "m_RenderingPath int",
                                    "m_TargetTexture PPtr<RenderTexture>",
                                    "m_HDR bool",
                                }));
}

// Except for the target texture, each field gets a value other than its default, so a field that
// is skipped or swapped shows up. The values also pass the consistency check unchanged: near 2
// lies below far 30, and path 1 is in range. Otherwise the bytes written back would differ from
// those read.
TEST_F(StoredCameraTest, TheRecordRoundTripsThroughTheTransfers)
{
    StoredCamera stored;
    stored.enabled = 0;
    stored.clearFlags = Camera::kDepthOnly;
    stored.background = ColorRGBAf(0.25F, 0.5F, 0.75F, 1.0F);
    stored.viewport = Rectf(0.1F, 0.2F, 0.3F, 0.4F);
    stored.nearClip = 2.0F;
    stored.farClip = 30.0F;
    stored.fieldOfView = 45.0F;
    stored.orthographic = 1;
    stored.orthographicSize = 7.5F;
    stored.depth = -3.0F;
    stored.cullingMask = 0x00F0000FU;
    stored.renderingPath = 1;
    stored.hdr = 1;
    Camera& camera = Load(stored);
    EXPECT_FALSE(camera.GetEnabled());
    EXPECT_EQ(camera.GetClearFlags(), Camera::kDepthOnly);
    EXPECT_EQ(camera.GetBackgroundColor(), stored.background);
    EXPECT_EQ(camera.GetNormalizedViewportRect(), stored.viewport);
    EXPECT_EQ(camera.GetNear(), 2.0F);
    EXPECT_EQ(camera.GetFar(), 30.0F);
    EXPECT_EQ(camera.GetFov(), 45.0F);
    EXPECT_TRUE(camera.GetOrthographic());
    EXPECT_EQ(camera.GetOrthographicSize(), 7.5F);
    EXPECT_EQ(camera.GetDepth(), -3.0F);
    EXPECT_EQ(camera.GetCullingMask(), 0x00F0000FU);
    EXPECT_EQ(camera.GetRenderingPath(), 1);
    EXPECT_TRUE(camera.GetHDR());
    EXPECT_EQ(ToVector(WriteObject(camera)), ToVector(stored.Bytes()));

    // The second camera gets the bytes through ReadObject alone, so this comparison does not lean
    // on the consistency check or the awakening.
    Camera& copy = Make();
    ReadObject(copy, WriteObject(camera));
    EXPECT_EQ(ToVector(WriteObject(copy)), ToVector(stored.Bytes()));
}

TEST_F(StoredCameraTest, TheOldOrthographicNameIsReadIntoOrthographic)
{
    // The table is keyed by class and current field name and holds the set of old names. The
    // assertion after the lookup stops the test before a missing entry is dereferenced.
    const auto found = gAllowNameConversion.find(std::make_pair("Camera", "orthographic"));
    ASSERT_NE(found, gAllowNameConversion.end());
    EXPECT_EQ(found->second.count("is ortho graphic"), 1U);
    // A record that names the field the old way has the same place for it.
    StoredCamera stored;
    stored.orthographic = 1;
    EXPECT_TRUE(Load(stored).GetOrthographic());
}

// Even the null game object reference is visited, which is why two visits are expected: 0 first,
// then 4242. The table maps 4242 to 77, and the record written afterwards must carry 77 and be
// otherwise unchanged.
TEST_F(StoredCameraTest, TheReferenceRemapVisitsTheTargetTextureAfterTheGameObject)
{
    StoredCamera stored;
    stored.targetTexture = 4242;
    Camera& camera = Make();
    // Read without Load, so the reference is still the bare number 4242 when the remap sees it and
    // no awakening has acted on it.
    ReadObject(camera, stored.Bytes());
    RemapTable table;
    table.remap[4242] = 77;
    RemapObject(camera, table, true);
    ASSERT_EQ(table.visited.size(), 2U);
    EXPECT_EQ(table.visited[0].first, 0);
    EXPECT_EQ(table.visited[1].first, 4242);
    stored.targetTexture = 77;
    EXPECT_EQ(ToVector(WriteObject(camera)), ToVector(stored.Bytes()));
}

// The rules behind the table: a perspective near plane is at least 0.01, while an orthographic one
// may be 0 or negative. The far plane is at least 0.01 beyond the near plane, so near 0.3 with far
// 0.2 gives 0.31, and near -1 with far -5 gives -0.99. The rendering path is clamped to -1 through
// 2, so 7 becomes 2 and -5 becomes -1.
TEST_F(StoredCameraTest, ConsistencyKeepsClipPlanesInOrderAndTheRenderingPathInRange)
{
    struct Case
    {
        const char* name;
        bool orthographic;
        float nearClip, farClip;
        int renderingPath;
        float expectedNear, expectedFar;
        int expectedPath;
    };
    const Case cases[] = {
        {"perspective near 0", false, 0.0F, 1000.0F, 7, 0.01F, 1000.0F, 2},
        {"orthographic near 0", true, 0.0F, 0.0F, -5, 0.0F, 0.01F, -1},
        {"far before near", false, 0.3F, 0.2F, 0, 0.3F, 0.31F, 0},
        {"orthographic behind the camera", true, -1.0F, -5.0F, 1, -1.0F, -0.99F, 1},
        {"as it should be", false, 1.0F, 100.0F, -1, 1.0F, 100.0F, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        StoredCamera stored;
        stored.orthographic = c.orthographic;
        stored.nearClip = c.nearClip;
        stored.farClip = c.farClip;
        stored.renderingPath = c.renderingPath;
        Camera& camera = Load(stored);
        EXPECT_FLOAT_EQ(camera.GetNear(), c.expectedNear);
        EXPECT_FLOAT_EQ(camera.GetFar(), c.expectedFar);
        EXPECT_EQ(camera.GetRenderingPath(), c.expectedPath);
    }
}

// Old records hold bit flags: 16640 is 16384 + 256, and both values with the 16384 bit load as a
// solid colour, while 256 alone means depth only and 0 no clearing. Values that fit neither form,
// such as 7, fall back to the skybox. The values 2 and 4 load as a solid colour and as no
// clearing.
TEST_F(StoredCameraTest, OldClearFlagsAreConvertedOnLoad)
{
    struct Case
    {
        uint32_t stored;
        int loaded;
    };
    const Case cases[] = {{16640, Camera::kSolidColor}, {16384, Camera::kSolidColor},
                          {256, Camera::kDepthOnly},    {0, Camera::kDontClear},
                          {7, Camera::kSkybox},         {0x80000000U, Camera::kSkybox},
                          {2, Camera::kSolidColor},     {4, Camera::kDontClear}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.stored);
        StoredCamera stored;
        // The cast to a signed integer leaves the four stored bytes as they are, so 0x80000000
        // reaches the camera with its top bit set.
        stored.clearFlags = static_cast<int32_t>(c.stored);
        Camera& camera = Load(stored);
        EXPECT_EQ(camera.GetClearFlags(), c.loaded);
        // Stored again in the new form.
        StoredCamera converted;
        converted.clearFlags = c.loaded;
        EXPECT_EQ(ToVector(WriteObject(camera)), ToVector(converted.Bytes()));
    }
}

// A viewport that merely touches the parent's edge does not count: x -0.5 with width 0.5 ends at 0
// and is invalid, while x -0.5 with width 0.6 reaches 0.1 and is valid. Field of view and size are
// judged by magnitude, so -30 and -2 pass but 0.0000005 fails. An orthographic camera may have a
// negative near plane and a field of view of 0.
TEST_F(StoredCameraTest, ValidToRenderNeedsAViewportClipPlanesAndAFieldOfViewOrSize)
{
    struct Case
    {
        const char* name;
        Rectf viewport;
        bool orthographic;
        float nearClip, farClip, fov, size;
        bool valid;
    };
    const Rectf full(0.0F, 0.0F, 1.0F, 1.0F);
    const Case cases[] = {
        {"the defaults", full, false, 0.3F, 1000.0F, 60.0F, 100.0F, true},
        {"no width", Rectf(0.0F, 0.0F, 0.0F, 1.0F), false, 0.3F, 1000.0F, 60.0F, 1.0F, false},
        {"a tiny height", Rectf(0.0F, 0.0F, 1.0F, 0.000001F), false, 0.3F, 1000.0F, 60.0F, 1.0F,
         false},
        {"right of the parent", Rectf(1.0F, 0.0F, 1.0F, 1.0F), false, 0.3F, 10.0F, 60.0F, 1.0F,
         false},
        {"above the parent", Rectf(0.0F, 1.0F, 1.0F, 1.0F), false, 0.3F, 10.0F, 60.0F, 1.0F, false},
        {"left of the parent", Rectf(-0.5F, 0.0F, 0.5F, 1.0F), false, 0.3F, 10.0F, 60.0F, 1.0F,
         false},
        {"below the parent", Rectf(0.0F, -0.5F, 1.0F, 0.5F), false, 0.3F, 10.0F, 60.0F, 1.0F,
         false},
        {"partly outside", Rectf(-0.5F, 0.9F, 0.6F, 0.5F), false, 0.3F, 10.0F, 60.0F, 1.0F, true},
        {"far at near", full, false, 5.0F, 5.0F, 60.0F, 1.0F, false},
        {"perspective near 0", full, false, 0.0F, 5.0F, 60.0F, 1.0F, false},
        {"no field of view", full, false, 0.3F, 5.0F, 0.0000005F, 1.0F, false},
        {"a negative field of view", full, false, 0.3F, 5.0F, -30.0F, 1.0F, true},
        {"orthographic without size", full, true, 0.3F, 5.0F, 60.0F, 0.0000005F, false},
        {"orthographic of negative size", full, true, 0.3F, 5.0F, 60.0F, -2.0F, true},
        {"orthographic from behind the camera", full, true, -1.0F, 1.0F, 0.0F, 2.0F, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Values go in through the setters, not through Load, whose consistency check would repair
        // the cases meant to be invalid: near 0 would become 0.01, and far 5 at near 5 would
        // become 5.01. A new camera for each case keeps settings from carrying over.
        Camera& camera = Make();
        camera.SetNormalizedViewportRect(c.viewport);
        camera.SetOrthographic(c.orthographic);
        camera.SetNear(c.nearClip);
        camera.SetFar(c.farClip);
        camera.SetFov(c.fov);
        camera.SetOrthographicSize(c.size);
        EXPECT_EQ(camera.IsValidToRender(), c.valid);
    }
}

// A layer distance of 0 stands for the far plane, and the second argument is added in either case.
// Layer 0 gives 1000 + 2 = 1002, layer 3 gives 50 + 2 = 52 and layer 31 gives 7 + 2 = 9.
TEST_F(StoredCameraTest, FarCullDistancesFallBackToTheFarPlane)
{
    Camera& camera = Make();
    camera.SetFar(1000.0F);
    float distances[Camera::kNumLayers] = {};
    distances[3] = 50.0F;
    distances[31] = 7.0F;
    camera.SetLayerCullDistances(distances);
    float out[Camera::kNumLayers];
    camera.CalculateFarCullDistances(out, 2.0F);
    EXPECT_EQ(out[0], 1002.0F);
    EXPECT_EQ(out[3], 52.0F);
    EXPECT_EQ(out[30], 1002.0F);
    EXPECT_EQ(out[31], 9.0F);
}

TEST_F(StoredCameraTest, TemporarySettingsPutTheProjectionBack)
{
    Camera& camera = Make();
    // An explicit aspect is part of the saved settings, so the restore has to bring back 2 as well
    // as the field of view of 60.
    camera.SetAspect(2.0F);
    CameraTemporarySettings saved;
    camera.GetTemporarySettings(saved);
    // Held by value, because the changes that follow alter the camera's own matrix.
    const Matrix4x4f before = camera.GetProjectionMatrix();
    camera.SetFov(90.0F);
    camera.SetAspect(1.0F);
    camera.SetTemporarySettings(saved);
    EXPECT_EQ(camera.GetFov(), 60.0F);
    EXPECT_EQ(camera.GetAspect(), 2.0F);
    EXPECT_TRUE(MatrixNear(camera.GetProjectionMatrix(), before));
}

// A perspective and an orthographic camera, each at the origin looking along +z, and moved and
// turned to look along +x from (1, 2, 3).
struct ViewCase
{
    // The name serves both as the trace text and as the name of the game object.
    const char* name;
    bool orthographic;
    Vector3f position;
    Quaternionf rotation;
};

std::vector<ViewCase> ViewCases()
{
    // A quarter turn about y takes +z to +x and +x to -z, so the turned cameras look along +x with
    // their right side towards -z.
    const Quaternionf alongX = AxisAngleToQuaternion(Vector3f(0.0F, 1.0F, 0.0F), kPI / 2.0F);
    return {{"perspective", false, Vector3f(0, 0, 0), Quaternionf::identity},
            {"orthographic", true, Vector3f(0, 0, 0), Quaternionf::identity},
            {"perspective turned", false, Vector3f(1, 2, 3), alongX},
            {"orthographic turned", true, Vector3f(1, 2, 3), alongX}};
}

// Cameras on game objects, in the render manager's lists, on a 480 x 320 window.
class CameraTest : public CameraTestBase
{
protected:
    static Transform& TransformOf(Camera& camera)
    {
        return camera.GetGameObject()->GetComponentT<Transform>();
    }
    // Sets position and rotation but not scale, so a scale set by a test stays in force.
    static void Place(Camera& camera, const Vector3f& position, const Quaternionf& rotation)
    {
        TransformOf(camera).SetPosition(position);
        TransformOf(camera).SetRotation(rotation);
    }
    // A camera of orthographic size 5 as the case has it.
    Camera& MakeViewCamera(const ViewCase& view)
    {
        // The depth, clip planes and field of view stay at their defaults, so the tests can count
        // on near 0.3, far 1000 and 60 degrees. At the window's aspect of 1.5, size 5 shows 7.5 to
        // either side.
        Camera& camera = MakeCamera(view.name);
        camera.SetOrthographic(view.orthographic);
        camera.SetOrthographicSize(5.0F);
        Place(camera, view.position, view.rotation);
        return camera;
    }
};

// Edges are scaled to pixels and then clipped. The upper right quarter would run from 240 to 720
// and is cut at 480, leaving a width of 240; the one past the left edge runs from -120 to 120 and
// keeps 0 to 120. A rectangle with nothing left gets width 0 but keeps its start, as in 1.2 * 480
// = 576.
TEST_F(CameraTest, ThePixelRectIsTheViewportOfTheParentClippedToIt)
{
    struct Case
    {
        const char* name;
        Rectf normalized;
        Rectf pixels;
    };
    const Case cases[] = {
        {"the whole window", Rectf(0.0F, 0.0F, 1.0F, 1.0F), Rectf(0.0F, 0.0F, 480.0F, 320.0F)},
        {"the upper right quarter", Rectf(0.5F, 0.5F, 1.0F, 1.0F),
         Rectf(240.0F, 160.0F, 240.0F, 160.0F)},
        {"past the left edge", Rectf(-0.25F, 0.0F, 0.5F, 1.0F), Rectf(0.0F, 0.0F, 120.0F, 320.0F)},
        {"right of the window", Rectf(1.2F, 0.0F, 0.5F, 0.5F), Rectf(576.0F, 0.0F, 0.0F, 160.0F)},
        {"a negative width", Rectf(0.25F, 0.25F, -0.5F, 0.5F), Rectf(120.0F, 80.0F, 0.0F, 160.0F)},
    };
    Camera& camera = MakeCamera("Camera");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        camera.SetNormalizedViewportRect(c.normalized);
        EXPECT_EQ(camera.GetScreenViewportRect(), c.pixels);
        EXPECT_EQ(camera.GetPhysicalViewportRect(), c.pixels);
    }

    // The setter is the inverse: 120 / 480 and 80 / 320 give 0.25, and 240 / 480 and 160 / 320
    // give 0.5. The aspect follows the pixels, 240 / 160 = 1.5.
    camera.SetScreenViewportRect(Rectf(120.0F, 80.0F, 240.0F, 160.0F));
    EXPECT_EQ(camera.GetNormalizedViewportRect(), Rectf(0.25F, 0.25F, 0.5F, 0.5F));
    EXPECT_FLOAT_EQ(camera.GetAspect(), 1.5F);

    // A target texture is the parent; one without a size gives no viewport at all.
    RenderTexture& texture = MakeTexture(100, 50);
    camera.SetTargetTexture(&texture);
    // The normalized rectangle is kept when the parent changes, so a quarter of 100 x 50 starts at
    // 25 and 12.5; the half pixel is not rounded away.
    EXPECT_EQ(camera.GetScreenViewportRect(), Rectf(25.0F, 12.5F, 50.0F, 25.0F));
    // With width 0 there is nothing to divide the pixels by, and the setter is expected to store
    // an empty rectangle.
    texture.SetWidth(0);
    camera.SetScreenViewportRect(Rectf(1.0F, 1.0F, 10.0F, 10.0F));
    EXPECT_EQ(camera.GetNormalizedViewportRect(), Rectf());
}

TEST_F(CameraTest, TheRenderRectangleIsAnIntermediateTexturesWhole)
{
    Camera& camera = MakeCamera("Camera");
    RenderTexture& target = MakeTexture(200, 100);
    RenderTexture& intermediate = MakeTexture(64, 32);
    camera.SetTargetTexture(&target);
    camera.SetNormalizedViewportRect(Rectf(0.5F, 0.0F, 0.5F, 1.0F));
    // Without a current target the viewport in the target texture counts: the right half of 200 x
    // 100 starts at 100 and is 100 wide.
    EXPECT_EQ(camera.GetRenderRectangle(), Rectf(100.0F, 0.0F, 100.0F, 100.0F));
    camera.SetCurrentTargetTexture(&intermediate);
    EXPECT_EQ(camera.GetRenderRectangle(), Rectf(0.0F, 0.0F, 64.0F, 32.0F));
    // When the current target is the target texture itself, the camera's viewport applies again
    // and the texture is not used whole.
    camera.SetCurrentTargetTexture(&target);
    EXPECT_EQ(camera.GetRenderRectangle(), Rectf(100.0F, 0.0F, 100.0F, 100.0F));
    // Drops the camera's hold on the texture before TearDown destroys the objects.
    camera.SetCurrentTargetTexture(nullptr);
}

// Without an explicit value the aspect comes from the viewport in pixels: 480 / 320 = 1.5, and for
// the left half 240 / 320 = 0.75. After the reset the half viewport of a 100 x 100 window gives 50
// / 100 = 0.5, and widening the window to 400 gives 200 / 100 = 2.
TEST_F(CameraTest, AnExplicitAspectSurvivesWindowChangesUntilReset)
{
    Camera& camera = MakeCamera("Camera");
    EXPECT_FLOAT_EQ(camera.GetAspect(), 1.5F);
    camera.SetNormalizedViewportRect(Rectf(0.0F, 0.0F, 0.5F, 1.0F));
    EXPECT_FLOAT_EQ(camera.GetAspect(), 0.75F);
    camera.SetAspect(3.0F);
    // A later test is not affected by this window size, because SetUp sets 480 x 320 again.
    Manager().SetWindowRect(Rectf(0.0F, 0.0F, 100.0F, 100.0F));
    EXPECT_EQ(camera.GetAspect(), 3.0F);
    EXPECT_TRUE(MatrixNear(camera.GetProjectionMatrix(), Perspective(60.0F, 3.0F, 0.3F, 1000.0F)));
    camera.ResetAspect();
    EXPECT_FLOAT_EQ(camera.GetAspect(), 0.5F);
    Manager().SetWindowRect(Rectf(0.0F, 0.0F, 400.0F, 100.0F));
    EXPECT_FLOAT_EQ(camera.GetAspect(), 2.0F);
}

TEST_F(CameraTest, MatricesFollowTheSettingsAndTheTransformUntilSetExplicitly)
{
    Camera& camera = MakeCamera("Camera");
    EXPECT_TRUE(MatrixNear(camera.GetProjectionMatrix(), Perspective(60.0F, 1.5F, 0.3F, 1000.0F)));
    camera.SetFov(30.0F);
    camera.SetNear(1.0F);
    EXPECT_TRUE(MatrixNear(camera.GetProjectionMatrix(), Perspective(30.0F, 1.5F, 1.0F, 1000.0F)));
    camera.SetOrthographic(true);
    camera.SetOrthographicSize(4.0F);
    Matrix4x4f ortho;
    // The size is half the visible height, so size 4 at aspect 1.5 reaches 4 up and 4 * 1.5 = 6 to
    // the side.
    ortho.SetOrtho(-6.0F, 6.0F, -4.0F, 4.0F, 1.0F, 1000.0F);
    EXPECT_TRUE(MatrixNear(camera.GetProjectionMatrix(), ortho));
    Matrix4x4f implicit;
    // The clip planes passed in replace the camera's own 1 and 1000 for this matrix; the extent
    // stays 6 by 4.
    camera.GetImplicitProjectionMatrix(2.0F, 3.0F, implicit);
    ortho.SetOrtho(-6.0F, 6.0F, -4.0F, 4.0F, 2.0F, 3.0F);
    EXPECT_TRUE(MatrixNear(implicit, ortho));
    camera.SetOrthographic(false);

    // An explicit projection stays in force through changes of the settings.
    const Matrix4x4f explicitProjection = Perspective(90.0F, 1.0F, 2.0F, 20.0F);
    camera.SetProjectionMatrix(explicitProjection);
    camera.SetFov(75.0F);
    EXPECT_TRUE(MatrixNear(camera.GetProjectionMatrix(), explicitProjection));
    // The field of view of 75 was stored while the explicit matrix was in force, so it takes
    // effect as soon as that matrix is dropped.
    camera.ResetProjectionMatrix();
    EXPECT_TRUE(MatrixNear(camera.GetProjectionMatrix(), Perspective(75.0F, 1.5F, 1.0F, 1000.0F)));

    // The view looks along the transform's z axis; scale does not enter it.
    Place(camera, Vector3f(1.0F, 2.0F, 3.0F), Quaternionf::identity);
    TransformOf(camera).SetLocalScale(Vector3f(2.0F, 2.0F, 2.0F));
    // The point lies 4 ahead of the camera at z 3, and view space looks down its negative z axis,
    // hence -4. Had the scale of 2 entered the view, the result would be -2.
    EXPECT_TRUE(VectorNear(camera.GetWorldToCameraMatrix().MultiplyPoint3(Vector3f(1, 2, 7)),
                           Vector3f(0.0F, 0.0F, -4.0F)));
    EXPECT_TRUE(VectorNear(camera.GetPosition(), Vector3f(1.0F, 2.0F, 3.0F)));
    EXPECT_TRUE(VectorNear(camera.GetCameraToWorldMatrix().MultiplyPoint3(Vector3f(0, 0, -4)),
                           Vector3f(1.0F, 2.0F, 7.0F)));
    // The product is projection times view, in that order, because a world point must pass through
    // the view first.
    Matrix4x4f clip = camera.GetProjectionMatrix();
    clip *= camera.GetWorldToCameraMatrix();
    EXPECT_TRUE(MatrixNear(camera.GetWorldToClipMatrix(), clip));

    // Moving the transform rebuilds the view, unless it was set explicitly.
    TransformOf(camera).SetPosition(Vector3f(0.0F, 0.0F, 0.0F));
    // With the camera at the origin, x and y pass through and z changes its sign.
    EXPECT_TRUE(VectorNear(camera.GetWorldToCameraMatrix().MultiplyPoint3(Vector3f(1, 2, 7)),
                           Vector3f(1.0F, 2.0F, -7.0F)));
    Matrix4x4f view;
    view.SetTranslate(Vector3f(5.0F, 0.0F, 0.0F));
    camera.SetWorldToCameraMatrix(view);
    // The explicit view must ignore this move, but the position is not lost: after the reset, the
    // point (9, 9, 10) is 1 ahead of the camera.
    TransformOf(camera).SetPosition(Vector3f(9.0F, 9.0F, 9.0F));
    EXPECT_TRUE(MatrixNear(camera.GetWorldToCameraMatrix(), view));
    // The combined matrix has to follow an explicit view too, so a cached product from before the
    // change would fail here.
    clip = camera.GetProjectionMatrix();
    clip *= view;
    EXPECT_TRUE(MatrixNear(camera.GetWorldToClipMatrix(), clip));
    camera.ResetWorldToCameraMatrix();
    EXPECT_TRUE(VectorNear(camera.GetWorldToCameraMatrix().MultiplyPoint3(Vector3f(9, 9, 10)),
                           Vector3f(0.0F, 0.0F, -1.0F)));
}

// The clip planes are worked out from an explicit matrix when it is symmetric. The off-centre one
// has been built for 2 and 50, yet the camera's own 0.3 and 1000 are expected for it.
TEST_F(CameraTest, ProjectionClipPlanesComeFromAnExplicitMatrixWithoutSkew)
{
    struct Case
    {
        const char* name;
        bool explicitMatrix;
        Matrix4x4f matrix;
        float expectedNear, expectedFar;
    };
    Matrix4x4f ortho;
    ortho.SetOrtho(-1.0F, 1.0F, -1.0F, 1.0F, 1.0F, 9.0F);
    Matrix4x4f offCentre = Perspective(60.0F, 1.0F, 2.0F, 50.0F);
    // A nonzero element in row 0, column 2 shifts the projection sideways, which makes the matrix
    // off centre without touching the elements that hold the clip planes.
    offCentre.Get(0, 2) = 0.2F;
    const Case cases[] = {
        {"implicit", false, Matrix4x4f(), 0.3F, 1000.0F},
        {"explicit perspective", true, Perspective(60.0F, 1.0F, 2.0F, 50.0F), 2.0F, 50.0F},
        {"explicit orthographic", true, ortho, 1.0F, 9.0F},
        {"explicit off centre", true, offCentre, 0.3F, 1000.0F},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Camera& camera = MakeCamera(c.name);
        if (c.explicitMatrix)
            camera.SetProjectionMatrix(c.matrix);
        // The tolerance is a thousandth of the expected value, 0.0003 at 0.3 and 1 at 1000, since
        // the planes are computed back from rounded matrix elements.
        EXPECT_NEAR(camera.GetProjectionNear(), c.expectedNear, 1e-3F * c.expectedNear);
        EXPECT_NEAR(camera.GetProjectionFar(), c.expectedFar, 1e-3F * c.expectedFar);
    }
}

// The axes are rotated along with the camera, so the same screen results are expected of the
// turned cameras as of those at the origin. The z of a screen or viewport point is the distance
// along the viewing direction in world units, not a depth between 0 and 1.
TEST_F(CameraTest, PointsConvertBetweenWorldScreenAndViewport)
{
    for (const ViewCase& view : ViewCases())
    {
        SCOPED_TRACE(view.name);
        Camera& camera = MakeViewCamera(view);
        const Vector3f forward = RotateVectorByQuat(view.rotation, Vector3f(0, 0, 1));
        const Vector3f right = RotateVectorByQuat(view.rotation, Vector3f(1, 0, 0));
        const Vector3f up = RotateVectorByQuat(view.rotation, Vector3f(0, 1, 0));
        const Vector3f ahead = view.position + forward * 10.0F;

        // Starts as false, so the check after the call shows that the conversion has set it.
        bool ok = false;
        EXPECT_TRUE(VectorNear(camera.WorldToScreenPoint(ahead, &ok), Vector3f(240, 160, 10)));
        EXPECT_TRUE(ok);
        EXPECT_TRUE(VectorNear(camera.WorldToViewportPoint(ahead), Vector3f(0.5F, 0.5F, 10)));
        EXPECT_TRUE(VectorNear(camera.ScreenToWorldPoint(Vector3f(240, 160, 5)),
                               view.position + forward * 5.0F));
        EXPECT_TRUE(VectorNear(camera.ViewportToWorldPoint(Vector3f(0.5F, 0.5F, 5)),
                               view.position + forward * 5.0F));

        // The right and top edges of the view at distance 10.
        const float halfHeight = view.orthographic ? 5.0F : 10.0F * std::tan(kPI / 6.0F);
        const Vector3f corner = ahead + right * (halfHeight * 1.5F) + up * halfHeight;
        EXPECT_TRUE(VectorNear(camera.WorldToScreenPoint(corner), Vector3f(480, 320, 10)));
        EXPECT_TRUE(VectorNear(camera.ScreenToWorldPoint(Vector3f(480, 320, 10)), corner));
        // Between screen and viewport x and y are scaled by the window, 0.25 * 480 = 120 and 0.75
        // * 320 = 240, while z passes through unchanged.
        EXPECT_TRUE(VectorNear(camera.ViewportToScreenPoint(Vector3f(0.25F, 0.75F, 3)),
                               Vector3f(120, 240, 3)));
        EXPECT_TRUE(VectorNear(camera.ScreenToViewportPoint(Vector3f(120, 240, 3)),
                               Vector3f(0.25F, 0.75F, 3)));

        // Behind the camera the distance is negative.
        const Vector3f behind = camera.WorldToScreenPoint(view.position - forward * 2.0F, &ok);
        // Being behind the camera is not a failure: the flag stays true, and a caller has to look
        // at the sign of z.
        EXPECT_TRUE(ok);
        EXPECT_NEAR(behind.z, -2.0F, kTolerance);

        const float length = camera.CalculateFarPlaneWorldSpaceLength();
        // The expected length is the full width of the view at the far plane: 2 * 5 * 1.5 = 15 for
        // the orthographic camera, and 2 * 1000 * tan(30 degrees) * 1.5, about 1732, for the
        // perspective one.
        const float expected = view.orthographic ? 15.0F : 2000.0F * std::tan(kPI / 6.0F) * 1.5F;
        EXPECT_NEAR(length, expected, 1e-3F * expected);
    }
}

TEST_F(CameraTest, ScreenPointsGiveRaysFromTheNearPlane)
{
    for (const ViewCase& view : ViewCases())
    {
        SCOPED_TRACE(view.name);
        Camera& camera = MakeViewCamera(view);
        const Vector3f forward = RotateVectorByQuat(view.rotation, Vector3f(0, 0, 1));

        const Ray centre = camera.ScreenPointToRay(Vector2f(240.0F, 160.0F));
        // The ray starts on the near plane, 0.3 ahead of the camera, and not at the camera's
        // position.
        EXPECT_TRUE(VectorNear(centre.origin, view.position + forward * 0.3F));
        EXPECT_TRUE(VectorNear(centre.direction, forward));
        const Ray viewportCentre = camera.ViewportPointToRay(Vector2f(0.5F, 0.5F));
        EXPECT_TRUE(VectorNear(viewportCentre.origin, centre.origin));

        // An off-centre ray passes through the world points of its screen point.
        const Ray corner = camera.ScreenPointToRay(Vector2f(400.0F, 20.0F));
        // A second point of the same pixel, 50 away, gives the direction independently of the ray:
        // the line from the ray's origin to it must be the ray.
        const Vector3f far = camera.ScreenToWorldPoint(Vector3f(400.0F, 20.0F, 50.0F));
        EXPECT_NEAR(Magnitude(corner.direction), 1.0F, kTolerance);
        EXPECT_TRUE(VectorNear(Normalize(far - corner.origin), corner.direction));
        if (view.orthographic)
        {
            // Orthographic rays are parallel, so even this off-centre pixel gives the viewing
            // direction; a perspective ray tilts away from it.
            EXPECT_TRUE(VectorNear(corner.direction, forward));
        }
    }
}

// On failure the ray starts at the camera's position, and the point conversions give the zero
// vector. The flag of WorldToScreenPoint tells that zero from a real result.
TEST_F(CameraTest, AScreenPointThatCannotBeUnprojectedGivesTheFailureRay)
{
    Camera& camera = MakeCamera("Camera");
    Place(camera, Vector3f(1.0F, 2.0F, 3.0F),
          AxisAngleToQuaternion(Vector3f(0.0F, 1.0F, 0.0F), kPI / 2.0F));
    camera.SetProjectionMatrix(Matrix4x4f());
    const Ray ray = camera.ScreenPointToRay(Vector2f(10.0F, 10.0F));
    EXPECT_EQ(ray.origin, Vector3f(1.0F, 2.0F, 3.0F));
    // The failure direction is the fixed world z axis, not the viewing direction, which is +x for
    // this camera.
    EXPECT_EQ(ray.direction, Vector3f(0.0F, 0.0F, 1.0F));
    EXPECT_EQ(camera.ScreenToWorldPoint(Vector3f(10.0F, 10.0F, 4.0F)), Vector3f(0, 0, 0));
    bool ok = true;
    // The point is 4 straight ahead of the camera, so the failure is due to the projection and not
    // to where the point lies. The flag starts as true to show that the call clears it.
    EXPECT_EQ(camera.WorldToScreenPoint(Vector3f(5.0F, 2.0F, 3.0F), &ok), Vector3f(0, 0, 0));
    EXPECT_FALSE(ok);
}

// The source gets values that differ from a new camera's, so a match on the copy must come from
// CopyFrom and a default on it shows that the setting was left out.
TEST_F(CameraTest, CopyFromCopiesTheViewButNotTheRenderingChoices)
{
    Camera& source = MakeCamera("Source", 4.0F);
    Place(source, Vector3f(1.0F, 2.0F, 3.0F),
          AxisAngleToQuaternion(Vector3f(1.0F, 0.0F, 0.0F), 0.5F));
    TransformOf(source).SetLocalScale(Vector3f(2.0F, 3.0F, 4.0F));
    source.GetGameObject()->SetLayer(9);
    source.SetClearFlags(Camera::kDepthOnly);
    source.SetBackgroundColor(ColorRGBAf(0.1F, 0.2F, 0.3F, 0.4F));
    source.SetNormalizedViewportRect(Rectf(0.1F, 0.1F, 0.5F, 0.5F));
    source.SetCullingMask(0x1234U);
    source.SetOrthographic(true);
    source.SetOrthographicSize(3.0F);
    source.SetFov(20.0F);
    source.SetNear(0.5F);
    source.SetFar(40.0F);
    source.SetAspect(2.5F);
    source.SetDepthTextureMode(3);
    RenderTexture& texture = MakeTexture(8, 8);
    source.SetTargetTexture(&texture);
    source.SetCurrentTargetTexture(&texture);
    source.SetReplacementShader(nullptr, "RenderType");
    const Matrix4x4f explicitProjection = Perspective(90.0F, 1.0F, 1.0F, 2.0F);
    source.SetProjectionMatrix(explicitProjection);
    float distances[Camera::kNumLayers] = {};
    distances[0] = 5.0F;
    source.SetLayerCullDistances(distances);
    source.SetLayerCullSpherical(true);
    source.SetUseOcclusionCulling(false);
    source.SetHDR(true);
    CameraTemporarySettings settings;
    source.GetTemporarySettings(settings);
    // The rendering path is changed by way of the temporary settings. They are taken after the
    // explicit projection was set, and that projection is still in force on the source at the end
    // of the test.
    settings.renderingPath = 2;
    source.SetTemporarySettings(settings);

    // Rendered after moving, the source has a velocity.
    source.Render(0, nullptr, std::string());
    // Stops the test if the velocity is zero, since the copy's velocity would then match without
    // having been copied.
    ASSERT_GT(Magnitude(source.GetVelocity()), 0.0F);

    Camera& copy = MakeCamera("Copy");
    copy.CopyFrom(source);
    EXPECT_EQ(copy.GetVelocity(), source.GetVelocity());
    EXPECT_TRUE(VectorNear(copy.GetPosition(), Vector3f(1.0F, 2.0F, 3.0F)));
    EXPECT_TRUE(VectorNear(TransformOf(copy).GetLocalScale(), Vector3f(2.0F, 3.0F, 4.0F)));
    // For unit quaternions the dot product is 1 when both are the same rotation, which allows a
    // single tolerance in place of four.
    EXPECT_NEAR(Dot(TransformOf(copy).GetRotation(), TransformOf(source).GetRotation()), 1.0F,
                kTolerance);
    EXPECT_EQ(copy.GetGameObject()->GetLayer(), 9);
    EXPECT_EQ(copy.GetClearFlags(), Camera::kDepthOnly);
    EXPECT_EQ(copy.GetBackgroundColor(), ColorRGBAf(0.1F, 0.2F, 0.3F, 0.4F));
    EXPECT_EQ(copy.GetNormalizedViewportRect(), Rectf(0.1F, 0.1F, 0.5F, 0.5F));
    EXPECT_EQ(copy.GetCullingMask(), 0x1234U);
    // The copy was made with depth 0, so 4 can come from the source alone.
    EXPECT_EQ(copy.GetDepth(), 4.0F);
    EXPECT_TRUE(copy.GetOrthographic());
    EXPECT_EQ(copy.GetOrthographicSize(), 3.0F);
    EXPECT_EQ(copy.GetFov(), 20.0F);
    EXPECT_EQ(copy.GetNear(), 0.5F);
    EXPECT_EQ(copy.GetFar(), 40.0F);
    EXPECT_EQ(copy.GetAspect(), 2.5F);
    EXPECT_EQ(copy.GetDepthTextureMode(), 3);
    EXPECT_EQ(copy.GetTargetTexture(), &texture);
    EXPECT_EQ(copy.GetCurrentTargetTexture(), &texture);
    EXPECT_EQ(copy.GetReplacementShaderTag(), "RenderType");
    EXPECT_TRUE(MatrixNear(copy.GetWorldToCameraMatrix(), source.GetWorldToCameraMatrix()));

    // From here on the source's values must not appear: its path is 2, its distance for layer 0 is
    // 5, spherical culling and HDR are on, and occlusion culling is off. The copy keeps what a new
    // camera has.
    EXPECT_EQ(copy.GetRenderingPath(), -1);
    EXPECT_EQ(copy.GetLayerCullDistances()[0], 0.0F);
    EXPECT_FALSE(copy.GetLayerCullSpherical());
    EXPECT_TRUE(copy.GetUseOcclusionCulling());
    EXPECT_FALSE(copy.GetHDR());
    // The copy keeps deriving its projection: a new field of view reaches it.
    copy.SetFov(50.0F);
    Matrix4x4f ortho;
    // The copy is orthographic, so its matrix follows from the copied size and aspect, 3 * 2.5 =
    // 7.5 to the side, and from the clip planes 0.5 and 40. The source's explicit matrix has not
    // come along.
    ortho.SetOrtho(-7.5F, 7.5F, -3.0F, 3.0F, 0.5F, 40.0F);
    EXPECT_TRUE(MatrixNear(copy.GetProjectionMatrix(), ortho));
    EXPECT_TRUE(MatrixNear(source.GetProjectionMatrix(), explicitProjection));
    // TearDown destroys in the order of creation, source, texture, copy, so the texture goes while
    // the copy still exists. Both cameras let go of it first.
    copy.SetCurrentTargetTexture(nullptr);
    source.SetCurrentTargetTexture(nullptr);
}
} // namespace
