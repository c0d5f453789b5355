/*
 * Builds the Bullet geometry behind a kit shape, keeps it in step with the shape's size, pose,
 * group and flags, and answers rays and overlap checks against that one shape. A description is
 * turned into geometry by MakeGeometry, both at creation and again whenever a size changes. The
 * shape owns its geometry and wheel, but shares meshes, skeletons and height fields, with which it
 * registers in its constructor and signs off in its destructor. Poses are stored relative to the
 * actor, and world poses are computed from the actor's transform on demand. Overlap checks reuse a
 * pair of collision objects kept for the calling thread.
 */
#include "Platform/PhysicsKit/Shape.h"

#include "Platform/PhysicsKit/Actor.h"
#include "Platform/PhysicsKit/BulletConversions.h"
#include "Platform/PhysicsKit/CcdSkeleton.h"
#include "Platform/PhysicsKit/ConvexMesh.h"
#include "Platform/PhysicsKit/HeightField.h"
#include "Platform/PhysicsKit/KitMessages.h"
#include "Platform/PhysicsKit/QueryGeometry.h"
#include "Platform/PhysicsKit/QueryTransforms.h"
#include "Platform/PhysicsKit/Scene.h"
#include "Platform/PhysicsKit/Sdk.h"
#include "Platform/PhysicsKit/SimulationWorld.h"
#include "Platform/PhysicsKit/TriangleMesh.h"
#include "Platform/PhysicsKit/Wheel.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btConvexHullShape.h>
#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>
#include <BulletCollision/Gimpact/btCompoundFromGimpact.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace physicskit
{
namespace
{
// The simulation keeps convex shapes apart by a thin margin; hulls get one this thin, and a box
// none thicker than its thinnest half extent.
const btScalar kHullMargin = 0.01f;
// Also Bullet's default margin; thin boxes get less.
const btScalar kLargestBoxMargin = 0.04f;
// How deep the pieces of a body's triangle mesh reach behind their triangles.
const btScalar kBodyMeshDepth = 0.05f;
// A ray is cut to the shape's bounds grown by this much, so rays of any length stay precise.
const btScalar kRayClipMargin = 1.0f;

// Sizes whose products (areas, inertia) stay finite.
const float kLargestSize = 1e18f;

// NaN fails both comparisons and is refused. At the upper limit a product of two sizes is 1e36,
// which a float still holds; 0 is accepted.
bool IsSize(float value)
{
    return value >= 0.0f && value <= kLargestSize;
}

// Scales of 2^-23 or less flatten the field into nothing.
bool IsHeightFieldScale(float value)
{
    return value > 1.0f / 8388608.0f && value <= kLargestSize;
}

// A triangle mesh a body moves with: one convex piece a triangle, the triangle extruded inwards,
// in the order of the triangles.
btCollisionShape* MakeBodyMesh(TriangleMesh& mesh)
{
    // A temporary that only walks the triangles. Its bounds must be up to date before the
    // conversion, which uses them to find the triangles.
    btGImpactMeshShape triangles(&mesh.GetArrays());
    triangles.updateBound();
    btCompoundShape* pieces = btCreateCompoundFromGimpactShape(&triangles, kBodyMeshDepth);
    // The pieces come with Bullet's thicker default margin, which would make the mesh stand out
    // further from its surface.
    for (int i = 0; i < pieces->getNumChildShapes(); ++i)
        pieces->getChildShape(i)->setMargin(kHullMargin);
    // The compound's bounds were gathered with the old margins and must follow the new ones.
    pieces->recalculateLocalAabb();
    return pieces;
}

// The description must be valid: the mesh and height field pointers are used unchecked, and an
// unknown kind gives null. The caller owns the result. The kind of actor matters for triangle
// meshes alone, which become convex pieces on a dynamic actor and a shared triangle tree
// otherwise.
btCollisionShape* MakeGeometry(const ShapeDescription& description, bool onDynamicActor)
{
    switch (description.kind)
    {
    case kShapeBox:
    {
        const Vec3& half = description.halfExtents;
        btBoxShape* box = new btBoxShape(ToBullet(half));
        // Bullet keeps a box's margin inside its half extents, so the outer size stays as
        // described. A margin above the thinnest half extent would turn the inner box inside out:
        // half extents of 0.5, 0.02 and 0.5 get a margin of 0.02, a box of 0.5 all round gets
        // 0.04.
        box->setMargin(std::min({kLargestBoxMargin, half.x, half.y, half.z}));
        return box;
    }
    case kShapeSphere:
        return new btSphereShape(description.radius);
    case kShapeCapsule:
        // Bullet's capsule height is the distance between the centres of the two caps, along the
        // local y axis: radius 0.5 and height 1 make a capsule 2 long.
        return new btCapsuleShape(description.radius, description.height);
    case kShapeConvexMesh:
    {
        const ConvexMesh& mesh = *description.convexMesh;
        // Bullet copies the points, stepping by the size of a Vec3, so the hull does not read the
        // mesh's vertices afterwards.
        btConvexHullShape* hull =
            new btConvexHullShape(&mesh.GetVertices()[0].x, mesh.GetVertexCount(), sizeof(Vec3));
        hull->setMargin(kHullMargin);
        return hull;
    }
    case kShapeTriangleMesh:
        // Returns before the smooth-sphere flag is looked at, so that flag prepares nothing for a
        // body's mesh.
        if (onDynamicActor)
            return MakeBodyMesh(*description.triangleMesh);
        if ((description.meshFlags & kMeshSmoothSphereCollisions) != 0)
            description.triangleMesh->PrepareEdgeInfo();
        // Each shape has a geometry of its own over the shared tree, to point back to the shape.
        return new btScaledBvhTriangleMeshShape(&description.triangleMesh->GetTree(),
                                                btVector3(1, 1, 1));
    case kShapeWheel:
        // An empty shape yields no contacts of its own; it gives the wheel a geometry that can
        // carry a pose and a user pointer like any other.
        return new btEmptyShape();
    case kShapeHeightField:
        return description.heightField->MakeGeometry(description.heightScale, description.rowScale,
                                                     description.columnScale);
    }
    return nullptr;
}

// The closest hit of a ray against one geometry, with the triangle it lies on.
struct ClosestHit : public btCollisionWorld::RayResultCallback
{
    btVector3 normal{0, 0, 0};
    int triangle = -1;
    btMatrix3x3 basis;

    explicit ClosestHit(const btMatrix3x3& worldBasis)
        : basis(worldBasis)
    {
    }

    // Setting m_collisionObject is what makes hasHit true, and storing and returning the fraction
    // makes Bullet pass over anything farther along the ray. Normals given in local space are
    // turned by the basis, so the stored one is in world space. The triangle is -1 when the
    // geometry has no parts.
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result,
                             bool normalInWorldSpace) override
    {
        m_closestHitFraction = result.m_hitFraction;
        m_collisionObject = result.m_collisionObject;
        normal = normalInWorldSpace ? result.m_hitNormalLocal : basis * result.m_hitNormalLocal;
        triangle =
            result.m_localShapeInfo != nullptr ? result.m_localShapeInfo->m_triangleIndex : -1;
        return result.m_hitFraction;
    }
};

// The pair of objects a check places the volume and the shape in, made once per thread: only
// their geometry and transform are set for a check. The volume's geometry stays while the checks
// are of the same volume, as a query's report checks each shape it found against one.
struct CheckObjects
{
    btCollisionObject volume;
    btCollisionObject shape;
    CapsuleVolume placed;
    std::optional<QueryVolume> geometry;

    // One pair for each thread lets threads check at the same time without sharing the objects
    // being moved about.
    static CheckObjects& OfThisThread()
    {
        thread_local CheckObjects objects;
        return objects;
    }

    // The capsule must be valid.
    void PlaceVolume(const CapsuleVolume& capsule)
    {
        // The capsules are compared byte by byte, so a difference that does not change the volume
        // merely costs a rebuild. The test of geometry covers the first call, when placed holds no
        // capsule yet.
        if (geometry && std::memcmp(&placed, &capsule, sizeof(capsule)) == 0)
            return;
        geometry.emplace(capsule);
        placed = capsule;
        // emplace has destroyed the previous geometry, so the object must be pointed at the new
        // one. Bullet takes a non-const pointer here.
        volume.setCollisionShape(const_cast<btConvexShape*>(&geometry->GetGeometry()));
        volume.setWorldTransform(geometry->GetPose());
    }
};

struct VolumeOverlap : public btCollisionWorld::ContactResultCallback
{
    bool overlaps = false;

    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override
    {
        // Bullet can also report points where the two are still slightly apart, with a positive
        // distance. Those do not count, while exact touching, at distance 0, does.
        if (point.getDistance() <= 0.0f)
            overlaps = true;
        return 0.0f;
    }
};
} // namespace

// Also refuses a kind outside the enumeration, for which MakeGeometry would have no geometry.
bool ShapeDescription::IsValid() const
{
    // The namespace is spelt out because this member function hides the free IsValid. A group is
    // one of 32 and a material index must fit 16 bits.
    if (!physicskit::IsValid(localPose) || group < 0 || group > 31 || materialIndex < 0 ||
        materialIndex > 0xFFFF)
        return false;
    switch (kind)
    {
    case kShapeBox:
        return IsSize(halfExtents.x) && IsSize(halfExtents.y) && IsSize(halfExtents.z);
    case kShapeSphere:
        return IsSize(radius);
    case kShapeCapsule:
        return IsSize(radius) && IsSize(height);
    case kShapeConvexMesh:
        return convexMesh != nullptr;
    case kShapeTriangleMesh:
        return triangleMesh != nullptr;
    case kShapeWheel:
        return wheel != nullptr && wheel->IsValid();
    case kShapeHeightField:
        // The height scale may be negative, which turns the heights over; the row and column
        // scales must be positive.
        return heightField != nullptr && IsHeightFieldScale(std::fabs(heightScale)) &&
               IsHeightFieldScale(rowScale) && IsHeightFieldScale(columnScale);
    }
    return false;
}

// The description must have passed IsValid, since the geometry is built from it before anything is
// checked here.
Shape* Shape::Create(Actor& actor, const ShapeDescription& description)
{
    Shape* shape = new Shape(actor, description, MakeGeometry(description, actor.IsDynamic()));
    if (shape == nullptr)
    {
        KIT_ERROR(&actor.GetScene().GetSdk().GetMessages(), kErrorOutOfMemory,
                  "the physics kit has no memory for a shape");
        return nullptr;
    }
    // The constructor leaves the index at 0 and the setter applies the described one, so its range
    // check and its warning about a missing material also hold for new shapes.
    shape->SetMaterialIndex(description.materialIndex);
    return shape;
}

// Takes ownership of the geometry, which must not be null. Meshes, the skeleton and the height
// field are only referenced, and pointers that do not belong to the described kind are stored as
// null, so the destructor can go by the pointers alone.
Shape::Shape(Actor& actor, const ShapeDescription& description, btCollisionShape* geometry)
    : m_Actor(actor)
    , m_Kind(description.kind)
    , m_Geometry(geometry)
    , m_ConvexMesh(description.kind == kShapeConvexMesh ? description.convexMesh : nullptr)
    , m_TriangleMesh(description.kind == kShapeTriangleMesh ? description.triangleMesh : nullptr)
    , m_Skeleton(description.skeleton)
    , m_HalfExtents(description.halfExtents)
    , m_Radius(description.radius)
    , m_Height(description.height)
    , m_LocalPose(description.localPose)
    , m_Group(description.group)
    , m_MaterialIndex(0)
    , m_Flags(description.flags)
    , m_CapsuleFlags(description.kind == kShapeCapsule ? description.capsuleFlags : 0)
    , m_MeshFlags(description.kind == kShapeConvexMesh || description.kind == kShapeTriangleMesh ||
                          description.kind == kShapeHeightField
                      ? description.meshFlags
                      : 0)
    , m_Wheel(description.kind == kShapeWheel ? new Wheel(*this, *description.wheel) : nullptr)
    , m_HeightField(description.kind == kShapeHeightField ? description.heightField : nullptr)
    , m_HeightScale(description.heightScale)
    , m_RowScale(description.rowScale)
    , m_ColumnScale(description.columnScale)
    , m_MaterialIndexHighBits(description.materialIndexHighBits)
    , m_HoleMaterial(description.holeMaterial)
    , m_UserData(description.userData)
{
    // Lets code that meets the Bullet geometry find its way back to this shape.
    m_Geometry->setUserPointer(this);
    if (m_ConvexMesh != nullptr)
        m_ConvexMesh->AddReference();
    if (m_TriangleMesh != nullptr)
        m_TriangleMesh->AddReference();
    if (m_Skeleton != nullptr)
        m_Skeleton->AddReference();
    // Wheels and height fields are told of the shape here and not in the initializers, as by now
    // all its members are set.
    if (m_Wheel != nullptr)
        m_Actor.GetScene().AddWheel(*m_Wheel);
    if (m_HeightField != nullptr)
        m_HeightField->AddShape(*this);
}

Shape::~Shape()
{
    // The scene forgets the shape while its wheel, geometry and meshes still exist. The wheel
    // likewise leaves the scene before it is deleted.
    m_Actor.GetScene().ForgetShape(*this);
    if (m_Wheel != nullptr)
        m_Actor.GetScene().RemoveWheel(*m_Wheel);
    delete m_Wheel;
    // Deleted before the references are dropped, because a triangle mesh's geometry lies over the
    // tree that its mesh owns.
    delete m_Geometry;
    if (m_ConvexMesh != nullptr)
        m_ConvexMesh->RemoveReference();
    if (m_TriangleMesh != nullptr)
        m_TriangleMesh->RemoveReference();
    if (m_Skeleton != nullptr)
        m_Skeleton->RemoveReference();
    if (m_HeightField != nullptr)
        m_HeightField->RemoveShape(*this);
}

void Shape::ReportInvalid(const char* what) const
{
    KIT_ERROR(&m_Actor.GetScene().GetSdk().GetMessages(), kErrorInvalidParameter, "%s", what);
}

void Shape::SetGroup(int group)
{
    if (group < 0 || group > 31)
    {
        KIT_ERROR(&m_Actor.GetScene().GetSdk().GetMessages(), kErrorInvalidParameter,
                  "collision group %d is not between 0 and 31", group);
        return;
    }
    // Setting the same group again returns here, so the actor's contacts are kept.
    if (group == m_Group)
        return;
    m_Group = group;
    // Contacts already made were decided under the old group, so they are dropped for the actor as
    // a whole.
    m_Actor.GetScene().DropContacts(&m_Actor, nullptr);
}

// An index outside 16 bits is refused and the old one stays. One that names no material is stored
// all the same, with a warning.
void Shape::SetMaterialIndex(int index)
{
    MessageSink* messages = &m_Actor.GetScene().GetSdk().GetMessages();
    if (index < 0 || index > 0xFFFF)
    {
        KIT_ERROR(messages, kErrorInvalidParameter, "material index %d is not a 16-bit index",
                  index);
        return;
    }
    if (m_Actor.GetScene().GetMaterialFromIndex(index) == nullptr)
        KIT_ERROR(messages, kErrorDebugWarning,
                  "material index %d names no material of the scene; material 0 stands in", index);
    m_MaterialIndex = index;
}

// For a height field the index is put together from the shape's high bits and the material of the
// sample at row 0, column 0, which stands for the whole field. High bits of 3 and a sample
// material of 5 give 3 * 128 + 5 = 389. The tessellation flag shares the sample's field and is
// masked off first; the last mask keeps the result within 16 bits.
int Shape::GetContactMaterialIndex() const
{
    if (m_HeightField == nullptr)
        return m_MaterialIndex;
    const int low = m_HeightField->GetSample(0, 0).materialIndex0 & ~kHeightFieldTessellationFlag;
    return ((m_MaterialIndexHighBits << 7) | low) & 0xFFFF;
}

void Shape::SetFlag(uint32_t flag, bool value)
{
    // The trigger state is compared before and after, so changing other flags, or setting one to
    // the value it has, leaves the contacts alone.
    const bool wasTrigger = IsTrigger();
    m_Flags = value ? m_Flags | flag : m_Flags & ~flag;
    // Contacts kept from before would still push a shape that became a trigger.
    if (IsTrigger() != wasTrigger)
        m_Actor.GetScene().DropContacts(&m_Actor, nullptr);
}

// True means refused and already reported, so a setter just returns. It covers both a bad value
// and a shape of the wrong kind.
bool Shape::RefuseSize(bool acceptable, ShapeKind kind, const char* what) const
{
    if (acceptable && m_Kind == kind)
        return false;
    ReportInvalid(what);
    return true;
}

void Shape::SetDimensions(const Vec3& halfExtents)
{
    if (RefuseSize(IsSize(halfExtents.x) && IsSize(halfExtents.y) && IsSize(halfExtents.z),
                   kShapeBox, "box dimensions lie between 0 and 1e18, and only a box has them"))
        return;
    m_HalfExtents = halfExtents;
    RebuildGeometry();
}

void Shape::SetRadius(float radius)
{
    // A capsule asks for its own kind and any other shape for a sphere, so both kinds with a
    // radius pass: a box is compared with kShapeSphere and refused.
    if (RefuseSize(IsSize(radius), m_Kind == kShapeCapsule ? kShapeCapsule : kShapeSphere,
                   "a radius lies between 0 and 1e18, and only a sphere or a capsule has one"))
        return;
    m_Radius = radius;
    RebuildGeometry();
}

void Shape::SetHeight(float height)
{
    if (RefuseSize(IsSize(height), kShapeCapsule,
                   "a height lies between 0 and 1e18, and only a capsule has one"))
        return;
    m_Height = height;
    RebuildGeometry();
}

// Builds new geometry from the stored sizes and swaps it in at the same local pose. Convex and
// triangle mesh pointers are not copied into the description, so shapes of those two kinds must
// not come here; the size setters above admit only boxes, spheres and capsules.
void Shape::RebuildGeometry()
{
    ShapeDescription description;
    description.kind = m_Kind;
    description.halfExtents = m_HalfExtents;
    description.radius = m_Radius;
    description.height = m_Height;
    description.heightField = m_HeightField;
    description.heightScale = m_HeightScale;
    description.rowScale = m_RowScale;
    description.columnScale = m_ColumnScale;
    btCollisionShape* geometry = MakeGeometry(description, m_Actor.IsDynamic());
    geometry->setUserPointer(this);
    // The actor must switch to the new geometry before the old one is deleted, or it would still
    // refer to freed memory.
    m_Actor.ReplaceGeometry(*m_Geometry, *geometry, ToBullet(m_LocalPose));
    delete m_Geometry;
    m_Geometry = geometry;
}

void Shape::SetLocalPose(const Pose& pose)
{
    if (!IsValid(pose))
    {
        ReportInvalid("a shape's pose must be finite with a unit rotation");
        return;
    }
    m_LocalPose = pose;
    // A pose moves the existing geometry within the actor, so nothing is rebuilt.
    m_Actor.MoveGeometry(*m_Geometry, ToBullet(m_LocalPose));
}

// The local pose is applied first and the actor's transform after it.
btTransform Shape::GetWorldTransform() const
{
    return m_Actor.GetActorTransform() * ToBullet(m_LocalPose);
}

Pose Shape::GetGlobalPose() const
{
    return FromBullet(GetWorldTransform());
}

void Shape::SetGlobalPose(const Pose& pose)
{
    if (!IsValid(pose))
    {
        ReportInvalid("a shape's pose must be finite with a unit rotation");
        return;
    }
    // The actor stays where it is and the shape moves within it: with an unrotated actor at x =
    // 10, a global x of 12 becomes a local x of 2.
    SetLocalPose(FromBullet(m_Actor.GetActorTransform().inverse() * ToBullet(pose)));
}

// The bounds are axis-aligned in world space, so they grow and shrink as the shape turns.
Bounds Shape::GetWorldBounds() const
{
    btVector3 min, max;
    m_Geometry->getAabb(GetWorldTransform(), min, max);
    return Bounds{FromBullet(min), FromBullet(max)};
}

// Distances count in lengths of the direction vector, so they are world units only if it has unit
// length. On a miss or refused input the result is false and hit is left as it was.
bool Shape::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                    RaycastHit* hit) const
{
    const btVector3 from = ToBullet(origin);
    const btVector3 along = ToBullet(direction);
    // Written as a negated comparison so that a NaN distance is refused along with negative ones.
    if (!IsFinite(origin) || !IsFinite(direction) || along.length2() == 0.0f ||
        !(maxDistance >= 0.0f))
        return false;
    const btTransform world = GetWorldTransform();
    btVector3 min, max;
    m_Geometry->getAabb(world, min, max);
    const btVector3 margin(kRayClipMargin, kRayClipMargin, kRayClipMargin);
    btScalar enter = 0.0f;
    btScalar leave = maxDistance;
    // Enter and leave shrink to the stretch of the ray near the shape; a ray that misses the grown
    // bounds ends here without a geometry test.
    if (!ClipToBounds(from, along, min - margin, max + margin, &enter, &leave))
        return false;
    ClosestHit closest(world.getBasis());
    // Has Bullet use its GJK convex cast against convex geometry in place of its default simplex
    // cast, which is faster but approximate.
    closest.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    btTransform start(btQuaternion::getIdentity(), from + along * enter);
    btTransform end(btQuaternion::getIdentity(), from + along * leave);
    btCollisionWorld::rayTestSingle(start, end, &m_Actor.GetBody(), m_Geometry, world, closest);
    if (!closest.hasHit())
        return false;
    // The fraction is relative to the clipped stretch, not the whole ray: with enter 40, leave 44
    // and a fraction of 0.25 the distance is 41.
    const btScalar distance = enter + closest.m_closestHitFraction * (leave - enter);
    hit->distance = distance;
    hit->point = FromBullet(from + along * distance);
    // A zero normal is passed on unchanged, as normalizing it would divide by zero.
    hit->normal =
        FromBullet(closest.normal.length2() > 0.0f ? closest.normal.normalized() : closest.normal);
    hit->faceIndex = 0;
    hit->u = 0.0f;
    hit->v = 0.0f;
    // On a dynamic actor the index is that of the convex piece, which equals the triangle's
    // because the pieces keep the order of the triangles.
    if (m_Kind == kShapeTriangleMesh && closest.triangle >= 0)
        FindTriangleCoordinates(static_cast<uint32_t>(closest.triangle), hit->point, hit);
    if (m_Kind == kShapeHeightField)
    {
        // The triangle is looked up from the hit point, brought into the shape's space and divided
        // into sample units: a local x of 5 with a row scale of 2 lies at 2.5.
        const btVector3 local = world.invXform(ToBullet(hit->point));
        hit->faceIndex =
            m_HeightField->FindTriangle(local.x() / m_RowScale, local.z() / m_ColumnScale);
    }
    return true;
}

// Solves ap = u * ab + v * ac by dot products, where ab and ac are the edges from the first corner
// and ap leads from there to the hit. With ab = (2, 0, 0), ac = (0, 4, 0) and ap = (1, 1, 0) the
// denominator is 4 * 16 = 64, u is 16 * 2 / 64 = 0.5 and v is 4 * 4 / 64 = 0.25.
void Shape::FindTriangleCoordinates(uint32_t triangle, const Vec3& worldPoint,
                                    RaycastHit* hit) const
{
    // An index beyond the mesh leaves the face index, u and v at the 0 that Raycast has set.
    if (triangle >= static_cast<uint32_t>(m_TriangleMesh->GetTriangleCount()))
        return;
    hit->faceIndex = triangle;
    const uint32_t* corners = m_TriangleMesh->GetTriangles() + 3 * triangle;
    const Vec3* vertices = m_TriangleMesh->GetVertices();
    const btVector3 a = ToBullet(vertices[corners[0]]);
    const btVector3 ab = ToBullet(vertices[corners[1]]) - a;
    const btVector3 ac = ToBullet(vertices[corners[2]]) - a;
    const btVector3 ap = GetWorldTransform().invXform(ToBullet(worldPoint)) - a;
    const btScalar abab = ab.dot(ab), abac = ab.dot(ac), acac = ac.dot(ac);
    const btScalar denominator = abab * acac - abac * abac;
    // A triangle without area has no unique coordinates; its face index is kept and u and v stay
    // 0.
    if (denominator == 0.0f)
        return;
    const btScalar apab = ap.dot(ab), apac = ap.dot(ac);
    hit->u = (acac * apab - abac * apac) / denominator;
    hit->v = (abab * apac - abac * apab) / denominator;
}

bool Shape::CheckOverlapSphere(const Vec3& centre, float radius) const
{
    // A sphere is a capsule whose two ends coincide.
    return CheckOverlapCapsule(CapsuleVolume{centre, centre, radius});
}

bool Shape::CheckOverlapCapsule(const CapsuleVolume& capsule) const
{
    if (!IsValid(capsule))
        return false;
    CheckObjects& objects = CheckObjects::OfThisThread();
    objects.PlaceVolume(capsule);
    // Set anew for each check: the geometry left from the last one may belong to another shape or
    // have been replaced since.
    objects.shape.setCollisionShape(m_Geometry);
    objects.shape.setWorldTransform(QueryTransforms::OfThisThread().Recall(*this));
    VolumeOverlap overlap;
    m_Actor.GetScene().GetWorld().world.contactPairTest(&objects.volume, &objects.shape, overlap);
    return overlap.overlaps;
}
} // namespace physicskit
