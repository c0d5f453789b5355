#pragma once

#include "External/shadeform/Library/fastpropertyname.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Threads/ThreadSharedObject.h"

#include <map>
#include <set>

class Texture;
namespace Vektu
{
class Material;
}

namespace ShadeForm
{
class TexEnv;

// The values of shader properties by interned name: floats, four-float vectors (colours are
// vectors with a colour mark), matrices and texture properties. A texture property owns its
// texture environment and points at its two companion vectors, name + "_ST" (tiling and offset,
// times the texture's UV scale) and name + "_TexelSize", which live in this sheet's vectors, or in
// the device's built-in vectors when the companion is a built-in name; so a texture change updates
// them without look-ups. Three kinds exist: a parsed shader's defaults, one runtime sheet per
// material (copied from its shader's defaults), and the global sheet. Nothing is ever removed but
// by destroying the sheet. Shared by reference count; used on the main thread.
class PropertySheet : public ThreadSharedObject
{
public:
    struct TextureProperty
    {
        TexEnv* texEnv = nullptr;
        Vector4f* scaleOffsetValue = nullptr;
        Vector4f* texelSizeValue = nullptr;
    };
    typedef std::map<FastPropertyName, float> Floats;
    typedef std::map<FastPropertyName, Vector4f> Vectors;
    typedef std::map<FastPropertyName, Matrix4x4f> Matrices;
    typedef std::map<FastPropertyName, TextureProperty> TexEnvs;
    typedef std::set<FastPropertyName> ColorTags;

    static const float defaultFloat;
    static const Vector4f defaultColor;

    PropertySheet();
    // No owner; the texture properties get copies of their environments whose companions point
    // into the copy.
    PropertySheet(const PropertySheet& other);
    PropertySheet& operator=(const PropertySheet&) = delete;
    ~PropertySheet() override;

    // --- plain values ----------------------------------------------------------------------
    // defaultFloat, defaultColor or null when absent; nothing is inserted.
    const float& GetFloat(FastPropertyName name) const;
    const Vector4f& GetVector(FastPropertyName name) const;
    const Matrix4x4f* GetMatrix(FastPropertyName name) const;
    void SetFloat(FastPropertyName name, float value);
    void SetVector(FastPropertyName name, float x, float y, float z, float w);
    void SetVector(FastPropertyName name, const Vector4f& value);
    // An absent vector starts as (0, 0, 0, 0). Components outside 0-3 change nothing.
    void SetVectorIndexed(FastPropertyName name, int component, float value);
    void SetMatrix(FastPropertyName name, const Matrix4x4f& value);
    // Among the floats, vectors, matrices or texture properties; a colour mark alone is not.
    bool HasProperty(FastPropertyName name) const;
    void SetColorTag(FastPropertyName name) { m_ColorTags.insert(name); }
    bool GetColorTag(FastPropertyName name) const { return m_ColorTags.count(name) != 0; }
    // An estimate: the sheet itself, 8 bytes per float and colour mark, 20 per vector, 68 per
    // matrix and 16 per texture property.
    int GetMemoryUsage() const;

    // --- texture properties ----------------------------------------------------------------
    TexEnv* GetTexEnv(FastPropertyName name) const;
    const TextureProperty* GetTextureProperty(FastPropertyName name) const;
    // A new property has an empty environment owned by this sheet and its companions set up.
    TextureProperty& GetOrCreateTextureProperty(FastPropertyName name);
    // Points the property at its companions, inserting them with (1, 1, 0, 0) and (1, 1, 1, 1)
    // when missing (an existing vector keeps its value).
    void SetupTextureProperties(FastPropertyName name, TextureProperty& property);
    // Makes the environment (which the sheet then owns) the texture property of that name, in
    // place of one it had, sets up its companions and copies the source's companion values into
    // them.
    TextureProperty& InitTextureProperty(FastPropertyName name, TexEnv* texEnv,
                                         const TextureProperty* source);
    // Binds the texture (null: nothing, the default-texture fallback applies and both companions
    // return to their defaults) and fills the companions from it. A texture of a dimension the
    // property does not accept is reported and still bound.
    TexEnv* SetTexture(FastPropertyName name, Texture* texture);
    // The same with the saved placement of a material's texture slot.
    TexEnv* SetTextureWithPlacement(FastPropertyName name, Texture* texture, const Vector2f& tiling,
                                    const Vector2f& offset, const Vector2f& pivot, float rotation);
    // The environment's setter, then the matching components of "_ST" (rotation has none).
    void SetTextureScale(FastPropertyName name, float x, float y);
    void SetTextureOffset(FastPropertyName name, float x, float y);
    void SetTextureRotation(FastPropertyName name, float degrees);
    void SetTextureScaleAndOffsetIndexed(FastPropertyName name, int index, float value);

    // --- whole sheets ----------------------------------------------------------------------
    // For each float and vector of `a`: a × (1 − t) + b × t, b's value found as GetFloat and
    // GetVector find it. Matrices, textures and colour marks are left alone.
    void LerpProperties(const PropertySheet& a, const PropertySheet& b, float t);

    // The material whose runtime sheet this is, null for other sheets.
    Vektu::Material* GetOwnerMaterial() const { return m_OwnerMaterial; }
    void SetOwnerMaterial(Vektu::Material* material) { m_OwnerMaterial = material; }
    // Tells the owning material, if any, that its properties changed.
    void MarkOwnerMaterialChanged();

    const Floats& GetFloatsMap() const { return m_Floats; }
    const Vectors& GetVectorMap() const { return m_Vectors; }
    const Matrices& GetMatrixMap() const { return m_Matrices; }
    const TexEnvs& GetTexEnvsMap() const { return m_TexEnvs; }
    const ColorTags& GetColorTags() const { return m_ColorTags; }

private:
    // Where a companion lives: the device's built-in vector of that name, or this sheet's vector,
    // inserted with the default when missing.
    Vector4f* FindOrInsertCompanion(FastPropertyName name, const char* suffix,
                                    const Vector4f& defaultValue);
    // "_ST" and "_TexelSize" from the bound texture, then the dimension check.
    void FillCompanionsFromTexture(FastPropertyName name, TextureProperty& property,
                                   Texture& texture);
    void ResetCompanions(TextureProperty& property);
    TextureProperty& BindTexture(FastPropertyName name, Texture* texture);

    Floats m_Floats;
    Vectors m_Vectors;
    Matrices m_Matrices;
    TexEnvs m_TexEnvs;
    ColorTags m_ColorTags;
    Vektu::Material* m_OwnerMaterial;
};
} // namespace ShadeForm
