// A frame of script GUI in the default skin on the headless device, beside the bare drawing of it:
// - BM_GUIFrame200_Engine: one behaviour whose OnGUI draws 200 controls at fixed rectangles (50
//   labels, boxes, buttons and toggles, GUIFrameScriptBench.cs) and 20 horizontal sliders, the
//   labels in a scroll view with a vertical bar; 20 of the buttons are in a window beside a
//   toolbar of 5 and a selection grid of 9. Each iteration clears the frame and has the GUI
//   manager send it a layout and a repaint event.
// - BM_GUIFrame200_RawDevice: the same background grids and glyph quads, precomputed from the
//   skin's styles, the sliders' values and the cached text layouts, written into the dynamic
//   vertex buffer and drawn with the same shaders, textures and colours under the same pixel
//   matrix, the list's glyphs moved by its scroll and clipped to its view, the window's contents
//   moved into it and clipped to it, the selected cells last and in their on state.
// - BM_GUILayoutFrame200_Engine: the same count of controls written with the automatic layout in
//   one window (labels, buttons, toggles, sliders and text fields, a horizontal group per row),
//   one layout and one repaint event per iteration.
// - BM_GUILayoutFrame200_RawDevice: that window's frame, title and controls' backgrounds and
//   glyphs, precomputed at the rectangles the layout placed them, drawn as above.
// Before timing, one frame of each side is drawn and their draw calls, vertices and triangles
// must agree, as must a grid of probed pixels. Only one of the two behaviours is enabled at a
// time.

#include "Bench/Support/BenchmarkMain.h"
#include "External/shadeform/Library/properties.h"
#include "External/shadeform/Library/shadeform.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/GUITexture.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Filters/Misc/TextMeshGenerator2.h"
#include "Runtime/GUI/GUIClip.h"
#include "Runtime/GUI/GUIManager.h"
#include "Runtime/GUI/GUIStyle.h"
#include "Runtime/GUI/GUITextureClip.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/VBO.h"
#include "Runtime/Threads/Thread.h"
#include "Tests/Support/Runtime/BuiltDataGUIForTests.h"
#include "Tests/Support/Runtime/HeadlessGfxDevice.h"
#include "Tests/Support/Runtime/ScriptManagerForTests.h"
#include "Tests/Support/Runtime/ScriptingRuntimeForTests.h"

#include <GLES/gl.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
const int kWidth = 800;
const int kHeight = 640;
const int kControls = 200;
const float kTabSize = 16.0F;
const char kTextShader[] = "Internal-GUITextureClipText.shader";
// The controls' kinds in the order of the script's cells, and the style field of each.
const char* const kStyleFields[] = {"label", "box", "button", "toggle"};
const float kSliderRange = 100.0F;
// The laid-out frame's controls to a row, two of each kind (LayoutFrame.Kind).
const int kLayoutPerRow = 10;
// The buttons the script draws in its window rather than in the grid.
const int kWindowButtons = 20;

// One precomputed draw: its vertices' bytes, its indices and the material drawn with.
struct Chunk
{
    uint32_t channels;
    std::vector<uint8_t> vertices;
    std::vector<uint16_t> indices;
    int vertexCount;
    int triangles;
    Vektu::Material* material;
    // The texture clip it is drawn under: the whole frame, or the scroll view's area.
    Rectf clip = Rectf(0.0F, 0.0F, kWidth, kHeight);
};

struct DrawFigures
{
    int calls;
    int vertices;
    int triangles;
};

MonoObject* FieldObject(MonoObject* instance, const char* name)
{
    MonoObject* value = nullptr;
    MonoClassField* field = mono_class_get_field_from_name(mono_object_get_class(instance), name);
    if (field != nullptr)
        mono_field_get_value(instance, field, &value);
    return value;
}

GUIStyle* NativeStyle(MonoObject* behaviour, const char* field)
{
    MonoObject* style = FieldObject(behaviour, field);
    if (style == nullptr)
        return nullptr;
    void* record = nullptr;
    mono_field_get_value(
        style, mono_class_get_field_from_name(mono_object_get_class(style), "m_Ptr"), &record);
    return static_cast<GUIStyle*>(record);
}

MonoString* CallStringMethod(MonoClass* klass, const char* name, int index)
{
    void* arguments[] = {&index};
    MonoObject* exception = nullptr;
    MonoObject* result = mono_runtime_invoke(mono_class_get_method_from_name(klass, name, 1),
                                             nullptr, arguments, &exception);
    return exception == nullptr ? reinterpret_cast<MonoString*>(result) : nullptr;
}

Rectf CallRectMethod(MonoClass* klass, const char* name, int index)
{
    void* arguments[] = {&index};
    MonoObject* exception = nullptr;
    MonoObject* boxed = mono_runtime_invoke(mono_class_get_method_from_name(klass, name, 1),
                                            nullptr, arguments, &exception);
    if (exception != nullptr || boxed == nullptr)
        return Rectf();
    return *static_cast<Rectf*>(mono_object_unbox(boxed));
}

template <class T>
T StaticField(MonoClass* klass, const char* name)
{
    T value{};
    MonoClassField* field = mono_class_get_field_from_name(klass, name);
    MonoVTable* vtable = mono_class_vtable(mono_domain_get(), klass);
    if (field != nullptr && vtable != nullptr)
        mono_field_static_get_value(vtable, field, &value);
    return value;
}

float CallFloatMethod(MonoClass* klass, const char* name, int index)
{
    void* arguments[] = {&index};
    MonoObject* exception = nullptr;
    MonoObject* boxed = mono_runtime_invoke(mono_class_get_method_from_name(klass, name, 1),
                                            nullptr, arguments, &exception);
    return exception == nullptr && boxed != nullptr ? *static_cast<float*>(mono_object_unbox(boxed))
                                                    : 0.0F;
}

bool CallBoolMethod(MonoClass* klass, const char* name, int index)
{
    void* arguments[] = {&index};
    MonoObject* exception = nullptr;
    MonoObject* boxed = mono_runtime_invoke(mono_class_get_method_from_name(klass, name, 1),
                                            nullptr, arguments, &exception);
    return exception == nullptr && boxed != nullptr &&
           *static_cast<MonoBoolean*>(mono_object_unbox(boxed)) != 0;
}

// The thumb of a slider from 0 to kSliderRange over its trough, as the slider places it.
Rectf HorizontalThumb(const GUIStyle& trough, const GUIStyle& thumb, const Rectf& place,
                      float value)
{
    const float thumbSize = thumb.fixedWidth != 0.0F
                                ? thumb.fixedWidth
                                : static_cast<float>(thumb.padding.left + thumb.padding.right);
    const float k =
        (place.width - trough.padding.left - trough.padding.right - thumbSize) / kSliderRange;
    return Rectf(value * k + place.x + trough.padding.left, place.y + trough.padding.top, thumbSize,
                 place.height - trough.padding.top - trough.padding.bottom);
}

// The thumb of a vertical scrollbar showing size of the range from 0 to range.
Rectf VerticalThumb(const GUIStyle& trough, const GUIStyle& thumb, const Rectf& place, float value,
                    float size, float range)
{
    const float thumbSize = thumb.fixedHeight != 0.0F
                                ? thumb.fixedHeight
                                : static_cast<float>(thumb.padding.top + thumb.padding.bottom);
    const float k = (place.height - trough.padding.top - trough.padding.bottom - thumbSize) / range;
    const float v = std::clamp(value, 0.0F, std::max(0.0F, range - size));
    return Rectf(place.x + trough.padding.left, v * k + place.y + trough.padding.top,
                 place.width - trough.padding.left - trough.padding.right, size * k + thumbSize);
}

float RoundHalfUp(float value)
{
    return std::floor(value + 0.5F);
}

// What the style's Draw rounds the rectangle to.
Rectf DrawnRect(const GUIStyle& style, const Rectf& place)
{
    const Rectf clamped = style.ClampRect(place);
    const float x = std::round(clamped.x);
    const float y = std::round(clamped.y);
    return Rectf(x, y, std::round(clamped.x + clamped.width) - x,
                 std::round(clamped.y + clamped.height) - y);
}

// The dynamic buffer keeps a chunk's bytes at the start of its memory until the next chunk is
// written: the grid the GUI writes is read back from there.
bool BackgroundChunk(const GUIStyle& style, const GUIStyleState& state, const Rectf& rect,
                     Vektu::Material* material, Chunk& chunk)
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
bool TextChunk(GUIStyle& style, const Rectf& rect, const UTF16String& text,
               Vektu::Material* material, Chunk& chunk)
{
    Font* font = style.GetCurrentFont();
    const Rectf content = style.padding.Remove(rect);
    // A wrapping layout takes the size and style only with the style's own font.
    const bool ownFont = static_cast<Font*>(style.font) != nullptr;
    TextMeshGenerator2& layout =
        style.wordWrap
            ? TextMeshGenerator2::Get(text, font, style.alignment, content.width, kTabSize,
                                      ownFont ? style.fontSize : 0, ownFont ? style.fontStyle : 0)
            : TextMeshGenerator2::Get(text, font, style.alignment, 0.0F, kTabSize, style.fontSize,
                                      style.fontStyle);
    Mesh* mesh = layout.GetMesh();
    const Rectf bounds = layout.GetBounds();
    if (mesh == nullptr || bounds.width == 0.0F)
        return false;
    if (style.clipping != 0 && (bounds.width > content.width || bounds.height > content.height))
    {
        Rectf narrowed(content.x + style.contentOffset.x + style.clipOffset.x,
                       content.y + style.contentOffset.y + style.clipOffset.y, content.width,
                       content.height);
        narrowed.Clamp(chunk.clip);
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

class Frame
{
public:
    bool Open()
    {
        m_Device = std::make_unique<HeadlessGfxDevice>(kWidth, kHeight);
        if (!m_Device->IsOpen())
            return false;
        ShadeForm::InitShadeForm();
        m_GUI = std::make_unique<BuiltDataGUIForTests>(kWidth, kHeight);
        m_Behaviour = MakeBehaviour("ControlFrame");
        m_Layout = MakeBehaviour("LayoutFrame");
        return m_Behaviour != nullptr && m_Layout != nullptr;
    }

    // The frame of fixed rectangles, or the laid-out one: its behaviour alone is enabled.
    void Use(bool layout)
    {
        m_Behaviour->SetEnabled(!layout);
        m_Layout->SetEnabled(layout);
        m_Active = layout ? &m_LayoutChunks : &m_Chunks;
    }

    void DrawEngine()
    {
        m_Device->SetUpPixelSpace();
        GetGUIManager().Repaint();
        glFinish();
    }

    void DrawRaw()
    {
        m_Device->SetUpPixelSpace();
        GfxDevice& device = GetGfxDevice();
        GUIClip::LoadPixelMatrix(0.0F, kWidth, kHeight, 0.0F, Matrix4x4f::identity);
        DynamicVBO& vbo = device.GetDynamicVBO();
        for (const Chunk& chunk : *m_Active)
        {
            GUIStyle::SetGUIClipRect(chunk.clip);
            void* vertices = nullptr;
            void* indices = nullptr;
            if (!vbo.GetChunk(chunk.channels, chunk.vertexCount, chunk.indices.size(),
                              DynamicVBO::kDrawIndexedTriangles, &vertices, &indices))
                continue;
            std::memcpy(vertices, chunk.vertices.data(), chunk.vertices.size());
            std::memcpy(indices, chunk.indices.data(), chunk.indices.size() * sizeof(uint16_t));
            vbo.ReleaseChunk(chunk.vertexCount, chunk.indices.size());
            const int passes = chunk.material->GetPassCount();
            for (int pass = 0; pass < passes; ++pass)
                if (const ShadeForm::ChannelAssigns* channels = chunk.material->SetPass(pass))
                    vbo.DrawChunk(*channels, chunk.triangles);
        }
        glFinish();
    }

    // The figures of one frame of the side and its probed pixels.
    DrawFigures Figures(void (Frame::*draw)(), std::vector<int>& pixels)
    {
        (this->*draw)();
        const GfxDeviceStats::DrawStats& stats = GetGfxDevice().GetFrameStats().GetDrawStats();
        pixels.clear();
        for (int y = 1; y < kHeight; y += 5)
            for (int x = 1; x < kWidth; x += 3)
            {
                const ColorRGBA32 pixel = m_Device->ReadPixel(x, y);
                pixels.push_back((pixel.r << 16) | (pixel.g << 8) | pixel.b);
            }
        return {stats.calls, stats.vertices, stats.triangles};
    }

    // Draws one engine frame, so that the styles are known and the layouts cached, and builds the
    // raw side's chunks from them.
    bool Precompute()
    {
        Use(false);
        DrawEngine();
        MonoObject* instance = m_Behaviour->GetInstance();
        MonoClass* klass = mono_object_get_class(instance);
        GUIStyle* styles[4];
        for (int kind = 0; kind < 4; ++kind)
            if ((styles[kind] = NativeStyle(instance, kStyleFields[kind])) == nullptr)
                return false;
        m_TextShader = dynamic_pptr_cast<Shader>(
            GetBuiltinResourceManager().GetResource(ClassID(Shader), kTextShader, true));
        m_Blend = GetGUIBlendMaterial();
        if (m_TextShader == nullptr || m_Blend == nullptr)
            return false;
        Vektu::Material* backgrounds[4] = {};
        Vektu::Material* texts[4] = {};
        for (int kind = 0; kind < 4; ++kind)
        {
            backgrounds[kind] = BackgroundMaterial(styles[kind]->normal.background);
            texts[kind] = TextMaterial(*styles[kind], styles[kind]->normal);
        }
        for (int i = 0; i < kControls; ++i)
        {
            const int kind = i % 4;
            const Rectf place = CallRectMethod(klass, "Place", i);
            if (kind == 0)
            {
                if (CallBoolMethod(klass, "IsSlider", i) &&
                    !AddSlider(instance, place, CallFloatMethod(klass, "SliderValue", i)))
                    return false;
                continue;
            }
            if (CallBoolMethod(klass, "InWindow", i))
                continue;
            GUIStyle& style = *styles[kind];
            const Rectf rect = DrawnRect(style, place);
            MonoString* managedText = CallStringMethod(klass, "Text", i);
            if (managedText == nullptr)
                return false;
            const UTF16String text(managedText);
            Chunk background;
            if (backgrounds[kind] != nullptr &&
                BackgroundChunk(style, style.normal, rect, backgrounds[kind], background))
                m_Active->push_back(std::move(background));
            Chunk glyphs;
            if (TextChunk(style, rect, text, texts[kind], glyphs))
                m_Active->push_back(std::move(glyphs));
        }
        return AddList(instance, *styles[0], texts[0]) && AddWindow(instance);
    }

    // The laid-out window as the end of the OnGUI call draws it: its frame and title, then each
    // control at the rectangle the layout gave it, moved into the window and clipped to it.
    bool PrecomputeLayout()
    {
        Use(true);
        DrawEngine();
        m_Active = &m_LayoutChunks;
        MonoObject* instance = m_Layout->GetInstance();
        MonoClass* klass = mono_object_get_class(instance);
        const char* const fields[] = {"label", "button", "toggle", "slider", "textField"};
        GUIStyle* styles[5];
        for (int kind = 0; kind < 5; ++kind)
            if ((styles[kind] = NativeStyle(instance, fields[kind])) == nullptr)
                return false;
        GUIStyle* thumb = NativeStyle(instance, "sliderThumb");
        GUIStyle* window = NativeStyle(instance, "window");
        MonoString* title = StaticField<MonoString*>(klass, "kWindowTitle");
        if (thumb == nullptr || window == nullptr || title == nullptr)
            return false;
        const Rectf area = StaticField<Rectf>(klass, "kWindow");
        Rectf clip = area;
        clip.Clamp(Rectf(0.0F, 0.0F, kWidth, kHeight));
        AddControl(*window, window->normal, area, UTF16String(title), clip);
        for (int i = 0; i < kControls; ++i)
        {
            const int kind = i % kLayoutPerRow / 2;
            Rectf place = CallRectMethod(klass, "Placed", i);
            place.x += area.x;
            place.y += area.y;
            if (kind == 3)
            {
                if (!AddBackground(*styles[3], place, clip) ||
                    !AddBackground(*thumb,
                                   HorizontalThumb(*styles[3], *thumb, place,
                                                   CallFloatMethod(klass, "SliderValue", i)),
                                   clip))
                    return false;
                continue;
            }
            MonoString* text = CallStringMethod(klass, "Text", i);
            if (text == nullptr)
                return false;
            AddControl(*styles[kind], styles[kind]->normal, place, UTF16String(text), clip);
        }
        return true;
    }

    // The engine's frame and the raw one draw the same and show the same; a mismatch is printed.
    bool SidesAgree()
    {
        std::vector<int> enginePixels;
        std::vector<int> rawPixels;
        const DrawFigures engine = Figures(&Frame::DrawEngine, enginePixels);
        const DrawFigures raw = Figures(&Frame::DrawRaw, rawPixels);
        int differing = 0;
        for (size_t i = 0; i < enginePixels.size(); ++i)
            for (int shift = 0; shift < 24; shift += 8)
                if (std::abs(((enginePixels[i] >> shift) & 255) - ((rawPixels[i] >> shift) & 255)) >
                    2)
                {
                    if (differing++ < 8)
                        std::fprintf(stderr, "pixel %zu: engine %06x, raw %06x\n", i,
                                     enginePixels[i], rawPixels[i]);
                    break;
                }
        std::fprintf(stderr,
                     "engine: %d calls, %d vertices, %d triangles; raw: %d calls, %d vertices, "
                     "%d triangles; %d of %zu probed pixels differ\n",
                     engine.calls, engine.vertices, engine.triangles, raw.calls, raw.vertices,
                     raw.triangles, differing, enginePixels.size());
        return engine.calls == raw.calls && engine.vertices == raw.vertices &&
               engine.triangles == raw.triangles && differing == 0 && engine.calls > kControls;
    }

private:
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

    // The background of the style over the rectangle as the style draws it, when it has one.
    bool AddBackground(GUIStyle& style, const Rectf& place, const Rectf& clip)
    {
        Vektu::Material* material = BackgroundMaterial(style.normal.background);
        Chunk chunk;
        if (material == nullptr ||
            !BackgroundChunk(style, style.normal, DrawnRect(style, place), material, chunk))
            return false;
        chunk.clip = clip;
        m_Active->push_back(std::move(chunk));
        return true;
    }

    bool AddSlider(MonoObject* instance, const Rectf& place, float value)
    {
        GUIStyle* trough = NativeStyle(instance, "slider");
        GUIStyle* thumb = NativeStyle(instance, "sliderThumb");
        const Rectf frame(0.0F, 0.0F, kWidth, kHeight);
        return trough != nullptr && thumb != nullptr && AddBackground(*trough, place, frame) &&
               AddBackground(*thumb, HorizontalThumb(*trough, *thumb, place, value), frame);
    }

    // The scroll view of the labels: its vertical bar, then the list's glyphs moved by the
    // rounded scroll and clipped to the area the bar leaves. The frame is made to need that bar
    // alone; another layout fails here rather than measuring something else.
    bool AddList(MonoObject* instance, GUIStyle& label, Vektu::Material* text)
    {
        MonoClass* klass = mono_object_get_class(instance);
        GUIStyle* bar = NativeStyle(instance, "verticalScrollbar");
        GUIStyle* thumb = NativeStyle(instance, "verticalScrollbarThumb");
        if (bar == nullptr || thumb == nullptr)
            return false;
        const Rectf view = StaticField<Rectf>(klass, "kListView");
        const Rectf content = StaticField<Rectf>(klass, "kListContent");
        const Vector2f scroll = StaticField<Vector2f>(klass, "kListScroll");
        Rectf clip = view;
        clip.width -= bar->fixedWidth + bar->margin.left;
        if (content.width > clip.width || content.height <= view.height)
            return false;
        const Rectf trough(clip.x + clip.width + bar->margin.left, clip.y, bar->fixedWidth,
                           clip.height);
        const Rectf frame(0.0F, 0.0F, kWidth, kHeight);
        if (!AddBackground(*bar, trough, frame) ||
            !AddBackground(
                *thumb, VerticalThumb(*bar, *thumb, trough, scroll.y, clip.height, content.height),
                frame))
            return false;
        const Vector2f offset(std::nearbyint(-scroll.x - content.x),
                              std::nearbyint(-scroll.y - content.y));
        for (int i = 0; i < kControls; i += 4)
        {
            const Rectf row = CallRectMethod(klass, "ListPlace", i);
            MonoString* managedText = CallStringMethod(klass, "Text", i);
            if (managedText == nullptr)
                return false;
            const Rectf place(clip.x + row.x + offset.x, clip.y + row.y + offset.y, row.width,
                              row.height);
            Chunk glyphs;
            glyphs.clip = clip;
            if (TextChunk(label, DrawnRect(label, place), UTF16String(managedText), text, glyphs))
                m_Active->push_back(std::move(glyphs));
        }
        return true;
    }

    // A control drawn in the state under the clip: its background when it has one, then its
    // text when it has one.
    void AddControl(GUIStyle& style, const GUIStyleState& state, const Rectf& place,
                    const UTF16String& text, const Rectf& clip)
    {
        const Rectf rect = DrawnRect(style, place);
        Chunk background;
        Vektu::Material* material = BackgroundMaterial(state.background);
        if (material != nullptr && BackgroundChunk(style, state, rect, material, background))
        {
            background.clip = clip;
            m_Active->push_back(std::move(background));
        }
        Chunk glyphs;
        glyphs.clip = clip;
        if (TextChunk(style, rect, text, TextMaterial(style, state), glyphs))
            m_Active->push_back(std::move(glyphs));
    }

    // The window as the end of the OnGUI call draws it: its frame and title, then what its
    // function draws in it, moved into the frame's pixels and clipped to the window.
    bool AddWindow(MonoObject* instance)
    {
        MonoClass* klass = mono_object_get_class(instance);
        GUIStyle* window = NativeStyle(instance, "window");
        GUIStyle* button = NativeStyle(instance, "button");
        MonoString* title = StaticField<MonoString*>(klass, "kWindowTitle");
        if (window == nullptr || button == nullptr || title == nullptr)
            return false;
        const Rectf area = StaticField<Rectf>(klass, "kWindow");
        Rectf clip = area;
        clip.Clamp(Rectf(0.0F, 0.0F, kWidth, kHeight));
        AddControl(*window, window->normal, area, UTF16String(title), clip);
        const Vector2f origin(area.x, area.y);
        for (int k = 0; k < kWindowButtons; ++k)
        {
            MonoString* text = CallStringMethod(klass, "WindowText", k);
            if (text == nullptr)
                return false;
            const Rectf place = CallRectMethod(klass, "WindowPlace", k);
            AddControl(*button, button->normal,
                       Rectf(origin.x + place.x, origin.y + place.y, place.width, place.height),
                       UTF16String(text), clip);
        }
        return AddCells(*button, klass, "Toolbar", origin, clip) &&
               AddCells(*button, klass, "Grid", origin, clip);
    }

    // A toolbar's or a selection grid's cells in its own clip, the selected cell last and on.
    bool AddCells(GUIStyle& button, MonoClass* klass, const std::string& name,
                  const Vector2f& origin, const Rectf& windowClip)
    {
        const Rectf position = StaticField<Rectf>(klass, ("k" + name).c_str());
        const int count = StaticField<int>(klass, ("k" + name + "Count").c_str());
        const int selected = StaticField<int>(klass, ("k" + name + "Selected").c_str());
        Rectf clip(origin.x + position.x, origin.y + position.y, position.width, position.height);
        const Vector2f corner(clip.x, clip.y);
        clip.Clamp(windowClip);
        for (int drawn = 0; drawn <= count; ++drawn)
        {
            const bool last = drawn == count;
            const int i = last ? selected : drawn;
            if (!last && i == selected)
                continue;
            MonoString* text = CallStringMethod(klass, (name + "Text").c_str(), i);
            if (text == nullptr)
                return false;
            const Rectf cell = CallRectMethod(klass, (name + "Cell").c_str(), i);
            const GUIStyleState& state = button.GetGuiStyleState(false, false, last, false);
            AddControl(button, state,
                       Rectf(corner.x + cell.x, corner.y + cell.y, cell.width, cell.height),
                       UTF16String(text), clip);
        }
        return count > 0;
    }

    MonoBehaviour* MakeBehaviour(const char* className)
    {
        MonoClass* klass = GetMonoManager().GetMonoClass(className, "VektuBench.GUI");
        MonoScript* script = klass != nullptr ? CreateMonoScriptFromScriptingType(klass) : nullptr;
        if (script == nullptr)
            return nullptr;
        Vektu::GameObject& gameObject = CreateGameObject(className, "Transform", nullptr);
        std::string error;
        return static_cast<MonoBehaviour*>(
            AddComponent(gameObject, ClassID(MonoBehaviour), script, &error));
    }

    std::unique_ptr<HeadlessGfxDevice> m_Device;
    std::unique_ptr<BuiltDataGUIForTests> m_GUI;
    MonoBehaviour* m_Behaviour = nullptr;
    MonoBehaviour* m_Layout = nullptr;
    std::vector<Chunk> m_Chunks;
    std::vector<Chunk> m_LayoutChunks;
    std::vector<Chunk>* m_Active = &m_Chunks;
    Shader* m_TextShader = nullptr;
    Vektu::Material* m_Blend = nullptr;
    std::map<const Texture2D*, Vektu::Material*> m_Backgrounds;
    std::map<std::pair<const GUIStyle*, const GUIStyleState*>, Vektu::Material*> m_Texts;
};

Frame* gFrame = nullptr;
bool gLayoutAgrees = false;

// Draws the frame of fixed rectangles or the laid-out one by one side, once both agreed.
void DrawSide(benchmark::State& state, bool layout, void (Frame::*draw)())
{
    if (gFrame == nullptr || (layout && !gLayoutAgrees))
    {
        state.SkipWithError("no frame: no headless device, built data or agreeing sides");
        return;
    }
    gFrame->Use(layout);
    for (auto _ : state)
        (gFrame->*draw)();
}

void BM_GUIFrame200_Engine(benchmark::State& state)
{
    DrawSide(state, false, &Frame::DrawEngine);
}

void BM_GUIFrame200_RawDevice(benchmark::State& state)
{
    DrawSide(state, false, &Frame::DrawRaw);
}

void BM_GUILayoutFrame200_Engine(benchmark::State& state)
{
    DrawSide(state, true, &Frame::DrawEngine);
}

void BM_GUILayoutFrame200_RawDevice(benchmark::State& state)
{
    DrawSide(state, true, &Frame::DrawRaw);
}

BENCHMARK(BM_GUIFrame200_Engine)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GUIFrame200_RawDevice)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GUILayoutFrame200_Engine)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GUILayoutFrame200_RawDevice)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    SendEngineLogToStandardError();
    Thread::mainThreadId = Thread::GetCurrentThreadID();
    if (!StartScriptingRuntimeForTests())
        return 1;
    WakeScriptManagerForTests(
        {ManagedDataFolderForTests::EngineAssemblyPath(), VEKTU_BENCH_ASSEMBLY});
    Frame frame;
    if (frame.Open() && frame.Precompute() && frame.SidesAgree())
    {
        gFrame = &frame;
        gLayoutAgrees = frame.PrecomputeLayout() && frame.SidesAgree();
    }
    const bool passed = RunBenchmarks(argc, argv);
    gFrame = nullptr;
    return passed ? 0 : 1;
}
