/*
 * These tests turn small snippets of shader source into passes and check what the loaded pass
 * reports: its light mode, its option bits, the vertex channels it reads and what applying it
 * returns. Most of them wrap a pass body through LoadPass, while the sheet test loads a full
 * sub-shader so that it can also see how channels merge one level up. Two tests need a minimum
 * number of texture units, because each SetTexture is checked through its own texture coordinate
 * target. The last test builds special passes directly and switches a global render texture
 * setting, which it has to put back.
 */
#include "External/shadeform/Library/properties.h"
#include "External/shadeform/Library/shadertags.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Tests/External/shadeform/Library/RuntimeShaderTestSupport.h"
#include "Tests/Support/Core/LogCapture.h"

#include <string>

using namespace ShadeForm;

namespace
{
class ShaderPassTest : public RuntimeShaderTest
{
protected:
    // The light mode a pass gets from its tag value, after post-load.
    ShaderPassType LightModeOf(const std::string& passBody)
    {
        return LoadPass(passBody).GetLightMode();
    }
};

TEST_F(ShaderPassTest, LightModesComeFromTheTagOrTheLighting)
{
    // The position in this array is the expected enum value, so the order must follow
    // ShaderPassType: "FORWARDADD" sits at index 5 and must load as mode 5. The uneven capitals
    // are deliberate, since tag values match regardless of case. If kPassTypeCount grows, add a
    // name here, or the new slot is a null pointer that the string building below would read.
    const char* const written[kPassTypeCount] = {
        "Always",     "Vertex",      "VertexLM",     "vertexlmrgbm", "ForwardBase",
        "FORWARDADD", "PrePassBase", "PrePassFinal", "ShadowCaster", "ShadowCollector"};
    for (int mode = 0; mode < kPassTypeCount; ++mode)
    {
        SCOPED_TRACE(written[mode]);
        EXPECT_EQ(LightModeOf(std::string("Tags { \"LightMode\" = \"") + written[mode] + "\" }"),
                  mode);
    }
    // Without a tag the lighting state decides: unlit gives Always and lit gives Vertex. An
    // explicit tag wins over lighting.
    EXPECT_EQ(LightModeOf(""), kPassAlways);
    EXPECT_EQ(LightModeOf("Lighting On"), kPassVertex);
    EXPECT_EQ(LightModeOf("Lighting On Tags { \"LightMode\" = \"Always\" }"), kPassAlways);

    // The capture has to exist before the load that logs. An unknown tag value counts as Always,
    // not as a missing tag, which with Lighting On would have given Vertex.
    LogCapture log;
    EXPECT_EQ(LightModeOf("Lighting On Tags { \"LightMode\" = \"Sunlit\" }"), kPassAlways);
    EXPECT_TRUE(log.Contains("Invalid lightMode: Sunlit")) << log.Console();
}

TEST_F(ShaderPassTest, SoftVegetationIsAnOptionAmongTheRequiredOnes)
{
    struct Case
    {
        const char* tags;
        int options;
    };
    // Option names are separated by spaces and compared whole and without regard to case, so
    // "Shadows softvegetation" sets the bit but "Vegetation" does not. The light mode shares the
    // same integer: in the last row the shift binds tighter than the OR, giving the mode in the
    // upper bits plus the option bit.
    const Case cases[] = {
        {"", 0},
        {"\"RequireOptions\" = \"SoftVegetation\"", Pass::kSoftVegetationOption},
        {"\"RequireOptions\" = \"Shadows softvegetation\"", Pass::kSoftVegetationOption},
        {"\"RequireOptions\" = \"Vegetation\"", 0},
        {"\"LightMode\" = \"ForwardAdd\" \"RequireOptions\" = \"SoftVegetation\"",
         kPassForwardAdd << Pass::kLightModeShift | Pass::kSoftVegetationOption},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.tags);
        EXPECT_EQ(LoadPass(std::string("Tags { ") + c.tags + " }").GetOptions(), c.options);
    }
}

TEST_F(ShaderPassTest, DefaultChannelsFollowLightingColourAndCoordinateGeneration)
{
    // An ASSERT leaves the test here, so a small device reports this message instead of misleading
    // channel mismatches below.
    ASSERT_GE(gGraphicsCaps.maxTexUnits, 4) << "the driver has too few texture units";
    const Pass& pass = LoadPass(
        "Lighting On ColorMaterial AmbientAndDiffuse SetTexture [_Plain] SetTexture [_Object] "
        "SetTexture [_Sphere] SetTexture [_Eye]",
        R"(_Plain ("Plain", 2D) = "white" {}
           _Object ("Object", 2D) = "white" { TexGen ObjectLinear }
           _Sphere ("Sphere", 2D) = "white" { TexGen SphereMap }
           _Eye ("Eye", 2D) = "white" { TexGen EyeLinear })");
    // Targets TexCoord0 to TexCoord3 follow the order of the SetTexture commands. Plain and
    // EyeLinear textures read the mesh's first coordinate set, while ObjectLinear and SphereMap
    // ones bind no coordinates.
    const ChannelAssigns& channels = pass.GetChannels();
    EXPECT_EQ(channels.GetSourceForTarget(kVertexCompVertex), kShaderChannelVertex);
    EXPECT_EQ(channels.GetSourceForTarget(kVertexCompNormal), kShaderChannelNormal);
    EXPECT_EQ(channels.GetSourceForTarget(kVertexCompColor), kShaderChannelColor);
    EXPECT_EQ(channels.GetSourceForTarget(kVertexCompTexCoord0), kShaderChannelTexCoord0);
    EXPECT_EQ(channels.GetSourceForTarget(kVertexCompTexCoord1), kShaderChannelNone);
    EXPECT_EQ(channels.GetSourceForTarget(kVertexCompTexCoord2), kShaderChannelNone);
    EXPECT_EQ(channels.GetSourceForTarget(kVertexCompTexCoord3), kShaderChannelTexCoord0);

    const ChannelAssigns& unlit =
        LoadPass("SetTexture [_Sphere]", "_Sphere (\"S\", 2D) = \"\" { TexGen SphereMap }")
            .GetChannels();
    // The target map holds one bit per vertex component. Comparing the whole mask also proves that
    // no colour or texture coordinate is bound, which single lookups would miss.
    EXPECT_EQ(unlit.GetTargetMap(), (1u << kVertexCompVertex) | (1u << kVertexCompNormal))
        << "a sphere map reads normals even unlit";
}

TEST_F(ShaderPassTest, TheGenericTextureCoordinateFeedsEveryPlainTextureOfTheSheet)
{
    ASSERT_GE(gGraphicsCaps.maxTexUnits, 3) << "the driver has too few texture units";
    // The binding to the generic "texcoord" is spread over the texture units after parsing. Here
    // TexCoord1 goes to unit 0 only: unit 1 generates its coordinates and unit 2 uses a name the
    // properties block does not declare.
    IntShader& shader = Load(OneSubShader(
        R"(Pass {
            BindChannels { Bind "Color", color Bind "TexCoord1", texcoord }
            SetTexture [_Plain] SetTexture [_Sphere] SetTexture [_Global]
        })",
        R"(_Plain ("Plain", 2D) = "white" {}
           _Sphere ("Sphere", 2D) = "white" { TexGen SphereMap })"));
    const ChannelAssigns& channels = shader.GetSubShader(0).GetPass(0)->GetChannels();
    EXPECT_EQ(channels.GetSourceForTarget(kVertexCompTexCoord0), kShaderChannelTexCoord1);
    EXPECT_EQ(channels.GetSourceForTarget(kVertexCompTexCoord1), kShaderChannelNone)
        << "generated coordinates";
    EXPECT_EQ(channels.GetSourceForTarget(kVertexCompTexCoord2), kShaderChannelNone)
        << "not a property of the shader's own sheet";
    EXPECT_EQ(channels.GetTargetMap() & (1u << kVertexCompTexCoord), 0u)
        << "the generic input is unbound";
    EXPECT_EQ(channels.GetSourceForTarget(kVertexCompVertex), kShaderChannelVertex)
        << "positions are always read";
    EXPECT_EQ(channels.GetSourceForTarget(kVertexCompColor), kShaderChannelColor);

    // The sub-shader merges what its passes read.
    const ChannelAssigns& merged = shader.GetSubShader(0).GetChannels();
    // With a single pass, the merged mask must equal that pass's own mask.
    EXPECT_EQ(merged.GetTargetMap(), channels.GetTargetMap());
    // The tangent binding is placed first to show that CollectChannels adds to what the caller
    // already has instead of clearing it.
    ChannelAssigns out;
    out.Bind(kShaderChannelTangent, kVertexCompTexCoord7);
    shader.GetSubShader(0).CollectChannels(out, shader.GetDefaultProperties());
    EXPECT_EQ(out.GetSourceForTarget(kVertexCompTexCoord7), kShaderChannelTangent);
    EXPECT_EQ(out.GetSourceForTarget(kVertexCompTexCoord0), kShaderChannelTexCoord1);
}

TEST_F(ShaderPassTest, KindsOtherThanNormalApplyNothing)
{
    // Passes made directly are reference counted, so the test gives up its own reference with
    // Release and must not delete them.
    Pass* unused = new Pass(Pass::kPassUnused);
    EXPECT_FALSE(unused->IsPassSupported(nullptr));
    EXPECT_EQ(unused->ApplyPass(nullptr), nullptr);
    unused->Release();

    Pass* grab = Pass::CreateFromParsedPass(ParserGrabPass());
    EXPECT_TRUE(grab->IsPassSupported(nullptr)) << "the device renders into textures";
    // This switch is global, so it must be turned on again before the test ends or later tests
    // would run without render textures. EXPECT does not leave the function on failure, so the
    // restoring call is still reached.
    RenderTexture::SetEnabled(false);
    EXPECT_FALSE(grab->IsPassSupported(nullptr)) << "render textures are off";
    RenderTexture::SetEnabled(true);
    EXPECT_EQ(grab->ApplyPass(nullptr), nullptr) << "no camera is rendering";
    grab->Release();

    Pass& normal = LoadPass("");
    // Compares addresses: a normal pass hands back its own channel object, not a copy, whereas the
    // kinds above return null.
    EXPECT_EQ(normal.ApplyPass(nullptr), &normal.GetChannels());
}
} // namespace
