/*
 * Checks the vertices, pixels, draw calls and bounds that a ParticleRenderer makes from an
 * emitter's particles. The fixture builds a small rendering world around a headless device:
 * shader, material, settings managers, a camera and an emitter with its renderer. Tests place
 * particles with Emit and then take one of two paths: Fill returns the vertices without drawing,
 * and Draw renders them so that Pixel can read the result back. The emitter's own emission is off,
 * so the list holds just what a test has put there.
 */
#include "Runtime/Filters/Particles/ParticleRenderer.h"

#include "External/shadeform/Library/shadeform.h"
#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Filters/Particles/EllipsoidParticleEmitter.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Misc/ManagerLoading.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/VBO.h"
#include "Tests/Runtime/Filters/Particles/ParticleTestSupport.h"
#include "Tests/Support/Runtime/GLCallCounter.h"
#include "Tests/Support/Runtime/HeadlessGfxDevice.h"

#include <cmath>
#include <vector>

namespace
{
// Only position and vertex colour are bound, so a covered pixel has exactly the particle's colour.
// With culling and depth tests off, neither the winding of a quad nor its depth can hide it.
const char kVertexColorShader[] =
    "Shader \"Test/Particles\" { SubShader { Pass { Lighting Off Cull Off ZTest Always ZWrite Off "
    "BindChannels { Bind \"Vertex\", vertex Bind \"Color\", color } } } }";
const ColorRGBA32 kRed(255, 0, 0, 255);
const ColorRGBA32 kBlack(0, 0, 0, 255);

// Compares with a small tolerance, since tile origins and sizes come from divisions.
bool RectEq(const Rectf& a, const Rectf& b)
{
    return std::abs(a.x - b.x) < 1e-6F && std::abs(a.y - b.y) < 1e-6F &&
           std::abs(a.width - b.width) < 1e-6F && std::abs(a.height - b.height) < 1e-6F;
}

// A particle emitter with its renderer on a 64 x 64 headless device, seen by an orthographic
// camera 16 pixels to the unit looking along +z from z = -10; the world origin lands on pixel
// (32, 32). The material draws vertex colours over everything.
class ParticleRendererTest : public ParticleTest
{
protected:
    static constexpr int kSize = 64;
    // 64 pixels over the 4 units that an orthographic size of 2 shows. This value, kSize and the
    // camera size in SetUp have to change together.
    static constexpr float kPixelsPerUnit = 16.0F;

    // Hides the base version of the same name, so the base setup has to be called here explicitly,
    // and before the renderer's own.
    static void SetUpTestSuite()
    {
        ParticleTest::SetUpTestSuite();
        Renderer::InitStaticObjects();
    }

    void SetUp() override
    {
        ParticleTest::SetUp();
        ASSERT_TRUE(m_Headless.IsOpen()) << "no headless GL device";
        GetRenderManager().SetWindowRect(Rectf(0.0F, 0.0F, kSize, kSize));
        // The shader library has to be running before the script below is handed to a shader.
        ShadeForm::InitShadeForm();
        m_Shader = CreateObjectFromCode<Shader>();
        m_Shader->SetScript(kVertexColorShader);
        m_Material = Vektu::Material::CreateMaterial(*m_Shader, 0);
        m_RenderSettings = static_cast<RenderSettings*>(CreateManager(ClassID(RenderSettings)));
        // Creating the manager is not enough: code that looks it up goes through the context, so
        // each one is entered there as well.
        SetManagerPtrInContext(ManagerContext::kRenderSettings, m_RenderSettings);
        m_LightmapSettings =
            static_cast<LightmapSettings*>(CreateManager(ClassID(LightmapSettings)));
        SetManagerPtrInContext(ManagerContext::kLightmapSettings, m_LightmapSettings);
        // May be left over from an earlier test, since TearDown cleans it up without removing it.
        if (GetRenderBufferManagerPtr() == nullptr)
            RenderBufferManager::InitRenderBufferManager();
        m_Camera = &MakeGameObject("Camera", "Camera").GetComponentT<Camera>();
        m_Camera->SetOrthographic(true);
        // This is half the height of the view, so 4 units are visible from bottom to top.
        m_Camera->SetOrthographicSize(2.0F);
        m_Camera->SetClearFlags(Camera::kSolidColor);
        m_Camera->SetBackgroundColor(ColorRGBAf(0.0F, 0.0F, 0.0F, 1.0F));
        PlaceCamera(Vector3f(0.0F, 0.0F, -10.0F));
        GetRenderManager().SetCurrentCamera(m_Camera);
        m_Emitter = &Make<EllipsoidParticleEmitter>("fx", "ParticleRenderer");
        m_Emitter->SetEmit(false);
        m_Emitter->SetUseWorldSpace(true);
        // Most tests draw without updating the emitter, so the private copy of the flag is set by
        // hand along with the setting.
        m_Emitter->GetPrivateInfo().useWorldSpace = true;
        m_Renderer = &m_Emitter->GetGameObject()->GetComponentT<ParticleRenderer>();
    }

    void TearDown() override
    {
        // The pointers are dropped first because the objects behind them belong to the base
        // fixture's world and go with it.
        m_Renderer = nullptr;
        m_Emitter = nullptr;
        m_Camera = nullptr;
        ParticleTest::TearDown();
        Renderer::UpdateAllRenderers();
        GetRenderManager().SetCurrentCamera(nullptr);
        // The game objects are gone by now, so no renderer uses the material any more; it is
        // destroyed before the shader it was made from.
        DestroySingleObject(m_Material);
        DestroySingleObject(m_Shader);
        // Each context entry is cleared before its manager is destroyed, so that no lookup in
        // between can find a dead object.
        SetManagerPtrInContext(ManagerContext::kLightmapSettings, nullptr);
        DestroySingleObject(m_LightmapSettings);
        SetManagerPtrInContext(ManagerContext::kRenderSettings, nullptr);
        DestroySingleObject(m_RenderSettings);
        if (GetRenderBufferManagerPtr() != nullptr)
            GetRenderBufferManager().Cleanup();
        Shader::CleanupDefaultShader();
        ShadeForm::CleanupShadeForm();
    }

    // Sets the full pose; leaving out the rotation turns the camera back to looking along +z.
    void PlaceCamera(const Vector3f& position, const Quaternionf& rotation = Quaternionf::identity)
    {
        Transform& transform = m_Camera->GetGameObject()->GetComponentT<Transform>();
        transform.SetPosition(position);
        transform.SetRotation(rotation);
    }

    // Each particle gets an energy of 5 and no angular velocity. The size comes right after the
    // position here, unlike in the emitter's own call, where the velocity does.
    void Emit(const Vector3f& position, float size, const Vector3f& velocity = Vector3f::zero,
              float rotationDegrees = 0.0F, const ColorRGBA32& color = kRed)
    {
        m_Emitter->Emit(position, velocity, size, 5.0F, color, rotationDegrees, 0.0F);
    }

    // Clears to opaque black, sets the camera's view on the device and draws the renderer as the
    // render loop would.
    void Draw()
    {
        GfxDevice& gfx = device();
        gfx.SetViewport(0, 0, kSize, kSize);
        const float black[4] = {0.0F, 0.0F, 0.0F, 1.0F};
        gfx.Clear(kGfxClearColor | kGfxClearDepth, black, 1.0F, 0);
        // Starts the statistics at zero, so that the triangle count covers only this draw.
        gfx.ResetFrameStats();
        gfx.SetProjectionMatrix(m_Camera->GetProjectionMatrix(), false);
        gfx.SetViewMatrix(m_Camera->GetWorldToCameraMatrix().GetPtr());
        // The channel assignments returned for the pass tell Render which vertex data to supply,
        // so the pass has to be set first.
        const ShadeForm::ChannelAssigns* channels = m_Material->SetPass(0);
        ASSERT_NE(channels, nullptr);
        m_Renderer->Render(0, *channels);
    }

    // The renderer's vertices for the current camera, world-space particles.
    std::vector<ParticleVertex> Fill()
    {
        // Four vertices for each particle, in list order, so particle n owns the vertices from 4n
        // to 4n + 3.
        std::vector<ParticleVertex> out(m_Emitter->GetParticles().size() * 4);
        m_Renderer->FillVertices(m_Emitter->GetParticles(), m_Camera->GetWorldToCameraMatrix(),
                                 Vector3f::zero, *m_Camera, out.data());
        return out;
    }

    // Takes world units as seen by the front camera: (0.4, -0.4) is 32 + 6.4 and 32 - 6.4, cut to
    // pixel (38, 25).
    ColorRGBA32 Pixel(float x, float y) const
    {
        return m_Headless.ReadPixel(static_cast<int>(kSize / 2 + x * kPixelsPerUnit),
                                    static_cast<int>(kSize / 2 + y * kPixelsPerUnit));
    }
    GfxDevice& device() { return m_Headless.GetDevice(); }

    // As a member it exists before SetUp and outlives TearDown, so that graphics objects are
    // created and released while there is a device.
    HeadlessGfxDevice m_Headless{kSize, kSize};
    Shader* m_Shader = nullptr;
    Vektu::Material* m_Material = nullptr;
    RenderSettings* m_RenderSettings = nullptr;
    LightmapSettings* m_LightmapSettings = nullptr;
    Camera* m_Camera = nullptr;
    EllipsoidParticleEmitter* m_Emitter = nullptr;
    ParticleRenderer* m_Renderer = nullptr;
};

// --- frames ----------------------------------------------------------------------------------

TEST_F(ParticleRendererTest, TheTileCountsMakeTheFrameTable)
{
    ParticleRenderer& renderer = *m_Renderer;
    renderer.SetUVAnimationXTile(4);
    renderer.SetUVAnimationYTile(2);
    ASSERT_EQ(renderer.GetNumUVFrames(), 8);
    // Frames run from left to right and start in the top row, where v is highest. Frame 5 of 4 x 2
    // is column 1 of the second row, so its corner is at 0.25, 0.
    EXPECT_TRUE(RectEq(renderer.GetUVFrames()[0], Rectf(0.0F, 0.5F, 0.25F, 0.5F)));
    EXPECT_TRUE(RectEq(renderer.GetUVFrames()[5], Rectf(0.25F, 0.0F, 0.25F, 0.5F)));

    // One tile is no animation; tiles below 1 count as 1.
    renderer.SetUVAnimationXTile(0);
    renderer.SetUVAnimationYTile(-3);
    EXPECT_EQ(renderer.GetUVAnimation().xTile, 1);
    EXPECT_EQ(renderer.GetUVAnimation().yTile, 1);
    EXPECT_EQ(renderer.GetNumUVFrames(), 0);

    // A sheet whose product overflows or asks for huge memory gets no frames.
    renderer.SetUVAnimationXTile(1 << 20);
    renderer.SetUVAnimationYTile(1 << 20);
    // 2^20 x 2^20 = 2^40 does not fit into an int, so the product cannot be trusted as a table
    // size without a check first.
    EXPECT_EQ(renderer.GetNumUVFrames(), 0);

    const Rectf one(0.1F, 0.2F, 0.3F, 0.4F);
    // A table given directly may have a single frame, unlike a 1 x 1 sheet. A negative count
    // empties the table.
    renderer.SetUVFrames(&one, 1);
    ASSERT_EQ(renderer.GetNumUVFrames(), 1);
    renderer.SetUVFrames(&one, -1);
    EXPECT_EQ(renderer.GetNumUVFrames(), 0);
}

TEST_F(ParticleRendererTest, CyclesStepThroughTheFramesOverALife)
{
    m_Renderer->SetUVAnimationXTile(4);
    m_Renderer->SetUVAnimationYTile(2);
    m_Renderer->SetUVAnimationCycles(2.0F);
    struct Case
    {
        float life;
        int frame;
    };
    // 16 frames over a life: a quarter gone is frame 4, half gone wraps to frame 0.
    const Case cases[] = {{1.0F, 0}, {0.75F, 4}, {0.5F, 0}, {0.6875F, 5}, {0.0F, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.life);
        m_Emitter->ClearParticles();
        Emit(Vector3f::zero, 1.0F);
        // Age is measured against the start energy, so setting the energy to a share of it picks a
        // point in the life directly.
        m_Emitter->GetParticles()[0].energy = m_Emitter->GetParticles()[0].startEnergy * c.life;
        const std::vector<ParticleVertex> vertices = Fill();
        const Rectf& frame = m_Renderer->GetUVFrames()[static_cast<size_t>(c.frame)];
        // Vertex 0 carries the top left corner of the frame and vertex 2 the opposite one, so two
        // vertices pin the whole rectangle.
        EXPECT_NEAR(vertices[0].uv.x, frame.x, 1e-6F);
        EXPECT_NEAR(vertices[0].uv.y, frame.y + frame.height, 1e-6F);
        EXPECT_NEAR(vertices[2].uv.x, frame.x + frame.width, 1e-6F);
        EXPECT_NEAR(vertices[2].uv.y, frame.y, 1e-6F);
    }

    // A huge cycle count stays a valid frame.
    m_Renderer->SetUVAnimationCycles(1e30F);
    // At a fifth of the life left, 0.8 x 8 x 1e30 is far beyond the range of an int, so the frame
    // index needs a guard before any conversion.
    m_Emitter->GetParticles()[0].energy = 1.0F;
    const std::vector<ParticleVertex> vertices = Fill();
    EXPECT_TRUE(std::isfinite(vertices[0].uv.x));
}

// --- drawing ---------------------------------------------------------------------------------

TEST_F(ParticleRendererTest, ABillboardIsOneQuadChunkAndTheViewIsPutBack)
{
    // Size 1 is just what the default size limit allows here, a quarter of the 4 visible units, so
    // the quad reaches 0.5 from its centre.
    Emit(Vector3f::zero, 1.0F);
    const Matrix4x4f view = m_Camera->GetWorldToCameraMatrix();
    // Counting starts here, after the setup calls, so that only the draw is counted.
    GLCallCounter calls;
    Draw();
    EXPECT_EQ(calls.Count("glDrawElements"), 1) << calls.Summary();
    DynamicVBO& buffer = device().GetDynamicVBO();
    EXPECT_EQ(buffer.GetChunkStride(), 36u);
    EXPECT_EQ(buffer.GetChunkChannels(), 0xFu);
    EXPECT_EQ(buffer.GetChunkVertices(), 4u);
    EXPECT_EQ(device().GetFrameStats().GetDrawStats().triangles, 2);
    EXPECT_TRUE(PixelNear(Pixel(0.0F, 0.0F), kRed, 0));
    EXPECT_TRUE(PixelNear(Pixel(0.4F, -0.4F), kRed, 0));
    EXPECT_TRUE(PixelNear(Pixel(0.6F, 0.0F), kBlack, 0));
    // Drawing may load another view matrix on the device. All 16 values must be back exactly, or
    // whatever is drawn next would use the wrong view.
    EXPECT_EQ(std::vector<float>(device().GetViewMatrix().GetPtr(),
                                 device().GetViewMatrix().GetPtr() + 16),
              std::vector<float>(view.GetPtr(), view.GetPtr() + 16));
}

TEST_F(ParticleRendererTest, AnEmptyListOrNoEmitterDrawsNothing)
{
    {
        GLCallCounter calls;
        Draw();
        EXPECT_EQ(calls.Count("glDrawElements"), 0) << calls.Summary();
    }
    Vektu::GameObject& alone = MakeGameObject("alone", "ParticleRenderer");
    // Points the fixture at a renderer that has no emitter beside it, so that Draw and the bounds
    // take the path without particles.
    m_Renderer = &alone.GetComponentT<ParticleRenderer>();
    GLCallCounter calls;
    Draw();
    EXPECT_EQ(calls.Count("glDrawElements"), 0) << calls.Summary();
    // Marked dirty so that the bounds are computed now; without an emitter they must collapse to a
    // point at the origin.
    m_Renderer->SetBoundsDirty();
    m_Renderer->UpdateTransformInfo();
    EXPECT_EQ(m_Renderer->GetTransformInfo().worldAABB.GetExtent(), Vector3f::zero);
    EXPECT_EQ(m_Renderer->GetTransformInfo().localAABB.GetCenter(), Vector3f::zero);
}

TEST_F(ParticleRendererTest, EveryModeDrawsItsShape)
{
    struct Case
    {
        const char* name;
        int mode;
        Quaternionf cameraRotation;
        Vector3f cameraPosition;
        Vector3f velocity;
        // World positions that must show the particle's colour and ones that must stay black.
        // Together they tell the shapes apart, which a check of the centre alone could not do.
        Vector2f drawn[2];
        Vector2f empty[2];
    };
    // A quarter turn around x points the camera down, so that screen up is world +z and a quad
    // lying in the XZ plane is seen face on.
    const Quaternionf down = AxisAngleToQuaternion(Vector3f(1.0F, 0.0F, 0.0F), 1.5707964F);
    const Vector3f front(0.0F, 0.0F, -10.0F);
    const Vector3f above(0.0F, 10.0F, 0.0F);
    const Vector3f right(1.0F, 0.0F, 0.0F);
    // Size 0.5, length scale 2: a streak one unit long at unit speed.
    const Case cases[] = {
        {"billboard",
         0,
         Quaternionf::identity,
         front,
         right,
         {{0.2F, 0.2F}, {-0.2F, -0.2F}},
         {{0.4F, 0.0F}, {-0.4F, 0.0F}}},
        {"forward stretch: ahead of the particle",
         1,
         Quaternionf::identity,
         front,
         right,
         {{0.5F, 0.1F}, {0.9F, -0.1F}},
         {{-0.5F, 0.0F}, {0.5F, 0.4F}}},
        {"sorted billboard",
         2,
         Quaternionf::identity,
         front,
         right,
         {{0.2F, 0.2F}, {-0.2F, -0.2F}},
         {{0.4F, 0.0F}, {-0.4F, 0.0F}}},
        {"stretch: behind the particle",
         3,
         Quaternionf::identity,
         front,
         right,
         {{-0.5F, 0.1F}, {-0.9F, -0.1F}},
         {{0.5F, 0.0F}, {-0.5F, 0.4F}}},
        {"horizontal: flat in XZ, seen from above",
         4,
         down,
         above,
         right,
         {{0.2F, 0.2F}, {-0.2F, -0.2F}},
         {{0.4F, 0.0F}, {0.0F, 0.4F}}},
        {"vertical: upright facing the camera",
         5,
         Quaternionf::identity,
         front,
         right,
         {{0.2F, 0.2F}, {-0.2F, -0.2F}},
         {{0.4F, 0.0F}, {0.0F, 0.4F}}},
        {"unknown mode: a billboard",
         9,
         Quaternionf::identity,
         front,
         right,
         {{0.2F, 0.2F}, {-0.2F, -0.2F}},
         {{0.4F, 0.0F}, {-0.4F, 0.0F}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PlaceCamera(c.cameraPosition, c.cameraRotation);
        m_Renderer->SetRenderMode(c.mode);
        // The previous shape would otherwise still be drawn and cover the points that should be
        // empty.
        m_Emitter->ClearParticles();
        Emit(Vector3f::zero, 0.5F, c.velocity);
        GLCallCounter calls;
        Draw();
        // Every mode has to put its quad into a single draw call, the unknown one included.
        EXPECT_EQ(calls.Count("glDrawElements"), 1) << calls.Summary();
        for (const Vector2f& p : c.drawn)
            EXPECT_TRUE(PixelNear(Pixel(p.x, p.y), kRed, 0)) << p.x << " " << p.y;
        for (const Vector2f& p : c.empty)
            EXPECT_TRUE(PixelNear(Pixel(p.x, p.y), kBlack, 0)) << p.x << " " << p.y;
    }
}

TEST_F(ParticleRendererTest, StretchUsesTheCameraVelocityAndARestingParticleCollapses)
{
    // The vertices are filled directly here, because Fill passes a camera velocity of zero.
    m_Renderer->SetRenderMode(ParticleRenderer::kStretch);
    m_Renderer->SetCameraVelocityScale(1.0F);
    Emit(Vector3f::zero, 0.5F, Vector3f(1.0F, 0.0F, 0.0F));
    std::vector<ParticleVertex> out(4);
    // The camera moving with the particle leaves it at rest: the tail is at its head.
    m_Renderer->FillVertices(m_Emitter->GetParticles(), m_Camera->GetWorldToCameraMatrix(),
                             Vector3f(1.0F, 0.0F, 0.0F), *m_Camera, out.data());
    // Vertex 0 is at the head and vertex 1 at the tail. The length involves a division by the
    // relative speed, which is 0 here, so this case needs its own handling to give a streak of no
    // length.
    EXPECT_NEAR(out[0].position.x, out[1].position.x, 1e-6F);
    m_Renderer->FillVertices(m_Emitter->GetParticles(), m_Camera->GetWorldToCameraMatrix(),
                             Vector3f(-1.0F, 0.0F, 0.0F), *m_Camera, out.data());
    // Relative speed 2: tail at -(0 + 0.5 x 2 / 2) x 2 = -1.
    EXPECT_NEAR(out[1].position.x, -1.0F, 1e-5F);
    // The head stays on the particle. The streak is one unit long, as it is at speed 1, because
    // the length scale does not grow with speed.
    EXPECT_NEAR(out[0].position.x, 0.0F, 1e-5F);
}

TEST_F(ParticleRendererTest, TheSizeLimitKeepsAQuadWithinItsShareOfTheScreen)
{
    Emit(Vector3f::zero, 10.0F);
    // Orthographic: 4 units across, a quarter is 1.
    std::vector<ParticleVertex> out = Fill();
    // Vertices 0 and 1 are the two ends of one edge, so their distance is the drawn width. The
    // size of 10 is cut to a tenth.
    EXPECT_NEAR(out[1].position.x - out[0].position.x, 1.0F, 1e-4F);

    // Perspective, 60 degrees, 10 units away: the screen is 11.547 units across there.
    m_Camera->SetOrthographic(false);
    m_Camera->SetFov(60.0F);
    out = Fill();
    // In perspective the limit depends on depth: a quarter of 11.547 is about 2.887.
    EXPECT_NEAR(out[1].position.x - out[0].position.x, 2.0F * 10.0F * std::tan(0.5235988F) / 4.0F,
                1e-3F);
    // Ten screens wide is more than the particle needs, so it gets its own size back. This shows
    // that the limit only ever shrinks a quad.
    m_Renderer->SetMaxParticleSize(10.0F);
    out = Fill();
    EXPECT_NEAR(out[1].position.x - out[0].position.x, 10.0F, 1e-4F);
}

TEST_F(ParticleRendererTest, SortedBillboardsLeaveTheListFarToNear)
{
    m_Renderer->SetRenderMode(ParticleRenderer::kSortedBillboard);
    // The depth is repeated in the velocity as a tag, so a sort that moved positions without the
    // rest of the particle would be noticed. Two particles share a depth of 5, and both must
    // survive the sort.
    for (float z : {-2.0F, 5.0F, 0.0F, 5.0F, 1.0F})
        Emit(Vector3f(0.0F, 0.0F, z), 0.5F, Vector3f(z, 0.0F, 0.0F));
    // Needs a real draw, since the order is checked in the emitter's own list, which sorting
    // rearranges in place.
    Draw();
    std::vector<float> depths;
    std::vector<float> tags;
    for (const Particle& particle : m_Emitter->GetParticles())
    {
        depths.push_back(particle.position.z);
        tags.push_back(particle.velocity.x);
    }
    EXPECT_EQ(depths, (std::vector<float>{5.0F, 5.0F, 1.0F, 0.0F, -2.0F}));
    EXPECT_EQ(tags, depths);
}

TEST_F(ParticleRendererTest, OneRotatedParticleTurnsTheRestToTheRotatingVariant)
{
    Emit(Vector3f(-1.0F, 0.0F, 0.0F), 0.5F);
    Emit(Vector3f(1.0F, 0.0F, 0.0F), 0.5F);
    const std::vector<ParticleVertex> plain = Fill();
    // Written to the list in radians, past the degree conversion that Emit does.
    m_Emitter->GetParticles()[0].rotation = 0.1F;
    const std::vector<ParticleVertex> rotated = Fill();
    EXPECT_GT(std::abs(rotated[0].position.x - plain[0].position.x), 1e-3F);
    // Vertices 4 to 7 belong to the second particle. Its rotation is 0, so the rotating path must
    // give the same corners as the plain one.
    for (int i = 4; i < 8; ++i)
    {
        EXPECT_NEAR(rotated[i].position.x, plain[i].position.x, 1e-6F);
        EXPECT_NEAR(rotated[i].position.y, plain[i].position.y, 1e-6F);
    }

    // In the horizontal mode the rotating square is turned by 45 degrees, its diagonal the size.
    m_Renderer->SetRenderMode(ParticleRenderer::kHorizontalBillboard);
    m_Emitter->GetParticles()[0].rotation = 0.0F;
    m_Emitter->GetParticles()[1].rotation = 0.0F;
    // So small that it moves nothing visibly, but not zero, which is enough to switch the whole
    // list to the rotating variant.
    m_Emitter->GetParticles()[0].rotation = 1e-7F;
    const std::vector<ParticleVertex> turned = Fill();
    // The second particle stands at x = 1 with a diagonal of 0.5, so its first corner lies half of
    // that away, at 1.25.
    EXPECT_NEAR(turned[4].position.x - 1.0F, 0.25F, 1e-5F);
}

TEST_F(ParticleRendererTest, TheBoundsArePaddedAndStretchedByTheTails)
{
    Emit(Vector3f::zero, 1.0F, Vector3f(0.0F, 2.0F, 0.0F));
    PrivateParticleInfo& info = m_Emitter->GetPrivateInfo();
    // Set above the particle's real size of 1, so the result shows that the padding uses the
    // stored maximum and not the live particles.
    info.maxParticleSize = 2.0F;
    m_Renderer->SetBoundsDirty();
    m_Renderer->UpdateTransformInfo();
    // Half the diagonal of a square with side 2, the furthest a corner can reach when the quad is
    // turned.
    const float pad = 2.0F * 0.70710677F;
    EXPECT_NEAR(m_Renderer->GetTransformInfo().worldAABB.GetExtent().y, pad, 1e-5F);

    // Stretch: the tail at -2 x (0 + 2 x 1 / 2) = -2 on y joins the box.
    m_Renderer->SetRenderMode(ParticleRenderer::kStretch);
    m_Renderer->SetBoundsDirty();
    m_Renderer->UpdateTransformInfo();
    const AABB& box = m_Renderer->GetTransformInfo().worldAABB;
    // The tail extends the box on its own side only, and the padding is then added around both
    // ends. The upper side stays as it was.
    EXPECT_NEAR(box.GetMin().y, -2.0F - pad, 1e-5F);
    EXPECT_NEAR(box.GetMax().y, pad, 1e-5F);
}

TEST_F(ParticleRendererTest, TheCamerasRenderDrawsOnceAndTheEmitterDrivesVisibility)
{
    // Here the camera's render takes the material from the renderer, whereas Draw sets the pass
    // itself.
    m_Renderer->SetMaterial(m_Material, 0);
    Emit(Vector3f::zero, 1.0F);
    // The emitter's update passes its state on to the renderer, and UpdateAllRenderers then
    // applies it. Both have to run before visibility or culling can be relied on.
    m_Emitter->UpdateParticleSystem(0.02F);
    Renderer::UpdateAllRenderers();
    EXPECT_TRUE(m_Renderer->GetVisible());
    GLCallCounter calls;
    m_Camera->Cull();
    m_Camera->Render(Camera::kRenderFlagSetRenderTarget, nullptr, std::string());
    EXPECT_EQ(calls.Count("glDrawElements"), 1) << calls.Summary();
    EXPECT_TRUE(PixelNear(Pixel(0.0F, 0.0F), kRed, 0));

    m_Emitter->ClearParticles();
    m_Emitter->UpdateParticleSystem(0.02F);
    Renderer::UpdateAllRenderers();
    // An update that finds no particles hides the renderer again, which keeps it out of later
    // culling.
    EXPECT_FALSE(m_Renderer->GetVisible());
}

TEST_F(ParticleRendererTest, LocalSpaceParticlesMoveWithTheObject)
{
    m_Emitter->SetUseWorldSpace(false);
    // Changed together with the setting, because no emitter update runs before the draw.
    m_Emitter->GetPrivateInfo().useWorldSpace = false;
    TransformOf(*m_Emitter).SetPosition(Vector3f(1.0F, 0.0F, 0.0F));
    Emit(Vector3f::zero, 0.5F);
    Draw();
    // The particle is at its local origin and the object at x = 1, so the quad covers 0.75 to 1.25
    // and the world origin stays black.
    EXPECT_TRUE(PixelNear(Pixel(1.0F, 0.0F), kRed, 0));
    EXPECT_TRUE(PixelNear(Pixel(0.0F, 0.0F), kBlack, 0));
}
} // namespace
