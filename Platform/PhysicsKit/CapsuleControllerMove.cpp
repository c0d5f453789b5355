// A controller's move: its passes up, sideways and down, each a sweep of the controller's
// capsule through the scene that stops the skin width short of what it meets.
#include "Platform/PhysicsKit/Actor.h"
#include "Platform/PhysicsKit/BulletConversions.h"
#include "Platform/PhysicsKit/CapsuleController.h"
#include "Platform/PhysicsKit/ControllerManager.h"
#include "Platform/PhysicsKit/ControllerReport.h"
#include "Platform/PhysicsKit/KitMessages.h"
#include "Platform/PhysicsKit/Scene.h"
#include "Platform/PhysicsKit/Sdk.h"
#include "Platform/PhysicsKit/Shape.h"
#include "Platform/PhysicsKit/SimulationWorld.h"
#include "Platform/PhysicsKit/SweepShapes.h"

#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <algorithm>
#include <cmath>

namespace physicskit
{
namespace
{
// How near the simulation's sweeps bring a swept shape to another before they call it a touch.
const btScalar kTouchGap = 0.001f;
// Shorter moves are not made.
const btScalar kSmallestMove = 1e-6f;
// A contact whose normal turns less than this against the motion only grazes the surface: the
// capsule goes on up to the touch.
const btScalar kGrazing = 1e-3f;
// A surface whose normal rises less than this is a wall, whatever the slope limit.
const btScalar kWallRise = 1e-3f;
// Where the surface under a contact point is looked for: a ray down from a little above the
// point, a little further from the capsule's axis (onto the surface an edge contact lies on).
const btScalar kSurfaceProbeInset = 0.01f;
const btScalar kSurfaceProbeRise = 0.05f;
// A move that ends higher than it rose by more than this climbed.
const btScalar kClimbTolerance = 1e-3f;
// Overlaps shallower than this are not pushed out of.
const btScalar kPenetrationSlop = 1e-4f;
const int kOverlapRounds = 4;
// Probes sideways in one try of a move.
const int kMaxSlides = 4;
// Planes a slide keeps: a third one corners the capsule.
const int kSlidePlanes = 3;

const btVector3 kUp(0.0f, 1.0f, 0.0f);

btTransform At(const btVector3& centre)
{
    return btTransform(btQuaternion::getIdentity(), centre);
}

const Actor* ActorOf(const btBroadphaseProxy* proxy)
{
    const btCollisionObject* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (object->getInternalType() != btCollisionObject::CO_RIGID_BODY)
        return nullptr;
    return static_cast<const Actor*>(object->getUserPointer());
}

// The motion clipped by the newest plane, along the crease of two planes when it would go into an
// older one; none when the planes corner it.
btVector3 ClipByPlanes(const btVector3& motion, const btVector3* planes, int count)
{
    const btVector3& newest = planes[count - 1];
    const btVector3 clipped = motion - newest * motion.dot(newest);
    for (int i = 0; i < count - 1; ++i)
    {
        if (clipped.dot(planes[i]) >= -kSmallestMove)
            continue;
        btVector3 crease = newest.cross(planes[i]);
        if (crease.length2() < kSmallestMove)
            return btVector3(0, 0, 0);
        crease.normalize();
        const btVector3 along = crease * motion.dot(crease);
        for (int j = 0; j < count - 1; ++j)
            if (j != i && along.dot(planes[j]) < -kSmallestMove)
                return btVector3(0, 0, 0);
        return along;
    }
    return clipped;
}
} // namespace

class ControllerMove
{
public:
    // Where a probe of the capsule along a direction stopped short of a shape.
    struct Contact
    {
        bool touched = false;
        // How far the capsule goes before its skin meets the shape.
        btScalar distance = 0.0f;
        btVector3 normal{0, 0, 0};
        btVector3 point{0, 0, 0};
        Shape* shape = nullptr;
        // The controller whose actor holds the shape, if any.
        CapsuleController* controller = nullptr;
    };

    // One try of a move: where the centre ends, the flags, the shapes met and the landing.
    struct Try
    {
        btVector3 centre;
        uint32_t flags = 0;
        Contact contacts[2 + kMaxSlides];
        int contactCount = 0;
        Contact landing;
    };

    ControllerMove(CapsuleController& controller, uint32_t groups)
        : m_Controller(controller)
        , m_Groups(groups)
        , m_Geometry(controller.m_Radius, controller.m_Height)
        , m_Own(controller.m_Actor->GetShape(0))
    {
    }

    uint32_t Run(const btVector3& motion);

    bool MeetsActor(const Actor& actor) const;
    bool Meets(const Shape& shape) const;

private:
    struct NearestTouch;
    struct DeepestOverlap;

    void MakeTry(const btVector3& from, const btVector3& motion, btScalar step, Try* attempt);
    void Slide(const btVector3& motion, Try* attempt);
    void Keep(const Contact& contact, Try* attempt) const;
    bool IsWalkable(const btVector3& normal) const;
    bool IsWalkableSurface(const Contact& contact, const btVector3& centre) const;
    Contact Probe(const btVector3& centre, const btVector3& direction, btScalar length);
    void PushOutOfOverlaps(btVector3* centre);
    void Report(const Try& attempt, const btVector3& motion) const;

    CapsuleController& m_Controller;
    uint32_t m_Groups;
    btCapsuleShape m_Geometry;
    const Shape* m_Own;
    // A probe started touching: the next move looks for overlaps first.
    bool m_StartedTouching = false;
};

// The nearest shape the swept capsule meets.
struct ControllerMove::NearestTouch : public btCollisionWorld::ConvexResultCallback
{
    const ControllerMove& move;
    btVector3 normal{0, 0, 0};
    btVector3 point{0, 0, 0};
    Shape* shape = nullptr;

    explicit NearestTouch(const ControllerMove& owner)
        : move(owner)
    {
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        const Actor* actor = ActorOf(proxy);
        return actor != nullptr && move.MeetsActor(*actor);
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result,
                             bool normalInWorldSpace) override
    {
        const Actor& actor =
            *static_cast<const Actor*>(result.m_hitCollisionObject->getUserPointer());
        uint32_t faceIndex = 0;
        Shape* hit = SweptShapeOf(actor, result.m_localShapeInfo, &faceIndex);
        if (hit == nullptr || !move.Meets(*hit))
            return m_closestHitFraction;
        m_closestHitFraction = result.m_hitFraction;
        normal = normalInWorldSpace ? result.m_hitNormalLocal
                                    : result.m_hitCollisionObject->getWorldTransform().getBasis() *
                                          result.m_hitNormalLocal;
        point = result.m_hitPointLocal;
        shape = hit;
        return m_closestHitFraction;
    }
};

// The deepest overlap of the capsule with a shape it meets, and the way out of it.
struct ControllerMove::DeepestOverlap : public btCollisionWorld::ContactResultCallback
{
    const ControllerMove& move;
    const btCollisionObject& probe;
    btScalar depth = 0.0f;
    btVector3 outwards{0, 0, 0};

    DeepestOverlap(const ControllerMove& owner, const btCollisionObject& probeObject)
        : move(owner)
        , probe(probeObject)
    {
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        const Actor* actor = ActorOf(proxy);
        return actor != nullptr && move.MeetsActor(*actor);
    }

    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* first, int,
                             int, const btCollisionObjectWrapper* second, int, int) override
    {
        const bool probeFirst = first->getCollisionObject() == &probe;
        const btScalar overlap = -point.getDistance();
        if (overlap <= kPenetrationSlop || overlap <= depth)
            return 0.0f;
        // The geometry of a triangle or a compound's child stands below the shape's own.
        const btCollisionObjectWrapper* other = probeFirst ? second : first;
        while (other != nullptr && other->getCollisionShape()->getUserPointer() == nullptr)
            other = other->m_parent;
        if (other == nullptr ||
            !move.Meets(*static_cast<const Shape*>(other->getCollisionShape()->getUserPointer())))
            return 0.0f;
        depth = overlap;
        outwards = probeFirst ? point.m_normalWorldOnB : -point.m_normalWorldOnB;
        return 0.0f;
    }
};

bool ControllerMove::MeetsActor(const Actor& actor) const
{
    if (&actor == m_Controller.m_Actor || actor.IsCollisionDisabled())
        return false;
    return m_Controller.m_Interaction != kControllerInteractionExclude ||
           m_Controller.m_Manager.FindController(actor) == nullptr;
}

bool ControllerMove::Meets(const Shape& shape) const
{
    if (shape.IsTrigger())
        return false;
    const Scene& scene = m_Controller.m_Scene;
    const bool otherController = m_Controller.m_Manager.FindController(shape.GetActor()) != nullptr;
    if (otherController && m_Controller.m_Interaction == kControllerInteractionInclude)
        return true;
    if ((m_Groups >> shape.GetGroup() & 1u) == 0)
        return false;
    if (otherController && !scene.GetFilter().GetGroupFlag(m_Own->GetGroup(), shape.GetGroup()))
        return false;
    return (scene.GetFilter().GetPairFlags(*m_Own, shape) & kPairIgnore) == 0;
}

bool ControllerMove::IsWalkable(const btVector3& normal) const
{
    return normal.y() > kWallRise && normal.y() >= m_Controller.m_SlopeLimit;
}

bool ControllerMove::IsWalkableSurface(const Contact& contact, const btVector3& centre) const
{
    btVector3 outwards = contact.point - centre;
    outwards.setY(0.0f);
    if (outwards.length2() > kSmallestMove * kSmallestMove)
        outwards.normalize();
    const btVector3 origin =
        contact.point + outwards * kSurfaceProbeInset + kUp * kSurfaceProbeRise;
    RaycastHit hit;
    if (contact.shape->Raycast(FromBullet(origin), Vec3{0.0f, -1.0f, 0.0f},
                               2.0f * kSurfaceProbeRise, &hit))
        return IsWalkable(ToBullet(hit.normal));
    return IsWalkable(contact.normal);
}

ControllerMove::Contact ControllerMove::Probe(const btVector3& centre, const btVector3& direction,
                                              btScalar length)
{
    Contact contact;
    contact.distance = length;
    if (length <= kSmallestMove)
        return contact;
    const btScalar skin = m_Controller.m_SkinWidth;
    // Looking a skin further finds what the capsule would come within its skin of.
    const btScalar reach = length + skin;
    NearestTouch touch(*this);
    m_Controller.m_Scene.GetWorld().world.convexSweepTest(&m_Geometry, At(centre),
                                                          At(centre + direction * reach), touch);
    if (!touch.hasHit())
        return contact;
    const btScalar travelled = touch.m_closestHitFraction * reach;
    if (travelled <= kTouchGap)
        m_StartedTouching = true;
    btVector3 normal = touch.normal.length2() > 0.0f ? touch.normal.normalized() : -direction;
    if (normal.dot(direction) > 0.0f)
        normal = -normal;
    const btScalar approach = -normal.dot(direction);
    const btScalar stop =
        approach > kGrazing ? travelled - (skin - kTouchGap) / approach : travelled;
    if (stop >= length)
        return contact;
    contact.touched = true;
    contact.distance = std::max(stop, btScalar(0.0f));
    contact.normal = normal;
    contact.point = touch.point;
    contact.shape = touch.shape;
    contact.controller = m_Controller.m_Manager.FindController(touch.shape->GetActor());
    return contact;
}

void ControllerMove::PushOutOfOverlaps(btVector3* centre)
{
    btCollisionObject probe;
    probe.setCollisionShape(&m_Geometry);
    for (int round = 0; round < kOverlapRounds; ++round)
    {
        probe.setWorldTransform(At(*centre));
        DeepestOverlap deepest(*this, probe);
        m_Controller.m_Scene.GetWorld().world.contactTest(&probe, deepest);
        if (deepest.depth <= 0.0f || deepest.outwards.length2() == 0.0f)
            return;
        *centre += deepest.outwards.normalized() * (deepest.depth + m_Controller.m_SkinWidth);
    }
}

void ControllerMove::Keep(const Contact& contact, Try* attempt) const
{
    for (int i = 0; i < attempt->contactCount; ++i)
        if (attempt->contacts[i].shape == contact.shape)
            return;
    attempt->contacts[attempt->contactCount++] = contact;
}

void ControllerMove::Slide(const btVector3& motion, Try* attempt)
{
    btVector3 planes[kSlidePlanes];
    int planeCount = 0;
    btVector3 remaining = motion;
    for (int slide = 0; slide < kMaxSlides; ++slide)
    {
        const btScalar length = remaining.length();
        if (length <= kSmallestMove)
            return;
        const btVector3 direction = remaining / length;
        const Contact contact = Probe(attempt->centre, direction, length);
        attempt->centre += direction * contact.distance;
        if (!contact.touched)
            return;
        Keep(contact, attempt);
        btVector3 plane = contact.normal;
        if (!IsWalkable(plane))
        {
            attempt->flags |= kControllerCollisionSides;
            // Too steep to walk up: it blocks as a wall would, and the slide stays level.
            const btVector3 level(plane.x(), 0.0f, plane.z());
            if (level.length2() > kSmallestMove)
                plane = level.normalized();
        }
        if (planeCount == kSlidePlanes)
            return;
        planes[planeCount++] = plane;
        remaining = ClipByPlanes(direction * (length - contact.distance), planes, planeCount);
        if (remaining.dot(motion) <= 0.0f)
            return;
    }
}

void ControllerMove::MakeTry(const btVector3& from, const btVector3& motion, btScalar step,
                             Try* attempt)
{
    attempt->centre = from;
    const btScalar rise = std::max(motion.y(), btScalar(0.0f));
    const btScalar fall = std::max(-motion.y(), btScalar(0.0f));
    const btVector3 sideways(motion.x(), 0.0f, motion.z());
    const btScalar climb = sideways.length2() > kSmallestMove * kSmallestMove ? step : 0.0f;

    const Contact above = Probe(attempt->centre, kUp, rise + climb);
    attempt->centre += kUp * above.distance;
    if (above.touched)
    {
        Keep(above, attempt);
        if (above.distance < rise)
            attempt->flags |= kControllerCollisionUp;
    }
    const btScalar climbed = std::max(above.distance - rise, btScalar(0.0f));

    Slide(sideways, attempt);

    const btScalar drop = climbed + fall;
    // Walking on, the capsule follows the ground down a step.
    const btScalar stepDown = m_Controller.m_Grounded && motion.y() <= 0.0f ? step : 0.0f;
    const Contact below = Probe(attempt->centre, -kUp, drop + stepDown);
    if (below.touched && (below.distance <= drop || IsWalkableSurface(below, attempt->centre)))
    {
        attempt->centre -= kUp * below.distance;
        attempt->flags |= kControllerCollisionDown;
        Keep(below, attempt);
        attempt->landing = below;
        return;
    }
    attempt->centre -= kUp * drop;
}

uint32_t ControllerMove::Run(const btVector3& motion)
{
    CapsuleController& controller = m_Controller;
    const btVector3 before(static_cast<btScalar>(controller.m_Position.x),
                           static_cast<btScalar>(controller.m_Position.y),
                           static_cast<btScalar>(controller.m_Position.z));
    btVector3 start = before;
    if (controller.m_CheckOverlaps)
        PushOutOfOverlaps(&start);
    Try first;
    MakeTry(start, motion, controller.m_StepOffset, &first);
    const Try* result = &first;
    Try level;
    const btScalar rise = std::max(motion.y(), btScalar(0.0f));
    // The step may not lift the capsule onto a slope too steep to walk up.
    if (controller.m_StepOffset > 0.0f && first.landing.touched &&
        first.centre.y() > start.y() + rise + kClimbTolerance &&
        !IsWalkableSurface(first.landing, first.centre))
    {
        MakeTry(start, motion, 0.0f, &level);
        result = &level;
    }
    const btVector3 moved = result->centre - before;
    controller.m_Position.x += moved.x();
    controller.m_Position.y += moved.y();
    controller.m_Position.z += moved.z();
    controller.m_Grounded = (result->flags & kControllerCollisionDown) != 0;
    controller.m_CheckOverlaps = m_StartedTouching;
    controller.PlaceActor();
    Report(*result, motion);
    return result->flags;
}

void ControllerMove::Report(const Try& attempt, const btVector3& motion) const
{
    ControllerReport* report = m_Controller.m_Report;
    if (report == nullptr)
        return;
    const btScalar length = motion.length();
    const Vec3 direction = FromBullet(length > 0.0f ? motion / length : motion);
    for (int i = 0; i < attempt.contactCount; ++i)
    {
        const Contact& contact = attempt.contacts[i];
        if (contact.controller != nullptr)
        {
            report->OnControllerHit(ControllersHit{&m_Controller, contact.controller});
            continue;
        }
        ControllerShapeHit hit;
        hit.controller = &m_Controller;
        hit.shape = contact.shape;
        hit.worldPosition = Vec3d{contact.point.x(), contact.point.y(), contact.point.z()};
        hit.worldNormal = FromBullet(contact.normal);
        hit.direction = direction;
        hit.length = length;
        report->OnShapeHit(hit);
    }
}

uint32_t CapsuleController::Move(const Vec3& displacement, uint32_t activeGroups, float minDistance,
                                 float sharpness)
{
    if (!IsFinite(displacement) || !std::isfinite(sharpness))
    {
        KIT_ERROR(&m_Scene.GetSdk().GetMessages(), kErrorInvalidParameter,
                  "a controller moves by a finite displacement with a finite sharpness");
        return 0;
    }
    const btVector3 motion = ToBullet(displacement);
    if (motion.length() < minDistance)
        return 0;
    m_Sharpness = std::clamp(sharpness, 0.0f, 1.0f);
    return ControllerMove(*this, activeGroups).Run(motion);
}
} // namespace physicskit
