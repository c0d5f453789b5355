#pragma once

#include "Runtime/Misc/TextAsset.h"

#include <string>

// A text asset of GPU program source, registered so that such assets load; stored and loaded
// exactly as a text asset. The second string is its script class name.
class CGProgram : public TextAsset
{
    REGISTER_DERIVED_CLASS(CGProgram, TextAsset)
    DECLARE_OBJECT_SERIALIZE()

public:
    CGProgram(MemLabelId label, ObjectCreationMode mode);
    ~CGProgram() override;

    const std::string& GetScriptClassName() const override { return m_ScriptClassName; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }

private:
    std::string m_ProgramName;
    std::string m_ScriptClassName;
};
