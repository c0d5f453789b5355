#pragma once

#include "Runtime/Dynamics/Cloth.h"
#include "Runtime/Serialize/SerializeTraits.h"

#include <cstdint>
#include <type_traits>

class SkinnedMeshRenderer;

namespace Vektu
{
// How far one welded vertex of a skinned cloth may leave its skinned position, handed to the kit
// as its constraint coefficients.
struct ClothConstrainCoefficients
{
    float maxDistance = 0.05F;
    float maxDistanceBias = 0.0F;
    float collisionSphereRadius = 0.5F;
    float collisionSphereDistance = 0.0F;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(maxDistance, "maxDistance");
        transfer.Transfer(maxDistanceBias, "maxDistanceBias");
        transfer.Transfer(collisionSphereRadius, "collisionSphereRadius");
        transfer.Transfer(collisionSphereDistance, "collisionSphereDistance");
    }
    static const char* GetTypeString() { return "ClothConstrainCoefficients"; }
    bool IsFinite() const;
};
static_assert(sizeof(ClothConstrainCoefficients) == 16 &&
                  std::is_standard_layout_v<ClothConstrainCoefficients>,
              "stored, handed to the kit and to scripts as 16-byte records");
} // namespace Vektu

template <>
struct IsMemoryImageType<Vektu::ClothConstrainCoefficients> : std::true_type
{
};

namespace Vektu
{
// A skinned mesh, or part of it, turned into cloth (class 163, late-update list). The skinned
// mesh renderer of the game object skins the mesh, relative to its root bone's world position
// but oriented as the world, and hands the result over; the kit, in a clothing scene of the
// physics manager, lets every particle move only within its faded maximum distance of that pose;
// the results are turned into the root bone's orientation and written back into the renderer's
// buffer before it uploads. The late update adds the root's own travel back as accelerations and
// moves the fade between the skinned pose (0) and the free cloth (1). Main thread only.
class SkinnedCloth : public Cloth
{
    REGISTER_DERIVED_CLASS(SkinnedCloth, Cloth)
    DECLARE_OBJECT_SERIALIZE()

public:
    typedef dynamic_array<ClothConstrainCoefficients> Coefficients;

    SkinnedCloth(MemLabelId label, ObjectCreationMode mode);
    ~SkinnedCloth() override;

    void Reset() override;
    void LateUpdate() override;
    void SetEnabled(bool enabled) override;
    // Clean up; take the renderer's mesh; weld it in its own space; describe the cloth without
    // collision; create it in the emptiest clothing scene; hand it the coefficients.
    void Create() override;
    // Also detaches the cloth from the renderer.
    void Cleanup() override;

    float GetWorldVelocityScale() const { return m_WorldVelocityScale; }
    void SetWorldVelocityScale(float scale) { m_WorldVelocityScale = scale; }
    float GetWorldAccelerationScale() const { return m_WorldAccelerationScale; }
    void SetWorldAccelerationScale(float scale) { m_WorldAccelerationScale = scale; }
    const Coefficients& GetCoefficients() const { return m_Coefficients; }
    // Copies as many records as the cloth has welded vertices, then hands them to the kit.
    void SetCoefficients(const ClothConstrainCoefficients* coefficients);
    // Sizes the records to the welded vertices (new ones get the defaults) and hands them to the
    // kit with every maximum distance times the fade.
    void SetupCoefficients();

    // Enabling starts at fade 0; a fade to 0 ends by disabling the component.
    void SetEnabledFading(bool enabled, float interpolationTime);
    float GetFade() const { return m_Fade; }
    float GetTargetFade() const { return m_TargetFade; }

    // The renderer's cloth skinning pass: one vertex per mesh vertex, stride bytes apart, the
    // position first, normals and tangents (null when missing) inside the same buffer. A new mesh
    // or vertex count re-creates the kit cloth first.
    void SetUpSkinnedBuffers(void* vertices, void* normals, void* tangents, int stride);
    // Writes the kit's results of the step into the renderer's buffer, in the root bone's
    // orientation.
    void ReadBackSkinnedBuffers();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

protected:
    void AddToManager() override;
    void RemoveFromManager() override;

private:
    SkinnedMeshRenderer* GetRenderer() const;
    Vector3f GetRootPosition() const;
    void Attach(bool attached);

    float m_Fade;
    float m_TargetFade;
    float m_FadeTime;
    bool m_NeedToSetPositions;
    uint8_t* m_SkinnedVertices;
    uint8_t* m_SkinnedNormals;
    uint8_t* m_SkinnedTangents;
    uint32_t m_SkinnedStride;
    Vector3f m_LastFrameRootPosition;
    Vector3f m_LastFrameVelocity;
    float m_WorldVelocityScale;
    float m_WorldAccelerationScale;
    Coefficients m_Coefficients;
};

template <class TransferFunction>
void SkinnedCloth::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_WorldVelocityScale, "m_WorldVelocityScale");
    transfer.Transfer(m_WorldAccelerationScale, "m_WorldAccelerationScale");
    transfer.Transfer(m_Coefficients, "m_Coefficients", kMetaHidden);
}
} // namespace Vektu
