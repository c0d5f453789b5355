// Native sides of VektuTests.Graphics.MeshDrawProbe: a frame of the cameras, the frame's end that
// releases the draws queued for every camera, the queued draws as their renderers hold them, and
// the layout of the argument records as the runtime hands them over.
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/Scene.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/Reference.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Utilities/Word.h"
#include "Tests/Support/Runtime/ManagedRecordLayout.h"
#include "Tests/Support/Runtime/ManagedTestBindings.h"

#include <string>

namespace
{
// The player's frame of cameras: those with a target texture first, then those of the screen.
void RenderFrame()
{
    Renderer::UpdateAllRenderers();
    GetRenderManager().RenderOffscreenCameras();
    GetRenderManager().RenderCameras();
}

// As the player loop ends a frame.
void EndFrame()
{
    Vektu::GetScene().ClearIntermediateRenderers();
}

std::string NameOf(const Object* object)
{
    return object != nullptr ? object->GetName() : "none";
}

// "<mesh> <material> layer L submesh S cast|- receive|- properties P at (x, y, z)".
std::string Describe(const IntermediateRenderer& renderer)
{
    const Vektu::Material* material = renderer.GetMaterial(0);
    const MaterialPropertyBlock* properties = renderer.GetCustomProperties();
    const Vector3f position = renderer.GetTransformInfo().worldMatrix.GetPosition();
    return Format("%s %s layer %d submesh %d %s %s properties %d at (%g, %g, %g)",
                  NameOf(renderer.GetMesh()).c_str(), NameOf(material).c_str(), renderer.GetLayer(),
                  renderer.GetSubMeshIndex(), renderer.GetCastShadows() ? "cast" : "-",
                  renderer.GetReceiveShadows() ? "receive" : "-",
                  properties != nullptr ? static_cast<int>(properties->GetProperties().size()) : 0,
                  position.x, position.y, position.z);
}

// The draws queued for the camera, or for every camera with null, joined by "; ".
MonoString* QueuedDraws(MonoObject* camera)
{
    Camera* resolved = Reference<Camera>(camera).GetPtr();
    const IntermediateRenderers& queued = resolved != nullptr
                                              ? resolved->GetIntermediateRenderers()
                                              : Vektu::GetScene().GetIntermediateRenderers();
    std::string text;
    for (const IntermediateRenderer* renderer : queued)
        text += (text.empty() ? "" : "; ") + Describe(*renderer);
    return CreateScriptingString(text);
}

#define VEKTU_PROBE_REGISTRAR(member)                                                              \
    VEKTU_TEST_PROBE_REGISTRAR(Graphics, MeshDrawProbe, member, member)

VEKTU_PROBE_REGISTRAR(RenderFrame)
VEKTU_PROBE_REGISTRAR(EndFrame)
VEKTU_PROBE_REGISTRAR(QueuedDraws)
VEKTU_PROBE_REGISTRAR(ManagedRecordFigures)
#undef VEKTU_PROBE_REGISTRAR

const InternalCallRegistrar kMeshDrawProbesRegistrars[] = {
    Register_VektuTests_Graphics_MeshDrawProbe_RenderFrame,
    Register_VektuTests_Graphics_MeshDrawProbe_EndFrame,
    Register_VektuTests_Graphics_MeshDrawProbe_QueuedDraws,
    Register_VektuTests_Graphics_MeshDrawProbe_ManagedRecordFigures,
};
const BindingUnit kMeshDrawProbeUnit = {"MeshDrawProbes", kMeshDrawProbesRegistrars,
                                        std::size(kMeshDrawProbesRegistrars)};
const ManagedTestBindingUnit gMeshDrawProbes(kMeshDrawProbeUnit);
} // namespace
