// A 32 x 32 cloth held along its top edge by a static bar, swinging down and hanging, stepped at
// 0.02 s in one sub-step through the physics kit (its receive buffers written after every step)
// beside the same soft body made and stepped with Bullet directly: the same particles, masses,
// edge links, faces, solver iterations, margin and collisions, the held row pinned. Each
// iteration is one step; the kit's cloth is kept awake so that both step every time.
#include "Bench/Platform/PhysicsKit/KitBenchSupport.h"
#include "Bench/Support/BenchmarkMain.h"
#include "Platform/PhysicsKit/PhysicsKit.h"

#include <BulletSoftBody/btSoftBodyHelpers.h>
#include <BulletSoftBody/btSoftBodyRigidBodyCollisionConfiguration.h>
#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <memory>
#include <vector>

namespace
{
// Both sides step by this. The kit gets it as its longest timestep, Bullet as its fixed step, so a
// call for 0.02 s is one step in each.
const float kStep = 0.02f;
const int kSide = 32;
const float kSize = 2.0f;
const float kTop = 3.0f;
const int kSolverIterations = 5;
const float kThickness = 0.05f;

// One sheet for both sides. Points run row by row, so particle (row, column) is at row * kSide +
// column, masses run parallel to points, and triangles hold three indices each. The 1024 particles
// fit 16-bit indices.
struct Grid
{
    std::vector<physicskit::Vec3> points;
    std::vector<uint16_t> triangles;
    std::vector<float> masses;
};

// Lying flat at the bar's height, so that it swings down about its first row; each particle
// weighs a third of its triangles' area (density 1).
Grid MakeGrid()
{
    Grid grid;
    // 32 particles in a row leave 31 gaps, so the spacing is 2 / 31, about 0.0645.
    const float step = kSize / static_cast<float>(kSide - 1);
    for (int row = 0; row < kSide; ++row)
        for (int column = 0; column < kSide; ++column)
            grid.points.push_back(physicskit::Vec3{static_cast<float>(column) * step, kTop,
                                                   static_cast<float>(row) * step});
    grid.masses.assign(grid.points.size(), 0.0f);
    for (int row = 0; row + 1 < kSide; ++row)
        for (int column = 0; column + 1 < kSide; ++column)
        {
            // The cell's corners: for row 0, column 0 they are a = 0, b = 1, c = 32, d = 33,
            // giving triangles (0, 32, 1) and (1, 32, 33), which share the diagonal 1-32.
            const uint16_t a = static_cast<uint16_t>(row * kSide + column);
            const uint16_t b = static_cast<uint16_t>(a + 1);
            const uint16_t c = static_cast<uint16_t>(a + kSide);
            const uint16_t d = static_cast<uint16_t>(c + 1);
            for (uint16_t index : {a, c, b, b, c, d})
            {
                grid.triangles.push_back(index);
                // A triangle has half a cell's area, about 0.00208, and gives each corner a third,
                // about 0.00069. An inner particle belongs to six triangles and ends at about
                // 0.0042; the whole sheet weighs its area, 4.
                grid.masses[index] += step * step * 0.5f / 3.0f;
            }
        }
    return grid;
}

void BM_ClothHangingFromAnEdge_Kit(benchmark::State& state)
{
    SystemMemory memory;
    QuietSink sink;
    physicskit::Sdk* sdk = physicskit::Sdk::Create(physicskit::kPhysicsKitVersion, memory, sink);
    physicskit::InitCooking(physicskit::kCookedFormatVersion, &sink);
    physicskit::SceneDescription sceneDescription;
    sceneDescription.gravity = physicskit::Vec3{0.0f, -9.81f, 0.0f};
    sceneDescription.maxTimestep = kStep;
    physicskit::Scene* scene = sdk->CreateScene(sceneDescription);
    physicskit::ShapeDescription bar;
    // Half extents, so the bar spans x from -1 to 3 and overhangs the cloth, which spans 0 to 2,
    // by 1 at both ends.
    bar.halfExtents = physicskit::Vec3{kSize, 0.01f, 0.01f};
    physicskit::ActorDescription barActor;
    barActor.pose.position = physicskit::Vec3{kSize * 0.5f, kTop, 0.0f};
    barActor.shapes = &bar;
    barActor.shapeCount = 1;
    physicskit::Actor* holder = scene->CreateActor(barActor);

    const Grid grid = MakeGrid();
    physicskit::ClothMeshDescription meshDescription;
    meshDescription.vertexCount = static_cast<uint32_t>(grid.points.size());
    meshDescription.triangleCount = static_cast<uint32_t>(grid.triangles.size() / 3);
    meshDescription.points = grid.points.data();
    meshDescription.triangles = grid.triangles.data();
    CookedBytes stream;
    physicskit::CookClothMesh(meshDescription, stream);

    // The cloth's description takes raw pointers to these buffers and to the two counts below, so
    // they must stay alive and must not be resized while the cloth exists.
    std::vector<physicskit::Vec3> positions(grid.points.size());
    std::vector<physicskit::Vec3> normals(grid.points.size());
    std::vector<uint16_t> indices(grid.triangles.size());
    uint32_t vertexCount = 0;
    uint32_t indexCount = 0;
    physicskit::ClothDescription description;
    description.mesh = sdk->CreateClothMesh(stream);
    description.thickness = kThickness;
    description.solverIterations = kSolverIterations;
    description.wakeUpCounter = 1e30f;
    description.meshData.positions = positions.data();
    description.meshData.normals = normals.data();
    description.meshData.maxVertices = static_cast<uint32_t>(positions.size());
    description.meshData.vertexCount = &vertexCount;
    description.meshData.indices = indices.data();
    description.meshData.maxIndices = static_cast<uint32_t>(indices.size());
    description.meshData.indexCount = &indexCount;
    physicskit::Cloth* cloth = scene->CreateCloth(description);
    // The first row lies on the bar's centre line. The second starts about 0.0645 away, well
    // outside the bar's half depth of 0.01.
    cloth->AttachToShape(*holder->GetShape(0), 0);
    for (auto _ : state)
    {
        scene->Simulate(kStep);
        scene->FlushStream();
        scene->FetchResults(true);
        benchmark::DoNotOptimize(positions.data());
    }
    // The lowest particle after the last step. Both benchmarks report it, so a cloth that hangs
    // differently on one side shows up beside the times; it also depends on how many steps were
    // run.
    state.counters["lowest"] = std::min_element(positions.begin(), positions.end(),
                                                [](const physicskit::Vec3& a,
                                                   const physicskit::Vec3& b) { return a.y < b.y; })
                                   ->y;
    // Released by hand while the memory, the sink and the receive buffers, all locals, still
    // exist.
    sdk->Release();
    physicskit::CloseCooking();
}
BENCHMARK(BM_ClothHangingFromAnEdge_Kit)->Unit(benchmark::kMicrosecond);

void BM_ClothHangingFromAnEdge_Bullet(benchmark::State& state)
{
    btSoftBodyRigidBodyCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btSoftRigidDynamicsWorld world(&dispatcher, &broadphase, &solver, &configuration);
    world.setGravity(btVector3(0.0f, -9.81f, 0.0f));
    // Bullet's soft bodies take gravity from the world info, which has a default of its own;
    // setGravity alone would leave the cloth falling at a different rate.
    world.getWorldInfo().m_gravity = btVector3(0.0f, -9.81f, 0.0f);
    btBoxShape barShape(btVector3(kSize, 0.01f, 0.01f));
    // Zero mass makes the body static. It has no motion state, so its transform is set directly,
    // before the world takes it in.
    btRigidBody bar(0.0f, nullptr, &barShape);
    bar.setWorldTransform(
        btTransform(btQuaternion::getIdentity(), btVector3(kSize * 0.5f, kTop, 0.0f)));
    world.addRigidBody(&bar);

    const Grid grid = MakeGrid();
    std::vector<btVector3> points;
    for (const physicskit::Vec3& p : grid.points)
        points.push_back(btVector3(p.x, p.y, p.z));
    btSoftBody* body = new btSoftBody(&world.getWorldInfo(), static_cast<int>(points.size()),
                                      points.data(), grid.masses.data());
    std::vector<uint32_t> edges;
    for (size_t t = 0; t < grid.triangles.size(); t += 3)
        for (size_t c = 0; c < 3; ++c)
        {
            const uint32_t a = grid.triangles[t + c];
            const uint32_t b = grid.triangles[t + (c + 1) % 3];
            // Packs an edge with its smaller index in the high half, so both directions give one
            // key: 32-1 and 1-32 both become 1 << 16 | 32.
            edges.push_back(std::min(a, b) << 16 | std::max(a, b));
        }
    std::sort(edges.begin(), edges.end());
    // Unique drops only neighbouring duplicates, hence the sort. Without this step an edge shared
    // by two triangles would be linked, and solved, twice; 5766 triangle sides come down to 2945
    // links.
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    for (uint32_t edge : edges)
        body->appendLink(static_cast<int>(edge >> 16), static_cast<int>(edge & 0xFFFF));
    for (size_t t = 0; t < grid.triangles.size(); t += 3)
        body->appendFace(grid.triangles[t], grid.triangles[t + 1], grid.triangles[t + 2]);
    body->m_cfg.piterations = kSolverIterations;
    body->m_cfg.kDF = 0.5f;
    body->getCollisionShape()->setMargin(kThickness);
    // The first kSide nodes are the row at the bar. Zero mass pins them, replacing the weights
    // they got from the grid at construction.
    for (int column = 0; column < kSide; ++column)
        body->setMass(column, 0.0f);
    world.addSoftBody(body);
    for (auto _ : state)
    {
        world.stepSimulation(kStep, 1, kStep);
        // Discards cells of the soft bodies' distance field cache that have gone unused for a
        // while, so that it does not keep growing over a long run. Its cost is part of the timed
        // step.
        world.getWorldInfo().m_sparsesdf.GarbageCollect();
        benchmark::DoNotOptimize(body->m_nodes[0].m_x);
    }
    float lowest = kTop;
    for (int i = 0; i < body->m_nodes.size(); ++i)
        lowest = std::min(lowest, body->m_nodes[i].m_x.y());
    state.counters["lowest"] = lowest;
    // The world keeps plain pointers, so the cloth leaves it before being deleted, and is deleted
    // while the world info it refers to still exists. The bar is declared after the world and
    // destroyed before it, so it must be taken out as well.
    world.removeSoftBody(body);
    delete body;
    world.removeRigidBody(&bar);
}
BENCHMARK(BM_ClothHangingFromAnEdge_Bullet)->Unit(benchmark::kMicrosecond);
} // namespace

VEKTU_BENCHMARK_MAIN()
