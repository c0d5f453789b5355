#include "Platform/PhysicsKit/SweepShapes.h"

#include "Platform/PhysicsKit/Actor.h"
#include "Platform/PhysicsKit/Shape.h"

#include <BulletCollision/CollisionShapes/btCompoundShape.h>

namespace physicskit
{
// Results on a compound's child name the child; results on a mesh name the triangle, and the
// mesh is then the actor's triangle mesh shape.
Shape* SweptShapeOf(const Actor& actor, const btCollisionWorld::LocalShapeInfo* info,
                    uint32_t* faceIndex)
{
    *faceIndex = 0;
    if (info == nullptr)
        return actor.GetShapeCount() == 1 ? actor.GetShape(0) : nullptr;
    if (info->m_shapePart < 0)
    {
        const btCompoundShape& compound = actor.GetCompound();
        if (info->m_triangleIndex < 0 || info->m_triangleIndex >= compound.getNumChildShapes())
            return nullptr;
        return static_cast<Shape*>(compound.getChildShape(info->m_triangleIndex)->getUserPointer());
    }
    *faceIndex = static_cast<uint32_t>(info->m_triangleIndex);
    for (int i = 0; i < actor.GetShapeCount(); ++i)
        if (actor.GetShape(i)->GetKind() == kShapeTriangleMesh)
            return actor.GetShape(i);
    return nullptr;
}
} // namespace physicskit
