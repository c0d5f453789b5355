#pragma once

#include "Bench/Support/DynamicChunkUpload.h"
#include "External/shadeform/Library/properties.h"
#include "External/shadeform/Library/shadeform.h"
#include "Runtime/Camera/GUITexture.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Filters/Misc/TextMeshGenerator2.h"
#include "Runtime/GUI/GUIClip.h"
#include "Runtime/GUI/GUIStyle.h"
#include "Runtime/GUI/GUITextureClip.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/VBO.h"
#include "Tests/Support/Runtime/BuiltDataGUIForTests.h"
#include "Tests/Support/Runtime/HeadlessGfxDevice.h"

#include <GLES/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// The raw side of the GUI benchmarks: a style's background and text as precomputed chunks of the
// dynamic vertex buffer, drawn with the materials the styles' draws use, and the check that the
// engine's frame and the raw one draw and show the same.

const float kGUITabSize = 16.0F;

// One precomputed draw: its vertices' bytes, its indices and the material drawn with.
struct GUIChunk
{
    uint32_t channels;
    std::vector<uint8_t> vertices;
    std::vector<uint16_t> indices;
    int vertexCount;
    int triangles;
    Vektu::Material* material;
    // The texture clip it is drawn under; none is the whole frame.
    std::optional<Rectf> clip;
    // What a background is drawn with when it lies wholly inside its clip, as the GUI draws it.
    Vektu::Material* insideMaterial = nullptr;
};

struct GUIDrawFigures
{
    int calls;
    int vertices;
    int triangles;
};

// What the style's Draw rounds the rectangle to.
inline Rectf DrawnRect(const GUIStyle& style, const Rectf& place)
{
    const Rectf clamped = style.ClampRect(place);
    const float x = std::round(clamped.x);
    const float y = std::round(clamped.y);
    return Rectf(x, y, std::round(clamped.x + clamped.width) - x,
                 std::round(clamped.y + clamped.height) - y);
}

// The dynamic buffer keeps a chunk's bytes at the start of its memory until the next chunk is
// written: the grid the GUI writes is read back from there.
inline bool BackgroundChunk(const GUIStyle& style, const GUIStyleState& state, const Rectf& rect,
                            Vektu::Material* material, Vektu::Material* insideMaterial,
                            GUIChunk& chunk)
{
    Texture2D* background = state.background;
    if (background == nullptr)
        return false;
    int triangles = 0;
    ColorRGBA32 white;
    white.Set(ColorRGBAf(1.0F, 1.0F, 1.0F, 1.0F));
    if (!FillGuiTextureVBOChunkInverted(
            style.overflow.Add(rect), background, Rectf(0.0F, 0.0F, 1.0F, 1.0F), style.border.left,
            style.border.right, style.border.bottom, style.border.top, white, triangles))
        return false;
    DynamicVBO& vbo = GetGfxDevice().GetDynamicVBO();
    chunk.channels = vbo.GetChunkChannels();
    chunk.vertexCount = static_cast<int>(vbo.GetChunkVertices());
    chunk.triangles = triangles;
    chunk.material = material;
    chunk.insideMaterial = insideMaterial;
    void* vertices = nullptr;
    void* indices = nullptr;
    if (!vbo.GetChunk(chunk.channels, chunk.vertexCount, vbo.GetChunkIndices(),
                      DynamicVBO::kDrawIndexedTriangles, &vertices, &indices))
        return false;
    const uint8_t* bytes = static_cast<const uint8_t*>(vertices);
    chunk.vertices.assign(bytes, bytes + vbo.GetChunkStride() * chunk.vertexCount);
    const uint16_t* first = static_cast<const uint16_t*>(indices);
    chunk.indices.assign(first, first + 3 * triangles);
    vbo.ReleaseChunk(0, 0);
    return true;
}

// The cached layout the style's content drawing takes, placed as it places text without an
// image, its glyph quads moved into the frame's pixels; a clipping style narrows the chunk's clip
// to its content area when the text does not fit.
inline bool TextChunk(GUIStyle& style, const Rectf& rect, const UTF16String& text,
                      Vektu::Material* material, GUIChunk& chunk)
{
    Font* font = style.GetCurrentFont();
    const Rectf content = style.padding.Remove(rect);
    // A wrapping layout takes the size and style only with the style's own font.
    const bool ownFont = static_cast<Font*>(style.font) != nullptr;
    TextMeshGenerator2& layout =
        style.wordWrap
            ? TextMeshGenerator2::Get(text, font, style.alignment, content.width, kGUITabSize,
                                      ownFont ? style.fontSize : 0, ownFont ? style.fontStyle : 0)
            : TextMeshGenerator2::Get(text, font, style.alignment, 0.0F, kGUITabSize,
                                      style.fontSize, style.fontStyle);
    Mesh* mesh = layout.GetMesh();
    const Rectf bounds = layout.GetBounds();
    if (mesh == nullptr || bounds.width == 0.0F)
        return false;
    if (style.clipping != 0 && (bounds.width > content.width || bounds.height > content.height))
    {
        Rectf narrowed(content.x + style.contentOffset.x + style.clipOffset.x,
                       content.y + style.contentOffset.y + style.clipOffset.y, content.width,
                       content.height);
        if (chunk.clip)
            narrowed.Clamp(*chunk.clip);
        chunk.clip = narrowed;
    }
    const int alignment = style.alignment >= 0 && style.alignment < 9 ? style.alignment : 0;
    const float ax = 0.5F * static_cast<float>(alignment % 3);
    const float ay = 0.5F * static_cast<float>(alignment / 3);
    const float x0 =
        RoundHalfUp(content.x + (content.width - bounds.width) * ax + style.contentOffset.x);
    const float y0 =
        RoundHalfUp(content.y + (content.height - bounds.height) * ay + style.contentOffset.y);
    const Vector2f origin = layout.GetTextOffset(Rectf(x0, y0, bounds.width, bounds.height));
    const float pixelScale = layout.GetFont() != nullptr ? layout.GetFont()->GetPixelScale() : 1.0F;
    const float inverseScale = pixelScale > 0.0F ? 1.0F / pixelScale : 1.0F;

    dynamic_array<uint32_t> indices;
    mesh->GetTriangles(indices, 0);
    // The vertices the glyphs use, as the mesh's draw counts them; the end-of-text slot has none.
    uint32_t used = 0;
    for (uint32_t index : indices)
        used = std::max(used, index + 1);
    chunk.channels = (1u << kShaderChannelVertex) | (1u << kShaderChannelTexCoord0);
    chunk.vertexCount = static_cast<int>(std::min(used, mesh->GetVertexCount()));
    const auto* vertices = reinterpret_cast<const TextMeshGenerator::Vertex*>(
        mesh->GetChannelBegin<Vector3f>(kShaderChannelVertex).GetPointer());
    std::vector<TextMeshGenerator::Vertex> placed(vertices, vertices + chunk.vertexCount);
    for (TextMeshGenerator::Vertex& vertex : placed)
        vertex.position = Vector3f(origin.x + vertex.position.x * inverseScale,
                                   origin.y + vertex.position.y * inverseScale, 0.0F);
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(placed.data());
    chunk.vertices.assign(bytes, bytes + sizeof(TextMeshGenerator::Vertex) * placed.size());
    for (uint32_t index : indices)
        chunk.indices.push_back(static_cast<uint16_t>(index));
    chunk.triangles = static_cast<int>(chunk.indices.size() / 3);
    chunk.material = material;
    return true;
}

// The materials the styles' draws use: the blend material per background, and the text shader
// per style and state in the state's text colour.
class GUIChunkMaterials
{
public:
    bool Load()
    {
        m_TextShader = dynamic_pptr_cast<Shader>(GetBuiltinResourceManager().GetResource(
            ClassID(Shader), "Internal-GUITextureClipText.shader", true));
        m_InsideShader = dynamic_pptr_cast<Shader>(GetBuiltinResourceManager().GetResource(
            ClassID(Shader), "Internal-GUITextureUnclipped.shader", true));
        m_Blend = GetGUIBlendMaterial();
        return m_TextShader != nullptr && m_Blend != nullptr;
    }

    // The background's material for controls wholly inside their clip; null without the shader.
    Vektu::Material* InsideMaterial(Texture2D* background)
    {
        if (background == nullptr || m_InsideShader == nullptr)
            return nullptr;
        Vektu::Material*& material = m_Insides[background];
        if (material == nullptr)
        {
            material = Vektu::Material::CreateMaterial(*m_InsideShader, Object::kInternalObject);
            HandleGuiTextureProps(&material->GetWritableProperties(), background);
        }
        return material;
    }

    // One material per background, as the styles' draws share theirs.
    Vektu::Material* BackgroundMaterial(Texture2D* background)
    {
        if (background == nullptr)
            return nullptr;
        Vektu::Material*& material = m_Backgrounds[background];
        if (material == nullptr)
        {
            material =
                Vektu::Material::CreateMaterial(*m_Blend->GetShader(), Object::kInternalObject);
            HandleGuiTextureProps(&material->GetWritableProperties(), background);
        }
        return material;
    }

    // One material per style and state, in the state's text colour.
    Vektu::Material* TextMaterial(GUIStyle& style, const GUIStyleState& state)
    {
        Vektu::Material*& material = m_Texts[{&style, &state}];
        if (material != nullptr)
            return material;
        Font* font = style.GetCurrentFont();
        Texture* glyphs = font != nullptr ? static_cast<Texture*>(font->GetTexture()) : nullptr;
        Vektu::Material* fontMaterial = font != nullptr ? font->GetMaterial() : nullptr;
        if (glyphs == nullptr && fontMaterial != nullptr)
            glyphs = fontMaterial->GetTexture(ShadeForm::FastPropertyName("_MainTex"));
        material = Vektu::Material::CreateMaterial(*m_TextShader, Object::kInternalObject);
        ShadeForm::PropertySheet& sheet = material->GetWritableProperties();
        const ColorRGBAf& color = state.textColor;
        sheet.SetVector(ShadeForm::FastPropertyName("_Color"), color.r, color.g, color.b, color.a);
        sheet.SetTexture(ShadeForm::FastPropertyName("_MainTex"), glyphs);
        return material;
    }

private:
    Shader* m_TextShader = nullptr;
    Shader* m_InsideShader = nullptr;
    Vektu::Material* m_Blend = nullptr;
    std::map<const Texture2D*, Vektu::Material*> m_Backgrounds;
    std::map<const Texture2D*, Vektu::Material*> m_Insides;
    std::map<std::pair<const GUIStyle*, const GUIStyleState*>, Vektu::Material*> m_Texts;
};

// The headless device of the frame's size, the shader library and the built data's script GUI;
// false when there is no device.
inline bool OpenGUIFrame(int width, int height, std::unique_ptr<HeadlessGfxDevice>& device,
                         std::unique_ptr<BuiltDataGUIForTests>& gui)
{
    device = std::make_unique<HeadlessGfxDevice>(width, height);
    if (!device->IsOpen())
        return false;
    ShadeForm::InitShadeForm();
    gui = std::make_unique<BuiltDataGUIForTests>(width, height);
    return true;
}

// Whether every vertex of the chunk lies inside the clip, as the GUI checks before it leaves the
// clip texture out.
inline bool ChunkInside(const GUIChunk& chunk, const Rectf& clip)
{
    if (chunk.vertexCount == 0)
        return false;
    const size_t stride = chunk.vertices.size() / static_cast<size_t>(chunk.vertexCount);
    for (int i = 0; i < chunk.vertexCount; ++i)
    {
        float position[2];
        std::memcpy(position, chunk.vertices.data() + stride * static_cast<size_t>(i),
                    sizeof(position));
        if (position[0] < clip.x || position[1] < clip.y || position[0] > clip.x + clip.width ||
            position[1] > clip.y + clip.height)
            return false;
    }
    return true;
}

// The chunks through the dynamic buffer under the frame's pixel matrix, each under its clip.
inline void DrawGUIChunks(HeadlessGfxDevice& device, const std::vector<GUIChunk>& chunks, int width,
                          int height)
{
    device.SetUpPixelSpace();
    GUIClip::LoadPixelMatrix(0.0F, width, height, 0.0F, Matrix4x4f::identity);
    DynamicVBO& vbo = GetGfxDevice().GetDynamicVBO();
    const Rectf frame(0.0F, 0.0F, width, height);
    for (const GUIChunk& chunk : chunks)
    {
        const Rectf clip = chunk.clip.value_or(frame);
        GUIStyle::SetGUIClipRect(clip);
        if (!UploadChunk(vbo, chunk))
            continue;
        Vektu::Material* material = chunk.insideMaterial != nullptr && ChunkInside(chunk, clip)
                                        ? chunk.insideMaterial
                                        : chunk.material;
        const int passes = material->GetPassCount();
        for (int pass = 0; pass < passes; ++pass)
            if (const ShadeForm::ChannelAssigns* channels = material->SetPass(pass))
                vbo.DrawChunk(*channels, chunk.triangles);
    }
    glFinish();
}

// The figures of one frame drawn by draw and a grid of its pixels.
inline GUIDrawFigures GUIFrameFigures(HeadlessGfxDevice& device, const std::function<void()>& draw,
                                      int width, int height, std::vector<int>& pixels)
{
    draw();
    const GfxDeviceStats::DrawStats& stats = GetGfxDevice().GetFrameStats().GetDrawStats();
    pixels.clear();
    for (int y = 1; y < height; y += 5)
        for (int x = 1; x < width; x += 3)
        {
            const ColorRGBA32 pixel = device.ReadPixel(x, y);
            pixels.push_back((pixel.r << 16) | (pixel.g << 8) | pixel.b);
        }
    return {stats.calls, stats.vertices, stats.triangles};
}

// The engine's frame and the raw one draw the same, more than the given calls, and show the
// same; a mismatch is printed.
inline bool GUIFramesAgree(HeadlessGfxDevice& device, const std::function<void()>& engineDraw,
                           const std::function<void()>& rawDraw, int width, int height,
                           int moreCallsThan)
{
    std::vector<int> enginePixels;
    std::vector<int> rawPixels;
    const GUIDrawFigures engine = GUIFrameFigures(device, engineDraw, width, height, enginePixels);
    const GUIDrawFigures raw = GUIFrameFigures(device, rawDraw, width, height, rawPixels);
    int differing = 0;
    for (size_t i = 0; i < enginePixels.size(); ++i)
        for (int shift = 0; shift < 24; shift += 8)
            if (std::abs(((enginePixels[i] >> shift) & 255) - ((rawPixels[i] >> shift) & 255)) > 2)
            {
                if (differing++ < 8)
                    std::fprintf(stderr, "pixel %zu: engine %06x, raw %06x\n", i, enginePixels[i],
                                 rawPixels[i]);
                break;
            }
    std::fprintf(stderr,
                 "engine: %d calls, %d vertices, %d triangles; raw: %d calls, %d vertices, "
                 "%d triangles; %d of %zu probed pixels differ\n",
                 engine.calls, engine.vertices, engine.triangles, raw.calls, raw.vertices,
                 raw.triangles, differing, enginePixels.size());
    return engine.calls == raw.calls && engine.vertices == raw.vertices &&
           engine.triangles == raw.triangles && differing == 0 && engine.calls > moreCallsThan;
}
