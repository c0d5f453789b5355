// Native side of VektuEngine.Graphics' mesh draws. A queued draw becomes a transient renderer that
// the cameras of the rest of the frame cull, light and draw like any other; an immediate draw
// goes to the device at once with the pass of the script's last Material.SetPass.
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/ExportGenerated/Graphics/GraphicsArgumentRecords.h"
#include "Runtime/ExportGenerated/Graphics/MaterialBindings.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Graphics/DrawUtil.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/Reference.h"
#include "Runtime/Shaders/Material.h"

#include <iterator>

namespace VEKTU_BINDING_UNIT_LOCAL
{
// Nothing is checked: a null mesh queues a draw of nothing, a null material draws with none and
// a null (or destroyed) camera queues the draw for every camera. The renderer draws a layer
// outside 0-31 as layer 0.
void QueueMeshDraw(const Matrix4x4f& matrix, MonoObject* properties, MonoObject* material,
                   MonoObject* mesh, MonoObject* camera, int layer, int submeshIndex,
                   MonoBoolean castShadows, MonoBoolean receiveShadows)
{
    Camera* resolvedCamera = Reference<Camera>(camera).GetPtr();
    Mesh* resolvedMesh = Reference<Mesh>(mesh).GetPtr();
    const Vektu::Material* resolvedMaterial = Reference<Vektu::Material>(material).GetPtr();
    const PPtr<Vektu::Material> materialPPtr(
        resolvedMaterial != nullptr ? resolvedMaterial->GetInstanceID() : 0);
    IntermediateRenderer* renderer =
        new IntermediateRenderer(matrix, resolvedMesh, materialPPtr, layer, castShadows != 0,
                                 receiveShadows != 0, submeshIndex);
    if (const MonoMaterialPropertyBlock* block = GetMonoMaterialPropertyBlock(properties))
        renderer->SetPropertyBlock(*block);
    AddIntermediateRenderer(renderer, resolvedCamera);
}

void Graphics_CUSTOM_Internal_DrawMeshTR(const MonoInternal_DrawMeshTRArguments* arguments,
                                         MonoBoolean castShadows, MonoBoolean receiveShadows)
{
    Matrix4x4f matrix;
    matrix.SetTR(arguments->position, arguments->rotation);
    QueueMeshDraw(matrix, arguments->properties, arguments->material, arguments->mesh,
                  arguments->camera, arguments->layer, arguments->submeshIndex, castShadows,
                  receiveShadows);
}

void Graphics_CUSTOM_Internal_DrawMeshMatrix(const MonoInternal_DrawMeshMatrixArguments* arguments,
                                             MonoBoolean castShadows, MonoBoolean receiveShadows)
{
    QueueMeshDraw(arguments->matrix, arguments->properties, arguments->material, arguments->mesh,
                  arguments->camera, arguments->layer, arguments->submeshIndex, castShadows,
                  receiveShadows);
}

// Only with a pass to draw with does a null mesh raise.
void Graphics_CUSTOM_INTERNAL_CALL_Internal_DrawMeshNow1(MonoObject* mesh, const Vector3f* position,
                                                         const Quaternionf* rotation,
                                                         int materialIndex)
{
    if (const ShadeForm::ChannelAssigns* channels = CurrentScriptPassChannels("DrawMesh"))
        DrawUtil::DrawMesh(*channels, Reference<Mesh>(mesh).GetReference(), *position, *rotation,
                           materialIndex);
}

void Graphics_CUSTOM_INTERNAL_CALL_Internal_DrawMeshNow2(MonoObject* mesh, const Matrix4x4f* matrix,
                                                         int materialIndex)
{
    if (const ShadeForm::ChannelAssigns* channels = CurrentScriptPassChannels("DrawMesh"))
        DrawUtil::DrawMesh(*channels, Reference<Mesh>(mesh).GetReference(), *matrix, materialIndex);
}

#define VEKTU_GRAPHICS_REGISTRAR(member)                                                           \
    VEKTU_ENGINE_REGISTRAR(Graphics, member, Graphics_CUSTOM_##member)

VEKTU_GRAPHICS_REGISTRAR(Internal_DrawMeshTR)
VEKTU_GRAPHICS_REGISTRAR(Internal_DrawMeshMatrix)
VEKTU_GRAPHICS_REGISTRAR(INTERNAL_CALL_Internal_DrawMeshNow1)
VEKTU_GRAPHICS_REGISTRAR(INTERNAL_CALL_Internal_DrawMeshNow2)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuEngine_Graphics_Internal_DrawMeshTR,
    Register_VektuEngine_Graphics_Internal_DrawMeshMatrix,
    Register_VektuEngine_Graphics_INTERNAL_CALL_Internal_DrawMeshNow1,
    Register_VektuEngine_Graphics_INTERNAL_CALL_Internal_DrawMeshNow2,
};
static_assert(std::size(kRegistrars) == 4, "every mesh draw of VektuEngine.Graphics");
} // namespace VEKTU_BINDING_UNIT_LOCAL

VEKTU_BINDING_UNIT(kRegistrars);
