#include "Runtime/Shaders/Shader.h"

#include "Runtime/Misc/ScriptMapper.h"

Shader::Shader(MemLabelId label, ObjectCreationMode mode)
    : TextAsset(label, mode)
{
}

Shader::~Shader()
{
    if (ScriptMapper* mapper = GetScriptMapperPtr())
        mapper->RemoveShader(*this);
}

void Shader::Parse(const char*, size_t) {}

void Shader::PostLoad() {}

const std::vector<ShadeForm::FastPropertyName>& Shader::GetSubShaderPropertyNames(int) const
{
    static const std::vector<ShadeForm::FastPropertyName> kNone;
    return kNone;
}

Shader* Shader::GetDefault()
{
    return nullptr;
}
