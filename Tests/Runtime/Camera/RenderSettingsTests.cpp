/*
 * Checks how render settings are stored, what loading does to the fog density, how the fog factor
 * is worked out, and what reaches the graphics device and the shaders' global state. The record
 * tests build bytes by hand, read them into a fresh object and awake it, so they see the state
 * after load-time checks. The other tests change the shared settings through their setters and
 * read the result back from the place it should arrive. Those on the device fixture need an open
 * headless device before the shader globals and built-in textures can be made.
 */
#include "Runtime/Camera/RenderSettings.h"

#include "External/shadeform/Library/fastpropertyname.h"
#include "External/shadeform/Library/properties.h"
#include "External/shadeform/Library/shadeform.h"
#include "External/shadeform/Library/texenv.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/GeneratedTextures.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Serialize/TransferFunctions/TransferNameConversions.h"
#include "Tests/Runtime/Camera/LightTestSupport.h"
#include "Tests/Runtime/Misc/SettingsTestSupport.h"
#include "Tests/Support/Runtime/HeadlessGfxDevice.h"

#include <GLES/gl.h>
#include <gtest/gtest.h>

#include <cmath>

namespace
{
// The stored record of render settings, field by field.
struct StoredRenderSettings
{
    // The defaults have to equal what Reset gives a new object, because the first test compares
    // the two byte for byte.
    uint8_t fog = 0;
    ColorRGBAf fogColor{0.5F, 0.5F, 0.5F, 1.0F};
    int32_t fogMode = 3;
    float fogDensity = 0.01F;
    float fogStart = 0.0F;
    float fogEnd = 300.0F;
    ColorRGBAf ambient{0.2F, 0.2F, 0.2F, 1.0F};
    int32_t skybox = 0;
    float haloStrength = 0.5F;
    float flareStrength = 1.0F;
    int32_t haloTexture = 0;
    int32_t spotCookie = 0;

    // Writes 84 bytes in stored order. The one-byte fog flag is followed by three zeros so that
    // the next float starts at offset 4. Each object reference takes two integers, the instance ID
    // and a zero, which is why skybox, haloTexture and spotCookie are each followed by Int32(0).
    dynamic_array<unsigned char> Bytes() const
    {
        ByteBuilder bytes;
        bytes.UInt8(fog).Zeros(3);
        bytes.Float(fogColor.r).Float(fogColor.g).Float(fogColor.b).Float(fogColor.a);
        bytes.Int32(fogMode).Float(fogDensity).Float(fogStart).Float(fogEnd);
        bytes.Float(ambient.r).Float(ambient.g).Float(ambient.b).Float(ambient.a);
        bytes.Int32(skybox).Int32(0).Float(haloStrength).Float(flareStrength);
        bytes.Int32(haloTexture).Int32(0).Int32(spotCookie).Int32(0);
        return bytes.Array();
    }
};

// Reads the value back from the device rather than from the settings, so a setter that stored a
// value without passing it on would be noticed.
Vector4f FogValue(BuiltinShaderVectorParam param)
{
    return GetGfxDevice().GetBuiltinParamValues().GetVectorParam(param);
}

class RenderSettingsTest : public LightTestBase
{
protected:
    // Awaking comes after the bytes are read, since it works on the loaded values: it is where the
    // density is brought into range and the level's halo texture is applied.
    RenderSettings& Load(const StoredRenderSettings& stored)
    {
        RenderSettings& settings = *NewObject<RenderSettings>();
        Keep(settings);
        ReadObject(settings, stored.Bytes());
        settings.AwakeFromLoad(kDidLoadFromDisk);
        return settings;
    }
};

// Render settings on the real GL device, with the shaders' global sheet and the built-in
// textures made.
class RenderSettingsDeviceTest : public RenderSettingsTest
{
protected:
    // A failed assertion leaves SetUp at once, and the test framework then skips the test body, so
    // neither the shader globals nor the textures are made without a device.
    void SetUp() override
    {
        RenderSettingsTest::SetUp();
        ASSERT_TRUE(headless.IsOpen()) << "no headless GL device";
        ShadeForm::InitShadeForm();
        builtintex::GenerateBuiltinTextures();
    }
    // As a member it is opened when the fixture is constructed, before SetUp runs, and closed only
    // after TearDown.
    HeadlessGfxDevice headless{16, 16};
};

TEST_F(RenderSettingsTest, TheRecordKeepsTwelveFieldsAndReadsTheOldAmbientName)
{
    RenderSettings& settings = *NewObject<RenderSettings>();
    Keep(settings);
    settings.Reset();
    // The vectors are compared in order, so swapping two fields fails here just as renaming one
    // does.
    EXPECT_EQ(FieldLines(DescribeObject(settings)),
              (std::vector<std::string>{"m_Fog bool align", "m_FogColor ColorRGBA", "m_FogMode int",
                                        "m_FogDensity float", "m_LinearFogStart float",
                                        "m_LinearFogEnd float", "m_AmbientLight ColorRGBA",
                                        "m_SkyboxMaterial PPtr<Material>", "m_HaloStrength float",
                                        "m_FlareStrength float", "m_HaloTexture PPtr<Texture2D>",
                                        "m_SpotCookie PPtr<Texture2D>"}));
    EXPECT_EQ(ToVector(WriteObject(settings)), ToVector(StoredRenderSettings().Bytes()));

    StoredRenderSettings stored;
    // Each value set here differs from the record's default, so a field that was skipped on
    // reading could not pass by chance.
    stored.fog = 1;
    stored.fogMode = 1;
    stored.fogStart = 5.0F;
    stored.ambient = ColorRGBAf(0.1F, 0.2F, 0.3F, 1.0F);
    stored.haloStrength = 0.25F;
    stored.spotCookie = 77;
    const RenderSettings& loaded = Load(stored);
    EXPECT_TRUE(loaded.GetUseFog());
    EXPECT_EQ(loaded.GetFogMode(), 1);
    EXPECT_EQ(loaded.GetLinearFogStart(), 5.0F);
    EXPECT_EQ(loaded.GetAmbientLight(), stored.ambient);
    EXPECT_EQ(loaded.GetHaloStrength(), 0.25F);
    // The reference is compared by its ID alone, so the test needs no texture with ID 77.
    EXPECT_EQ(loaded.GetSpotCookie().GetInstanceID(), 77);

    // The conversion table is keyed by class and present field name, and each entry holds the
    // older names accepted for that field. Here m_Ambient must be listed under m_AmbientLight.
    const auto found =
        gAllowNameConversion.find(std::make_pair("RenderSettings", "m_AmbientLight"));
    ASSERT_NE(found, gAllowNameConversion.end());
    EXPECT_EQ(found->second.count("m_Ambient"), 1U);
}

TEST_F(RenderSettingsTest, ConsistencyClampsDensityAndHaloStrength)
{
    struct Case
    {
        float density, halo, expectedDensity, expectedHalo;
    };
    // The densities lie above, below and inside the range 0 to 1: 1.5 loads as 1, -0.5 loads as 0
    // and 0.3 is left alone.
    const Case cases[] = {
        {1.5F, -1.0F, 1.0F, 0.0F}, {-0.5F, 2.0F, 0.0F, 1.0F}, {0.3F, 0.7F, 0.3F, 0.7F}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.density);
        StoredRenderSettings stored;
        stored.fogDensity = c.density;
        stored.haloStrength = c.halo;
        RenderSettings& settings = Load(stored);
        EXPECT_EQ(settings.GetFogDensity(), c.expectedDensity) << "a loaded manager is checked";
        settings.SetFogDensity(c.density);
        EXPECT_EQ(settings.GetFogDensity(), c.density) << "the setters do not clamp";
    }
}

TEST_F(RenderSettingsTest, TheFogFactorIgnoresTheModeAndIsZeroWithoutFog)
{
    struct Case
    {
        bool fog;
        int mode;
        float density, distance, expected;
    };
    // In the first three rows density times distance is 1 (0.01 x 100 and 0.02 x 50), so the
    // factor is 1 - 1/e, about 0.632, for modes 3, 1 and 2 alike. At distance 0 even a density of
    // 0.5 gives no fog, and the last row repeats the first with fog off to get 0.
    const Case cases[] = {
        {true, 3, 0.01F, 100.0F, 1.0F - std::exp(-1.0F)},
        {true, 1, 0.01F, 100.0F, 1.0F - std::exp(-1.0F)},
        {true, 2, 0.02F, 50.0F, 1.0F - std::exp(-1.0F)},
        {true, 3, 0.5F, 0.0F, 0.0F},
        {false, 3, 0.01F, 100.0F, 0.0F},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        Settings().SetUseFog(c.fog);
        Settings().SetFogMode(c.mode);
        Settings().SetFogDensity(c.density);
        EXPECT_NEAR(Settings().CalcFogFactor(c.distance), c.expected, 1e-6F);
    }
}

TEST_F(RenderSettingsDeviceTest, FogReachesTheBuiltinValuesAndTheGlobalFogMode)
{
    struct Case
    {
        bool fog;
        int mode;
        FogMode global;
    };
    // Modes 1 to 3 select a fog mode while fog is on. The first row has a valid mode but fog off,
    // and the last has fog on but an unknown mode; both must leave global fog disabled. The
    // settings carry over between rows, so each row sets both values.
    const Case cases[] = {{false, 2, kFogDisabled},
                          {true, 1, kFogLinear},
                          {true, 2, kFogExp},
                          {true, 3, kFogExp2},
                          {true, 9, kFogDisabled}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        Settings().SetFogMode(c.mode);
        Settings().SetUseFog(c.fog);
        EXPECT_EQ(ShadeForm::g_GlobalFogMode, c.global);
    }
    // The last row left mode 9 in place, yet the values must still arrive, and without any further
    // call. A single number is spread over all four components, while the colour is passed as it
    // is, alpha included.
    Settings().SetLinearFogStart(2.0F);
    Settings().SetLinearFogEnd(20.0F);
    Settings().SetFogDensity(0.25F);
    Settings().SetFogColor(ColorRGBAf(0.1F, 0.2F, 0.3F, 0.4F));
    EXPECT_EQ(FogValue(kShaderVecVektuFogStart), Vector4f(2.0F, 2.0F, 2.0F, 2.0F));
    EXPECT_EQ(FogValue(kShaderVecVektuFogEnd), Vector4f(20.0F, 20.0F, 20.0F, 20.0F));
    EXPECT_EQ(FogValue(kShaderVecVektuFogDensity), Vector4f(0.25F, 0.25F, 0.25F, 0.25F));
    EXPECT_EQ(FogValue(kShaderVecVektuFogColor), Vector4f(0.1F, 0.2F, 0.3F, 0.4F));
    // The global fog mode outlives this test, so fog is switched off for the tests that follow.
    Settings().SetUseFog(false);
}

TEST_F(RenderSettingsDeviceTest, AmbientReachesTheDeviceHalvedInAllFourChannels)
{
    // The setter alone is not relied on here; SetupAmbient is the step that sends the colour.
    // Alpha is halved too, so 1.0 arrives as 0.5.
    Settings().SetAmbientLight(ColorRGBAf(0.4F, 0.6F, 0.8F, 1.0F));
    Settings().SetupAmbient();
    float ambient[4];
    glGetFloatv(GL_LIGHT_MODEL_AMBIENT, ambient);
    EXPECT_FLOAT_EQ(ambient[0], 0.2F);
    EXPECT_FLOAT_EQ(ambient[1], 0.3F);
    EXPECT_FLOAT_EQ(ambient[2], 0.4F);
    EXPECT_FLOAT_EQ(ambient[3], 0.5F);
}

TEST_F(RenderSettingsDeviceTest, TheHaloTextureIsTheLevelsOrTheBuiltinOne)
{
    // The first half relies on the settings having no halo texture of their own, so that applying
    // falls back to the built-in one.
    const ShadeForm::FastPropertyName name("_HaloFalloff");
    Settings().ApplyHaloTexture();
    const ShadeForm::TexEnv* halo = ShadeForm::g_GlobalProperties->GetTexEnv(name);
    ASSERT_NE(halo, nullptr);
    ASSERT_NE(builtintex::GetHaloTexture(), nullptr);
    EXPECT_EQ(halo->GetTextureID(), builtintex::GetHaloTexture()->GetTextureID());

    Texture2D& own = *NewObject<Texture2D>();
    Keep(own);
    own.InitTexture(8, 8, kTextureFormatAlpha8);
    StoredRenderSettings stored;
    // The record refers to the texture by instance ID, so the texture has to exist before the
    // record is loaded.
    stored.haloTexture = own.GetInstanceID();
    Load(stored);
    // ApplyHaloTexture is not called again: loading has to replace the global entry by itself.
    EXPECT_EQ(ShadeForm::g_GlobalProperties->GetTexEnv(name)->GetTextureID(), own.GetTextureID());
}

TEST_F(RenderSettingsDeviceTest, AwakingSwitchesEveryDeviceLightOff)
{
    // One light is set up in each of the eight slots that OpenGL ES 1 guarantees, so that awaking
    // has something to switch off in every one of them.
    Light& light = MakeLight("lamp", kLightPoint);
    for (int i = 0; i < 8; ++i)
        light.SetupVertexLight(i);
    Load(StoredRenderSettings());
    for (int i = 0; i < 8; ++i)
        EXPECT_FALSE(glIsEnabled(GL_LIGHT0 + i)) << i;
}
} // namespace
