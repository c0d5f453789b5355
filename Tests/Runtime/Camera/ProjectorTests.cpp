/*
 * Checks which renderers a projector draws on, with which texture matrices, and at which queue it
 * registers. Most drawing tests add recording renderers to the global scene, make the fixture's
 * camera current, call the projector's render method directly and compare the log of draws. The
 * matrix tests work from world points with known texture coordinates. The last test renders a
 * whole level and reads pixels, tying matrices, blending and receiver transform together.
 */
#include "Runtime/Camera/Projector.h"

#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/Scene.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/ScalarMath.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Tests/Runtime/Misc/SettingsTestSupport.h"
#include "Tests/Support/Runtime/RenderLoopForTests.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace test_colors;

// The camera of the fixture stands at (0, 0, -5) looking along +z.
class ProjectorTest : public RenderLoopTestBase
{
protected:
    void TearDown() override
    {
        // The scene's nodes point at the test renderers, which go first.
        Vektu::Scene& scene = Vektu::GetScene();
        // Counting down removes the last node each time, so no handle still to be visited has to
        // move.
        for (int handle = scene.GetRendererNodeCount() - 1; handle >= 0; --handle)
            scene.RemoveRenderer(handle);
        RenderLoopTestBase::TearDown();
    }

    // The projector comes out enabled and already registered with the render manager, before it
    // has a material.
    Projector& MakeProjector(const Vector3f& position,
                             const Quaternionf& rotation = Quaternionf::identity)
    {
        Vektu::GameObject& gameObject =
            CreateGameObject("Projector", "Transform", "Projector", nullptr);
        Keep(gameObject);
        Transform& transform = gameObject.GetComponentT<Transform>();
        transform.SetPosition(position);
        transform.SetRotation(rotation);
        return gameObject.GetComponentT<Projector>();
    }

    // A test renderer in the level's scene.
    RecordingRenderer& MakeReceiver(const std::string& name, const Vector3f& center, int layer,
                                    const std::vector<Vektu::Material*>& materials,
                                    const Vector3f& extent = Vector3f(0.5F, 0.5F, 0.5F))
    {
        // The fixture owns the renderer and the scene gets a plain pointer to it. Holding it by
        // unique_ptr keeps that address valid when the vector grows.
        renderers.push_back(std::make_unique<RecordingRenderer>(name, center, extent));
        RecordingRenderer& renderer = *renderers.back();
        renderer.layer = layer;
        for (Vektu::Material* material : materials)
            renderer.materials.push_back(PPtr<Vektu::Material>(material));
        Vektu::GetScene().AddRendererInternal(&renderer, layer, AABB(center, extent));
        return renderer;
    }

    // Pass count and queue go into the shader's name, so variants do not share one: two passes and
    // no queue give Test/Projector2. With an empty queue the tag is left out altogether, which
    // lets a test see the default.
    Vektu::Material& ProjectorMaterial(int passes = 1, const std::string& queue = "")
    {
        std::string text =
            "Shader \"Test/Projector" + std::to_string(passes) + queue + "\" { SubShader { ";
        if (!queue.empty())
            text += "Tags { \"Queue\" = \"" + queue + "\" } ";
        for (int pass = 0; pass < passes; ++pass)
            text += "Pass { Lighting Off ZWrite Off Color (0, 1, 0, 1) } ";
        return MakeMaterial(MakeShader(text + "} }"));
    }

    // What the projector draws for the fixture's camera, in order.
    std::vector<std::string> ProjectedDraws(Projector& projector)
    {
        // Clears draws left from earlier calls, so one test can compare several runs. The render
        // method takes no camera, hence the current one is set first.
        Draws().clear();
        GetRenderManager().SetCurrentCamera(&camera());
        projector.RenderRenderable();
        return Draws();
    }

    // One entry per registration: empty means not registered, and a double registration would show
    // as two values.
    static std::vector<int> Queues(const Projector& projector)
    {
        std::vector<int> queues;
        for (const auto& entry : GetRenderManager().GetRenderables())
            if (entry.second == &projector)
                queues.push_back(entry.first);
        return queues;
    }
};

// Applies a texture matrix to a world point and divides by w.
Vector3f Project(const Matrix4x4f& m, const Vector3f& p)
{
    Vector3f out;
    m.PerspectiveMultiplyPoint3(p, out);
    return out;
}

TEST_F(ProjectorTest, TheStoredRecordKeepsItsFieldOrderAndReadsTheOldOrthographicNames)
{
    // Made without a game object and not handed to the fixture, so both projectors are destroyed
    // at the end of the test.
    Projector& projector = *NewObject<Projector>();
    EXPECT_EQ(FieldLines(DescribeObject(projector)),
              (std::vector<std::string>{"m_GameObject PPtr<GameObject>", "m_Enabled bool align",
                                        "m_NearClipPlane float", "m_FarClipPlane float",
                                        "m_FieldOfView float", "m_AspectRatio float",
                                        "m_Orthographic bool align", "m_OrthographicSize float",
                                        "m_Material PPtr<Material>", "m_IgnoreLayers BitField"}));
    projector.SetNearClipPlane(2.0F);
    projector.SetOrthographic(true);
    projector.SetOrthographicSize(3.5F);
    // Bits 4 and 5, so the mask is seen to survive as a whole word.
    projector.SetIgnoreLayers(0x30);
    Projector& copy = *NewObject<Projector>();
    ReadObject(copy, WriteObject(projector));
    EXPECT_EQ(copy.GetNearClipPlane(), 2.0F);
    EXPECT_TRUE(copy.GetOrthographic());
    EXPECT_EQ(copy.GetOrthographicSize(), 3.5F);
    EXPECT_EQ(copy.GetIgnoreLayers(), 0x30U);
    DestroySingleObject(&projector);
    DestroySingleObject(&copy);
}

TEST_F(ProjectorTest, PerspectiveClipPlanesAreMadeSafeAndOrthographicOnesKept)
{
    struct Case
    {
        bool orthographic;
        float nearPlane, farPlane;
        float safeNear, safeFar;
    };
    // In perspective, near is raised to at least 0.01 and far to at least near + 0.01: 0 and 0.005
    // become 0.01 and 0.02, and 2 and 1 become 2 and 2.01. An orthographic projector keeps its
    // values, even a far plane of -1 behind a near plane of 5.
    const Case cases[] = {
        {false, 0.0F, 100.0F, 0.01F, 100.0F}, {false, 0.0F, 0.005F, 0.01F, 0.02F},
        {false, 2.0F, 1.0F, 2.0F, 2.01F},     {false, 0.5F, 10.0F, 0.5F, 10.0F},
        {true, 0.0F, 0.005F, 0.0F, 0.005F},   {true, 5.0F, -1.0F, 5.0F, -1.0F},
    };
    Projector& projector = MakeProjector(Vector3f::zero);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.orthographic ? "orthographic " : "perspective ") +
                     std::to_string(c.nearPlane) + " to " + std::to_string(c.farPlane));
        // All cases share one projector, so the mode and both planes are set anew each time.
        projector.SetOrthographic(c.orthographic);
        projector.SetNearClipPlane(c.nearPlane);
        projector.SetFarClipPlane(c.farPlane);
        float safeNear = 0.0F;
        float safeFar = 0.0F;
        projector.GetSafeClipPlanes(safeNear, safeFar);
        EXPECT_FLOAT_EQ(safeNear, c.safeNear);
        EXPECT_FLOAT_EQ(safeFar, c.safeFar);
    }
}

TEST_F(ProjectorTest, TheTextureMatricesMapTheFrustumOfAMovedAndTurnedProjector)
{
    // Standing at (1, 2, 3) looking along +x: local z is world x.
    Projector& projector =
        MakeProjector(Vector3f(1, 2, 3), AxisAngleToQuaternion(Vector3f::yAxis, Deg2Rad(90.0F)));
    // With near 1 and far 9, a point 4 ahead has distance u = 4/9, measured from the projector,
    // and clip u = (4 - 1) / (9 - 1) = 3/8, measured from the near plane.
    projector.SetNearClipPlane(1.0F);
    projector.SetFarClipPlane(9.0F);
    // After the turn the projector's right is world -z. The upper corner (5, 6, -5) is thus 4
    // ahead, 4 up and 8 to the right of (1, 2, 3), half the frustum's height and width there. The
    // orthographic point (5, 0, 7) is 2 down and 4 to the left, which gives u = v = 0.
    struct Case
    {
        const char* name;
        bool orthographic;
        Vector3f world;
        // Main texture u and v, distance u, clip u.
        float u, v, distance, clip;
    };
    // Perspective: 90 degrees, aspect 2, so at 4 ahead the frustum is 16 wide and 8 high.
    // Orthographic: size 2, aspect 2: 8 wide and 4 high at any depth.
    const Case cases[] = {
        {"perspective, on the axis", false, Vector3f(5, 2, 3), 0.5F, 0.5F, 4.0F / 9.0F,
         3.0F / 8.0F},
        {"perspective, upper corner", false, Vector3f(5, 6, -5), 1.0F, 1.0F, 4.0F / 9.0F,
         3.0F / 8.0F},
        {"perspective, at the near plane", false, Vector3f(2, 2, 3), 0.5F, 0.5F, 1.0F / 9.0F, 0.0F},
        {"perspective, at the far plane", false, Vector3f(10, 2, 3), 0.5F, 0.5F, 1.0F, 1.0F},
        {"orthographic, lower left", true, Vector3f(5, 0, 7), 0.0F, 0.0F, 4.0F / 9.0F, 3.0F / 8.0F},
        {"orthographic, far upper right", true, Vector3f(10, 4, -1), 1.0F, 1.0F, 1.0F, 1.0F},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        projector.SetOrthographic(c.orthographic);
        projector.SetFieldOfView(90.0F);
        projector.SetAspectRatio(2.0F);
        projector.SetOrthographicSize(2.0F);
        Matrix4x4f matrices[3];
        ASSERT_TRUE(projector.CalculateTextureMatrices(matrices));
        // The main matrix needs the divide by w, since a perspective frustum widens with depth.
        // The distance and clip matrices are linear in depth, so a plain multiply is enough for
        // them.
        const Vector3f main = Project(matrices[0], c.world);
        EXPECT_NEAR(main.x, c.u, 1e-4F);
        EXPECT_NEAR(main.y, c.v, 1e-4F);
        EXPECT_NEAR(matrices[1].MultiplyPoint3(c.world).x, c.distance, 1e-4F);
        EXPECT_NEAR(matrices[2].MultiplyPoint3(c.world).x, c.clip, 1e-4F);
    }
}

TEST_F(ProjectorTest, AnOrthographicProjectorWithoutDepthRangeDrawsNothing)
{
    Projector& projector = MakeProjector(Vector3f(0, 0, -3));
    projector.SetMaterial(&ProjectorMaterial());
    MakeReceiver("plane", Vector3f::zero, 0, {&MakeColorMaterial("1, 0, 0, 1", "Geometry")});
    projector.SetOrthographic(true);
    // Equal planes leave far - near at zero, and the clip coordinate has no range to divide by.
    // The matrix calculation reports this by returning false, and rendering then skips the
    // receiver.
    projector.SetNearClipPlane(3.0F);
    projector.SetFarClipPlane(3.0F);
    Matrix4x4f matrices[3];
    EXPECT_FALSE(projector.CalculateTextureMatrices(matrices));
    EXPECT_TRUE(ProjectedDraws(projector).empty());
    // One unit of depth brings the draw back: the box now runs from z = 0 to 1 and meets the
    // receiver around the origin. The empty result above was therefore due to the depth range.
    projector.SetFarClipPlane(4.0F);
    EXPECT_EQ(ProjectedDraws(projector), (std::vector<std::string>{"plane"}));
}

TEST_F(ProjectorTest, ItRegistersAtItsMaterialsQueueWhileEnabled)
{
    struct Case
    {
        const char* queue;
        int expected;
    };
    // A projector at exactly Geometry (2000), which is also the queue of a shader without a tag,
    // moves to 2501, behind the opaque objects. Other queues are kept as they are, even 2001 right
    // beside it.
    const Case cases[] = {{"", 2501},
                          {"Geometry", 2501},
                          {"Geometry+1", 2001},
                          {"Background", 1000},
                          {"Overlay", 4000}};
    Projector& projector = MakeProjector(Vector3f::zero);
    EXPECT_EQ(Queues(projector), (std::vector<int>{2501})) << "without a material";
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.queue);
        projector.SetMaterial(&ProjectorMaterial(1, c.queue));
        // The queue is taken when the projector registers.
        projector.SetEnabled(false);
        // Shows that the old entry is gone, so the check after enabling cannot pass on a stale
        // registration.
        EXPECT_TRUE(Queues(projector).empty());
        projector.SetEnabled(true);
        EXPECT_EQ(Queues(projector), (std::vector<int>{c.expected}));
    }
}

TEST_F(ProjectorTest, ReceiversAreTheRenderersInsideBothTheProjectorsAndTheCamerasView)
{
    // An orthographic box 2 x 2 across from 6 in front of the camera to 14 behind it.
    Projector& projector = MakeProjector(Vector3f(0, 0, -6));
    projector.SetOrthographic(true);
    projector.SetOrthographicSize(1.0F);
    projector.SetNearClipPlane(0.1F);
    projector.SetFarClipPlane(20.0F);
    projector.SetMaterial(&ProjectorMaterial());
    projector.SetIgnoreLayers(1U << 3);
    // Zero sets no limit of its own for a layer. Layer 4 gets 3 units from the camera at z = -5,
    // so the receiver at z = 2 is 7 away and dropped, while the one at z = -3 is 2 away and kept.
    float distances[32] = {};
    distances[4] = 3.0F;
    camera().SetLayerCullDistances(distances);
    Vektu::Material& red = MakeColorMaterial("1, 0, 0, 1", "Geometry");
    MakeReceiver("inside", Vector3f(0, 0, 0), 0, {&red});
    MakeReceiver("beside the projector", Vector3f(2, 0, 0), 0, {&red});
    // Well inside the projector's box and in the camera's view, so the ignore mask alone keeps it
    // out.
    MakeReceiver("on an ignored layer", Vector3f(0, 0.3F, 0), 3, {&red});
    // Spans 0.01 to 0.09 in front of the camera, which the projector's box covers but the camera's
    // view does not.
    MakeReceiver("behind the camera's near plane", Vector3f(0, 0, -4.95F), 0, {&red},
                 Vector3f(0.05F, 0.05F, 0.04F));
    MakeReceiver("beyond its layer's distance", Vector3f(0, 0, 2), 4, {&red});
    MakeReceiver("within its layer's distance", Vector3f(0, 0, -3), 4, {&red},
                 Vector3f(0.2F, 0.2F, 0.2F));
    EXPECT_EQ(ProjectedDraws(projector),
              (std::vector<std::string>{"inside", "within its layer's distance"}));

    // The projector's own layer decides whether a camera shows it at all.
    projector.GetGameObject()->SetLayer(5);
    // Hides layer 5 alone. The receivers, on layers 0, 3 and 4, remain visible to the camera, so
    // an empty log is due to the projector's own layer.
    camera().SetCullingMask(~(1U << 5));
    EXPECT_TRUE(ProjectedDraws(projector).empty());
    // All layers are shown again, so the next empty log can be blamed on the missing material.
    camera().SetCullingMask(~0U);
    projector.SetMaterial(nullptr);
    EXPECT_TRUE(ProjectedDraws(projector).empty()) << "without a material";
}

TEST_F(ProjectorTest, EveryPassDrawsEverySlotButThoseWhoseShaderIgnoresProjectors)
{
    Projector& projector = MakeProjector(Vector3f(0, 0, -3));
    projector.SetMaterial(&ProjectorMaterial(2));
    Vektu::Material& plain = MakeColorMaterial("1, 0, 0, 1", "Geometry");
    Vektu::Material& ignoring = MakeMaterial(
        MakeShader("Shader \"Test/Ignoring\" { SubShader { Tags { \"IgnoreProjector\" = "
                   "\"True\" } Pass { Color (0, 0, 1, 1) } } }"));
    // Three slots: one plain, one whose shader ignores projectors, and one with no material. The
    // empty slot is still drawn on, because it has no shader that opts out.
    MakeReceiver("three", Vector3f::zero, 0, {&plain, &ignoring, nullptr});
    // The log gives slot 0 as "three" and slot 2 as "three/2". Passes are the outer loop: a loop
    // over slots first would give "three", "three", "three/2", "three/2".
    EXPECT_EQ(ProjectedDraws(projector),
              (std::vector<std::string>{"three", "three/2", "three", "three/2"}));
}

TEST_F(ProjectorTest, TheDevicesViewAndWorldMatricesAreAsBeforeAndTheReceiversMatricesSet)
{
    Projector& projector = MakeProjector(Vector3f(0, 0, -3));
    projector.SetMaterial(&ProjectorMaterial());
    RecordingRenderer& receiver =
        MakeReceiver("plane", Vector3f::zero, 0, {&MakeColorMaterial("1, 0, 0, 1", "Geometry")});
    // Calculated before drawing, to have the world-space matrices to compare with those the device
    // holds during the draw.
    Matrix4x4f expected[3];
    ASSERT_TRUE(projector.CalculateTextureMatrices(expected));
    GfxDevice& device = GetGfxDevice();
    std::vector<Matrix4x4f> seen;
    // Runs inside the receiver's draw, the moment at which the projector matrices have to be in
    // place for it.
    receiver.onRender = [&]()
    {
        const BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
        for (BuiltinShaderMatrixParam param :
             {kShaderMatProjector, kShaderMatProjectorDistance, kShaderMatProjectorClip})
            seen.push_back(values.GetMatrixParam(param));
    };
    // View and world get distinct values other than the identity, so a projector that merely reset
    // them afterwards would be caught.
    Matrix4x4f view;
    view.SetTranslate(Vector3f(1, 2, 3));
    Matrix4x4f world;
    world.SetScale(Vector3f(2, 2, 2));
    device.SetViewMatrix(view.GetPtr());
    device.SetWorldMatrix(world.GetPtr());
    // A single draw runs the callback once, which is what makes three the right number of captured
    // matrices.
    EXPECT_EQ(ProjectedDraws(projector).size(), 1U);
    EXPECT_TRUE(CompareApproximately(device.GetViewMatrix(), view, 1e-6F));
    EXPECT_TRUE(CompareApproximately(device.GetWorldMatrix(), world, 1e-6F));
    // The receiver's world matrix is the identity.
    ASSERT_EQ(seen.size(), 3U);
    // World-space matrices can be compared directly here; a receiver with a transform of its own
    // would have that transform combined into them.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(CompareApproximately(seen[i], expected[i], 1e-6F)) << i;
}

TEST_F(ProjectorTest, ACrossTextureTintsThePlaneUnderItAndNothingOutsideItsFrustum)
{
    // An 8 x 8 cross: white arms one texel in from each edge, black elsewhere and along the
    // border, so that clamped coordinates outside the frustum add nothing.
    Texture2D* cross = CreateObjectFromCode<Texture2D>();
    Keep(*cross);
    ASSERT_TRUE(cross->InitTexture(8, 8, kTextureFormatRGBA32));
    std::vector<ColorRGBA32> texels(64, kBlack);
    // Arms two texels wide, in rows and columns 3 and 4, and six long, from 1 to 6.
    for (int i = 1; i < 7; ++i)
        for (int arm = 3; arm < 5; ++arm)
        {
            texels[arm * 8 + i] = kWhite;
            texels[i * 8 + arm] = kWhite;
        }
    cross->SetPixels32(0, texels.data());
    cross->SetFilterMode(kTexFilterNearest);
    cross->SetWrapMode(kTexWrapClamp);
    cross->UpdateImageData();
    // Texture coordinates come from object-space positions through the projector matrix. The
    // result is added to what is there, so white saturates the plane and black leaves it
    // unchanged. The depth offset pulls the second drawing of the plane towards the camera, so it
    // does not fight with the first.
    Vektu::Material& cookie = MakeMaterial(MakeShader(
        "Shader \"Test/Cookie\" { Properties { _ShadowTex (\"Cookie\", 2D) = \"\" { TexGen "
        "ObjectLinear } } SubShader { Pass { ZWrite Off Lighting Off Offset -1, -1 Blend One One "
        "SetTexture [_ShadowTex] { Matrix [_Projector] combine texture } } } }"));
    cookie.SetTexture(ShadeForm::FastPropertyName("_ShadowTex"), cross);

    // A dark plane one unit behind the origin, which moves the receiver's world matrix.
    Mesh& plane = MakeMesh();
    const Vector3f corners[4] = {Vector3f(-3, -3, 0), Vector3f(-3, 3, 0), Vector3f(3, -3, 0),
                                 Vector3f(3, 3, 0)};
    // Both triangles wind clockwise as seen from the camera on the -z side, so the plane faces it.
    const uint16_t triangles[6] = {0, 1, 2, 2, 1, 3};
    plane.SetVertices(corners, 4);
    plane.SetTriangles(triangles, 6, 0, false);
    MakeMeshRenderer("plane", plane, MakeColorMaterial("0.25, 0.25, 0.25, 1", "Geometry"),
                     Vector3f(0, 0, 1));
    Projector& projector = MakeProjector(Vector3f(0, 0, -2));
    projector.SetOrthographic(true);
    // The frustum covers one unit to each side of the axis, and the eight texels across it are
    // 0.25 units each.
    projector.SetOrthographicSize(1.0F);
    projector.SetMaterial(&cookie);
    RenderLevel();

    // Six units from the camera a unit is about 9.2 pixels.
    const ColorRGBA32 grey(64, 64, 64, 255);
    struct Probe
    {
        const char* name;
        int dx, dy;
        ColorRGBA32 expected;
    };
    // Offsets are in pixels from the centre. An arm reaches 0.75 units, about 6.9 pixels, and is
    // about 2.3 to either side of its axis, so 6 along one axis is white and (6, 6) falls between
    // the arms. The frustum ends at about 9.2, which puts 14 outside it.
    const Probe probes[] = {
        {"the centre of the cross", 0, 0, kWhite}, {"along the right arm", 6, 0, kWhite},
        {"along the upper arm", 0, 6, kWhite},     {"between the arms", 6, 6, grey},
        {"right of the frustum", 14, 0, grey},     {"below the frustum", 0, -14, grey},
    };
    for (const Probe& probe : probes)
        EXPECT_TRUE(PixelNear(headless.ReadPixel(kSize / 2 + probe.dx, kSize / 2 + probe.dy),
                              probe.expected, 3))
            << probe.name;
}
} // namespace
