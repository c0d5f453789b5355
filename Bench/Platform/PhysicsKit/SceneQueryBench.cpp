// Scene queries through the physics kit beside the same queries made with Bullet directly on a
// world of the same content: a few thousand static boxes over a ground mesh of tens of thousands
// of triangles. The kit's actors are compounds of their shapes and its queries filter each shape
// by group; the raw world holds every shape as its own collision object. Each pair runs the same
// rays or spheres, the raw rays cast at convex shapes as the kit's are (GJK) and, for all hits,
// reporting one hit per object as the kit reports one per shape, so the ratio of a pair is the
// price of the kit's layer.
#include "Bench/Platform/PhysicsKit/KitBenchSupport.h"
#include "Bench/Support/BenchmarkMain.h"
#include "Platform/PhysicsKit/PhysicsKit.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <random>
#include <set>
#include <vector>

namespace
{
const int kBoxColumns = 60;
const int kBoxRows = 50;
const float kBoxSpacing = 2.0f;
const float kBoxHalfSize = 0.4f;
// The ground: a grid of quads, two triangles each, 200 units across.
const int kGroundQuads = 100;
const float kGroundSize = 200.0f;
const int kQueries = 1024;
const float kRayLength = 150.0f;
const float kSphereRadius = 3.0f;

struct Ground
{
    std::vector<float> points;
    std::vector<uint32_t> triangles;
};

// A gently waving ground below the boxes.
Ground MakeGround()
{
    Ground ground;
    const float step = kGroundSize / kGroundQuads;
    for (int z = 0; z <= kGroundQuads; ++z)
        for (int x = 0; x <= kGroundQuads; ++x)
        {
            ground.points.push_back(x * step - kGroundSize * 0.5f);
            ground.points.push_back(-1.0f + 0.5f * std::sin(x * 0.3f) * std::cos(z * 0.2f));
            ground.points.push_back(z * step - kGroundSize * 0.5f);
        }
    ground.triangles = GridTriangles(kGroundQuads, kGroundQuads);
    return ground;
}

// The centre of every box, at heights that vary.
std::vector<btVector3> BoxCentres()
{
    std::vector<btVector3> centres;
    for (int row = 0; row < kBoxRows; ++row)
        for (int column = 0; column < kBoxColumns; ++column)
            centres.emplace_back(column * kBoxSpacing - kBoxColumns, 0.5f + (row * 7 + column) % 5,
                                 row * kBoxSpacing - kBoxRows);
    return centres;
}

struct Query
{
    btVector3 from;
    btVector3 direction;
};

// Slanted rays that cross several boxes on their way to the ground, and sphere centres among
// the boxes.
std::vector<Query> MakeQueries()
{
    std::mt19937 random(7);
    std::uniform_real_distribution<float> across(-50.0f, 50.0f);
    std::vector<Query> queries;
    for (int i = 0; i < kQueries; ++i)
        queries.push_back(Query{btVector3(across(random), 12.0f, across(random) * 0.8f),
                                btVector3(1.0f, -0.25f, 0.6f).normalized()});
    return queries;
}

physicskit::Vec3 ToKit(const btVector3& v)
{
    return physicskit::Vec3{v.x(), v.y(), v.z()};
}

// The kit's scene of the world.
class KitWorld
{
public:
    KitWorld()
    {
        sdk = physicskit::Sdk::Create(physicskit::kPhysicsKitVersion, m_Memory, m_Sink);
        scene = sdk->CreateScene(physicskit::SceneDescription());
        for (const btVector3& centre : BoxCentres())
        {
            physicskit::ShapeDescription box;
            box.halfExtents = physicskit::Vec3{kBoxHalfSize, kBoxHalfSize, kBoxHalfSize};
            AddStatic(box, centre);
        }
        const Ground ground = MakeGround();
        physicskit::ShapeDescription mesh;
        mesh.kind = physicskit::kShapeTriangleMesh;
        mesh.triangleMesh = CookedTriangleMesh(*sdk, ground.points, ground.triangles, m_Sink);
        AddStatic(mesh, btVector3(0, 0, 0));
        scene->Simulate(0.0f);
        scene->FetchResults(true);
    }

    ~KitWorld() { sdk->Release(); }

    physicskit::Sdk* sdk = nullptr;
    physicskit::Scene* scene = nullptr;

private:
    void AddStatic(const physicskit::ShapeDescription& shape, const btVector3& position)
    {
        physicskit::ActorDescription actor;
        actor.pose.position = ToKit(position);
        actor.shapes = &shape;
        actor.shapeCount = 1;
        scene->CreateActor(actor);
    }

    SystemMemory m_Memory;
    QuietSink m_Sink;
};

// The same world of plain collision objects.
class BulletWorld
{
public:
    BulletWorld()
        : m_Dispatcher(&m_Configuration)
        , world(&m_Dispatcher, &m_Broadphase, &m_Configuration)
        , m_Box(btVector3(kBoxHalfSize, kBoxHalfSize, kBoxHalfSize))
        , m_Ground(MakeGround())
    {
        for (const btVector3& centre : BoxCentres())
            Add(&m_Box, centre);
        m_Arrays.reset(new btTriangleIndexVertexArray(
            static_cast<int>(m_Ground.triangles.size() / 3),
            reinterpret_cast<int*>(m_Ground.triangles.data()), 3 * sizeof(uint32_t),
            static_cast<int>(m_Ground.points.size() / 3), m_Ground.points.data(),
            3 * sizeof(float)));
        m_Mesh.reset(new btBvhTriangleMeshShape(m_Arrays.get(), true, true));
        Add(m_Mesh.get(), btVector3(0, 0, 0));
        world.updateAabbs();
        world.performDiscreteCollisionDetection();
    }

    ~BulletWorld()
    {
        for (const std::unique_ptr<btCollisionObject>& object : m_Objects)
            world.removeCollisionObject(object.get());
    }

private:
    void Add(btCollisionShape* shape, const btVector3& position)
    {
        m_Objects.emplace_back(new btCollisionObject());
        m_Objects.back()->setCollisionShape(shape);
        m_Objects.back()->setWorldTransform(btTransform(btQuaternion::getIdentity(), position));
        world.addCollisionObject(m_Objects.back().get());
    }

    btDefaultCollisionConfiguration m_Configuration;
    btCollisionDispatcher m_Dispatcher;
    btDbvtBroadphase m_Broadphase;

public:
    // Made after the parts it is given, and gone before them.
    btCollisionWorld world;

private:
    btBoxShape m_Box;
    Ground m_Ground;
    std::unique_ptr<btTriangleIndexVertexArray> m_Arrays;
    std::unique_ptr<btBvhTriangleMeshShape> m_Mesh;
    std::vector<std::unique_ptr<btCollisionObject>> m_Objects;
};

struct CountingReport : public physicskit::RaycastReport
{
    int hits = 0;
    bool OnHit(const physicskit::RaycastHit&, physicskit::Shape&) override
    {
        ++hits;
        return true;
    }
};

// The overlap as the engine makes it: bounds from the scene, then each shape's own test.
struct ExactShapes : public physicskit::ShapesReport
{
    physicskit::Vec3 centre;
    int overlapping = 0;
    bool OnEvent(int count, physicskit::Shape* const* shapes) override
    {
        for (int i = 0; i < count; ++i)
            overlapping += shapes[i]->CheckOverlapSphere(centre, kSphereRadius) ? 1 : 0;
        return true;
    }
};

// Counts every object the ray crosses once, at its nearest hit: within one object each hit
// shortens the ray, as the kit's test of one shape does, and the next object starts at the whole
// ray.
struct NearestHitOfEachObject : public btCollisionWorld::RayResultCallback
{
    NearestHitOfEachObject() { m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest; }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool) override
    {
        if (result.m_collisionObject != last)
            ++objects;
        last = result.m_collisionObject;
        return result.m_hitFraction;
    }

    const btCollisionObject* last = nullptr;
    int objects = 0;
};

struct TouchedObjects : public btCollisionWorld::ContactResultCallback
{
    std::set<const btCollisionObject*> objects;
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper* other, int, int) override
    {
        if (point.getDistance() <= 0.0f)
            objects.insert(other->getCollisionObject());
        return 0.0f;
    }
};

// What a query found on average. An iteration makes every query once: the queries differ in
// their work, and a run that stopped within the list would weigh them differently on the two
// sides of a pair.
benchmark::Counter PerQuery(benchmark::State& state, int found)
{
    state.SetItemsProcessed(state.iterations() * kQueries);
    return benchmark::Counter(static_cast<double>(found) / kQueries,
                              benchmark::Counter::kAvgIterations);
}

void BM_RaycastClosest_Kit(benchmark::State& state)
{
    KitWorld kit;
    const std::vector<Query> queries = MakeQueries();
    int hits = 0;
    for (auto _ : state)
        for (const Query& query : queries)
        {
            physicskit::RaycastHit hit;
            hits += kit.scene->RaycastClosestShape(ToKit(query.from), ToKit(query.direction),
                                                   physicskit::kAllShapes, &hit, 0xFFFFFFFFu,
                                                   kRayLength) != nullptr;
        }
    state.counters["hits"] = PerQuery(state, hits);
}

void BM_RaycastClosest_Bullet(benchmark::State& state)
{
    BulletWorld bullet;
    const std::vector<Query> queries = MakeQueries();
    int hits = 0;
    for (auto _ : state)
        for (const Query& query : queries)
        {
            const btVector3 to = query.from + query.direction * kRayLength;
            btCollisionWorld::ClosestRayResultCallback closest(query.from, to);
            closest.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
            bullet.world.rayTest(query.from, to, closest);
            hits += closest.hasHit();
        }
    state.counters["hits"] = PerQuery(state, hits);
}

void BM_RaycastAll_Kit(benchmark::State& state)
{
    KitWorld kit;
    const std::vector<Query> queries = MakeQueries();
    CountingReport report;
    for (auto _ : state)
        for (const Query& query : queries)
        {
            kit.scene->RaycastAllShapes(ToKit(query.from), ToKit(query.direction), report,
                                        physicskit::kAllShapes, 0xFFFFFFFFu, kRayLength);
        }
    state.counters["hits"] = PerQuery(state, report.hits);
}

void BM_RaycastAll_Bullet(benchmark::State& state)
{
    BulletWorld bullet;
    const std::vector<Query> queries = MakeQueries();
    int hits = 0;
    for (auto _ : state)
        for (const Query& query : queries)
        {
            const btVector3 to = query.from + query.direction * kRayLength;
            NearestHitOfEachObject all;
            bullet.world.rayTest(query.from, to, all);
            hits += all.objects;
        }
    state.counters["hits"] = PerQuery(state, hits);
}

void BM_OverlapSphere_Kit(benchmark::State& state)
{
    KitWorld kit;
    const std::vector<Query> queries = MakeQueries();
    ExactShapes report;
    for (auto _ : state)
        for (const Query& query : queries)
        {
            report.centre = ToKit(query.from - btVector3(0, 10, 0));
            kit.scene->OverlapSphereShapes(report.centre, kSphereRadius, physicskit::kAllShapes,
                                           report, 0xFFFFFFFFu);
        }
    state.counters["shapes"] = PerQuery(state, report.overlapping);
}

void BM_OverlapSphere_Bullet(benchmark::State& state)
{
    BulletWorld bullet;
    const std::vector<Query> queries = MakeQueries();
    btSphereShape sphere(kSphereRadius);
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    int overlapping = 0;
    for (auto _ : state)
        for (const Query& query : queries)
        {
            probe.setWorldTransform(
                btTransform(btQuaternion::getIdentity(), query.from - btVector3(0, 10, 0)));
            TouchedObjects touched;
            bullet.world.contactTest(&probe, touched);
            overlapping += static_cast<int>(touched.objects.size());
        }
    state.counters["shapes"] = PerQuery(state, overlapping);
}
} // namespace

BENCHMARK(BM_RaycastClosest_Kit);
BENCHMARK(BM_RaycastClosest_Bullet);
BENCHMARK(BM_RaycastAll_Kit);
BENCHMARK(BM_RaycastAll_Bullet);
BENCHMARK(BM_OverlapSphere_Kit);
BENCHMARK(BM_OverlapSphere_Bullet);
VEKTU_BENCHMARK_MAIN()
