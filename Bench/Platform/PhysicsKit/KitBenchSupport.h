#pragma once

#include "Platform/PhysicsKit/PhysicsKit.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

// What the physics kit's benchmarks start the kit with: the system's memory and no messages.
class SystemMemory : public physicskit::MemoryCallbacks
{
public:
    void* Allocate(size_t size) override
    {
        return std::aligned_alloc(16, (size + 15) & ~size_t(15));
    }
    void* Reallocate(void* memory, size_t size) override { return std::realloc(memory, size); }
    void Free(void* memory) override { std::free(memory); }
};

class QuietSink : public physicskit::MessageSink
{
public:
    void ReportError(int, const char*, const char*, int) override {}
    void ReportAssertViolation(const char*, const char*, int) override {}
    void Print(const char*) override {}
};

// A scene under earth's gravity with a 200 x 200 ground box whose top is at y = 0.
inline physicskit::Scene* CreateSceneOnGround(physicskit::Sdk& sdk, float maxTimestep)
{
    physicskit::SceneDescription description;
    description.gravity = physicskit::Vec3{0.0f, -9.81f, 0.0f};
    description.maxTimestep = maxTimestep;
    physicskit::Scene* scene = sdk.CreateScene(description);
    physicskit::ShapeDescription ground;
    ground.halfExtents = physicskit::Vec3{100.0f, 0.5f, 100.0f};
    physicskit::ActorDescription groundActor;
    groundActor.pose.position.y = -0.5f;
    groundActor.shapes = &ground;
    groundActor.shapeCount = 1;
    scene->CreateActor(groundActor);
    return scene;
}

// The kit's triangle mesh of the points (x, y, z each) and index triples, cooked on the way.
inline physicskit::TriangleMesh* CookedTriangleMesh(physicskit::Sdk& sdk,
                                                    const std::vector<float>& points,
                                                    const std::vector<uint32_t>& triangles,
                                                    physicskit::MessageSink& messages)
{
    class Stream : public physicskit::ByteStream
    {
    public:
        bool ReadBuffer(void* destination, uint32_t size) override
        {
            if (m_Read + size > m_Bytes.size())
                return false;
            std::copy(m_Bytes.begin() + m_Read, m_Bytes.begin() + m_Read + size,
                      static_cast<uint8_t*>(destination));
            m_Read += size;
            return true;
        }
        void StoreBuffer(const void* source, uint32_t size) override
        {
            const uint8_t* bytes = static_cast<const uint8_t*>(source);
            m_Bytes.insert(m_Bytes.end(), bytes, bytes + size);
        }

    private:
        std::vector<uint8_t> m_Bytes;
        size_t m_Read = 0;
    };

    physicskit::TriangleMeshDescription description;
    description.vertexCount = static_cast<uint32_t>(points.size() / 3);
    description.triangleCount = static_cast<uint32_t>(triangles.size() / 3);
    description.points = points.data();
    description.triangles = triangles.data();
    Stream stream;
    physicskit::InitCooking(physicskit::kCookedFormatVersion, &messages);
    physicskit::CookTriangleMesh(description, stream);
    physicskit::CloseCooking();
    return sdk.CreateTriangleMesh(stream);
}
