/*
 * Keeps one clip rectangle for the process and turns it into a matrix that addresses a small alpha
 * texture, so that GUI materials cut their output at the rectangle. SetGUIClipRect stores the
 * rectangle and hands the matrix to the device, while the material getters make sure the texture
 * is built and bound before a caller draws. DrawClippedTexture compares the vertex bounds with the
 * stored rectangle to choose between the clipping material and one without the lookup, so the
 * rectangle must be set before the draw it is meant to cut.
 */
#include "Runtime/GUI/GUITextureClip.h"

#include "External/shadeform/Library/properties.h"
#include "External/shadeform/Library/shadeform.h"
#include "External/shadeform/Library/texenv.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/GUITexture.h"
#include "Runtime/GUI/GUIStyle.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/GeneratedTextures.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Shaders/BuiltinShaderMaterial.h"

#include <algorithm>

namespace
{
const int kClipTextureSize = 16;
// Of the 16 texels 14 are opaque, 14 / 16 = 0.875, and one border texel is 1 / 16 = 0.0625. Both
// values must change together with the texture size.
const float kInsideSpan = 0.875F;
const float kBorderTexel = 0.0625F;

// Has to match the matrix last sent to the device, because the inside test relies on it in place
// of the texture.
Rectf s_ClipRect;
PPtr<Texture2D> gGUIClipTexture;
BuiltinShaderMaterial s_BlendMaterial("Internal-GUITextureClip.shader",
                                      "GUI controls draw nothing: the built-in resources have no "
                                      "Internal-GUITextureClip.shader");
BuiltinShaderMaterial s_UnclippedMaterial(
    "Internal-GUITextureUnclipped.shader",
    "GUI controls inside their clip rectangle draw through the clip texture: the built-in "
    "resources have no Internal-GUITextureUnclipped.shader");
BuiltinShaderMaterial s_BlitMaterial("Internal-GUITextureBlit.shader",
                                     "The GUI blit material is missing: the built-in resources "
                                     "have no Internal-GUITextureBlit.shader");

// Transparent on the one-texel border, opaque inside.
void GUIClipTexture(Texture2D*, uint8_t* texel, int x, int y, int width, int height)
{
    const bool border = x == 0 || y == 0 || x == width - 1 || y == height - 1;
    *texel = border ? 0 : 255;
}

// Looked up on each use: the shading language's names are numbered anew when it restarts.
ShadeForm::FastPropertyName ClipTextureName()
{
    return ShadeForm::FastPropertyName("_GUIClipTexture");
}

bool IsBoundGlobally(const Texture2D& texture)
{
    const ShadeForm::TexEnv* texEnv =
        ShadeForm::g_GlobalProperties != nullptr
            ? ShadeForm::g_GlobalProperties->GetTexEnv(ClipTextureName())
            : nullptr;
    // An entry under the name is not enough: it may hold another texture, so the texture IDs are
    // compared.
    return texEnv != nullptr && texEnv->GetTextureID() == texture.GetTextureID();
}

void BindGlobally(Texture2D& texture)
{
    if (ShadeForm::g_GlobalProperties == nullptr)
        return;
    ShadeForm::TexEnv* texEnv =
        ShadeForm::g_GlobalProperties->SetTexture(ClipTextureName(), &texture);
    if (texEnv == nullptr)
        return;
    // Sends the generated coordinates through the matrix that SetGUIClipRect updates, so a new
    // clip rectangle needs no new binding.
    texEnv->SetMatrixName(ShadeForm::FastPropertyName("_GUIClipTextureMatrix"));
    texEnv->SetTexGen(kTexGenEyeLinear);
}

// The scale and translation of one axis: the span onto the opaque inside, or, for an empty span,
// everything onto the transparent border.
void ClipAxis(float origin, float size, float& scale, float& translation)
{
    // The negated test also treats a NaN size as empty.
    if (!(size > 0.0F))
    {
        // Every coordinate then becomes 0, which lies in the first border texel, where alpha is 0.
        scale = 0.0F;
        translation = 0.0F;
        return;
    }
    // For origin 100 and size 200 the scale is 0.004375 and the translation 0.0625 - 0.4375 =
    // -0.375, so 100 maps to 0.0625 and 300 to 0.9375.
    scale = kInsideSpan / size;
    translation = kBorderTexel - origin * scale;
}

bool IsIdentity(const Matrix4x4f& matrix)
{
    // The comparison is exact. A matrix that differs by rounding only loses the shortcut and is
    // drawn with the clip texture.
    return std::equal(matrix.GetPtr(), matrix.GetPtr() + 16, Matrix4x4f::identity.GetPtr());
}

// Every vertex inside the clip rectangle, in eye space as the clip texture is addressed, puts
// every pixel's centre on the texture's opaque inside, which multiplies by exactly one.
bool LiesInsideClipRect(const Rectf& bounds)
{
    if (GetGfxDevicePtr() == nullptr)
        return false;
    const GfxDevice& device = GetGfxDevice();
    // The bounds are untransformed GUI coordinates and can be compared with the clip rectangle
    // only while neither matrix moves them.
    if (!IsIdentity(device.GetViewMatrix()) || !IsIdentity(device.GetWorldMatrix()))
        return false;
    return bounds.x >= s_ClipRect.x && bounds.y >= s_ClipRect.y &&
           bounds.x + bounds.width <= s_ClipRect.x + s_ClipRect.width &&
           bounds.y + bounds.height <= s_ClipRect.y + s_ClipRect.height;
}

Vektu::Material* WithClipTexture(Vektu::Material* material)
{
    // A caller that gets a material can count on the clip texture being bound; without a material
    // nothing is built.
    if (material != nullptr)
        InitializeGUIClipTexture();
    return material;
}
} // namespace

void GUIStyle::SetGUIClipRect(const Rectf& rect)
{
    s_ClipRect = rect;
    Matrix4x4f m = Matrix4x4f::identity;
    ClipAxis(rect.x, rect.width, m.Get(0, 0), m.Get(0, 3));
    ClipAxis(rect.y, rect.height, m.Get(1, 1), m.Get(1, 3));
    // Makes the third coordinate the constant 1, whatever the depth of the vertex.
    m.Get(2, 2) = 0.0F;
    m.Get(2, 3) = 1.0F;
    if (GetGfxDevicePtr() != nullptr)
        GetGfxDevice().GetBuiltinParamValues().SetMatrixParam(kShaderMatGUIClipTextureMatrix, m);
}

const Rectf& GUIStyle::GetGUIClipRect()
{
    return s_ClipRect;
}

void InitializeGUIClipTexture()
{
    Texture2D* texture = gGUIClipTexture;
    if (texture == nullptr)
    {
        texture =
            BuildTexture(kClipTextureSize, kClipTextureSize, kTextureFormatAlpha8, GUIClipTexture);
        // Nearest filtering keeps the sampled alpha at exactly 0 or full, with no soft edge.
        // Clamping gives coordinates beyond 0 to 1 the transparent border texel; with repetition
        // the opaque inside would show again further out.
        texture->SetFilterMode(kTexFilterNearest);
        texture->SetWrapMode(kTexWrapClamp);
        gGUIClipTexture = texture;
    }
    if (!IsBoundGlobally(*texture))
        BindGlobally(*texture);
}

Vektu::Material* GetGUIBlendMaterial()
{
    return WithClipTexture(s_BlendMaterial.Get());
}

Vektu::Material* GetGUIBlitMaterial()
{
    return WithClipTexture(s_BlitMaterial.Get());
}

void DrawClippedTexture(const Rectf& rect, Texture* texture, float left, float right, float top,
                        float bottom, const ColorRGBAf& color)
{
    Vektu::Material* material = GetGUIBlendMaterial();
    if (material == nullptr || texture == nullptr)
        return;
    // Truncated once, so that the bounds test and the draw work with the same borders.
    const int borders[] = {static_cast<int>(left), static_cast<int>(right), static_cast<int>(top),
                           static_cast<int>(bottom)};
    // Without the unclipped shader the blend material stays in use, which gives the same pixels at
    // the cost of the lookup.
    if (LiesInsideClipRect(
            GUITextureVertexBounds(rect, borders[0], borders[1], borders[2], borders[3])))
        if (Vektu::Material* unclipped = s_UnclippedMaterial.Get())
            material = unclipped;
    ColorRGBA32 color32;
    color32.Set(color);
    DrawGUITexture(rect, texture, borders[0], borders[1], borders[2], borders[3], color32,
                   material);
}
