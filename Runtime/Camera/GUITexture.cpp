/*
 * Draws a texture into a pixel rectangle as a three by three grid whose borders keep their pixel
 * size while the middle stretches. The free functions write the texture into a material and draw
 * with that; the component keeps a property sheet of its own and draws with the built-in
 * material's shader. Both compute columns and rows, write them to the device's dynamic vertex
 * buffer through WriteChunk, and then draw that chunk once per pass. The component's sheet depends
 * on the texture's data size and the mip limit, so each draw compares these with the recorded
 * values and rebuilds the sheet when they differ.
 */
#include "Runtime/Camera/GUITexture.h"

#include "External/shadeform/Library/intshader.h"
#include "External/shadeform/Library/properties.h"
#include "External/shadeform/Library/subshader.h"
#include "External/shadeform/Library/texenv.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/ScalarMath.h"
#include "Runtime/Shaders/BuiltinShaderMaterial.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/VBO.h"
#include "Runtime/Utilities/BitUtility.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

IMPLEMENT_CLASS(GUITexture)
IMPLEMENT_OBJECT_SERIALIZE(GUITexture)

namespace
{
BuiltinShaderMaterial s_GUITextureMaterial("Internal-GUITexture.shader",
                                           "GUI textures draw nothing: the built-in resources have "
                                           "no Internal-GUITexture.shader");

// Written straight into the vertex chunk, so the order and size of the fields must match
// kGUIChannels.
struct GUIVertex
{
    float x, y, z;
    ColorRGBA32 color;
    float u, v;
};
// Three floats, four colour bytes and two floats: 12 + 4 + 8.
static_assert(sizeof(GUIVertex) == 24, "position, colour and one texture coordinate");

const uint32_t kGUIChannels =
    kShaderChannelsVertex | kShaderChannelsColor | kShaderChannelsTexCoord0;
// The text's 9 for position and texture coordinate, plus 4 for colour.
static_assert(kGUIChannels == 13, "the GUI vertex's channels");
// Four by four lines give 16 vertices; nine cells of two triangles give 18 triangles and 54
// indices.
const int kGridVertices = 16;
const int kGridIndices = 54;
const int kGridTriangles = 18;
const int kQuadVertices = 4;
const int kQuadIndices = 6;
const int kQuadTriangles = 2;
const ColorRGBAf kDefaultColor(0.5F, 0.5F, 0.5F, 0.5F);

// A border's share of the texture; none for a texture without a size.
float BorderToTexture(int border, int textureSize)
{
    // Divided as floats, since integers would give 0: a border of 8 on a texture of 32 is 0.25.
    return textureSize > 0 ? static_cast<float>(border) / static_cast<float>(textureSize) : 0.0F;
}

// The grid's four columns or rows: the outer edges and the two border lines.
struct GridLines
{
    float position[4];
    float coordinate[4];
};

// Both outer edges are rounded before the whole-number borders are added, so all four lines fall
// on whole pixels. For x 10.4, width 100.3 and borders of 8 the lines are 10, 18, 103 and 111; on
// a texture 64 wide with the full source they carry 0, 0.125, 0.875 and 1.
GridLines Columns(const Rectf& r, const Texture& texture, const Rectf& source, int left, int right)
{
    const int texWidth = texture.GetDataWidth();
    const float x0 = RoundHalfUp(r.x);
    const float x3 = RoundHalfUp(r.x + r.width);
    return {{x0, x0 + left, x3 - right, x3},
            {source.x, source.x + BorderToTexture(left, texWidth),
             source.x + source.width - BorderToTexture(right, texWidth), source.x + source.width}};
}

// Row 0 is at y0 and row 3 at y3, whichever way y grows; the first border is row 0's.
GridLines Rows(float y0, float y3, float direction, const Texture& texture, const Rectf& source,
               int nearBorder, int farBorder)
{
    const int texHeight = texture.GetDataHeight();
    // The direction turns the borders inward from either end: y0 200, y3 100, direction -1 and
    // borders 10 and 20 give 200, 190, 120 and 100. The texture coordinate rises from row 0 to row
    // 3 in both cases.
    return {{y0, y0 + direction * nearBorder, y3 - direction * farBorder, y3},
            {source.y, source.y + BorderToTexture(nearBorder, texHeight),
             source.y + source.height - BorderToTexture(farBorder, texHeight),
             source.y + source.height}};
}

// Sixteen vertices and the grid's eighteen triangles, or with `quad` the four corners and two.
bool WriteChunk(const GridLines& columns, const GridLines& rows, ColorRGBA32 color, bool quad)
{
    const int vertexCount = quad ? kQuadVertices : kGridVertices;
    const int indexCount = quad ? kQuadIndices : kGridIndices;
    DynamicVBO& vbo = GetGfxDevice().GetDynamicVBO();
    void* vertexMemory = nullptr;
    void* indexMemory = nullptr;
    if (!vbo.GetChunk(kGUIChannels, vertexCount, indexCount, DynamicVBO::kDrawIndexedTriangles,
                      &vertexMemory, &indexMemory))
        return false;
    GUIVertex* vertices = static_cast<GUIVertex*>(vertexMemory);
    uint16_t* indices = static_cast<uint16_t*>(indexMemory);
    const int lines = quad ? 2 : 4;
    for (int row = 0; row < lines; ++row)
        for (int column = 0; column < lines; ++column)
        {
            // A quad takes the outer lines only.
            const int c = quad ? column * 3 : column;
            const int r = quad ? row * 3 : row;
            // Vertices run row by row. In a quad, 0 and 1 are the ends of row 0, and 2 and 3 the
            // ends of row 3.
            vertices[row * lines + column] = {columns.position[c],   rows.position[r],  0.0F, color,
                                              columns.coordinate[c], rows.coordinate[r]};
        }
    if (quad)
    {
        // The same winding as the grid's cells below, so culling treats both forms alike.
        const uint16_t corners[kQuadIndices] = {0, 2, 1, 1, 2, 3};
        for (int i = 0; i < kQuadIndices; ++i)
            indices[i] = corners[i];
    }
    else
    {
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
            {
                // The cell's first corner; the next row is four vertices further on. Row 1, column
                // 2 gives a = 6, the triangles 6, 10, 7 and 7, 10, 11, and index slots 30 to 35.
                const int a = row * 4 + column;
                const int cell[6] = {a, a + 4, a + 1, a + 1, a + 4, a + 5};
                for (int i = 0; i < 6; ++i)
                    indices[(row * 3 + column) * 6 + i] = static_cast<uint16_t>(cell[i]);
            }
    }
    vbo.ReleaseChunk(vertexCount, indexCount);
    return true;
}

// Binds the texture as "_MainTex". A 2D texture whose data is not a power of two is drawn from
// its unscaled device texture, padded to a power of two, over the data's share of it at the mip
// limit; any other takes the given scale.
void BindGuiTexture(ShadeForm::PropertySheet& sheet, Texture& texture, int dataWidth,
                    int dataHeight, int mipLimit, float plainScaleX, float plainScaleY)
{
    const ShadeForm::FastPropertyName mainTexture("_MainTex");
    ShadeForm::TexEnv* texEnv = sheet.SetTexture(mainTexture, &texture);
    float scaleX = plainScaleX;
    float scaleY = plainScaleY;
    // One side that is not a power of two is enough to take the padded path for both.
    const bool padded = !IsPowerOfTwo(static_cast<uint32_t>(dataWidth)) ||
                        !IsPowerOfTwo(static_cast<uint32_t>(dataHeight));
    if (texEnv != nullptr && texture.GetDimension() == kTexDimension2D && padded)
    {
        // Divided as floats: the shifted sizes are integers whose ratio lies between 0 and 1.
        const int glWidth = texture.GetGLWidth() >> mipLimit;
        const int glHeight = texture.GetGLHeight() >> mipLimit;
        // Data of 100 by 60 in a device texture of 128 by 64 at limit 1 gives 50/64 = 0.78125 and
        // 30/32 = 0.9375, so the padding is not drawn. A device size shifted down to 0 counts as
        // fully used, which avoids dividing by zero.
        const float fx = glWidth > 0 ? static_cast<float>(dataWidth >> mipLimit) / glWidth : 1.0F;
        const float fy =
            glHeight > 0 ? static_cast<float>(dataHeight >> mipLimit) / glHeight : 1.0F;
        scaleX = fx * texture.GetUVScaleX();
        scaleY = fy * texture.GetUVScaleY();
        // The override and the sheet's own scale below receive the same values; changing one alone
        // would make them disagree.
        texEnv->OverrideTextureInfo(texture.GetUnscaledTextureID(), scaleX, scaleY);
    }
    sheet.SetTextureScale(mainTexture, scaleX, scaleY);
    sheet.SetTextureOffset(mainTexture, 0.0F, 0.0F);
}

// Held within what a shift of the sizes allows.
int EffectiveMipLimit(const Texture* texture)
{
    // The limit drops mip levels, so a texture without them is at 0. A null texture takes the
    // global limit.
    if (texture != nullptr && !texture->HasMipMap())
        return 0;
    return std::clamp(Texture::GetMasterTextureLimit(), 0, 30);
}
} // namespace

// The callers in this file test the result for null and then build or draw nothing.
Vektu::Material* GetGUITextureMaterial()
{
    return s_GUITextureMaterial.Get();
}

void HandleGuiTextureProps(ShadeForm::PropertySheet* sheet, Texture* texture)
{
    if (sheet == nullptr || texture == nullptr)
        return;
    // Sizes are read from the texture at the time of the call, unlike the component's sheet, which
    // is built from recorded ones. An unpadded texture gets its own UV scale here, where the
    // component passes 1.
    BindGuiTexture(*sheet, *texture, texture->GetDataWidth(), texture->GetDataHeight(),
                   EffectiveMipLimit(texture), texture->GetUVScaleX(), texture->GetUVScaleY());
}

bool FillGuiTextureVBOChunk(const Rectf& screenRect, Texture* texture, const Rectf& sourceRect,
                            int left, int right, int top, int bottom, ColorRGBA32 color)
{
    if (texture == nullptr)
        return false;
    const GridLines columns = Columns(screenRect, *texture, sourceRect, left, right);
    // Row 0 lies at the smaller y and takes the bottom border, which suits coordinates with y
    // upward. The full grid is written even when all borders are 0, and the component's draw
    // counts on its 18 triangles.
    const GridLines rows =
        Rows(RoundHalfUp(screenRect.y), RoundHalfUp(screenRect.y + screenRect.height), 1.0F,
             *texture, sourceRect, bottom, top);
    return WriteChunk(columns, rows, color, false);
}

bool FillGuiTextureVBOChunkInverted(const Rectf& screenRect, Texture* texture,
                                    const Rectf& sourceRect, int left, int right, int largerYBorder,
                                    int smallerYBorder, ColorRGBA32 color, int& triangles)
{
    // Set before the first return, so a caller reads 0 after any failure.
    triangles = 0;
    if (texture == nullptr)
        return false;
    const GridLines columns = Columns(screenRect, *texture, sourceRect, left, right);
    // Row 0 lies at the larger y and the rows step downward, so the source's lower edge ends up at
    // the rectangle's larger y, as coordinates with y downward need.
    const GridLines rows =
        Rows(RoundHalfUp(screenRect.y + screenRect.height), RoundHalfUp(screenRect.y), -1.0F,
             *texture, sourceRect, largerYBorder, smallerYBorder);
    // Without borders the inner lines coincide with the outer ones, so two triangles cover the
    // same area as eighteen.
    const bool quad = left == 0 && right == 0 && largerYBorder == 0 && smallerYBorder == 0;
    if (!WriteChunk(columns, rows, color, quad))
        return false;
    triangles = quad ? kQuadTriangles : kGridTriangles;
    return true;
}

void DrawGUITexture(const Rectf& screenRect, Texture* texture, const Rectf& sourceRect, int left,
                    int right, int top, int bottom, ColorRGBA32 color, Vektu::Material* material)
{
    if (texture == nullptr)
    {
        ErrorString("DrawGUITexture: texture is null");
        return;
    }
    int triangles = 0;
    // The bottom border goes in as the one at the larger y, because y grows downward here.
    if (!FillGuiTextureVBOChunkInverted(screenRect, texture, sourceRect, left, right, bottom, top,
                                        color, triangles))
        return;
    if (material == nullptr)
        material = GetGUITextureMaterial();
    if (material == nullptr)
        return;
    material->SetPropertiesChanged();
    // The texture is written into the material's own properties, the caller's material included,
    // which is why it is marked as changed first.
    HandleGuiTextureProps(&material->GetWritableProperties(), texture);
    DynamicVBO& vbo = GetGfxDevice().GetDynamicVBO();
    const int passes = material->GetPassCount();
    for (int pass = 0; pass < passes; ++pass)
        if (const ShadeForm::ChannelAssigns* channels = material->SetPass(pass))
            vbo.DrawChunk(*channels, triangles);
}

void DrawGUITexture(const Rectf& screenRect, Texture* texture, int left, int right, int top,
                    int bottom, ColorRGBA32 color, Vektu::Material* material)
{
    DrawGUITexture(screenRect, texture, Rectf(0.0F, 0.0F, 1.0F, 1.0F), left, right, top, bottom,
                   color, material);
}

void DrawGUITexture(const Rectf& screenRect, Texture* texture, ColorRGBA32 color,
                    Vektu::Material* material)
{
    // With all borders 0 the fill takes its four-vertex form.
    DrawGUITexture(screenRect, texture, 0, 0, 0, 0, color, material);
}

Rectf GUITextureVertexBounds(const Rectf& screenRect, int left, int right, int top, int bottom)
{
    const float x0 = RoundHalfUp(screenRect.x);
    const float x3 = RoundHalfUp(screenRect.x + screenRect.width);
    const float y0 = RoundHalfUp(screenRect.y);
    const float y3 = RoundHalfUp(screenRect.y + screenRect.height);
    // Borders larger than the rectangle push an inner line past the opposite edge, so all four
    // lines are compared: x 10, width 10, left 15 and right 8 give 10, 25, 12 and 20, hence bounds
    // from 10 to 25. The top border is added at the smaller y, as in the inverted fill.
    const auto [minX, maxX] = std::minmax({x0, x0 + left, x3 - right, x3});
    const auto [minY, maxY] = std::minmax({y0, y0 + top, y3 - bottom, y3});
    return Rectf(minX, minY, maxX - minX, maxY - minY);
}

GUITexture::GUITexture(MemLabelId label, ObjectCreationMode mode)
    : GUIElement(label, mode)
    , m_Color(kDefaultColor)
    , m_PixelInset(0.0F, 0.0F, 0.0F, 0.0F)
    , m_LeftBorder(0)
    , m_RightBorder(0)
    , m_TopBorder(0)
    , m_BottomBorder(0)
    , m_Sheet(nullptr)
    , m_SheetDataWidth(0)
    , m_SheetDataHeight(0)
    , m_SheetMipLimit(Texture::GetMasterTextureLimit())
{
}

GUITexture::~GUITexture()
{
    ReleaseSheet();
}

void GUITexture::Reset()
{
    Super::Reset();
    // The property sheet is left in place; RenderGUIElement stops at the null texture before using
    // it.
    m_Texture = PPtr<Texture>();
    m_Color = kDefaultColor;
    m_PixelInset = Rectf(0.0F, 0.0F, 0.0F, 0.0F);
    SetBorders(0, 0, 0, 0);
}

void GUITexture::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    BuildSheet();
}

Texture* GUITexture::GetTexture() const
{
    return m_Texture;
}

void GUITexture::SetTexture(Texture* texture)
{
    m_Texture = texture;
    // The limit and sizes are recorded before BuildSheet, which reads them from the fields and not
    // from the texture. A null texture leaves the recorded sizes and the old sheet as they were.
    m_SheetMipLimit = EffectiveMipLimit(texture);
    if (texture != nullptr)
    {
        m_SheetDataWidth = texture->GetDataWidth();
        m_SheetDataHeight = texture->GetDataHeight();
    }
    BuildSheet();
}

void GUITexture::SetColor(const ColorRGBAf& color)
{
    m_Color = color;
    BuildSheet();
}

void GUITexture::SetBorders(int left, int right, int top, int bottom)
{
    m_LeftBorder = left;
    m_RightBorder = right;
    m_TopBorder = top;
    m_BottomBorder = bottom;
}

void GUITexture::ReleaseSheet()
{
    if (m_Sheet != nullptr)
        m_Sheet->Release();
    // Cleared so that a second call does not release the same sheet again.
    m_Sheet = nullptr;
}

void GUITexture::BuildSheet()
{
    Vektu::Material* guiMaterial = GetGUITextureMaterial();
    Texture* texture = m_Texture;
    if (guiMaterial == nullptr || texture == nullptr)
        return;
    // Reached only when a new sheet can be made, so a missing material or texture keeps the old
    // one. The old reference is given up before the pointer is overwritten; the new one is held
    // until the next build or the destructor.
    ReleaseSheet();
    m_Sheet = guiMaterial->GetShader()->MakeProperties();
    BindGuiTexture(*m_Sheet, *texture, m_SheetDataWidth, m_SheetDataHeight, m_SheetMipLimit, 1.0F,
                   1.0F);
}

Rectf GUITexture::CalculateDrawBox(const Rectf& cameraRect) const
{
    const Transform* transform = QueryTransform();
    if (transform == nullptr)
        return Rectf(0.0F, 0.0F, 0.0F, 0.0F);
    const Vector3f p = transform->GetPosition();
    const Vector3f s = transform->GetWorldScaleLossy();
    const float w = cameraRect.width;
    const float h = cameraRect.height;
    const Rectf& inset = m_PixelInset;
    // The transform gives a box as a share of the camera, centred on its position, and the inset
    // then shifts and widens it in pixels. At position 0.5 and scale 0.5 on a width of 800, inset
    // x 10 and width 20 give 210 to 630. With scale 0 the inset alone sets the size: x -32 and
    // width 64 give 368 to 432.
    const float left = (p.x - s.x * 0.5F) * w + inset.x;
    const float right = (p.x + s.x * 0.5F) * w + inset.x + inset.width;
    const float bottom = (p.y - s.y * 0.5F) * h + inset.y;
    const float top = (p.y + s.y * 0.5F) * h + inset.y + inset.height;
    return Rectf(left, bottom, right - left, top - bottom);
}

Rectf GUITexture::GetScreenRect(const Rectf& cameraRect)
{
    // Not rounded, whereas the drawn edges are rounded to whole pixels when the grid is computed.
    return CalculateDrawBox(cameraRect);
}

void GUITexture::RenderGUIElement(const Rectf& cameraRect)
{
    Texture* texture = m_Texture;
    if (texture == nullptr)
        return;
    const int limit = EffectiveMipLimit(texture);
    // Catches a texture whose size changed after it was set and a change of the global mip limit.
    // The recorded sizes start at 0, so the first draw of a texture that was not assigned through
    // SetTexture also passes through here.
    if (texture->GetDataWidth() != m_SheetDataWidth ||
        texture->GetDataHeight() != m_SheetDataHeight || limit != m_SheetMipLimit)
    {
        m_SheetDataWidth = texture->GetDataWidth();
        m_SheetDataHeight = texture->GetDataHeight();
        m_SheetMipLimit = limit;
        BuildSheet();
    }
    // Held until the function returns, since the pixel matrices replace the device's own.
    DeviceMVPMatricesState savedMatrices;
    LoadPixelMatrixOfCamera(cameraRect);
    DrawGUITexture(CalculateDrawBox(cameraRect));
}

void GUITexture::DrawGUITexture(const Rectf& box)
{
    Vektu::Material* guiMaterial = GetGUITextureMaterial();
    // The sheet is null until a build has found both the material and a texture.
    if (guiMaterial == nullptr || m_Sheet == nullptr)
        return;
    const ColorRGBA32 color(m_Color);
    if (!FillGuiTextureVBOChunk(box, m_Texture, Rectf(0.0F, 0.0F, 1.0F, 1.0F), m_LeftBorder,
                                m_RightBorder, m_TopBorder, m_BottomBorder, color))
        return;
    Shader* shader = guiMaterial->GetShader();
    const ShadeForm::IntShader* program = shader->GetShadeFormShader();
    if (program == nullptr || program->GetSubShaderCount() == 0)
        return;
    DynamicVBO& vbo = GetGfxDevice().GetDynamicVBO();
    const int passes = program->GetSubShader(0).GetValidPassCount();
    // Passes are set on the shader with this element's sheet instead of through the material,
    // which all GUI textures share, so one element's texture does not reach another. The count
    // comes from subshader 0, the same one SetPass is given.
    for (int pass = 0; pass < passes; ++pass)
        if (const ShadeForm::ChannelAssigns* channels = shader->SetPass(0, pass, m_Sheet))
            vbo.DrawChunk(*channels, kGridTriangles);
}
