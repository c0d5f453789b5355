#pragma once

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Serialize/SerializationMetaFlags.h"

#include <string>

// The 32 navigation layers (class 126, global manager slot 17): a name and a path cost each. A
// polygon's area is its layer, and the layer's cost scales moving through it. Every cost the
// table holds is finite: a stored one that is not reads as 1, and setting one is refused.
class NavMeshLayers : public GlobalGameManager
{
    REGISTER_DERIVED_CLASS(NavMeshLayers, GlobalGameManager)
    DECLARE_OBJECT_SERIALIZE()

public:
    enum
    {
        kLayerCount = 32,
        kBuiltinLayerCount = 3,
        kEditName = 1,
        kEditCost = 2
    };

    struct NavMeshLayerData
    {
        std::string name;
        float cost = 1.0F;
        int editType = kEditName | kEditCost;

        template <class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(name, "name",
                              (editType & kEditName) ? kNoTransferFlags : kMetaReadOnly);
            transfer.Transfer(cost, "cost",
                              (editType & kEditCost) ? kNoTransferFlags : kMetaReadOnly);
            transfer.Transfer(editType, "editType", kMetaHidden | kMetaReadOnly);
        }
        static const char* GetTypeString() { return "NavMeshLayerData"; }
    };

    NavMeshLayers(MemLabelId label, ObjectCreationMode mode);
    ~NavMeshLayers() override;

    void Reset() override;
    void CheckConsistency() override;

    float GetLayerCost(unsigned int index) const;
    void SetLayerCost(unsigned int index, float cost);
    int GetNavMeshLayerFromName(const std::string& name) const;
    // Neither checks the index.
    const NavMeshLayerData& GetLayer(unsigned int index) const { return m_Layers[index]; }
    NavMeshLayerData& GetLayer(unsigned int index) { return m_Layers[index]; }
    // "Built-in Layer 0" to "Built-in Layer 2", then "User Layer 0" to "User Layer 28".
    static const char* GetLayerFieldName(int index);

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    NavMeshLayerData m_Layers[kLayerCount];
};

template <class TransferFunction>
void NavMeshLayers::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    for (int i = 0; i < kLayerCount; ++i)
        transfer.Transfer(m_Layers[i], GetLayerFieldName(i));
}

// The manager in its slot; null when the main data file had none.
NavMeshLayers* GetNavMeshLayersPtr();
NavMeshLayers& GetNavMeshLayers();
// The global cost of a layer below 32: the table's, or a fresh table's when there is none.
float GetGlobalLayerCost(int layer);
