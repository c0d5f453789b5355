/*
 * Keeps saved floats, colours and texture slots, and exchanges them with the shader language's
 * property sheets. The two Add methods only insert, so a value already saved wins over an incoming
 * one. AssignDefinedPropertiesTo works the other way and walks the target's names, so saved
 * properties the shader does not have are left out.
 */
#include "Runtime/Shaders/VektuPropertySheet.h"

#include "External/shadeform/Library/properties.h"
#include "External/shadeform/Library/texenv.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Math/ColorSpace.h"

using ShadeForm::FastPropertyName;
using ShadeForm::PropertySheet;

namespace
{
// Whether some texture property of the sheet uses the vector as its "_ST" or "_TexelSize".
bool IsTextureCompanion(const PropertySheet& sheet, const Vector4f* vector)
{
    // Compares addresses, not contents, so the vector must be the sheet's own element and not a
    // copy of it.
    for (const auto& texture : sheet.GetTexEnvsMap())
    {
        if (texture.second.scaleOffsetValue == vector || texture.second.texelSizeValue == vector)
            return true;
    }
    return false;
}

ColorRGBAf ToColor(const Vector4f& v)
{
    return ColorRGBAf(v.x, v.y, v.z, v.w);
}

VektuTexEnv SlotFromTexEnv(const ShadeForm::TexEnv* texEnv)
{
    VektuTexEnv slot;
    if (texEnv == nullptr)
        return slot;
    const Matrix4x4f& matrix = texEnv->GetMatrix().val;
    // Scale sits on the matrix diagonal and offset in the translation: scale (2, 3) with offset
    // (0.5, 0) has 2 at index 0, 3 at 5, 0.5 at 12 and 0 at 13.
    slot.m_Scale = Vector2f(matrix[0], matrix[5]);
    slot.m_Offset = Vector2f(matrix[12], matrix[13]);
    return slot;
}
} // namespace

void VektuPropertySheet::AddNewShadeformProps(const PropertySheet& shaderDefaults)
{
    for (const auto& entry : shaderDefaults.GetFloatsMap())
        m_Floats.insert(entry);
    for (const auto& entry : shaderDefaults.GetVectorMap())
    {
        // A texture's scale and offset are saved in its slot; saving them as a colour too would
        // keep the same value twice.
        if (!IsTextureCompanion(shaderDefaults, &entry.second))
            m_Colors.insert(std::make_pair(entry.first, ToColor(entry.second)));
    }
    for (const auto& entry : shaderDefaults.GetTexEnvsMap())
    {
        if (m_TexEnvs.count(entry.first) == 0)
            m_TexEnvs.insert(std::make_pair(entry.first, SlotFromTexEnv(entry.second.texEnv)));
    }
}

void VektuPropertySheet::AddNewSerializedProps(const VektuPropertySheet& other)
{
    // Inserting a range skips keys already present, so existing entries stay untouched.
    m_Floats.insert(other.m_Floats.begin(), other.m_Floats.end());
    m_Colors.insert(other.m_Colors.begin(), other.m_Colors.end());
    m_TexEnvs.insert(other.m_TexEnvs.begin(), other.m_TexEnvs.end());
}

void VektuPropertySheet::AssignDefinedPropertiesTo(PropertySheet& target) const
{
    for (const auto& entry : target.GetFloatsMap())
    {
        FloatMap::const_iterator saved = m_Floats.find(entry.first);
        if (saved != m_Floats.end())
            target.SetFloat(entry.first, saved->second);
    }
    for (const auto& entry : target.GetVectorMap())
    {
        ColorMap::const_iterator saved = m_Colors.find(entry.first);
        if (saved == m_Colors.end())
            continue;
        // Only properties tagged as colours are converted from gamma; plain vectors share the same
        // map and must pass through unchanged.
        const ColorRGBAf color = target.GetColorTag(entry.first)
                                     ? GammaToActiveColorSpace(saved->second)
                                     : saved->second;
        target.SetVector(entry.first, color.r, color.g, color.b, color.a);
    }
    for (const auto& entry : target.GetTexEnvsMap())
    {
        TexEnvMap::const_iterator saved = m_TexEnvs.find(entry.first);
        // A texture with no saved slot keeps what the target already holds.
        if (saved == m_TexEnvs.end())
            continue;
        const VektuTexEnv& slot = saved->second;
        Texture* texture = slot.m_Texture;
        target.SetTextureWithPlacement(entry.first, texture, slot.m_Scale, slot.m_Offset,
                                       slot.m_Pivot, slot.m_Rotation);
    }
}
