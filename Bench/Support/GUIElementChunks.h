#pragma once

#include "Bench/Support/DynamicChunkUpload.h"
#include "External/shadeform/Library/shadeform.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/GUIText.h"
#include "Runtime/Camera/GUITexture.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Filters/Misc/TextMeshGenerator.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/VBO.h"

#include <cmath>
#include <cstring>
#include <vector>

// The raw side of a GUI layer benchmark: each GUI texture and GUI text precomputed once as the
// quads the layer writes for it, then written into the dynamic vertex buffer and drawn with the
// same shaders and sheets under a pixel matrix, without the layer's sorting, placing and text
// layout.
struct GUIElementChunk
{
    uint32_t channels;
    std::vector<uint8_t> vertices;
    std::vector<uint16_t> indices;
    int vertexCount;
    Vektu::Material* material;
    const ShadeForm::PropertySheet* sheet;
};

struct GUIElementVertex
{
    float x, y, z;
    ColorRGBA32 color;
    float u, v;
};

// The sixteen vertices and eighteen triangles of a border grid without borders, in whole pixels.
inline GUIElementChunk GUITextureChunk(const Rectf& box, ColorRGBA32 color,
                                       Vektu::Material* material,
                                       const ShadeForm::PropertySheet* sheet)
{
    const float left = std::floor(box.x + 0.5F);
    const float right = std::floor(box.x + box.width + 0.5F);
    const float bottom = std::floor(box.y + 0.5F);
    const float top = std::floor(box.y + box.height + 0.5F);
    const float xs[4] = {left, left, right, right};
    const float ys[4] = {bottom, bottom, top, top};
    const float coordinates[4] = {0.0F, 0.0F, 1.0F, 1.0F};
    std::vector<GUIElementVertex> vertices;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            vertices.push_back(
                {xs[column], ys[row], 0.0F, color, coordinates[column], coordinates[row]});
    GUIElementChunk chunk{13, {}, {}, 16, material, sheet};
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(vertices.data());
    chunk.vertices.assign(bytes, bytes + sizeof(GUIElementVertex) * vertices.size());
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
        {
            const uint16_t a = static_cast<uint16_t>(row * 4 + column);
            for (uint16_t index : {a, uint16_t(a + 4), uint16_t(a + 1), uint16_t(a + 1),
                                   uint16_t(a + 4), uint16_t(a + 5)})
                chunk.indices.push_back(index);
        }
    return chunk;
}

inline GUIElementChunk GUITextureChunk(GUITexture& element, const Rectf& cameraRect)
{
    return GUITextureChunk(element.CalculateDrawBox(cameraRect), ColorRGBA32(element.GetColor()),
                           GetGUITextureMaterial(), element.GetPropertySheet());
}

// The text's glyph quads laid out once and moved to its place on a screen of that size.
inline GUIElementChunk GUITextChunk(GUIText& text, Font& font, Vektu::Material* material,
                                    float width, float height)
{
    TextMeshGenerator generator;
    text.Configure(generator, &font);
    const size_t length = static_cast<size_t>(generator.GetTextLength());
    std::vector<TextMeshGenerator::Vertex> vertices(4 * length);
    std::vector<uint16_t> indices(6 * length);
    int vertexCount = 0;
    int indexCount = 0;
    AABB bounds;
    generator.Generate(vertices.data(), indices.data(), vertexCount, indexCount, bounds);
    const Vector3f position = text.GetGameObject()->GetComponentT<Transform>().GetPosition();
    for (TextMeshGenerator::Vertex& vertex : vertices)
        vertex.position += Vector3f(std::floor(position.x * width + 0.5F),
                                    std::floor(position.y * height + 0.5F), 0.0F);
    GUIElementChunk chunk{9, {}, {}, vertexCount, material, nullptr};
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(vertices.data());
    chunk.vertices.assign(bytes, bytes + sizeof(TextMeshGenerator::Vertex) * vertexCount);
    chunk.indices.assign(indices.begin(), indices.begin() + indexCount);
    return chunk;
}

// The chunks written and drawn under a pixel matrix of the screen, textures with the GUI texture
// shader and their sheets, texts with their materials.
inline void DrawGUIElementChunks(const std::vector<GUIElementChunk>& chunks, float width,
                                 float height)
{
    GfxDevice& device = GetGfxDevice();
    DynamicVBO& vbo = device.GetDynamicVBO();
    Shader* guiShader = GetGUITextureMaterial()->GetShader();
    DeviceMVPMatricesState saved;
    LoadPixelMatrix(Rectf(0.0F, 0.0F, width, height), device, true, false);
    for (const GUIElementChunk& chunk : chunks)
    {
        if (!UploadChunk(vbo, chunk))
            continue;
        const ShadeForm::ChannelAssigns* channels = chunk.sheet != nullptr
                                                        ? guiShader->SetPass(0, 0, chunk.sheet)
                                                        : chunk.material->SetPass(0);
        if (channels != nullptr)
            vbo.DrawChunk(*channels, static_cast<int>(chunk.indices.size() / 3));
    }
}
