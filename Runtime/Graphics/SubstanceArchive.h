#pragma once

#include "Runtime/BaseClasses/NamedObject.h"

#include <cstdint>
#include <vector>

// The data package a procedural material's generator runs; opaque bytes, only loaded and kept on
// this device, which has no generator.
class SubstanceArchive : public NamedObject
{
    REGISTER_DERIVED_CLASS(SubstanceArchive, NamedObject)
    DECLARE_OBJECT_SERIALIZE()

public:
    SubstanceArchive(MemLabelId label, ObjectCreationMode mode);
    ~SubstanceArchive() override;
    static void InitializeClass() {}
    static void CleanupClass() {}

    const std::vector<uint8_t>& GetPackageData() const { return m_PackageData; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_PackageData, "m_PackageData");
    }

private:
    std::vector<uint8_t> m_PackageData;
};
