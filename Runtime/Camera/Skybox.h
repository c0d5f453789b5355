#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Serialize/SerializationMetaFlags.h"

class Camera;
namespace Vektu
{
class Material;
}

// The camera's own sky (class 45): while enabled and given a material, its camera draws that sky
// instead of the level's. The component joins no manager: only its camera reads it. The class
// also draws a sky material around a camera: a cube far beyond the scene at the far end of the
// depth range, never clipped by the far plane. Main thread only.
class Skybox : public Behaviour
{
    REGISTER_DERIVED_CLASS(Skybox, Behaviour)
    DECLARE_OBJECT_SERIALIZE()

public:
    Skybox(MemLabelId label, ObjectCreationMode mode);
    ~Skybox() override;

    Vektu::Material* GetMaterial() const;
    void SetMaterial(Vektu::Material* material);

    // A shader whose first sub-shader has six passes draws face i (+z, -z, +x, -x, +y, -y) with
    // pass i; any other draws one quad facing the camera with pass 0 (a cube-mapped sky). The
    // device's matrices are as before afterwards; nothing is drawn without a material.
    static void RenderSkybox(Vektu::Material* material, const Camera& camera);

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_CustomSkybox, "m_CustomSkybox", kMetaSimpleView);
    }

protected:
    void AddToManager() override {}
    void RemoveFromManager() override {}

private:
    PPtr<Vektu::Material> m_CustomSkybox;
};
