// A frame of the match's screen on the headless device, in a match set up as the HUD's tests set
// it (HudFrameScriptBench.cs: two teams, four records, a round timer):
// - BM_HudFrame_Engine: the HUD's Update (timer, flashes, the buttons' edit and hide states, every
//   30th frame the top scores and the bar's timeout) and the GUI layer drawing its texts and
//   textures, in the built-in font and shaders of the game's data.
// - BM_HudFrame_RawDevice: the same quads, precomputed once from the drawn frame, written into the
//   dynamic vertex buffer and drawn with the same materials.
// Before timing, one frame of each side is drawn and their draw calls and triangles must agree.
// - BM_InMatchMenuFrame_Engine: one layout and one repaint event of the in-match menu over the
//   same match, on its server settings tab as the master of an offline custom survival match
//   (HudFrameBench.Menu), in the built data's default skin.
// - BM_InMatchMenuFrame_RawDevice: the backgrounds and glyphs of every control that frame drew,
//   precomputed from the style, state, rectangle and clip the repaint recorded for it, written
//   into the dynamic vertex buffer and drawn with the same shaders, textures and colours.
// Before timing, one frame of each side is drawn and their draw calls, vertices, triangles and a
// grid of probed pixels must agree.

#include "Bench/Support/BenchAssembly.h"
#include "Bench/Support/BenchmarkMain.h"
#include "Bench/Support/GUIChunks.h"
#include "Bench/Support/GUIElementChunks.h"
#include "Bench/Support/GameScriptBench.h"
#include "Bench/Support/StaticScriptCalls.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/GUILayer.h"
#include "Runtime/Filters/Misc/UTF16String.h"
#include "Runtime/GUI/GUIControlRecord.h"
#include "Runtime/GUI/GUIManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Mono/MonoManager.h"
#include "Tests/Support/Core/TestFolders.h"
#include "Tests/Support/Runtime/BuiltDataGUIForTests.h"
#include "Tests/Support/Runtime/HeadlessGfxDevice.h"
#include "Tests/Support/Runtime/ScriptManagerForTests.h"

#include <GLES/gl.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace
{
const int kWidth = 960;
const int kHeight = 640;

// The native objects of the managed match's GUI: its camera's layer and its elements.
struct HudScreen
{
    GUILayer* layer = nullptr;
    Camera* camera = nullptr;
    std::vector<GUITexture*> textures;
    std::vector<GUIText*> texts;
};

template <class T>
std::vector<T*> Every()
{
    std::vector<T*> found;
    std::vector<Object*> objects;
    Object::FindObjectsOfType(T::GetClassIDStatic(), &objects, false);
    for (Object* object : objects)
        if (T* element = dynamic_pptr_cast<T>(object); element != nullptr && element->IsActive())
            found.push_back(element);
    return found;
}

class HudFrame
{
public:
    bool Open()
    {
        m_Device = std::make_unique<HeadlessGfxDevice>(kWidth, kHeight);
        if (!m_Device->IsOpen())
            return false;
        ShadeForm::InitShadeForm();
        m_GUI = std::make_unique<BuiltDataGUIForTests>(kWidth, kHeight,
                                                       GetBuildFolderForTests() + "/game/Data");
        m_Match = BenchAssemblyClass(kBenchAssembly, "HudFrameBench", "Match");
        if (m_Match == nullptr)
            return false;
        for (const char* script : {"Loader", "Popup", "Game", "PlayerView", "Hud", "DragButton"})
        {
            MonoClass* klass =
                GetMonoManager().GetMonoClassWithAssemblyName(script, "", "Game.dll");
            if (klass == nullptr)
                return false;
            RegisterRuntimeScriptForTests(klass);
        }
        MonoMethod* make = mono_class_get_method_from_name(m_Match, "Make", 0);
        m_Frame = mono_class_get_method_from_name(m_Match, "Frame", 0);
        if (make == nullptr || m_Frame == nullptr || !CallStaticWithoutArguments(make))
            return false;
        const std::vector<GUILayer*> layers = Every<GUILayer>();
        if (layers.size() != 1)
            return false;
        m_Screen.layer = layers[0];
        m_Screen.camera = &layers[0]->GetGameObject()->GetComponentT<Camera>();
        m_Screen.textures = Every<GUITexture>();
        m_Screen.texts = Every<GUIText>();
        return true;
    }

    void DrawEngine()
    {
        GetTimeManager().Update();
        if (!CallStaticWithoutArguments(m_Frame))
            std::abort();
        m_Screen.layer->RenderGUILayer();
        glFinish();
    }

    void DrawRaw()
    {
        DrawGUIElementChunks(m_Chunks, kWidth, kHeight);
        glFinish();
    }

    // The quads of every element the layer draws, as the last frame left them.
    bool Precompute()
    {
        DrawEngine();
        const Rectf cameraRect = m_Screen.camera->GetScreenViewportRect();
        for (GUITexture* element : m_Screen.textures)
            if (element->GetEnabled() && element->GetTexture() != nullptr)
                m_Chunks.push_back(GUITextureChunk(*element, cameraRect));
        for (GUIText* text : m_Screen.texts)
        {
            const std::pair<Font*, Vektu::Material*> drawWith = text->GetFontAndMaterial();
            if (text->GetEnabled() && !text->GetText().empty() && drawWith.first != nullptr)
                m_Chunks.push_back(
                    GUITextChunk(*text, *drawWith.first, drawWith.second, kWidth, kHeight));
        }
        return !m_Chunks.empty();
    }

    HeadlessGfxDevice& Device() { return *m_Device; }

    bool SidesAgree()
    {
        const GfxDeviceStats::DrawStats engine = Figures(&HudFrame::DrawEngine);
        const GfxDeviceStats::DrawStats raw = Figures(&HudFrame::DrawRaw);
        std::fprintf(stderr, "engine: %d calls, %d triangles; raw: %d calls, %d triangles\n",
                     engine.calls, engine.triangles, raw.calls, raw.triangles);
        return engine.calls == raw.calls && engine.triangles == raw.triangles && engine.calls > 20;
    }

private:
    GfxDeviceStats::DrawStats Figures(void (HudFrame::*draw)())
    {
        m_Device->SetUpPixelSpace();
        (this->*draw)();
        return GetGfxDevice().GetFrameStats().GetDrawStats();
    }

    std::unique_ptr<HeadlessGfxDevice> m_Device;
    std::unique_ptr<BuiltDataGUIForTests> m_GUI;
    MonoClass* m_Match = nullptr;
    MonoMethod* m_Frame = nullptr;
    HudScreen m_Screen;
    std::vector<GUIElementChunk> m_Chunks;
};

HudFrame* gHud = nullptr;

void DrawSide(benchmark::State& state, void (HudFrame::*draw)())
{
    if (gHud == nullptr)
    {
        state.SkipWithError("no frame: no headless device, built data or agreeing sides");
        return;
    }
    for (auto _ : state)
        (gHud->*draw)();
}

void BM_HudFrame_Engine(benchmark::State& state)
{
    DrawSide(state, &HudFrame::DrawEngine);
}

void BM_HudFrame_RawDevice(benchmark::State& state)
{
    DrawSide(state, &HudFrame::DrawRaw);
}

BENCHMARK(BM_HudFrame_Engine)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HudFrame_RawDevice)->Unit(benchmark::kMicrosecond);

// A settings tab of a custom survival match draws more than this.
const int kLeastMenuCalls = 40;

// The in-match menu over the HUD's match and device, in its match state only between Enter and
// Leave.
class MenuFrame
{
public:
    bool Open(HeadlessGfxDevice& device)
    {
        m_Device = &device;
        for (const char* script : {"GameGui", "ParleyView", "ParleyHandler"})
        {
            MonoClass* klass =
                GetMonoManager().GetMonoClassWithAssemblyName(script, "", "Game.dll");
            if (klass == nullptr)
                return false;
            RegisterRuntimeScriptForTests(klass);
        }
        MonoClass* menu = BenchAssemblyClass(kBenchAssembly, "HudFrameBench", "Menu");
        if (menu == nullptr)
            return false;
        m_Enter = mono_class_get_method_from_name(menu, "Enter", 0);
        m_Leave = mono_class_get_method_from_name(menu, "Leave", 0);
        return m_Enter != nullptr && m_Leave != nullptr && StaticBooleanCall(menu, "Make") &&
               m_Materials.Load();
    }

    void Enter()
    {
        if (!CallStaticWithoutArguments(m_Enter))
            std::abort();
    }

    void Leave()
    {
        if (!CallStaticWithoutArguments(m_Leave))
            std::abort();
    }

    void DrawEngine()
    {
        m_Device->SetUpPixelSpace();
        GetGUIManager().Repaint();
        glFinish();
    }

    void DrawRaw() { DrawGUIChunks(*m_Device, m_Chunks, kWidth, kHeight); }

    // One engine frame with the control record on, then each recorded control's background and
    // text as its style drew them.
    bool Precompute()
    {
        SetGUIControlRecordEnabled(true);
        DrawEngine();
        const std::vector<RecordedGUIControl> controls = GetRecordedGUIControls();
        SetGUIControlRecordEnabled(false);
        for (const RecordedGUIControl& control : controls)
        {
            GUIStyle& style = *control.style;
            Vektu::Material* material = m_Materials.BackgroundMaterial(control.state->background);
            GUIChunk background;
            if (material != nullptr &&
                BackgroundChunk(style, *control.state, control.rect, material,
                                m_Materials.InsideMaterial(control.state->background), background))
            {
                background.clip = control.clip;
                m_Chunks.push_back(std::move(background));
            }
            GUIChunk glyphs;
            glyphs.clip = control.clip;
            const UTF16String text(control.text.data(), static_cast<int>(control.text.size()));
            if (TextChunk(style, control.rect, text,
                          m_Materials.TextMaterial(style, *control.state), glyphs))
                m_Chunks.push_back(std::move(glyphs));
        }
        return !controls.empty();
    }

    bool SidesAgree()
    {
        return GUIFramesAgree(
            *m_Device, [this] { DrawEngine(); }, [this] { DrawRaw(); }, kWidth, kHeight,
            kLeastMenuCalls);
    }

private:
    HeadlessGfxDevice* m_Device = nullptr;
    MonoMethod* m_Enter = nullptr;
    MonoMethod* m_Leave = nullptr;
    GUIChunkMaterials m_Materials;
    std::vector<GUIChunk> m_Chunks;
};

MenuFrame* gMenu = nullptr;

void DrawMenu(benchmark::State& state, void (MenuFrame::*draw)())
{
    if (gMenu == nullptr)
    {
        state.SkipWithError("no menu frame: no headless device, match, menu or agreeing sides");
        return;
    }
    gMenu->Enter();
    for (auto _ : state)
        (gMenu->*draw)();
    gMenu->Leave();
}

void BM_InMatchMenuFrame_Engine(benchmark::State& state)
{
    DrawMenu(state, &MenuFrame::DrawEngine);
}

void BM_InMatchMenuFrame_RawDevice(benchmark::State& state)
{
    DrawMenu(state, &MenuFrame::DrawRaw);
}

BENCHMARK(BM_InMatchMenuFrame_Engine)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InMatchMenuFrame_RawDevice)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    if (!WakeGameScriptsForBench(kBenchAssembly))
        return 1;
    // The menu draws its frame before the HUD's quads are taken: the script GUI's drawing
    // rebuilds the property sheets of the materials it shares with the GUI layer, whose
    // precomputed quads hold them.
    HudFrame hud;
    MenuFrame menu;
    const bool open = hud.Open();
    if (open && menu.Open(hud.Device()))
    {
        menu.Enter();
        const bool agree = menu.Precompute() && menu.SidesAgree();
        menu.Leave();
        if (agree)
            gMenu = &menu;
    }
    if (open && hud.Precompute() && hud.SidesAgree())
        gHud = &hud;
    const bool passed = RunBenchmarks(argc, argv);
    gMenu = nullptr;
    gHud = nullptr;
    return passed ? 0 : 1;
}
