/*
 * Checks which sky material a camera picks and what that sky draws, down to pixels and draw calls.
 * The skies are built from shader text with one flat colour for each pass, so the colour read back
 * tells which pass covered a pixel. A material goes into the level's settings or onto a Skybox
 * component, the camera renders with the kSkybox clear flag, and the frame is sampled. The matrix
 * test calls the sky's drawing directly, and the last test covers how stored clear flags are
 * converted on load.
 */
#include "Runtime/Camera/Skybox.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/ScalarMath.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Tests/Runtime/Misc/SettingsTestSupport.h"
#include "Tests/Support/Runtime/GLCallCounter.h"
#include "Tests/Support/Runtime/RenderLoopForTests.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace test_colors;

// Scales byte channels to the 0 to 1 text the Color command takes: 255 becomes 1.000000. Alpha is
// written as 1 whatever the colour holds.
std::string ColorText(const ColorRGBA32& c)
{
    return std::to_string(c.r / 255.0F) + ", " + std::to_string(c.g / 255.0F) + ", " +
           std::to_string(c.b / 255.0F) + ", 1";
}

// The directions a camera looks in, in the order of the faces of a six-sided sky.
struct View
{
    const char* name;
    Vector3f axis;
    // In degrees; Look converts to radians.
    float degrees;
};
// Turns about y reach the four sides and turns about x reach up and down. At 0 degrees the view is
// +z; 90 about y carries it to +x, and -90 about x carries it to +y.
const View kViews[6] = {
    {"+z", Vector3f(0, 1, 0), 0.0F},   {"-z", Vector3f(0, 1, 0), 180.0F},
    {"+x", Vector3f(0, 1, 0), 90.0F},  {"-x", Vector3f(0, 1, 0), -90.0F},
    {"+y", Vector3f(1, 0, 0), -90.0F}, {"-y", Vector3f(1, 0, 0), 90.0F},
};

class SkyboxTest : public RenderLoopTestBase
{
protected:
    // A sky shader of one sub-shader with a pass of each colour, drawn in the background without
    // depth writes or culling.
    Vektu::Material& SkyMaterial(const std::vector<ColorRGBA32>& passColors)
    {
        std::string passes;
        // The passes keep the vector's order, so an index into passColors is also the shader's
        // pass index.
        for (const ColorRGBA32& color : passColors)
            passes += " Pass { Cull Off ZWrite Off Lighting Off Color (" + ColorText(color) + ") }";
        return MakeMaterial(MakeShader("Shader \"Test/Sky" + std::to_string(passColors.size()) +
                                       "\" { SubShader { Tags { \"Queue\" = \"Background\" }" +
                                       passes + " } }"));
    }

    // The material may be null, which gives a component that has no sky of its own.
    Skybox& AddSkybox(Camera& target, Vektu::Material* material)
    {
        std::string error;
        Skybox* sky = static_cast<Skybox*>(
            AddComponent(*target.GetGameObject(), ClassID(Skybox), nullptr, &error));
        EXPECT_NE(sky, nullptr) << error;
        sky->SetMaterial(material);
        return *sky;
    }

    void Look(const View& view)
    {
        // The rotation is set, not added to, so views can follow one another in any order.
        camera().GetGameObject()->GetComponentT<Transform>().SetRotation(
            AxisAngleToQuaternion(view.axis, Deg2Rad(view.degrees)));
    }

    // The middle pixel looks straight along the view axis, so it falls on the face the camera is
    // turned to.
    ColorRGBA32 Centre() { return headless.ReadPixel(kSize / 2, kSize / 2); }
};

TEST_F(SkyboxTest, TheComponentStoresItsMaterialAfterTheBehaviourFields)
{
    Skybox& sky = *NewObject<Skybox>();
    EXPECT_EQ(FieldLines(DescribeObject(sky)),
              (std::vector<std::string>{"m_GameObject PPtr<GameObject>", "m_Enabled bool align",
                                        "m_CustomSkybox PPtr<Material>"}));
    EXPECT_EQ(DescribeObject(sky).m_Children.back().m_MetaFlags & kMetaSimpleView, kMetaSimpleView);
    Vektu::Material& material = MakeColorMaterial("1, 0, 0, 1", "Background");
    sky.SetMaterial(&material);
    Skybox& copy = *NewObject<Skybox>();
    // The material is stored as a reference, so the copy must come back to the very same object.
    ReadObject(copy, WriteObject(sky));
    EXPECT_EQ(copy.GetMaterial(), &material);
    DestroySingleObject(&sky);
    DestroySingleObject(&copy);
}

// A component's sky counts only while it is enabled and has a material; if either fails, the
// level's sky is used, and without that there is none.
TEST_F(SkyboxTest, TheCamerasOwnEnabledSkyWinsOverTheLevelsSky)
{
    Vektu::Material& level = SkyMaterial({kRed});
    Vektu::Material& own = SkyMaterial({kGreen});
    settings().SetSkyboxMaterial(&level);
    EXPECT_EQ(camera().GetSkyboxMaterial(), &level) << "no sky component";

    Skybox& sky = AddSkybox(camera(), &own);
    EXPECT_EQ(camera().GetSkyboxMaterial(), &own) << "enabled, with a material";
    sky.SetMaterial(nullptr);
    EXPECT_EQ(camera().GetSkyboxMaterial(), &level) << "enabled, without a material";
    sky.SetMaterial(&own);
    sky.SetEnabled(false);
    EXPECT_EQ(camera().GetSkyboxMaterial(), &level) << "disabled";
    // The component is still disabled here, so clearing the level's sky leaves nothing to fall
    // back on.
    settings().SetSkyboxMaterial(nullptr);
    EXPECT_EQ(camera().GetSkyboxMaterial(), nullptr);

    // What the camera draws follows: its own sky once the component is on again.
    sky.SetEnabled(true);
    // The level's sky is red and the component's green, so the pixel shows that drawing makes the
    // same choice as GetSkyboxMaterial.
    settings().SetSkyboxMaterial(&level);
    camera().SetClearFlags(Camera::kSkybox);
    RenderCamera();
    EXPECT_TRUE(PixelNear(Centre(), kGreen, 2));
}

TEST_F(SkyboxTest, ASixPassSkyDrawsEachFaceWithItsOwnPass)
{
    settings().SetSkyboxMaterial(&SkyMaterial({kRed, kGreen, kBlue, kYellow, kMagenta, kCyan}));
    camera().SetClearFlags(Camera::kSkybox);
    // The same order as the passes above and as kViews, so pass i must show when looking along
    // view i.
    const ColorRGBA32 faces[6] = {kRed, kGreen, kBlue, kYellow, kMagenta, kCyan};
    for (int face = 0; face < 6; ++face)
    {
        SCOPED_TRACE(kViews[face].name);
        Look(kViews[face]);
        // Made anew for each view, so the count covers one frame. All six faces are drawn, though
        // the middle pixel shows only one.
        GLCallCounter calls;
        RenderCamera();
        EXPECT_TRUE(PixelNear(Centre(), faces[face], 2));
        EXPECT_EQ(calls.Count("glDrawElements"), 6) << "one quad per face";
    }
}

TEST_F(SkyboxTest, ASkyOfAnyOtherPassCountIsOneQuadWithThePassZero)
{
    camera().SetClearFlags(Camera::kSkybox);
    // One pass, and one less and one more than the six that select the cube.
    for (int passes : {1, 5, 7})
    {
        std::vector<ColorRGBA32> colors(static_cast<size_t>(passes), kGreen);
        // Only pass 0 is red, so drawing with a later pass would show up as green.
        colors[0] = kRed;
        settings().SetSkyboxMaterial(&SkyMaterial(colors));
        for (const View& view : {kViews[0], kViews[3], kViews[4]})
        {
            SCOPED_TRACE(std::to_string(passes) + " passes, looking " + view.name);
            Look(view);
            GLCallCounter calls;
            RenderCamera();
            EXPECT_TRUE(PixelNear(Centre(), kRed, 2));
            EXPECT_TRUE(PixelNear(headless.ReadPixel(1, 1), kRed, 2)) << "the whole view";
            EXPECT_EQ(calls.Count("glDrawElements"), 1);
        }
    }
}

TEST_F(SkyboxTest, TheSkyLiesBehindOpaqueObjectsBeyondTheFarPlaneAndUnderTransparentOnes)
{
    // The sky is a cube ten times the far plane around the camera: far beyond the clip range.
    camera().SetFar(10.0F);
    camera().SetClearFlags(Camera::kSkybox);
    // One blue on all faces, so the samples don't depend on which face lies behind them.
    settings().SetSkyboxMaterial(&SkyMaterial({kBlue, kBlue, kBlue, kBlue, kBlue, kBlue}));
    RecordingRenderer& opaque =
        MakeRenderer("opaque", Vector3f(-1.5F, 0, 0), &MakeColorMaterial("0, 1, 0, 1", "Geometry"));
    // Without depth writes: anything drawn after it would cover it.
    RecordingRenderer& transparent =
        MakeRenderer("transparent", Vector3f(1.5F, 0, 0),
                     &MakeColorMaterial("1, 0, 0, 1", "Transparent", "ZWrite Off"));
    opaque.quad = true;
    transparent.quad = true;
    RenderCamera();
    // Fourteen pixels either side of the middle fall on the two quads. The other two samples, near
    // the top edge and between the quads, see only sky.
    const int left = kSize / 2 - 14;
    const int right = kSize / 2 + 14;
    EXPECT_TRUE(PixelNear(headless.ReadPixel(left, kSize / 2), kGreen, 2));
    // Red survives only if the sky was drawn before the transparent quad, which left no depth to
    // protect it.
    EXPECT_TRUE(PixelNear(headless.ReadPixel(right, kSize / 2), kRed, 2));
    EXPECT_TRUE(PixelNear(headless.ReadPixel(kSize / 2, kSize - 2), kBlue, 2));
    EXPECT_TRUE(PixelNear(headless.ReadPixel(kSize / 2, kSize / 2), kBlue, 2)) << "between them";
}

TEST_F(SkyboxTest, TheDeviceMatricesAreAsBeforeAfterEitherKindOfSky)
{
    Matrix4x4f world, view, projection;
    // Three different matrices, so one left changed or put back in another's place would be
    // noticed.
    world.SetTranslate(Vector3f(1, 2, 3));
    view.SetScale(Vector3f(2, 2, 2));
    projection.SetPerspective(40.0F, 1.5F, 1.0F, 50.0F);
    // Six passes take the cube's path and one pass the single quad's; both must restore what they
    // change.
    for (size_t passes : {6u, 1u})
    {
        SCOPED_TRACE(passes);
        GetRenderManager().SetCurrentCamera(&camera());
        camera().Setup(Camera::kRenderFlagSetRenderTarget);
        GfxDevice& gfx = device();
        // Set after the camera's Setup, so that the values compared below are the test's own.
        gfx.SetProjectionMatrix(projection, false);
        gfx.SetViewMatrix(view.GetPtr());
        gfx.SetWorldMatrix(world.GetPtr());
        Skybox::RenderSkybox(&SkyMaterial(std::vector<ColorRGBA32>(passes, kWhite)), camera());
        EXPECT_TRUE(CompareApproximately(gfx.GetWorldMatrix(), world, 1e-6F));
        EXPECT_TRUE(CompareApproximately(gfx.GetViewMatrix(), view, 1e-6F));
        EXPECT_TRUE(CompareApproximately(gfx.GetProjectionMatrix(), projection, 1e-6F));
    }
    GLCallCounter calls;
    Skybox::RenderSkybox(nullptr, camera());
    EXPECT_EQ(calls.Count("glDrawElements"), 0) << "no material, no sky";
}

TEST_F(SkyboxTest, OldClearFlagsTurnIntoTheSkyForACameraWithASkyComponent)
{
    Vektu::Material& level = SkyMaterial({kRed});
    // The component has no material, so whether there is a sky rests on the level's alone.
    AddSkybox(camera(), nullptr);
    struct Case
    {
        const char* name;
        bool levelSky;
        bool orthographic;
        // The clear flags expected after loading.
        int loaded;
    };
    const Case cases[] = {
        {"with the level's sky", true, false, Camera::kSkybox},
        {"without the level's sky", false, false, Camera::kSolidColor},
        {"orthographic", true, true, Camera::kSolidColor},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        settings().SetSkyboxMaterial(c.levelSky ? &level : nullptr);
        camera().SetOrthographic(c.orthographic);
        // Set again for each case, because loading replaces the value. The same 16384 becomes
        // kSkybox only with a level sky and a perspective camera.
        camera().SetClearFlags(16384);
        camera().AwakeFromLoad(kDidLoadFromDisk);
        EXPECT_EQ(camera().GetClearFlags(), c.loaded);
    }
}
} // namespace
