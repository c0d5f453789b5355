/*
 * Turns a flare asset into camera-space quads: Render reserves a chunk of the dynamic vertex
 * buffer, WriteElements fills four vertices per element, and the chunk is released and then drawn.
 * The texture's half texel is worked out on first use and kept until SetTexture or AwakeFromLoad
 * marks it unknown again. Fog and fading act on the brightness and tint before the vertices are
 * written.
 */
#include "Runtime/Camera/Flare.h"

#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Filters/Misc/LineBuilder.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Shaders/VBO.h"

IMPLEMENT_CLASS(Flare)
IMPLEMENT_OBJECT_SERIALIZE(Flare)

namespace
{
const float kUnknownHalfTexel = -1.0F;
const int kVerticesPerElement = 4;
// Keeps a quad's size on screen whatever its depth.
const float kSizeScale = 0.01F;
// A rotated quad's half diagonal.
const float kRotatedExtent = 1.4F;

// Pulls all four edges inwards so that filtering at an edge does not pick up the neighbouring
// image: u from 0 to 0.5 with hx 0.01 becomes 0.01 to 0.49.
Flare::ImageRect Inset(float u0, float u1, float s0, float s1, float hx, float hy)
{
    return {u0 + hx, u1 - hx, s0 + hy, s1 - hy};
}
} // namespace

// The element list starts empty, so nothing is drawn until Reset, a load or a caller adds
// elements.
Flare::Flare(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode)
    , m_TextureLayout(kLayoutLargeFourSmall)
    , m_UseFog(true)
    , m_HalfTexelX(kUnknownHalfTexel)
    , m_HalfTexelY(kUnknownHalfTexel)
{
}

Flare::~Flare() = default;

void Flare::Reset()
{
    Super::Reset();
    m_Elements.assign(1, FlareElement());
    m_UseFog = true;
    m_TextureLayout = kLayoutLargeFourSmall;
}

void Flare::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    m_HalfTexelX = kUnknownHalfTexel;
    m_HalfTexelY = kUnknownHalfTexel;
}

Texture* Flare::GetTexture() const
{
    return m_FlareTexture;
}

void Flare::SetTexture(Texture* texture)
{
    m_FlareTexture = texture;
    m_HalfTexelX = kUnknownHalfTexel;
    m_HalfTexelY = kUnknownHalfTexel;
}

Flare::ImageRect Flare::GetImageRect(int layout, int image, float hx, float hy)
{
    if (layout == kLayoutLargeFourSmall)
    {
        if (image == 0)
            return Inset(0.0F, 1.0F, 0.0F, 0.5F, hx, hy);
        // Images 1 to 4 fill the lower half row by row: image 3 is column 0, row 1, so u runs from
        // 0 to 0.5 and s from 0.75 to 1.
        const int column = (image - 1) & 1;
        const int row = (image - 1) >> 1;
        return Inset(0.5F * column, 0.5F * (column + 1), 0.5F + 0.25F * row,
                     0.5F + 0.25F * (row + 1), hx, hy);
    }
    if (layout == kLayoutLargeTwoMediumEightSmall)
    {
        // The large and medium images touch the texture's left and top edges: only their inner
        // edges are pulled in.
        if (image == 0)
            return {0.0F, 1.0F - hx, 0.0F, 0.5F - hy};
        if (image == 1)
            return {0.0F, 0.5F - hx, 0.5F, 0.75F - hy};
        if (image == 2)
            return {0.0F, 0.5F - hx, 0.75F, 1.0F - hy};
        // Images 3 to 10 fill the lower right quarter, two to a row: image 6 is column 1, row 1,
        // so u runs from 0.75 to 1 and s from 0.625 to 0.75.
        const int column = (image - 3) & 1;
        const int row = (image - 3) >> 1;
        return Inset(0.5F + 0.25F * column, 0.5F + 0.25F * (column + 1), 0.5F + 0.125F * row,
                     0.5F + 0.125F * (row + 1), hx, hy);
    }
    // Layouts 2 to 5 are grids of k by k images, k being 1 to 4. Layout 4 with image 5 gives k 3,
    // column 2, row 1.
    const int k = layout - 1;
    const float cell = 1.0F / static_cast<float>(k);
    const int column = image % k;
    const int row = image / k;
    return Inset(column * cell, (column + 1) * cell, row * cell, (row + 1) * cell, hx, hy);
}

void Flare::CacheHalfTexel()
{
    // Testing one axis is enough, as both are set and forgotten together. Without a texture, 0 is
    // cached as a known value.
    if (m_HalfTexelX != kUnknownHalfTexel)
        return;
    const Texture* texture = m_FlareTexture;
    m_HalfTexelX = texture != nullptr ? 0.5F * texture->GetTexelSizeX() : 0.0F;
    m_HalfTexelY = texture != nullptr ? 0.5F * texture->GetTexelSizeY() : 0.0F;
}

float Flare::FoggedBrightness(float brightness, float depth) const
{
    if (!m_UseFog)
        return brightness;
    const RenderSettings* settings = GetRenderSettingsPtr();
    // A fog factor of 0.25 dims a brightness of 0.8 to 0.6; a level without render settings dims
    // nothing.
    return settings != nullptr ? brightness * (1.0F - settings->CalcFogFactor(depth)) : brightness;
}

void Flare::WriteElements(const Vector3f& position, float brightness, const ColorRGBAf& lightColor,
                          StripVertex* out)
{
    CacheHalfTexel();
    Vector2f direction(position.x, position.y);
    // A light at the screen centre has no direction to normalise; the fixed one keeps rotated
    // quads from collapsing to a point.
    if (SqrMagnitude(direction) > Vector2f::epsilon)
        direction = Normalize(direction);
    else
        direction = Vector2f(1.0F, 0.0F);
    brightness = FoggedBrightness(brightness, position.z);
    for (const FlareElement& element : m_Elements)
    {
        const ImageRect rect = GetImageRect(m_TextureLayout, static_cast<int>(element.m_ImageIndex),
                                            m_HalfTexelX, m_HalfTexelY);
        // Half the side of an unrotated quad. Multiplying by depth cancels the perspective divide:
        // size 50 at z 20 gives 10, or 5 when zooming at brightness 0.5.
        const float h =
            element.m_Size * position.z * (element.m_Zoom ? kSizeScale * brightness : kSizeScale);
        // At direction (1, 0) the corners lie on the axes, 1.4 h from the centre; 1.4 is close to
        // the square root of 2, so the rotated quad is about as large as the unrotated one.
        const float a = element.m_Rotate ? kRotatedExtent * h * direction.x : h;
        const float b = element.m_Rotate ? kRotatedExtent * h * direction.y : h;
        // Only x and y shrink towards the centre; the two z terms add up to position.z, so each
        // element keeps the light's depth.
        const Vector3f centre = position * (1.0F - element.m_Position) +
                                Vector3f(0.0F, 0.0F, position.z) * element.m_Position;
        // Without the light's colour the brightness is always applied, so m_Fade matters only in
        // the branch below.
        ColorRGBAf tint = element.m_Color * brightness;
        if (element.m_UseLightColor)
        {
            tint = element.m_Color * lightColor;
            if (element.m_Fade)
                tint = tint * brightness;
        }
        const ColorRGBA32 color(tint);
        // Each corner is the previous offset turned by a quarter, starting at (-a, -b), which
        // keeps the quad square for any a and b.
        out[0] = {Vector3f(centre.x - a, centre.y - b, centre.z), color,
                  Vector2f(rect.u1, 1.0F - rect.s0)};
        out[1] = {Vector3f(centre.x + b, centre.y - a, centre.z), color,
                  Vector2f(rect.u0, 1.0F - rect.s0)};
        out[2] = {Vector3f(centre.x + a, centre.y + b, centre.z), color,
                  Vector2f(rect.u0, 1.0F - rect.s1)};
        out[3] = {Vector3f(centre.x - b, centre.y + a, centre.z), color,
                  Vector2f(rect.u1, 1.0F - rect.s1)};
        out += kVerticesPerElement;
    }
}

void Flare::Render(const Vector3f& position, float brightness, const ColorRGBAf& lightColor,
                   const ShadeForm::ChannelAssigns& channels)
{
    if (m_Elements.empty())
        return;
    DynamicVBO& vbo = GetGfxDevice().GetDynamicVBO();
    const uint32_t vertexCount = static_cast<uint32_t>(m_Elements.size()) * kVerticesPerElement;
    void* memory = nullptr;
    // When no chunk is to be had, the flare is left out of this draw.
    if (!vbo.GetChunk(kStripVertexChannels, vertexCount, 0, DynamicVBO::kDrawQuads, &memory,
                      nullptr))
        return;
    WriteElements(position, brightness, lightColor, static_cast<StripVertex*>(memory));
    vbo.ReleaseChunk(vertexCount, 0);
    vbo.DrawChunk(channels, static_cast<int>(m_Elements.size()) * 2);
}
