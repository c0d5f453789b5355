#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/CullingParameters.h"
#include "Runtime/Camera/Renderable.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/BitField.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Serialize/SerializationMetaFlags.h"

class Camera;
class Shader;
namespace Vektu
{
class Material;
struct SceneNode;
} // namespace Vektu

// Casts its material onto the geometry inside its frustum (class 119). While enabled it is a
// camera renderable at its material's queue: when a camera's forward loop reaches that queue the
// projector culls the level's scene with its own frustum and draws every receiver again with its
// material, the texture matrices "_Projector", "_ProjectorDistance" and "_ProjectorClip" mapping
// the receiver into its view. The stored values are used as they are; an orthographic projector
// with equal near and far planes has no depth range and draws nothing. Main thread only.
class Projector : public Behaviour, public Renderable
{
    REGISTER_DERIVED_CLASS(Projector, Behaviour)
    DECLARE_OBJECT_SERIALIZE()

public:
    // The queue a projector draws at when its material has none of its own.
    static const int kDefaultQueue = 2501;

    Projector(MemLabelId label, ObjectCreationMode mode);
    ~Projector() override;

    // Reads the old names of the orthographic fields.
    static void InitializeClass();
    static void CleanupClass() {}

    void Reset() override;

    float GetNearClipPlane() const { return m_NearClipPlane; }
    void SetNearClipPlane(float value) { m_NearClipPlane = value; }
    float GetFarClipPlane() const { return m_FarClipPlane; }
    void SetFarClipPlane(float value) { m_FarClipPlane = value; }
    float GetFieldOfView() const { return m_FieldOfView; }
    void SetFieldOfView(float value) { m_FieldOfView = value; }
    float GetAspectRatio() const { return m_AspectRatio; }
    void SetAspectRatio(float value) { m_AspectRatio = value; }
    bool GetOrthographic() const { return m_Orthographic; }
    void SetOrthographic(bool value) { m_Orthographic = value; }
    float GetOrthographicSize() const { return m_OrthographicSize; }
    void SetOrthographicSize(float value) { m_OrthographicSize = value; }
    uint32_t GetIgnoreLayers() const { return m_IgnoreLayers.m_Bits; }
    void SetIgnoreLayers(uint32_t mask) { m_IgnoreLayers.m_Bits = mask; }
    PPtr<Vektu::Material> GetMaterial() const { return m_Material; }
    // Takes effect for the queue at the next registration.
    void SetMaterial(PPtr<Vektu::Material> material) { m_Material = material; }

    // Perspective: near at least 0.01, far at least near + 0.01; orthographic: as stored.
    void GetSafeClipPlanes(float& nearPlane, float& farPlane) const;
    Matrix4x4f CalculateProjectionMatrix() const;
    // The three texture matrices of a render, world to the projector's texture spaces: the main
    // texture's projective coordinates, the distance along the forward axis over the far plane,
    // and 0 at the near plane to 1 at the far one. False when the depth range is empty.
    bool CalculateTextureMatrices(Matrix4x4f out[3]) const;

    // Draws the receivers for the render manager's current camera.
    void RenderRenderable() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

protected:
    // Registers at the material's queue (kDefaultQueue without a material or for queue 2000).
    void AddToManager() override;
    void RemoveFromManager() override;

private:
    Matrix4x4f WorldToLocalNoScale() const;

    float m_NearClipPlane;
    float m_FarClipPlane;
    float m_FieldOfView;
    float m_AspectRatio;
    bool m_Orthographic;
    float m_OrthographicSize;
    BitField m_IgnoreLayers;
    PPtr<Vektu::Material> m_Material;
};

// What the scene's cull hands each receiver of one projector render.
struct ProjectorCuller
{
    Vektu::Material* material;
    Shader* shader;
    int subShaderIndex;
    int passCount;
    // The camera's own, to refuse receivers the camera does not see.
    CullingParameters cameraParameters;
    Matrix4x4f textureMatrices[3];

    // Draws the receiver with every pass of the material; refuses one outside the camera's
    // frustum or beyond its layer distance.
    bool BoundVisible(const Vektu::SceneNode& node, const AABB& bounds);
    static bool BoundVisibleStatic(void* userData, const Vektu::SceneNode& node,
                                   const AABB& bounds);
};

template <class TransferFunction>
void Projector::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_NearClipPlane, "m_NearClipPlane", kMetaSimpleView);
    transfer.Transfer(m_FarClipPlane, "m_FarClipPlane", kMetaSimpleView);
    transfer.Transfer(m_FieldOfView, "m_FieldOfView", kMetaSimpleView);
    transfer.Transfer(m_AspectRatio, "m_AspectRatio");
    transfer.Transfer(m_Orthographic, "m_Orthographic");
    transfer.Align();
    transfer.Transfer(m_OrthographicSize, "m_OrthographicSize");
    transfer.Transfer(m_Material, "m_Material", kMetaSimpleView);
    transfer.Transfer(m_IgnoreLayers, "m_IgnoreLayers");
}
