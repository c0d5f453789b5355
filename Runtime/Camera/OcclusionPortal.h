#pragma once

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/Math/Vector3f.h"

// A gate of the level's occlusion data that opens and closes at run time (class 41): a door or
// window whose open state becomes the gate's bit in the scene's gate states, so that a closed
// portal hides from the occlusion query what lies behind it. While its game object is inactive
// the gate is open. The scene tells the portal its gate when it places the occlusion nodes.
class OcclusionPortal : public Vektu::Component
{
    REGISTER_DERIVED_CLASS(OcclusionPortal, Vektu::Component)
    DECLARE_OBJECT_SERIALIZE()

public:
    OcclusionPortal(MemLabelId label, ObjectCreationMode mode);
    ~OcclusionPortal() override;

    // Writes the state into the gate it knows.
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    // Opens the gate it knows.
    void Deactivate(DeactivateOperation operation) override;

    bool GetIsOpen() const { return m_Open; }
    void SetIsOpen(bool open);
    // The gate's state: open while inactive, else the portal's own.
    bool CalculatePortalEnabled() const;
    const Vector3f& GetCenter() const { return m_Center; }
    const Vector3f& GetSize() const { return m_Size; }

    // -1 while the occlusion data has no gate for the portal; set by the scene only.
    int GetPortalIndex() const { return m_PortalIndex; }
    void SetPortalIndex(int index) { m_PortalIndex = index; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    void WriteGate(bool open) const;

    Vector3f m_Center;
    Vector3f m_Size;
    int m_PortalIndex;
    bool m_Open;
};

template <class TransferFunction>
void OcclusionPortal::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Open, "m_Open");
    transfer.Align();
    transfer.Transfer(m_Center, "m_Center");
    transfer.Transfer(m_Size, "m_Size");
}
