#pragma once

#include "External/shadeform/Library/fastpropertyname.h"
#include "External/shadeform/Library/shadervalues.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Utilities/LinkedList.h"

#include <cstdint>

class Texture;

namespace ShadeForm
{
class PropertySheet;
class TexEnv;

// One texture stage as the device applies it: flat, so that stages need no further look-ups.
struct TexEnvData
{
    // Bits 0-3 of dimensionAndTexGen.
    static const uint8_t kDimensionMask = 0x0F;
    static const int kTexGenShift = 4;
    static const uint8_t kIdentityMatrixFlag = 1;

    TextureDimension GetDimension() const
    {
        return static_cast<TextureDimension>(dimensionAndTexGen & kDimensionMask);
    }
    TexGenMode GetTexGen() const
    {
        return static_cast<TexGenMode>(dimensionAndTexGen >> kTexGenShift);
    }
    bool IsIdentityMatrix() const { return (flags & kIdentityMatrixFlag) != 0; }

    TextureID textureID;
    int stage;
    float mipBias;
    uint8_t dimensionAndTexGen;
    uint8_t flags;
    float matrix[16];
};

// The texture environment of a texture property: the texture bound to it (or the fallback used
// when none is), the placement (tiling, offset, pivot, rotation) as a texture matrix, the
// coordinate generation and the mip bias. While a texture is bound the environment is on that
// texture's list of users, which tells it of UV scale and mip bias changes; it leaves the list
// when it is rebound or destroyed. The identity flag lets the device skip matrix work: it stays
// set until a tiling or offset other than the neutral one (within 1e-6), a rotation of 1e-6
// degrees or more, or a whole matrix is set. Main thread only.
class TexEnv
{
public:
    // Nothing bound, accepting any dimension, no fallback, identity placement.
    TexEnv();
    // From a parsed texture property: a matrix property name makes the matrix refer to it.
    TexEnv(TextureDimension dimension, TexGenMode texGen, FastPropertyName defaultTexture,
           FastPropertyName matrixName);
    // Every field; the copy joins the same texture's users but has no owner or "_ST" vector.
    TexEnv(const TexEnv& other);
    TexEnv& operator=(const TexEnv&) = delete;

    void ClearMatrix();
    void SetTextureMatrix(const Matrix4x4f& matrix);
    void SetTexGen(TexGenMode texGen) { m_TexGen = texGen; }
    // The matrix becomes the named matrix property's value.
    void SetMatrixName(FastPropertyName name);
    void SetTextureScale(float x, float y);
    void SetTextureOffset(float x, float y);
    void SetTextureRotation(float degrees);
    void SetTexturePivot(float x, float y);
    // Index 0 and 1 the tiling, 2 and 3 the offset. Without rotation only the four matrix
    // elements of tiling and offset are rewritten; the pivot does not apply on this path.
    void SetTextureScaleAndOffsetIndexed(int index, float value);

    // Binds a texture (or with ID 0 the fallback: the default-texture name's built-in or global
    // environment) and keeps the owner's "_ST" vector to refresh. A texture of another dimension
    // than the declared one is reported and still bound.
    void SetTextureInfo(TextureID id, TextureDimension dimension, Texture* texture,
                        Vector4f* scaleOffset);
    // Binds a raw device texture without a texture object (GUI drawing).
    void OverrideTextureInfo(TextureID id, float uvScaleX, float uvScaleY);
    // Binds the texture, or nothing for null, and writes its texel vector (texel width and height,
    // device width and height) to `texelSize` when given and to the device's built-in vector
    // `builtinVectorIndex` unless it is -1.
    void InitFromTexture(Texture* texture, Vector4f* texelSize, int builtinVectorIndex);

    // Told by the bound texture; both mark the owning material changed.
    void TextureUVScaleChanged(float x, float y);
    void TextureMipBiasChanged(float bias);

    // Fills the record the device applies to a stage. Without a texture the device's default
    // texture of the declared dimension is bound from now on, as a 2D one when the dimension was
    // none or any.
    void PrepareData(int stage, const PropertySheet* props, TexEnvData& out);

    TextureDimension GetTextureDimension() const { return m_TextureDimension; }
    TextureDimension GetDeclaredDimension() const { return m_DeclaredDimension; }
    TextureID GetTextureID() const { return m_TextureID; }
    // The texture actually bound: the texture ID, or the fallback's.
    TextureID GetEffectiveTextureID() const { return m_EffectiveTextureID; }
    TexGenMode GetTexGen() const { return m_TexGen; }
    FastPropertyName GetDefaultTextureName() const { return m_DefaultTextureName; }
    const MatrixVal& GetMatrix() const { return m_Matrix; }
    bool IsIdentityMatrix() const { return m_IdentityMatrix; }
    float GetTilingX() const { return m_Tiling[0]; }
    float GetTilingY() const { return m_Tiling[1]; }
    float GetOffsetX() const { return m_Offset[0]; }
    float GetOffsetY() const { return m_Offset[1]; }
    float GetRotation() const { return m_Rotation; }
    float GetPivotX() const { return m_Pivot[0]; }
    float GetPivotY() const { return m_Pivot[1]; }
    float GetUVScaleX() const { return m_TextureUVScale[0]; }
    float GetUVScaleY() const { return m_TextureUVScale[1]; }
    float GetMipBias() const { return m_MipBias; }
    PropertySheet* GetOwner() const { return m_Owner; }
    void SetOwner(PropertySheet* owner) { m_Owner = owner; }
    Vector4f* GetScaleOffsetValue() const { return m_ScaleOffsetValue; }
    ListNode<TexEnv>& GetTextureUserNode() { return m_TextureUserNode; }

private:
    // Pivot to the origin, scale by the tiling, rotate by minus the rotation, back to the pivot
    // plus the offset. Neither the identity flag nor a matrix reference changes.
    void CalculateFullMatrix();
    TextureID FindFallbackTextureID() const;
    void PrepareProperties(int stage, TexEnvData& out);
    void PrepareMatrix(const PropertySheet* props, TexEnvData& out) const;
    void MarkOwnerChanged();

    TextureDimension m_TextureDimension;
    TextureDimension m_DeclaredDimension;
    TextureID m_TextureID;
    TextureID m_EffectiveTextureID;
    ListNode<TexEnv> m_TextureUserNode;
    PropertySheet* m_Owner;
    Vector4f* m_ScaleOffsetValue;
    float m_TextureUVScale[2];
    float m_MipBias;
    MatrixVal m_Matrix;
    float m_Tiling[2];
    float m_Offset[2];
    float m_Pivot[2];
    float m_Rotation;
    bool m_IdentityMatrix;
    TexGenMode m_TexGen;
    FastPropertyName m_DefaultTextureName;
};

// Binds the stage's texture on the device itself and sets its bias; stages 0-7 also get their
// texture matrix and coordinate generation.
void ApplyTexEnvData(int stage, const TexEnvData& data);
// Whether the device can sample a texture of this dimension (3D and cube need their capability).
bool IsTexEnvSupported(TextureDimension dimension);
// Reports a texture of `actual` dimension bound to a property declaring `declared`; "any" and an
// equal dimension pass. True when they match.
bool ValidateTextureDimension(TextureDimension actual, TextureDimension declared);
// "NONE", "1D", "2D", "3D", "cubemap", "any"; "unknown" outside the codes.
const char* GetTextureDimensionName(TextureDimension dimension);
} // namespace ShadeForm
