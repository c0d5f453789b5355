/*
 * Checks texture settings and the base texture: clamping and stored bytes, effective anisotropy,
 * the GL calls that setters cause, reloads on a new master limit, and how bound environments and
 * property sheets follow a texture. Tests of the settings alone need no device; the others share a
 * fixture that brings up a headless device and the shader library. GL effects are seen either by
 * reading a sampler parameter back or by counting the calls made within a scope. The anisotropy
 * limits, the master limit and the device capabilities are global, so what a test changes is put
 * back by the test itself or by TearDown.
 */
#include "External/shadeform/Library/fastpropertyname.h"
#include "External/shadeform/Library/properties.h"
#include "External/shadeform/Library/shadeform.h"
#include "External/shadeform/Library/texenv.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/TextureSettings.h"
#include "Tests/Runtime/Graphics/TextureTestSupport.h"
#include "Tests/Runtime/Serialize/SerializeTestSupport.h"
#include "Tests/Support/Core/LogCapture.h"
#include "Tests/Support/Runtime/GLCallCounter.h"
#include "Tests/Support/Runtime/HeadlessGfxDevice.h"
#include "Tests/Support/Runtime/ObjectModelForTests.h"

#include <GLES/gl.h>
#include <GLES/glext.h>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <vector>

namespace
{
// Textures made by a test, destroyed after it; the global texture knobs back at their defaults.
class TextureBaseTest : public HeadlessGfxDeviceTest
{
protected:
    static void SetUpTestSuite() { InitializeObjectModelForTests(); }

    void SetUp() override
    {
        // The shader library starts after the device, and TearDown cleans it up only once the
        // textures that may be bound in its environments are gone.
        HeadlessGfxDeviceTest::SetUp();
        ShadeForm::InitShadeForm();
    }

    void TearDown() override
    {
        // A test may destroy a texture itself, as BoundEnvironmentsFollowTheTexture does. Its ID
        // then no longer resolves and is skipped, where a stored pointer would dangle.
        for (int instanceID : m_Textures)
            if (Object* object = Object::IDToPointer(instanceID))
                DestroySingleObject(object);
        Texture::SetAnisoLimit(1);
        // The limits are also set directly, so they end at 1 and 16 whatever the mode call above
        // did.
        TextureSettings::SetAnisoLimits(1, 16);
        Texture::SetMasterTextureLimit(0, false);
        ShadeForm::CleanupShadeForm();
    }

    TestTexture& MakeTexture(int width = 4, int height = 4)
    {
        TestTexture& texture = TestTexture::Make(width, height);
        m_Textures.push_back(texture.GetInstanceID());
        return texture;
    }

    // A sampler parameter of the texture, read back from GL.
    static GLint Parameter(const Texture& texture, GLenum name)
    {
        // This binds through GL itself, without the device knowing. A test that goes on to change
        // the texture through the device calls InvalidateState first, so that the device does not
        // rely on an outdated record of what is bound.
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture.GetTextureID()));
        GLint value = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
        return value;
    }

private:
    std::vector<int> m_Textures;
};

TEST(TextureSettingsTest, ResetAndStoredForm)
{
    TextureSettings settings;
    settings.m_FilterMode = 2;
    settings.m_Aniso = 7;
    settings.m_MipBias = -0.5F;
    settings.m_WrapMode = 1;
    // Names, types and order are checked here and the bytes below: four fields of 4 bytes make the
    // 16 that the read reports.
    const TypeTree tree = DescribeValue(settings);
    EXPECT_EQ(tree.m_TypeName, "GLTextureSettings");
    EXPECT_EQ(ChildNames(tree),
              (std::vector<std::pair<std::string, std::string>>{{"m_FilterMode", "int"},
                                                                {"m_Aniso", "int"},
                                                                {"m_MipBias", "float"},
                                                                {"m_WrapMode", "int"}}));
    const dynamic_array<unsigned char> bytes = WriteToBytes(settings);
    EXPECT_EQ(ToVector(bytes), ByteBuilder().Int32(2).Int32(7).Float(-0.5F).Int32(1).Bytes());

    TextureSettings read;
    // The defaults are checked before reading, so that the later values can only have come from
    // the bytes.
    EXPECT_EQ(read.m_FilterMode, kTexFilterBilinear);
    EXPECT_EQ(read.m_Aniso, 1);
    EXPECT_EQ(read.m_MipBias, 0.0F);
    EXPECT_EQ(read.m_WrapMode, kTexWrapRepeat);
    EXPECT_EQ(ReadFromBytes(bytes, read), 16u);
    EXPECT_EQ(read.m_FilterMode, 2);
    EXPECT_EQ(read.m_Aniso, 7);
    EXPECT_EQ(read.m_MipBias, -0.5F);
    EXPECT_EQ(read.m_WrapMode, 1);
}

TEST(TextureSettingsTest, CheckConsistencyClampsOnlyTheModes)
{
    struct Case
    {
        int filter;
        int wrap;
        int checkedFilter;
        int checkedWrap;
    };
    // Filters clamp to 0..2 and wraps to 0..1: -3 and -1 become 0 and 0, 5 and 9 become 2 and 1,
    // and values in range stay.
    const Case cases[] = {{-3, -1, 0, 0}, {5, 9, 2, 1}, {2, 1, 2, 1}, {0, 0, 0, 0}};
    for (const Case& c : cases)
    {
        TextureSettings settings;
        settings.m_FilterMode = c.filter;
        settings.m_WrapMode = c.wrap;
        // A negative level and a huge bias go in to show that the check leaves these two fields
        // alone.
        settings.m_Aniso = -4;
        settings.m_MipBias = 100.0F;
        settings.CheckConsistency();
        EXPECT_EQ(settings.m_FilterMode, c.checkedFilter);
        EXPECT_EQ(settings.m_WrapMode, c.checkedWrap);
        EXPECT_EQ(settings.m_Aniso, -4);
        EXPECT_EQ(settings.m_MipBias, 100.0F);
    }
}

TEST(TextureSettingsTest, AnisoLimitsOutOfRangeAreReportedAndKept)
{
    int savedMinimum = 0;
    int savedMaximum = 0;
    TextureSettings::GetAnisoLimits(savedMinimum, savedMaximum);
    {
        LogCapture log;
        // 0 is below 1 and 20 above 16, so both messages appear, yet the getter hands back 0 and
        // 20: the limits are reported, not clamped.
        TextureSettings::SetAnisoLimits(0, 20);
        EXPECT_TRUE(log.Contains("gUserMinAniso < 1"));
        EXPECT_TRUE(log.Contains("gUserMaxAniso > 16"));
        int minimum = 0;
        int maximum = 0;
        TextureSettings::GetAnisoLimits(minimum, maximum);
        EXPECT_EQ(minimum, 0);
        EXPECT_EQ(maximum, 20);
    }
    {
        LogCapture log;
        TextureSettings::SetAnisoLimits(2, 16);
        EXPECT_TRUE(log.Messages().empty());
    }
    // No fixture cleans up after this test, so the global limits are put back by hand.
    TextureSettings::SetAnisoLimits(savedMinimum, savedMaximum);
}

TEST_F(TextureBaseTest, EffectiveAnisotropyPerMode)
{
    struct Case
    {
        int mode;
        int aniso;
        int filter;
        int effective;
    };
    // Mode 0 gives 1 whatever the level. Mode 1 clamps the level to 1..16, so 0 gives 1 and 40
    // gives 16. Mode 2 raises a level to at least 9, so 1 gives 9 while 12 stays, but a level of 0
    // is left out of the raise and gives 1. With the nearest filter the result is 1 in modes 1 and
    // 2 as well.
    const Case cases[] = {
        {1, 0, kTexFilterBilinear, 1},  {1, 4, kTexFilterNearest, 1},
        {1, 4, kTexFilterBilinear, 4},  {1, 40, kTexFilterTrilinear, 16},
        {2, 1, kTexFilterBilinear, 9},  {2, 12, kTexFilterBilinear, 12},
        {2, 0, kTexFilterBilinear, 1},  {2, 8, kTexFilterNearest, 1},
        {0, 8, kTexFilterTrilinear, 1}, {0, 1, kTexFilterBilinear, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " aniso " << c.aniso);
        Texture::SetAnisoLimit(c.mode);
        EXPECT_EQ(Texture::GetAnisoLimit(), c.mode);
        TextureSettings settings;
        settings.m_Aniso = c.aniso;
        settings.m_FilterMode = c.filter;
        EXPECT_EQ(settings.GetEffectiveAniso(), c.effective);
    }
    // Indexed by mode. Equal limits of 1 switch anisotropy off in mode 0, and the lower limit of 9
    // is what lifts level 1 to 9 in mode 2.
    const int limits[3][2] = {{1, 1}, {1, 16}, {9, 16}};
    for (int mode = 0; mode < 3; ++mode)
    {
        Texture::SetAnisoLimit(mode);
        int minimum = 0;
        int maximum = 0;
        TextureSettings::GetAnisoLimits(minimum, maximum);
        EXPECT_EQ(minimum, limits[mode][0]) << mode;
        EXPECT_EQ(maximum, limits[mode][1]) << mode;
    }
}

TEST_F(TextureBaseTest, ApplySettingsSendsTheSamplerParameters)
{
    TestTexture& texture = MakeTexture();
    texture.mipMap = true;
    // Fields written through GetSettings send nothing to GL; ApplySettings has to follow.
    texture.GetSettings().m_FilterMode = kTexFilterTrilinear;
    texture.GetSettings().m_WrapMode = kTexWrapClamp;
    texture.ApplySettings();
    EXPECT_EQ(Parameter(texture, GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);
    EXPECT_EQ(Parameter(texture, GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    EXPECT_EQ(Parameter(texture, GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
    EXPECT_EQ(Parameter(texture, GL_TEXTURE_WRAP_T), GL_CLAMP_TO_EDGE);
    // Parameter has just bound the texture behind the device's back, so the device forgets its
    // state before the next setter applies.
    device().InvalidateState();

    // The mip flag is still set, yet the nearest mode selects plain GL_NEAREST for minification
    // too, without a mipmap filter.
    texture.SetFilterMode(kTexFilterNearest);
    EXPECT_EQ(Parameter(texture, GL_TEXTURE_MIN_FILTER), GL_NEAREST);
    EXPECT_EQ(Parameter(texture, GL_TEXTURE_MAG_FILTER), GL_NEAREST);
    device().InvalidateState();
    texture.SetWrapMode(kTexWrapRepeat);
    EXPECT_EQ(Parameter(texture, GL_TEXTURE_WRAP_S), GL_REPEAT);
}

TEST_F(TextureBaseTest, SettersThatChangeNothingCallNothing)
{
    TestTexture& texture = MakeTexture();
    texture.ApplySettings();
    // A copy of the values now in place, so that each setter below is handed exactly what the
    // texture already has.
    const TextureSettings settings = texture.GetSettings();
    {
        GLCallCounter calls;
        texture.SetFilterMode(settings.m_FilterMode);
        texture.SetAnisoLevel(settings.m_Aniso);
        texture.SetMipMapBias(settings.m_MipBias);
        texture.SetWrapMode(settings.m_WrapMode);
        texture.SetStoredColorSpace(texture.GetStoredColorSpace());
        EXPECT_EQ(calls.Total(), 0) << calls.Summary();
    }
    // Each change applies the settings: the wrap modes, then the filters, at least.
    const std::function<void()> changes[] = {
        [&] { texture.SetFilterMode(kTexFilterTrilinear); },
        [&] { texture.SetAnisoLevel(3); },
        [&] { texture.SetMipMapBias(0.25F); },
        [&] { texture.SetWrapMode(kTexWrapClamp); },
        [&] { texture.SetStoredColorSpace(1); },
    };
    // Each value must differ from the one in place, or its setter would make no call. The count is
    // a lower bound, since an anisotropy call can come on top of the four.
    for (size_t i = 0; i < std::size(changes); ++i)
    {
        GLCallCounter calls;
        changes[i]();
        EXPECT_GE(calls.Count("glTexParameteri"), 4) << i << ": " << calls.Summary();
    }
    EXPECT_EQ(texture.GetStoredColorSpace(), 1);
    texture.SetStoredColorSpaceNoDirtyNoApply(0);
    EXPECT_EQ(texture.GetStoredColorSpace(), 0);
}

TEST_F(TextureBaseTest, AnisoModeReappliesEveryLoadedTexture)
{
    TestTexture& first = MakeTexture();
    TestTexture& second = MakeTexture();
    // From another mode, whatever the tests before left; every texture still loaded (these two
    // and those of other tests) is applied again.
    const int saved = Texture::GetAnisoLimit();
    Texture::SetAnisoLimit(1);
    std::vector<Object*> loaded;
    // The search by base class also has to find the derived TestTexture objects, as they are among
    // those applied again.
    Object::FindObjectsOfType(ClassID(Texture), &loaded, false);
    {
        // Applying one texture costs one bind, so the binds count the textures reached.
        GLCallCounter calls;
        Texture::SetAnisoLimit(2);
        EXPECT_EQ(calls.Count("glBindTexture"), static_cast<int>(loaded.size())) << calls.Summary();
    }
    {
        GLCallCounter calls;
        Texture::SetAnisoLimit(2);
        EXPECT_EQ(calls.Total(), 0) << "the same mode";
    }
    // The settings still hold the default level 1, which mode 2 lifts to 9.
    EXPECT_EQ(first.GetSettings().GetEffectiveAniso(), 9);
    EXPECT_EQ(second.GetSettings().GetEffectiveAniso(), 9);
    Texture::SetAnisoLimit(saved);
}

TEST_F(TextureBaseTest, AnisotropyReachesTheDeviceOnlyWithItsExtension)
{
    TestTexture& texture = MakeTexture();
    texture.GetSettings().m_Aniso = 4;
    // Both capability fields are global and are overwritten to play a device without and then with
    // the extension, so they are saved first and restored at the end.
    const bool saved = gGraphicsCaps.hasAnisoFilter;
    const int savedLevel = gGraphicsCaps.maxAnisoLevel;
    gGraphicsCaps.hasAnisoFilter = false;
    {
        GLCallCounter calls;
        texture.ApplySettings();
        EXPECT_EQ(calls.Count("glTexParameteri"), 4) << "wrap s and t, two filters";
    }
    gGraphicsCaps.hasAnisoFilter = true;
    // The texture asks for level 4 from a device that now claims a maximum of 2, so the fifth call
    // has to carry 2.
    gGraphicsCaps.maxAnisoLevel = 2;
    {
        GLCallCounter calls;
        texture.ApplySettings();
        EXPECT_EQ(calls.Count("glTexParameteri"), 5);
    }
    // The flag above was forced, so the value can be read back only if GL really has the
    // extension. The texture is still bound from ApplySettings.
    if (QueryExtension("GL_EXT_texture_filter_anisotropic"))
    {
        GLfloat level = 0.0F;
        glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, &level);
        EXPECT_EQ(level, 2.0F) << "capped at the device's maximum";
    }
    gGraphicsCaps.hasAnisoFilter = saved;
    gGraphicsCaps.maxAnisoLevel = savedLevel;
}

TEST_F(TextureBaseTest, MasterTextureLimitReloadsOnlyOnChangeAndWhenAsked)
{
    TestTexture& first = MakeTexture();
    TestTexture& second = MakeTexture();
    // A reload needs both a changed limit and a true flag. From 0, the calls (0, true) and (1,
    // false) leave the count at 0, (2, true) makes it 1, and repeating (2, true) leaves it there.
    Texture::SetMasterTextureLimit(0, true);
    EXPECT_EQ(first.reloads, 0) << "the current limit";
    Texture::SetMasterTextureLimit(1, false);
    EXPECT_EQ(Texture::GetMasterTextureLimit(), 1);
    EXPECT_EQ(first.reloads, 0);
    Texture::SetMasterTextureLimit(2, true);
    EXPECT_EQ(Texture::GetMasterTextureLimit(), 2);
    EXPECT_EQ(first.reloads, 1);
    EXPECT_EQ(second.reloads, 1);
    Texture::SetMasterTextureLimit(2, true);
    EXPECT_EQ(first.reloads, 1);
}

TEST_F(TextureBaseTest, BoundEnvironmentsFollowTheTexture)
{
    TestTexture& texture = MakeTexture(8, 4);
    // Set before anything is bound, so the environments can get 0.5 only by taking it from the
    // texture when they are bound.
    texture.GetSettings().m_MipBias = 0.5F;
    ShadeForm::TexEnv first;
    ShadeForm::TexEnv second;
    // Binding with the texture pointer also links the environment into the texture's list of
    // users, through which the later changes arrive.
    first.SetTextureInfo(texture.GetTextureID(), texture.GetDimension(), &texture, nullptr);
    second.SetTextureInfo(texture.GetTextureID(), texture.GetDimension(), &texture, nullptr);
    EXPECT_EQ(first.GetMipBias(), 0.5F) << "taken when bound";

    texture.SetMipMapBias(-1.5F);
    EXPECT_EQ(first.GetMipBias(), -1.5F);
    EXPECT_EQ(second.GetMipBias(), -1.5F);
    texture.CoverPart(0.5F, 0.25F);
    EXPECT_EQ(first.GetUVScaleX(), 0.5F);
    EXPECT_EQ(second.GetUVScaleY(), 0.25F);

    // A rebound environment is told nothing more.
    second.SetTextureInfo(0, kTexDimensionNone, nullptr, nullptr);
    // The unbound environment reads 0, neither the new 2 nor its earlier -1.5, so unbinding also
    // cleared the bias it had taken.
    texture.SetMipMapBias(2.0F);
    EXPECT_EQ(first.GetMipBias(), 2.0F);
    EXPECT_EQ(second.GetMipBias(), 0.0F);

    // The environment is still bound here. If the texture left it linked, its node would refer to
    // a destroyed list. TearDown then skips the ID.
    DestroySingleObject(&texture);
    EXPECT_FALSE(first.GetTextureUserNode().IsInList()) << "the texture unlinked its users";
}

TEST_F(TextureBaseTest, SheetCompanionsComeFromTheTexture)
{
    TestTexture& texture = MakeTexture(16, 8);
    texture.CoverPart(0.5F, 1.0F);
    ShadeForm::PropertySheet* sheet = new ShadeForm::PropertySheet();
    const ShadeForm::FastPropertyName name("_MainTex");
    sheet->SetTexture(name, &texture);
    // The sheet fills two vectors whose names extend the property's. The first holds the UV scale
    // and a zero offset, the second one over the size and then the size, so 16 x 8 gives 1/16,
    // 1/8, 16, 8.
    const ShadeForm::FastPropertyName scaleOffset("_MainTex_ST");
    const ShadeForm::FastPropertyName texelSize("_MainTex_TexelSize");
    EXPECT_EQ(sheet->GetVector(scaleOffset), Vector4f(0.5F, 1.0F, 0.0F, 0.0F));
    EXPECT_EQ(sheet->GetVector(texelSize), Vector4f(1.0F / 16, 1.0F / 8, 16.0F, 8.0F));
    texture.CoverPart(0.25F, 0.5F);
    EXPECT_EQ(sheet->GetVector(scaleOffset), Vector4f(0.25F, 0.5F, 0.0F, 0.0F))
        << "told through the texture's users";
    // The sheet is released while the texture is alive, since TearDown destroys the texture later.
    sheet->Release();
}

TEST_F(TextureBaseTest, DimensionMismatchesAreReportedAndStillBound)
{
    TestTexture& texture = MakeTexture();
    const ShadeForm::FastPropertyName none;
    {
        LogCapture log;
        // This environment expects a cubemap and is handed a 2D texture. The mismatch is logged,
        // but the texture ID still goes in.
        ShadeForm::TexEnv cube(kTexDimensionCube, kTexGenNone, none, none);
        cube.SetTextureInfo(texture.GetTextureID(), texture.GetDimension(), &texture, nullptr);
        EXPECT_TRUE(log.Contains(
            "Error assigning 2D texture to cubemap texture property: Dimensions must match"));
        EXPECT_EQ(cube.GetTextureID(), texture.GetTextureID());
    }
    {
        LogCapture log;
        ShadeForm::PropertySheet* sheet = new ShadeForm::PropertySheet();
        const ShadeForm::FastPropertyName name("_Cube");
        // The property is set up as a cubemap first, so that SetTexture has a dimension to compare
        // with. Here the message also names the property.
        sheet->InitTextureProperty(
            name, new ShadeForm::TexEnv(kTexDimensionCube, kTexGenNone, none, none), nullptr);
        sheet->SetTexture(name, &texture);
        EXPECT_TRUE(log.Contains("Error assigning 2D texture to cubemap texture property '_Cube': "
                                 "Dimensions must match"));
        EXPECT_EQ(sheet->GetTexEnv(name)->GetTextureID(), texture.GetTextureID());
        sheet->Release();
    }
    {
        LogCapture log;
        // An environment built without a dimension accepts the 2D texture silently.
        ShadeForm::TexEnv any;
        any.SetTextureInfo(texture.GetTextureID(), texture.GetDimension(), &texture, nullptr);
        EXPECT_TRUE(log.Messages().empty());
    }
}

TEST_F(TextureBaseTest, ResetCheckAndTheDeviceName)
{
    TestTexture& texture = MakeTexture();
    TestTexture& other = MakeTexture();
    EXPECT_NE(texture.GetTextureID(), 0);
    EXPECT_NE(texture.GetTextureID(), other.GetTextureID());
    EXPECT_EQ(texture.GetUnscaledTextureID(), texture.GetTextureID());
    EXPECT_TRUE(texture.ShouldIgnoreInGarbageDependencyTracking());
    EXPECT_EQ(texture.GetUVScaleX(), 1.0F);
    // The texel size stays 1 until it is set; it does not follow from the 4 x 4 size.
    EXPECT_EQ(texture.GetTexelSizeY(), 1.0F);
    // Both values leave 0 first, so that Reset has something to undo.
    texture.SetUsageMode(3);
    texture.SetStoredColorSpaceNoDirtyNoApply(1);
    texture.Reset();
    EXPECT_EQ(texture.GetUsageMode(), 0);
    EXPECT_EQ(texture.GetStoredColorSpace(), 0);
    // 7 lies above the last filter mode, so the check brings it down to trilinear.
    texture.GetSettings().m_FilterMode = 7;
    texture.CheckConsistency();
    EXPECT_EQ(texture.GetSettings().m_FilterMode, kTexFilterTrilinear);
    EXPECT_TRUE(Object::IsDerivedFromClassID(ClassID(TestTexture), ClassID(Texture)));
}
} // namespace
