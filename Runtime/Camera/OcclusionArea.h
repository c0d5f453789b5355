#pragma once

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/Math/Vector3f.h"

#include <cstdint>

// A box of the level that the occlusion bake takes as a volume the camera may stand in and/or
// whose contents are occlusion targets (class 192). Input to the bake only: at run time it keeps
// its stored fields for scripts.
class OcclusionArea : public Vektu::Component
{
    REGISTER_DERIVED_CLASS(OcclusionArea, Vektu::Component)
    DECLARE_OBJECT_SERIALIZE()

public:
    OcclusionArea(MemLabelId label, ObjectCreationMode mode);
    ~OcclusionArea() override;

    // Records of older forms name the resolution "m_Resolution".
    static void InitializeClass();
    static void CleanupClass() {}

    void Reset() override;

    const Vector3f& GetSize() const { return m_Size; }
    void SetSize(const Vector3f& size) { m_Size = size; }
    const Vector3f& GetCenter() const { return m_Center; }
    void SetCenter(const Vector3f& center) { m_Center = center; }
    int GetTargetResolution() const { return m_TargetResolution; }
    void SetTargetResolution(int resolution) { m_TargetResolution = resolution; }
    bool GetIsViewVolume() const { return m_IsViewVolume; }
    void SetIsViewVolume(bool view) { m_IsViewVolume = view; }
    bool GetIsTargetVolume() const { return m_IsTargetVolume; }
    void SetIsTargetVolume(bool target) { m_IsTargetVolume = target; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    Vector3f m_Size;
    Vector3f m_Center;
    int32_t m_TargetResolution;
    bool m_IsViewVolume;
    bool m_IsTargetVolume;
};

template <class TransferFunction>
void OcclusionArea::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Size, "m_Size");
    transfer.Transfer(m_Center, "m_Center");
    transfer.Transfer(m_IsViewVolume, "m_IsViewVolume");
    transfer.Transfer(m_IsTargetVolume, "m_IsTargetVolume");
    transfer.Align();
    transfer.Transfer(m_TargetResolution, "m_TargetResolution");
}
