/*
 * Stores shader property values in maps keyed by interned name and keeps texture environments in
 * step with their companion vectors. The plain setters write straight to the maps; the texture
 * setters first find or create the property, which also resolves its companion pointers, then
 * update the environment and the companion values that depend on it. Those pointers can be held
 * because std::map entries keep their address when others are inserted and nothing here erases
 * one. No setter notifies the owning material; that takes a separate call to
 * MarkOwnerMaterialChanged.
 */
#include "External/shadeform/Library/properties.h"

#include "External/shadeform/Library/texenv.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <string>

namespace ShadeForm
{
namespace
{
const Vector4f kDefaultScaleOffset(1.0F, 1.0F, 0.0F, 0.0F);
const Vector4f kDefaultTexelSize(1.0F, 1.0F, 1.0F, 1.0F);

// Per entry: the name and the stored value.
const int kFloatEntryBytes = 8;
const int kColorTagEntryBytes = 8;
const int kVectorEntryBytes = 20;
const int kMatrixEntryBytes = 68;
const int kTexEnvEntryBytes = 16;

// Answers null for a missing name instead of inserting it, as operator[] would, so the const
// getters leave the sheet as it was.
template <class Map>
const typename Map::mapped_type* FindValue(const Map& map, FastPropertyName name)
{
    auto found = map.find(name);
    return found != map.end() ? &found->second : nullptr;
}
} // namespace

// Static storage lets GetFloat return a reference even when the name is absent.
const float PropertySheet::defaultFloat = 0.0F;
const Vector4f PropertySheet::defaultColor(0.0F, 0.0F, 0.0F, 0.0F);

PropertySheet::PropertySheet()
    : m_OwnerMaterial(nullptr)
{
}

PropertySheet::PropertySheet(const PropertySheet& other)
    : ThreadSharedObject(other)
    , m_Floats(other.m_Floats)
    , m_Vectors(other.m_Vectors)
    , m_Matrices(other.m_Matrices)
    , m_ColorTags(other.m_ColorTags)
    , m_OwnerMaterial(nullptr)
{
    // The texture map is not copied like the other members, since its pointers would lead into the
    // other sheet and both destructors would delete the same environments. Each environment is
    // cloned instead, and its companions are looked up in m_Vectors, which the initializer list
    // has already filled.
    for (const auto& [name, source] : other.m_TexEnvs)
        InitTextureProperty(name, new TexEnv(*source.texEnv), &source);
}

PropertySheet::~PropertySheet()
{
    // Companions live in m_Vectors or in the device, so only the environments are deleted here.
    for (auto& entry : m_TexEnvs)
        delete entry.second.texEnv;
}

const float& PropertySheet::GetFloat(FastPropertyName name) const
{
    const float* value = FindValue(m_Floats, name);
    return value != nullptr ? *value : defaultFloat;
}

const Vector4f& PropertySheet::GetVector(FastPropertyName name) const
{
    const Vector4f* value = FindValue(m_Vectors, name);
    return value != nullptr ? *value : defaultColor;
}

const Matrix4x4f* PropertySheet::GetMatrix(FastPropertyName name) const
{
    return FindValue(m_Matrices, name);
}

void PropertySheet::SetFloat(FastPropertyName name, float value)
{
    m_Floats[name] = value;
}

void PropertySheet::SetVector(FastPropertyName name, float x, float y, float z, float w)
{
    m_Vectors[name] = Vector4f(x, y, z, w);
}

void PropertySheet::SetVector(FastPropertyName name, const Vector4f& value)
{
    m_Vectors[name] = value;
}

void PropertySheet::SetVectorIndexed(FastPropertyName name, int component, float value)
{
    // Tested before operator[] is reached, so a bad component doesn't insert a vector.
    if (component < 0 || component > 3)
        return;
    m_Vectors[name][component] = value;
}

void PropertySheet::SetMatrix(FastPropertyName name, const Matrix4x4f& value)
{
    m_Matrices[name] = value;
}

bool PropertySheet::HasProperty(FastPropertyName name) const
{
    return m_Floats.count(name) != 0 || m_Vectors.count(name) != 0 || m_Matrices.count(name) != 0 ||
           m_TexEnvs.count(name) != 0;
}

int PropertySheet::GetMemoryUsage() const
{
    // Map overhead and the TexEnv objects behind the pointers are not counted. Three floats and
    // two vectors add 3 × 8 + 2 × 20 = 64 bytes.
    return static_cast<int>(sizeof(*this)) + kFloatEntryBytes * static_cast<int>(m_Floats.size()) +
           kColorTagEntryBytes * static_cast<int>(m_ColorTags.size()) +
           kVectorEntryBytes * static_cast<int>(m_Vectors.size()) +
           kMatrixEntryBytes * static_cast<int>(m_Matrices.size()) +
           kTexEnvEntryBytes * static_cast<int>(m_TexEnvs.size());
}

TexEnv* PropertySheet::GetTexEnv(FastPropertyName name) const
{
    const TextureProperty* property = GetTextureProperty(name);
    return property != nullptr ? property->texEnv : nullptr;
}

const PropertySheet::TextureProperty* PropertySheet::GetTextureProperty(FastPropertyName name) const
{
    return FindValue(m_TexEnvs, name);
}

PropertySheet::TextureProperty& PropertySheet::GetOrCreateTextureProperty(FastPropertyName name)
{
    auto found = m_TexEnvs.find(name);
    if (found != m_TexEnvs.end())
        return found->second;
    return InitTextureProperty(name, new TexEnv(), nullptr);
}

Vector4f* PropertySheet::FindOrInsertCompanion(FastPropertyName name, const char* suffix,
                                               const Vector4f& defaultValue)
{
    const std::string companion = std::string(name.GetName()) + suffix;
    int builtin = 0;
    // The built-in check comes first: such a companion is written in the device's values and gets
    // no entry in this sheet's vectors.
    if (IsVectorBuiltinParam(companion.c_str(), &builtin))
        return &GetGfxDevice().GetBuiltinParamValues().GetWritableVectorParam(
            static_cast<BuiltinShaderVectorParam>(builtin));
    // emplace leaves an existing entry alone and returns it, so a vector set under the companion's
    // name before the texture property existed keeps its value.
    return &m_Vectors.emplace(FastPropertyName(companion.c_str()), defaultValue).first->second;
}

void PropertySheet::SetupTextureProperties(FastPropertyName name, TextureProperty& property)
{
    if (property.scaleOffsetValue == nullptr)
        property.scaleOffsetValue = FindOrInsertCompanion(name, "_ST", kDefaultScaleOffset);
    if (property.texelSizeValue == nullptr)
        property.texelSizeValue = FindOrInsertCompanion(name, "_TexelSize", kDefaultTexelSize);
}

PropertySheet::TextureProperty& PropertySheet::InitTextureProperty(FastPropertyName name,
                                                                   TexEnv* texEnv,
                                                                   const TextureProperty* source)
{
    texEnv->SetOwner(this);
    TextureProperty& property = m_TexEnvs[name];
    // A fresh entry holds null, and deleting null does nothing. The comparison matters when the
    // same environment is passed again: without it the property would keep a freed pointer.
    if (property.texEnv != texEnv)
        delete property.texEnv;
    property.texEnv = texEnv;
    SetupTextureProperties(name, property);
    if (source != nullptr && source->scaleOffsetValue != nullptr)
        *property.scaleOffsetValue = *source->scaleOffsetValue;
    if (source != nullptr && source->texelSizeValue != nullptr)
        *property.texelSizeValue = *source->texelSizeValue;
    return property;
}

void PropertySheet::ResetCompanions(TextureProperty& property)
{
    if (property.scaleOffsetValue != nullptr)
        *property.scaleOffsetValue = kDefaultScaleOffset;
    if (property.texelSizeValue != nullptr)
        *property.texelSizeValue = kDefaultTexelSize;
}

PropertySheet::TextureProperty& PropertySheet::BindTexture(FastPropertyName name, Texture* texture)
{
    TextureProperty& property = GetOrCreateTextureProperty(name);
    if (texture == nullptr)
    {
        property.texEnv->SetTextureInfo(0, kTexDimensionNone, nullptr, nullptr);
        ResetCompanions(property);
        return property;
    }
    // Both companion pointers must be set from here on: SetTextureInfo receives one, and
    // FillCompanionsFromTexture writes through both without a null test.
    SetupTextureProperties(name, property);
    property.texEnv->SetTextureInfo(texture->GetTextureID(), texture->GetDimension(), texture,
                                    property.scaleOffsetValue);
    return property;
}

void PropertySheet::FillCompanionsFromTexture(FastPropertyName name, TextureProperty& property,
                                              Texture& texture)
{
    const TexEnv& texEnv = *property.texEnv;
    // Tiling is multiplied by the UV scale and the offset is taken as it stands: tiling 2 with UV
    // scale 0.5 gives 1. These values come from the environment, so the texture and any placement
    // must be set there first.
    property.scaleOffsetValue->Set(texEnv.GetTilingX() * texEnv.GetUVScaleX(),
                                   texEnv.GetTilingY() * texEnv.GetUVScaleY(), texEnv.GetOffsetX(),
                                   texEnv.GetOffsetY());
    property.texelSizeValue->Set(texture.GetTexelSizeX(), texture.GetTexelSizeY(),
                                 static_cast<float>(texture.GetGLWidth()),
                                 static_cast<float>(texture.GetGLHeight()));
    // The check runs last and only logs, so a mismatch leaves the binding and the companions in
    // their new state.
    const TextureDimension declared = texEnv.GetDeclaredDimension();
    const TextureDimension actual = texture.GetDimension();
    if (declared != kTexDimensionAny && declared != actual)
        ErrorString(Format("Error assigning %s texture to %s texture property '%s': Dimensions "
                           "must match",
                           GetTextureDimensionName(actual), GetTextureDimensionName(declared),
                           name.GetName()));
}

TexEnv* PropertySheet::SetTexture(FastPropertyName name, Texture* texture)
{
    TextureProperty& property = BindTexture(name, texture);
    if (texture != nullptr)
        FillCompanionsFromTexture(name, property, *texture);
    return property.texEnv;
}

TexEnv* PropertySheet::SetTextureWithPlacement(FastPropertyName name, Texture* texture,
                                               const Vector2f& tiling, const Vector2f& offset,
                                               const Vector2f& pivot, float rotation)
{
    TextureProperty& property = BindTexture(name, texture);
    // Without a texture the given placement is dropped, and the companions keep the defaults from
    // BindTexture.
    if (texture == nullptr)
        return property.texEnv;
    TexEnv& texEnv = *property.texEnv;
    // The placement has to reach the environment before the companions are filled, because they
    // are computed from its tiling and offset.
    texEnv.SetTextureOffset(offset.x, offset.y);
    texEnv.SetTextureScale(tiling.x, tiling.y);
    texEnv.SetTexturePivot(pivot.x, pivot.y);
    texEnv.SetTextureRotation(rotation);
    FillCompanionsFromTexture(name, property, *texture);
    return property.texEnv;
}

void PropertySheet::SetTextureScale(FastPropertyName name, float x, float y)
{
    TextureProperty& property = GetOrCreateTextureProperty(name);
    TexEnv& texEnv = *property.texEnv;
    texEnv.SetTextureScale(x, y);
    if (property.scaleOffsetValue == nullptr)
        return;
    // Only x and y change; the offset in z and w stays. A tiling of 3 with UV scale 0.5 is stored
    // as 1.5.
    property.scaleOffsetValue->x = texEnv.GetTilingX() * texEnv.GetUVScaleX();
    property.scaleOffsetValue->y = texEnv.GetTilingY() * texEnv.GetUVScaleY();
}

void PropertySheet::SetTextureOffset(FastPropertyName name, float x, float y)
{
    TextureProperty& property = GetOrCreateTextureProperty(name);
    TexEnv& texEnv = *property.texEnv;
    texEnv.SetTextureOffset(x, y);
    if (property.scaleOffsetValue == nullptr)
        return;
    // The offset takes no UV scale, as in FillCompanionsFromTexture.
    property.scaleOffsetValue->z = texEnv.GetOffsetX();
    property.scaleOffsetValue->w = texEnv.GetOffsetY();
}

void PropertySheet::SetTextureRotation(FastPropertyName name, float degrees)
{
    GetOrCreateTextureProperty(name).texEnv->SetTextureRotation(degrees);
}

void PropertySheet::SetTextureScaleAndOffsetIndexed(FastPropertyName name, int index, float value)
{
    if (index < 0 || index > 3)
        return;
    TextureProperty& property = GetOrCreateTextureProperty(name);
    TexEnv& texEnv = *property.texEnv;
    texEnv.SetTextureScaleAndOffsetIndexed(index, value);
    if (property.scaleOffsetValue == nullptr)
        return;
    // Indices 0 and 1 are tiling and take the UV scale; 2 and 3 are offset and do not. With UV
    // scale (0.5, 0.25), value 4 stores 1 at index 1 but 4 at index 3.
    const float uvScale[2] = {texEnv.GetUVScaleX(), texEnv.GetUVScaleY()};
    (*property.scaleOffsetValue)[index] = index < 2 ? value * uvScale[index] : value;
}

void PropertySheet::LerpProperties(const PropertySheet& a, const PropertySheet& b, float t)
{
    // Walks the names in a, so a property found only in b is not written. With a = 2, b = 6 and t
    // = 0.25 the result is 1.5 + 1.5 = 3; if b lacks the name, its default 0 gives 1.5. t is not
    // clamped.
    for (const auto& [name, value] : a.m_Floats)
        SetFloat(name, value * (1.0F - t) + t * b.GetFloat(name));
    for (const auto& [name, value] : a.m_Vectors)
    {
        const Vector4f& other = b.GetVector(name);
        Vector4f result;
        for (int i = 0; i < 4; ++i)
            result[i] = value[i] * (1.0F - t) + t * other[i];
        SetVector(name, result);
    }
}

void PropertySheet::MarkOwnerMaterialChanged()
{
    if (m_OwnerMaterial != nullptr)
        m_OwnerMaterial->SetPropertiesChanged();
}
} // namespace ShadeForm
