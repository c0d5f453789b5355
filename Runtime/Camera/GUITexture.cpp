#include "Runtime/Camera/GUITexture.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Shaders/BuiltinShaderMaterial.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/VBO.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cmath>
#include <cstdint>

namespace
{
BuiltinShaderMaterial s_GUITextureMaterial("Internal-GUITexture.shader",
                                           "GUI textures draw nothing: the built-in resources have "
                                           "no Internal-GUITexture.shader");

struct GUIVertex
{
    float x, y, z;
    ColorRGBA32 color;
    float u, v;
};
static_assert(sizeof(GUIVertex) == 24, "position, colour and one texture coordinate");

const uint32_t kGUIChannels =
    kShaderChannelsVertex | kShaderChannelsColor | kShaderChannelsTexCoord0;
const int kGridVertices = 16;
const int kGridIndices = 54;
const int kQuadVertices = 4;
const int kQuadIndices = 6;

float RoundToPixel(float value)
{
    return std::floor(value + 0.5F);
}

// The grid's four columns or rows: the outer edges and the two border lines.
struct GridLines
{
    float position[4];
    float coordinate[4];
};

// Four vertices for no borders (two triangles), else the sixteen of the grid (eighteen); the
// count of triangles, 0 when the buffer has no room.
int FillInvertedChunk(const Rectf& r, const Texture& texture, const Rectf& source, int left,
                      int right, int top, int bottom, ColorRGBA32 color)
{
    const float texWidth = static_cast<float>(texture.GetDataWidth());
    const float texHeight = static_cast<float>(texture.GetDataHeight());
    const float x0 = RoundToPixel(r.x);
    const float x3 = RoundToPixel(r.x + r.width);
    const float r0 = RoundToPixel(r.y + r.height);
    const float r3 = RoundToPixel(r.y);
    const GridLines columns = {{x0, x0 + left, x3 - right, x3},
                               {source.x, source.x + left / texWidth,
                                source.x + source.width - right / texWidth,
                                source.x + source.width}};
    const GridLines rows = {{r0, r0 - bottom, r3 + top, r3},
                            {source.y, source.y + bottom / texHeight,
                             source.y + source.height - top / texHeight, source.y + source.height}};
    const bool grid = left != 0 || right != 0 || top != 0 || bottom != 0;
    const int vertexCount = grid ? kGridVertices : kQuadVertices;
    const int indexCount = grid ? kGridIndices : kQuadIndices;

    DynamicVBO& vbo = GetGfxDevice().GetDynamicVBO();
    void* vertexMemory = nullptr;
    void* indexMemory = nullptr;
    if (!vbo.GetChunk(kGUIChannels, vertexCount, indexCount, DynamicVBO::kDrawIndexedTriangles,
                      &vertexMemory, &indexMemory))
        return 0;
    GUIVertex* vertices = static_cast<GUIVertex*>(vertexMemory);
    uint16_t* indices = static_cast<uint16_t*>(indexMemory);
    const int lines = grid ? 4 : 2;
    for (int row = 0; row < lines; ++row)
        for (int column = 0; column < lines; ++column)
        {
            // Without borders the quad takes the outer lines only.
            const int c = grid ? column : column * 3;
            const int rr = grid ? row : row * 3;
            vertices[row * lines + column] = {
                columns.position[c],   rows.position[rr],  0.0F, color,
                columns.coordinate[c], rows.coordinate[rr]};
        }
    if (grid)
    {
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
            {
                const uint16_t a = static_cast<uint16_t>(row * 4 + column);
                const uint16_t cell[6] = {a,
                                          static_cast<uint16_t>(a + 4),
                                          static_cast<uint16_t>(a + 1),
                                          static_cast<uint16_t>(a + 1),
                                          static_cast<uint16_t>(a + 4),
                                          static_cast<uint16_t>(a + 5)};
                for (int i = 0; i < 6; ++i)
                    indices[(row * 3 + column) * 6 + i] = cell[i];
            }
    }
    else
    {
        const uint16_t quad[kQuadIndices] = {0, 2, 1, 1, 2, 3};
        for (int i = 0; i < kQuadIndices; ++i)
            indices[i] = quad[i];
    }
    vbo.ReleaseChunk(vertexCount, indexCount);
    return grid ? 18 : 2;
}
} // namespace

Vektu::Material* GetGUITextureMaterial()
{
    return s_GUITextureMaterial.Get();
}

void DrawGUITexture(const Rectf& screenRect, Texture* texture, const Rectf& sourceRect, int left,
                    int right, int top, int bottom, ColorRGBA32 color, Vektu::Material* material)
{
    if (texture == nullptr)
    {
        ErrorString("DrawGUITexture: texture is null");
        return;
    }
    const int triangles =
        FillInvertedChunk(screenRect, *texture, sourceRect, left, right, top, bottom, color);
    if (triangles == 0)
        return;
    if (material == nullptr)
        material = GetGUITextureMaterial();
    if (material == nullptr)
        return;
    const ShadeForm::FastPropertyName mainTexture("_MainTex");
    material->SetTexture(mainTexture, texture);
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
    DrawGUITexture(screenRect, texture, 0, 0, 0, 0, color, material);
}
