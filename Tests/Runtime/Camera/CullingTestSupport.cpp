/*
 * Gives culling tests a box-shaped view, a component that answers the will-render message, a mesh
 * factory and a readable form of a node list. The probe class is registered during static
 * initialisation, and its class set-up ties the message to RecordWillRender. WantWillRender
 * attaches a probe and flags the renderer's scene node. When the message arrives, the handler logs
 * to RendererCalls() first and runs the probe's hook second.
 */
#include "Tests/Runtime/Camera/CullingTestSupport.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Misc/GameObjectUtility.h"

IMPLEMENT_CLASS_HAS_INIT(WillRenderProbe)

namespace
{
// Exists for the side effect of its initialiser, which registers the class before a test body can
// ask for the component.
const int kRegisteredWillRenderProbe = RegisterClass_WillRenderProbe();

void RecordWillRender(void* receiver, int, MessageData&)
{
    // The void pointer is read back as Object* before the downcast, so the compiler can adjust the
    // address from base to derived.
    WillRenderProbe& probe = *static_cast<WillRenderProbe*>(static_cast<Object*>(receiver));
    RendererCalls().push_back(std::string(probe.GetName()) + ":WillRender");
    // The hook is copied because it gets the probe by reference and may replace its own hook
    // member while it runs.
    const auto run = probe.hook;
    if (run)
        run(probe);
}
} // namespace

CullingParameters BoxView(const Vector3f& min, const Vector3f& max)
{
    CullingParameters parameters;
    // Each distance is the one that puts the plane through its face: with min.x = -2 the plane is
    // x + 2, which is 0 at x = -2 and negative further left.
    parameters.cullingPlanes[0] = Plane(Vector3f(1.0F, 0.0F, 0.0F), -min.x);
    parameters.cullingPlanes[1] = Plane(Vector3f(-1.0F, 0.0F, 0.0F), max.x);
    parameters.cullingPlanes[2] = Plane(Vector3f(0.0F, 1.0F, 0.0F), -min.y);
    parameters.cullingPlanes[3] = Plane(Vector3f(0.0F, -1.0F, 0.0F), max.y);
    parameters.cullingPlanes[4] = Plane(Vector3f(0.0F, 0.0F, 1.0F), -min.z);
    parameters.cullingPlanes[5] = Plane(Vector3f(0.0F, 0.0F, -1.0F), max.z);
    parameters.cullingPlaneCount = 6;
    parameters.cullingMask = ~0U;
    parameters.layerCull = CullingParameters::kLayerCullNone;
    parameters.position = Vector3f((min.x + max.x) * 0.5F, (min.y + max.y) * 0.5F, min.z);
    parameters.lodPosition = parameters.position;
    return parameters;
}

WillRenderProbe::WillRenderProbe(MemLabelId label, ObjectCreationMode mode)
    : Vektu::Component(label, mode)
{
}

WillRenderProbe::~WillRenderProbe() = default;

void WillRenderProbe::InitializeClass()
{
    Vektu::GameObject::RegisterMessageHandler(ClassID(WillRenderProbe), kOnWillRenderObject,
                                              RecordWillRender, 0);
}

WillRenderProbe& WantWillRender(TestRenderer& renderer)
{
    WillRenderProbe& probe = *static_cast<WillRenderProbe*>(AddComponentUnchecked(
        *renderer.GetGameObject(), ClassID(WillRenderProbe), nullptr, nullptr));
    // The renderer must already be in the scene, since its handle picks the node to flag.
    GetScenePtr()->GetRendererNode(renderer.GetSceneHandle()).wantsWillRender = true;
    return probe;
}

std::vector<std::string> NamesOf(const std::vector<VisibleNode>& nodes)
{
    std::vector<std::string> names;
    // The type is tested before the downcast to Renderer, which an intermediate renderer must not
    // reach. Order and duplicates of the list are kept.
    for (const VisibleNode& node : nodes)
        names.push_back(node.renderer->GetRendererType() == kRendererIntermediate
                            ? "transient"
                            : static_cast<const Renderer*>(node.renderer)->GetName());
    return names;
}

Mesh* NewMeshWithSubMeshes(int subMeshes, const AABB& bounds)
{
    Mesh* mesh =
        static_cast<Mesh*>(Object::Produce(ClassID(Mesh), 0, kMemBaseObject, kCreateOnMainThread));
    // Reset comes before the setters, so it cannot wipe the sub-mesh count and bounds given by the
    // caller.
    mesh->Reset();
    mesh->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    mesh->SetSubMeshCount(static_cast<uint32_t>(subMeshes));
    mesh->SetBounds(bounds);
    return mesh;
}
