/*
 * Gives the kit's tests their memory, message sink, byte stream and a fixture with a running SDK.
 * SetUp hands the counting memory and the sink to the SDK, opens cooking, creates the scene and
 * clears the sink, so a test starts without messages from the start-up. A test then adds actors
 * and materials and steps the scene through Run. The memory is one object for the whole process,
 * so its counts carry over between tests, while each fixture has its own sink.
 */
#include "Tests/Platform/PhysicsKit/KitTestSupport.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

using namespace physicskit;

void* CountingMemory::Allocate(size_t size)
{
    // aligned_alloc wants a multiple of the alignment, so 20 bytes become 35 & ~15 = 32. The map
    // keeps the 20 asked for, which tells Reallocate how much to copy.
    void* block = std::aligned_alloc(16, (size + 15) & ~size_t(15));
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Live[block] = size;
    ++m_Allocations;
    return block;
}

void* CountingMemory::Reallocate(void* memory, size_t size)
{
    // Allocate and Free lock the mutex themselves and it is not recursive, so the lock here may
    // span only the lookup. The old block stays live until its bytes are copied.
    void* moved = Allocate(size);
    size_t old;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        old = m_Live[memory];
    }
    memcpy(moved, memory, old < size ? old : size);
    Free(memory);
    return moved;
}

void CountingMemory::Free(void* memory)
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        // The entry goes before the memory does: once freed, the address could be handed to
        // another thread, and a late erase would drop that thread's new entry. A pointer not in
        // the map never reaches std::free.
        if (m_Live.erase(memory) == 0)
        {
            ++m_Strangers;
            return;
        }
    }
    std::free(memory);
}

size_t CountingMemory::GetLiveBlocks()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Live.size();
}

size_t CountingMemory::GetAllocations()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Allocations;
}

size_t CountingMemory::GetStrangers()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Strangers;
}

void RecordingSink::ReportError(int code, const char* message, const char* file, int)
{
    errors.push_back({code, message, file});
}

void RecordingSink::ReportAssertViolation(const char* message, const char*, int)
{
    assertions.push_back(message);
}

void RecordingSink::Print(const char* message)
{
    prints.push_back(message);
}

bool RecordingSink::HasError(int code, const std::string& words) const
{
    for (const Report& report : errors)
        if (report.code == code && report.message.find(words) != std::string::npos)
            return true;
    return false;
}

void RecordingSink::Clear()
{
    errors.clear();
    assertions.clear();
    prints.clear();
}

bool VectorStream::ReadBuffer(void* destination, uint32_t size)
{
    // Comparing with what is left avoids a sum that could wrap. With 10 bytes stored and 8 read, a
    // request for 4 fails, copies nothing and leaves the position at 8.
    if (size > bytes.size() - readPosition)
        return false;
    memcpy(destination, bytes.data() + readPosition, size);
    readPosition += size;
    return true;
}

void VectorStream::StoreBuffer(const void* source, uint32_t size)
{
    const uint8_t* from = static_cast<const uint8_t*>(source);
    bytes.insert(bytes.end(), from, from + size);
}

CountingMemory& KitTest::Memory()
{
    static CountingMemory memory;
    return memory;
}

void KitTest::SetUp()
{
    sdk = Sdk::Create(kPhysicsKitVersion, Memory(), sink);
    ASSERT_NE(sdk, nullptr);
    ASSERT_TRUE(InitCooking(kCookedFormatVersion, &sink));
    SceneDescription description;
    description.gravity = Vec3{0.0f, kGravity, 0.0f};
    description.maxTimestep = 1.0f;
    scene = sdk->CreateScene(description);
    ASSERT_NE(scene, nullptr);
    sink.Clear();
}

void KitTest::TearDown()
{
    // gtest calls TearDown even when an assertion ended SetUp early, so the SDK may still be null
    // below.
    CloseCooking();
    if (sdk != nullptr)
        sdk->Release();
}

Actor* KitTest::AddGround(int group, int materialIndex, float halfSize)
{
    ShapeDescription shape;
    shape.halfExtents = Vec3{halfSize, 0.5f, halfSize};
    shape.group = group;
    shape.materialIndex = materialIndex;
    ActorDescription actor;
    // With a half height of 0.5 this puts the top of the ground at y = 0.
    actor.pose.position = Vec3{0.0f, -0.5f, 0.0f};
    actor.shapes = &shape;
    actor.shapeCount = 1;
    return scene->CreateActor(actor);
}

Actor* KitTest::AddBody(const Vec3& position, const ShapeDescription& shape)
{
    ActorDescription actor;
    actor.dynamic = true;
    actor.pose.position = position;
    actor.shapes = &shape;
    actor.shapeCount = 1;
    return scene->CreateActor(actor);
}

Actor* KitTest::AddBox(const Vec3& position, const Vec3& halfExtents, int group, int materialIndex)
{
    ShapeDescription shape;
    shape.halfExtents = halfExtents;
    shape.group = group;
    shape.materialIndex = materialIndex;
    return AddBody(position, shape);
}

Actor* KitTest::AddSphere(const Vec3& position, float radius, int group, int materialIndex)
{
    ShapeDescription shape;
    shape.kind = kShapeSphere;
    shape.radius = radius;
    shape.group = group;
    shape.materialIndex = materialIndex;
    return AddBody(position, shape);
}

Material* KitTest::AddMaterial(float dynamicFriction, float staticFriction, float restitution,
                               int combine)
{
    MaterialDescription description;
    description.dynamicFriction = dynamicFriction;
    description.staticFriction = staticFriction;
    description.restitution = restitution;
    description.frictionCombine = combine;
    description.restitutionCombine = combine;
    return scene->CreateMaterial(description);
}

void KitTest::Run(int steps)
{
    for (int i = 0; i < steps; ++i)
    {
        ASSERT_TRUE(scene->Simulate(kStep));
        scene->FlushStream();
        ASSERT_TRUE(scene->FetchResults(true));
    }
}

TriangleMeshDescription Square()
{
    // The description only points at these arrays, so they are static to outlive the return.
    static const float kCorners[] = {-10.0f, 0.0f, -10.0f, 10.0f,  0.0f, -10.0f,
                                     10.0f,  0.0f, 10.0f,  -10.0f, 0.0f, 10.0f};
    static const uint32_t kTriangles[] = {0, 2, 1, 0, 3, 2};
    TriangleMeshDescription description;
    description.vertexCount = 4;
    description.triangleCount = 2;
    description.points = kCorners;
    description.triangles = kTriangles;
    return description;
}

Vec3 operator-(const Vec3& a, const Vec3& b)
{
    return Vec3{a.x - b.x, a.y - b.y, a.z - b.z};
}

float Length(const Vec3& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

Quat RotationY(float radians)
{
    // A quaternion holds half the angle: a quarter turn gives y = w = 0.707 and takes +x to -z.
    return Quat{0.0f, std::sin(radians * 0.5f), 0.0f, std::cos(radians * 0.5f)};
}

physicskit::ShapeDescription BoxShape(const physicskit::Vec3& halfExtents, int group)
{
    physicskit::ShapeDescription shape;
    shape.halfExtents = halfExtents;
    shape.group = group;
    return shape;
}
