#pragma once

#include "External/Walkmesh/NavMeshFormat.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Serialize/SerializationMetaFlags.h"

#include <cstdint>

// A component standing for one off-mesh link polygon of the level's mesh (class 191): scripts
// switch the link on and off, read whether an agent crosses it and override its cost. It binds
// itself to its polygon whenever it wakes; without a mesh, or for a reference that names no
// link, the operations change nothing on the mesh but still store their values.
class OffMeshLink : public Vektu::Component
{
    REGISTER_DERIVED_CLASS(OffMeshLink, Vektu::Component)
    DECLARE_OBJECT_SERIALIZE()

public:
    static const wmPolyRef kUnboundRef = 0xFFFFFFFF;

    OffMeshLink(MemLabelId label, ObjectCreationMode mode);
    ~OffMeshLink() override;

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    // Writes the instance ID, a free link, the activation and the cost override to the polygon.
    void BindToMesh();

    void SetActivated(bool activated);
    bool GetActivated() const { return m_Activated; }
    bool GetOccupied() const;
    void SetCostOverride(float cost);
    float GetCostOverride() const { return m_CostOverride; }

    wmPolyRef GetPolyRef() const { return m_DtPolyRef; }
    void SetPolyRef(wmPolyRef ref) { m_DtPolyRef = ref; }
    PPtr<Transform>& GetStart() { return m_Start; }
    PPtr<Transform>& GetEnd() { return m_End; }
    bool GetBiDirectional() const { return m_BiDirectional; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    PPtr<Transform> m_Start;
    PPtr<Transform> m_End;
    wmPolyRef m_DtPolyRef;
    float m_CostOverride;
    bool m_BiDirectional;
    bool m_Activated;
};

template <class TransferFunction>
void OffMeshLink::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Start, "m_Start");
    transfer.Transfer(m_End, "m_End");
    transfer.Transfer(m_DtPolyRef, "m_DtPolyRef", kMetaHidden);
    transfer.Transfer(m_CostOverride, "m_CostOverride");
    transfer.Align();
    transfer.Transfer(m_BiDirectional, "m_BiDirectional");
    transfer.Transfer(m_Activated, "m_Activated");
    transfer.Align();
}
