#pragma once

#include "Platform/PhysicsKit/PhysicsKit.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

// The values the kit's tests hand in where a number makes no sense, and the angle they turn by.
inline constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
inline constexpr float kInfinity = std::numeric_limits<float>::infinity();
inline constexpr float kPi = 3.14159265f;

// Memory callbacks that count what they hand out and check that every block comes back to them.
class CountingMemory : public physicskit::MemoryCallbacks
{
public:
    void* Allocate(size_t size) override;
    void* Reallocate(void* memory, size_t size) override;
    void Free(void* memory) override;
    size_t GetLiveBlocks();
    size_t GetAllocations();
    // Blocks freed here that this object never handed out.
    size_t GetStrangers();

private:
    std::mutex m_Mutex;
    std::unordered_map<void*, size_t> m_Live;
    size_t m_Allocations = 0;
    size_t m_Strangers = 0;
};

// Keeps every message of the kit.
class RecordingSink : public physicskit::MessageSink
{
public:
    struct Report
    {
        int code;
        std::string message;
        std::string file;
    };

    void ReportError(int code, const char* message, const char* file, int line) override;
    void ReportAssertViolation(const char* message, const char* file, int line) override;
    void Print(const char* message) override;

    std::vector<Report> errors;
    std::vector<std::string> assertions;
    std::vector<std::string> prints;

    // Whether an error of the code was reported whose text holds the words.
    bool HasError(int code, const std::string& words = std::string()) const;
    void Clear();
};

// A stream over a byte vector: stores append, reads go forward from the start.
class VectorStream : public physicskit::ByteStream
{
public:
    VectorStream() = default;
    explicit VectorStream(std::vector<uint8_t> bytes)
        : bytes(std::move(bytes))
    {
    }
    bool ReadBuffer(void* destination, uint32_t size) override;
    void StoreBuffer(const void* source, uint32_t size) override;

    std::vector<uint8_t> bytes;
    size_t readPosition = 0;
};

// A running SDK with cooking and one scene of gravity (0, -9.81, 0), stepped at 0.02 s.
class KitTest : public testing::Test
{
protected:
    static constexpr float kStep = 0.02f;
    static constexpr float kGravity = -9.81f;

    void SetUp() override;
    void TearDown() override;

    physicskit::Actor* AddGround(int group = 0, int materialIndex = 0, float halfSize = 50.0f);
    // A dynamic actor of one shape.
    physicskit::Actor* AddBody(const physicskit::Vec3& position,
                               const physicskit::ShapeDescription& shape);
    physicskit::Actor* AddBox(const physicskit::Vec3& position, const physicskit::Vec3& halfExtents,
                              int group = 0, int materialIndex = 0);
    physicskit::Actor* AddSphere(const physicskit::Vec3& position, float radius, int group = 0,
                                 int materialIndex = 0);
    physicskit::Material* AddMaterial(float dynamicFriction, float staticFriction,
                                      float restitution, int combine = physicskit::kCombineAverage);
    // Steps the scene the number of fixed steps, fetching each.
    void Run(int steps);
    void RunSeconds(float seconds) { Run(static_cast<int>(seconds / kStep + 0.5f)); }

    static CountingMemory& Memory();
    RecordingSink sink;
    physicskit::Sdk* sdk = nullptr;
    physicskit::Scene* scene = nullptr;
};

// Two triangles of a square in the plane y = 0 over x and z from -10 to 10: the first where
// x > z, the second where x < z.
physicskit::TriangleMeshDescription Square();

physicskit::Vec3 operator-(const physicskit::Vec3& a, const physicskit::Vec3& b);
float Length(const physicskit::Vec3& v);
// A rotation about y by the angle in radians.
physicskit::Quat RotationY(float radians);
// A box shape of those half extents in the collision group.
physicskit::ShapeDescription BoxShape(const physicskit::Vec3& halfExtents, int group = 0);
