#pragma once

#include "Platform/PhysicsKit/PhysicsKit.h"

#include <algorithm>
#include <btBulletDynamicsCommon.h>
#include <cstdint>
#include <cstdlib>
#include <memory>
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

// A raw body's shape as the kit must make an actor's, since an actor can gain shapes: a compound
// with a tree of its children, holding the body's own box. The shapes join those kept.
inline btCompoundShape* ActorLikeBox(std::vector<std::unique_ptr<btCollisionShape>>& kept,
                                     const btVector3& halfExtents)
{
    btCollisionShape* box = kept.emplace_back(new btBoxShape(halfExtents)).get();
    auto* compound = new btCompoundShape(true, 1);
    kept.emplace_back(compound);
    compound->addChildShape(btTransform::getIdentity(), box);
    return compound;
}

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

// Bullet's contacts: a friction of 0.5 a body, multiplied for a pair, no bounce, and every
// penetration pushed apart. The kit's default material has no friction, and its SDK lets contacts
// sink in by 0.025 unpushed, in which a pile four boxes high falls; the step pairs give the kit
// Bullet's contacts, so that both sides simulate the same boxes.
inline void UseBulletsContacts(physicskit::Sdk& sdk, physicskit::Scene& scene)
{
    sdk.SetParameter(physicskit::kParameterMinPenetration, 0.0f);
    physicskit::Material* material = scene.GetMaterialFromIndex(0);
    material->SetStaticFriction(0.5f);
    material->SetDynamicFriction(0.5f);
    material->SetFrictionCombine(physicskit::kCombineMultiply);
}

// The bytes of a cooked mesh on their way from the cooking to the kit.
class CookedBytes : public physicskit::ByteStream
{
public:
    bool ReadBuffer(void* destination, uint32_t size) override
    {
        if (m_Bytes.size() - m_Read < size)
            return false;
        std::copy(m_Bytes.begin() + static_cast<std::ptrdiff_t>(m_Read),
                  m_Bytes.begin() + static_cast<std::ptrdiff_t>(m_Read + size),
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

// The index triples of a grid of quads, two triangles each, over (columns + 1) x (rows + 1)
// points numbered row by row.
inline std::vector<uint32_t> GridTriangles(uint32_t columns, uint32_t rows)
{
    std::vector<uint32_t> triangles;
    const uint32_t row = columns + 1;
    for (uint32_t z = 0; z < rows; ++z)
        for (uint32_t x = 0; x < columns; ++x)
        {
            const uint32_t corner = z * row + x;
            triangles.insert(triangles.end(), {corner, corner + row, corner + 1});
            triangles.insert(triangles.end(), {corner + 1, corner + row, corner + row + 1});
        }
    return triangles;
}

// The kit's triangle mesh of the points (x, y, z each) and index triples, cooked on the way.
inline physicskit::TriangleMesh* CookedTriangleMesh(physicskit::Sdk& sdk,
                                                    const std::vector<float>& points,
                                                    const std::vector<uint32_t>& triangles,
                                                    physicskit::MessageSink& messages)
{
    physicskit::TriangleMeshDescription description;
    description.vertexCount = static_cast<uint32_t>(points.size() / 3);
    description.triangleCount = static_cast<uint32_t>(triangles.size() / 3);
    description.points = points.data();
    description.triangles = triangles.data();
    CookedBytes stream;
    physicskit::InitCooking(physicskit::kCookedFormatVersion, &messages);
    physicskit::CookTriangleMesh(description, stream);
    physicskit::CloseCooking();
    return sdk.CreateTriangleMesh(stream);
}
