/*
 * Caches one built-in shader's material and replaces it once the shader it refers to is gone.
 */
#include "Runtime/Shaders/BuiltinShaderMaterial.h"

#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/LogAssert.h"

Vektu::Material* BuiltinShaderMaterial::Get()
{
    Vektu::Material* material = m_Material;
    if (material != nullptr && Object::IDToPointer(material->GetShaderPPtr().GetInstanceID()))
        return material;
    Shader* shader = dynamic_pptr_cast<Shader>(
        GetBuiltinResourceManager().GetResource(ClassID(Shader), m_ShaderName, true));
    if (shader == nullptr)
    {
        // The message goes out once per absence; finding the shader rearms it.
        if (!m_ReportedMissing)
            ErrorString(m_MissingMessage);
        m_ReportedMissing = true;
        return nullptr;
    }
    m_ReportedMissing = false;
    // The old material's shader no longer resolves, so it is destroyed before its replacement is
    // stored.
    if (material != nullptr)
        DestroySingleObject(material);
    material = Vektu::Material::CreateMaterial(*shader, Object::kInternalObject);
    m_Material = material;
    return material;
}
