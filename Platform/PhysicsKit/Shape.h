#pragma once

#include "Platform/PhysicsKit/KitMath.h"
#include "Platform/PhysicsKit/KitMemory.h"

class btCollisionShape;

namespace physicskit
{
class Actor;
class ConvexMesh;
class TriangleMesh;

enum ShapeKind
{
    kShapeBox,
    kShapeSphere,
    kShapeConvexMesh,
    // Only on static actors.
    kShapeTriangleMesh,
};

struct ShapeDescription
{
    ShapeKind kind = kShapeBox;
    Vec3 halfExtents{0.5f, 0.5f, 0.5f};
    float radius = 0.5f;
    ConvexMesh* convexMesh = nullptr;
    TriangleMesh* triangleMesh = nullptr;
    // In the actor's frame.
    Pose localPose;
    // The collision group, 0 to 31.
    int group = 0;
    int materialIndex = 0;
    void* userData = nullptr;

    // Finite sizes not below 0, a valid pose, a valid group, a 16-bit material index and the
    // mesh its kind needs.
    bool IsValid() const;
};

// One collision shape of an actor. The user data is the caller's; the kit never reads it.
class Shape : public KitAllocated
{
public:
    Actor& GetActor() const { return m_Actor; }
    ShapeKind GetKind() const { return m_Kind; }
    void* GetUserData() const { return m_UserData; }
    void SetUserData(void* userData) { m_UserData = userData; }
    // Refused with a report outside 0 to 31.
    void SetGroup(int group);
    int GetGroup() const { return m_Group; }
    // Any 16-bit index; one that names no material (yet) is used as material 0.
    void SetMaterialIndex(int index);
    int GetMaterialIndex() const { return m_MaterialIndex; }
    Pose GetLocalPose() const { return m_LocalPose; }
    Pose GetGlobalPose() const;
    Bounds GetWorldBounds() const;

    // For the kit's own parts.
    btCollisionShape& GetGeometry() const { return *m_Geometry; }

private:
    friend class Actor;

    // Null, with a report, when the geometry cannot be made; the description is valid.
    static Shape* Create(Actor& actor, const ShapeDescription& description);
    Shape(Actor& actor, const ShapeDescription& description, btCollisionShape* geometry);
    ~Shape();
    Shape(const Shape&) = delete;
    Shape& operator=(const Shape&) = delete;

    Actor& m_Actor;
    ShapeKind m_Kind;
    btCollisionShape* m_Geometry;
    ConvexMesh* m_ConvexMesh;
    TriangleMesh* m_TriangleMesh;
    Pose m_LocalPose;
    int m_Group;
    int m_MaterialIndex;
    void* m_UserData;
};
} // namespace physicskit
