/*
 * Implements what renderers share: bounds refreshed on demand, the lightmap index packed in a
 * byte, and the per-draw property overrides. For the overrides, ApplyCustomProperties copies the
 * material's sheet and lays over it the block values that the sub-shader names, with
 * DrawSheetTarget converting colours on the way. The material keeps its own values.
 */
#include "Runtime/Camera/BaseRenderer.h"

#include "External/shadeform/Library/properties.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// A sheet taking a block's values as the material's setters take them: colours given in gamma
// space, stored in the active space when the sheet marks the name a colour.
class DrawSheetTarget
{
public:
    explicit DrawSheetTarget(ShadeForm::PropertySheet& sheet)
        : m_Sheet(sheet)
    {
    }
    void SetFloat(ShadeForm::FastPropertyName name, float value) { m_Sheet.SetFloat(name, value); }
    void SetColor(ShadeForm::FastPropertyName name, const ColorRGBAf& color)
    {
        const ColorRGBAf value = m_Sheet.GetColorTag(name) ? GammaToActiveColorSpace(color) : color;
        m_Sheet.SetVector(name, value.r, value.g, value.b, value.a);
    }
    void SetMatrix(ShadeForm::FastPropertyName name, const Matrix4x4f& matrix)
    {
        m_Sheet.SetMatrix(name, matrix);
    }

private:
    ShadeForm::PropertySheet& m_Sheet;
};

// The material's runtime sheet, built on first use as its getters build it.
const ShadeForm::PropertySheet& BuiltProperties(Vektu::Material& material)
{
    if (material.GetProperties() == nullptr)
        material.BuildProperties();
    return *material.GetProperties();
}

bool ReadsAnyOf(const MaterialPropertyBlock& block,
                const std::vector<ShadeForm::FastPropertyName>& names)
{
    for (const MaterialPropertyBlock::Property& property : block.GetProperties())
    {
        if (std::find(names.begin(), names.end(), property.name) != names.end())
            return true;
    }
    return false;
}
} // namespace

// Both dirty flags start set, so the first GetWorldAABB computes the transform info instead of
// returning the empty initial one. The lightmap scale of 1 and offset of 0 leave coordinates
// unchanged.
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
    // Either flag leads to the full update, because UpdateTransformInfo recomputes transform info
    // and bounds together. GetTransformInfo does not refresh, so its result is only as recent as
    // the last update.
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
    // Only 255 becomes -1; 254, which also samples no lightmap, is returned as 254.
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
    // -1 converts to 255, which is kNoLightmap, so it needs no case of its own. Without the range
    // check 300 would be stored as 44.
    m_LightmapIndex = static_cast<uint8_t>(index);
}

Vector4f BaseRenderer::GetLightmapSTForRendering() const
{
    if (GetStaticBatchIndex() != 0)
        return Vector4f(1.0F, 1.0F, 0.0F, 0.0F);
    return m_LightmapST;
}

bool BaseRenderer::ApplyCustomProperties(Vektu::Material& material, Shader* shader,
                                         int subShaderIndex, ShadeForm::PropertySheet*& drawSheet)
{
    // Cleared before the early returns, so the caller can test the pointer whatever the result is.
    drawSheet = nullptr;
    if (m_CustomProperties == nullptr)
        return false;
    if (shader == nullptr)
        return true;
    const std::vector<ShadeForm::FastPropertyName>& names =
        shader->GetSubShaderPropertyNames(subShaderIndex);
    // Tested before the copy, so a block with no property this sub-shader reads costs no new sheet
    // for the draw.
    if (!ReadsAnyOf(*m_CustomProperties, names))
        return true;
    drawSheet = new ShadeForm::PropertySheet(BuiltProperties(material));
    DrawSheetTarget target(*drawSheet);
    ApplyPropertiesNamed(*m_CustomProperties, names, target);
    GetGfxDevice().InvalidatePropertyCache();
    return true;
}
