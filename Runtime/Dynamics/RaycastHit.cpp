#include "Runtime/Dynamics/RaycastHit.h"

#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/KitConversions.h"
#include "Runtime/Terrain/TerrainCollider.h"

void KitToRaycastHit(const physicskit::RaycastHit& kitHit, const physicskit::Shape& shape,
                     RaycastHit& hit)
{
    hit.point = FromKit(kitHit.point);
    hit.normal = FromKit(kitHit.normal);
    hit.faceID = kitHit.faceIndex;
    hit.distance = kitHit.distance;
    hit.uv = Vector2f(kitHit.u, kitHit.v);
    hit.collider = static_cast<Collider*>(shape.GetUserData());
}

void KitToRaycastHit(const physicskit::SweepHit& kitHit, float sweepLength, RaycastHit& hit)
{
    hit.point = FromKit(kitHit.point);
    hit.normal = FromKit(kitHit.normal);
    hit.faceID = kitHit.faceIndex;
    hit.distance = kitHit.t * sweepLength;
    hit.uv = Vector2f(0.0F, 0.0F);
    hit.collider = static_cast<Collider*>(kitHit.shape->GetUserData());
}

Vector2f CalculateRaycastTexcoord(const Collider* collider, const Vector2f&, const Vector3f& point,
                                  uint32_t, int)
{
    if (collider != nullptr && collider->GetClassID() == kTerrainColliderClassID)
        return CalculateTerrainColliderTexcoord(*collider, point);
    return Vector2f(0.0F, 0.0F);
}
