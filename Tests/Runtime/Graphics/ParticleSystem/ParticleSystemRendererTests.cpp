/*
 * Checks how particles are sorted, turned into vertices and drawn, from single functions up to
 * pixels. The first tests call quad generation, batch sizing and sorting directly on small
 * hand-made stores, with no graphics device. The component tests then take the renderer of a game
 * object and check its settings, its stored record and what one frame hands over. The draw tests
 * add a headless device, a camera and a vertex colour shader, give a system its particles without
 * stepping it, and judge the outcome by GL call counts, triangle counts and pixels read back.
 */
#include "Runtime/Graphics/ParticleSystem/ParticleSystemRenderer.h"

#include "External/shadeform/Library/shadeform.h"
#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/ParticleSystem/Modules/SubModule.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemSort.h"
#include "Runtime/Misc/ManagerLoading.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Runtime/BaseClasses/ObjectTransfers.h"
#include "Tests/Runtime/Graphics/ParticleSystem/ParticleSystemTestSupport.h"
#include "Tests/Support/Runtime/GLCallCounter.h"
#include "Tests/Support/Runtime/HeadlessGfxDevice.h"
#include "Tests/Support/Runtime/MeshForTests.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace
{
const ColorRGBA32 kBlack(0, 0, 0, 255);
const ColorRGBA32 kRed(255, 0, 0, 255);
const ColorRGBA32 kGreen(0, 255, 0, 255);
// Writes the vertex colour straight to the frame, so a pixel can be compared with the colour of
// its particle. With culling and the depth test off, neither the winding of a quad nor earlier
// depth values can hide it.
const char kVertexColorShader[] =
    "Shader \"Test/Particles\" { SubShader { Pass { Lighting Off Cull Off ZTest Always ZWrite Off "
    "BindChannels { Bind \"Vertex\", vertex Bind \"Color\", color } } } }";

// The velocity is left at its initial value, which the stretched mode test relies on for a
// particle that stands still. A lifetime counts down, so the default of 1 out of 2 is a particle
// halfway through its life.
ParticleSystemParticle MakeParticle(const Vector3f& position, float size, ColorRGBA32 color,
                                    float lifetime = 1.0F)
{
    ParticleSystemParticle p{};
    p.position = position;
    p.axisOfRotation = Vector3f::yAxis;
    p.size = size;
    p.color = color;
    p.lifetime = lifetime;
    p.startLifetime = 2.0F;
    return p;
}

// The store keeps one array per attribute, so it is sized first and the records are then spread
// over its arrays.
ParticleSystemParticles StoreOf(const std::vector<ParticleSystemParticle>& records)
{
    ParticleSystemParticles store;
    store.array_resize(records.size());
    store.CopyFromArrayAOS(records.data(), records.size());
    return store;
}

// The quads of the particles drawn by one call on the calling thread.
std::vector<ParticleQuadVertex> Quads(const ParticleSystemGeomConstInputData& input,
                                      const ParticleSystemParticles& particles,
                                      std::vector<float> sizes, std::vector<float> sheet = {})
{
    // Colours and sizes come from these temporary arrays and not from the particles: a quad is red
    // whatever its record says, and sizes must hold one entry per particle. The temporary data
    // only points at the locals, so it must not outlive this call.
    std::vector<ColorRGBA32> colors(particles.array_size(), kRed);
    ParticleSystemParticlesTempData temp;
    temp.color = colors.data();
    temp.size = sizes.data();
    temp.sheetIndex = sheet.empty() ? nullptr : sheet.data();
    // Four vertices per particle, so the corners of particle i are at 4 * i to 4 * i + 3; quads[4]
    // is the first corner of the second particle.
    std::vector<ParticleQuadVertex> out(particles.array_size() * 4);
    GenerateParticleQuads({&input, &particles, &temp, 0, particles.array_size(), out.data()});
    return out;
}

// With identity matrices a position is already in view space, and the camera looks along negative
// z. The far plane is as wide as it is far, so the view is d units wide at depth d, which keeps
// the size limit easy to work out: 20 wide at z = -20.
ParticleSystemGeomConstInputData PerspectiveInput()
{
    ParticleSystemGeomConstInputData input;
    input.viewMatrix = Matrix4x4f::identity;
    input.particleToWorld = Matrix4x4f::identity;
    input.viewZAxis = Vector3f::zAxis;
    input.farPlaneWidth = 100.0F;
    input.farClip = 100.0F;
    return input;
}

::testing::AssertionResult Near(const Vector3f& a, const Vector3f& b, float tolerance = 1e-4F)
{
    // Compared with <= so that a NaN component fails the check, since comparisons with NaN are
    // false.
    if (std::abs(a.x - b.x) <= tolerance && std::abs(a.y - b.y) <= tolerance &&
        std::abs(a.z - b.z) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") is not ("
                                         << b.x << ", " << b.y << ", " << b.z << ")";
}

// --- geometry --------------------------------------------------------------------------------

TEST(ParticleSystemRendererTest, BillboardCornersAndTheSizeLimit)
{
    ParticleSystemGeomConstInputData input = PerspectiveInput();
    // At depth 5 the limit is 0.5 * 5 = 2.5, so the first particle keeps its size of 2 and its
    // corners lie 1 from the centre. The second asks for 50 at depth 20 and is cut down.
    const ParticleSystemParticles particles =
        StoreOf({MakeParticle(Vector3f(0.0F, 0.0F, -5.0F), 2.0F, kRed),
                 MakeParticle(Vector3f(0.0F, 0.0F, -20.0F), 50.0F, kRed)});
    const std::vector<ParticleQuadVertex> quads = Quads(input, particles, {2.0F, 50.0F});
    // The corner order is left top, right top, right bottom, left bottom; the texture coordinates
    // in the sheet test follow the same order.
    const Vector3f expected[4] = {Vector3f(-1, 1, -5), Vector3f(1, 1, -5), Vector3f(1, -1, -5),
                                  Vector3f(-1, -1, -5)};
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_TRUE(Near(quads[k].position, expected[k])) << k;
        EXPECT_EQ(quads[k].normal, Vector3f(0.0F, 0.0F, 1.0F));
        EXPECT_EQ(quads[k].color, kRed);
    }
    // 0.5 of a far plane 100 wide at 100, at depth -20: 10 units across.
    EXPECT_TRUE(Near(quads[4].position, Vector3f(-5.0F, 5.0F, -20.0F)));
    // Vertex 6 is the corner diagonally opposite vertex 4, so the two together fix both the size
    // and the centre of the limited quad.
    EXPECT_TRUE(Near(quads[6].position, Vector3f(5.0F, -5.0F, -20.0F)));

    // In an orthographic view the limit is not scaled by depth: half of the full width of 100 is
    // 50, so a size of 80 becomes 50 and the corner lies 25 from the centre, although the particle
    // is at depth 20.
    input.orthographic = true;
    const std::vector<ParticleQuadVertex> ortho = Quads(input, particles, {2.0F, 80.0F});
    EXPECT_TRUE(Near(ortho[4].position, Vector3f(-25.0F, 25.0F, -20.0F)));
}

TEST(ParticleSystemRendererTest, TheOtherQuadModes)
{
    ParticleSystemGeomConstInputData input = PerspectiveInput();
    std::vector<ParticleSystemParticle> records = {
        MakeParticle(Vector3f(0.0F, 0.0F, -5.0F), 2.0F, kRed)};
    ParticleSystemParticles still = StoreOf(records);

    // A particle without velocity has no direction to stretch along, so its four corners fall
    // together on its position and the quad covers no area.
    input.renderMode = kParticleRenderStretched;
    for (const ParticleQuadVertex& v : Quads(input, still, {2.0F}))
        EXPECT_TRUE(Near(v.position, Vector3f(0.0F, 0.0F, -5.0F)));

    // Moving along x at 1 with a length scale of 2: the tail lies 4 units behind the head.
    records[0].velocity = Vector3f(1.0F, 0.0F, 0.0F);
    const ParticleSystemParticles moving = StoreOf(records);
    // Corner 0 is at the head and corner 1 at the tail. The length of 4 is the size of 2 times the
    // length scale of 2.
    const std::vector<ParticleQuadVertex> stretched = Quads(input, moving, {2.0F});
    EXPECT_NEAR(stretched[0].position.x, 0.0F, 1e-4F);
    EXPECT_NEAR(stretched[1].position.x, -4.0F, 1e-4F);
    // Corners 0 and 3 span the width, which stays the particle's size. The absolute value leaves
    // open which of them is on the upper side.
    EXPECT_NEAR(std::abs(stretched[0].position.y - stretched[3].position.y), 2.0F, 1e-4F);

    // The quad lies in the plane y = 0 with its corners on the x and z axes, half the size from
    // the centre: for a size of 2 at z = -5 they reach x = -1 and 1, and z = -4 and -6.
    input.renderMode = kParticleRenderHorizontal;
    const std::vector<ParticleQuadVertex> flat = Quads(input, still, {2.0F});
    const Vector3f horizontal[4] = {Vector3f(-1, 0, -5), Vector3f(0, 0, -4), Vector3f(1, 0, -5),
                                    Vector3f(0, 0, -6)};
    for (int k = 0; k < 4; ++k)
        EXPECT_TRUE(Near(flat[k].position, horizontal[k])) << k;

    input.renderMode = kParticleRenderVertical;
    const std::vector<ParticleQuadVertex> upright = Quads(input, still, {2.0F});
    // R = normalised (0, 1, 0) x (0, 0, 1) = (1, 0, 0).
    const Vector3f vertical[4] = {Vector3f(1, 0, -5), Vector3f(0, 1, -5), Vector3f(-1, 0, -5),
                                  Vector3f(0, -1, -5)};
    for (int k = 0; k < 4; ++k)
        EXPECT_TRUE(Near(upright[k].position, vertical[k])) << k;

    // An unknown mode is drawn as billboards, every vertex written.
    input.renderMode = 77;
    // The same first corner as in the billboard test, for the same position and size.
    EXPECT_TRUE(Near(Quads(input, still, {2.0F})[0].position, Vector3f(-1.0F, 1.0F, -5.0F)));
}

TEST(ParticleSystemRendererTest, SheetTilesAndTheirBlend)
{
    ParticleSystemGeomConstInputData input = PerspectiveInput();
    input.numTilesX = 2;
    input.numTilesY = 2;
    const ParticleSystemParticles particles =
        StoreOf({MakeParticle(Vector3f(0.0F, 0.0F, -5.0F), 1.0F, kRed)});
    // A 2 by 2 sheet has four tiles, so 0.6 * 4 = 2.4 selects tile 2 with 0.4 of the way to tile 3
    // left as the blend. Rows count from the top while v grows upwards, which puts tile 2 at u 0
    // to 0.5 and v 0 to 0.5.
    const std::vector<ParticleQuadVertex> quad = Quads(input, particles, {1.0F}, {0.6F});
    // Tile 2 is the bottom-left one; corner 0 is its left top, and the tangent holds tile 3's.
    EXPECT_FLOAT_EQ(quad[0].uv.x, 0.0F);
    EXPECT_FLOAT_EQ(quad[0].uv.y, 0.5F);
    EXPECT_FLOAT_EQ(quad[2].uv.x, 0.5F);
    EXPECT_FLOAT_EQ(quad[2].uv.y, 0.0F);
    EXPECT_FLOAT_EQ(quad[0].nextUV[0], 0.5F);
    EXPECT_FLOAT_EQ(quad[0].nextUV[1], 0.5F);
    // Compared with a tolerance because 0.6 has no exact float value, and the multiplication by
    // four carries the error into the fraction.
    EXPECT_NEAR(quad[0].blend, 0.4F, 1e-5F);
    EXPECT_EQ(quad[0].unused, 0.0F);
    // A hostile sheet position is held to a tile rather than an undefined integer.
    const std::vector<ParticleQuadVertex> hostile =
        Quads(input, particles, {1.0F}, {std::numeric_limits<float>::quiet_NaN()});
    // A v of 1 is the top edge of the upper row, so the NaN ended up on a real tile of the sheet.
    EXPECT_FLOAT_EQ(hostile[0].uv.y, 1.0F);
}

TEST(ParticleSystemRendererTest, MeshBatchesNeverEmpty)
{
    // 52 copies make 20800 vertices and 31200 indices; the 5332 quads of the next line make 21328
    // vertices and 31992 indices. Both totals can be addressed with 16-bit indices.
    EXPECT_EQ(ParticlesPerMeshBatch(400, 600), 52);
    EXPECT_EQ(ParticlesPerMeshBatch(4, 6), 5332);
    // Past the 16-bit limits a batch still holds one particle, so the loop ends.
    EXPECT_EQ(ParticlesPerMeshBatch(40000, 600), 1);
    EXPECT_EQ(ParticlesPerMeshBatch(100, 20000), 1);
    // A mesh without vertices is the one case here that gives 0, so a caller must test for it
    // before stepping through particles by this number.
    EXPECT_EQ(ParticlesPerMeshBatch(0, 6), 0);
}

// --- sorting ---------------------------------------------------------------------------------

TEST(ParticleSystemRendererTest, SortModesOrderByKeyInPlace)
{
    struct Case
    {
        int mode;
        std::vector<float> expectedZ;
    };
    // The view matrix is the identity, so z is the distance key and the farthest particle, at -10,
    // comes first, as blending from back to front needs. The lifetime modes compare the remaining
    // lifetime: kParticleSortOldestFirst puts the largest value first, kParticleSortYoungestFirst
    // the smallest.
    const Case cases[] = {
        {kParticleSortByDistance, {-10.0F, -5.0F, -2.0F}},
        // Lifetimes 3, 1, 2 by z -10, -2, -5.
        {kParticleSortOldestFirst, {-10.0F, -5.0F, -2.0F}},
        {kParticleSortYoungestFirst, {-2.0F, -5.0F, -10.0F}},
    };
    for (const Case& c : cases)
    {
        // Built anew for each mode because Sort reorders the store it is given. The x position and
        // the colour label each particle (0 red, 1 green, 2 black), so a swap that missed one
        // attribute would break the pairing checked below.
        ParticleSystemParticles particles =
            StoreOf({MakeParticle(Vector3f(0, 0, -10), 1.0F, kRed, 3.0F),
                     MakeParticle(Vector3f(1, 0, -2), 1.0F, kGreen, 1.0F),
                     MakeParticle(Vector3f(2, 0, -5), 1.0F, kBlack, 2.0F)});
        ParticleSystemRenderer::Sort(Matrix4x4f::identity, particles, c.mode);
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ(particles.position[i].z, c.expectedZ[i]) << c.mode << " " << i;
        // Every attribute moves with its particle.
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ(particles.position[i].x,
                      particles.color[i] == kRed ? 0.0F : (particles.color[i] == kGreen ? 1 : 2));
    }
}

// A key is the value times 40000, cut towards zero: -5.00001 gives -200000.4 and becomes -200000.
// Values closer together than 1/40000 may therefore share a key, as the first two do.
TEST(ParticleSystemRendererTest, SortKeysAreTruncatedAndHeldWithin32Bits)
{
    EXPECT_EQ(ParticleSortKey(-5.00001F), -200000);
    EXPECT_EQ(ParticleSortKey(-5.00002F), -200000);
    EXPECT_EQ(ParticleSortKey(0.99999F), 39999);
    // 60000 * 40000 is 2.4 billion, above the 32-bit maximum of about 2.147 billion. Converting
    // such a float to an integer is undefined in C++, so the key has to be clamped before the
    // conversion.
    EXPECT_EQ(ParticleSortKey(60000.0F), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(ParticleSortKey(-60000.0F), std::numeric_limits<int32_t>::min());
    // A NaN gets a fixed key, so it still has a definite place in the order.
    EXPECT_EQ(ParticleSortKey(std::numeric_limits<float>::quiet_NaN()), 0);

    // Beyond the key range far particles still sort before near ones.
    ParticleSystemParticles particles = StoreOf({MakeParticle(Vector3f(0, 0, -1), 1, kRed),
                                                 MakeParticle(Vector3f(0, 0, -70000), 1, kGreen)});
    // The key for -70000 is clamped to the minimum, which is still below the -40000 of the near
    // particle. Two particles both farther than about 53687 units would tie.
    ParticleSystemRenderer::Sort(Matrix4x4f::identity, particles, kParticleSortByDistance);
    EXPECT_EQ(particles.color[0], kGreen);
}

// --- the component ---------------------------------------------------------------------------

class ParticleSystemRendererComponentTest : public ParticleSystemFixture
{
protected:
    // Dereferences the query without a check, so the system must still have its renderer; it
    // cannot be used on a system whose renderer has been destroyed.
    static ParticleSystemRenderer& RendererOf(ParticleSystem& system)
    {
        return *system.GetGameObject()->QueryComponentT<ParticleSystemRenderer>();
    }
};

TEST_F(ParticleSystemRendererComponentTest, StoredRecordDefaultsAndBadValues)
{
    ParticleSystem& system = MakeSystem();
    ParticleSystemRenderer& renderer = RendererOf(system);
    EXPECT_EQ(renderer.GetRenderMode(), 0);
    EXPECT_EQ(renderer.GetMaxParticleSize(), 0.5F);
    EXPECT_EQ(renderer.GetLengthScale(), 2.0F);
    EXPECT_EQ(renderer.GetSortMode(), 0);
    EXPECT_EQ(renderer.GetClassID(), 199);

    const float inf = std::numeric_limits<float>::infinity();
    // Mode 9 and sort mode -3 name no known mode. They can be kept because drawing copes with an
    // unknown render mode by falling back to billboards.
    renderer.SetRenderMode(9);
    renderer.SetSortMode(-3);
    renderer.SetMaxParticleSize(-1.0F);
    renderer.SetLengthScale(inf);
    renderer.SetVelocityScale(std::numeric_limits<float>::quiet_NaN());
    renderer.SetCameraVelocityScale(-inf);
    renderer.CheckConsistency();
    // Modes are kept as read; sizes and scales are healed.
    EXPECT_EQ(renderer.GetRenderMode(), 9);
    EXPECT_EQ(renderer.GetSortMode(), -3);
    // A negative size is finite and moves to the nearest allowed value, 0. An infinite length
    // scale has no such neighbour and goes back to its default of 2.
    EXPECT_EQ(renderer.GetMaxParticleSize(), 0.0F);
    EXPECT_EQ(renderer.GetLengthScale(), 2.0F);
    EXPECT_EQ(renderer.GetVelocityScale(), 0.0F);
    EXPECT_EQ(renderer.GetCameraVelocityScale(), 0.0F);
    // NaN is treated unlike -1: the size returns to the default of 0.5 instead of 0, which would
    // make particles vanish.
    renderer.SetMaxParticleSize(std::numeric_limits<float>::quiet_NaN());
    renderer.CheckConsistency();
    EXPECT_EQ(renderer.GetMaxParticleSize(), 0.5F);

    renderer.SetRenderMode(3);
    renderer.SetLengthScale(4.0F);
    renderer.SetSortMode(2);
    // The three values differ from the defaults checked at the top, so a field that was not
    // carried over would show up in the copy.
    const dynamic_array<unsigned char> bytes = WriteObject(renderer, kTransferCloning);
    ParticleSystem& other = MakeSystem("Other");
    ParticleSystemRenderer& copy = RendererOf(other);
    ReadObject(copy, bytes, kTransferCloning);
    EXPECT_EQ(copy.GetRenderMode(), 3);
    EXPECT_EQ(copy.GetLengthScale(), 4.0F);
    EXPECT_EQ(copy.GetSortMode(), 2);
}

TEST_F(ParticleSystemRendererComponentTest, TheFrameHandsOverBoundsAndSortsByLifetime)
{
    ParticleSystem& system = MakeSystem();
    ParticleSystemRenderer& renderer = RendererOf(system);
    renderer.SetSortMode(kParticleSortOldestFirst);
    const std::vector<ParticleSystemParticle> records = {
        MakeParticle(Vector3f(1, 0, 0), 1, kRed, 1.0F),
        MakeParticle(Vector3f(-1, 2, 0), 1, kGreen, 3.0F)};
    system.SetParticlesExternal(records.data(), 2);
    // Without gravity and emission, the frame below leaves exactly the two given particles, which
    // the count and the order depend on.
    system.GetInitialModule().SetGravityModifier(0.0F);
    system.Play();
    system.GetEmissionModule().SetEnabled(false);
    TransformOf(system).SetPosition(Vector3f(10.0F, 0.0F, 0.0F));
    // The update itself sorts and hands the bounds to the renderer; nothing is drawn in this test.
    // The records went in with red first, so finding green in front shows that the frame reordered
    // them.
    Frame(0.02F);
    ASSERT_EQ(system.GetParticleCount(), 2U);
    // Longest remaining life first.
    EXPECT_EQ(system.GetParticles().color[0], kGreen);
    const AABB& world = renderer.GetWorldAABB();
    EXPECT_TRUE(renderer.GetVisible());
    EXPECT_GT(world.GetExtent().x, 0.0F);
    const AABB local = renderer.GetLocalAABB();
    // The system was moved by 10 along x and neither turned nor scaled, so local and world bounds
    // differ by that offset.
    EXPECT_NEAR(local.GetCenter().x, world.GetCenter().x - 10.0F, 1e-4F);
}

// --- drawing ---------------------------------------------------------------------------------

// A 64 x 64 headless frame seen by an orthographic camera of half height 2 at z = -10 looking
// along +z: 16 pixels to the unit, the origin on pixel (32, 32).
class ParticleSystemRendererDrawTest : public ParticleSystemRendererComponentTest
{
protected:
    void SetUp() override
    {
        ParticleSystemRendererComponentTest::SetUp();
        // A fatal failure here ends SetUp, and the test framework then skips the test body but
        // still runs TearDown.
        ASSERT_TRUE(m_Headless.IsOpen()) << "no headless GL device";
        ShadeForm::InitShadeForm();
        m_Shader = CreateObjectFromCode<Shader>();
        m_Shader->SetScript(kVertexColorShader);
        m_Material = Vektu::Material::CreateMaterial(*m_Shader, 0);
        // The fixture owns both settings managers and the context merely points at them, which is
        // why TearDown clears each pointer before it destroys the object.
        m_RenderSettings = static_cast<RenderSettings*>(CreateManager(ClassID(RenderSettings)));
        SetManagerPtrInContext(ManagerContext::kRenderSettings, m_RenderSettings);
        m_LightmapSettings =
            static_cast<LightmapSettings*>(CreateManager(ClassID(LightmapSettings)));
        SetManagerPtrInContext(ManagerContext::kLightmapSettings, m_LightmapSettings);
        // A square window gives the camera an aspect of 1, so the 16 pixels to the unit hold for
        // both axes.
        GetRenderManager().SetWindowRect(Rectf(0.0F, 0.0F, kSize, kSize));
        Vektu::GameObject& cameraObject =
            CreateGameObject("Camera", "Transform", "Camera", nullptr);
        // The ID is kept next to the pointer so that TearDown can look the camera up and skip it
        // if it no longer exists.
        m_CameraID = cameraObject.GetInstanceID();
        m_Camera = &cameraObject.GetComponentT<Camera>();
        m_Camera->SetOrthographic(true);
        m_Camera->SetOrthographicSize(2.0F);
        cameraObject.GetComponentT<Transform>().SetPosition(Vector3f(0.0F, 0.0F, -10.0F));
        GetRenderManager().SetCurrentCamera(m_Camera);
    }

    void TearDown() override
    {
        // The render manager must let go of the camera before the camera is destroyed.
        GetRenderManager().SetCurrentCamera(nullptr);
        if (Object* camera = Object::IDToPointer(m_CameraID))
            DestroyObjectHighLevel(camera);
        // The base class destroys the particle systems, so it runs before the material, the shader
        // and the settings that drawing uses are taken away.
        ParticleSystemRendererComponentTest::TearDown();
        DestroySingleObject(m_Material);
        DestroySingleObject(m_Shader);
        SetManagerPtrInContext(ManagerContext::kLightmapSettings, nullptr);
        DestroySingleObject(m_LightmapSettings);
        SetManagerPtrInContext(ManagerContext::kRenderSettings, nullptr);
        DestroySingleObject(m_RenderSettings);
        Shader::CleanupDefaultShader();
        ShadeForm::CleanupShadeForm();
    }

    // Clears to black, sets the camera on the device and draws the renderer as the loop would.
    void Draw(ParticleSystemRenderer& renderer)
    {
        GfxDevice& gfx = m_Headless.GetDevice();
        gfx.SetViewport(0, 0, kSize, kSize);
        const float black[4] = {0.0F, 0.0F, 0.0F, 1.0F};
        gfx.Clear(kGfxClearColor | kGfxClearDepth, black, 1.0F, 0);
        // Statistics start from zero here, so the triangle counts the tests read belong to this
        // draw alone.
        gfx.ResetFrameStats();
        gfx.SetProjectionMatrix(m_Camera->GetProjectionMatrix(), false);
        gfx.SetViewMatrix(m_Camera->GetWorldToCameraMatrix().GetPtr());
        // The pass must be set before rendering, because Render needs the channels it returns. The
        // assertion below leaves only this function; the calling test goes on.
        const ShadeForm::ChannelAssigns* channels = m_Material->SetPass(0);
        ASSERT_NE(channels, nullptr);
        renderer.Render(0, *channels);
    }

    ColorRGBA32 PixelAt(float x, float y) const
    {
        // World (0, 0) is pixel (32, 32) and (-1, 1) is pixel (16, 48). Coordinates must stay
        // below 2, since 2 would already be pixel 64, outside the frame.
        return m_Headless.ReadPixel(static_cast<int>(kSize / 2 + x * 16.0F),
                                    static_cast<int>(kSize / 2 + y * 16.0F));
    }

    static constexpr int kSize = 64;
    // As a member it is built before SetUp and destroyed after TearDown, so the device still
    // exists while shaders and materials are released.
    HeadlessGfxDevice m_Headless{kSize, kSize};
    Camera* m_Camera = nullptr;

private:
    int m_CameraID = 0;
    Shader* m_Shader = nullptr;
    Vektu::Material* m_Material = nullptr;
    RenderSettings* m_RenderSettings = nullptr;
    LightmapSettings* m_LightmapSettings = nullptr;
};

TEST_F(ParticleSystemRendererDrawTest, QuadModesDrawTheirParticles)
{
    ParticleSystem& system = MakeSystem();
    ParticleSystemRenderer& renderer = RendererOf(system);
    // A size of 0.5 reaches 0.25, or 4 pixels, from the centre. The billboard at y = 1 thus ends
    // at pixel row 52, and the probe at y = 1.4 reads row 54, just outside.
    const std::vector<ParticleSystemParticle> records = {
        MakeParticle(Vector3f(-1.0F, 1.0F, 0.0F), 0.5F, kRed),
        MakeParticle(Vector3f(1.0F, -1.0F, 0.0F), 0.5F, kGreen)};
    system.SetParticlesExternal(records.data(), 2);
    for (const int mode : {0, 3, 42})
    {
        renderer.SetRenderMode(mode);
        // Created inside the loop so that each mode is counted on its own; one call must carry
        // both particles.
        GLCallCounter calls;
        Draw(renderer);
        EXPECT_EQ(calls.Count("glDrawElements"), 1) << mode << " " << calls.Summary();
        EXPECT_TRUE(PixelNear(PixelAt(-1.0F, 1.0F), kRed, 8)) << mode;
        EXPECT_TRUE(PixelNear(PixelAt(1.0F, -1.0F), kGreen, 8)) << mode;
        EXPECT_TRUE(PixelNear(PixelAt(0.0F, 0.0F), kBlack, 0)) << mode;
        EXPECT_TRUE(PixelNear(PixelAt(-1.0F, 1.4F), kBlack, 0)) << mode;
    }
    // A horizontal quad seen edge on from the side covers no pixels.
    renderer.SetRenderMode(kParticleRenderHorizontal);
    Draw(renderer);
    EXPECT_TRUE(PixelNear(PixelAt(-1.2F, 1.0F), kBlack, 0));
}

TEST_F(ParticleSystemRendererDrawTest, LargeBatchesGoInChunksAndJobs)
{
    ParticleSystem& system = MakeSystem();
    // Raised above 6000 so that the limit leaves room for the whole batch.
    system.GetInitialModule().SetMaxNumParticles(10000);
    ParticleSystemRenderer& renderer = RendererOf(system);
    std::vector<ParticleSystemParticle> records(
        6000, MakeParticle(Vector3f(-1.0F, 0.0F, 0.0F), 0.25F, kRed));
    // The last particle stands alone at x = 1 in its own colour, while the other 5999 cover one
    // another. Its pixel turns green only if the end of the last chunk was written and drawn.
    records.back() = MakeParticle(Vector3f(1.0F, 0.0F, 0.0F), 0.25F, kGreen);
    system.SetParticlesExternal(records.data(), static_cast<int>(records.size()));
    ASSERT_EQ(system.GetParticleCount(), 6000U);
    GLCallCounter calls;
    Draw(renderer);
    EXPECT_EQ(calls.Count("glDrawElements"), 2) << calls.Summary();
    // Two triangles for each of the 6000 quads, so the split into two calls neither dropped nor
    // repeated a particle.
    EXPECT_EQ(m_Headless.GetDevice().GetFrameStats().GetDrawStats().triangles, 12000);
    EXPECT_TRUE(PixelNear(PixelAt(-1.0F, 0.0F), kRed, 8));
    EXPECT_TRUE(PixelNear(PixelAt(1.0F, 0.0F), kGreen, 8));
}

TEST_F(ParticleSystemRendererDrawTest, NothingIsDrawnWithoutParticlesOrAMesh)
{
    ParticleSystem& system = MakeSystem();
    ParticleSystemRenderer& renderer = RendererOf(system);
    {
        GLCallCounter calls;
        Draw(renderer);
        EXPECT_EQ(calls.Count("glDrawElements"), 0);
    }
    const std::vector<ParticleSystemParticle> records = {
        MakeParticle(Vector3f(0.0F, 0.0F, 0.0F), 1.0F, kRed)};
    system.SetParticlesExternal(records.data(), 1);
    // There is a particle this time, so the lack of a draw call comes from the missing mesh.
    renderer.SetRenderMode(kParticleRenderMesh);
    GLCallCounter calls;
    Draw(renderer);
    EXPECT_EQ(calls.Count("glDrawElements"), 0);
    EXPECT_TRUE(PixelNear(PixelAt(0.0F, 0.0F), kBlack, 0));
}
TEST_F(ParticleSystemRendererDrawTest, MeshModeDrawsOneScaledCopyPerParticle)
{
    ParticleSystem& system = MakeSystem();
    ParticleSystemRenderer& renderer = RendererOf(system);
    Mesh* mesh = NewMesh();
    // A unit square around the origin, so a copy reaches half its particle's size from the centre:
    // 0.25 for the red one and 0.5 for the green one. The probes at y = 0.4 miss the first and hit
    // the second.
    MakeQuad(*mesh, -0.5F, -0.5F, 0.5F, 0.5F);
    renderer.SetMesh(mesh);
    renderer.SetRenderMode(kParticleRenderMesh);
    // Setting the mesh fills the renderer's cache at once, without a frame in between; the 6
    // indices are the two triangles of the quad.
    ASSERT_EQ(renderer.GetCachedMesh(), mesh);
    EXPECT_EQ(renderer.GetCachedIndices().size(), 6U);
    const std::vector<ParticleSystemParticle> records = {
        MakeParticle(Vector3f(-1.0F, 0.0F, 0.0F), 0.5F, kRed),
        MakeParticle(Vector3f(1.0F, 0.0F, 0.0F), 1.0F, kGreen)};
    system.SetParticlesExternal(records.data(), 2);
    GLCallCounter calls;
    Draw(renderer);
    EXPECT_EQ(calls.Count("glDrawElements"), 1) << calls.Summary();
    EXPECT_EQ(m_Headless.GetDevice().GetFrameStats().GetDrawStats().triangles, 4);
    // Drawing in mesh mode makes the system keep axes of rotation.
    EXPECT_TRUE(system.GetParticles().usesAxisOfRotation);
    EXPECT_TRUE(PixelNear(PixelAt(-1.0F, 0.0F), kRed, 8));
    EXPECT_TRUE(PixelNear(PixelAt(-1.0F, 0.4F), kBlack, 0));
    EXPECT_TRUE(PixelNear(PixelAt(1.0F, 0.4F), kGreen, 8));
    EXPECT_TRUE(PixelNear(PixelAt(0.0F, 0.0F), kBlack, 0));
    // The renderer drops its reference before the mesh is destroyed, as the renderer itself lives
    // until TearDown.
    renderer.SetMesh(PPtr<Mesh>());
    DestroyMesh(mesh);
}
TEST_F(ParticleSystemRendererDrawTest, SubEmittersAreDrawnByTheParentUnlessTheyHaveARenderer)
{
    ParticleSystem& parent = MakeSystem("Parent");
    ParticleSystem& child = MakeSystem("Child");
    // The module has to be enabled and the slot has to point at the child for the parent to count
    // it as part of its tree.
    parent.GetSubModule().SetEnabled(true);
    parent.GetSubModule().GetSubEmitter(ParticleSystemState::kSubEmitterDeath) = &child;
    const std::vector<ParticleSystemParticle> own = {
        MakeParticle(Vector3f(-1.0F, 0.0F, 0.0F), 0.5F, kRed)};
    const std::vector<ParticleSystemParticle> spawned = {
        MakeParticle(Vector3f(1.0F, 0.0F, 0.0F), 0.5F, kGreen)};
    parent.SetParticlesExternal(own.data(), 1);
    child.SetParticlesExternal(spawned.data(), 1);
    ParticleSystemRenderer& renderer = RendererOf(parent);

    // The child keeps its own renderer: the parent draws only its own particle.
    EXPECT_EQ(ParticleSystemRenderer::CalculateTotalNumberOfParticles(parent, true), 1U);
    Draw(renderer);
    EXPECT_TRUE(PixelNear(PixelAt(1.0F, 0.0F), kBlack, 0));

    // Removes just the renderer component; the child system and its particle remain. RendererOf
    // must not be called on the child after this.
    DestroyObjectHighLevel(&RendererOf(child));
    EXPECT_EQ(ParticleSystemRenderer::CalculateTotalNumberOfParticles(parent, true), 2U);
    for (const int sortMode : {kParticleSortNone, kParticleSortByDistance})
    {
        // Unsorted, each system of the tree takes its own draw call. Sorting by distance needs the
        // particles of both systems in one order, hence a single call; the pixels must be the same
        // either way.
        renderer.SetSortMode(sortMode);
        GLCallCounter calls;
        Draw(renderer);
        // Sorting by distance merges the tree into one draw.
        EXPECT_EQ(calls.Count("glDrawElements"), sortMode == kParticleSortNone ? 2 : 1)
            << calls.Summary();
        EXPECT_TRUE(PixelNear(PixelAt(-1.0F, 0.0F), kRed, 8)) << sortMode;
        EXPECT_TRUE(PixelNear(PixelAt(1.0F, 0.0F), kGreen, 8)) << sortMode;
    }
}
} // namespace
