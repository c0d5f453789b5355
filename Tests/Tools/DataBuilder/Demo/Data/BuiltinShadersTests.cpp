/*
 * Loads the demo's built-in shaders, materials and font from its data files and checks that they
 * parse, resolve one another and draw the expected pixels. One fixture serves all the tests, also
 * under two alias names; it binds the resource table and the shader-name map to the files before a
 * test runs and undoes that afterwards. The drawing tests share one path: clear a small render
 * target, draw into it, deactivate it, then compare pixels read back from it within a small
 * tolerance. Most also capture the log, so that a complaint about a shader fails the test even
 * where the pixels match.
 */
#include "External/shadeform/Library/SFParserData.h"
#include "External/shadeform/Library/intshader.h"
#include "External/shadeform/Library/shadeform.h"
#include "External/shadeform/Library/shaderconversion.h"
#include "External/shadeform/Library/shadererrors.h"
#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/GUITexture.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Filters/Misc/TextMesh.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/DrawUtil.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Misc/ScriptMapper.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Support/Core/LogCapture.h"
#include "Tests/Support/Core/PlayerRun.h"
#include "Tests/Support/Runtime/HeadlessGfxDevice.h"
#include "Tests/Support/Runtime/ObjectModelForTests.h"
#include "Tests/Support/Runtime/RenderLoopForTests.h"
#include "Tests/Support/Runtime/ScriptManagerForTests.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>

namespace
{
std::string DemoDataFolder()
{
    // The path is made absolute because the fixture later changes the working directory, after
    // which a relative path would lead elsewhere.
    return std::filesystem::absolute(GetBuildFolderForTests() + "/bin/Data");
}

// The demo's data as the player reads it, on a headless device: the built-in resources bound to
// the table and the main data's shader-name map in its slot.
class BuiltinShadersTest : public testing::Test
{
protected:
    // GoogleTest calls this once for each suite name, and the aliases below make three suites of
    // this class, so it can run three times in one process.
    static void SetUpTestSuite() { InitializeObjectModelForTests(); }

    void SetUp() override
    {
        // A failed assertion in SetUp skips the test body, yet TearDown still runs, so TearDown
        // can meet members that were never set.
        ASSERT_TRUE(m_Headless.IsOpen());
        ShadeForm::InitShadeForm();
        m_Manager = std::make_unique<PathNamePersistentManager>(0, 2);
        // The remap has to stand before InitializeResources, which binds the table through the
        // persistent manager to whatever file this path then names.
        m_Manager->SetPathRemap(PersistentManager::kBuiltinResourcesPath,
                                DemoDataFolder() + "/vektu default resources");
        // From here on relative names such as mainData are found in the demo's folder.
        m_Current = std::make_unique<ScopedCurrentDirectory>(DemoDataFolder());
        GetBuiltinResourceManager().InitializeResources();
        // The manager of slot n is stored in mainData under file ID n + 1, hence the added one.
        // Converting the PPtr to a plain pointer is what loads the object.
        m_Mapper = dynamic_pptr_cast<ScriptMapper>(
            PPtr<Object>(m_Manager->GetInstanceIDFromPathAndFileID(
                             "mainData", ManagerContext::kScriptMapper + 1))
                .
                operator Object*());
        ASSERT_NE(m_Mapper, nullptr);
        // Shaders name their fallbacks, and the names are looked up through this slot, so it is
        // filled before a test loads its first shader.
        SetManagerPtrInContext(ManagerContext::kScriptMapper, m_Mapper);
    }

    void TearDown() override
    {
        // The mapper is itself an object loaded from mainData. Its slot is emptied before the
        // stored objects are unloaded, or it would keep pointing to a destroyed object.
        SetManagerPtrInContext(ManagerContext::kScriptMapper, nullptr);
        UnloadStoredObjectsForTests();
        Shader::CleanupDefaultShader();
        m_Current.reset();
        m_Manager.reset();
        // Without a persistent manager the table binds to nothing.
        GetBuiltinResourceManager().InitializeResources();
        // This comes last because the shaders unloaded above hold ShadeForm's parsed data.
        ShadeForm::CleanupShadeForm();
    }

    // Declared first, so it is destroyed last: the device outlives the other members and all of
    // TearDown.
    HeadlessGfxDevice m_Headless{16, 16};
    std::unique_ptr<PathNamePersistentManager> m_Manager;
    std::unique_ptr<ScopedCurrentDirectory> m_Current;
    // Not owned: it belongs to the objects loaded from mainData and goes when TearDown unloads
    // them.
    ScriptMapper* m_Mapper = nullptr;
};

// The billboard grass and the tree billboards turn their quads by a vertex program, which the
// fixed-function device cannot run.
const std::set<std::string> kVertexProgramShaders = {
    "TerrainDetail-BillboardWavingDoublePass.shader", "TreeBillboard.shader"};

TEST_F(BuiltinShadersTest, EveryBuiltinShaderParsesWithoutErrorsAndIsSupported)
{
    // The capture has to begin before the loop, because the messages counted at the end are
    // written while the shaders load.
    LogCapture log;
    std::set<std::string> loaded;
    for (const BuiltinResourceManager::Resource& resource :
         GetBuiltinResourceManager().GetResources())
    {
        // The table can list shaders that the demo's file does not hold, so an entry counts only
        // if the file has a shader under its ID. Skipping could hide a shader that ought to be
        // there, which is why the names in the list further down are required one by one.
        if (resource.classID != ClassID(Shader) ||
            m_Manager->GetClassIDFromPathAndFileID(PersistentManager::kBuiltinResourcesPath,
                                                   resource.fileID) != ClassID(Shader))
            continue;
        Shader* shader = GetBuiltinResource<Shader>(resource.name);
        ASSERT_NE(shader, nullptr) << resource.name;
        loaded.insert(resource.name);
        const bool needsProgram = kVertexProgramShaders.count(resource.name) != 0;
        // The comparison works both ways: an ordinary shader must be supported, and one that needs
        // a vertex program must not be.
        EXPECT_EQ(shader->IsSupported(), !needsProgram) << resource.name;
        // The name map must lead to the same object as the table, not to a second copy.
        EXPECT_EQ(m_Mapper->FindShader(shader->GetName()), shader) << resource.name;
        const std::string text(shader->GetScript().begin(), shader->GetScript().end());
        ShaderErrors errors;
        ShadeForm::ParserShader* parsed = nullptr;
        // The source is parsed once more to get at its error list. Both the returned object and
        // the one handed out through parsed belong to the caller; neither is looked at, so both
        // are deleted, and deleting null does nothing.
        delete ShadeForm::ParseShader(text.data(), static_cast<unsigned long>(text.size()), &parsed,
                                      errors, kGfxRendererOpenGLES);
        delete parsed;
        if (!needsProgram)
        {
            // The message is built only when the check fails, and then the list has an entry for
            // begin() to reach.
            EXPECT_TRUE(errors.GetErrors().empty())
                << resource.name << ": " << errors.GetErrors().begin()->message;
        }
    }
    for (const char* needed :
         {"Normal-Diffuse.shader", "Normal-VertexLit.shader", "Particle Alpha Blend.shader",
          "Internal-BlitCopy.shader", "Internal-GUITexture.shader",
          "Internal-GUITextureClip.shader", "Internal-GUITextureClipText.shader",
          "Internal-GUITextureBlit.shader", "Particle Add.shader", "Particle AddMultiply.shader",
          "Particle AddSmooth.shader", "Particle Multiply.shader", "Particle MultiplyDouble.shader",
          "Particle Premultiply Blend.shader", "Particle VertexLit Blended.shader"})
        EXPECT_EQ(loaded.count(needed), 1U) << needed;
    for (const std::string& needsProgram : kVertexProgramShaders)
        EXPECT_EQ(loaded.count(needsProgram), 1U) << needsProgram;
    const std::string console = log.Console();
    // The log uses the names declared inside the shaders, not the file names in
    // kVertexProgramShaders.
    const size_t grass =
        console.find("Unsupported: Hidden/TerrainEngine/Details/BillboardWavingDoublePass");
    const size_t trees = console.find("Unsupported: Hidden/TerrainEngine/BillboardTree");
    EXPECT_NE(grass, std::string::npos) << console;
    EXPECT_NE(trees, std::string::npos) << console;
    // No other shader is unsupported.
    size_t count = 0;
    // Searching on from at + 1 steps past the last hit. Since both expected names were found
    // above, a total of two leaves no room for a third shader.
    for (size_t at = console.find("Unsupported: "); at != std::string::npos;
         at = console.find("Unsupported: ", at + 1))
        ++count;
    EXPECT_EQ(count, 2U) << console;
    EXPECT_FALSE(log.Contains("not found")) << log.Console();
}

TEST_F(BuiltinShadersTest, BlitCopiesATextureUnchangedWithTheBuiltinCopyShader)
{
    LogCapture log;
    RenderTexture* source = CreateObjectFromCode<RenderTexture>();
    RenderTexture* destination = CreateObjectFromCode<RenderTexture>();
    for (RenderTexture* texture : {source, destination})
    {
        texture->SetWidth(4);
        texture->SetHeight(4);
    }
    const ColorRGBAf color(ColorRGBA32(40, 120, 200, 255));
    // Only the source is cleared to the colour. The destination is left as created, so the colour
    // can reach it through the blit alone.
    RenderTexture::SetActive(source);
    GetGfxDevice().Clear(kGfxClearAll, color.GetPtr(), 1.0F, 0);

    ImageFilters::Blit(source, destination);

    RenderTexture::SetActive(nullptr);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_TRUE(PixelNear(ReadRenderTexturePixel(destination, x, y),
                                  ColorRGBA32(40, 120, 200, 255), 2))
                << x << ", " << y;
    EXPECT_FALSE(log.Contains("Internal-BlitCopy")) << log.Console();
    DestroySingleObject(source);
    DestroySingleObject(destination);
}

TEST_F(BuiltinShadersTest, GUITexturesDrawUnchangedInTheDefaultGreyAndTintedByTheirColour)
{
    LogCapture log;
    Texture2D* texture = CreateObjectFromCode<Texture2D>();
    texture->InitTexture(1, 1, kTextureFormatRGBA32);
    texture->SetPixel(0, 0, 0, ColorRGBAf(ColorRGBA32(40, 120, 200, 255)));
    texture->UpdateImageData();
    RenderTexture* target = CreateObjectFromCode<RenderTexture>();
    target->SetWidth(4);
    target->SetHeight(4);
    struct Case
    {
        ColorRGBA32 vertexColor;
        ColorRGBA32 expected;
    };
    // The shader doubles the vertex colour, so 128 of 255 is neutral: 40 * 2 * 128 / 255 is about
    // 40. At 64 the texture is halved to 20, 60, 100. In the third case the halved value is alpha,
    // about 0.5: colour over black gives 40 * 0.5 = 20, and the target's alpha becomes 0.5 * 0.5 +
    // 1 * 0.5 = 0.75, which is 191.
    const Case cases[] = {{ColorRGBA32(128, 128, 128, 128), ColorRGBA32(40, 120, 200, 255)},
                          {ColorRGBA32(64, 64, 64, 128), ColorRGBA32(20, 60, 100, 255)},
                          // Half the alpha blends half over the black.
                          {ColorRGBA32(128, 128, 128, 64), ColorRGBA32(20, 60, 100, 191)}};
    for (const Case& c : cases)
    {
        // The target is cleared for each case, since the blend would otherwise mix in what the
        // case before had drawn.
        RenderTexture::SetActive(target);
        const float black[4] = {0.0F, 0.0F, 0.0F, 1.0F};
        GetGfxDevice().Clear(kGfxClearAll, black, 1.0F, 0);
        // The matrix spans as many units as the target has pixels, so the rectangle drawn below
        // covers it completely.
        LoadPixelMatrix(Rectf(0.0F, 0.0F, 4.0F, 4.0F), GetGfxDevice(), true, false);

        DrawGUITexture(Rectf(0.0F, 0.0F, 4.0F, 4.0F), texture, c.vertexColor, nullptr);

        RenderTexture::SetActive(nullptr);
        EXPECT_TRUE(PixelNear(ReadRenderTexturePixel(target, 1, 2), c.expected, 3))
            << int(c.vertexColor.r) << " " << int(c.vertexColor.a);
    }
    EXPECT_FALSE(log.Contains("Internal-GUITexture")) << log.Console();
    DestroySingleObject(texture);
    DestroySingleObject(target);
}

TEST_F(BuiltinShadersTest, DiffuseTakesTheVertexLitShaderAsItsFallbackThroughTheNameMap)
{
    Shader* diffuse = GetBuiltinResource<Shader>("Normal-Diffuse.shader");
    Shader* vertexLit = GetBuiltinResource<Shader>("Normal-VertexLit.shader");
    ASSERT_NE(diffuse, nullptr);
    ASSERT_NE(vertexLit, nullptr);
    EXPECT_STREQ(diffuse->GetName(), "Diffuse");
    const ShadeForm::IntShader* parsed = diffuse->GetShadeFormShader();
    ASSERT_NE(parsed, nullptr);
    // The list holds instance IDs, and the fallback is the single entry.
    EXPECT_EQ(parsed->GetUsedShaders(), std::vector<int>{vertexLit->GetInstanceID()});
    EXPECT_EQ(parsed->GetSubShaderCount(), 2);

    // A loaded shader that is unloaded keeps its name: the map reads it again.
    const int vertexLitID = vertexLit->GetInstanceID();
    // The pointer is dead after this call, which is why the ID was saved before it. FindShader
    // then has to load the shader from the file again, and it comes back under the same instance
    // ID.
    UnloadObject(vertexLit);
    Shader* again = m_Mapper->FindShader("VertexLit");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetInstanceID(), vertexLitID);
    EXPECT_TRUE(again->IsSupported());
}

TEST_F(BuiltinShadersTest, DefaultMaterialsResolveWithTheirShadersAndTextures)
{
    using ShadeForm::FastPropertyName;
    Vektu::Material* diffuse = GetBuiltinResource<Vektu::Material>("Default-Diffuse.mat");
    ASSERT_NE(diffuse, nullptr);
    EXPECT_STREQ(diffuse->GetName(), "Default-Diffuse");
    // Pointers are compared: the material's stored reference must resolve to the one shader object
    // that the table also returns.
    EXPECT_EQ(diffuse->GetShader(), GetBuiltinResource<Shader>("Normal-Diffuse.shader"));
    EXPECT_EQ(diffuse->GetColor(FastPropertyName("_Color")), ColorRGBAf(1, 1, 1, 1));
    EXPECT_EQ(diffuse->GetTexture(FastPropertyName("_MainTex")), nullptr);

    Vektu::Material* particle = GetBuiltinResource<Vektu::Material>("Default-Particle.mat");
    ASSERT_NE(particle, nullptr);
    EXPECT_STREQ(particle->GetShader()->GetName(), "Particles/Alpha Blended");
    EXPECT_EQ(particle->GetTexture(FastPropertyName("_MainTex")),
              GetBuiltinResource<Texture2D>("Default-Particle.psd"));
    EXPECT_GE(particle->GetRenderQueue(), 3000);

    // A renderer without a material gets its own copy of the default one.
    Texture2D* owner = GetBuiltinResource<Texture2D>("Default-Particle.psd");
    // The texture merely plays the owner here, so no renderer has to be created. Null as the
    // material asks for the default one, which shows in the copy's name and shader.
    Vektu::Material* copy = Vektu::Material::GetInstantiatedMaterial(nullptr, *owner, true);
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy->GetName(), "Default-Diffuse (Instance)");
    EXPECT_EQ(copy->GetShader(), diffuse->GetShader());
    // The copy was created in memory and not loaded from a file, so the test destroys it itself;
    // the stored materials are left to TearDown.
    DestroySingleObject(copy);
}
} // namespace

namespace
{
using BuiltinParticleShadersTest = BuiltinShadersTest;

// Each particle shader draws a quad of one vertex colour over a grey target with a white texture:
// with the default tint (half grey, doubled by the second stage) the source is the vertex colour
// itself, so the pixel shows the shader's blend alone.
TEST_F(BuiltinParticleShadersTest, EachParticleShaderBlendsTheVertexColourAsItsNameSays)
{
    using ShadeForm::FastPropertyName;
    LogCapture log;
    Texture2D* white = CreateObjectFromCode<Texture2D>();
    white->InitTexture(1, 1, kTextureFormatRGBA32);
    white->SetPixel(0, 0, 0, ColorRGBAf(1.0F, 1.0F, 1.0F, 1.0F));
    white->UpdateImageData();
    RenderTexture* target = CreateObjectFromCode<RenderTexture>();
    target->SetWidth(4);
    target->SetHeight(4);
    // Source (0.8, 0.2, 0.6) at alpha 0.5 over (0.4, 0.4, 0.4).
    const ColorRGBA32 vertexColor(204, 51, 153, 128);
    const float grey[4] = {0.4F, 0.4F, 0.4F, 1.0F};
    struct Case
    {
        const char* shader;
        ColorRGBA32 expected;
    };
    // With source S, its alpha a and target D, the red values are S = 0.8, a = 0.5, D = 0.4. Add
    // gives S * a + D = 0.8, or 204. Alpha Blend and VertexLit Blended give S * a + D * (1 - a) =
    // 0.6, or 153. AddMultiply and Premultiply Blend give S + D * (1 - a) = 1, or 255. AddSmooth
    // gives S + D * (1 - S) = 0.88, or 224. Multiply gives S * D = 0.32, or 82, and MultiplyDouble
    // twice that, 163.
    const Case cases[] = {
        {"Particle Add.shader", ColorRGBA32(204, 128, 179, 255)},
        {"Particle Alpha Blend.shader", ColorRGBA32(153, 77, 128, 255)},
        {"Particle AddMultiply.shader", ColorRGBA32(255, 102, 204, 255)},
        {"Particle AddSmooth.shader", ColorRGBA32(224, 133, 194, 255)},
        {"Particle Multiply.shader", ColorRGBA32(82, 20, 61, 255)},
        {"Particle MultiplyDouble.shader", ColorRGBA32(163, 41, 122, 255)},
        {"Particle Premultiply Blend.shader", ColorRGBA32(255, 102, 204, 255)},
        {"Particle VertexLit Blended.shader", ColorRGBA32(153, 77, 128, 255)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.shader);
        Shader* shader = GetBuiltinResource<Shader>(c.shader);
        ASSERT_NE(shader, nullptr);
        Vektu::Material* material = Vektu::Material::CreateMaterial(*shader, 0);
        material->SetTexture(FastPropertyName("_MainTex"), white);
        RenderTexture::SetActive(target);
        GfxDevice& device = GetGfxDevice();
        // Every blend reads the target, so each shader must start from fresh grey.
        device.Clear(kGfxClearAll, grey, 1.0F, 0);
        LoadPixelMatrix(Rectf(0.0F, 0.0F, 4.0F, 4.0F), device, true, false);
        // The pass sets the blend and texture stages for what is drawn next, so it precedes the
        // quad.
        ASSERT_NE(material->SetPass(0), nullptr);
        device.ImmediateBegin(kPrimitiveQuads);
        // In immediate mode the colour stays current, so setting it once covers all four vertices.
        device.ImmediateColor(vertexColor.r / 255.0F, vertexColor.g / 255.0F,
                              vertexColor.b / 255.0F, vertexColor.a / 255.0F);
        // The quad fills the rows 0 and 1 of four. Pixel (1, 1) therefore shows the blend, while
        // (1, 3) must still be the clear colour, 0.4 * 255 = 102.
        const float corners[4][2] = {{0.0F, 0.0F}, {0.0F, 2.0F}, {4.0F, 2.0F}, {4.0F, 0.0F}};
        for (const auto& corner : corners)
        {
            // A vertex takes the texture coordinate that is current when it is issued, so the
            // coordinate is set first. Dividing by the quad's size, 4 by 2, brings it to the range
            // 0 to 1.
            device.ImmediateTexCoordAll(corner[0] / 4.0F, corner[1] / 2.0F, 0.0F);
            device.ImmediateVertex(corner[0], corner[1], 0.0F);
        }
        device.ImmediateEnd();
        RenderTexture::SetActive(nullptr);

        const ColorRGBA32 drawn = ReadRenderTexturePixel(target, 1, 1);
        const ColorRGBA32 untouched = ReadRenderTexturePixel(target, 1, 3);
        // The colour mask keeps the target's alpha.
        EXPECT_TRUE(PixelNear(drawn, c.expected, 4))
            << int(drawn.r) << " " << int(drawn.g) << " " << int(drawn.b) << " " << int(drawn.a);
        EXPECT_TRUE(PixelNear(untouched, ColorRGBA32(102, 102, 102, 255), 2));
        DestroySingleObject(material);
    }
    // Leaving off the first letter matches both "Error" and "error".
    EXPECT_FALSE(log.Contains("rror")) << log.Console();
    DestroySingleObject(white);
    DestroySingleObject(target);
}

using BuiltinFontTest = BuiltinShadersTest;

// The brightest red of a rectangle of pixels, x0 to x1 and y0 to y1 inclusive.
uint8_t Brightest(RenderTexture* target, int x0, int y0, int x1, int y1)
{
    // This is also the result for an empty rectangle, where x1 is below x0 or y1 below y0, so a
    // check for black needs bounds that hold at least one pixel.
    uint8_t brightest = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            brightest = std::max(brightest, ReadRenderTexturePixel(target, x, y).r);
    return brightest;
}

TEST_F(BuiltinFontTest, TheBuiltinFontDrawsItsGlyphsWhereTheTextMeshPutsThem)
{
    LogCapture log;
    Font* font = GetBuiltinFont();
    ASSERT_NE(font, nullptr);
    EXPECT_STREQ(font->GetName(), "Arial");
    EXPECT_TRUE(font->HasCharacter('A'));
    EXPECT_FALSE(font->HasCharacter(0x4E00));
    Vektu::Material* material = font->GetMaterial();
    ASSERT_NE(material, nullptr);

    // A character size of 10 draws the table font's pixels at one unit each.
    TextMesh* text = CreateObjectFromCode<TextMesh>();
    text->SetCharacterSize(10.0F);
    text->SetText("Hi");
    Mesh& mesh = text->GetMesh();
    // Two letters of four corners each; the corner loop below depends on this count.
    ASSERT_EQ(mesh.GetVertexCount(), 8U);
    RenderTexture* target = CreateObjectFromCode<RenderTexture>();
    target->SetWidth(32);
    target->SetHeight(32);
    RenderTexture::SetActive(target);
    const float black[4] = {0.0F, 0.0F, 0.0F, 1.0F};
    GetGfxDevice().Clear(kGfxClearAll, black, 1.0F, 0);
    LoadPixelMatrix(Rectf(0.0F, 0.0F, 32.0F, 32.0F), GetGfxDevice(), true, false);
    // The mesh's vertices are relative to the text's own origin. The same offset goes into the
    // world matrix for drawing and is added to the corners below, so both speak of the same
    // pixels.
    const Vector3f origin(4.0F, 28.0F, 0.0F);
    Matrix4x4f world;
    world.SetTranslate(origin);
    GetGfxDevice().SetWorldMatrix(world.GetPtr());
    // The returned assignments tell DrawMeshRaw which mesh channels the pass wants.
    const ShadeForm::ChannelAssigns* channels = material->SetPass(0);
    ASSERT_NE(channels, nullptr);
    DrawUtil::DrawMeshRaw(*channels, mesh, 0);
    RenderTexture::SetActive(nullptr);

    // Each glyph's quad, in pixels: the lowest and highest corner.
    StrideIterator<Vector3f> corner = mesh.GetChannelBegin<Vector3f>(kShaderChannelVertex);
    Vector3f low[2];
    Vector3f high[2];
    for (int glyph = 0; glyph < 2; ++glyph)
    {
        // Seeding both bounds with the glyph's first corner avoids an artificial start value. The
        // iterator is not reset between glyphs: the first takes vertices 0 to 3, the second 4 to
        // 7.
        low[glyph] = high[glyph] = *corner + origin;
        for (int i = 0; i < 4; ++i, ++corner)
        {
            low[glyph] = min(low[glyph], *corner + origin);
            high[glyph] = max(high[glyph], *corner + origin);
        }
        // The high corner is the quad's outer edge, one past its last pixel, so a quad from 4 to
        // 10 covers the pixels 4 to 9.
        EXPECT_GT(Brightest(target, static_cast<int>(low[glyph].x), static_cast<int>(low[glyph].y),
                            static_cast<int>(high[glyph].x) - 1,
                            static_cast<int>(high[glyph].y) - 1),
                  200)
            << "glyph " << glyph;
    }
    // The clear colour between the letters and around them.
    ASSERT_LT(high[0].x + 1.0F, low[1].x) << "H and i stand apart";
    // The assertion above keeps this gap open: with H ending at 10 and i starting at 12, column 11
    // is examined.
    EXPECT_EQ(Brightest(target, static_cast<int>(high[0].x) + 1, static_cast<int>(low[0].y),
                        static_cast<int>(low[1].x) - 1, static_cast<int>(high[0].y) - 1),
              0);
    // The whole width is searched below the letters, stopping short of their lowest row.
    EXPECT_EQ(Brightest(target, 0, 0, 31, static_cast<int>(low[0].y) - 2), 0);
    EXPECT_EQ(Brightest(target, static_cast<int>(high[1].x) + 1, 0, 31, 31), 0);
    EXPECT_FALSE(log.Contains("rror")) << log.Console();
    DestroySingleObject(text);
    DestroySingleObject(target);
}
} // namespace
