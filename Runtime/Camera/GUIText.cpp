/*
 * Turns a string into textured quads and draws them, or measures them without drawing. Both paths
 * choose a font, pass the component's settings to a fresh generator through Configure, and place
 * the result by the transform. Drawing writes the geometry into the device's dynamic vertex
 * buffer, sets projection and view for one of two coordinate systems, camera pixels or the 0 to 1
 * viewport, and then draws once per material pass. The generator's scale, the projection and the
 * placement matrix all depend on the pixel-correct flag and must agree on it.
 */
#include "Runtime/Camera/GUIText.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Filters/Misc/TextMeshGenerator.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/ScalarMath.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/VBO.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cmath>

IMPLEMENT_CLASS(GUIText)
IMPLEMENT_OBJECT_SERIALIZE(GUIText)

namespace
{
const uint32_t kPositionAndUv = (1 << kShaderChannelVertex) | (1 << kShaderChannelTexCoord0);
// 9 is 1 + 8, bits 0 and 3: position and the first texture coordinate. There is no colour channel.
static_assert(kPositionAndUv == 9, "the text's channels");
// Viewport units per font unit of a text that is not pixel correct, at scale 1.
const float kViewportScale = 0.05F;

} // namespace

GUIText::GUIText(MemLabelId label, ObjectCreationMode mode)
    : GUIElement(label, mode)
    , m_Anchor(0)
    , m_Alignment(0)
    , m_PixelOffset(0.0F, 0.0F)
    , m_LineSpacing(1.0F)
    , m_TabSize(4.0F)
    , m_FontSize(0)
    , m_FontStyle(0)
    , m_PixelCorrect(true)
{
}

GUIText::~GUIText() = default;

void GUIText::Reset()
{
    Super::Reset();
    m_Text.clear();
    m_Anchor = 0;
    m_Alignment = 0;
    m_PixelOffset = Vector2f(0.0F, 0.0F);
    m_LineSpacing = 1.0F;
    m_TabSize = 4.0F;
    m_Font = PPtr<Font>();
    m_Material = PPtr<Vektu::Material>();
    m_FontSize = 0;
    m_FontStyle = 0;
    m_PixelCorrect = true;
}

Font* GUIText::GetFont() const
{
    Font* font = m_Font;
    return font != nullptr ? font : GetBuiltinFont();
}

Vektu::Material* GUIText::GetMaterial()
{
    return GetFontAndMaterial().second;
}

void GUIText::SetMaterial(Vektu::Material* material)
{
    m_Material = material;
}

// The font's own material is tried before anything built in. A text with a material but no font
// still needs the built-in font's material to exist, because both built-in parts are checked
// before either is used.
std::pair<Font*, Vektu::Material*> GUIText::GetFontAndMaterial()
{
    Font* font = m_Font;
    Vektu::Material* material = m_Material;
    if (font != nullptr && material == nullptr)
        material = font->GetMaterial();
    if (font != nullptr && material != nullptr)
        return {font, material};
    Font* builtin = GetBuiltinFont();
    if (builtin == nullptr)
    {
        ErrorString("Couldn't load default font!");
        return {nullptr, nullptr};
    }
    Vektu::Material* builtinMaterial = builtin->GetMaterial();
    if (builtinMaterial == nullptr)
    {
        ErrorString("Couldn't load default font material!");
        return {nullptr, nullptr};
    }
    // Each half falls back separately: a font for which no material was found keeps its glyphs and
    // borrows the built-in material.
    return {font != nullptr ? font : builtin, material != nullptr ? material : builtinMaterial};
}

void GUIText::Configure(TextMeshGenerator& generator, Font* font)
{
    // The override is cleared in the component itself, not just for this layout, so the error is
    // not repeated on every draw, and a dynamic font assigned later starts without it.
    if ((m_FontSize != 0 || m_FontStyle != 0) && !font->IsDynamic())
    {
        ErrorString("Font size and style overrides are only supported for dynamic fonts.");
        m_FontSize = 0;
        m_FontStyle = 0;
    }
    generator.SetFont(font);
    generator.SetText(m_Text);
    generator.SetOffsetZ(0.0F);
    generator.SetAlignment(m_Alignment);
    generator.SetAnchor(m_Anchor);
    // Outside pixel-correct mode a font that is not a grid font is laid out at a tenth; with
    // kViewportScale that makes 0.1 * 0.05 = 0.005 at transform scale 1.
    generator.SetScale(!m_PixelCorrect && !font->IsGridFont() ? 0.1F : 1.0F);
    generator.SetLineSpacing(m_LineSpacing);
    // The tab size counts the font's tab widths, so it is turned into a distance here.
    generator.SetTabSize(m_TabSize * font->GetTabWidth());
    generator.SetPixelCorrect(m_PixelCorrect);
    generator.SetFontSize(m_FontSize);
    generator.SetFontStyle(static_cast<unsigned int>(m_FontStyle));
}

Matrix4x4f GUIText::PlacementMatrix(const Rectf& cameraRect, const Font& font) const
{
    const Transform& transform = *QueryTransform();
    const Vector3f position = transform.GetPosition();
    Matrix4x4f view;
    if (m_PixelCorrect)
    {
        const float pixelScale = 1.0F / font.GetPixelScale();
        // The sum is rounded, not its parts, so the text's origin falls on a whole pixel: offset
        // 3.2 and position 0.5 on a camera 800 wide give 403.2, drawn at 403. The transform's
        // scale plays no part in this mode.
        view.SetTranslate(Vector3f(RoundHalfUp(m_PixelOffset.x + position.x * cameraRect.width),
                                   RoundHalfUp(m_PixelOffset.y + position.y * cameraRect.height),
                                   0.0F));
        view.Scale(Vector3f(pixelScale, pixelScale, 1.0F));
        return view;
    }
    const Vector3f scale = transform.GetWorldScaleLossy();
    // The offset is stored in pixels but this space runs from 0 to 1, hence the division: 8 pixels
    // on a camera 800 wide move the text by 0.01.
    view.SetTranslate(Vector3f(position.x + m_PixelOffset.x / cameraRect.width,
                               position.y + m_PixelOffset.y / cameraRect.height, 0.0F));
    view.Scale(Vector3f(scale.x * kViewportScale, scale.y * kViewportScale, 1.0F));
    return view;
}

void GUIText::RenderGUIElement(const Rectf& cameraRect)
{
    // PlacementMatrix follows the transform without a check, so an element lacking one must stop
    // here.
    if (m_Text.empty() || QueryTransform() == nullptr)
        return;
    const std::pair<Font*, Vektu::Material*> drawWith = GetFontAndMaterial();
    Font* font = drawWith.first;
    Vektu::Material* material = drawWith.second;
    if (font == nullptr || material == nullptr)
        return;
    TextMeshGenerator generator(font);
    Configure(generator, font);
    generator.GenerateCachedFont();
    const uint32_t length = static_cast<uint32_t>(generator.GetTextLength());
    if (length == 0)
        return;

    DynamicVBO& vbo = GetGfxDevice().GetDynamicVBO();
    void* vertices = nullptr;
    void* indices = nullptr;
    // Room for one quad per character, the most expected: a text of 10 asks for 40 vertices and 60
    // indices. Generate reports how many it really wrote, and only those are released and drawn.
    if (!vbo.GetChunk(kPositionAndUv, 4 * length, 6 * length, DynamicVBO::kDrawIndexedTriangles,
                      &vertices, &indices))
        return;
    int vertexCount = 0;
    int indexCount = 0;
    AABB bounds;
    generator.Generate(static_cast<TextMeshGenerator::Vertex*>(vertices),
                       static_cast<uint16_t*>(indices), vertexCount, indexCount, bounds);
    vbo.ReleaseChunk(static_cast<uint32_t>(vertexCount), static_cast<uint32_t>(indexCount));

    GfxDevice& device = GetGfxDevice();
    // Held until the function returns, because the calls below replace the device's projection and
    // view.
    DeviceMVPMatricesState savedMatrices;
    if (m_PixelCorrect)
        LoadPixelMatrixOfCamera(cameraRect);
    else
    {
        Matrix4x4f projection;
        // The whole viewport is one unit wide and high, the space PlacementMatrix uses when the
        // text is not pixel correct.
        projection.SetOrtho(0.0F, 1.0F, 0.0F, 1.0F, -1.0F, 100.0F);
        device.SetProjectionMatrix(projection, true);
    }
    device.SetViewMatrix(PlacementMatrix(cameraRect, *font).GetPtr());
    const int passes = material->GetPassCount();
    // A pass that yields no channels is skipped; the others still draw the same chunk.
    for (int pass = 0; pass < passes; ++pass)
        if (const ShadeForm::ChannelAssigns* channels = material->SetPass(pass))
            vbo.DrawChunk(*channels, indexCount / 3);
}

Rectf GUIText::GetScreenRect(const Rectf& cameraRect)
{
    const Transform* transform = QueryTransform();
    // No material is needed to measure, so only the font is looked up. An empty text, a missing
    // transform or a missing font gives an empty rectangle.
    Font* font = m_Text.empty() || transform == nullptr ? nullptr : GetFont();
    if (font == nullptr)
        return Rectf(0.0F, 0.0F, 0.0F, 0.0F);
    TextMeshGenerator generator(font);
    Configure(generator, font);
    AABB bounds;
    generator.CalculateBoundingBox(bounds);
    const Vector3f& c = bounds.GetCenter();
    const Vector3f& e = bounds.GetExtent();
    const Rectf& window = GetRenderManager().GetWindowRect();
    const Vector3f position = transform->GetPosition();
    if (m_PixelCorrect)
    {
        const float k = 1.0F / font->GetPixelScale();
        const float ox = RoundHalfUp(m_PixelOffset.x + window.width * position.x);
        const float oy = RoundHalfUp(m_PixelOffset.y + window.height * position.y);
        // The bounds are a centre and half sizes. With pixel scale 2, centre 20, extent 20 and
        // origin 100, the centre becomes 110 and the half size 10, so the rectangle runs from 100
        // to 120.
        const Vector2f centre(c.x * k + ox, c.y * k + oy);
        const Vector2f half(e.x * k, e.y * k);
        return Rectf(centre.x - half.x, centre.y - half.y, 2.0F * half.x, 2.0F * half.y);
    }
    const Vector3f scale = transform->GetWorldScaleLossy();
    const float sx = scale.x * kViewportScale;
    const float sy = scale.y * kViewportScale;
    const Vector2f centre(m_PixelOffset.x / cameraRect.width + position.x + c.x * sx,
                          m_PixelOffset.y / cameraRect.height + position.y + c.y * sy);
    const Vector2f half(e.x * sx, e.y * sy);
    // Centre and half size are viewport shares up to here: 0.5 and 0.1 in a window 800 wide give x
    // 320 and width 160.
    return Rectf((centre.x - half.x) * window.width, (centre.y - half.y) * window.height,
                 2.0F * half.x * window.width, 2.0F * half.y * window.height);
}
