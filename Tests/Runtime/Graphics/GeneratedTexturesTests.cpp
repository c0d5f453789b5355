/*
 * Generates the built-in textures once on a headless device and checks what shaders and callers
 * get from them: the names bound in the device's parameter table, the stored texels, the defaults
 * for each dimension and the colour that an unset slot draws. The tests share one static device,
 * because the textures belong to its context and a second generating call adds none. The suite
 * therefore sets up in a fixed order, object model, device, ShadeForm and then textures, and the
 * device is deleted after ShadeForm is cleaned up.
 */
#include "External/shadeform/Library/fastpropertyname.h"
#include "External/shadeform/Library/shadeform.h"
#include "External/shadeform/Library/texenv.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/Graphics/GeneratedTextures.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Tests/Support/Runtime/HeadlessGfxDevice.h"
#include "Tests/Support/Runtime/ObjectModelForTests.h"

#include <cmath>
#include <gtest/gtest.h>
#include <set>

namespace
{
// The built-in textures live for the process, in the context they were made in: one device for
// the whole suite.
class BuiltinTexturesTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        InitializeObjectModelForTests();
        s_Device = new HeadlessGfxDevice(64, 64);
        ShadeForm::InitShadeForm();
        builtintex::GenerateBuiltinTextures();
    }

    static void TearDownTestSuite()
    {
        ShadeForm::CleanupShadeForm();
        delete s_Device;
        s_Device = nullptr;
    }

    // A fatal failure here makes googletest skip the test's body, so nothing is drawn or read on a
    // device that did not open.
    void SetUp() override { ASSERT_TRUE(s_Device->IsOpen()); }

    static BuiltinShaderParamValues& Builtins()
    {
        return s_Device->GetDevice().GetBuiltinParamValues();
    }

    // googletest makes a new fixture object for each test and calls the suite functions without
    // one, so the shared device has to be static.
    static HeadlessGfxDevice* s_Device;
};

HeadlessGfxDevice* BuiltinTexturesTest::s_Device = nullptr;

// Looks up each binding by its two enum values. Several names share a texture: the 13 names lead
// to 7 distinct ids, since black also serves the four lightmap names, and the two spellings of
// grey and of the ramp are one texture each.
TEST_F(BuiltinTexturesTest, NamesAreBoundWithTheirTexelSizes)
{
    struct Case
    {
        // Used just to label failures; the lookup does not go through it.
        const char* name;
        BuiltinShaderTexEnvParam environment;
        BuiltinShaderVectorParam texelSize;
        float width, height;
    };
    const Case cases[] = {
        {"bump", kShaderTexEnvBump, kShaderVecBumpTexelSize, 4, 4},
        {"white", kShaderTexEnvWhite, kShaderVecWhiteTexelSize, 4, 4},
        {"black", kShaderTexEnvBlack, kShaderVecBlackTexelSize, 4, 4},
        {"lightmap", kShaderTexEnvLightmap, kShaderVecLightmapTexelSize, 4, 4},
        {"vektu_Lightmap", kShaderTexEnvVektuLightmap, kShaderVecVektuLightmapTexelSize, 4, 4},
        {"vektu_LightmapInd", kShaderTexEnvVektuLightmapInd, kShaderVecVektuLightmapIndTexelSize, 4,
         4},
        {"vektu_LightmapThird", kShaderTexEnvVektuLightmapThird,
         kShaderVecVektuLightmapThirdTexelSize, 4, 4},
        {"vektu_RandomRotation16", kShaderTexEnvVektuRandomRotation16,
         kShaderVecVektuRandomRotation16TexelSize, 16, 16},
        {"red", kShaderTexEnvRed, kShaderVecRedTexelSize, 4, 4},
        {"gray", kShaderTexEnvGray, kShaderVecGrayTexelSize, 4, 4},
        {"grey", kShaderTexEnvGrey, kShaderVecGreyTexelSize, 4, 4},
        {"grayscaleRamp", kShaderTexEnvGrayscaleRamp, kShaderVecGrayscaleRampTexelSize, 256, 2},
        {"greyscaleRamp", kShaderTexEnvGreyscaleRamp, kShaderVecGreyscaleRampTexelSize, 256, 2},
    };
    std::set<TextureID> textures;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const TextureID bound = Builtins().GetTexEnvParam(c.environment).GetTextureID();
        EXPECT_NE(bound, 0);
        textures.insert(bound);
        // A texel size holds 1 / width, 1 / height, width, height: for the 256 x 2 ramp that is
        // 1/256, 0.5, 256, 2.
        const Vector4f& texel = Builtins().GetVectorParam(c.texelSize);
        EXPECT_FLOAT_EQ(texel.x, 1.0F / c.width);
        EXPECT_FLOAT_EQ(texel.y, 1.0F / c.height);
        EXPECT_FLOAT_EQ(texel.z, c.width);
        EXPECT_FLOAT_EQ(texel.w, c.height);
    }
    // bump, white, black (with the lightmaps), rotation, red, grey, ramp.
    EXPECT_EQ(textures.size(), 7u);
    EXPECT_EQ(Builtins().GetTexEnvParam(kShaderTexEnvWhite).GetTextureID(),
              builtintex::GetWhiteTexture()->GetTextureID());
    EXPECT_EQ(Builtins().GetTexEnvParam(kShaderTexEnvVektuLightmap).GetTextureID(),
              builtintex::GetBlackTextureID());
    EXPECT_EQ(Builtins().GetTexEnvParam(kShaderTexEnvDitherMaskLOD).GetTextureID(), 0)
        << "no volume textures on this device";
}

TEST_F(BuiltinTexturesTest, GeneratedValues)
{
    const Texture2D* white = builtintex::GetWhiteTexture();
    ASSERT_NE(white, nullptr);
    EXPECT_EQ(ColorRGBA32(white->GetPixel(0, 3, 3)), ColorRGBA32(255, 255, 255, 255));

    const Texture2D* halo = builtintex::GetHaloTexture();
    ASSERT_NE(halo, nullptr);
    ASSERT_EQ(halo->GetTextureFormat(), kTextureFormatAlpha8);
    // One byte per texel in rows of 64, so texel (x, y) is at y * 64 + x. The distance d is
    // squared and measured from (32, 32) in units of 32 texels: (48, 32) gives 0.5 * 0.5 = 0.25,
    // and the value 0.5 + 0.75 * 255 = 191.75 is cut to 191. The corner (0, 0) has d = 2 and must
    // stop at 0 instead of going negative.
    const uint8_t* falloff = halo->GetRawImageData();
    EXPECT_EQ(falloff[32 * 64 + 32], 255) << "the centre";
    EXPECT_EQ(falloff[32 * 64 + 0], 0) << "d = 1 rounds (int)(0.5) to 0";
    EXPECT_EQ(falloff[0], 0);
    EXPECT_EQ(falloff[63 * 64 + 63], 0);
    EXPECT_EQ(falloff[32 * 64 + 48], static_cast<int>(0.5F + 0.75F * 255.0F)) << "d = 0.25";
    EXPECT_EQ(halo->GetSettings().m_WrapMode, kTexWrapClamp);

    // This device has no 16-bit single-channel format: the 8-bit ramp.
    const Texture2D* attenuation = builtintex::GetAttenuationTexture();
    ASSERT_NE(attenuation, nullptr);
    ASSERT_EQ(attenuation->GetTextureFormat(), kTextureFormatAlpha8);
    const uint8_t* ramp = attenuation->GetRawImageData();
    EXPECT_EQ(ramp[0], 255);
    // 255 / 13.5 is about 18.9, which is stored as 19. Index 512 of 1024 is the middle of the
    // ramp.
    EXPECT_EQ(ramp[512], 19) << "1 / 13.5 at d = 0.5";
    // The ramp may stay level from one entry to the next but never rise. The assertion ends the
    // test at the first rise, so a broken ramp doesn't report hundreds of failures.
    for (int x = 1; x < 1024; ++x)
        ASSERT_LE(ramp[x], ramp[x - 1]) << x;
}

// Each of the 16 x 16 texels holds a 2 x 2 rotation as cos, -sin, sin, cos, with -1 to 1 mapped to
// the bytes 0 to 255.
TEST_F(BuiltinTexturesTest, RandomRotationsAreUnitVectors)
{
    const TextureID id =
        Builtins().GetTexEnvParam(kShaderTexEnvVektuRandomRotation16).GetTextureID();
    const Texture2D* rotation = nullptr;
    std::vector<Object*> textures;
    // The parameter table gives just a texture id, so the object with the pixels is found by
    // comparing ids over the loaded textures.
    Object::FindObjectsOfType(ClassID(Texture2D), &textures, false);
    for (Object* object : textures)
        if (static_cast<Texture2D*>(object)->GetTextureID() == id)
            rotation = static_cast<Texture2D*>(object);
    ASSERT_NE(rotation, nullptr);
    const uint8_t* texels = rotation->GetRawImageData();
    std::set<int> distinct;
    for (int i = 0; i < 256; ++i)
    {
        const uint8_t* t = texels + i * 4;
        EXPECT_EQ(t[0], t[3]) << "cos twice";
        // Opposite values mirror around 127.5 and add up to 255, or one off once both are turned
        // into whole bytes.
        EXPECT_NEAR(t[1] + t[2], 255, 1) << "-sin and sin";
        const double c = (t[0] - 127.5) / 127.5;
        const double s = (t[2] - 127.5) / 127.5;
        // A byte can be off by up to one step, about 0.0078, in each of the two values. That moves
        // the sum of squares by about 0.022 at most, within the 0.03 allowed.
        EXPECT_NEAR(c * c + s * s, 1.0, 0.03) << i;
        distinct.insert(t[0] * 256 + t[2]);
    }
    // Some of the 256 random angles may fall on the same bytes, so a few duplicates are accepted.
    EXPECT_GT(distinct.size(), 200u);
}

// The 2D default also answers for the "any" dimension. 3D, cube and a value outside the enum give
// id 0, which callers must take as no texture.
TEST_F(BuiltinTexturesTest, DefaultsPerDimensionAndGeneratedOnce)
{
    const TextureID flat = builtintex::GetDefaultTexture(kTexDimension2D);
    EXPECT_NE(flat, 0);
    EXPECT_EQ(builtintex::GetDefaultTexture(kTexDimension3D), 0);
    EXPECT_EQ(builtintex::GetDefaultTexture(kTexDimensionCube), 0);
    EXPECT_EQ(builtintex::GetDefaultTexture(kTexDimensionAny), flat);
    EXPECT_EQ(builtintex::GetDefaultTexture(static_cast<TextureDimension>(99)), 0);

    // The suite's setup has already generated the textures, so this second call must leave the
    // number of Texture2D objects as it is.
    const int before = Object::FindAllDerivedObjects(ClassID(Texture2D), nullptr, false);
    builtintex::GenerateBuiltinTextures();
    EXPECT_EQ(Object::FindAllDerivedObjects(ClassID(Texture2D), nullptr, false), before);
}

TEST_F(BuiltinTexturesTest, AnEmptyTextureSlotSamplesTheGreyDefault)
{
    // Nothing is assigned to the slot, so PrepareData has to fill in the default texture for the
    // slot's dimension.
    ShadeForm::TexEnv slot(kTexDimension2D, kTexGenNone, ShadeForm::FastPropertyName(),
                           ShadeForm::FastPropertyName());
    ShadeForm::TexEnvData data;
    slot.PrepareData(0, nullptr, data);
    ASSERT_EQ(data.textureID, builtintex::GetDefaultTexture(kTexDimension2D));

    s_Device->SetUpPixelSpace();
    GfxDevice& device = s_Device->GetDevice();
    device.SetTexture(0, data.textureID, kTexDimension2D);
    device.ImmediateBegin(kPrimitiveQuads);
    const float corners[4][2] = {{0, 0}, {64, 0}, {64, 64}, {0, 64}};
    for (const auto& corner : corners)
    {
        // White leaves the texture's colour unchanged when the two are multiplied. Colour and
        // coordinate are set before the vertex they belong to, as in OpenGL's immediate mode.
        device.ImmediateColor(1.0F, 1.0F, 1.0F, 1.0F);
        device.ImmediateTexCoordAll(corner[0] / 64, corner[1] / 64, 0.0F);
        device.ImmediateVertex(corner[0], corner[1], 0.0F);
    }
    device.ImmediateEnd();
    EXPECT_TRUE(PixelNear(s_Device->ReadPixel(20, 40), ColorRGBA32(128, 128, 128, 128), 2));
}
} // namespace
