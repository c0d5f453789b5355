// The terrain's patch renderer, in the same run:
// - BM_PatchSelection_Quadtree: steps 1 and 2 (the choice from each patch's distance and error,
//   then the splits that keep neighbours within a level) on a 513 terrain of noise hills for 16
//   camera places.
// - BM_PatchSelection_PlainLoop: a plain loop over arrays of all 1365 patches making the same
//   choice: the coarsest level first, then sweeps over every drawn patch splitting what lies two
//   levels coarser beside it until nothing changes. Before timing both must draw the same
//   patches.
// - BM_TerrainFrame_Renderer/N: one camera frame of a 1000 x 100 x 1000 m terrain of noise at N
//   samples a side on a 256 x 192 headless surface from a fixed camera, the far patches with the
//   base map: steps 1 to 3, the camera's cull and render.
// - BM_TerrainFrame_RawGL/N: the same patch meshes drawn by direct GL calls from client memory:
//   the clear, the light, the base map, and each patch the camera draws as one strip.
// Each frame ends with glFinish. Before timing the two frames must issue as many draws of as many
// vertices and give the same picture (a step of rounding apart).

#include "Bench/Runtime/Camera/LitLevelManagers.h"
#include "Bench/Runtime/GfxDevice/HeadlessBenchDevice.h"
#include "Bench/Runtime/GfxDevice/RawGLLitState.h"
#include "Bench/Support/BenchmarkMain.h"
#include "External/shadeform/Library/shadeform.h"
#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/Scene.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/ManagerLoading.h"
#include "Runtime/Misc/ObjectModelInitialization.h"
#include "Runtime/Misc/ScriptMapper.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Terrain/PerlinNoise.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainIndexGenerator.h"
#include "Runtime/Terrain/TerrainRenderer.h"

#include <GLES/gl.h>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
// The size serves the surface, the raw GL state and the picture comparison alike. The height also
// goes into the selection's error scale.
const int kWidth = 256;
const int kHeight = 192;
const Vector3f kTerrainSize(1000.0F, 100.0F, 1000.0F);
const int kSelectionSide = 513;
const int kPlaces = 16;
// Used by the selection's error scale and by step 1 of the frame.
const float kPixelError = 1.0F;
// Tied to kDeviceAmbient, which must stay half of it: 0.2 becomes 0.1. Changing one alone makes
// the two frames differ in brightness.
const ColorRGBAf kAmbient(0.2F, 0.2F, 0.2F, 1.0F);
// The render loop gives the device half the ambient colour.
const float kDeviceAmbient[4] = {0.1F, 0.1F, 0.1F, 1.0F};
// The raw frame's material colour, equal to the white Diffuse and Ambient in LitShaderText.
const float kWhite[4] = {1.0F, 1.0F, 1.0F, 1.0F};
// Switches off the ambient share of the GL light, so that ambient light comes from the light model
// alone.
const float kNoColor[4] = {0.0F, 0.0F, 0.0F, 1.0F};

// Unlike assert this also holds in builds with NDEBUG, where benchmarks normally run.
void Require(bool agree, const char* what)
{
    if (agree)
        return;
    std::fprintf(stderr, "TerrainRendererBench: %s\n", what);
    std::abort();
}

// Both the selection fixture and the frame level end up here, in whichever order the benchmarks
// run. The static makes the set-up happen once, and it must come before the first engine object is
// created.
void StartEngine()
{
    static const bool started = []
    {
        InitializeObjectModelClasses();
        InitializeObjectModelHandlers();
        return true;
    }();
    (void)started;
}

// Hills of three octaves of noise.
TerrainData* NoiseTerrain(int side)
{
    StartEngine();
    TerrainData* terrain = CreateObjectFromCode<TerrainData>();
    Heightmap& heightmap = terrain->GetHeightmap();
    heightmap.SetResolution(side);
    heightmap.SetSize(kTerrainSize);
    std::vector<float> heights(size_t(side) * side);
    // Dividing by side - 1 makes u and v run from 0 to 1 with both ends included, so every
    // resolution samples the same hills: sample 128 of 257 and sample 256 of 513 both lie at 0.5.
    const float last = float(side - 1);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
        {
            const float u = float(x) / last;
            const float v = float(y) / last;
            // The weights add up to 1, so the sum keeps to the range of the normalized noise.
            heights[size_t(y) * side + x] =
                0.6F * PerlinNoise::NoiseNormalized(u * 3.0F + 0.37F, v * 3.0F + 0.37F) +
                0.3F * PerlinNoise::NoiseNormalized(u * 9.0F + 1.71F, v * 9.0F + 1.71F) +
                0.1F * PerlinNoise::NoiseNormalized(u * 40.0F + 4.13F, v * 40.0F + 4.13F);
        }
    heightmap.SetHeights(0, 0, side, side, heights.data(), false);
    return terrain;
}

// --- patch selection -----------------------------------------------------------------------------

// The patches in arrays at the heightmap's patch indices.
struct PlainPatches
{
    // The number of the coarsest level, which is a single patch. Level 0 is the finest, so there
    // are levels + 1 of them; a 513 terrain has 5 here and 1024 patches at level 0.
    int levels = 0;
    // The bounds and errors are filled once by SelectionFixture and only read afterwards; the
    // states and splat flags are the result of each PlainSelect.
    std::vector<AABB> bounds;
    std::vector<float> errors;
    std::vector<int> states;
    // Has a meaning only where the state is kDrawn. Other entries may keep the flag of an earlier
    // place, since PlainSelect doesn't reset them.
    std::vector<char> useSplat;

    // Levels lie one after another from the finest, each row by row. With 5 levels, patch (3, 2)
    // of level 1 is at 1024 + 3 + 2 * 16 = 1059, and the single patch of level 5 is the last, at
    // 1364.
    int Index(int x, int y, int level) const
    {
        int index = 0;
        for (int k = 0; k < level; ++k)
            index += 1 << (2 * (levels - k));
        return index + x + y * (1 << (levels - level));
    }
};

// Holds the same terrain in both forms. The plain side's bounds and errors are copied out of the
// heightmap up front, so its timed loop reads nothing but its own arrays.
struct SelectionFixture
{
    SelectionFixture()
    {
        terrain = NoiseTerrain(kSelectionSide);
        // The terrain stands at the origin, so the camera places can be measured against the
        // heightmap's bounds without a shift.
        renderer =
            std::make_unique<TerrainRenderer>(0, PPtr<TerrainData>(terrain), Vector3f(0, 0, 0), -1);
        const Heightmap& heightmap = terrain->GetHeightmap();
        plain.levels = heightmap.GetLevels();
        const size_t count = size_t(heightmap.GetPatchCount());
        plain.bounds.resize(count);
        plain.errors.resize(count);
        plain.states.resize(count);
        plain.useSplat.resize(count);
        for (int level = 0; level <= plain.levels; ++level)
            for (int y = 0; y < 1 << (plain.levels - level); ++y)
                for (int x = 0; x < 1 << (plain.levels - level); ++x)
                {
                    const int index = plain.Index(x, y, level);
                    plain.bounds[size_t(index)] = heightmap.GetBounds(x, y, level);
                    plain.errors[size_t(index)] = heightmap.GetMaximumHeightError(x, y, level);
                }
        // One scale for both selectors; they could not agree if each worked from its own.
        errorScale = TerrainRenderer::CalculateErrorScale(0.3F, 60.0F, float(kHeight), kPixelError);
        for (int i = 0; i < kPlaces; ++i)
        {
            // A 4 x 4 grid over the terrain, x from 60 to 930 and z from 80 to 920. The height
            // cycles through five values, so it doesn't line up with the columns: place 7 is at
            // (930, 100, 360).
            const float x = 60.0F + 290.0F * float(i % 4);
            const float z = 80.0F + 280.0F * float(i / 4);
            places.push_back(Vector3f(x, 20.0F + 40.0F * float(i % 5), z));
        }
    }

    TerrainData* terrain = nullptr;
    std::unique_ptr<TerrainRenderer> renderer;
    PlainPatches plain;
    float errorScale = 0.0F;
    std::vector<Vector3f> places;
};

SelectionFixture& GetSelection()
{
    static SelectionFixture fixture;
    return fixture;
}

// Patches nearer than this are marked for splats, the rest for the base map. Both selectors use
// it.
const float kSplatDistance = 150.0F;

// Starts from CalculateLod, which takes a position instead of a camera. RenderStep2 then does the
// neighbour splits, so the nodes hold the final choice only after both calls.
void QuadtreeSelect(SelectionFixture& f, const Vector3f& place)
{
    f.renderer->CalculateLod(place, f.errorScale, 0, kSplatDistance);
    f.renderer->RenderStep2();
}

// The splat flag is set at the moment a patch is drawn, so patches made by a later split get
// theirs as well. Squares are compared to save a root: the limit is 150 * 150 = 22500, and a patch
// exactly at it takes the base map.
void PlainDraw(PlainPatches& p, int index, const Vector3f& place)
{
    p.states[size_t(index)] = QuadTreeNode::kDrawn;
    p.useSplat[size_t(index)] =
        CalculateSqrDistance(place, p.bounds[size_t(index)]) < kSplatDistance * kSplatDistance;
}

// Leaves its choice in f.plain.states. The first pass goes down from the coarsest level and picks
// by distance and error; the sweeps after it only ever split further.
void PlainSelect(SelectionFixture& f, const Vector3f& place)
{
    PlainPatches& p = f.plain;
    // Patches the first pass doesn't reach stay hidden, and the sweeps read hidden as "covered by
    // something coarser". States left from the previous place would break that.
    std::fill(p.states.begin(), p.states.end(), int(QuadTreeNode::kHidden));
    // Coarsest first, because each patch looks at the state its parent has just been given.
    for (int level = p.levels; level >= 0; --level)
    {
        const int side = 1 << (p.levels - level);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
            {
                // Only the children of a split patch are considered. The coarsest level has no
                // parent, and the level test comes first to keep the index inside the array.
                if (level < p.levels &&
                    p.states[size_t(p.Index(x / 2, y / 2, level + 1))] != QuadTreeNode::kSplit)
                    continue;
                const int index = p.Index(x, y, level);
                const float distanceSqr = CalculateSqrDistance(place, p.bounds[size_t(index)]);
                const float visible = f.errorScale * p.errors[size_t(index)];
                // With a scale of 100 and an error of 2 a patch is drawn beyond 200, compared as
                // 40000 in squares; nearer than that it is split. Level 0 has no children and is
                // always drawn.
                if (distanceSqr > visible * visible || level == 0)
                    PlainDraw(p, index, place);
                else
                    p.states[size_t(index)] = QuadTreeNode::kSplit;
            }
    }
    // Only patches sharing a side count as neighbours; those touching at a corner may differ by
    // more than a level.
    const int steps[4][2] = {{-1, 0}, {1, 0}, {0, 1}, {0, -1}};
    for (bool changed = true; changed;)
    {
        changed = false;
        // The coarsest level is left out: its one patch has no neighbours, and the test below
        // needs a level + 1 to look at.
        for (int level = p.levels - 1; level >= 0; --level)
        {
            const int side = 1 << (p.levels - level);
            for (int y = 0; y < side; ++y)
                for (int x = 0; x < side; ++x)
                {
                    if (p.states[size_t(p.Index(x, y, level))] != QuadTreeNode::kDrawn)
                        continue;
                    for (const auto& step : steps)
                    {
                        const int nx = x + step[0];
                        const int ny = y + step[1];
                        // Nothing to do at the terrain's edge, where the place beside is drawn or
                        // split at this level, or where its parent is, which leaves it at most one
                        // level coarser. If both are hidden, the patch drawn there is at least two
                        // levels coarser.
                        if (nx < 0 || ny < 0 || nx >= side || ny >= side ||
                            p.states[size_t(p.Index(nx, ny, level))] != QuadTreeNode::kHidden ||
                            p.states[size_t(p.Index(nx / 2, ny / 2, level + 1))] !=
                                QuadTreeNode::kHidden)
                            continue;
                        // Split the drawn ancestor beside, one level per sweep.
                        int ax = nx / 2;
                        int ay = ny / 2;
                        int al = level + 1;
                        // Always ends at a drawn patch: a hidden patch lies under a drawn one, and
                        // the coarsest patch is never hidden after the first pass.
                        while (p.states[size_t(p.Index(ax, ay, al))] == QuadTreeNode::kHidden)
                        {
                            ax /= 2;
                            ay /= 2;
                            ++al;
                        }
                        // The four children take the ancestor's place, so the ground stays covered
                        // exactly once. Splitting (1, 2) of level 3 draws (2, 4), (3, 4), (2, 5)
                        // and (3, 5) of level 2.
                        p.states[size_t(p.Index(ax, ay, al))] = QuadTreeNode::kSplit;
                        for (int c = 0; c < 4; ++c)
                            PlainDraw(p, p.Index(2 * ax + c % 2, 2 * ay + c / 2, al - 1), place);
                        // The new children may still be too coarse here, or now too fine for
                        // patches on their other sides, so another sweep is needed. The sweeps
                        // come to an end because drawn patches are split and never joined again.
                        changed = true;
                    }
                }
        }
    }
}

// Compares the two selections at all 16 places, once per process, before either benchmark starts
// timing. A mismatch aborts the whole run, as times for different work could not be compared.
void CheckSelectionsAgree()
{
    static const bool agreed = []
    {
        SelectionFixture& f = GetSelection();
        for (const Vector3f& place : f.places)
        {
            QuadtreeSelect(f, place);
            PlainSelect(f, place);
            for (const QuadTreeNode& node : f.renderer->GetNodes())
            {
                const size_t index = size_t(f.plain.Index(node.x, node.y, node.level));
                const bool drawn = node.state == QuadTreeNode::kDrawn;
                // The drawn patches must be the same in both, and the splat flag is compared only
                // on those, since it means nothing on a hidden or split patch.
                if (drawn != (f.plain.states[index] == QuadTreeNode::kDrawn) ||
                    (drawn && node.useSplat != (f.plain.useSplat[index] != 0)))
                    return false;
            }
        }
        return true;
    }();
    Require(agreed, "the quadtree and the plain loop draw different patches");
}

void BM_PatchSelection_Quadtree(benchmark::State& state)
{
    CheckSelectionsAgree();
    SelectionFixture& f = GetSelection();
    for (auto _ : state)
        for (const Vector3f& place : f.places)
        {
            QuadtreeSelect(f, place);
            benchmark::DoNotOptimize(f.renderer->GetNodes().data());
        }
    // An item is one choice for one camera place, so the rate is per place although an iteration
    // covers all 16.
    state.SetItemsProcessed(int64_t(state.iterations()) * kPlaces);
}

void BM_PatchSelection_PlainLoop(benchmark::State& state)
{
    CheckSelectionsAgree();
    SelectionFixture& f = GetSelection();
    for (auto _ : state)
        for (const Vector3f& place : f.places)
        {
            PlainSelect(f, place);
            benchmark::DoNotOptimize(f.plain.states.data());
        }
    state.SetItemsProcessed(int64_t(state.iterations()) * kPlaces);
}

// --- a frame -------------------------------------------------------------------------------------

// The base material's shader and the splat passes' stand-ins, by name: one vertex-lit pass of the
// main texture.
const char* const kShaderNames[] = {"Diffuse", "Hidden/TerrainEngine/Splatmap/Lightmap-FirstPass",
                                    "Hidden/TerrainEngine/Splatmap/Lightmap-AddPass"};

// Gives each name the same fixed-function pass: a white material under the lights, times the
// texture. RawTerrainFrame sets up the same by hand, so a change to the pass here has to be made
// there as well.
std::string LitShaderText(const char* name)
{
    return std::string("Shader \"") + name +
           "\" { Properties { _MainTex (\"Base\", 2D) = \"white\" {} } SubShader { Tags { "
           "\"SplatCount\" = \"4\" } Pass { Material { Diffuse (1, 1, 1, 1) Ambient (1, 1, 1, 1) "
           "} Lighting On SetTexture [_MainTex] { Combine texture * primary } } } }";
}

// Appends the value in the machine's own byte order.
void AppendInt(std::vector<unsigned char>& bytes, int32_t value)
{
    unsigned char word[4];
    std::memcpy(word, &value, 4);
    bytes.insert(bytes.end(), word, word + 4);
}

// The shader name map of the engine's start, made from its stored form.
void InstallShaders()
{
    ScriptMapper* mapper = static_cast<ScriptMapper*>(
        Object::Produce(ClassID(ScriptMapper), 0, kMemBaseObject, kCreateOnMainThread));
    std::vector<unsigned char> bytes;
    // The stream starts with the number of entries. Each entry is the shader's instance ID, a
    // zero, the length of the name and its letters.
    AppendInt(bytes, int32_t(std::size(kShaderNames)));
    for (const char* name : kShaderNames)
    {
        Shader* shader = CreateObjectFromCode<Shader>();
        shader->SetScript(LitShaderText(name));
        AppendInt(bytes, shader->GetInstanceID());
        AppendInt(bytes, 0);
        AppendInt(bytes, int32_t(std::strlen(name)));
        bytes.insert(bytes.end(), name, name + std::strlen(name));
        // Pads the name with zeros to a multiple of 4 bytes: "Diffuse" has 7 letters and gets one.
        // The outer remainder makes the padding 0 instead of 4 when the length already fits.
        bytes.resize(bytes.size() + (4 - std::strlen(name) % 4) % 4, 0);
    }
    dynamic_array<unsigned char> stored;
    stored.assign(bytes.data(), bytes.data() + bytes.size());
    MemoryCacheReader store(stored);
    StreamedBinaryRead<false> transfer(0);
    transfer.GetCachedReader().InitRead(store, 0, stored.size());
    mapper->VirtualRedirectTransfer(transfer);
    transfer.GetCachedReader().End();
    // Registered only after the transfer has filled it, so a lookup through the context can't meet
    // an empty map.
    SetManagerPtrInContext(ManagerContext::kScriptMapper, mapper);
}

// Made on first use, so running just the selection benchmarks opens no GL surface. Its device is
// null when none could be made, which GetFrameLevel tests.
HeadlessDevice& GetFrameDevice()
{
    static HeadlessDevice headless(kWidth, kHeight);
    return headless;
}

// A lit level holding a camera over the terrain; the terrains of every resolution.
struct FrameLevel
{
    // The steps depend on their order: classes are registered before any object is made, ShadeForm
    // is up before InstallShaders gives the shaders their text, and the managers are in place
    // before the shader map and the scene's objects join them.
    FrameLevel()
    {
        StartEngine();
        ShadeForm::InitShadeForm();
        StartLitLevelManagers(kAmbient, kWidth, kHeight);
        InstallShaders();

        Vektu::GameObject& sun = CreateGameObject("Sun", "Light", nullptr);
        // The axis is normalized because an axis-angle rotation needs a unit axis; the angle is in
        // radians. Tilting the axis lets the light slope across both x and z.
        sun.GetComponentT<Transform>().SetRotation(
            AxisAngleToQuaternion(Normalize(Vector3f(1, 0, 0.4F)), 1.1F));
        light = &sun.GetComponentT<Light>();
        light->SetType(kLightDirectional);
        Vektu::GameObject& viewer = CreateGameObject("Camera", "Camera", nullptr);
        Transform& eye = viewer.GetComponentT<Transform>();
        // Centred in x, 60 m outside the edge at z = 0 and 50 m above the highest ground possible,
        // turned 0.4 radians (about 23 degrees) about x.
        eye.SetPosition(Vector3f(500.0F, 150.0F, -60.0F));
        eye.SetRotation(AxisAngleToQuaternion(Vector3f(1, 0, 0), 0.4F));
        camera = &viewer.GetComponentT<Camera>();
        camera->SetClearFlags(Camera::kSolidColor);
        // Black matters twice: DrawFrame clears to the same colour, and SameFrames takes every
        // pixel that isn't black as drawn terrain.
        camera->SetBackgroundColor(ColorRGBAf(0.0F, 0.0F, 0.0F, 1.0F));
        camera->SetNear(0.3F);
        // Well beyond the farthest corner of the terrain, about 1180 m away, so the far plane cuts
        // nothing off.
        camera->SetFar(3000.0F);
    }

    Light* light = nullptr;
    Camera* camera = nullptr;
};

// The device is tested before the static level is built, since building it needs one. On null the
// benchmark has already been marked as skipped and the caller must return without entering its
// loop.
FrameLevel* GetFrameLevel(benchmark::State& state)
{
    if (GetFrameDevice().device == nullptr)
    {
        state.SkipWithError("no headless GL device");
        return nullptr;
    }
    static FrameLevel level;
    return &level;
}

struct TerrainFrame
{
    explicit TerrainFrame(int side)
    {
        terrain = NoiseTerrain(side);
        SplatDatabase& splats = terrain->GetSplatDatabase();
        splats.SetBaseMapResolution(256);
        Texture2D* layer = CreateObjectFromCode<Texture2D>();
        layer->InitTexture(64, 64, kTextureFormatRGBA32, kTextureInitMipMap, 1);
        std::vector<ColorRGBA32> texels(64 * 64);
        // Red rises along a row from 90 to 153 and green from row to row from 140 to 203; texel 65
        // is (91, 141, 70). Since no two texels are alike, a shifted or flipped texture would show
        // in the comparison.
        for (size_t i = 0; i < texels.size(); ++i)
            texels[i] = ColorRGBA32(uint8_t(90 + i % 64), uint8_t(140 + (i / 64) % 64), 70, 255);
        layer->SetPixels32(0, texels.data());
        layer->UpdateImageData();
        std::vector<SplatPrototype> layers(1);
        layers[0].texture = layer;
        // The layer repeats every 100 m, ten times along each side of the terrain.
        layers[0].tileSize = Vector2f(100.0F, 100.0F);
        splats.SetSplatPrototypes(layers);
        renderer =
            std::make_unique<TerrainRenderer>(0, PPtr<TerrainData>(terrain), Vector3f(0, 0, 0), -1);
    }

    // Steps 1 to 3, then the camera's cull and render.
    void Draw(Camera& camera)
    {
        // A base map distance of 0 leaves no patch near enough for splats, so all are drawn with
        // the base map, the only texture the raw frame binds.
        renderer->RenderStep1(&camera, 0, kPixelError, 0.0F, 0);
        renderer->RenderStep2();
        renderer->RenderStep3(&camera, 0, false);
        camera.Cull();
        camera.Render(Camera::kRenderFlagSetRenderTarget, nullptr, std::string());
    }

    TerrainData* terrain = nullptr;
    std::unique_ptr<TerrainRenderer> renderer;
};

// The benchmark library may call a benchmark function several times while it settles on an
// iteration count, so each side's terrain is built once and kept. The pointers in the map keep the
// reference good when other sides are added.
TerrainFrame& GetTerrainFrame(int side)
{
    static std::map<int, std::unique_ptr<TerrainFrame>> frames;
    std::unique_ptr<TerrainFrame>& frame = frames[side];
    if (frame == nullptr)
        frame = std::make_unique<TerrainFrame>(side);
    return *frame;
}

// The patches the camera draws, copied into client memory with their strips, and the base map as
// a GL texture of its own.
struct RawTerrainFrame
{
    // The vertex data are copies owned by the patch; the strip is borrowed from
    // TerrainIndexGenerator.
    struct Patch
    {
        std::vector<Vector3f> positions;
        std::vector<Vector3f> normals;
        std::vector<Vector2f> uvs;
        const uint16_t* strip = nullptr;
        unsigned stripLength = 0;
    };

    RawTerrainFrame(TerrainFrame& frame, FrameLevel& level)
    {
        Camera& camera = *level.camera;
        // Draws once through the renderer first, so that the nodes hold this camera's choice and
        // their meshes exist when they are copied below.
        frame.Draw(camera);
        Plane planes[6];
        ExtractProjectionPlanes(camera.GetWorldToClipMatrix(), planes);
        for (const QuadTreeNode& node : frame.renderer->GetNodes())
        {
            // Repeats the camera's culling: only drawn nodes that have a mesh and touch the view
            // frustum are taken. SameFrames compares the number of draws and vertices, so a
            // difference from the camera's own cull doesn't go unnoticed.
            if (node.state != QuadTreeNode::kDrawn || node.mesh == nullptr ||
                !IntersectAABBFrustumFull(node.bounds, planes))
                continue;
            const Mesh& mesh = *node.mesh;
            Patch patch;
            patch.positions.assign(mesh.GetChannelBegin<Vector3f>(kShaderChannelVertex),
                                   mesh.GetChannelEnd<Vector3f>(kShaderChannelVertex));
            patch.normals.assign(mesh.GetChannelBegin<Vector3f>(kShaderChannelNormal),
                                 mesh.GetChannelEnd<Vector3f>(kShaderChannelNormal));
            patch.uvs.assign(mesh.GetChannelBegin<Vector2f>(kShaderChannelTexCoord0),
                             mesh.GetChannelEnd<Vector2f>(kShaderChannelTexCoord0));
            // The strip must be the one for the node's edge mask, or the triangles along its
            // borders would differ from the renderer's. The call also fills in the length.
            patch.strip =
                TerrainIndexGenerator::GetOptimizedIndexStrip(node.edgeMask, patch.stripLength);
            vertexCount += int(patch.positions.size());
            patches.push_back(std::move(patch));
        }
        view = camera.GetWorldToCameraMatrix();
        projection = camera.GetProjectionMatrix();
        // The camera and the sun don't move afterwards, so the matrices and the light taken here
        // serve every later frame.
        level.light->ComputeGfxLight(light);
        texture = UploadBasemap(*frame.terrain->GetSplatDatabase().GetBasemap());
    }

    static GLuint UploadBasemap(const Texture2D& basemap)
    {
        // The name comes from the device rather than from glGenTextures, so it can't clash with
        // the names the device hands out.
        const GLuint name = static_cast<GLuint>(GfxDevice::CreateTextureID());
        glBindTexture(GL_TEXTURE_2D, name);
        // As the device sets a bilinear texture, which samples the first level only.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        std::vector<ColorRGBA32> pixels;
        for (int mip = 0; mip < basemap.CountDataMipmaps(); ++mip)
        {
            // Each level halves the side and stops at 1: a side of 256 gives 64 at level 2. The
            // width is used for both directions, which takes a square base map for granted.
            const int side = std::max(basemap.GetDataWidth() >> mip, 1);
            pixels.resize(size_t(side) * side);
            basemap.GetPixels32(mip, pixels.data());
            glTexImage2D(GL_TEXTURE_2D, mip, GL_RGBA, side, side, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         pixels.data());
        }
        return name;
    }

    // Begin has to come before DrawFrame and End after the last one, because the device and this
    // class share one GL context. Keeping them apart from DrawFrame leaves this set-up out of each
    // timed frame.
    void Begin() const
    {
        BeginRawLitState(kWidth, kHeight, projection);
        glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, kWhite);
        glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, kWhite);
    }

    void End() const { EndRawLitState(); }

    // Makes one whole frame from the copied patches: clear, light, texture, then one strip per
    // patch. The GL state from Begin must be in force.
    void DrawFrame() const
    {
        glClearColor(0.0F, 0.0F, 0.0F, 1.0F);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, kDeviceAmbient);
        // The light shines from where the view puts it; the terrain stands at the origin.
        glLoadMatrixf(view.GetPtr());
        glEnable(GL_LIGHT0);
        // GL wants the direction towards the light.
        const float towardsLight[4] = {-light.position.x, -light.position.y, -light.position.z,
                                       0.0F};
        // GL multiplies the position by the model-view matrix in force at this call, so the view
        // has to be loaded before it. The fourth component, 0, makes the light directional.
        glLightfv(GL_LIGHT0, GL_POSITION, towardsLight);
        glLightfv(GL_LIGHT0, GL_DIFFUSE, light.color.GetPtr());
        glLightfv(GL_LIGHT0, GL_SPECULAR, light.color.GetPtr());
        glLightfv(GL_LIGHT0, GL_AMBIENT, kNoColor);
        glBindTexture(GL_TEXTURE_2D, texture);
        for (const Patch& patch : patches)
        {
            // A stride of 0 means tightly packed values. GL reads this client memory during the
            // draw call, so the pointers are set again for each patch.
            glVertexPointer(3, GL_FLOAT, 0, patch.positions.data());
            glNormalPointer(GL_FLOAT, 0, patch.normals.data());
            glTexCoordPointer(2, GL_FLOAT, 0, patch.uvs.data());
            glDrawElements(GL_TRIANGLE_STRIP, GLsizei(patch.stripLength), GL_UNSIGNED_SHORT,
                           patch.strip);
        }
    }

    std::vector<Patch> patches;
    // The sum over all patches, compared with the vertices the device counted for the renderer's
    // frame.
    int vertexCount = 0;
    Matrix4x4f view;
    Matrix4x4f projection;
    GfxVertexLight light;
    GLuint texture = 0;
};

// Needs the TerrainFrame of the same side, which it builds if there is none yet, so both
// benchmarks share one terrain per resolution.
RawTerrainFrame& GetRawTerrainFrame(int side, FrameLevel& level)
{
    static std::map<int, std::unique_ptr<RawTerrainFrame>> frames;
    std::unique_ptr<RawTerrainFrame>& frame = frames[side];
    if (frame == nullptr)
        frame = std::make_unique<RawTerrainFrame>(GetTerrainFrame(side), level);
    return *frame;
}

std::vector<uint8_t> ReadFrame()
{
    // Four bytes a pixel make rows of 1024 bytes, which fit GL's default row alignment of 4, so
    // the buffer needs no padding.
    std::vector<uint8_t> pixels(size_t(kWidth) * kHeight * 4);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// Both frames once: as many draws of as many vertices, something drawn and the same picture.
bool SameFrames(int side, FrameLevel& level, std::string* comparison)
{
    TerrainFrame& frame = GetTerrainFrame(side);
    // Fetched before the statistics are reset: its constructor draws a frame of its own, which
    // would otherwise be counted as well.
    RawTerrainFrame& raw = GetRawTerrainFrame(side, level);
    GfxDevice& device = GetGfxDevice();
    device.ResetFrameStats();
    frame.Draw(*level.camera);
    glFinish();
    const GfxDeviceStats::DrawStats draws = device.GetFrameStats().GetDrawStats();
    device.ResetFrameStats();
    // Read back before the raw frame is drawn over it on the same surface.
    const std::vector<uint8_t> camera = ReadFrame();
    raw.Begin();
    raw.DrawFrame();
    glFinish();
    const std::vector<uint8_t> direct = ReadFrame();
    raw.End();
    int lit = 0;
    int largest = 0;
    for (size_t i = 0; i < camera.size(); i += 4)
    {
        lit += camera[i] != 0 || camera[i + 1] != 0 || camera[i + 2] != 0 ? 1 : 0;
        // The bytes are widened to int before the subtraction, so a negative difference is handled
        // properly. Alpha is left out.
        for (size_t c = 0; c < 3; ++c)
            largest = std::max(largest, std::abs(camera[i + c] - direct[i + c]));
    }
    char text[200];
    std::snprintf(text, sizeof(text),
                  "%d of %d pixels drawn, differing by at most %d; draws %d and %d, vertices %d "
                  "and %d",
                  lit, kWidth * kHeight, largest, draws.calls, int(raw.patches.size()),
                  draws.vertices, raw.vertexCount);
    *comparison = text;
    // More than a quarter of the 49152 pixels must be drawn, so two empty pictures don't pass as
    // equal. Colours may differ by up to 2 in a channel, while draws and vertices must match
    // exactly, with one draw to a patch.
    return lit > kWidth * kHeight / 4 && largest <= 2 && draws.calls == int(raw.patches.size()) &&
           draws.vertices == raw.vertexCount;
}

// Runs ahead of the timed loop. The comparison text becomes the benchmark's label when the frames
// match and part of the error when they don't; on false the caller must return.
bool CheckSameFrames(benchmark::State& state, int side, FrameLevel& level)
{
    std::string comparison;
    if (!SameFrames(side, level, &comparison))
    {
        state.SkipWithError(("the renderer's and raw GL frames differ: " + comparison).c_str());
        return false;
    }
    state.SetLabel(comparison);
    return true;
}

void BM_TerrainFrame_Renderer(benchmark::State& state)
{
    const int side = int(state.range(0));
    FrameLevel* level = GetFrameLevel(state);
    if (level == nullptr || !CheckSameFrames(state, side, *level))
        return;
    TerrainFrame& frame = GetTerrainFrame(side);
    for (auto _ : state)
    {
        frame.Draw(*level->camera);
        // GL may queue work and return early; waiting here puts the whole frame inside the timed
        // iteration. The raw benchmark does the same.
        glFinish();
    }
}

void BM_TerrainFrame_RawGL(benchmark::State& state)
{
    const int side = int(state.range(0));
    FrameLevel* level = GetFrameLevel(state);
    if (level == nullptr || !CheckSameFrames(state, side, *level))
        return;
    const RawTerrainFrame& raw = GetRawTerrainFrame(side, *level);
    // Set up once around the loop, since no engine drawing comes between the raw frames.
    raw.Begin();
    for (auto _ : state)
    {
        raw.DrawFrame();
        glFinish();
    }
    raw.End();
}
} // namespace

BENCHMARK(BM_PatchSelection_Quadtree)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PatchSelection_PlainLoop)->Unit(benchmark::kMicrosecond);
// Each side is a power of two plus one. Both frame benchmarks take the same three, so that every
// renderer time has a raw GL time to stand beside.
BENCHMARK(BM_TerrainFrame_Renderer)->Arg(257)->Arg(513)->Arg(1025)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TerrainFrame_RawGL)->Arg(257)->Arg(513)->Arg(1025)->Unit(benchmark::kMillisecond);

VEKTU_BENCHMARK_MAIN()
