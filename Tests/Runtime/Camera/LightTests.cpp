/*
 * Checks a light all the way from its stored bytes to the GL state it ends up as. Records built by
 * StoredLight are loaded without a game object to test reading, clamping and derived values, while
 * lights on game objects test whatever needs a transform. The device tests set lights up on a
 * headless device and read the values back from GL. Every object made here is handed to Keep, so
 * that the end of the test destroys it.
 */
#include "Runtime/Camera/Light.h"

#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/ColorSpace.h"
#include "Tests/Runtime/Camera/LightTestSupport.h"
#include "Tests/Runtime/Misc/SettingsTestSupport.h"
#include "Tests/Support/Core/LogCapture.h"
#include "Tests/Support/Runtime/HeadlessGfxDevice.h"

#include <GLES/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{
// The stored record of a light on no game object, field by field.
struct StoredLight
{
    // The defaults must equal those of Light::Reset, because the test of a new light compares its
    // written bytes with an untouched StoredLight.
    int32_t type = kLightPoint;
    ColorRGBAf color{1.0F, 1.0F, 1.0F, 1.0F};
    float intensity = 1.0F;
    float range = 10.0F;
    float spotAngle = 30.0F;
    float cookieSize = 10.0F;
    ShadowSettings shadows;
    int32_t cookie = 0;
    uint8_t drawHalo = 0;
    uint8_t actuallyLightmapped = 0;
    int32_t flare = 0;
    int32_t renderMode = 0;
    uint32_t cullingMask = ~0U;
    int32_t lightmapping = 1;

    // Writes the fields in the order of the type tree, with the padding spelled out, 104 bytes in
    // all. A field added to the light has to be added here at the same place, or all later values
    // shift.
    dynamic_array<unsigned char> Bytes() const
    {
        ByteBuilder bytes;
        // The two leading zeros are the null game object reference, which takes two integers. The
        // enabled flag is one byte, so three zeros bring the record back to a multiple of four.
        bytes.Int32(0).Int32(0).UInt8(1).Zeros(3).Int32(type);
        bytes.Float(color.r).Float(color.g).Float(color.b).Float(color.a);
        bytes.Float(intensity).Float(range).Float(spotAngle).Float(cookieSize);
        bytes.Int32(shadows.m_Type).Int32(shadows.m_Resolution).Float(shadows.m_Strength);
        bytes.Float(shadows.m_Bias).Float(shadows.m_Softness).Float(shadows.m_SoftnessFade);
        // The two flags lie side by side because just the second one aligns, so two bytes of
        // padding follow the pair. The zero after the cookie is the second half of its reference,
        // as with the flare below.
        bytes.Int32(cookie).Int32(0).UInt8(drawHalo).UInt8(actuallyLightmapped).Zeros(2);
        bytes.Int32(flare).Int32(0).Int32(renderMode).Int32(static_cast<int32_t>(cullingMask));
        bytes.Int32(lightmapping);
        return bytes.Array();
    }
};

Vector4f LightValue(int light, GLenum name)
{
    Vector4f value;
    // GL numbers its lights consecutively from GL_LIGHT0, so the index can be added. A scalar
    // parameter such as an attenuation fills the first component alone, which is why callers read
    // x for those.
    glGetLightfv(GL_LIGHT0 + light, name, value.GetPtr());
    return value;
}

::testing::AssertionResult Near(const Vector4f& actual, const Vector4f& expected)
{
    // The tolerance is absolute and absorbs the rounding of rotated vectors, where a component
    // that should be 0 comes out as a tiny number. A NaN fails too, since every comparison with it
    // is false.
    const float tolerance = 1e-4F;
    if (std::fabs(actual.x - expected.x) <= tolerance &&
        std::fabs(actual.y - expected.y) <= tolerance &&
        std::fabs(actual.z - expected.z) <= tolerance &&
        std::fabs(actual.w - expected.w) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << actual.x << ", " << actual.y << ", " << actual.z << ", " << actual.w << ")";
}

class LightTest : public LightTestBase
{
protected:
    // Reads the record, clamps it and then awakes the light, in that order, so that the derived
    // values are computed from the clamped ones. Passing false for checked lets out-of-range
    // values through to the awake step.
    Light& Load(const StoredLight& stored, bool checked = true)
    {
        Light& light = *NewObject<Light>();
        Keep(light);
        ReadObject(light, stored.Bytes());
        if (checked)
            light.CheckConsistency();
        light.AwakeFromLoad(kDidLoadFromDisk);
        return light;
    }
    Light& Make()
    {
        // Reset supplies the default values here, as no record is read and the light is not
        // awoken.
        Light& light = *NewObject<Light>();
        light.Reset();
        Keep(light);
        return light;
    }
    Texture2D& MakeTexture(int width, int height, int images = 1)
    {
        // Six images mean the faces of a cubemap, so the object has to be a real Cubemap even
        // though it is returned as a Texture2D; the cookie rules tell the two kinds apart.
        Texture2D& texture = images == 6 ? *NewObject<Cubemap>() : *NewObject<Texture2D>();
        texture.InitTexture(width, height, kTextureFormatRGBA32, kTextureInitNoMipMap, images);
        Keep(texture);
        return texture;
    }
};

// A light test on the real GL device.
class LightDeviceTest : public LightTestBase
{
protected:
    void SetUp() override
    {
        LightTestBase::SetUp();
        // A fatal failure in SetUp makes the test framework skip the test body, so no GL call is
        // made without a device. TearDown still runs.
        ASSERT_TRUE(headless.IsOpen()) << "no headless GL device";
    }
    // As a member, the device is opened before SetUp and closed after TearDown, so the lights are
    // destroyed while it still exists.
    HeadlessGfxDevice headless{16, 16};
};

TEST_F(LightTest, ANewLightHasTheResetDefaults)
{
    Light& light = Make();
    EXPECT_EQ(light.GetType(), kLightPoint);
    EXPECT_EQ(light.GetColor(), ColorRGBAf(1.0F, 1.0F, 1.0F, 1.0F));
    EXPECT_EQ(light.GetIntensity(), 1.0F);
    EXPECT_EQ(light.GetRange(), 10.0F);
    EXPECT_EQ(light.GetSpotAngle(), 30.0F);
    EXPECT_EQ(light.GetCookieSize(), 10.0F);
    EXPECT_EQ(light.GetLightmappingMode(), Light::kLightmappingAuto);
    EXPECT_EQ(light.GetRenderMode(), Light::kRenderAuto);
    EXPECT_FALSE(light.GetDrawHalo());
    EXPECT_FALSE(light.GetActuallyLightmapped());
    EXPECT_EQ(light.GetCullingMask(), ~0U);
    // The two handles have different values for a light that holds nothing: 0 for the halo and -1
    // for the flare.
    EXPECT_EQ(light.GetHaloHandle(), 0);
    EXPECT_EQ(light.GetFlareHandle(), -1);
    EXPECT_FALSE(light.IsDeviceLightValid());
    const ShadowSettings& shadows = light.GetShadows();
    EXPECT_EQ(shadows.m_Type, 0);
    EXPECT_EQ(shadows.m_Resolution, -1);
    EXPECT_EQ(shadows.m_Strength, 1.0F);
    EXPECT_EQ(shadows.m_Bias, 0.05F);
    EXPECT_EQ(shadows.m_Softness, 4.0F);
    EXPECT_EQ(shadows.m_SoftnessFade, 1.0F);
    // The spot values of the 30 degree default are there at once.
    EXPECT_NEAR(light.GetCotanHalfSpotAngle(), 1.0F / std::tan(Deg2Rad(15.0F)), 1e-5F);
    // Comparing the whole record also covers what the getters above leave out, such as the cookie
    // and the enabled flag.
    EXPECT_EQ(ToVector(WriteObject(light)), ToVector(StoredLight().Bytes()));

    // A reset must also undo changed values, including one written straight into the shadow
    // settings through the reference.
    light.SetRange(3.0F);
    light.GetShadows().m_Bias = 2.0F;
    light.Reset();
    EXPECT_EQ(light.GetRange(), 10.0F);
    EXPECT_EQ(light.GetShadows().m_Bias, 0.05F);
}

TEST_F(LightTest, TheRecordIsVersionThreeWithFourteenFieldsAfterTheBehaviour)
{
    const TypeTree tree = DescribeObject(Make());
    EXPECT_EQ(tree.m_Version, 3);
    // The order is that of the stored bytes, and the align marks are where StoredLight::Bytes
    // writes its padding: three bytes after m_Enabled and two after m_ActuallyLightmapped.
    EXPECT_EQ(FieldLines(tree), (std::vector<std::string>{
                                    "m_GameObject PPtr<GameObject>",
                                    "m_Enabled bool align",
                                    "m_Type int",
                                    "m_Color ColorRGBA",
                                    "m_Intensity float",
                                    "m_Range float",
                                    "m_SpotAngle float",
                                    "m_CookieSize float",
                                    "m_Shadows ShadowSettings",
                                    "m_Cookie PPtr<Texture>",
                                    "m_DrawHalo bool",
                                    "m_ActuallyLightmapped bool align",
                                    "m_Flare PPtr<Flare>",
                                    "m_RenderMode int",
                                    "m_CullingMask BitField",
                                    "m_Lightmapping int",
                                }));
    const TypeTree* shadows = FindChild(tree, "m_Shadows");
    ASSERT_NE(shadows, nullptr);
    EXPECT_EQ(
        FieldLines(*shadows),
        (std::vector<std::string>{"m_Type int", "m_Resolution int", "m_Strength float",
                                  "m_Bias float", "m_Softness float", "m_SoftnessFade float"}));
}

TEST_F(LightTest, TheRecordRoundTripsThroughTheTransfers)
{
    StoredLight stored;
    // Most fields get a value other than their default, so that one that is lost or swapped with a
    // neighbour shows. All of them lie within the allowed ranges, as Load clamps and the bytes
    // must come back unchanged.
    stored.type = kLightSpot;
    stored.color = ColorRGBAf(0.25F, 0.5F, 0.75F, 1.0F);
    stored.intensity = 2.0F;
    stored.range = 7.0F;
    stored.spotAngle = 45.0F;
    stored.cookieSize = 3.0F;
    stored.shadows.m_Type = 2;
    stored.shadows.m_Strength = 0.5F;
    stored.drawHalo = 1;
    stored.actuallyLightmapped = 1;
    // No object with this ID is made here; the reference has to keep the number all the same.
    stored.flare = 1234;
    stored.renderMode = Light::kRenderImportant;
    stored.cullingMask = 0x00F0U;
    stored.lightmapping = Light::kLightmappingBakedOnly;
    Light& light = Load(stored);
    EXPECT_EQ(light.GetType(), kLightSpot);
    EXPECT_EQ(light.GetColor(), stored.color);
    EXPECT_EQ(light.GetSpotAngle(), 45.0F);
    EXPECT_EQ(light.GetShadowType(), 2);
    EXPECT_TRUE(light.GetDrawHalo());
    EXPECT_TRUE(light.GetActuallyLightmapped());
    EXPECT_EQ(light.GetFlare().GetInstanceID(), 1234);
    EXPECT_EQ(light.GetCullingMask(), 0x00F0U);
    EXPECT_EQ(light.GetLightmappingMode(), Light::kLightmappingBakedOnly);
    // Awaking computed the derived values.
    EXPECT_EQ(light.GetFinalColor(), ColorRGBAf(0.5F, 1.0F, 1.5F, 2.0F));
    // The cone is measured from its axis, so half of the 45 degrees counts: 1 / cos(22.5) is about
    // 1.082.
    EXPECT_NEAR(light.GetInvCosHalfSpotAngle(), 1.0F / std::cos(Deg2Rad(22.5F)), 1e-5F);
    EXPECT_EQ(ToVector(WriteObject(light)), ToVector(stored.Bytes()));
}

TEST_F(LightTest, ConsistencyClampsRangeAngleCookieSizeAndShadowValues)
{
    struct Case
    {
        const char* name;
        // The initialisers below list these seven inputs first and then the six expected values.
        // Strength has no expected value of its own.
        float range, spotAngle, cookieSize, bias, softness, fade, strength;
        float expectedRange, expectedAngle, expectedCookie, expectedBias, expectedSoftness,
            expectedFade;
    };
    // The first two rows show the limits: angle 1 to 179, bias 0 to 10, softness 1 to 8 and fade
    // 0.1 to 5. Range and cookie size are raised to 0 from below, while 50 and 40 pass unchanged.
    const Case cases[] = {
        {"below", -1.0F, 0.0005F, -2.0F, -1.0F, 0.0F, 0.0F, -3.0F, 0.0F, 1.0F, 0.0F, 0.0F, 1.0F,
         0.1F},
        {"above", 50.0F, 200.0F, 40.0F, 11.0F, 9.0F, 6.0F, 9.0F, 50.0F, 179.0F, 40.0F, 10.0F, 8.0F,
         5.0F},
        {"zero range stays", 0.0F, 60.0F, 0.0F, 0.5F, 2.0F, 1.0F, 1.0F, 0.0F, 60.0F, 0.0F, 0.5F,
         2.0F, 1.0F},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        StoredLight stored;
        stored.range = c.range;
        stored.spotAngle = c.spotAngle;
        stored.cookieSize = c.cookieSize;
        stored.shadows.m_Bias = c.bias;
        stored.shadows.m_Softness = c.softness;
        stored.shadows.m_SoftnessFade = c.fade;
        stored.shadows.m_Strength = c.strength;
        const Light& light = Load(stored);
        EXPECT_EQ(light.GetRange(), c.expectedRange);
        EXPECT_EQ(light.GetSpotAngle(), c.expectedAngle);
        EXPECT_EQ(light.GetCookieSize(), c.expectedCookie);
        EXPECT_FLOAT_EQ(light.GetShadows().m_Bias, c.expectedBias);
        EXPECT_FLOAT_EQ(light.GetShadows().m_Softness, c.expectedSoftness);
        EXPECT_FLOAT_EQ(light.GetShadows().m_SoftnessFade, c.expectedFade);
        // Strength is kept as stored.
        EXPECT_EQ(light.GetShadows().m_Strength, c.strength);
    }
}

TEST_F(LightTest, CookiesOfTheWrongKindForTheLightAreDropped)
{
    struct Case
    {
        const char* name;
        int type;
        int width, height, images;
        bool kept;
        bool squareError;
    };
    // A point light takes a cubemap, a spot light a square 2D texture and a directional light a 2D
    // texture of either shape. Of the rejected cookies, just the non-square one logs the error.
    const Case cases[] = {
        {"point with a cubemap", kLightPoint, 8, 8, 6, true, false},
        {"point with a 2D texture", kLightPoint, 8, 8, 1, false, false},
        {"spot with a square texture", kLightSpot, 8, 8, 1, true, false},
        {"spot with a cubemap", kLightSpot, 8, 8, 6, false, false},
        {"spot with a wide texture", kLightSpot, 16, 8, 1, false, true},
        {"directional with a wide texture", kLightDirectional, 16, 8, 1, true, false},
        {"directional with a cubemap", kLightDirectional, 8, 8, 6, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Light& light = Make();
        // The type comes first because the cookie is judged against the type the light has when it
        // is set.
        light.SetType(c.type);
        Texture2D& cookie = MakeTexture(c.width, c.height, c.images);
        LogCapture log;
        light.SetCookie(&cookie);
        EXPECT_EQ(light.GetCookie() == &cookie, c.kept);
        EXPECT_EQ(log.Contains("Spotlight cookies must be square (width and height must be equal)"),
                  c.squareError);
    }
}

TEST_F(LightTest, IntensityIsClampedAndScalesTheFinalColourInTheActiveSpace)
{
    struct Case
    {
        float intensity, stored;
    };
    // The limits are 0 and 8, so 12 is stored as 8 and -1 as 0.
    const Case cases[] = {{12.0F, 8.0F}, {-1.0F, 0.0F}, {3.0F, 3.0F}, {8.0F, 8.0F}};
    Light& light = Make();
    light.SetColor(ColorRGBAf(0.5F, 0.25F, 1.0F, 0.5F));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.intensity);
        light.SetIntensity(c.intensity);
        EXPECT_EQ(light.GetIntensity(), c.stored);
        // The colour is scaled by the clamped intensity, alpha included. For 12 that gives (4, 2,
        // 8, 4), so components above 1 are kept.
        EXPECT_EQ(light.GetFinalColor(),
                  ColorRGBAf(0.5F * c.stored, 0.25F * c.stored, c.stored, 0.5F * c.stored));
    }

    // The active colour space is global, so it is put back before the checks and later tests find
    // it as it was.
    const ColorSpace previous = GetActiveColorSpace();
    SetActiveColorSpace(kLinearColorSpace);
    // Setting the intensity after the switch has the final colour worked out in linear space. Blue
    // is 1 in both spaces and so ends at exactly 2.
    light.SetIntensity(2.0F);
    const ColorRGBAf linear = light.GetFinalColor();
    SetActiveColorSpace(previous);
    EXPECT_FLOAT_EQ(linear.r, GammaToLinearSpace(0.5F) * 2.0F);
    EXPECT_FLOAT_EQ(linear.g, GammaToLinearSpace(0.25F) * 2.0F);
    EXPECT_FLOAT_EQ(linear.b, 2.0F);
    EXPECT_FLOAT_EQ(linear.a, 1.0F) << "alpha is not converted, only scaled";
}

TEST_F(LightTest, AttenuateNormalizedFallsOffAndFadesToZeroAtTheRange)
{
    struct Case
    {
        float x, expected;
    };
    // The curve is 1 / (1 + 25x), so 0.5 gives 1 / 13.5. Beyond 0.64 it is also multiplied by a
    // linear fade that reaches 0 at 1: for 0.82 the fade is (1 - 0.82) / (1 - 0.64) = 0.5. From 1
    // on the result stays 0.
    const Case cases[] = {
        {0.0F, 1.0F}, {0.5F, 1.0F / 13.5F}, {0.64F, 1.0F / 17.0F}, {0.82F, 0.5F / 21.5F},
        {1.0F, 0.0F}, {1.5F, 0.0F},         {100.0F, 0.0F},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.x);
        EXPECT_NEAR(Light::AttenuateNormalized(c.x), c.expected, 1e-6F);
    }
    Light& light = Make();
    // The argument is a squared distance, so 25 is a point exactly at the range of 5: 1 / (1 + 25
    // * 25 / 25) = 1 / 26.
    light.SetRange(5.0F);
    EXPECT_FLOAT_EQ(light.AttenuateApprox(25.0F), 1.0F / 26.0F) << "no fade at the range";
}

TEST_F(LightTest, ValidityToRenderAndLightmappingForRenderFollowTheType)
{
    struct Case
    {
        const char* name;
        int type;
        float range, spotAngle;
        bool actuallyLightmapped;
        int lightmapping;
        bool valid;
        int forRender;
    };
    // A spot light needs more than a tiny range and angle, a point light just a range above 0, and
    // the other two types are valid even at 0. The mode for rendering is 0 unless the light was
    // actually lightmapped, in which case the stored mode comes through; an area light gives 2
    // regardless.
    const Case cases[] = {
        {"spot", kLightSpot, 10.0F, 30.0F, false, 1, true, 0},
        {"spot of tiny angle", kLightSpot, 10.0F, 0.0005F, true, 1, false, 1},
        {"spot of tiny range", kLightSpot, 0.0005F, 30.0F, true, 2, false, 2},
        {"point of range 0", kLightPoint, 0.0F, 30.0F, false, 2, false, 0},
        {"point", kLightPoint, 1e-7F, 30.0F, true, 0, true, 0},
        {"directional of range 0", kLightDirectional, 0.0F, 0.0F, true, 1, true, 1},
        {"area", kLightArea, 0.0F, 0.0F, false, 0, true, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        StoredLight stored;
        stored.type = c.type;
        stored.range = c.range;
        stored.spotAngle = c.spotAngle;
        stored.actuallyLightmapped = c.actuallyLightmapped;
        stored.lightmapping = c.lightmapping;
        // Not checked: consistency would lift the angle to 1.
        Light& light = Load(stored, false);
        EXPECT_EQ(light.IsValidToRender(), c.valid);
        EXPECT_EQ(light.GetLightmappingForRender(), c.forRender);
    }
}

TEST_F(LightTest, TheDeviceRecordFollowsTheLightType)
{
    // Turned so that its forward axis is +x.
    const Quaternionf turned = AxisAngleToQuaternion(Vector3f::yAxis, Deg2Rad(90.0F));
    struct Case
    {
        const char* name;
        int type;
        Vector4f position, direction;
        float spotAngle, quadAtten;
    };
    // The w of the position is 1 for a placed light and 0 for a directional one, whose position
    // holds its forward axis instead. The attenuation is 25 / range squared, here 25 / 100 = 0.25,
    // and -1 stands for no spot cone.
    const Case cases[] = {
        {"spot", kLightSpot, {1, 2, 3, 1}, {1, 0, 0, 0}, 40.0F, 0.25F},
        {"directional", kLightDirectional, {1, 0, 0, 0}, {1, 0, 0, 0}, -1.0F, 0.0F},
        {"point", kLightPoint, {1, 2, 3, 1}, {1, 0, 0, 0}, -1.0F, 0.25F},
        {"area keeps the default", kLightArea, {0, 0, 0, 1}, {0, 0, 1, 1}, 0.0F, 0.0F},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Light& light = MakeLight(c.name, c.type, Vector3f(1.0F, 2.0F, 3.0F), turned);
        light.SetRange(10.0F);
        // The angle is set for all types, so the -1 of the point and directional lights shows that
        // they ignore it.
        light.SetSpotAngle(40.0F);
        light.SetColor(ColorRGBAf(1.0F, 0.5F, 0.25F, 1.0F));
        light.SetIntensity(2.0F);
        GfxVertexLight record;
        light.ComputeGfxLight(record);
        EXPECT_EQ(record.type, c.type);
        EXPECT_TRUE(Near(record.position, c.position));
        EXPECT_TRUE(Near(record.spotDirection, c.direction));
        EXPECT_EQ(record.spotAngle, c.spotAngle);
        EXPECT_FLOAT_EQ(record.quadAtten, c.quadAtten);
        EXPECT_EQ(record.color, Vector4f(2.0F, 1.0F, 0.5F, 2.0F));
        EXPECT_EQ(record.range, 10.0F);
    }

    Light& odd = MakeLight("odd", kLightPoint);
    // The capture starts before the type is set, so the message counts whichever of the two calls
    // logs it.
    LogCapture log;
    odd.SetType(7);
    GfxVertexLight record;
    // A position unlike the default makes it visible that an unsupported type leaves it alone.
    record.position = Vector4f(5.0F, 6.0F, 7.0F, 1.0F);
    odd.ComputeGfxLight(record);
    EXPECT_TRUE(log.Contains("Unsupported light type"));
    EXPECT_EQ(record.position, Vector4f(5.0F, 6.0F, 7.0F, 1.0F));
    EXPECT_EQ(record.range, 10.0F) << "colour and range are still written";
}

TEST_F(LightTest, HaloColourAndSizeFollowTheHaloStrength)
{
    Light& light = MakeLight("halo", kLightPoint);
    light.SetDrawHalo(true);
    // All four channels are scaled by strength * intensity * alpha, which is 0.5 * 1 * 1 here. The
    // size is strength * range, 0.5 * 10 = 5.
    EXPECT_EQ(light.CalculateHaloColor(0.5F), ColorRGBA32(ColorRGBAf(0.5F, 0.5F, 0.5F, 0.5F)));
    EXPECT_EQ(light.CalculateHaloSize(0.5F), 5.0F);
    light.SetColor(ColorRGBAf(1.0F, 0.5F, 0.0F, 0.5F));
    light.SetIntensity(2.0F);
    // k = strength * intensity * alpha = 0.5.
    EXPECT_EQ(light.CalculateHaloColor(0.5F), ColorRGBA32(ColorRGBAf(0.5F, 0.25F, 0.0F, 0.25F)));
    // Without a halo manager the light holds no halo, drawn or not.
    Settings().SetHaloStrength(1.0F);
    EXPECT_EQ(light.GetHaloHandle(), 0);
}

TEST_F(LightTest, ChangesThatReachTheDeviceRecordInvalidateIt)
{
    struct Case
    {
        const char* name;
        std::function<void(Light&)> change;
        bool invalidates;
    };
    // The setters get values that differ from those of a new light, so a setter that ignored equal
    // values would still have to act. The last two rows change nothing in the device record and
    // must leave it valid.
    const Case cases[] = {
        {"type", [](Light& l) { l.SetType(kLightSpot); }, true},
        {"colour", [](Light& l) { l.SetColor(ColorRGBAf(1, 0, 0, 1)); }, true},
        {"intensity", [](Light& l) { l.SetIntensity(2.0F); }, true},
        {"spot angle", [](Light& l) { l.SetSpotAngle(20.0F); }, true},
        {"range", [](Light& l) { l.SetRange(4.0F); }, true},
        {"render mode", [](Light& l) { l.SetRenderMode(Light::kRenderImportant); }, true},
        {"awake", [](Light& l) { l.AwakeFromLoad(kDefaultAwakeFromLoad); }, true},
        {"move",
         [](Light& l)
         { l.GetGameObject()->GetComponentT<Transform>().SetPosition(Vector3f(0, 5, 0)); },
         true},
        {"culling mask", [](Light& l) { l.SetCullingMask(1); }, false},
        {"shadows", [](Light& l) { l.SetShadows(1); }, false},
    };
    HeadlessGfxDevice headless(16, 16);
    ASSERT_TRUE(headless.IsOpen());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Light& light = MakeLight(c.name, kLightPoint);
        // The set-up is what makes the record valid. Without the assertion after it, a light that
        // was invalid all along would pass the invalidating cases.
        light.SetupVertexLight(0);
        ASSERT_TRUE(light.IsDeviceLightValid());
        c.change(light);
        EXPECT_EQ(light.IsDeviceLightValid(), !c.invalidates);
    }
}

TEST_F(LightDeviceTest, TheDeviceRecordReachesGL)
{
    Light& point = MakeLight("point", kLightPoint, Vector3f(1.0F, 2.0F, 3.0F));
    point.SetRange(5.0F);
    point.SetColor(ColorRGBAf(1.0F, 0.5F, 0.25F, 1.0F));
    point.SetupVertexLight(0);
    // GL transforms a position by the modelview matrix in force when it is set, so the world
    // position comes back unchanged just as long as that matrix is the identity.
    EXPECT_EQ(LightValue(0, GL_POSITION), Vector4f(1.0F, 2.0F, 3.0F, 1.0F));
    EXPECT_EQ(LightValue(0, GL_DIFFUSE), Vector4f(1.0F, 0.5F, 0.25F, 1.0F));
    // The range of 5 gives 25 / 25 = 1.
    EXPECT_FLOAT_EQ(LightValue(0, GL_QUADRATIC_ATTENUATION).x, 1.0F);
    EXPECT_EQ(LightValue(0, GL_CONSTANT_ATTENUATION).x, 1.0F);
    // A cutoff of 180 is GL's value for a light that shines in all directions.
    EXPECT_EQ(LightValue(0, GL_SPOT_CUTOFF).x, 180.0F);

    // A quarter turn about x takes the forward axis from +z to -y.
    const Quaternionf down = AxisAngleToQuaternion(Vector3f::xAxis, Deg2Rad(90.0F));
    Light& spot = MakeLight("spot", kLightSpot, Vector3f(0.0F, 4.0F, 0.0F), down);
    spot.SetSpotAngle(60.0F);
    spot.SetupVertexLight(1);
    EXPECT_TRUE(Near(LightValue(1, GL_SPOT_DIRECTION), Vector4f(0.0F, -1.0F, 0.0F, 0.0F)));
    // GL wants the angle between the axis and the edge of the cone, so the full 60 degrees become
    // 30.
    EXPECT_EQ(LightValue(1, GL_SPOT_CUTOFF).x, 30.0F);
    EXPECT_FLOAT_EQ(LightValue(1, GL_QUADRATIC_ATTENUATION).x, 0.25F);

    Light& sun = MakeLight("sun", kLightDirectional, Vector3f::zero, down);
    // The device record holds the direction the light travels in, here -y, while GL expects the
    // vector towards the light, so it arrives negated as +y with w 0.
    sun.SetupVertexLight(2);
    EXPECT_TRUE(Near(LightValue(2, GL_POSITION), Vector4f(0.0F, 1.0F, 0.0F, 0.0F)))
        << "towards the light";

    // A move reaches GL at the next set-up.
    point.GetGameObject()->GetComponentT<Transform>().SetPosition(Vector3f(4.0F, 0.0F, 0.0F));
    // The move by itself invalidates the record; this second set-up computes it again and sends
    // it.
    point.SetupVertexLight(0);
    EXPECT_EQ(LightValue(0, GL_POSITION), Vector4f(4.0F, 0.0F, 0.0F, 1.0F));

    // The argument is the first light to switch off, so light 0 stays on and those from 1 up go
    // dark.
    headless.GetDevice().DisableLights(1);
    EXPECT_TRUE(glIsEnabled(GL_LIGHT0));
    EXPECT_FALSE(glIsEnabled(GL_LIGHT1));
    EXPECT_FALSE(glIsEnabled(GL_LIGHT2));
}

TEST_F(LightDeviceTest, SetupVertexLightsSkipsNullAndZeroRangeLightsAndHalvesTheAmbient)
{
    Settings().SetAmbientLight(ColorRGBAf(0.4F, 0.6F, 0.8F, 1.0F));
    Light& a = MakeLight("a", kLightPoint, Vector3f(1.0F, 0.0F, 0.0F));
    Light& b = MakeLight("b", kLightPoint, Vector3f(2.0F, 0.0F, 0.0F));
    Light& empty = MakeLight("empty", kLightPoint, Vector3f(3.0F, 0.0F, 0.0F));
    // With a range of 0 the attenuation 25 / range squared would divide by zero, which is why such
    // a light must not take a slot.
    empty.SetRange(0.0F);
    // Every light on first, so that switching off shows.
    for (int i = 0; i < 4; ++i)
        a.SetupVertexLight(i);

    // The two usable lights move up without gaps: a goes to slot 0 and b, fourth in the list, to
    // slot 1. Slots 2 and 3 were on and must be switched off.
    SetupVertexLights({&a, nullptr, &empty, &b});
    EXPECT_TRUE(glIsEnabled(GL_LIGHT0));
    EXPECT_TRUE(glIsEnabled(GL_LIGHT1));
    EXPECT_FALSE(glIsEnabled(GL_LIGHT2));
    EXPECT_FALSE(glIsEnabled(GL_LIGHT3));
    // The x positions 1 and 2 tell which light landed in which slot; the empty light would show up
    // as 3.
    EXPECT_EQ(LightValue(0, GL_POSITION).x, 1.0F);
    EXPECT_EQ(LightValue(1, GL_POSITION).x, 2.0F);
    EXPECT_TRUE(std::isfinite(LightValue(1, GL_QUADRATIC_ATTENUATION).x));
    Vector4f ambient;
    glGetFloatv(GL_LIGHT_MODEL_AMBIENT, ambient.GetPtr());
    // The red, green and blue of the ambient setting are halved, 0.4 to 0.2 for instance, while
    // alpha stays 1.
    EXPECT_TRUE(Near(ambient, Vector4f(0.2F, 0.3F, 0.4F, 1.0F)));
}
} // namespace
