#include "Runtime/Camera/BaseRenderer.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/LogAssert.h"

BaseRenderer::BaseRenderer(RendererType type)
    : m_LightmapST(1.0F, 1.0F, 0.0F, 0.0F)
    , m_RendererType(static_cast<uint8_t>(type))
    , m_LightmapIndex(kNoLightmap)
    , m_CastShadows(true)
    , m_ReceiveShadows(true)
    , m_IsVisibleInScene(false)
    , m_TransformDirty(true)
    , m_BoundsDirty(true)
    , m_CustomProperties(nullptr)
{
}

BaseRenderer::~BaseRenderer() = default;

void BaseRenderer::GetWorldAABB(AABB& result)
{
    if (m_TransformDirty || m_BoundsDirty)
    {
        UpdateTransformInfo();
        m_TransformDirty = false;
        m_BoundsDirty = false;
    }
    result = m_TransformInfo.worldAABB;
}

int BaseRenderer::GetLightmapIndexInt() const
{
    return m_LightmapIndex == kNoLightmap ? -1 : m_LightmapIndex;
}

// Stored as a byte: a value outside -1..255 would wrap onto another lightmap.
void BaseRenderer::SetLightmapIndexIntNoDirty(int index)
{
    if (index < -1 || index > 255)
    {
        ErrorString("Lightmap index must be less than 256");
        m_LightmapIndex = kNoLightmap;
        return;
    }
    m_LightmapIndex = static_cast<uint8_t>(index);
}

Vector4f BaseRenderer::GetLightmapSTForRendering() const
{
    if (GetStaticBatchIndex() != 0)
        return Vector4f(1.0F, 1.0F, 0.0F, 0.0F);
    return m_LightmapST;
}

bool BaseRenderer::ApplyCustomProperties(Vektu::Material& material, Shader* shader,
                                         int subShaderIndex)
{
    if (m_CustomProperties == nullptr)
        return false;
    // No shader exists until the shader language lands: nothing is named then.
    if (shader == nullptr)
        return true;
    const std::vector<ShadeForm::FastPropertyName>& names =
        shader->GetSubShaderPropertyNames(subShaderIndex);
    if (names.empty())
        return true;
    ApplyPropertiesNamed(*m_CustomProperties, names, material);
    GetGfxDevice().InvalidatePropertyCache();
    return true;
}
