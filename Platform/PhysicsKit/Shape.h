#pragma once

#include "Platform/PhysicsKit/KitMath.h"
#include "Platform/PhysicsKit/KitMemory.h"

#include <cstdint>

class btCollisionShape;
class btTransform;

namespace physicskit
{
class Actor;
class CcdSkeleton;
class ConvexMesh;
class HeightField;
class TriangleMesh;
class Wheel;
struct WheelDescription;

enum ShapeKind
{
    kShapeBox,
    kShapeSphere,
    // Along the shape's own y axis.
    kShapeCapsule,
    kShapeConvexMesh,
    // On a dynamic actor collided as one convex piece a triangle, extruded a little inwards;
    // rays and queries see the same triangles.
    kShapeTriangleMesh,
    // A ray-cast wheel (Wheel.h): its geometry touches nothing and no ray or query meets it;
    // it weighs nothing in the body's mass.
    kShapeWheel,
    // A grid of heights (HeightField.h) on a static actor, sample (0, 0) at height 0 on the
    // shape's origin, rows along x and columns along z.
    kShapeHeightField,
};

// The flags of a shape.
enum ShapeFlag : uint32_t
{
    // A trigger volume touches nothing; the three tell which of its overlaps are reported.
    kShapeTriggerOnEnter = 1,
    kShapeTriggerOnLeave = 2,
    kShapeTriggerOnStay = 4,
    kShapeTriggerFlags = 7,
    // Scene raycasts pass through the shape; a raycast against the shape itself still hits it.
    kShapeSkipSceneRaycasts = 0x40,
    // Continuous collision also against other moving bodies; kept for the caller.
    kShapeDynamicContinuous = 0x2000,
};

// The flags of a mesh shape.
enum MeshShapeFlag : uint32_t
{
    // Contacts of a static triangle mesh are smoothed over its inner edges, so that what slides
    // or rolls across them is not knocked by the edge between two triangles; kept without effect
    // on other shapes.
    kMeshSmoothSphereCollisions = 1,
};

// The flags of a capsule.
enum CapsuleFlag : uint32_t
{
    // A thin capsule that stands for a swept ray; kept for the caller.
    kCapsuleSwept = 1,
};

struct ShapeDescription
{
    ShapeKind kind = kShapeBox;
    Vec3 halfExtents{0.5f, 0.5f, 0.5f};
    // Sphere and capsule.
    float radius = 0.5f;
    // Capsule: the distance between the centres of its two hemispheres.
    float height = 1.0f;
    ConvexMesh* convexMesh = nullptr;
    TriangleMesh* triangleMesh = nullptr;
    // A wheel's settings; the shape keeps a copy.
    const WheelDescription* wheel = nullptr;
    // In the actor's frame.
    Pose localPose;
    // The collision group, 0 to 31.
    int group = 0;
    int materialIndex = 0;
    uint32_t flags = 0;
    uint32_t capsuleFlags = 0;
    // Convex and triangle meshes and height fields.
    uint32_t meshFlags = 0;
    // Null for none; the shape keeps it in use until it is released.
    CcdSkeleton* skeleton = nullptr;
    // A height field: a sample's height times the height scale is its height, rows lie a row
    // scale apart along x, columns a column scale apart along z; every scale is above 2^-23.
    // Contacts take the samples' material with the high bits above its 7 bits; the hole
    // material is kept for the caller.
    HeightField* heightField = nullptr;
    float heightScale = 1.0f;
    float rowScale = 1.0f;
    float columnScale = 1.0f;
    int materialIndexHighBits = 0;
    int holeMaterial = 0;
    void* userData = nullptr;

    // Sizes from 0 to 1e18, a valid pose, a valid group, a 16-bit material index and the
    // mesh, the valid wheel or the height field with its scales its kind needs.
    bool IsValid() const;
};

// Where a ray met a shape. The face index is the triangle's on a triangle mesh or a height field
// and 0 on other shapes; u and v place the point in that triangle (point = (1 - u - v) a + u b + v
// c) and are 0 on other shapes.
struct RaycastHit
{
    Vec3 point;
    Vec3 normal;
    uint32_t faceIndex = 0;
    float distance = 0.0f;
    float u = 0.0f;
    float v = 0.0f;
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
    // The material contacts use: a height field's own, from its samples' material with the high
    // bits (every sample of a field this system makes has the same); the shape's on others.
    int GetContactMaterialIndex() const;
    uint32_t GetFlags() const { return m_Flags; }
    // Sets or clears every bit of the flag.
    void SetFlag(uint32_t flag, bool value);
    bool IsTrigger() const { return (m_Flags & kShapeTriggerFlags) != 0; }
    uint32_t GetCapsuleFlags() const { return m_CapsuleFlags; }
    CcdSkeleton* GetCcdSkeleton() const { return m_Skeleton; }
    // The mesh of a mesh shape, null on others.
    ConvexMesh* GetConvexMesh() const { return m_ConvexMesh; }
    TriangleMesh* GetTriangleMesh() const { return m_TriangleMesh; }
    uint32_t GetMeshFlags() const { return m_MeshFlags; }
    // The wheel of a wheel shape, null on others.
    Wheel* GetWheel() const { return m_Wheel; }
    // The height field of a height-field shape, null on others, with its scales.
    HeightField* GetHeightField() const { return m_HeightField; }
    float GetHeightScale() const { return m_HeightScale; }
    float GetRowScale() const { return m_RowScale; }
    float GetColumnScale() const { return m_ColumnScale; }
    int GetMaterialIndexHighBits() const { return m_MaterialIndexHighBits; }
    int GetHoleMaterial() const { return m_HoleMaterial; }

    // The sizes of the shape's kind; setting a size of another kind, or one outside 0 to 1e18,
    // is refused with a report.
    Vec3 GetDimensions() const { return m_HalfExtents; }
    void SetDimensions(const Vec3& halfExtents);
    float GetRadius() const { return m_Radius; }
    void SetRadius(float radius);
    float GetHeight() const { return m_Height; }
    void SetHeight(float height);

    Pose GetLocalPose() const { return m_LocalPose; }
    // Refused with a report when not valid.
    void SetLocalPose(const Pose& pose);
    Pose GetGlobalPose() const;
    // Places the shape in the world by its pose in the actor; the actor stays where it is.
    void SetGlobalPose(const Pose& pose);
    Bounds GetWorldBounds() const;

    // The first point where the ray from the origin along the unit direction meets the shape
    // within the distance; false when it misses or the ray is not finite.
    bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                 RaycastHit* hit) const;
    // Whether the sphere or the capsule overlaps the shape (touching counts); false for a volume
    // that is not finite or has a negative radius.
    bool CheckOverlapSphere(const Vec3& centre, float radius) const;
    bool CheckOverlapCapsule(const CapsuleVolume& capsule) const;

    // For the kit's own parts.
    btCollisionShape& GetGeometry() const { return *m_Geometry; }
    btTransform GetWorldTransform() const;

private:
    friend class Actor;
    friend class HeightField;

    // Null, with a report, when the geometry cannot be made; the description is valid.
    static Shape* Create(Actor& actor, const ShapeDescription& description);
    Shape(Actor& actor, const ShapeDescription& description, btCollisionShape* geometry);
    ~Shape();
    Shape(const Shape&) = delete;
    Shape& operator=(const Shape&) = delete;
    // Makes the geometry anew from the sizes and puts it in place of the old one.
    void RebuildGeometry();
    bool RefuseSize(bool acceptable, ShapeKind kind, const char* what) const;
    void ReportInvalid(const char* what) const;
    // The barycentric place of a point in a triangle of the mesh.
    void FindTriangleCoordinates(uint32_t triangle, const Vec3& worldPoint, RaycastHit* hit) const;

    Actor& m_Actor;
    ShapeKind m_Kind;
    btCollisionShape* m_Geometry;
    ConvexMesh* m_ConvexMesh;
    TriangleMesh* m_TriangleMesh;
    CcdSkeleton* m_Skeleton;
    Vec3 m_HalfExtents;
    float m_Radius;
    float m_Height;
    Pose m_LocalPose;
    int m_Group;
    int m_MaterialIndex;
    uint32_t m_Flags;
    uint32_t m_CapsuleFlags;
    uint32_t m_MeshFlags;
    Wheel* m_Wheel;
    HeightField* m_HeightField;
    float m_HeightScale;
    float m_RowScale;
    float m_ColumnScale;
    int m_MaterialIndexHighBits;
    int m_HoleMaterial;
    void* m_UserData;
};
} // namespace physicskit
