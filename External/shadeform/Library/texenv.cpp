/*
 * Turns a texture property into the flat record a device stage is set from. Setters keep the
 * placement fields and rebuild the stored matrix from them, while binding calls record the
 * texture, its fallback, UV scale and mip bias. PrepareData then combines the two: it resolves the
 * matrix against a sheet, scales it by the UV scale and packs the result, which ApplyTexEnvData
 * sends to the device. Changes reported by the bound texture update the same fields and mark the
 * owning sheet's material changed.
 */
#include "External/shadeform/Library/texenv.h"

#include "External/shadeform/Library/properties.h"
#include "External/shadeform/Library/shadeform.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/GeneratedTextures.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Math/ScalarMath.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <cmath>
#include <cstring>

namespace ShadeForm
{
namespace
{
// Tolerance for taking a tiling as 1, an offset as 0 or a rotation in degrees as none.
const float kPlacementEpsilon = 1e-6F;
// Stages past these have no texture matrix on the device.
const int kTexTransformStageCount = 8;

bool IsNear(float value, float target)
{
    return std::fabs(value - target) <= kPlacementEpsilon;
}
} // namespace

TexEnv::TexEnv()
    : m_TextureDimension(kTexDimensionNone)
    , m_DeclaredDimension(kTexDimensionAny)
    , m_TextureID(0)
    , m_EffectiveTextureID(0)
    , m_TextureUserNode(this)
    , m_Owner(nullptr)
    , m_ScaleOffsetValue(nullptr)
    , m_TextureUVScale{1.0F, 1.0F}
    , m_MipBias(0.0F)
    , m_TexGen(kTexGenNone)
{
    ClearMatrix();
}

TexEnv::TexEnv(TextureDimension dimension, TexGenMode texGen, FastPropertyName defaultTexture,
               FastPropertyName matrixName)
    : TexEnv()
{
    m_TextureDimension = dimension;
    m_DeclaredDimension = dimension;
    m_TexGen = texGen;
    m_DefaultTextureName = defaultTexture;
    if (matrixName.IsValid())
    {
        // The matrix is known only when a sheet is given, so it cannot be flagged as identity
        // here.
        m_Matrix.SetVar(matrixName);
        m_IdentityMatrix = false;
    }
}

TexEnv::TexEnv(const TexEnv& other)
    : m_TextureDimension(other.m_TextureDimension)
    , m_DeclaredDimension(other.m_DeclaredDimension)
    , m_TextureID(other.m_TextureID)
    , m_EffectiveTextureID(other.m_EffectiveTextureID)
    , m_TextureUserNode(this)
    , m_Owner(nullptr)
    , m_ScaleOffsetValue(nullptr)
    , m_TextureUVScale{other.m_TextureUVScale[0], other.m_TextureUVScale[1]}
    , m_MipBias(other.m_MipBias)
    , m_Matrix(other.m_Matrix)
    , m_Tiling{other.m_Tiling[0], other.m_Tiling[1]}
    , m_Offset{other.m_Offset[0], other.m_Offset[1]}
    , m_Pivot{other.m_Pivot[0], other.m_Pivot[1]}
    , m_Rotation(other.m_Rotation)
    , m_IdentityMatrix(other.m_IdentityMatrix)
    , m_TexGen(other.m_TexGen)
    , m_DefaultTextureName(other.m_DefaultTextureName)
{
    // Joining beside the source's node gives the copy the same texture notifications. The cast is
    // needed because linking in changes the neighbouring node, though no value of the source
    // changes.
    if (other.m_TextureUserNode.IsInList())
        m_TextureUserNode.InsertBefore(const_cast<ListNode<TexEnv>&>(other.m_TextureUserNode));
}

void TexEnv::ClearMatrix()
{
    // SetVal also drops a matrix property reference, so the constant counts again. The UV scale
    // belongs to the texture and is left alone.
    m_Matrix.SetVal(Matrix4x4f::identity);
    m_IdentityMatrix = true;
    m_Tiling[0] = m_Tiling[1] = 1.0F;
    m_Offset[0] = m_Offset[1] = 0.0F;
    m_Pivot[0] = m_Pivot[1] = 0.0F;
    m_Rotation = 0.0F;
}

void TexEnv::SetTextureMatrix(const Matrix4x4f& matrix)
{
    // Tiling, offset, pivot and rotation keep their old values; the next setter that rebuilds the
    // matrix from them overwrites this one.
    m_Matrix.SetVal(matrix);
    m_IdentityMatrix = false;
}

void TexEnv::SetMatrixName(FastPropertyName name)
{
    // While the name is set, the placement setters still write the constant matrix, but GetValue
    // returns the property's.
    m_Matrix.SetVar(name);
    m_IdentityMatrix = false;
}

void TexEnv::SetTextureScale(float x, float y)
{
    // Both axes must be near 1 to snap to exactly 1. The identity flag is not set again here:
    // going from (2, 2) back to (1, 1) gives an identity matrix with the flag still clear, until
    // ClearMatrix.
    if (IsNear(x, 1.0F) && IsNear(y, 1.0F))
    {
        m_Tiling[0] = m_Tiling[1] = 1.0F;
    }
    else
    {
        m_Tiling[0] = x;
        m_Tiling[1] = y;
        m_IdentityMatrix = false;
    }
    CalculateFullMatrix();
}

void TexEnv::SetTextureOffset(float x, float y)
{
    if (IsNear(x, 0.0F) && IsNear(y, 0.0F))
    {
        m_Offset[0] = m_Offset[1] = 0.0F;
    }
    else
    {
        m_Offset[0] = x;
        m_Offset[1] = y;
        m_IdentityMatrix = false;
    }
    CalculateFullMatrix();
}

void TexEnv::SetTextureRotation(float degrees)
{
    m_Rotation = degrees;
    // The angle is stored as given, without snapping; a tiny one still enters the matrix but
    // leaves the identity flag as it was.
    if (std::fabs(degrees) >= kPlacementEpsilon)
        m_IdentityMatrix = false;
    CalculateFullMatrix();
}

void TexEnv::SetTexturePivot(float x, float y)
{
    m_Pivot[0] = x;
    m_Pivot[1] = y;
    // The flag needs no change: with tiling 1 and no rotation the pivot cancels out, as px - px *
    // 1 = 0.
    CalculateFullMatrix();
}

void TexEnv::SetTextureScaleAndOffsetIndexed(int index, float value)
{
    if (index < 0 || index > 3)
        return;
    m_IdentityMatrix = false;
    if (index < 2)
        m_Tiling[index] = value;
    else
        m_Offset[index - 2] = value;
    // With rotation each tiling value feeds two matrix elements and the translation, so the whole
    // matrix has to be rebuilt.
    if (m_Rotation != 0.0F)
    {
        CalculateFullMatrix();
        return;
    }
    // Each value has one element of its own here: index 3 with 0.5 stores the y offset and lands
    // in row 1, column 3.
    Matrix4x4f& matrix = m_Matrix.val;
    matrix.Get(0, 0) = m_Tiling[0];
    matrix.Get(1, 1) = m_Tiling[1];
    matrix.Get(0, 3) = m_Offset[0];
    matrix.Get(1, 3) = m_Offset[1];
}

// Column 3 holds the translation that keeps the pivot fixed before the offset is added. Tiling 2
// about pivot 0.5 gives 0.5 - 0.5 * 2 = -0.5, so u = 0.5 maps to 2 * 0.5 - 0.5 = 0.5. A rotation
// of 90 degrees about (0.5, 0.5) with tiling 1 maps (u, v) to (v, 1 - u).
void TexEnv::CalculateFullMatrix()
{
    float sine = 0.0F;
    float cosine = 1.0F;
    if (m_Rotation != 0.0F)
    {
        const float radians = Deg2Rad(m_Rotation);
        sine = std::sin(radians);
        cosine = std::cos(radians);
    }
    const float sx = m_Tiling[0];
    const float sy = m_Tiling[1];
    const float px = m_Pivot[0];
    const float py = m_Pivot[1];
    Matrix4x4f& matrix = m_Matrix.val;
    matrix = Matrix4x4f::identity;
    matrix.Get(0, 0) = sx * cosine;
    matrix.Get(0, 1) = sy * sine;
    matrix.Get(0, 3) = px + m_Offset[0] - px * sx * cosine - py * sy * sine;
    matrix.Get(1, 0) = -sx * sine;
    matrix.Get(1, 1) = sy * cosine;
    matrix.Get(1, 3) = py + m_Offset[1] + px * sx * sine - py * sy * cosine;
}

// Returns 0 when no fallback is found, which PrepareProperties later replaces by the device's
// default texture. The ID is copied at binding time, so a later change of the global or built-in
// environment shows only after another bind.
TextureID TexEnv::FindFallbackTextureID() const
{
    const FastPropertyName name = m_DefaultTextureName;
    if (!name.IsValid())
        return 0;
    // Only a texture-environment name indexes the device's environments; a default named after
    // a built-in vector or matrix has no texture.
    if (name.IsBuiltin())
    {
        if (!name.IsBuiltinTexEnv() || name.BuiltinIndex() >= kShaderTexEnvCount)
            return 0;
        return GetGfxDevice()
            .GetBuiltinParamValues()
            .GetTexEnvParam(static_cast<BuiltinShaderTexEnvParam>(name.BuiltinIndex()))
            .GetEffectiveTextureID();
    }
    const TexEnv* global =
        g_GlobalProperties != nullptr ? g_GlobalProperties->GetTexEnv(name) : nullptr;
    return global != nullptr ? global->GetEffectiveTextureID() : 0;
}

void TexEnv::SetTextureInfo(TextureID id, TextureDimension dimension, Texture* texture,
                            Vector4f* scaleOffset)
{
    // Leaving the old texture's list first stops that texture from writing its scale and bias over
    // the new binding.
    m_TextureUserNode.RemoveFromList();
    m_TextureID = id;
    // Only the pointer is kept, and it is written through when the UV scale changes, so the vector
    // must outlive this binding.
    m_ScaleOffsetValue = scaleOffset;
    m_EffectiveTextureID = id != 0 ? id : FindFallbackTextureID();
    m_TextureUVScale[0] = m_TextureUVScale[1] = 1.0F;
    m_TextureDimension = dimension;
    m_MipBias = 0.0F;
    // Without a texture object there is no list to join, and the neutral scale and zero bias set
    // above stand.
    if (texture == nullptr)
        return;
    m_TextureUVScale[0] = texture->GetUVScaleX();
    m_TextureUVScale[1] = texture->GetUVScaleY();
    m_MipBias = texture->GetSettings().m_MipBias;
    texture->GetTexEnvUsers().push_back(m_TextureUserNode);
    // The result is not used: a mismatch is logged, with the binding already complete.
    ValidateTextureDimension(texture->GetDimension(), m_DeclaredDimension);
}

void TexEnv::OverrideTextureInfo(TextureID id, float uvScaleX, float uvScaleY)
{
    m_TextureUserNode.RemoveFromList();
    m_TextureID = id;
    // No fallback is looked up: an ID of 0 stays 0 until PrepareProperties picks the default
    // texture. The texture dimension keeps its previous value.
    m_EffectiveTextureID = id;
    m_MipBias = 0.0F;
    m_TextureUVScale[0] = uvScaleX;
    m_TextureUVScale[1] = uvScaleY;
    m_ScaleOffsetValue = nullptr;
}

void TexEnv::InitFromTexture(Texture* texture, Vector4f* texelSize, int builtinVectorIndex)
{
    if (texture == nullptr)
    {
        // This path returns before any texel vector is written, so the caller's vector and the
        // built-in one keep their earlier values.
        SetTextureInfo(0, kTexDimensionNone, nullptr, nullptr);
        return;
    }
    SetTextureInfo(texture->GetTextureID(), texture->GetDimension(), texture, nullptr);
    const Vector4f texel(texture->GetTexelSizeX(), texture->GetTexelSizeY(),
                         static_cast<float>(texture->GetGLWidth()),
                         static_cast<float>(texture->GetGLHeight()));
    if (texelSize != nullptr)
        *texelSize = texel;
    // The range is tested before the cast, so -1 or an index past the built-in vectors writes
    // nothing to the device.
    if (builtinVectorIndex >= 0 && builtinVectorIndex < kShaderVecCount)
        GetGfxDevice().GetBuiltinParamValues().SetVectorParam(
            static_cast<BuiltinShaderVectorParam>(builtinVectorIndex), texel);
}

void TexEnv::TextureUVScaleChanged(float x, float y)
{
    m_TextureUVScale[0] = x;
    m_TextureUVScale[1] = y;
    // The vector carries the tiling already multiplied by the UV scale: tiling 2 with scale 0.5
    // stores 1.
    if (m_ScaleOffsetValue != nullptr)
        m_ScaleOffsetValue->Set(m_Tiling[0] * x, m_Tiling[1] * y, m_Offset[0], m_Offset[1]);
    MarkOwnerChanged();
}

void TexEnv::TextureMipBiasChanged(float bias)
{
    m_MipBias = bias;
    MarkOwnerChanged();
}

void TexEnv::MarkOwnerChanged()
{
    // A copied environment has no owner until SetOwner is called, so there may be nothing to mark.
    if (m_Owner != nullptr)
        m_Owner->MarkOwnerMaterialChanged();
}

void TexEnv::PrepareData(int stage, const PropertySheet* props, TexEnvData& out)
{
    std::memset(&out, 0, sizeof(out));
    PrepareProperties(stage, out);
    PrepareMatrix(props, out);
}

void TexEnv::PrepareProperties(int stage, TexEnvData& out)
{
    // The default is stored, so later calls skip this until the next bind. The texture ID itself
    // stays 0, which still tells that nothing was assigned.
    if (m_EffectiveTextureID == 0)
    {
        m_EffectiveTextureID = builtintex::GetDefaultTexture(m_DeclaredDimension);
        if (m_TextureDimension == kTexDimensionNone || m_TextureDimension == kTexDimensionAny)
            m_TextureDimension = kTexDimension2D;
    }
    out.textureID = m_EffectiveTextureID;
    out.stage = stage;
    out.mipBias = m_MipBias;
    // Dimension goes in the low four bits and generation mode in the high four, so both must be
    // below 16. Codes 2 and 3 pack to 0x32 and unpack to 2 and 3 again.
    out.dimensionAndTexGen = static_cast<uint8_t>(
        (m_TextureDimension & TexEnvData::kDimensionMask) | (m_TexGen << TexEnvData::kTexGenShift));
}

void TexEnv::PrepareMatrix(const PropertySheet* props, TexEnvData& out) const
{
    // A copy, so that the UV scaling below never builds up in the stored or shared matrix.
    Matrix4x4f matrix = m_Matrix.GetValue(props);
    bool identity = m_IdentityMatrix && !m_Matrix.var.IsValid();
    if (m_TextureUVScale[0] != 1.0F || m_TextureUVScale[1] != 1.0F)
    {
        // Scaling the whole of rows 0 and 1 applies the UV scale after the placement, translation
        // included. Tiling 2 and offset 0.5 with scale 0.5 become 1 and 0.25.
        for (int column = 0; column < 4; ++column)
        {
            matrix.Get(0, column) *= m_TextureUVScale[0];
            matrix.Get(1, column) *= m_TextureUVScale[1];
        }
        // The flag lets the device skip the matrix, which would lose the UV scale.
        identity = false;
    }
    std::memcpy(out.matrix, matrix.GetPtr(), sizeof(out.matrix));
    out.flags = identity ? TexEnvData::kIdentityMatrixFlag : 0;
}

void ApplyTexEnvData(int stage, const TexEnvData& data)
{
    GfxDevice& device = GetRealGfxDevice();
    device.SetTexture(stage, data.textureID, data.GetDimension());
    if (stage < kTexTransformStageCount)
        device.SetTextureTransform(stage, data.GetDimension(), data.GetTexGen(),
                                   data.IsIdentityMatrix(), data.matrix);
    device.SetTextureBias(stage, data.mipBias);
}

bool IsTexEnvSupported(TextureDimension dimension)
{
    if (dimension == kTexDimension3D)
        return gGraphicsCaps.has3DTextures;
    if (dimension == kTexDimensionCube)
        return gGraphicsCaps.hasCubeMaps;
    // Every other dimension passes, none and any among them.
    return true;
}

bool ValidateTextureDimension(TextureDimension actual, TextureDimension declared)
{
    // The comparison is exact: a cubemap on a property declared 2D is reported, while one declared
    // any takes it.
    if (declared == kTexDimensionAny || declared == actual)
        return true;
    ErrorString(Format("Error assigning %s texture to %s texture property: Dimensions must match",
                       GetTextureDimensionName(actual), GetTextureDimensionName(declared)));
    return false;
}

const char* GetTextureDimensionName(TextureDimension dimension)
{
    // Indexed by the dimension code, so the order must follow the enum. A code added before the
    // count without a name here would yield a null pointer.
    static const char* const kNames[kTexDimensionCount] = {"NONE", "1D",      "2D",
                                                           "3D",   "cubemap", "any"};
    if (dimension < 0 || dimension >= kTexDimensionCount)
        return "unknown";
    return kNames[dimension];
}
} // namespace ShadeForm
