// The kit's character controllers beside the sweeps a controller cannot do without, made with
// Bullet directly. A hundred characters of the engine's default size walk to and fro under
// gravity over a floor mesh of 1 m quads, each on a course of its own: open floor, a flight of
// three steps, or a wall at 45 degrees that they slide along into a corner. One iteration is a
// frame: every controller moves once. The raw side replays the paths the kit's controllers took,
// with one capsule sweep up by the step, one sideways and one down per move against a world of the
// same content; the ratio of a pair is the price of the kit's slides, filters, step rules and
// reports.
#include "Bench/Platform/PhysicsKit/KitBenchSupport.h"
#include "Bench/Support/BenchmarkMain.h"
#include "Platform/PhysicsKit/PhysicsKit.h"

#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>
#include <cmath>
#include <memory>
#include <vector>

namespace
{
const int kColumns = 10;
const int kRows = 10;
const float kColumnSpacing = 8.0f;
const float kRowSpacing = 3.0f;
const float kRadius = 0.3f;
const float kHeight = 1.4f;
const float kSkin = 0.08f;
const float kStepOffset = 0.3f;
const float kSlopeLimit = 0.7071068f;
const float kStandingY = kSkin + kRadius + kHeight * 0.5f;
const float kFrameTime = 1.0f / 60.0f;
const float kGravity = -9.81f;
const float kWalkSpeed = 2.0f;
// Frames walking one way before turning back.
const int kFramesPerLeg = 100;
const int kFramesPerCycle = 2 * kFramesPerLeg;
const uint32_t kEveryGroup = 0xFFFFFFFFu;
// The floor at y = 0: quads of 1 m, two triangles each, from x = -50 and z = -20.
const int kFloorColumns = 100;
const int kFloorRows = 40;

enum class Course
{
    Floor,
    Steps,
    Walls,
};

struct Box
{
    btVector3 centre;
    btVector3 halfExtents;
    btQuaternion rotation = btQuaternion::getIdentity();
};

btVector3 Start(int column, int row)
{
    return btVector3(column * kColumnSpacing - 40.0f, kStandingY, row * kRowSpacing - 15.0f);
}

// The static boxes in front of a character starting at start.
void AddCourse(Course course, const btVector3& start, std::vector<Box>* boxes)
{
    const float x = start.x();
    const float z = start.z();
    if (course == Course::Steps)
    {
        // Three steps of 0.2 from a metre ahead, the top one 1.6 deep.
        for (int step = 0; step < 3; ++step)
        {
            const float front = x + 1.0f + 0.8f * step;
            const float top = 0.2f * (step + 1);
            boxes->push_back(Box{btVector3((front + x + 4.0f) * 0.5f, top * 0.5f, z),
                                 btVector3((x + 4.0f - front) * 0.5f, top * 0.5f, 1.0f)});
        }
    }
    else if (course == Course::Walls)
    {
        // A wall across the way at 45 degrees, and one square to it where the slide ends.
        boxes->push_back(Box{btVector3(x + 2.0f, 1.0f, z - 0.2f), btVector3(1.2f, 1.0f, 0.1f),
                             btQuaternion(btVector3(0, 1, 0), SIMD_PI * 0.25f)});
        boxes->push_back(Box{btVector3(x + 2.9f, 1.0f, z - 0.6f), btVector3(0.1f, 1.0f, 0.8f)});
    }
}

std::vector<Box> CourseBoxes(Course course)
{
    std::vector<Box> boxes;
    for (int column = 0; column < kColumns; ++column)
        for (int row = 0; row < kRows; ++row)
            AddCourse(course, Start(column, row), &boxes);
    return boxes;
}

struct Floor
{
    std::vector<float> points;
    std::vector<uint32_t> triangles;
};

Floor MakeFloor()
{
    Floor floor;
    for (int z = 0; z <= kFloorRows; ++z)
        for (int x = 0; x <= kFloorColumns; ++x)
            floor.points.insert(floor.points.end(),
                                {x - kFloorColumns * 0.5f, 0.0f, z - kFloorRows * 0.5f});
    floor.triangles = GridTriangles(kFloorColumns, kFloorRows);
    return floor;
}

physicskit::Vec3 ToKit(const btVector3& v)
{
    return physicskit::Vec3{v.x(), v.y(), v.z()};
}

btVector3 FromKit(const physicskit::Vec3d& v)
{
    return btVector3(static_cast<btScalar>(v.x), static_cast<btScalar>(v.y),
                     static_cast<btScalar>(v.z));
}

// One controller's move of a frame.
struct MoveRecord
{
    btVector3 from;
    btVector3 displacement;
    btVector3 to;
};

// The kit's scene of the courses with a controller at the start of each.
class KitControllers
{
public:
    explicit KitControllers(Course course)
    {
        sdk = physicskit::Sdk::Create(physicskit::kPhysicsKitVersion, m_Memory, m_Sink);
        physicskit::SceneDescription sceneDescription;
        sceneDescription.gravity = physicskit::Vec3{0.0f, kGravity, 0.0f};
        scene = sdk->CreateScene(sceneDescription);
        const Floor floor = MakeFloor();
        physicskit::ShapeDescription mesh;
        mesh.kind = physicskit::kShapeTriangleMesh;
        mesh.triangleMesh = CookedTriangleMesh(*sdk, floor.points, floor.triangles, m_Sink);
        physicskit::ActorDescription floorActor;
        floorActor.shapes = &mesh;
        floorActor.shapeCount = 1;
        scene->CreateActor(floorActor);
        for (const Box& box : CourseBoxes(course))
        {
            physicskit::ShapeDescription shape;
            shape.halfExtents = ToKit(box.halfExtents);
            physicskit::ActorDescription actor;
            actor.pose.position = ToKit(box.centre);
            actor.pose.rotation = physicskit::Quat{box.rotation.x(), box.rotation.y(),
                                                   box.rotation.z(), box.rotation.w()};
            actor.shapes = &shape;
            actor.shapeCount = 1;
            scene->CreateActor(actor);
        }
        manager = physicskit::ControllerManager::Create(m_Memory);
        for (int column = 0; column < kColumns; ++column)
            for (int row = 0; row < kRows; ++row)
            {
                physicskit::CapsuleControllerDescription description;
                const btVector3 start = Start(column, row);
                description.position = physicskit::Vec3d{start.x(), start.y(), start.z()};
                description.radius = kRadius;
                description.height = kHeight;
                description.skinWidth = kSkin;
                description.stepOffset = kStepOffset;
                description.slopeLimit = kSlopeLimit;
                m_Controllers.push_back(manager->CreateController(*scene, description));
            }
        m_FallSpeeds.assign(m_Controllers.size(), 0.0f);
        scene->Simulate(0.0f);
        scene->FetchResults(true);
    }

    ~KitControllers()
    {
        manager->Release();
        sdk->Release();
    }

    // Every controller walks for a frame, along x and back every leg; the moves, when asked.
    // How many controllers ended on the ground.
    int Frame(int frame, std::vector<MoveRecord>* moves = nullptr)
    {
        const float way = (frame / kFramesPerLeg) % 2 == 0 ? 1.0f : -1.0f;
        int grounded = 0;
        for (size_t i = 0; i < m_Controllers.size(); ++i)
        {
            physicskit::CapsuleController& controller = *m_Controllers[i];
            m_FallSpeeds[i] += kGravity * kFrameTime;
            const btVector3 displacement(way * kWalkSpeed * kFrameTime,
                                         m_FallSpeeds[i] * kFrameTime, 0.0f);
            const btVector3 from = FromKit(controller.GetDebugPosition());
            const uint32_t flags = controller.Move(ToKit(displacement), kEveryGroup, 0.0f, 1.0f);
            if ((flags & physicskit::kControllerCollisionDown) != 0)
            {
                m_FallSpeeds[i] = 0.0f;
                ++grounded;
            }
            if (moves != nullptr)
                moves->push_back(
                    MoveRecord{from, displacement, FromKit(controller.GetDebugPosition())});
        }
        manager->UpdateControllers();
        return grounded;
    }

    physicskit::Sdk* sdk = nullptr;
    physicskit::Scene* scene = nullptr;
    physicskit::ControllerManager* manager = nullptr;

private:
    SystemMemory m_Memory;
    QuietSink m_Sink;
    std::vector<physicskit::CapsuleController*> m_Controllers;
    std::vector<float> m_FallSpeeds;
};

// The capsule's nearest hit on anything but its own object.
struct NearestOther : public btCollisionWorld::ClosestConvexResultCallback
{
    explicit NearestOther(const btCollisionObject* own)
        : btCollisionWorld::ClosestConvexResultCallback(btVector3(0, 0, 0), btVector3(0, 0, 0))
        , m_Own(own)
    {
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        return proxy->m_clientObject != m_Own &&
               btCollisionWorld::ClosestConvexResultCallback::needsCollision(proxy);
    }

private:
    const btCollisionObject* m_Own;
};

// The same courses of plain collision objects, with a capsule object for every character.
class BulletControllers
{
public:
    explicit BulletControllers(Course course)
        : m_Dispatcher(&m_Configuration)
        , m_Capsule(kRadius, kHeight)
        , m_Floor(MakeFloor())
        , m_FloorArrays(static_cast<int>(m_Floor.triangles.size() / 3),
                        reinterpret_cast<int*>(m_Floor.triangles.data()), 3 * sizeof(uint32_t),
                        static_cast<int>(m_Floor.points.size() / 3), m_Floor.points.data(),
                        3 * sizeof(float))
        , m_FloorMesh(&m_FloorArrays, true, true)
        , m_World(&m_Dispatcher, &m_Broadphase, &m_Configuration)
    {
        Add(&m_FloorMesh, btTransform::getIdentity());
        for (const Box& box : CourseBoxes(course))
        {
            m_Boxes.emplace_back(new btBoxShape(box.halfExtents));
            Add(m_Boxes.back().get(), btTransform(box.rotation, box.centre));
        }
        for (int column = 0; column < kColumns; ++column)
            for (int row = 0; row < kRows; ++row)
                m_Characters.push_back(
                    Add(&m_Capsule, btTransform(btQuaternion::getIdentity(), Start(column, row))));
        m_World.updateAabbs();
    }

    ~BulletControllers()
    {
        for (const std::unique_ptr<btCollisionObject>& object : m_Objects)
            m_World.removeCollisionObject(object.get());
    }

    // Each character's sweeps of the move the kit made in this frame, then its capsule object
    // goes where the kit's went. How many of the down sweeps hit.
    int Frame(const std::vector<MoveRecord>& path, int frame)
    {
        int landed = 0;
        const size_t first = static_cast<size_t>(frame % kFramesPerCycle) * m_Characters.size();
        for (size_t i = 0; i < m_Characters.size(); ++i)
        {
            const MoveRecord& move = path[first + i];
            btCollisionObject* own = m_Characters[i];
            const btVector3 up(0, kStepOffset + kSkin, 0);
            const btVector3 raised = Sweep(own, move.from, move.from + up);
            const btVector3 sideways(move.displacement.x(), 0.0f, move.displacement.z());
            const btVector3 reach = sideways + sideways.normalized() * kSkin;
            const btVector3 across = Sweep(own, raised, raised + reach);
            const btVector3 down(0, move.displacement.y() - 2.0f * kStepOffset - kSkin, 0);
            landed += Sweep(own, across, across + down) != across + down;
            own->setWorldTransform(btTransform(btQuaternion::getIdentity(), move.to));
            m_World.updateSingleAabb(own);
        }
        return landed;
    }

private:
    btCollisionObject* Add(btCollisionShape* shape, const btTransform& transform)
    {
        m_Objects.emplace_back(new btCollisionObject());
        m_Objects.back()->setCollisionShape(shape);
        m_Objects.back()->setWorldTransform(transform);
        m_World.addCollisionObject(m_Objects.back().get());
        return m_Objects.back().get();
    }

    // Where the capsule stops going from one centre to the other.
    btVector3 Sweep(const btCollisionObject* own, const btVector3& from, const btVector3& to)
    {
        NearestOther nearest(own);
        m_World.convexSweepTest(&m_Capsule, btTransform(btQuaternion::getIdentity(), from),
                                btTransform(btQuaternion::getIdentity(), to), nearest);
        return from.lerp(to, nearest.m_closestHitFraction);
    }

    btDefaultCollisionConfiguration m_Configuration;
    btCollisionDispatcher m_Dispatcher;
    btDbvtBroadphase m_Broadphase;
    btCapsuleShape m_Capsule;
    Floor m_Floor;
    btTriangleIndexVertexArray m_FloorArrays;
    btBvhTriangleMeshShape m_FloorMesh;
    std::vector<std::unique_ptr<btBoxShape>> m_Boxes;
    std::vector<std::unique_ptr<btCollisionObject>> m_Objects;
    std::vector<btCollisionObject*> m_Characters;
    btCollisionWorld m_World;
};

void RunKit(benchmark::State& state, Course course)
{
    KitControllers kit(course);
    int frame = 0;
    int grounded = 0;
    for (auto _ : state)
        grounded += kit.Frame(frame++);
    state.SetItemsProcessed(state.iterations() * kColumns * kRows);
    state.counters["grounded"] = benchmark::Counter(grounded, benchmark::Counter::kAvgIterations);
}

void RunBullet(benchmark::State& state, Course course)
{
    std::vector<MoveRecord> path;
    {
        KitControllers kit(course);
        for (int frame = 0; frame < kFramesPerCycle; ++frame)
            kit.Frame(frame, &path);
    }
    BulletControllers bullet(course);
    int frame = 0;
    int landed = 0;
    for (auto _ : state)
        landed += bullet.Frame(path, frame++);
    state.SetItemsProcessed(state.iterations() * kColumns * kRows);
    state.counters["grounded"] = benchmark::Counter(landed, benchmark::Counter::kAvgIterations);
}

void BM_ControllerFloor_Kit(benchmark::State& state)
{
    RunKit(state, Course::Floor);
}

void BM_ControllerFloor_Bullet(benchmark::State& state)
{
    RunBullet(state, Course::Floor);
}

void BM_ControllerSteps_Kit(benchmark::State& state)
{
    RunKit(state, Course::Steps);
}

void BM_ControllerSteps_Bullet(benchmark::State& state)
{
    RunBullet(state, Course::Steps);
}

void BM_ControllerWalls_Kit(benchmark::State& state)
{
    RunKit(state, Course::Walls);
}

void BM_ControllerWalls_Bullet(benchmark::State& state)
{
    RunBullet(state, Course::Walls);
}
} // namespace

BENCHMARK(BM_ControllerFloor_Kit);
BENCHMARK(BM_ControllerFloor_Bullet);
BENCHMARK(BM_ControllerSteps_Kit);
BENCHMARK(BM_ControllerSteps_Bullet);
BENCHMARK(BM_ControllerWalls_Kit);
BENCHMARK(BM_ControllerWalls_Bullet);
VEKTU_BENCHMARK_MAIN()
