/*
 * Turns a projector's lens values and transform into a frustum and three texture matrices, then
 * redraws what lies inside with the projector's material. AddToManager queues the projector;
 * RenderRenderable fills a ProjectorCuller on its stack and hands it to the scene's cull, which
 * calls back into BoundVisible. Two sets of culling parameters are in play: the projector's planes
 * drive the scene cull, while the camera's, kept in the culler, are tested per receiver.
 */
#include "Runtime/Camera/Projector.h"

#include "External/shadeform/Library/intshader.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderQueueUtility.h"
#include "Runtime/Camera/Scene.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Serialize/TransferFunctions/TransferNameConversions.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"

#include <algorithm>

IMPLEMENT_CLASS_HAS_INIT(Projector)
IMPLEMENT_OBJECT_SERIALIZE(Projector)

namespace
{
const float kMinNearPlane = 0.01F;
const float kMinDepthRange = 0.01F;
// The default queue of opaque geometry; a projector of such a material still draws after it.
const int kGeometryQueue = 2000;

// The identity with its first row replaced by (0, 0, 1, 0): u becomes the local z.
Matrix4x4f DepthToU()
{
    // Only the first row changes, so a local point (3, 4, 5) gives u = 5 while y and z pass
    // through.
    Matrix4x4f m = Matrix4x4f::identity;
    m.Get(0, 0) = 0.0F;
    m.Get(0, 2) = 1.0F;
    return m;
}

Vector3f Splat(float value)
{
    return Vector3f(value, value, value);
}

bool IgnoresProjectors(const Vektu::Material* material)
{
    // An empty slot has no material to opt out with, so it still receives the projection.
    if (material == nullptr)
        return false;
    const ShadeForm::IntShader* parsed = material->GetShader()->GetShadeFormShader();
    return parsed != nullptr && parsed->GetIgnoreProjector();
}
} // namespace

Projector::Projector(MemLabelId label, ObjectCreationMode mode)
    : Behaviour(label, mode)
    , m_NearClipPlane(0.1F)
    , m_FarClipPlane(100.0F)
    , m_FieldOfView(60.0F)
    , m_AspectRatio(1.0F)
    , m_Orthographic(false)
    , m_OrthographicSize(10.0F)
    , m_IgnoreLayers(0U)
{
}

Projector::~Projector() = default;

void Projector::InitializeClass()
{
    RegisterAllowNameConversion("Projector", "m_IsOrthoGraphic", "m_Orthographic");
    RegisterAllowNameConversion("Projector", "m_OrthoGraphicSize", "m_OrthographicSize");
}

void Projector::Reset()
{
    Super::Reset();
    m_NearClipPlane = 0.1F;
    m_FarClipPlane = 100.0F;
    m_FieldOfView = 60.0F;
    m_AspectRatio = 1.0F;
    m_Orthographic = false;
    m_OrthographicSize = 10.0F;
    m_IgnoreLayers.m_Bits = 0;
    m_Material = PPtr<Vektu::Material>();
}

void Projector::GetSafeClipPlanes(float& nearPlane, float& farPlane) const
{
    nearPlane = m_NearClipPlane;
    farPlane = m_FarClipPlane;
    if (m_Orthographic)
        return;
    // The order matters, as far is measured from the near plane already raised: stored planes of 0
    // and 0 become 0.01 and 0.02.
    nearPlane = std::max(nearPlane, kMinNearPlane);
    farPlane = std::max(farPlane, nearPlane + kMinDepthRange);
}

Matrix4x4f Projector::CalculateProjectionMatrix() const
{
    float nearPlane = 0.0F;
    float farPlane = 0.0F;
    GetSafeClipPlanes(nearPlane, farPlane);
    Matrix4x4f projection;
    if (m_Orthographic)
    {
        // The size is half the height: size 10 with aspect 2 spans -20 to 20 across and -10 to 10
        // upwards.
        const float halfWidth = m_OrthographicSize * m_AspectRatio;
        projection.SetOrtho(-halfWidth, halfWidth, -m_OrthographicSize, m_OrthographicSize,
                            nearPlane, farPlane);
    }
    else
        projection.SetPerspective(m_FieldOfView, m_AspectRatio, nearPlane, farPlane);
    return projection;
}

Matrix4x4f Projector::WorldToLocalNoScale() const
{
    const Vektu::GameObject* gameObject = GetGameObject();
    const Transform* transform =
        gameObject != nullptr ? gameObject->QueryComponentT<Transform>() : nullptr;
    return transform != nullptr ? transform->GetWorldToLocalMatrixNoScale() : Matrix4x4f::identity;
}

bool Projector::CalculateTextureMatrices(Matrix4x4f out[3]) const
{
    float nearPlane = 0.0F;
    float farPlane = 0.0F;
    GetSafeClipPlanes(nearPlane, farPlane);
    // The range is a divisor below, so equal planes have to leave before any matrix is written.
    if (farPlane == nearPlane)
        return false;
    const Matrix4x4f local = WorldToLocalNoScale();

    Matrix4x4f flipZ;
    flipZ.SetScale(Vector3f(1.0F, 1.0F, -1.0F));
    Matrix4x4f& main = out[0];
    // A point meets these factors from last to first: into local space, x and y halved, z flipped,
    // projected, then shifted by half of w, which the divide by w turns into 0.5. The frustum's
    // left edge, -1 without the halving, thus becomes -0.5 and lands at 0; the right edge lands at
    // 1.
    main.SetTranslate(Vector3f(0.5F, 0.5F, 0.0F));
    main *= CalculateProjectionMatrix();
    main *= flipZ;
    main.Scale(Vector3f(0.5F, 0.5F, 1.0F));
    main *= local;

    out[1] = DepthToU();
    out[1].Scale(Splat(1.0F / farPlane));
    out[1] *= local;

    // Also read from last to first: near is subtracted, then the range divided out. With planes
    // 0.1 and 100, a local z of 50.05 gives 49.95 / 99.9 = 0.5.
    out[2] = DepthToU();
    out[2].Scale(Splat(1.0F / (farPlane - nearPlane)));
    out[2].Translate(Splat(-nearPlane));
    out[2] *= local;
    return true;
}

void Projector::AddToManager()
{
    // Drops an earlier registration first, so calling this again moves the projector to its
    // material's present queue.
    RemoveFromManager();
    Vektu::Material* material = m_Material;
    int queue = material != nullptr ? material->GetRenderQueue() : kDefaultQueue;
    // Only exactly 2000 is moved, to 2501; a material at 2001 keeps its queue.
    if (queue == kGeometryQueue)
        queue = kDefaultQueue;
    GetRenderManager().AddCameraRenderable(this, queue);
}

void Projector::RemoveFromManager()
{
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->RemoveCameraRenderable(this);
}

void Projector::RenderRenderable()
{
    Camera* camera = GetRenderManager().GetCurrentCamera();
    Vektu::Material* material = m_Material;
    Vektu::Scene* scene = GetScenePtr();
    const Vektu::GameObject* gameObject = GetGameObject();
    if (camera == nullptr || material == nullptr || scene == nullptr || gameObject == nullptr)
        return;
    // Tests the projector's own layer, not the receivers': on layer 8 the camera's mask must have
    // bit 256.
    if ((camera->GetCullingMask() & (1U << gameObject->GetLayer())) == 0)
        return;

    ProjectorCuller culler;
    if (!CalculateTextureMatrices(culler.textureMatrices))
        return;
    culler.material = material;
    culler.shader = material->GetShader();
    culler.subShaderIndex = 0;
    culler.passCount = material->GetPassCount();

    DeviceMVPMatricesState savedMatrices;
    CullingParameters parameters;
    camera->CalculateCullingParameters(parameters, camera->GetUseOcclusionCulling());
    // Copied before the planes, mask and layer mode below are overwritten; taken later, the culler
    // would test receivers against the projector's frustum instead of the camera's.
    culler.cameraParameters = parameters;

    Matrix4x4f frustum = CalculateProjectionMatrix();
    Matrix4x4f flipZ;
    flipZ.SetScale(Vector3f(1.0F, 1.0F, -1.0F));
    frustum *= flipZ;
    frustum *= WorldToLocalNoScale();
    // The matrix runs from world to clip space, so the planes come out in world space, where the
    // receivers' bounds are.
    ExtractProjectionPlanes(frustum, parameters.cullingPlanes);
    // Ignored layers are the inverse of a culling mask: ignoring layer 0 alone (mask 1) leaves
    // 0xFFFFFFFE.
    parameters.cullingMask = ~m_IgnoreLayers.m_Bits;
    // Layer distances belong to the camera, so they are left out here and applied in BoundVisible.
    parameters.layerCull = CullingParameters::kLayerCullNone;
    scene->Cull(parameters, &ProjectorCuller::BoundVisibleStatic, &culler,
                &camera->GetIntermediateRenderers());
}

bool ProjectorCuller::BoundVisibleStatic(void* userData, const Vektu::SceneNode& node,
                                         const AABB& bounds)
{
    return static_cast<ProjectorCuller*>(userData)->BoundVisible(node, bounds);
}

bool ProjectorCuller::BoundVisible(const Vektu::SceneNode& node, const AABB& bounds)
{
    // The scene's cull has only matched the projector's frustum; this adds the camera's view and
    // its layer distances.
    if (!IntersectAABBFrustumFull(bounds, cameraParameters.cullingPlanes) ||
        Vektu::Scene::IsLayerDistanceCulled(node.layer, bounds, cameraParameters))
        return false;
    BaseRenderer& renderer = *node.renderer;
    if (renderer.IsTransformInfoDirty() || renderer.IsBoundsDirty())
    {
        // Nothing reads the box. The call stands here for the stale renderer, ahead of
        // GetTransformInfo, whose matrix places the draw.
        AABB current;
        renderer.GetWorldAABB(current);
    }
    const TransformInfo& transform = renderer.GetTransformInfo();

    BuiltinShaderParamValues& values = GetGfxDevice().GetBuiltinParamValues();
    const BuiltinShaderMatrixParam params[3] = {kShaderMatProjector, kShaderMatProjectorDistance,
                                                kShaderMatProjectorClip};
    for (int i = 0; i < 3; ++i)
    {
        // The shared matrices start from world space, so each receiver works on a copy, extended
        // to start from its own object space.
        Matrix4x4f toTexture = textureMatrices[i];
        toTexture *= transform.worldMatrix;
        values.SetMatrixParam(params[i], toTexture);
    }
    GLSetupMatrix(transform.worldMatrix, transform.transformType);

    const int slots = renderer.GetMaterialCount();
    for (int pass = 0; pass < passCount; ++pass)
    {
        const ShadeForm::ChannelAssigns* channels =
            material->SetPassWithShader(pass, shader, subShaderIndex);
        // Skips this pass alone; later passes may still draw.
        if (channels == nullptr)
            continue;
        // Slots run inside passes, so a pass is set once per receiver: two passes over three slots
        // take two pass changes for up to six draws. The slot's own material only decides whether
        // it is drawn.
        for (int slot = 0; slot < slots; ++slot)
        {
            const Vektu::Material* own = renderer.GetMaterial(slot);
            if (!IgnoresProjectors(own))
                renderer.Render(renderer.GetSubsetIndex(slot), *channels);
        }
    }
    return true;
}
