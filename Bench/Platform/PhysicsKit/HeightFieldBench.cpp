// Rays against a 513 x 513 height field through the physics kit's scene beside the same rays
// against Bullet's height-field shape in a plain collision world. Both hold the same samples at
// the same place, and their hit points are compared before either is timed, so the ratio of the
// pair is the price of the kit's layer.
#include "Bench/Platform/PhysicsKit/KitBenchSupport.h"
#include "Bench/Support/BenchmarkMain.h"
#include "Platform/PhysicsKit/PhysicsKit.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace
{
// Two deterministic generators, one for raw samples and one for rays, feed both sides, so every
// call works on equal data. Each field class builds its whole world in its constructor and answers
// a ray through a Cast of the same form, which lets one template collect hits from either. A
// benchmark first asks for the comparison, worked out once and remembered, then makes its own
// field and casts the full ray list in each iteration. Setup stays outside the timed loop.
const int kSide = 513;
const float kSpacing = 1.0f;
// Turns a raw sample into world height: 32766 becomes 60, and 16000 becomes about 29.3.
const float kHeightScale = 60.0f / 32766.0f;
const int kRays = 10000;
const float kRayLength = 400.0f;

// Rolling hills, row r along x and column c along z.
std::vector<int16_t> Heights()
{
    // Samples stay within 4000 to 28000, so the cast to int16_t cannot overflow. Scaled, the hills
    // lie between about 7.3 and 51.3, below the height of 80 where the rays start.
    std::vector<int16_t> heights(size_t(kSide) * kSide);
    for (int r = 0; r < kSide; ++r)
        for (int c = 0; c < kSide; ++c)
            heights[size_t(r) * kSide + c] =
                int16_t(16000 + 12000 * std::sin(r * 0.031f) * std::cos(c * 0.027f));
    return heights;
}

struct Ray
{
    btVector3 from;
    // Must be of unit length, since Bullet's side multiplies it by kRayLength to find the ray's
    // end.
    btVector3 direction;
};

// Half straight down, half slanted, all starting above the field.
std::vector<Ray> Rays()
{
    // The fixed seed makes each call return the same list, which the comparison and both
    // benchmarks rely on.
    std::mt19937 random(11);
    // Starts lie from 10 to 502 on a field that spans 0 to 512. A slanted ray can drift about 52
    // along x before it reaches the lowest ground, so one that starts near the far edge may miss.
    std::uniform_real_distribution<float> across(10.0f, float(kSide - 11) * kSpacing);
    std::vector<Ray> rays;
    for (int i = 0; i < kRays; ++i)
    {
        const btVector3 from(across(random), 80.0f, across(random));
        const btVector3 direction =
            i % 2 == 0 ? btVector3(0, -1, 0) : btVector3(0.5f, -0.7f, 0.3f).normalized();
        rays.push_back(Ray{from, direction});
    }
    return rays;
}

physicskit::Vec3 ToKit(const btVector3& v)
{
    return physicskit::Vec3{v.x(), v.y(), v.z()};
}

class KitField
{
public:
    explicit KitField(const std::vector<int16_t>& heights)
    {
        sdk = physicskit::Sdk::Create(physicskit::kPhysicsKitVersion, m_Memory, m_Sink);
        scene = sdk->CreateScene(physicskit::SceneDescription());
        // Keeps the row-major order of Heights(), so the index needs no change here, unlike on
        // Bullet's side.
        std::vector<physicskit::HeightFieldSample> samples(heights.size());
        for (size_t i = 0; i < heights.size(); ++i)
            samples[i] = physicskit::HeightFieldSample{heights[i], 0x80, 0};
        physicskit::HeightFieldDescription description;
        description.rows = kSide;
        description.columns = kSide;
        description.samples = samples.data();
        physicskit::ShapeDescription shape;
        shape.kind = physicskit::kShapeHeightField;
        shape.heightField = sdk->CreateHeightField(description);
        shape.heightScale = kHeightScale;
        shape.rowScale = kSpacing;
        shape.columnScale = kSpacing;
        physicskit::ActorDescription actor;
        actor.shapes = &shape;
        actor.shapeCount = 1;
        scene->CreateActor(actor);
        scene->Simulate(0.0f);
        scene->FetchResults(true);
    }
    // Runs before the members are destroyed, so the memory callbacks and the sink still exist
    // while the SDK shuts down.
    ~KitField() { sdk->Release(); }

    // On a miss, returns false and leaves point unwritten.
    bool Cast(const Ray& ray, btVector3* point) const
    {
        physicskit::RaycastHit hit;
        if (scene->RaycastClosestShape(ToKit(ray.from), ToKit(ray.direction),
                                       physicskit::kAllShapes, &hit, 0xFFFFFFFFu,
                                       kRayLength) == nullptr)
            return false;
        *point = btVector3(hit.point.x, hit.point.y, hit.point.z);
        return true;
    }

    physicskit::Sdk* sdk = nullptr;
    physicskit::Scene* scene = nullptr;

private:
    SystemMemory m_Memory;
    QuietSink m_Sink;
};

// The same field as Bullet takes it: samples column-major, centred on its bounds, placed so that
// sample (0, 0) at height 0 is at the origin.
class BulletField
{
public:
    explicit BulletField(const std::vector<int16_t>& heights)
        : m_Dispatcher(&m_Configuration)
        , world(&m_Dispatcher, &m_Broadphase, &m_Configuration)
        , m_Heights(heights.size())
    {
        // Reads the first sample, so heights must not be empty.
        int16_t lowest = heights[0], highest = heights[0];
        for (int r = 0; r < kSide; ++r)
            for (int c = 0; c < kSide; ++c)
            {
                const int16_t h = heights[size_t(r) * kSide + c];
                // Transposes, because Bullet's x index runs fastest: row 2, column 3 moves from 2
                // * 513 + 3 = 1029 to 3 * 513 + 2 = 1541.
                m_Heights[size_t(c) * kSide + r] = h;
                lowest = std::min(lowest, h);
                highest = std::max(highest, h);
            }
        // The shape keeps a pointer to m_Heights rather than a copy, so the vector must be filled
        // first and never resized afterwards. The lowest and highest samples set the shape's
        // vertical bounds, which Bullet centres on its origin.
        m_Shape = std::make_unique<btHeightfieldTerrainShape>(kSide, kSide, m_Heights.data(), 1.0f,
                                                              btScalar(lowest), btScalar(highest),
                                                              1, PHY_SHORT, true);
        m_Shape->setLocalScaling(btVector3(kSpacing, kHeightScale, kSpacing));
        // Reads the samples to store height ranges for blocks of the field, which lets a ray skip
        // blocks it passes over.
        m_Shape->buildAccelerator();
        m_Object.setCollisionShape(m_Shape.get());
        // Undoes Bullet's centring: x and z shift by 0.5 * 512 = 256, and y by the scaled middle
        // of the height range.
        const btVector3 centre(0.5f * (kSide - 1) * kSpacing,
                               0.5f * (float(lowest) + float(highest)) * kHeightScale,
                               0.5f * (kSide - 1) * kSpacing);
        m_Object.setWorldTransform(btTransform(btQuaternion::getIdentity(), centre));
        world.addCollisionObject(&m_Object);
        world.updateAabbs();
    }
    // The object is destroyed before the world, whose own destructor would otherwise still reach
    // for it.
    ~BulletField() { world.removeCollisionObject(&m_Object); }

    bool Cast(const Ray& ray, btVector3* point)
    {
        const btVector3 to = ray.from + ray.direction * kRayLength;
        btCollisionWorld::ClosestRayResultCallback closest(ray.from, to);
        world.rayTest(ray.from, to, closest);
        if (!closest.hasHit())
            return false;
        *point = closest.m_hitPointWorld;
        return true;
    }

private:
    btDefaultCollisionConfiguration m_Configuration;
    btCollisionDispatcher m_Dispatcher;
    btDbvtBroadphase m_Broadphase;

public:
    // Declared between the private parts because members are built in declaration order: the world
    // needs the dispatcher, broadphase and configuration ready before it and alive until it is
    // gone.
    btCollisionWorld world;

private:
    std::vector<int16_t> m_Heights;
    std::unique_ptr<btHeightfieldTerrainShape> m_Shape;
    btCollisionObject m_Object;
};

struct Hit
{
    bool hit = false;
    btVector3 point{0, 0, 0};
};

// Takes the field by non-const reference because BulletField's Cast is not const. A missed ray
// keeps the default point.
template <class Field>
std::vector<Hit> HitsOf(Field& field, const std::vector<Ray>& rays)
{
    std::vector<Hit> hits(rays.size());
    for (size_t i = 0; i < rays.size(); ++i)
        hits[i].hit = field.Cast(rays[i], &hits[i].point);
    return hits;
}

// Both sides hit the same points, or neither is timed. The kit serves Bullet's memory while it
// runs, so the two worlds never live at once.
bool PairAgrees()
{
    // A static local, so the comparison runs once per process however often the benchmarks are
    // entered.
    static const bool agrees = []
    {
        const std::vector<int16_t> heights = Heights();
        const std::vector<Ray> rays = Rays();
        std::vector<Hit> expected;
        {
            // The inner scope destroys Bullet's world before the kit starts; only the hits outlive
            // it.
            BulletField bullet(heights);
            expected = HitsOf(bullet, rays);
        }
        KitField kit(heights);
        const std::vector<Hit> got = HitsOf(kit, rays);
        // Hit flags must match exactly, while points may differ by up to 0.01 units and are
        // compared only where both sides hit.
        for (size_t i = 0; i < rays.size(); ++i)
            if (got[i].hit != expected[i].hit ||
                (got[i].hit && (got[i].point - expected[i].point).length() > 1e-2f))
                return false;
        return true;
    }();
    return agrees;
}

void BM_TerrainRaycast_Kit(benchmark::State& state)
{
    // Asked before this function makes its own field, since the comparison builds and destroys
    // both worlds.
    if (!PairAgrees())
    {
        state.SkipWithError("the kit's and Bullet's hit points disagree");
        return;
    }
    KitField kit(Heights());
    const std::vector<Ray> rays = Rays();
    int hits = 0;
    for (auto _ : state)
        for (const Ray& ray : rays)
        {
            btVector3 point;
            hits += kit.Cast(ray, &point);
        }
    // Averaged over iterations, this gives hits per pass of 10000 rays, so the pair should report
    // equal counts.
    state.counters["hits"] = benchmark::Counter(hits, benchmark::Counter::kAvgIterations);
}

void BM_TerrainRaycast_Bullet(benchmark::State& state)
{
    // The order matters more here: a Bullet field made first would be alive while the comparison
    // runs the kit.
    if (!PairAgrees())
    {
        state.SkipWithError("the kit's and Bullet's hit points disagree");
        return;
    }
    BulletField bullet(Heights());
    const std::vector<Ray> rays = Rays();
    int hits = 0;
    for (auto _ : state)
        for (const Ray& ray : rays)
        {
            btVector3 point;
            hits += bullet.Cast(ray, &point);
        }
    state.counters["hits"] = benchmark::Counter(hits, benchmark::Counter::kAvgIterations);
}
} // namespace

// The time shown covers all 10000 rays, so 5 ms would mean 0.5 microseconds a ray.
BENCHMARK(BM_TerrainRaycast_Kit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TerrainRaycast_Bullet)->Unit(benchmark::kMillisecond);
VEKTU_BENCHMARK_MAIN()
