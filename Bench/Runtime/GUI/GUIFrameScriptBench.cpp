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

#include "Bench/Support/BenchAssembly.h"
#include "Bench/Support/GUIChunks.h"
#include "Bench/Support/ScriptBenchStart.h"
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
// The controls' kinds in the order of the script's cells, and the style field of each.
const char* const kStyleFields[] = {"label", "box", "button", "toggle"};
const float kSliderRange = 100.0F;
// The laid-out frame's controls to a row, two of each kind (LayoutFrame.Kind).
const int kLayoutPerRow = 10;
// The buttons the script draws in its window rather than in the grid.
const int kWindowButtons = 20;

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

class Frame
{
public:
    bool Open()
    {
        if (!OpenGUIFrame(kWidth, kHeight, m_Device, m_GUI))
            return false;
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

    void DrawRaw() { DrawGUIChunks(*m_Device, *m_Active, kWidth, kHeight); }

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
        if (!m_Materials.Load())
            return false;
        Vektu::Material* backgrounds[4] = {};
        Vektu::Material* texts[4] = {};
        for (int kind = 0; kind < 4; ++kind)
        {
            backgrounds[kind] = m_Materials.BackgroundMaterial(styles[kind]->normal.background);
            texts[kind] = m_Materials.TextMaterial(*styles[kind], styles[kind]->normal);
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
            GUIChunk background;
            if (backgrounds[kind] != nullptr &&
                BackgroundChunk(style, style.normal, rect, backgrounds[kind],
                                m_Materials.InsideMaterial(styles[kind]->normal.background),
                                background))
                m_Active->push_back(std::move(background));
            GUIChunk glyphs;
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
        return GUIFramesAgree(
            *m_Device, [this] { DrawEngine(); }, [this] { DrawRaw(); }, kWidth, kHeight, kControls);
    }

private:
    // The background of the style over the rectangle as the style draws it, when it has one.
    bool AddBackground(GUIStyle& style, const Rectf& place, const Rectf& clip)
    {
        Vektu::Material* material = m_Materials.BackgroundMaterial(style.normal.background);
        GUIChunk chunk;
        if (material == nullptr ||
            !BackgroundChunk(style, style.normal, DrawnRect(style, place), material,
                             m_Materials.InsideMaterial(style.normal.background), chunk))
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
            GUIChunk glyphs;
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
        GUIChunk background;
        Vektu::Material* material = m_Materials.BackgroundMaterial(state.background);
        if (material != nullptr &&
            BackgroundChunk(style, state, rect, material,
                            m_Materials.InsideMaterial(state.background), background))
        {
            background.clip = clip;
            m_Active->push_back(std::move(background));
        }
        GUIChunk glyphs;
        glyphs.clip = clip;
        if (TextChunk(style, rect, text, m_Materials.TextMaterial(style, state), glyphs))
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
    std::vector<GUIChunk> m_Chunks;
    std::vector<GUIChunk> m_LayoutChunks;
    std::vector<GUIChunk>* m_Active = &m_Chunks;
    GUIChunkMaterials m_Materials;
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
    if (!StartScriptBench({kBenchAssembly}))
        return 1;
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
