/*
 * Checks how a terrain's texture layers become the materials that draw it. The fixture makes the
 * terrain data, a test installs shader texts and sets layers, and SplatMaterials then fills a
 * table with one material for up to four layers and reports how many passes to draw. Shaders are
 * installed before the first request, because the materials find them by name. Missing shaders,
 * too many layers and destroyed terrain data are covered too, and the last test draws with the
 * built-in shader texts and reads pixels back.
 */
#include "External/shadeform/Library/intshader.h"
#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Misc/ScriptMapper.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Terrain/SplatMaterials.h"
#include "Tests/Runtime/Misc/SettingsTestSupport.h"
#include "Tests/Runtime/Shaders/ShaderAssetTestSupport.h"
#include "Tests/Runtime/Terrain/TerrainTestSupport.h"
#include "Tests/Support/Core/LogCapture.h"
#include "Tests/Support/Core/TestFolders.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace
{
const char kFirstPass[] = "Hidden/TerrainEngine/Splatmap/Lightmap-FirstPass";
const char kAddPass[] = "Hidden/TerrainEngine/Splatmap/Lightmap-AddPass";

// Builds a small shader with a control map and four layer slots. The count ends up in the
// SplatCount tag of the sub-shader, which a test can vary to make the two pass shaders disagree.
// The pass itself samples only _Splat0, which is enough where a test reads material properties and
// draws nothing.
std::string SplatShader(const char* name, const char* splatCount)
{
    return std::string("Shader \"") + name +
           "\" { Properties { _Control (\"C\", 2D) = \"red\" {} _Splat0 (\"0\", 2D) = \"white\" "
           "{} _Splat1 (\"1\", 2D) = \"white\" {} _Splat2 (\"2\", 2D) = \"white\" {} _Splat3 "
           "(\"3\", 2D) = \"white\" {} } SubShader { Tags { \"SplatCount\" = \"" +
           splatCount + "\" } Pass { SetTexture [_Splat0] { Combine texture } } } }";
}

const char kDiffuse[] = "Shader \"Diffuse\" { Properties { _MainTex (\"Base\", 2D) = \"white\" "
                        "{} } SubShader { Pass { SetTexture [_MainTex] { Combine texture } } } }";

// Counts messages, not occurrences: a message that holds the text twice still adds one.
int Count(LogCapture& log, const std::string& text)
{
    int count = 0;
    for (const LogCapture::Message& message : log.Messages())
        count += message.text.find(text) != std::string::npos ? 1 : 0;
    return count;
}

ShadeForm::FastPropertyName Property(const char* name)
{
    return ShadeForm::FastPropertyName(name);
}

// The fixture owns the terrain and the objects listed in m_Objects. The SplatMaterials objects are
// locals of the tests, so they are gone before TearDown destroys the terrain they refer to.
class SplatMaterialsTest : public ShaderAssetTest
{
protected:
    void SetUp() override
    {
        ShaderAssetTest::SetUp();
        m_Terrain = NewTerrainData();
        // The width of 600 and the length of 300 differ, so the tiling test notices if the two
        // axes are swapped.
        m_Terrain->GetHeightmap().SetResolution(33);
        m_Terrain->GetHeightmap().SetSize(Vector3f(600.0F, 10.0F, 300.0F));
    }
    void TearDown() override
    {
        // The context drops the script mapper first, so it does not point at an object that the
        // loop below destroys.
        SetManagerPtrInContext(ManagerContext::kScriptMapper, nullptr);
        // A test that destroys the terrain itself sets m_Terrain to null, so this call gets null
        // and not a stale pointer.
        DestroySingleObject(m_Terrain);
        for (int instanceID : m_Objects)
            DestroySingleObject(Object::IDToPointer(instanceID));
        ShaderAssetTest::TearDown();
    }

    void Shaders(const std::vector<std::string>& texts) { InstallShaderMap(texts, &m_Objects); }
    void AllShaders()
    {
        Shaders({kDiffuse, SplatShader(kFirstPass, "4"), SplatShader(kAddPass, "4")});
    }
    // Makes a 4 x 4 texture without mip maps, 16 pixels in all, which is the number the rendering
    // test fills. It is listed for destruction at once, so callers do not free it.
    Texture2D* Texture()
    {
        Texture2D* texture = CreateObjectFromCode<Texture2D>();
        texture->InitTexture(4, 4, kTextureFormatRGBA32, kTextureInitNoMipMap, 1);
        m_Objects.push_back(texture->GetInstanceID());
        return texture;
    }
    // Replaces the terrain's layers with the given number of new ones. Each layer gets a texture
    // of its own, so comparing pointers tells which layer landed in which slot; the result is in
    // layer order.
    std::vector<Texture2D*> SetLayers(int count)
    {
        std::vector<Texture2D*> textures;
        std::vector<SplatPrototype> layers(static_cast<size_t>(count));
        for (SplatPrototype& layer : layers)
        {
            textures.push_back(Texture());
            layer.texture = textures.back();
        }
        m_Terrain->GetSplatDatabase().SetSplatPrototypes(layers);
        return textures;
    }

    TerrainData* m_Terrain = nullptr;
    std::vector<int> m_Objects;
};

// Layer i belongs to slot i % 4 of pass i / 4. Six layers therefore fill the four slots of the
// first pass and two slots of the second: layer 5 is _Splat1 of pass 1.
TEST_F(SplatMaterialsTest, SixLayersTakeTwoPassesOfTheirShadersAndQueues)
{
    AllShaders();
    const std::vector<Texture2D*> layers = SetLayers(6);
    SplatMaterials materials((PPtr<TerrainData>(m_Terrain)));
    int passCount = 0;
    Vektu::Material** table = materials.GetMaterials(passCount);
    ASSERT_EQ(passCount, 2);
    const SplatDatabase& splats = m_Terrain->GetSplatDatabase();
    EXPECT_STREQ(table[0]->GetShader()->GetName(), kFirstPass);
    EXPECT_STREQ(table[1]->GetShader()->GetName(), kAddPass);
    // Entries past the reported count stay null.
    EXPECT_EQ(table[2], nullptr);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(table[0]->GetTexture(Property(("_Splat" + std::to_string(i)).c_str())),
                  layers[size_t(i)]);
    // An alpha texture holds the weights of four layers, so each pass reads the one with its own
    // index.
    EXPECT_EQ(table[0]->GetTexture(Property("_Control")), splats.GetAlphaTexture(0));
    EXPECT_EQ(table[1]->GetTexture(Property("_Control")), splats.GetAlphaTexture(1));
    EXPECT_EQ(table[1]->GetTexture(Property("_Splat0")), layers[4]);
    EXPECT_EQ(table[1]->GetTexture(Property("_Splat1")), layers[5]);
    // Slots without a layer are null, so the second pass shows no texture from the first.
    EXPECT_EQ(table[1]->GetTexture(Property("_Splat2")), nullptr);
    EXPECT_EQ(table[1]->GetTexture(Property("_Splat3")), nullptr);
    // Pass p draws at its shader's queue plus p, set explicitly.
    const int queue = table[0]->GetShader()->GetShadeFormShader()->GetRenderQueue();
    EXPECT_EQ(table[0]->GetRenderQueue(), queue);
    EXPECT_EQ(table[1]->GetRenderQueue(), queue + 1);

    // Later calls keep the materials and update them.
    const std::vector<Texture2D*> fewer = SetLayers(2);
    // Kept from before the next call, to tell an updated material from a new one in the same table
    // entry.
    Vektu::Material* first = table[0];
    // The table belongs to the SplatMaterials object, and the pointer from the first call still
    // reaches the current entries.
    EXPECT_EQ(materials.GetMaterials(passCount), table);
    EXPECT_EQ(passCount, 1);
    EXPECT_EQ(table[0], first);
    EXPECT_EQ(table[0]->GetTexture(Property("_Splat1")), fewer[1]);
    EXPECT_EQ(table[0]->GetRenderQueue(), queue);

    materials.Cleanup();
    for (int p = 0; p < SplatMaterials::kMaxPasses; ++p)
        EXPECT_EQ(table[p], nullptr);
}

// The first shader declares 2 layers and the other 4. One pass is still reported, so there is a
// material to draw with, but its layer slots are left unset although the terrain has six layers.
TEST_F(SplatMaterialsTest, TheWalkStopsAtAShaderOfAnotherSplatCount)
{
    Shaders({kDiffuse, SplatShader(kFirstPass, "2"), SplatShader(kAddPass, "4")});
    const std::vector<Texture2D*> layers = SetLayers(6);
    SplatMaterials materials((PPtr<TerrainData>(m_Terrain)));
    int passCount = 0;
    Vektu::Material** table = materials.GetMaterials(passCount);
    EXPECT_EQ(passCount, 1);
    EXPECT_EQ(table[0]->GetTexture(Property("_Splat0")), nullptr);
    EXPECT_EQ(table[1], nullptr);
}

// Zero layers would divide into zero passes, yet one is reported, so a terrain that has no
// textures is still drawn.
TEST_F(SplatMaterialsTest, NoLayersDrawOnePassWithoutTextures)
{
    AllShaders();
    SplatMaterials materials((PPtr<TerrainData>(m_Terrain)));
    int passCount = 0;
    Vektu::Material** table = materials.GetMaterials(passCount);
    EXPECT_EQ(passCount, 1);
    EXPECT_EQ(table[0]->GetTexture(Property("_Control")), nullptr);
    EXPECT_EQ(table[0]->GetTexture(Property("_Splat0")), nullptr);
}

// At four layers a pass, 130 layers would need 33 passes. The limit of 32 holds 128 layers, and
// the last two are not drawn.
TEST_F(SplatMaterialsTest, MoreLayersThanThePassesHoldStopAtThirtyTwoPassesWithOneWarning)
{
    AllShaders();
    SetLayers(130);
    SplatMaterials materials((PPtr<TerrainData>(m_Terrain)));
    LogCapture log;
    int passCount = 0;
    materials.GetMaterials(passCount);
    // The second call meets the same excess of layers and adds no second warning.
    materials.GetMaterials(passCount);
    EXPECT_EQ(passCount, 32);
    EXPECT_EQ(Count(log, "only the first 128 are drawn"), 1) << log.Console();
}

// The scale is how often a tile fits the terrain: 600 / 15 = 40 along x and 300 / 15 = 20 along z.
// The offset is counted in tiles, so 3 units become 3 / 15 = 0.2.
TEST_F(SplatMaterialsTest, ALayerTilesAcrossTheTerrainSize)
{
    AllShaders();
    std::vector<SplatPrototype> layers(1);
    layers[0].texture = Texture();
    layers[0].tileSize = Vector2f(15.0F, 15.0F);
    layers[0].tileOffset = Vector2f(3.0F, 0.0F);
    m_Terrain->GetSplatDatabase().SetSplatPrototypes(layers);
    SplatMaterials materials((PPtr<TerrainData>(m_Terrain)));
    Vektu::Material* material = Vektu::Material::CreateMaterial(*Shader::GetDefault(), 0);
    // SetupSplat is given a material made here and not one of the table, so the test has to list
    // it for destruction.
    m_Objects.push_back(material->GetInstanceID());
    materials.SetupSplat(*material, "_Splat0", 0);
    EXPECT_FLOAT_EQ(material->GetTextureScale(Property("_Splat0")).x, 40.0F);
    EXPECT_FLOAT_EQ(material->GetTextureScale(Property("_Splat0")).y, 20.0F);
    EXPECT_FLOAT_EQ(material->GetTextureOffset(Property("_Splat0")).x, 0.2F);
    EXPECT_FLOAT_EQ(material->GetTextureOffset(Property("_Splat0")).y, 0.0F);
}

// The base material is kept between calls for as long as its _MainTex is the base map. Once that
// no longer holds, the next call destroys the material and makes another.
TEST_F(SplatMaterialsTest, TheBaseMaterialShowsTheBaseMapAndIsRemadeWithoutIt)
{
    AllShaders();
    SetLayers(1);
    SplatMaterials materials((PPtr<TerrainData>(m_Terrain)));
    Vektu::Material* base = materials.GetSplatBaseMaterial();
    ASSERT_NE(base, nullptr);
    EXPECT_STREQ(base->GetShader()->GetName(), "Diffuse");
    EXPECT_EQ(base->GetHideFlags(), 13);
    EXPECT_EQ(base->GetTexture(Property("_MainTex")), m_Terrain->GetSplatDatabase().GetBasemap());
    EXPECT_EQ(materials.GetSplatBaseMaterial(), base);
    // The ID is read while the material is alive, because the pointer may not be used after the
    // next request has destroyed it.
    const int oldID = base->GetInstanceID();
    base->SetTexture(Property("_MainTex"), nullptr);
    Vektu::Material* remade = materials.GetSplatBaseMaterial();
    EXPECT_EQ(Object::IDToPointer(oldID), nullptr);
    EXPECT_EQ(remade->GetTexture(Property("_MainTex")), m_Terrain->GetSplatDatabase().GetBasemap());
}

// With only the base shader installed, the first entry of the table draws with that shader in
// place of the first-pass one.
TEST_F(SplatMaterialsTest, MissingPassShadersFallBackToTheBaseShaderWithAnError)
{
    Shaders({kDiffuse});
    SetLayers(1);
    SplatMaterials materials((PPtr<TerrainData>(m_Terrain)));
    LogCapture log;
    int passCount = 0;
    Vektu::Material** table = materials.GetMaterials(passCount);
    EXPECT_TRUE(log.Contains("The terrain shader \"Hidden/TerrainEngine/Splatmap/"
                             "Lightmap-FirstPass\" is missing"))
        << log.Console();
    EXPECT_STREQ(table[0]->GetShader()->GetName(), "Diffuse");
    // The base shader was found, so the look-up is not repeated.
    materials.GetMaterials(passCount);
    // The two messages are one for each pass shader, both from the first call.
    EXPECT_EQ(Count(log, "is missing"), 2) << log.Console();
}

// Here the base shader is absent as well, so finding it cannot be what ends the look-up. Three
// frames still give just one message for each of the two pass shaders.
TEST_F(SplatMaterialsTest, WithoutAnyShaderTheMissingPassShadersAreReportedOnce)
{
    Shaders({});
    SetLayers(1);
    SplatMaterials materials((PPtr<TerrainData>(m_Terrain)));
    LogCapture log;
    int passCount = 0;
    for (int frame = 0; frame < 3; ++frame)
        materials.GetMaterials(passCount);
    EXPECT_EQ(Count(log, "is missing"), 2) << log.Console();
}

// Without a _MainTex property the material reports a null texture on each request, which looks
// like a lost base map. It must not count as one, or the material would be destroyed and remade on
// every call.
TEST_F(SplatMaterialsTest, ABaseShaderWithoutAMainTextureKeepsItsMaterial)
{
    Shaders({"Shader \"Diffuse\" { SubShader { Pass { Color (1, 1, 1, 1) } } }"});
    SetLayers(1);
    SplatMaterials materials((PPtr<TerrainData>(m_Terrain)));
    Vektu::Material* base = materials.GetSplatBaseMaterial();
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->GetTexture(Property("_MainTex")), nullptr);
    // By ID: a remade material may take the freed one's address.
    const int id = base->GetInstanceID();
    EXPECT_EQ(materials.GetSplatBaseMaterial()->GetInstanceID(), id);
}

TEST_F(SplatMaterialsTest, GoneTerrainDataDrawsNothing)
{
    AllShaders();
    SplatMaterials materials((PPtr<TerrainData>(m_Terrain)));
    DestroySingleObject(m_Terrain);
    m_Terrain = nullptr;
    // Starts at a value other than the expected 0, to show that the count is written even when
    // there is nothing to draw.
    int passCount = 7;
    materials.GetMaterials(passCount);
    EXPECT_EQ(passCount, 0);
    EXPECT_EQ(materials.GetSplatBaseMaterial(), nullptr);
}
} // namespace

namespace
{
// The first-pass shader's passes over a quad, the layers split down the middle by the control
// map: each half shows its own layer's colour.
TEST_F(SplatMaterialsTest, TheFirstPassShowsEachLayerWhereItsChannelIsSet)
{
    Shaders({kDiffuse, ReadBuiltinShaderText("TerrainSplat-FirstPass.shadeform"),
             ReadBuiltinShaderText("TerrainSplat-AddPass.shadeform")});
    // Makes a texture of a single colour. UpdateImageData follows SetPixels32, so that the pixels
    // reach the texture the device samples.
    auto solid = [&](ColorRGBA32 color)
    {
        Texture2D* texture = Texture();
        std::vector<ColorRGBA32> pixels(16, color);
        texture->SetPixels32(0, pixels.data());
        texture->UpdateImageData();
        return texture;
    };
    std::vector<SplatPrototype> layers(2);
    layers[0].texture = solid(ColorRGBA32(200, 40, 40, 255));
    layers[1].texture = solid(ColorRGBA32(40, 40, 200, 255));
    SplatDatabase& splats = m_Terrain->GetSplatDatabase();
    splats.SetAlphamapResolution(16);
    splats.SetSplatPrototypes(layers);
    // The weights of a cell lie side by side, one for each layer, at (j * 16 + i) * 2 + layer.
    // Cell i = 3, j = 1 sets index 38 for layer 0, and cell i = 8, j = 1 sets index 49 for layer
    // 1. The two weights of a cell add up to 1.
    std::vector<float> weights(16 * 16 * 2);
    for (int j = 0; j < 16; ++j)
        for (int i = 0; i < 16; ++i)
            weights[size_t(j * 16 + i) * 2 + (i < 8 ? 0 : 1)] = 1.0F;
    splats.SetAlphamaps(0, 0, 16, 16, weights.data());
    SplatMaterials materials((PPtr<TerrainData>(m_Terrain)));
    int passCount = 0;
    Vektu::Material* material = materials.GetMaterials(passCount)[0];
    ASSERT_EQ(passCount, 1);
    ASSERT_TRUE(material->GetShader()->IsSupported());
    // These are the passes inside the one material's shader, not the count of materials checked
    // above; the loop below draws the quad once for each.
    EXPECT_EQ(material->GetPassCount(), 4);
    const float black[4] = {0.0F, 0.0F, 0.0F, 1.0F};
    device().Clear(kGfxClearColor | kGfxClearDepth, black, 1.0F, 0);
    for (int pass = 0; pass < material->GetPassCount(); ++pass)
    {
        material->SetPass(pass);
        // A corner serves as texture coordinate and, times kSize, as position. The left half of
        // the image thus shows u below 0.5, the cells with i < 8.
        const float corners[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        device().ImmediateBegin(kPrimitiveQuads);
        for (const auto& corner : corners)
        {
            device().ImmediateTexCoordAll(corner[0], corner[1], 0);
            device().ImmediateVertex(corner[0] * kSize, corner[1] * kSize, 0.0F);
        }
        device().ImmediateEnd();
    }
    // Both points lie a quarter of the width from the seam in the middle, where filtering of the
    // control map mixes the two layers.
    const ColorRGBA32 left = headless.ReadPixel(kSize / 4, kSize / 2);
    const ColorRGBA32 right = headless.ReadPixel(3 * kSize / 4, kSize / 2);
    // Lit, so only the layers' balance of channels is fixed.
    EXPECT_GT(left.r, 2 * left.b) << int(left.r) << " " << int(left.g) << " " << int(left.b);
    EXPECT_GT(right.b, 2 * right.r) << int(right.r) << " " << int(right.g) << " " << int(right.b);
    // The ratio alone would accept a nearly black pixel such as red 1 and blue 0, so a least
    // brightness is asked for too.
    EXPECT_GT(left.r, 20);
    EXPECT_GT(right.b, 20);
}
} // namespace
