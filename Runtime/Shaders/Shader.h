#pragma once

#include "External/shadeform/Library/fastpropertyname.h"
#include "External/shadeform/Library/shaderparser.h"
#include "Runtime/Misc/TextAsset.h"

#include <cstddef>
#include <string>
#include <vector>

namespace ShadeForm
{
class IntShader;
}

// The shader asset: a text asset whose text is shader-language source, parsed into a runtime
// shader. It lands with the graphics device and the shader language; until then the class cannot
// be made from data, no shader is ever parsed (GetShadeFormShader answers null, NeedsParsing
// false) and only what the shader name map relies on works: a destroyed shader leaves the map.
class Shader : public TextAsset
{
    REGISTER_DERIVED_CLASS(Shader, TextAsset)

public:
    Shader(MemLabelId label, ObjectCreationMode mode);
    ~Shader() override;

    // Whether the source still waits to be parsed (a shader read on the loading thread).
    bool NeedsParsing() const { return false; }
    void Parse(const char* text, size_t length);
    void PostLoad();
    ShadeForm::IntShader* GetShadeFormShader() const { return nullptr; }
    // The names of the properties the sub-shader's passes use; none until the runtime shaders
    // land.
    const std::vector<ShadeForm::FastPropertyName>& GetSubShaderPropertyNames(int subShader) const;

    // The default shader, made on the first call from the built-in default program. Until the
    // shader language lands there is no program to make it from: null.
    static Shader* GetDefault();
};
