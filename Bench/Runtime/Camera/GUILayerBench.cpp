// A HUD frame: the GUI layer drawing 100 GUI textures and 50 short GUI texts on the headless
// device, beside the same quads, precomputed once, written into the dynamic vertex buffer and
// drawn with the same shaders and sheets. The layer also sorts its elements, places every box and
// lays every text out again, which the raw side has done up front.
#include "Bench/Runtime/GfxDevice/HeadlessBenchDevice.h"
#include "Bench/Support/BenchmarkMain.h"
#include "Bench/Support/GUIElementChunks.h"
#include "External/shadeform/Library/shadeform.h"
#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/GUILayer.h"
#include "Runtime/Camera/GUIText.h"
#include "Runtime/Camera/GUITexture.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Filters/Misc/TextMeshGenerator.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/ObjectModelInitialization.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/VBO.h"
#include "Tests/Support/Runtime/BuiltinShadersForTests.h"

#include <GLES/gl.h>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
const int kTextures = 100;
const int kTexts = 50;
const float kSide = 64.0F;
// One script serves both the textures' pass and the font material. The combine doubles colour but
// not alpha, so a half-bright vertex colour of 0.5 shows the sheet at its own brightness.
const char kGUIShader[] =
    "Shader \"Bench/GUITexture\" { Properties { _MainTex (\"Base\", 2D) = \"white\" {} } "
    "SubShader { Pass { ZTest Always ZWrite Off Cull Off Lighting Off "
    "Blend SrcAlpha OneMinusSrcAlpha "
    "SetTexture [_MainTex] { combine texture * primary double, texture * primary } } } }";

// Both benchmarks draw from this one scene. All the work is in the constructor, and a run without
// a device leaves the scene empty.
struct HUD
{
    HUD()
    {
        // The member headless is already constructed here. Returning now leaves layer null, which
        // is what both benchmarks test before they draw.
        if (headless.device == nullptr)
            return;
        InitializeObjectModelClasses();
        InitializeObjectModelHandlers();
        ShadeForm::InitShadeForm();
        SetManagerPtrInContext(
            ManagerContext::kRenderManager,
            Object::Produce(ClassID(RenderManager), 0, kMemBaseObject, kCreateOnMainThread));
        // The window has the same side that Precompute and the raw draw pass on, so pixel
        // positions agree on both sides.
        GetRenderManager().SetWindowRect(Rectf(0.0F, 0.0F, kSide, kSide));
        shaders = std::make_unique<BuiltinShadersForTests>();
        shaders->Add("Internal-GUITexture.shader", kGUIShader);

        Vektu::GameObject& cameraObject = CreateGameObject("Camera", "Camera", "GUILayer", nullptr);
        camera = &cameraObject.GetComponentT<Camera>();
        layer = &cameraObject.GetComponentT<GUILayer>();

        texture = CreateObjectFromCode<Texture2D>();
        texture->InitTexture(8, 8, kTextureFormatRGBA32);
        texture->UpdateImageData();
        // Ten columns by ten rows, each at its own depth: texture 37 lands at x 0.7, y 0.3, z
        // 0.37. Distinct depths leave the layer's sort no ties among the textures.
        for (int i = 0; i < kTextures; ++i)
        {
            Vektu::GameObject& gameObject = CreateGameObject("Button", "GUITexture", nullptr);
            gameObject.GetComponentT<Transform>().SetPosition(
                Vector3f(0.1F * (i % 10), 0.1F * (i / 10 % 10), 0.01F * i));
            // With x and y scale at zero the transform adds no size of its own. The inset below
            // runs from -4 to 4 on both axes, an 8 by 8 box for the 8 by 8 texture.
            gameObject.GetComponentT<Transform>().SetLocalScale(Vector3f(0.0F, 0.0F, 1.0F));
            GUITexture& element = gameObject.GetComponentT<GUITexture>();
            element.SetTexture(texture);
            element.SetPixelInset(Rectf(-4.0F, -4.0F, 8.0F, 8.0F));
            guiTextures.push_back(&element);
        }
        font = CreateObjectFromCode<Font>();
        font->SetGrid(false, 16, 16);
        // Codes 32 to 126 are the printable ASCII characters, which cover the letters, space and
        // digits of every "Score n" string. Each glyph advances by its full width of 4.
        for (int c = 32; c < 127; ++c)
        {
            Font::CharacterInfo glyph;
            glyph.index = c;
            glyph.vert = Rectf(0.0F, 0.0F, 4.0F, -6.0F);
            glyph.width = 4.0F;
            font->GetCharacterInfos().push_back(glyph);
        }
        // Runs after the last glyph is added, so what it caches is taken from the complete list.
        font->CacheRects();
        fontMaterial = Vektu::Material::CreateMaterial(kGUIShader, 0);
        font->SetMaterial(fontMaterial);
        for (int i = 0; i < kTexts; ++i)
        {
            Vektu::GameObject& gameObject = CreateGameObject("Score", "GUIText", nullptr);
            // Five columns by ten rows: text 37 lands at x 0.04, y 0.14. The shared depth of 0.5
            // falls in the middle of the textures' range of 0 to 0.99.
            gameObject.GetComponentT<Transform>().SetPosition(
                Vector3f(0.02F * (i % 5), 0.02F * (i / 5), 0.5F));
            GUIText& text = gameObject.GetComponentT<GUIText>();
            text.SetFont(font);
            text.SetText("Score " + std::to_string(i));
            guiTexts.push_back(&text);
        }
        // One whole frame is drawn before either loop is timed, so work that a first frame alone
        // has to do stays out of the results.
        layer->RenderGUILayer();
        Precompute();
    }

    // Takes one snapshot of each element's geometry. Nothing rebuilds the chunks later, so a
    // change to an element, the font or the camera after this call would reach the engine's side
    // alone.
    void Precompute()
    {
        const Rectf cameraRect = camera->GetScreenViewportRect();
        for (GUITexture* element : guiTextures)
            chunks.push_back(GUITextureChunk(*element, cameraRect));
        for (GUIText* text : guiTexts)
            chunks.push_back(GUITextChunk(*text, *font, fontMaterial, kSide, kSide));
    }

    // Declared first so that it is constructed before the other members and destroyed after them.
    // The constructor body relies on the device being there.
    HeadlessDevice headless;
    std::unique_ptr<BuiltinShadersForTests> shaders;
    Camera* camera = nullptr;
    GUILayer* layer = nullptr;
    Texture2D* texture = nullptr;
    Font* font = nullptr;
    Vektu::Material* fontMaterial = nullptr;
    std::vector<GUITexture*> guiTextures;
    std::vector<GUIText*> guiTexts;
    std::vector<GUIElementChunk> chunks;
};

// The static is built on the first call, whichever benchmark makes it, and then shared. Both
// callers fetch it ahead of their loop, so setup is not timed.
HUD& GetHUD()
{
    static HUD hud;
    return hud;
}

void BM_GUILayerFrame_Engine(benchmark::State& state)
{
    HUD& hud = GetHUD();
    if (hud.layer == nullptr)
    {
        state.SkipWithError("no headless GL device");
        return;
    }
    for (auto _ : state)
    {
        hud.layer->RenderGUILayer();
        // Waits for the driver to finish, so an iteration pays for its own draws and does not
        // leave them queued for the next one. The raw loop ends the same way.
        glFinish();
    }
}

void BM_GUILayerFrame_RawDevice(benchmark::State& state)
{
    HUD& hud = GetHUD();
    if (hud.layer == nullptr)
    {
        state.SkipWithError("no headless GL device");
        return;
    }
    for (auto _ : state)
    {
        DrawGUIElementChunks(hud.chunks, kSide, kSide);
        glFinish();
    }
}

BENCHMARK(BM_GUILayerFrame_Engine)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GUILayerFrame_RawDevice)->Unit(benchmark::kMicrosecond);
} // namespace

VEKTU_BENCHMARK_MAIN()
