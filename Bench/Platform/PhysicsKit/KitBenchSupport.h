#pragma once

#include "Platform/PhysicsKit/PhysicsKit.h"

#include <cstdlib>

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
