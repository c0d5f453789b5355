// The tree renderer's choice of trees for a camera, in the same run:
// - BM_TreeCull_Renderer: the walk of the space partition, the banding and the sorting (steps 4
//   to 8 of a render) for 10,000 trees on a 1000 x 50 x 1000 m terrain and 16 camera places,
//   each given as its position and frustum planes, with the distances of a device without
//   billboards (a 150 m tree distance, at most 200 mesh trees).
// - BM_TreeCull_PlainLoop: a plain loop over every tree making the same tests (the world box in
//   the frustum, the horizontal distance) and the same sorts.
// Before timing, both must give the same mesh and billboard lists for every place.

#include "Bench/Support/BenchmarkMain.h"
#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/MeshFilter.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/ObjectModelInitialization.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TreeRenderer.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <tuple>
#include <vector>

namespace
{
const int kTrees = 10000;
const int kPlaces = 16;
const Vector3f kTerrainSize(1000.0F, 50.0F, 1000.0F);
const float kTreeDistance = 150.0F;
const int kMaximumMeshTrees = 200;

struct CameraPlace
{
    Vector3f position;
    Plane planes[6];
};

struct Fixture
{
    Fixture()
    {
        InitializeObjectModelClasses();
        InitializeObjectModelHandlers();
        terrain = CreateObjectFromCode<TerrainData>();
        terrain->GetHeightmap().SetResolution(33);
        terrain->GetHeightmap().SetSize(kTerrainSize);

        Mesh* mesh = CreateObjectFromCode<Mesh>();
        const Vector3f vertices[3] = {Vector3f(-2, 0, -2), Vector3f(2, 8, 2), Vector3f(2, 0, -2)};
        const uint16_t triangles[3] = {0, 1, 2};
        mesh->SetVertices(vertices, 3);
        mesh->SetTriangles(triangles, 3, 0, false);
        Vektu::GameObject& prefab = CreateGameObject("tree", "MeshFilter", "MeshRenderer", nullptr);
        prefab.GetComponentT<MeshFilter>().SetSharedMesh(mesh);
        Renderer& renderer = *prefab.QueryComponentT<Renderer>();
        renderer.SetMaterialCount(1);
        renderer.SetMaterial(Vektu::Material::CreateMaterial(*Shader::GetDefault(), 0), 0);
        TreeDatabase& trees = terrain->GetTreeDatabase();
        std::vector<TreePrototype> prototypes(1);
        prototypes[0].prefab = &prefab;
        trees.SetTreePrototypes(prototypes);
        // A fixed scatter: the same trees in every run.
        uint32_t seed = 12345;
        auto next = [&seed]()
        {
            seed = seed * 1664525U + 1013904223U;
            return float(seed >> 8) / float(1 << 24);
        };
        for (int i = 0; i < kTrees; ++i)
        {
            TreeInstance tree;
            tree.position = Vector3f(next(), 0.0F, next());
            tree.widthScale = 0.8F + 0.4F * next();
            tree.heightScale = 0.8F + 0.4F * next();
            trees.GetInstances().push_back(tree);
        }
        trees.ValidateTrees();
        treeRenderer = std::make_unique<TreeRenderer>(trees, Vector3f(0, 0, 0), -1);

        Matrix4x4f projection;
        projection.SetPerspective(60.0F, 1.5F, 0.3F, 1000.0F);
        for (int i = 0; i < kPlaces; ++i)
        {
            CameraPlace place;
            place.position = Vector3f(100.0F + 250.0F * float(i % 4), 10.0F + float(i),
                                      100.0F + 250.0F * float(i / 4));
            // The view of a camera at the place turned about y, looking slightly down.
            const Quaternionf rotation = AxisAngleToQuaternion(Vector3f(0, 1, 0), 0.7F * float(i)) *
                                         AxisAngleToQuaternion(Vector3f(1, 0, 0), 0.2F);
            Matrix4x4f cameraToWorld;
            cameraToWorld.SetTRS(place.position, rotation, Vector3f(1.0F, 1.0F, -1.0F));
            Matrix4x4f worldToCamera;
            InvertMatrix4x4_General3D(cameraToWorld.GetPtr(), worldToCamera.GetPtr());
            Matrix4x4f worldToClip = projection;
            worldToClip *= worldToCamera;
            ExtractProjectionPlanes(worldToClip, place.planes);
            places.push_back(place);
        }
    }

    TerrainData* terrain = nullptr;
    std::unique_ptr<TreeRenderer> treeRenderer;
    std::vector<CameraPlace> places;
};

Fixture& GetFixture()
{
    static Fixture fixture;
    return fixture;
}

struct PlainLists
{
    std::vector<TreeInstance> meshes;
    std::vector<TreeInstance> billboards;
};

// Every tree tested on its own: its world box against the frustum, its horizontal distance
// against the band, then the same sorts and the same surplus moved to the billboards.
void PlainCull(const TreeDatabase& trees, const CameraPlace& place, PlainLists& lists)
{
    lists.meshes.clear();
    lists.billboards.clear();
    const float sqrDistance = kTreeDistance * kTreeDistance;
    for (const TreeInstance& instance : trees.GetInstances())
    {
        const Vector3f world =
            TreeBinaryTreeBuilder::WorldPosition(instance, Vector3f(0, 0, 0), kTerrainSize);
        AABB box(world, Vector3f(0, 0, 0));
        TreeBinaryTreeBuilder::EncapsulateBounds(box, instance, trees.GetPrototypes(),
                                                 Vector3f(0, 0, 0), kTerrainSize);
        if (!IntersectAABBFrustumFull(box, place.planes))
            continue;
        const float dx = world.x - place.position.x;
        const float dz = world.z - place.position.z;
        const float distance = dx * dx + dz * dz;
        if (distance < sqrDistance)
        {
            lists.meshes.push_back(instance);
            lists.meshes.back().temporaryDistance = distance;
        }
    }
    auto farthestFirst = [](const TreeInstance& a, const TreeInstance& b)
    { return a.temporaryDistance > b.temporaryDistance; };
    std::sort(lists.meshes.begin(), lists.meshes.end(), farthestFirst);
    if (lists.meshes.size() > size_t(kMaximumMeshTrees))
    {
        const ptrdiff_t surplus = ptrdiff_t(lists.meshes.size()) - kMaximumMeshTrees;
        lists.billboards.assign(lists.meshes.begin(), lists.meshes.begin() + surplus);
        lists.meshes.erase(lists.meshes.begin(), lists.meshes.begin() + surplus);
    }
    std::sort(lists.billboards.begin(), lists.billboards.end(), farthestFirst);
}

void RendererCull(TreeRenderer& renderer, const CameraPlace& place)
{
    const float sqrDistance = kTreeDistance * kTreeDistance;
    renderer.CollectTrees(place.position, place.planes, sqrDistance, sqrDistance,
                          kMaximumMeshTrees);
}

// The list as a set: equal distances may come in either order.
std::vector<std::tuple<float, float, float>> Sorted(const std::vector<TreeInstance>& list)
{
    std::vector<std::tuple<float, float, float>> keys;
    for (const TreeInstance& tree : list)
        keys.emplace_back(tree.temporaryDistance, tree.position.x, tree.position.z);
    std::sort(keys.begin(), keys.end());
    return keys;
}

void CheckSameLists()
{
    static const bool checked = []
    {
        Fixture& fixture = GetFixture();
        size_t seen = 0;
        for (const CameraPlace& place : fixture.places)
        {
            RendererCull(*fixture.treeRenderer, place);
            PlainLists plain;
            PlainCull(fixture.terrain->GetTreeDatabase(), place, plain);
            if (Sorted(fixture.treeRenderer->GetMeshTrees()) != Sorted(plain.meshes) ||
                Sorted(fixture.treeRenderer->GetBillboards()) != Sorted(plain.billboards))
            {
                std::fprintf(stderr, "the renderer and the plain loop chose different trees\n");
                std::abort();
            }
            seen += plain.meshes.size() + plain.billboards.size();
        }
        if (seen == 0)
        {
            std::fprintf(stderr, "no camera place sees a tree\n");
            std::abort();
        }
        return true;
    }();
    (void)checked;
}

void BM_TreeCull_Renderer(benchmark::State& state)
{
    CheckSameLists();
    Fixture& fixture = GetFixture();
    for (auto _ : state)
        for (const CameraPlace& place : fixture.places)
        {
            RendererCull(*fixture.treeRenderer, place);
            benchmark::DoNotOptimize(fixture.treeRenderer->GetMeshTrees().data());
        }
}

void BM_TreeCull_PlainLoop(benchmark::State& state)
{
    CheckSameLists();
    Fixture& fixture = GetFixture();
    PlainLists lists;
    for (auto _ : state)
        for (const CameraPlace& place : fixture.places)
        {
            PlainCull(fixture.terrain->GetTreeDatabase(), place, lists);
            benchmark::DoNotOptimize(lists.meshes.data());
        }
}
} // namespace

BENCHMARK(BM_TreeCull_Renderer)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TreeCull_PlainLoop)->Unit(benchmark::kMicrosecond);

VEKTU_BENCHMARK_MAIN()
