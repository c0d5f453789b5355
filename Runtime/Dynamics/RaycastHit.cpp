#include "Runtime/Dynamics/RaycastHit.h"

#include "Runtime/Dynamics/KitConversions.h"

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
