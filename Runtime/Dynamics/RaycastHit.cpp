/*
 * Turns the physics kit's ray and sweep hits into the engine's RaycastHit and finds texture
 * coordinates at a hit. Both converters recover the collider from the shape's user data, so that
 * pointer has to be a Collider. CalculateRaycastTexcoord then takes a hit's collider, uv, point
 * and triangle, and chooses the lookup by the collider's class.
 */
#include "Runtime/Dynamics/RaycastHit.h"

#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/KitConversions.h"
#include "Runtime/Dynamics/MeshCollider.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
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
    // The kit gives a fraction of the motion: t = 0.25 on a sweep of length 8 is a distance of 2.
    hit.distance = kitHit.t * sweepLength;
    hit.uv = Vector2f(0.0F, 0.0F);
    hit.collider = static_cast<Collider*>(kitHit.shape->GetUserData());
}

namespace
{
// The hit triangle's texture coordinates of the set weighted by the hit's place in it.
Vector2f MeshTexcoord(const Mesh* mesh, const Vector2f& uv, uint32_t faceID, int channel)
{
    uint32_t corners[3];
    // The corners are read only after ExtractTriangle has succeeded, as they start uninitialized.
    if (mesh == nullptr || !mesh->ExtractTriangle(faceID, corners))
        return Vector2f(0.0F, 0.0F);
    const ShaderChannel set = channel == 1 && mesh->HasChannel(kShaderChannelTexCoord1)
                                  ? kShaderChannelTexCoord1
                                  : kShaderChannelTexCoord0;
    if (!mesh->HasChannel(set))
        return Vector2f(0.0F, 0.0F);
    const StrideIterator<Vector2f> texcoords = mesh->GetChannelBegin<Vector2f>(set);
    // The weights add up to 1: uv (0.25, 0.5) takes 0.25 of corner 0, 0.25 of corner 1 and 0.5 of
    // corner 2.
    return texcoords[corners[0]] * (1.0F - uv.x - uv.y) + texcoords[corners[1]] * uv.x +
           texcoords[corners[2]] * uv.y;
}
} // namespace

Vector2f CalculateRaycastTexcoord(const Collider* collider, const Vector2f& uv,
                                  const Vector3f& point, uint32_t faceID, int channel)
{
    if (collider == nullptr)
        return Vector2f(0.0F, 0.0F);
    if (collider->GetClassID() == ClassID(MeshCollider))
    {
        // The class test above is what makes this static_cast valid.
        const Mesh* mesh = static_cast<const MeshCollider*>(collider)->GetSharedMesh();
        return MeshTexcoord(mesh, uv, faceID, channel);
    }
    if (collider->GetClassID() == kTerrainColliderClassID)
        return CalculateTerrainColliderTexcoord(*collider, point);
    return Vector2f(0.0F, 0.0F);
}
