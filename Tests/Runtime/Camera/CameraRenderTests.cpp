/*
 * Drives a camera through culling, rendering, standalone rendering and cube map rendering on a
 * headless device, and checks messages, pixels, shader values and the state left behind. A
 * RenderMessageProbe on the camera's game object writes message names into Draws(), the list the
 * recording renderers also write to, so a single list gives the order of messages and drawing. The
 * probe's hook lets a test read pixels or destroy objects in the middle of a render. Surfaces are
 * filled with red and the nearest depth beforehand where a test must see what the camera cleared.
 */
#include "Runtime/Camera/Camera.h"

#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Tests/Support/Core/LogCapture.h"
#include "Tests/Support/Runtime/RenderLoopForTests.h"

#include "External/shadeform/Library/properties.h"
#include "External/shadeform/Library/shadeform.h"
#include "Tests/Support/Runtime/TestClassIDs.h"

#include <GLES/gl.h>
#include <cmath>
#include <gtest/gtest.h>

// Notes the pre-render and post-render messages of its game object in Draws(), with whether the
// pixel at the centre of the surface was cleared to the camera's black yet.

class RenderMessageProbe : public Vektu::Component
{
    REGISTER_DERIVED_CLASS(RenderMessageProbe, Vektu::Component)

public:
    RenderMessageProbe(MemLabelId label, ObjectCreationMode mode)
        : Vektu::Component(label, mode)
    {
    }
    ~RenderMessageProbe() override = default;
    static void InitializeClass();
    static void CleanupClass() {}
    // Optional; it runs from inside the message handler, after the name has been logged.
    std::function<void(const char* message)> hook;
};

IMPLEMENT_CLASS_HAS_INIT(RenderMessageProbe)

namespace
{
// The constant exists for its initialiser, which registers the class during static initialisation,
// before a test asks Produce for a probe.
const int kRegisteredProbe = RegisterClass_RenderMessageProbe();

// The name is logged before the hook runs, so entries the hook adds follow it. As in the other
// test components, the receiver has to be an Object pointer.
void Note(void* receiver, const char* message)
{
    RenderMessageProbe& probe = *static_cast<RenderMessageProbe*>(static_cast<Object*>(receiver));
    Draws().push_back(message);
    if (probe.hook)
        probe.hook(message);
}
} // namespace

void RenderMessageProbe::InitializeClass()
{
    // The lambdas capture nothing, so they convert to plain function pointers; what differs
    // between the three is the text they log. The closing 0 says the message has no parameter.
    Vektu::GameObject::RegisterMessageHandler(
        ClassID(RenderMessageProbe), kPreCull,
        [](void* receiver, int, MessageData&) { Note(receiver, "pre-cull"); }, 0);
    Vektu::GameObject::RegisterMessageHandler(
        ClassID(RenderMessageProbe), kPreRender,
        [](void* receiver, int, MessageData&) { Note(receiver, "pre-render"); }, 0);
    Vektu::GameObject::RegisterMessageHandler(
        ClassID(RenderMessageProbe), kPostRender,
        [](void* receiver, int, MessageData&) { Note(receiver, "post-render"); }, 0);
}

namespace
{
const ColorRGBA32 kBlack(0, 0, 0, 255);
const ColorRGBA32 kRed(255, 0, 0, 255);
const ColorRGBA32 kGreen(0, 255, 0, 255);
const ColorRGBA32 kBlue(0, 0, 255, 255);

class CameraRenderTest : public RenderLoopTestBase
{
protected:
    // The probe goes on the camera's own game object, because that is where the camera sends its
    // render messages.
    RenderMessageProbe& Probe(Camera& target)
    {
        RenderMessageProbe* probe = static_cast<RenderMessageProbe*>(
            Object::Produce(ClassID(RenderMessageProbe), 0, kMemBaseObject, kCreateOnMainThread));
        target.GetGameObject()->AddComponent(probe);
        return *probe;
    }

    // The whole surface in one colour, and the depth buffer at the near end.
    void FillSurface(const ColorRGBAf& color)
    {
        // The target is set back to the screen, the scissor switched off and the viewport opened
        // fully, so the clear reaches the whole surface whatever was drawn before.
        GfxDevice& gfx = device();
        RenderTexture::SetActive(nullptr);
        gfx.DisableScissor();
        gfx.SetViewport(0, 0, kSize, kSize);
        // Depth 0 is the nearest value, so geometry drawn later with a depth test stays hidden
        // unless the camera clears depth first.
        gfx.Clear(kGfxClearAll, color.GetPtr(), 0.0F, 0);
    }

    ColorRGBA32 Pixel(int x, int y) { return headless.ReadPixel(x, y); }
    ColorRGBA32 Centre() { return Pixel(kSize / 2, kSize / 2); }

    // Copies the 16 floats into a vector, so that EXPECT_EQ compares them exactly and prints them
    // on a failure.
    static std::vector<float> Floats(const Matrix4x4f& m)
    {
        return std::vector<float>(m.GetPtr(), m.GetPtr() + 16);
    }
};

TEST_F(CameraRenderTest, ARenderSendsItsMessagesAroundTheClearAndTheLoop)
{
    // Red beforehand makes a black centre proof that the camera has cleared.
    FillSurface(ColorRGBAf(1, 0, 0, 1));
    RenderMessageProbe& probe = Probe(camera());
    // Adds a second entry after each message name, telling whether the clear had happened by then.
    probe.hook = [&](const char* message) {
        Draws().push_back(std::string(message) +
                          (Centre() == kBlack ? " cleared" : " not cleared"));
    };
    RecordingRenderer& renderer =
        MakeRenderer("drawn", Vector3f(0, 0, 0), &MakeColorMaterial("0, 1, 0, 1", "Geometry"));
    renderer.onRender = [&]()
    { Draws().push_back(Centre() == kBlack ? "cleared" : "not cleared"); };
    // Culling sends "pre-cull"; Render sends the other two messages.
    camera().Cull();
    // Replaces the result of culling with the fixture's own nodes, so the loop draws what the test
    // listed.
    camera().GetVisibleNodes() = Nodes();
    camera().Render(Camera::kRenderFlagSetRenderTarget, nullptr, std::string());
    // The first two messages come before the clear, and the renderer and "post-render" after it.
    // This renderer is not told to draw its quad, so the centre is still black at the end.
    EXPECT_EQ(Draws(), (std::vector<std::string>{"pre-cull", "pre-cull not cleared", "pre-render",
                                                 "pre-render not cleared", "drawn", "cleared",
                                                 "post-render", "post-render cleared"}));
}

TEST_F(CameraRenderTest, AnExplicitReplacementShaderSendsNoRenderMessages)
{
    Probe(camera());
    Shader& replacement = MakeShader("Shader \"Test/Replacement\" { SubShader { Pass { } } }");
    // Passing the shader as an argument silences the messages. Below, the same shader is set on
    // the camera and null is passed, and the messages are sent. There is no "pre-cull" in either
    // case, since Cull is not called.
    camera().Render(Camera::kRenderFlagSetRenderTarget, &replacement, std::string());
    EXPECT_TRUE(Draws().empty());
    camera().SetReplacementShader(&replacement, std::string());
    camera().Render(Camera::kRenderFlagSetRenderTarget, nullptr, std::string());
    EXPECT_EQ(Draws(), (std::vector<std::string>{"pre-render", "post-render"}));
}

TEST_F(CameraRenderTest, SetupWritesTheCamerasBuiltInShaderValues)
{
    Transform& transform = camera().GetGameObject()->GetComponentT<Transform>();
    transform.SetPosition(Vector3f(1.0F, 2.0F, -5.0F));
    // A scale other than 1, so that a matrix which kept it would differ from the unscaled ones
    // compared below.
    transform.SetLocalScale(Vector3f(2.0F, 2.0F, 2.0F));
    camera().SetNear(0.5F);
    camera().SetFar(50.0F);
    camera().Setup(Camera::kRenderFlagSetRenderTarget);
    const BuiltinShaderParamValues& values = device().GetBuiltinParamValues();
    // The time rows are worked out from this value, so the clock must give here what it gave
    // during Setup.
    const double t = GetTimeManager().GetTimeSinceLevelLoad();
    const float tf = static_cast<float>(t);
    struct Case
    {
        const char* name;
        BuiltinShaderVectorParam param;
        Vector4f expected;
    };
    // With near 0.5 and far 50, 1 / far is 0.02 and far / near is 100. The depth row is therefore
    // 1 - 100 = -99, then 100, and both divided by far: -1.98 and 2. The screen row holds width
    // and height, then 1 plus the reciprocal of each.
    const Case cases[] = {
        {"_WorldSpaceCameraPos", kShaderVecWorldSpaceCameraPos, Vector4f(1, 2, -5, 0)},
        {"_ProjectionParams", kShaderVecProjectionParams, Vector4f(1, 0.5F, 50, 1 / 50.0F)},
        {"_ScreenParams", kShaderVecScreenParams,
         Vector4f(kSize, kSize, 1 + 1.0F / kSize, 1 + 1.0F / kSize)},
        {"_ZBufferParams", kShaderVecZBufferParams, Vector4f(1 - 100, 100, -99 / 50.0F, 2)},
        {"_Time", kShaderVecTime, Vector4f(tf / 20, tf, tf * 2, tf * 3)},
        {"_SinTime", kShaderVecSinTime,
         Vector4f(std::sin(tf / 8), std::sin(tf / 4), std::sin(tf / 2), std::sin(tf))},
        {"_CosTime", kShaderVecCosTime,
         Vector4f(std::cos(tf / 8), std::cos(tf / 4), std::cos(tf / 2), std::cos(tf))},
        {"vektu_ColorSpaceGrey", kShaderVecVektuColorSpaceGrey, Vector4f(0.5F, 0.5F, 0.5F, 0.5F)},
    };
    for (const Case& c : cases)
    {
        const Vector4f& v = values.GetVectorParam(c.param);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(v[i], c.expected[i], 1e-4F) << c.name << " component " << i;
    }
    // The matrices leave the transform's scale out; the reflection flips y.
    const Matrix4x4f& cameraToWorld = values.GetMatrixParam(kShaderMatCameraToWorld);
    EXPECT_EQ(Floats(cameraToWorld), Floats(transform.GetLocalToWorldMatrixNoScale()));
    EXPECT_EQ(Floats(values.GetMatrixParam(kShaderMatWorldToCamera)),
              Floats(transform.GetWorldToLocalMatrixNoScale()));
    const Matrix4x4f* reflection =
        ShadeForm::g_GlobalProperties->GetMatrix(ShadeForm::FastPropertyName("_Reflection"));
    // Fatal, because the pointer is read on the next lines.
    ASSERT_NE(reflection, nullptr);
    EXPECT_FLOAT_EQ(reflection->Get(1, 1), -1.0F);
    EXPECT_FLOAT_EQ(reflection->Get(0, 3), 0.0F);
    EXPECT_EQ(Floats(device().GetProjectionMatrix()), Floats(camera().GetProjectionMatrix()));
    EXPECT_EQ(Floats(device().GetViewMatrix()), Floats(camera().GetWorldToCameraMatrix()));
}

TEST_F(CameraRenderTest, AnOrthographicCameraAtANearPlaneOfZeroWritesFiniteDepthParameters)
{
    camera().SetOrthographic(true);
    // At a near plane of 0 the ratio far / near is infinite, and so would be the depth parameters
    // built from it.
    camera().SetNear(0.0F);
    camera().Setup(0);
    const Vector4f& z = device().GetBuiltinParamValues().GetVectorParam(kShaderVecZBufferParams);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(std::isfinite(z[i])) << "component " << i << " is " << z[i];
    // The near plane itself must still be reported as 0 and not as some small replacement.
    EXPECT_FLOAT_EQ(device().GetBuiltinParamValues().GetVectorParam(kShaderVecProjectionParams).y,
                    0.0F);
}

TEST_F(CameraRenderTest, ClearModesClearWhatTheySay)
{
    // A quad drawn after the clear shows only where the depth buffer was cleared.
    Vektu::Material& sky = MakeColorMaterial("0, 0, 1, 1", "Background", "Cull Off ZWrite Off");
    // Placed left of the centre, so the quad covers the sample 12 pixels left of the middle but
    // not the one near the right edge, which shows the background alone.
    RecordingRenderer& probe =
        MakeRenderer("probe", Vector3f(-1, 0, 0), &MakeColorMaterial("0, 1, 0, 1", "Geometry"));
    probe.quad = true;
    struct Case
    {
        const char* name;
        int mode;
        bool hasSky;
        ColorRGBA32 background;
        ColorRGBA32 probed;
    };
    // Red is the fill that was there before. With "depth only" it survives behind a visible green
    // quad; with "don't clear" the nearest depth survives too and hides the quad, so both samples
    // stay red.
    const Case cases[] = {
        {"solid colour", Camera::kSolidColor, false, kBlack, kGreen},
        {"sky without a sky material", Camera::kSkybox, false, kBlack, kGreen},
        // Depth only is cleared; the sky is drawn behind the quad.
        {"sky with a sky material", Camera::kSkybox, true, kBlue, kGreen},
        {"depth only", Camera::kDepthOnly, false, kRed, kGreen},
        {"don't clear", Camera::kDontClear, false, kRed, kRed},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        settings().SetSkyboxMaterial(c.hasSky ? &sky : nullptr);
        camera().SetClearFlags(c.mode);
        // Repeated for each case, since the render before has changed both colour and depth.
        FillSurface(ColorRGBAf(1, 0, 0, 1));
        RenderCamera();
        EXPECT_TRUE(PixelNear(Pixel(kSize - 4, kSize / 2), c.background, 2));
        EXPECT_TRUE(PixelNear(Pixel(kSize / 2 - 12, kSize / 2), c.probed, 2));
    }
    settings().SetSkyboxMaterial(nullptr);
}

TEST_F(CameraRenderTest, TwoHalfScreenCamerasClearOnlyTheirHalves)
{
    Camera& right = MakeCamera("Right");
    camera().SetNormalizedViewportRect(Rectf(0.0F, 0.0F, 0.5F, 1.0F));
    camera().SetBackgroundColor(ColorRGBAf(0, 1, 0, 1));
    right.SetNormalizedViewportRect(Rectf(0.5F, 0.0F, 0.5F, 1.0F));
    right.SetBackgroundColor(ColorRGBAf(0, 0, 1, 1));
    FillSurface(ColorRGBAf(1, 0, 0, 1));
    camera().Render(Camera::kRenderFlagSetRenderTarget, nullptr, std::string());
    EXPECT_TRUE(PixelNear(Pixel(4, 32), kGreen, 2));
    // The right half is still red after the left camera's render, so its clear kept to its own
    // viewport.
    EXPECT_TRUE(PixelNear(Pixel(60, 32), kRed, 2));
    right.Render(Camera::kRenderFlagSetRenderTarget, nullptr, std::string());
    EXPECT_TRUE(PixelNear(Pixel(4, 32), kGreen, 2));
    // Columns 31 and 33 lie on either side of the border at 32, so a clear reaching too far by a
    // few pixels would be caught.
    EXPECT_TRUE(PixelNear(Pixel(31, 32), kGreen, 2));
    EXPECT_TRUE(PixelNear(Pixel(33, 32), kBlue, 2));
    EXPECT_TRUE(PixelNear(Pixel(60, 32), kBlue, 2));
    EXPECT_GT(device().GetFrameStats().GetDrawStats().clearTicks, 0U);
}

TEST_F(CameraRenderTest, WhetherTheSceneGoesIntoATextureForTheFilters)
{
    struct Case
    {
        int path;
        int antiAliasing;
        bool multiSampledCompositing;
        bool afterOpaqueFilters;
        bool needsRT;
    };
    // The pre-pass row needs a texture even without a filter. On the vertex path a filter after
    // the opaque geometry asks for one, unless multisampled compositing is on with at least two
    // samples: 2 samples give false, 1 gives true, and 4 without that compositing give true.
    const Case cases[] = {
        {kRenderPathPrePass, 4, true, false, true},  {kRenderPathVertex, 0, false, true, true},
        {kRenderPathVertex, 0, false, false, false}, {kRenderPathVertex, 2, true, true, false},
        {kRenderPathVertex, 1, true, true, true},    {kRenderPathVertex, 4, false, true, true},
    };
    for (const Case& c : cases)
    {
        // The decision is a static function of plain inputs, so combinations this device does not
        // offer can be tested as well.
        Camera::RenderIntoTextureInputs inputs{
            c.path, c.antiAliasing, c.multiSampledCompositing, c.afterOpaqueFilters,
            false,  Camera::kSkybox};
        EXPECT_EQ(Camera::NeedsToRenderIntoRT(inputs), c.needsRT)
            << "path " << c.path << " aa " << c.antiAliasing << " msaa "
            << c.multiSampledCompositing << " filters " << c.afterOpaqueFilters;
    }
}

TEST_F(CameraRenderTest, WhetherTheFiltersComposeOverACopyOfTheScreen)
{
    struct Case
    {
        bool needsRT;
        bool targetTexture;
        int antiAliasing;
        bool multiSampledCompositing;
        int clearFlags;
        bool usesScreen;
    };
    // A scene already going into a texture, or a camera with a target texture, never uses the
    // screen in these rows. Otherwise the screen is used for multisampled compositing with 4
    // samples, or when the clear mode keeps the old colours, as depth only and don't clear do.
    const Case cases[] = {
        {true, false, 0, false, Camera::kDepthOnly, false},
        {false, true, 0, false, Camera::kDepthOnly, false},
        {false, false, 4, true, Camera::kSolidColor, true},
        {false, false, 4, false, Camera::kSolidColor, false},
        {false, false, 0, false, Camera::kSkybox, false},
        {false, false, 0, false, Camera::kDepthOnly, true},
        {false, false, 0, false, Camera::kDontClear, true},
    };
    for (const Case& c : cases)
    {
        Camera::RenderIntoTextureInputs inputs{kRenderPathVertex,         c.antiAliasing,
                                               c.multiSampledCompositing, false,
                                               c.targetTexture,           c.clearFlags};
        EXPECT_EQ(Camera::UsesScreenForCompositing(inputs, c.needsRT), c.usesScreen)
            << "needsRT " << c.needsRT << " target " << c.targetTexture << " aa " << c.antiAliasing
            << " clear " << c.clearFlags;
    }
    // This camera and device: no filters, so nothing goes into a texture.
    EXPECT_FALSE(camera().CalculateNeedsToRenderIntoRT());
    camera().SetClearFlags(Camera::kDepthOnly);
    // Passing false says that no texture is needed, which is the depth-only row of the table
    // above.
    EXPECT_TRUE(camera().GetUsesScreenForCompositing(false));
}

TEST_F(CameraRenderTest, AnHDRCameraIsWarnedThatThisDeviceHasNoHDRTextures)
{
    // A precondition: on a device with HDR targets there would be no warning to find.
    ASSERT_FALSE(Camera::IsHDRSupported()) << "Mesa's GL ES 1.1 has no floating-point targets";
    camera().SetHDR(true);
    // Capture starts after SetHDR, so the warning found below comes from AwakeFromLoad.
    LogCapture log;
    camera().AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_TRUE(log.Contains("HDR RenderTexture format is not supported on this platform. This "
                             "camera will render without HDR buffers."));
    EXPECT_FALSE(log.Contains("MultisampleAntiAliasing"));
    RenderCamera();
    // The setting was asked for, but the render must have gone on without it.
    EXPECT_FALSE(camera().GetUsingHDR());
}

TEST_F(CameraRenderTest, DepthTexturesAreSkippedOnThisDeviceWithSoftParticlesOff)
{
    ASSERT_LE(gGraphicsCaps.shaderCaps, 19);
    // Switched on first, so that finding it off afterwards shows the render did that.
    g_ShaderKeywords.Enable(keywords::Create("SOFTPARTICLES_ON"));
    camera().SetDepthTextureMode(3);
    RenderCamera();
    EXPECT_FALSE(g_ShaderKeywords.IsEnabled(keywords::Create("SOFTPARTICLES_ON")));
    EXPECT_EQ(camera().GetDepthTexture(), nullptr);
    EXPECT_EQ(camera().GetDepthNormalsTexture(), nullptr);
}

TEST_F(CameraRenderTest, AStandaloneRenderPutsTheStateBackUnlessToldNotTo)
{
    Camera& other = MakeCamera("Other");
    // Moved aside so that the view matrices of the two cameras differ and the check can tell whose
    // is set.
    other.GetGameObject()->GetComponentT<Transform>().SetPosition(Vector3f(4, 0, 0));
    Probe(camera());
    camera().SetNormalizedViewportRect(Rectf(0.0F, 0.0F, 0.5F, 0.5F));
    // A standalone render is asked for explicitly, so the disabled camera has to draw all the
    // same.
    camera().SetEnabled(false);
    struct Case
    {
        uint32_t flags;
        bool restored;
    };
    for (const Case& c :
         {Case{Camera::kRenderFlagSetRenderTarget, true},
          Case{Camera::kRenderFlagSetRenderTarget | Camera::kRenderFlagDontRestoreRenderState,
               false}})
    {
        SCOPED_TRACE(c.flags);
        GetRenderManager().SetCurrentCamera(&other);
        other.Setup(Camera::kRenderFlagSetRenderTarget);
        // Neither camera's own viewport has these numbers, so reading them back shows that the
        // viewport was saved and restored. The world matrix below serves the same purpose.
        device().SetViewport(1, 2, 30, 40);
        Matrix4x4f world;
        world.SetTranslate(Vector3f(7, 8, 9));
        device().SetWorldMatrix(world.GetPtr());
        camera().StandaloneRender(c.flags, nullptr, std::string());
        int viewport[4];
        device().GetViewport(viewport);
        if (c.restored)
        {
            EXPECT_EQ(GetRenderManager().GetCurrentCamera(), &other);
            EXPECT_EQ(std::vector<int>(viewport, viewport + 4), (std::vector<int>{1, 2, 30, 40}));
            EXPECT_EQ(Floats(device().GetViewMatrix()), Floats(other.GetWorldToCameraMatrix()));
            EXPECT_EQ(Floats(device().GetWorldMatrix()), Floats(world));
        }
        else
        {
            EXPECT_EQ(GetRenderManager().GetCurrentCamera(), &camera());
            // Half of the 64 pixel surface each way, which is the rendering camera's own viewport
            // left in place.
            EXPECT_EQ(std::vector<int>(viewport, viewport + 4), (std::vector<int>{0, 0, 32, 32}));
            EXPECT_EQ(Floats(device().GetViewMatrix()), Floats(camera().GetWorldToCameraMatrix()));
        }
    }
    // Rendered both times although the camera is disabled: the render was asked for.
    EXPECT_EQ(Draws(), (std::vector<std::string>{"pre-cull", "pre-render", "post-render",
                                                 "pre-cull", "pre-render", "post-render"}));
}

TEST_F(CameraRenderTest, CubemapRenderTexturesAreRefusedWhereTheDeviceCannotRenderIntoThem)
{
    RenderTexture* flat = CreateObjectFromCode<RenderTexture>();
    Keep(*flat);
    {
        LogCapture log;
        // The mask has one bit per face, so 63 asks for all six.
        EXPECT_FALSE(camera().StandaloneRenderToCubemap(flat, 63));
        EXPECT_TRUE(log.Contains("Render texture must be a cubemap"));
    }
    RenderTexture* cube = CreateObjectFromCode<RenderTexture>();
    Keep(*cube);
    cube->SetIsCubemap(true);
    // A precondition: the refusal tested here depends on the device lacking this ability.
    ASSERT_FALSE(gGraphicsCaps.hasRenderToCubemap);
    LogCapture log;
    EXPECT_FALSE(camera().StandaloneRenderToCubemap(cube, 63));
    EXPECT_TRUE(Draws().empty());
}

TEST_F(CameraRenderTest, CubemapTexturesOfOtherFormatsAreRefused)
{
    LogCapture log;
    // The cast picks the Cubemap overload; a bare nullptr would fit the RenderTexture one equally
    // well.
    EXPECT_FALSE(camera().StandaloneRenderToCubemap(static_cast<Cubemap*>(nullptr), 1));
    EXPECT_TRUE(log.Contains("Cubemap is null"));
    Cubemap* alpha = CreateObjectFromCode<Cubemap>();
    Keep(*alpha);
    alpha->InitTexture(16, 16, kTextureFormatAlpha8);
    EXPECT_FALSE(camera().StandaloneRenderToCubemap(alpha, 1));
    EXPECT_TRUE(log.Contains("Unsupported cubemap format - needs to be ARGB32 or RGB24"));
    // Both refusals come before a message is sent.
    EXPECT_TRUE(Draws().empty());
}

TEST_F(CameraRenderTest, ACubemapWiderThanTheDevicesRenderTexturesIsRefusedUndrawn)
{
    Cubemap* cubemap = CreateObjectFromCode<Cubemap>();
    Keep(*cubemap);
    ASSERT_TRUE(cubemap->InitTexture(16, 16, kTextureFormatRGB24));
    // The limit is a global that other tests read as well, so it is put back straight after the
    // call and before anything is checked.
    const int saved = gGraphicsCaps.maxRenderTextureSize;
    struct Case
    {
        const char* name;
        int maximum;
    };
    // The cube map is 16 wide, so both limits are too small for it. Whether the temporary texture
    // comes out smaller or not at all, the result must be the same error.
    for (const Case& c : {Case{"made smaller", 8}, Case{"not made at all", 2}})
    {
        SCOPED_TRACE(c.name);
        gGraphicsCaps.maxRenderTextureSize = c.maximum;
        LogCapture log;
        const bool rendered = camera().StandaloneRenderToCubemap(cubemap, 63);
        gGraphicsCaps.maxRenderTextureSize = saved;
        EXPECT_FALSE(rendered);
        EXPECT_TRUE(log.Contains(
            "Error while rendering to cubemap - failed to get temporary render texture"))
            << log.Console();
        EXPECT_TRUE(Draws().empty());
        // A failed attempt must not leave a temporary texture behind as the active target.
        EXPECT_EQ(RenderTexture::GetActive(), nullptr);
    }
}

TEST_F(CameraRenderTest, ACubemapTextureGetsTheFacesOfItsMaskAndTheCameraStaysAsItWas)
{
    Cubemap* cubemap = CreateObjectFromCode<Cubemap>();
    Keep(*cubemap);
    ASSERT_TRUE(cubemap->InitTexture(16, 16, kTextureFormatRGB24));
    // White marks the faces nobody has drawn, as the camera clears to black.
    for (int face = 0; face < 6; ++face)
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                cubemap->SetPixel(face, x, y, ColorRGBAf(1, 1, 1, 1));
    // A cube face needs a square view of 90 degrees, so neither value can hold during the render;
    // finding them afterwards shows they were restored.
    camera().SetFov(40.0F);
    camera().SetAspect(1.5F);
    const Matrix4x4f view = camera().GetWorldToCameraMatrix();
    RenderTexture& target = *CreateObjectFromCode<RenderTexture>();
    Keep(target);
    // The camera's own target has to come back too, although the faces are rendered elsewhere.
    camera().SetTargetTexture(&target);

    // Mask 1 has only bit 0 set, which selects face 0.
    ASSERT_TRUE(camera().StandaloneRenderToCubemap(cubemap, 1));
    EXPECT_FLOAT_EQ(camera().GetFov(), 40.0F);
    EXPECT_FLOAT_EQ(camera().GetAspect(), 1.5F);
    EXPECT_EQ(camera().GetTargetTexture(), &target);
    EXPECT_EQ(Floats(camera().GetWorldToCameraMatrix()), Floats(view));
    EXPECT_EQ(cubemap->GetStoredColorSpace(), 1);
    // Only the +x face was rendered, cleared to the camera's black: the others keep their white.
    EXPECT_EQ(ColorRGBA32(cubemap->GetPixel(0, 8, 8)), ColorRGBA32(0, 0, 0, 255));
    for (int face = 1; face < 6; ++face)
        EXPECT_EQ(ColorRGBA32(cubemap->GetPixel(face, 8, 8)), ColorRGBA32(255, 255, 255, 255))
            << "face " << face;
}

TEST_F(CameraRenderTest, ACubemapDestroyedByAFacesCallbackEndsTheRenderWithoutBeingRead)
{
    // Neither this nor the target is given to Keep, because the hook destroys both.
    Cubemap* cubemap = CreateObjectFromCode<Cubemap>();
    ASSERT_TRUE(cubemap->InitTexture(16, 16, kTextureFormatRGB24));
    RenderTexture& target = *CreateObjectFromCode<RenderTexture>();
    camera().SetTargetTexture(&target);
    RenderMessageProbe& probe = Probe(camera());
    // Acts once, on the first "pre-render". Later calls find the pointer null and return, so
    // nothing is destroyed twice.
    probe.hook = [&](const char* message)
    {
        // The first face's render takes both the cube map and the camera's own target with it.
        if (std::string(message) != "pre-render" || cubemap == nullptr)
            return;
        DestroySingleObject(cubemap);
        DestroySingleObject(&target);
        // Clears the test's variable only. The render received its own copy of the pointer and has
        // to notice by itself that the cube map is gone.
        cubemap = nullptr;
    };
    EXPECT_FALSE(camera().StandaloneRenderToCubemap(cubemap, 63));
    // Six faces were asked for but one set of messages appears: the first face's render runs to
    // its end, and no other face is started.
    EXPECT_EQ(Draws(), (std::vector<std::string>{"pre-cull", "pre-render", "post-render"}));
    // The destroyed target must read as null, not as a stale pointer put back after the render.
    EXPECT_EQ(camera().GetTargetTexture(), nullptr);
}
} // namespace
