#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/MeshFilter.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/ObjectModelInitialization.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/SerializationMetaFlags.h"
#include "Runtime/Serialize/SerializedFileMetadata.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainRenderer.h"
#include "Runtime/Terrain/TreeBinaryTree.h"
#include "Runtime/Terrain/TreeRenderer.h"
#include "Runtime/Terrain/Wind.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Tools/Fuzz/FuzzInputBlocks.h"
#include "Tools/Fuzz/FuzzStoredObject.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <vector>

// One input is the bytes of one serialized file. Every terrain data asset of a file that opens
// is read through its own read transfer, as from a downloaded bundle, given small alpha and base
// maps, awoken as from disk (which computes its base map), then used the way terrains use it:
// height and normal queries at and beyond the corners, the heights of the whole grid, every patch's
// bounds and error, patch meshes with their strips, a patch renderer's nodes and its choice of
// patches for a few camera places (alone and beside a copy of itself, across their seam), its
// detail prototypes refreshed (every layer given a small texture) and the detail mesh of every
// patch in each render mode at two densities, its trees validated, their prototypes refreshed and
// partitioned into a spatial tree that takes one more tree, a tree renderer's walk for a fixed
// camera with billboards off and on and its billboard meshes, its physics height field in a scene
// of the kit hit by rays, written by a block and released with nothing left, a delayed write of a
// block with the recomputation of its patches, and a write of its stored form. A record the asset
// cannot use must be refused at load: nothing after it may read outside its arrays. Every wind
// zone of the file is read the same way and asked for the wind at a few boxes, which must be
// finite. The terrain
// code is built here, instrumented; the rest of the engine comes from the player's build as one
// shared library.

namespace
{
const size_t kBlockSize = 512;

void Query(const Heightmap& heightmap)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const int w = heightmap.GetWidth();
    const int h = heightmap.GetHeight();
    const int corners[][2] = {{0, 0}, {w - 1, h - 1}, {-1, -1}, {w, h}, {w + 5, -7}};
    for (const auto& c : corners)
    {
        heightmap.GetHeight(c[0], c[1]);
        heightmap.CalculateNormalSobel(c[0], c[1]);
    }
    const float points[][2] = {{0, 0}, {1, 1}, {0.5F, 0.25F}, {-0.5F, 1.5F}, {nan, 1e30F}};
    for (const auto& p : points)
    {
        heightmap.GetInterpolatedHeight(p[0], p[1]);
        heightmap.GetInterpolatedNormal(p[0], p[1]);
        heightmap.GetSteepness(p[0], p[1]);
    }
    heightmap.GetSize();
    if (heightmap.IsEmpty())
        return;
    std::vector<float> heights(size_t(w) * h);
    heightmap.GetHeights(0, 0, w, h, heights.data());
    for (int level = 0; level <= heightmap.GetLevels(); ++level)
    {
        const int side = 1 << (heightmap.GetLevels() - level);
        for (int py = 0; py < side; ++py)
            for (int px = 0; px < side; ++px)
            {
                heightmap.GetBounds(px, py, level);
                heightmap.GetMaximumHeightError(px, py, level);
            }
    }
}

void BuildPatchMeshes(const Heightmap& heightmap)
{
    if (heightmap.IsEmpty())
        return;
    Mesh* mesh =
        static_cast<Mesh*>(Object::Produce(ClassID(Mesh), 0, kMemBaseObject, kCreateOnMainThread));
    const int levels = heightmap.GetLevels();
    heightmap.UpdatePatchMesh(*mesh, 0, 0, 0, 0, nullptr);
    heightmap.UpdatePatchIndices(*mesh, 0, 0, 0, 15);
    heightmap.UpdatePatchMesh(*mesh, 1, 1, levels - 1, 0, nullptr);
    heightmap.UpdatePatchIndices(*mesh, 1, 1, levels - 1, levels % 16);
    heightmap.UpdatePatchMesh(*mesh, 0, 0, levels, 0, nullptr);
    heightmap.UpdatePatchIndices(*mesh, 0, 0, levels, 0);
    DestroySingleObject(mesh);
}

// Steps 1 and 2 of two renderers side by side for camera places inside, above, beside and far
// from the terrain, at error scales from none to infinite, with maximum levels in and out of range.
void SelectPatches(TerrainData& terrain)
{
    const Vector3f size = terrain.GetHeightmap().GetSize();
    TerrainRenderer left(0, PPtr<TerrainData>(&terrain), Vector3f(0, 0, 0), -1);
    TerrainRenderer right(0, PPtr<TerrainData>(&terrain), Vector3f(size.x, 0, 0), -1);
    left.SetNeighbors(nullptr, nullptr, &right, nullptr);
    right.SetNeighbors(&left, nullptr, nullptr, nullptr);
    const float infinity = std::numeric_limits<float>::infinity();
    const Vector3f places[] = {
        Vector3f(size.x * 0.25F, size.y * 0.5F, size.z * 0.25F),
        Vector3f(size.x, size.y, size.z * 0.5F),
        Vector3f(size.x * 0.5F, size.y * 10.0F + 100.0F, size.z * 0.5F),
        Vector3f(-1000.0F, 0.0F, -1000.0F),
    };
    const float scales[] = {0.0F, 110.85F, 5000.0F, infinity};
    const int maximumLevels[] = {0, 1, -3, 40};
    for (size_t i = 0; i < std::size(places); ++i)
    {
        for (TerrainRenderer* renderer : {&left, &right})
            renderer->CalculateLod(places[i], scales[i], maximumLevels[i], 50.0F);
        for (TerrainRenderer* renderer : {&left, &right})
            renderer->RenderStep2();
        for (const QuadTreeNode& node : left.GetNodes())
            left.CalculateEdgeMask(node);
    }
    left.ReloadBounds();
    left.ReloadPrecomputedError();
    left.ReloadAll();
}

// Every layer of the stored details drawn as a quad of one small texture.
void BuildDetailMeshes(TerrainData& terrain, Texture2D& texture)
{
    DetailDatabase& details = terrain.GetDetailDatabase();
    std::vector<DetailPrototype> prototypes = details.GetDetailPrototypes();
    for (DetailPrototype& prototype : prototypes)
        prototype.prototypeTexture = &texture;
    details.SetDetailPrototypes(prototypes);
    const Vector3f size = terrain.GetHeightmap().GetSize();
    for (int py = 0; py < details.GetPatchCount(); ++py)
        for (int px = 0; px < details.GetPatchCount(); ++px)
            for (int mode = 0; mode < kDetailRenderModeCount; ++mode)
                for (float density : {1.0F, 0.5F})
                    DestroySingleObject(
                        details.BuildMesh(px, py, size, -1, DetailRenderMode(mode), density));
}

// The trees repaired and their prototypes remade, then partitioned as the tree renderer does,
// with one tree inserted afterwards.
void PartitionTrees(TerrainData& terrain)
{
    TreeDatabase& trees = terrain.GetTreeDatabase();
    trees.ValidateTrees();
    trees.RefreshPrototypes();
    const Vector3f size = terrain.GetHeightmap().GetSize();
    const Vector3f position(-5.0F, 1.0F, 3.0F);
    std::unique_ptr<TreeBinaryTree> root = TreeBinaryTreeBuilder::Build(
        trees.GetInstances(), trees.GetPrototypes(), position, size, 500);
    TreeInstance extra;
    extra.position = Vector3f(0.5F, 0.5F, 0.5F);
    TreeBinaryTreeBuilder::Add(*root, extra, trees.GetPrototypes(), position, size, 500);
}

// The walk, banding and sorting of a tree renderer for a camera above the terrain's near corner
// looking across it: billboards off (the tree distance is the billboard distance) and on (leaves
// beyond 20 m drawn as billboard meshes), then its billboard meshes filled and destroyed.
void WalkTrees(TerrainData& terrain)
{
    // The stored prefabs name objects of other files, which never load here: every kind becomes
    // one box of a plain material, its stored bend kept.
    static Vektu::GameObject* const prefab = []
    {
        Mesh* mesh = static_cast<Mesh*>(
            Object::Produce(ClassID(Mesh), 0, kMemBaseObject, kCreateOnMainThread));
        const Vector3f vertices[3] = {Vector3f(-1, 0, -1), Vector3f(1, 6, 1), Vector3f(1, 0, -1)};
        const uint16_t triangles[3] = {0, 1, 2};
        mesh->SetVertices(vertices, 3);
        mesh->SetTriangles(triangles, 3, 0, false);
        Vektu::GameObject& made = CreateGameObject("tree", "MeshFilter", "MeshRenderer", nullptr);
        made.GetComponentT<MeshFilter>().SetSharedMesh(mesh);
        Renderer& renderer = *made.QueryComponentT<Renderer>();
        renderer.SetMaterialCount(1);
        renderer.SetMaterial(Vektu::Material::CreateMaterial(*Shader::GetDefault(), 0), 0);
        return &made;
    }();
    TreeDatabase& trees = terrain.GetTreeDatabase();
    std::vector<TreePrototype> prototypes = trees.GetTreePrototypes();
    for (TreePrototype& prototype : prototypes)
        prototype.prefab = prefab;
    trees.SetTreePrototypes(prototypes);
    TreeRenderer renderer(trees, Vector3f(-5.0F, 1.0F, 3.0F), -1);
    if (renderer.IsInert())
        return;
    renderer.ReloadTrees();
    Matrix4x4f projection;
    projection.SetPerspective(60.0F, 1.0F, 0.3F, 1000.0F);
    // 30 m up, looking along +z: the view looks down its -z.
    Matrix4x4f view;
    view.SetScale(Vector3f(1.0F, 1.0F, -1.0F));
    Matrix4x4f lift;
    lift.SetTranslate(Vector3f(0.0F, -30.0F, 0.0F));
    view *= lift;
    Matrix4x4f worldToClip = projection;
    worldToClip *= view;
    Plane planes[6];
    ExtractProjectionPlanes(worldToClip, planes);
    const Vector3f eye(0.0F, 30.0F, 0.0F);
    for (int frame = 0; frame < 2; ++frame)
    {
        renderer.CollectTrees(eye, planes, 50.0F * 50.0F, 50.0F * 50.0F, 20);
        renderer.CollectTrees(eye, planes, 400.0F * 400.0F, 20.0F * 20.0F, frame == 0 ? 5 : -1);
    }
    Mesh* mesh =
        static_cast<Mesh*>(Object::Produce(ClassID(Mesh), 0, kMemBaseObject, kCreateOnMainThread));
    renderer.FillBillboardMesh(*mesh, renderer.GetBillboards(), true);
    DestroySingleObject(mesh);
    renderer.CleanupBillboardMeshes();
}

// A zone off any game object stands at the origin; whatever its values, its wind is finite.
void BlowWind(WindZone& zone)
{
    const AABB boxes[] = {
        AABB(Vector3f(0.0F, 0.0F, 0.0F), Vector3f(1.0F, 1.0F, 1.0F)),
        AABB(Vector3f(15.0F, 2.0F, -7.0F), Vector3f(0.0F, 3.0F, 0.0F)),
        AABB(Vector3f(1e6F, -1e6F, 3e5F), Vector3f(10.0F, 10.0F, 10.0F)),
    };
    for (const AABB& box : boxes)
        for (float time : {0.0F, 12.5F, 1e7F})
        {
            const Vector4f force = zone.ComputeWindForce(box, time);
            if (!std::isfinite(force.x) || !std::isfinite(force.y) || !std::isfinite(force.z) ||
                !std::isfinite(force.w))
                abort();
        }
}

// The kit's memory, counting the blocks it holds.
class CountingMemory : public physicskit::MemoryCallbacks
{
public:
    void* Allocate(size_t size) override
    {
        ++live;
        return std::aligned_alloc(16, (size + 15) & ~size_t(15));
    }
    void* Reallocate(void* memory, size_t size) override
    {
        if (memory == nullptr)
            ++live;
        return std::realloc(memory, size);
    }
    void Free(void* memory) override
    {
        if (memory != nullptr)
            --live;
        std::free(memory);
    }
    long live = 0;
};

class QuietSink : public physicskit::MessageSink
{
public:
    void ReportError(int, const char*, const char*, int) override {}
    void ReportAssertViolation(const char*, const char*, int) override {}
    void Print(const char*) override {}
};

// The heightmap's physics height field in a scene of a kit of its own: a static shape at the
// heightmap's scales, rays down and slanted, a block written, and everything released, after
// which the kit holds no more memory than before.
void CollideWithField(const Heightmap& heightmap)
{
    static CountingMemory memory;
    static QuietSink sink;
    static physicskit::Sdk* const sdk =
        physicskit::Sdk::Create(physicskit::kPhysicsKitVersion, memory, sink);
    if (sdk == nullptr || heightmap.IsEmpty())
        return;
    const long before = memory.live;
    physicskit::HeightFieldDescription description;
    std::vector<physicskit::HeightFieldSample> samples;
    heightmap.BuildDesc(description, samples);
    physicskit::Scene* scene = sdk->CreateScene(physicskit::SceneDescription());
    physicskit::HeightField* field = sdk->CreateHeightField(description);
    if (scene != nullptr && field != nullptr)
    {
        physicskit::ShapeDescription shape;
        shape.kind = physicskit::kShapeHeightField;
        shape.heightField = field;
        shape.heightScale = heightmap.GetScale().y / float(Heightmap::kMaximumSample);
        shape.rowScale = heightmap.GetScale().x;
        shape.columnScale = heightmap.GetScale().z;
        physicskit::ActorDescription actor;
        actor.shapes = &shape;
        actor.shapeCount = 1;
        scene->CreateActor(actor);
        const Vector3f size = heightmap.GetSize();
        const physicskit::Vec3 down{0.0F, -1.0F, 0.0F};
        const physicskit::Vec3 slanted{0.6F, -0.64F, 0.48F};
        for (const physicskit::Vec3& direction : {down, slanted})
            for (float u : {0.0F, 0.37F, 0.99F})
            {
                physicskit::RaycastHit hit;
                const physicskit::Vec3 from{u * size.x, size.y + 10.0F, (1.0F - u) * size.z};
                scene->RaycastClosestShape(from, direction, physicskit::kAllShapes, &hit,
                                           0xFFFFFFFF, 1e6F);
            }
        const physicskit::HeightFieldSample block[4] = {
            {100, 0x80, 0}, {-100, 0x80, 0}, {32766, 0x80, 0}, {0, 0, 0}};
        field->UpdateBlock(1, 1, 2, 2, block, 2 * sizeof(physicskit::HeightFieldSample));
        field->UpdateBlock(description.rows - 1, 0, 2, 2, block,
                           2 * sizeof(physicskit::HeightFieldSample));
    }
    if (scene != nullptr)
        sdk->ReleaseScene(*scene);
    if (field != nullptr)
        sdk->ReleaseHeightField(*field);
    if (memory.live != before)
        abort();
}

void WriteBlock(Heightmap& heightmap)
{
    if (heightmap.GetWidth() < 8)
        return;
    const float block[9] = {0.0F, 0.5F, 1.0F, 2.0F, -1.0F, 0.25F, 0.75F, 0.1F, 0.9F};
    heightmap.SetHeights(heightmap.GetWidth() - 4, 2, 3, 3, block, true);
    std::vector<int> changed;
    heightmap.RecomputeInvalidPatches(changed);
}

void WriteStoredForm(TerrainData& terrain)
{
    dynamic_array<unsigned char> stored;
    MemoryCacheWriter target(stored);
    StreamedBinaryWrite<false> write;
    write.Init(kTransferFileForm, kBuildNoTargetPlatform);
    write.GetCachedWriter().InitWrite(target);
    terrain.VirtualRedirectTransfer(write);
    write.GetCachedWriter().CompleteWriting();
}

// The alpha maps are assets of their own, which the load made for the layers.
void DestroyAlphamaps(const SplatDatabase& splats)
{
    for (size_t k = 0; k < splats.GetAlphaTextures().size(); ++k)
        DestroySingleObject(splats.GetAlphaTexture(int(k)));
}

void ReadTerrains(CacheReaderBase& source, const SerializedFileMetadata& metadata)
{
    static Texture2D* const texture = []
    {
        Texture2D* made = static_cast<Texture2D*>(
            Object::Produce(ClassID(Texture2D), 0, kMemBaseObject, kCreateOnMainThread));
        made->Reset();
        made->InitTexture(4, 4, kTextureFormatARGB32, kTextureInitNoMipMap, 1);
        return made;
    }();
    for (const SerializedObjectMap::value_type& entry : metadata.GetObjects())
    {
        if (entry.second.classID == ClassID(WindZone))
        {
            WindZone* zone = ReadStoredObject<WindZone>(source, entry);
            BlowWind(*zone);
            DestroySingleObject(zone);
            continue;
        }
        if (entry.second.classID != ClassID(TerrainData))
            continue;
        TerrainData* terrain = ReadStoredObject<TerrainData>(source, entry);
        // Small alpha and base maps keep every input quick; the base map is computed on both.
        terrain->GetSplatDatabase().SetAlphamapResolution(SplatDatabase::kMinimumResolution);
        terrain->GetSplatDatabase().SetBaseMapResolution(SplatDatabase::kMinimumResolution);
        terrain->AwakeFromLoad(kDidLoadFromDisk);
        Query(terrain->GetHeightmap());
        BuildPatchMeshes(terrain->GetHeightmap());
        SelectPatches(*terrain);
        BuildDetailMeshes(*terrain, *texture);
        PartitionTrees(*terrain);
        WalkTrees(*terrain);
        CollideWithField(terrain->GetHeightmap());
        WriteBlock(terrain->GetHeightmap());
        WriteStoredForm(*terrain);
        DestroyAlphamaps(terrain->GetSplatDatabase());
        DestroySingleObject(terrain);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FILE* quiet = fopen("/dev/null", "w");
    gConsoleFile = quiet;
    static const bool started = []
    {
        InitializeObjectModelClasses();
        InitializeObjectModelHandlers();
        return true;
    }();
    (void)started;

    FuzzInputBlocks blocks(data, size, kBlockSize);
    MemoryCacherReadBlocks& source = blocks.GetSource();
    SerializedFileMetadata metadata;
    if (metadata.ReadHeader(source, 0, 0) && metadata.GetEndianess() == 0)
        ReadTerrains(source, metadata);
    return 0;
}
