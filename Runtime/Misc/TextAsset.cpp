#include "Runtime/Misc/TextAsset.h"

#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Mono/MonoIncludes.h"

IMPLEMENT_CLASS(TextAsset)
IMPLEMENT_OBJECT_SERIALIZE(TextAsset)

namespace
{
// Whether the script runtime can make a managed string of the text (up to its first zero byte).
// Without a running runtime no script can read the text, so it is taken as it is.
bool RuntimeAcceptsText(const std::string& text)
{
    if (mono_domain_get() == nullptr)
        return true;
    return mono_string_new_wrapper(text.c_str()) != nullptr;
}
} // namespace

TextAsset::TextAsset(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode)
{
}

TextAsset::~TextAsset() = default;

bool TextAsset::SetScript(const std::string& text, bool actuallyContainsBinaryData)
{
    if (actuallyContainsBinaryData || RuntimeAcceptsText(text))
    {
        SetScriptDontDirty(text);
        return true;
    }
    m_Script.clear();
    for (char c : text)
        if (static_cast<unsigned char>(c) <= 0x7E)
            m_Script.push_back(c);
    return true;
}

const std::string& TextAsset::GetScriptClassName() const
{
    static const std::string kNoScriptClass;
    return kNoScriptClass;
}

void TextAsset::SetScriptDontDirty(const std::string& text)
{
    m_Script.assign(text.data(), text.size());
}
