#pragma once

#include "Platform/PhysicsKit/KitMath.h"

#include <cstdint>

namespace physicskit
{
class Shape;
struct RaycastHit;

// Which actors' shapes a scene query looks at.
enum ShapesType
{
    kStaticShapes = 1,
    kDynamicShapes = 2,
    kAllShapes = 3,
};

// The flags of a sweep.
enum SweepFlag : uint32_t
{
    kSweepStatics = 1,
    kSweepDynamics = 2,
    // Every shape the volume meets, each once at its first touch; else only the first touch of
    // all.
    kSweepAllHits = 8,
};

// The most hits the engine asks of one sweep.
constexpr int kMaxSweepHits = 128;

// Where a swept volume first touched a shape: t is the share of the motion travelled (0 to 1).
// The face index is the triangle's on a triangle mesh and 0 on other shapes.
struct SweepHit
{
    Vec3 point;
    Vec3 normal;
    uint32_t faceIndex = 0;
    float t = 0.0f;
    Shape* shape = nullptr;
};

// Receives each hit of a ray that collects all of them; false stops the ray.
class RaycastReport
{
public:
    virtual bool OnHit(const RaycastHit& hit, Shape& shape) = 0;

protected:
    ~RaycastReport() = default;
};

// Receives the shapes an overlap query found, in runs; false stops the query.
class ShapesReport
{
public:
    virtual bool OnEvent(int count, Shape* const* shapes) = 0;

protected:
    ~ShapesReport() = default;
};
} // namespace physicskit
