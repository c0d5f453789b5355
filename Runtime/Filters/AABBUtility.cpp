/*
 * Finds a game object's bounding box in world space or in its own local space. Both functions
 * prefer an active, visible renderer and fall back to the mesh filter's shared mesh. When neither
 * can be used they write a zero box and return false, so the output is set either way.
 */
#include "Runtime/Filters/AABBUtility.h"

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/MeshFilter.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Graphics/Transform.h"

namespace
{
Renderer* FindRendererWithAABB(const Vektu::GameObject& gameObject)
{
    Renderer* renderer = gameObject.QueryComponentT<Renderer>();
    return renderer != nullptr && HasAABB(*renderer) ? renderer : nullptr;
}

Mesh* FindFilterMesh(const Vektu::GameObject& gameObject)
{
    const MeshFilter* filter = static_cast<const MeshFilter*>(
        gameObject.QueryComponentImplementation(ClassID(MeshFilter)));
    return filter != nullptr ? static_cast<Mesh*>(filter->GetSharedMesh()) : nullptr;
}
} // namespace

bool HasAABB(Renderer& renderer)
{
    return renderer.IsActive() && renderer.GetVisible();
}

bool CalculateWorldAABB(Vektu::GameObject& gameObject, AABB* aabb)
{
    if (Renderer* renderer = FindRendererWithAABB(gameObject))
    {
        renderer->GetWorldAABB(*aabb);
        return true;
    }
    Mesh* mesh = FindFilterMesh(gameObject);
    Transform* transform = gameObject.QueryComponentT<Transform>();
    if (mesh != nullptr && transform != nullptr)
    {
        // Mesh bounds are in the object's own space, so they need its matrix here, while
        // CalculateLocalAABB returns them as they are.
        TransformAABB(mesh->GetBounds(), transform->GetLocalToWorldMatrix(), *aabb);
        return true;
    }
    *aabb = AABB::zero;
    return false;
}

bool CalculateLocalAABB(Vektu::GameObject& gameObject, AABB* aabb)
{
    Transform* transform = gameObject.QueryComponentT<Transform>();
    Renderer* renderer = FindRendererWithAABB(gameObject);
    if (renderer != nullptr && transform != nullptr)
    {
        // The world box is thrown away; the call is made so that the renderer refreshes the
        // transform info read below.
        if (renderer->IsTransformInfoDirty() || renderer->IsBoundsDirty())
        {
            AABB world;
            renderer->GetWorldAABB(world);
        }
        const TransformInfo& info = renderer->GetTransformInfo();
        // The product goes from the renderer's space to world and then to the object's space. If
        // worldMatrix equals the object's local-to-world matrix, the two cancel out and localAABB
        // comes through unchanged.
        Matrix4x4f rendererToLocal = transform->GetWorldToLocalMatrix();
        rendererToLocal *= info.worldMatrix;
        TransformAABB(info.localAABB, rendererToLocal, *aabb);
        return true;
    }
    if (Mesh* mesh = FindFilterMesh(gameObject))
    {
        *aabb = mesh->GetBounds();
        return true;
    }
    *aabb = AABB::zero;
    return false;
}
