#pragma once

#include "Runtime/BaseClasses/PPtr.h"

namespace Vektu
{
class Material;
}

// A material made on first use from one shader of the built-in resources, and made again should
// that shader be loaded anew. Without the shader the message is reported once (once more should
// the shader come and go again) and every use gets null.
class BuiltinShaderMaterial
{
public:
    BuiltinShaderMaterial(const char* shaderName, const char* missingMessage)
        : m_ShaderName(shaderName)
        , m_MissingMessage(missingMessage)
    {
    }

    Vektu::Material* Get();

private:
    const char* m_ShaderName;
    const char* m_MissingMessage;
    PPtr<Vektu::Material> m_Material;
    bool m_ReportedMissing = false;
};
