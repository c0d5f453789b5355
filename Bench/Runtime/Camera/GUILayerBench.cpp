// A HUD frame: the GUI layer drawing 100 GUI textures and 50 short GUI texts on the headless
// device, beside the same quads, precomputed once, written into the dynamic vertex buffer and
// drawn with the same shaders and sheets. The layer also sorts its elements, places every box and
// lays every text out again, which the raw side has done up front.
#include "Bench/Runtime/GfxDevice/HeadlessBenchDevice.h"
#include "Bench/Support/BenchmarkMain.h"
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
const char kGUIShader[] =
    "Shader \"Bench/GUITexture\" { Properties { _MainTex (\"Base\", 2D) = \"white\" {} } "
    "SubShader { Pass { ZTest Always ZWrite Off Cull Off Lighting Off "
    "Blend SrcAlpha OneMinusSrcAlpha "
    "SetTexture [_MainTex] { combine texture * primary double, texture * primary } } } }";

// One precomputed chunk: its vertices' bytes, its indices and how to draw them.
struct Chunk
{
    uint32_t channels;
    std::vector<uint8_t> vertices;
    std::vector<uint16_t> indices;
    int vertexCount;
    Vektu::Material* material;
    const ShadeForm::PropertySheet* sheet;
};

struct GUIVertex
{
    float x, y, z;
    ColorRGBA32 color;
    float u, v;
};

// The sixteen vertices and eighteen triangles of a border grid without borders, in whole pixels.
Chunk GridChunk(const Rectf& box, Vektu::Material* material, const ShadeForm::PropertySheet* sheet)
{
    const float xs[4] = {std::floor(box.x + 0.5F), std::floor(box.x + 0.5F),
                         std::floor(box.x + box.width + 0.5F),
                         std::floor(box.x + box.width + 0.5F)};
    const float ys[4] = {std::floor(box.y + 0.5F), std::floor(box.y + 0.5F),
                         std::floor(box.y + box.height + 0.5F),
                         std::floor(box.y + box.height + 0.5F)};
    const float coordinates[4] = {0.0F, 0.0F, 1.0F, 1.0F};
    std::vector<GUIVertex> vertices;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            vertices.push_back({xs[column], ys[row], 0.0F, ColorRGBA32(128, 128, 128, 128),
                                coordinates[column], coordinates[row]});
    Chunk chunk{13, {}, {}, 16, material, sheet};
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(vertices.data());
    chunk.vertices.assign(bytes, bytes + sizeof(GUIVertex) * vertices.size());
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

struct HUD
{
    HUD()
    {
        if (headless.device == nullptr)
            return;
        InitializeObjectModelClasses();
        InitializeObjectModelHandlers();
        ShadeForm::InitShadeForm();
        SetManagerPtrInContext(
            ManagerContext::kRenderManager,
            Object::Produce(ClassID(RenderManager), 0, kMemBaseObject, kCreateOnMainThread));
        GetRenderManager().SetWindowRect(Rectf(0.0F, 0.0F, kSide, kSide));
        shaders = std::make_unique<BuiltinShadersForTests>();
        shaders->Add("Internal-GUITexture.shader", kGUIShader);

        Vektu::GameObject& cameraObject = CreateGameObject("Camera", "Camera", "GUILayer", nullptr);
        camera = &cameraObject.GetComponentT<Camera>();
        layer = &cameraObject.GetComponentT<GUILayer>();

        texture = CreateObjectFromCode<Texture2D>();
        texture->InitTexture(8, 8, kTextureFormatRGBA32);
        texture->UpdateImageData();
        for (int i = 0; i < kTextures; ++i)
        {
            Vektu::GameObject& gameObject = CreateGameObject("Button", "GUITexture", nullptr);
            gameObject.GetComponentT<Transform>().SetPosition(
                Vector3f(0.1F * (i % 10), 0.1F * (i / 10 % 10), 0.01F * i));
            gameObject.GetComponentT<Transform>().SetLocalScale(Vector3f(0.0F, 0.0F, 1.0F));
            GUITexture& element = gameObject.GetComponentT<GUITexture>();
            element.SetTexture(texture);
            element.SetPixelInset(Rectf(-4.0F, -4.0F, 8.0F, 8.0F));
            guiTextures.push_back(&element);
        }
        font = CreateObjectFromCode<Font>();
        font->SetGrid(false, 16, 16);
        for (int c = 32; c < 127; ++c)
        {
            Font::CharacterInfo glyph;
            glyph.index = c;
            glyph.vert = Rectf(0.0F, 0.0F, 4.0F, -6.0F);
            glyph.width = 4.0F;
            font->GetCharacterInfos().push_back(glyph);
        }
        font->CacheRects();
        fontMaterial = Vektu::Material::CreateMaterial(kGUIShader, 0);
        font->SetMaterial(fontMaterial);
        for (int i = 0; i < kTexts; ++i)
        {
            Vektu::GameObject& gameObject = CreateGameObject("Score", "GUIText", nullptr);
            gameObject.GetComponentT<Transform>().SetPosition(
                Vector3f(0.02F * (i % 5), 0.02F * (i / 5), 0.5F));
            GUIText& text = gameObject.GetComponentT<GUIText>();
            text.SetFont(font);
            text.SetText("Score " + std::to_string(i));
            guiTexts.push_back(&text);
        }
        layer->RenderGUILayer();
        Precompute();
    }

    void Precompute()
    {
        const Rectf cameraRect = camera->GetScreenViewportRect();
        Vektu::Material* guiMaterial = GetGUITextureMaterial();
        for (GUITexture* element : guiTextures)
            chunks.push_back(GridChunk(element->CalculateDrawBox(cameraRect), guiMaterial,
                                       element->GetPropertySheet()));
        for (GUIText* text : guiTexts)
        {
            TextMeshGenerator generator;
            text->Configure(generator, font);
            const size_t length = static_cast<size_t>(generator.GetTextLength());
            std::vector<TextMeshGenerator::Vertex> vertices(4 * length);
            std::vector<uint16_t> indices(6 * length);
            int vertexCount = 0;
            int indexCount = 0;
            AABB bounds;
            generator.Generate(vertices.data(), indices.data(), vertexCount, indexCount, bounds);
            const Vector3f position =
                text->GetGameObject()->GetComponentT<Transform>().GetPosition();
            for (TextMeshGenerator::Vertex& vertex : vertices)
                vertex.position += Vector3f(std::floor(position.x * kSide + 0.5F),
                                            std::floor(position.y * kSide + 0.5F), 0.0F);
            Chunk chunk{9, {}, {}, vertexCount, fontMaterial, nullptr};
            const uint8_t* bytes = reinterpret_cast<const uint8_t*>(vertices.data());
            chunk.vertices.assign(bytes, bytes + sizeof(TextMeshGenerator::Vertex) * vertexCount);
            chunk.indices.assign(indices.begin(), indices.begin() + indexCount);
            chunks.push_back(std::move(chunk));
        }
    }

    HeadlessDevice headless;
    std::unique_ptr<BuiltinShadersForTests> shaders;
    Camera* camera = nullptr;
    GUILayer* layer = nullptr;
    Texture2D* texture = nullptr;
    Font* font = nullptr;
    Vektu::Material* fontMaterial = nullptr;
    std::vector<GUITexture*> guiTextures;
    std::vector<GUIText*> guiTexts;
    std::vector<Chunk> chunks;
};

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
    GfxDevice& device = GetGfxDevice();
    DynamicVBO& vbo = device.GetDynamicVBO();
    Shader* guiShader = GetGUITextureMaterial()->GetShader();
    for (auto _ : state)
    {
        DeviceMVPMatricesState saved;
        LoadPixelMatrix(Rectf(0.0F, 0.0F, kSide, kSide), device, true, false);
        for (const Chunk& chunk : hud.chunks)
        {
            void* vertices = nullptr;
            void* indices = nullptr;
            if (!vbo.GetChunk(chunk.channels, chunk.vertexCount, chunk.indices.size(),
                              DynamicVBO::kDrawIndexedTriangles, &vertices, &indices))
                continue;
            std::memcpy(vertices, chunk.vertices.data(), chunk.vertices.size());
            std::memcpy(indices, chunk.indices.data(), chunk.indices.size() * sizeof(uint16_t));
            vbo.ReleaseChunk(chunk.vertexCount, chunk.indices.size());
            const ShadeForm::ChannelAssigns* channels = chunk.sheet != nullptr
                                                            ? guiShader->SetPass(0, 0, chunk.sheet)
                                                            : chunk.material->SetPass(0);
            if (channels != nullptr)
                vbo.DrawChunk(*channels, static_cast<int>(chunk.indices.size() / 3));
        }
        glFinish();
    }
}

BENCHMARK(BM_GUILayerFrame_Engine)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GUILayerFrame_RawDevice)->Unit(benchmark::kMicrosecond);
} // namespace

VEKTU_BENCHMARK_MAIN()
