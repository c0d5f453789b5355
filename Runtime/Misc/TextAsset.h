#pragma once

#include "Runtime/Allocator/STLAllocator.h"
#include "Runtime/BaseClasses/NamedObject.h"

#include <string>

// An asset that holds a text, or a block of bytes, imported from a file; scripts read it as a
// string or as bytes. It is also the base of script assets, shaders and program texts. The script
// may hold any byte. Text that is not marked as binary is kept readable by scripts: when the
// script runtime cannot make a string of it (it is not UTF-8), only its bytes below 0x7F stay.
class TextAsset : public NamedObject
{
    REGISTER_DERIVED_CLASS(TextAsset, NamedObject)
    DECLARE_OBJECT_SERIALIZE()

public:
    typedef std::basic_string<char, std::char_traits<char>, stl_allocator<char, kMemTextAsset>>
        ScriptString;

    TextAsset(MemLabelId label, ObjectCreationMode mode);
    ~TextAsset() override;

    // Stores the text; answers true.
    virtual bool SetScript(const std::string& text, bool actuallyContainsBinaryData);
    virtual bool SetScript(const std::string& text) { return SetScript(text, false); }
    // The script class a script asset defines; empty for a plain text asset.
    virtual const std::string& GetScriptClassName() const;

    // Stores the text as it is, without any check.
    void SetScriptDontDirty(const std::string& text);
    const ScriptString& GetScript() const { return m_Script; }
    const ScriptString& GetPathName() const { return m_PathName; }
    void SetPathName(const std::string& path) { m_PathName.assign(path.data(), path.size()); }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Script, "m_Script", kMetaHidden);
        transfer.Transfer(m_PathName, "m_PathName", kMetaHidden);
    }

private:
    ScriptString m_Script;
    ScriptString m_PathName;
};
