/*
 * Feeds shader text through the parser and checks the tree it builds: properties, sub-shaders,
 * passes, render state, texture stages and programs. Parse clears the recorded errors and returns
 * the tree, or null on a syntax error; ParsePass wraps commands in a minimal shader and hands back
 * its first pass. The trees belong to the fixture's parsed member, so a reference into one ends
 * when the next parse replaces it. Errors fall in two groups: syntax errors leave no tree, while
 * program and channel errors are recorded and the tree is kept.
 */
#include "External/shadeform/Library/shadertags.h"
#include "Tests/External/shadeform/Library/ShaderParseTestSupport.h"

#include <functional>

using namespace ShadeForm;

namespace
{
class ShaderParserTest : public ShaderParseTest
{
protected:
    // Neither the tree nor the index is checked, so a test asserts that parsed is not null, and
    // where needed the sizes, before it uses these two accessors.
    const ParserSubShader& SubShader(size_t index) const { return *parsed->m_SubShaders[index]; }
    const ParserPass& PassOf(size_t subShader, size_t pass) const
    {
        // Valid just for an entry written as Pass. Grab and use passes sit in the same list as
        // other types, told apart by m_Type, and this cast would not notice.
        return static_cast<const ParserPass&>(*SubShader(subShader).m_Passes[pass]);
    }
};

// True when neither the vector as a whole nor one of its components is bound to a property name
// and all four numbers match. The numbers are compared exactly, which works because values such as
// 0.5 and 0.25 have an exact float form.
bool IsConstant(const ParserVectorValue& value, float x, float y, float z, float w)
{
    return !value.var.IsValid() && !value.x.var.IsValid() && !value.y.var.IsValid() &&
           !value.z.var.IsValid() && !value.w.var.IsValid() && value.x.val == x &&
           value.y.val == y && value.z.val == z && value.w.val == w;
}

TEST_F(ShaderParserTest, ShaderNameFallbackAndDependencies)
{
    parsed = Parse("Shader \"Vektu/Thing\" { SubShader { Pass { } } Fallback \"Other\", 2 "
                   "Dependency \"Base\" = \"Vektu/Base\" Dependency \"Add\" = \"Vektu/Add\" }");
    ASSERT_NE(parsed, nullptr);
    EXPECT_EQ(parsed->m_Name, "Vektu/Thing");
    // A global that keeps the name of the last shader parsed, so it is checked before the next
    // Parse changes it.
    EXPECT_EQ(g_LastParsedShaderName, "Vektu/Thing");
    EXPECT_EQ(parsed->m_FallbackName, "Other");
    EXPECT_FALSE(parsed->m_FallbackOff);
    ASSERT_EQ(parsed->m_Dependencies.size(), 2u);
    EXPECT_EQ(parsed->m_Dependencies[0],
              std::make_pair(std::string("Base"), std::string("Vektu/Base")));
    EXPECT_EQ(parsed->m_Dependencies[1].first, "Add");

    // Off sets the flag and leaves the name empty, where a quoted fallback does the opposite. A
    // shader without sub-shaders still parses.
    parsed = Parse("Shader \"A\" { Fallback Off }");
    ASSERT_NE(parsed, nullptr);
    EXPECT_TRUE(parsed->m_FallbackOff);
    EXPECT_TRUE(parsed->m_FallbackName.empty());
    EXPECT_TRUE(parsed->m_SubShaders.empty());
}

TEST_F(ShaderParserTest, EveryKindOfProperty)
{
    // The written value can decide the type: four numbers turn a Float property into a vector.
    // With three numbers the fourth becomes 1, so (5, 6, 7) is stored as (5, 6, 7, 1).
    parsed = Parse(R"(Shader "P" { Properties {
        _Color ("Main Color", Color) = (1, 0.5, 0.25, 0)
        _Tint ("Tint", Color) = (1, 0.5, 0.25)
        _FloatVec ("Float as vector", Float) = (1, 2, 3, 4)
        _Vec ("Vector", Vector) = (5, 6, 7)
        _Float ("Float", Float) = 0.75
        _Cutoff ("Cutoff", Range(0, 2)) = 0.5
        _MainTex ("Base", 2D) = "white"
        _Cube ("Reflection", Cube) = "" { TexGen CubeReflect }
        _Detail ("Detail", 2D) = "gray" { 3D Matrix [_DetailMatrix] LightmapMode TexGen SphereMap }
        _Color ("Again", Color) = (0, 0, 0, 0)
    } })");
    ASSERT_NE(parsed, nullptr);
    const std::vector<ParserProperty>& props = parsed->m_Props.GetProperties();
    // The table below is indexed by the parsed position, so the count must be 10 first. That count
    // includes both _Color entries: a repeated name adds a second property and does not replace
    // the first.
    ASSERT_EQ(props.size(), 10u);
    struct Expected
    {
        const char* name;
        const char* description;
        ParserProperty::Type type;
        SimpleVec4 value;
    };
    // A range packs its default and limits into one vector as default, minimum, maximum: Range(0,
    // 2) = 0.5 becomes (0.5, 0, 2, 0). Texture properties leave the vector at zero and keep their
    // data in m_DefTexture.
    const Expected expected[] = {
        {"_Color", "Main Color", ParserProperty::kColor, {{1, 0.5F, 0.25F, 0}}},
        {"_Tint", "Tint", ParserProperty::kColor, {{1, 0.5F, 0.25F, 1}}},
        {"_FloatVec", "Float as vector", ParserProperty::kVector, {{1, 2, 3, 4}}},
        {"_Vec", "Vector", ParserProperty::kVector, {{5, 6, 7, 1}}},
        {"_Float", "Float", ParserProperty::kFloat, {{0.75F, 0, 0, 0}}},
        {"_Cutoff", "Cutoff", ParserProperty::kRange, {{0.5F, 0, 2, 0}}},
        {"_MainTex", "Base", ParserProperty::kTexture, {{0, 0, 0, 0}}},
        {"_Cube", "Reflection", ParserProperty::kTexture, {{0, 0, 0, 0}}},
        {"_Detail", "Detail", ParserProperty::kTexture, {{0, 0, 0, 0}}},
        {"_Color", "Again", ParserProperty::kColor, {{0, 0, 0, 0}}},
    };
    for (size_t i = 0; i < props.size(); ++i)
    {
        SCOPED_TRACE(expected[i].description);
        EXPECT_EQ(props[i].m_Name, expected[i].name);
        EXPECT_EQ(props[i].m_Description, expected[i].description);
        EXPECT_EQ(props[i].m_Type, expected[i].type);
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(props[i].m_DefaultValue.val[c], expected[i].value.val[c]) << c;
    }
    EXPECT_EQ(props[6].m_DefTexture.m_DefaultName, "white");
    EXPECT_EQ(props[6].m_DefTexture.m_TexDim, kTexDimension2D);
    EXPECT_EQ(props[6].m_DefTexture.m_TexGenMode, kTexGenNone);
    EXPECT_EQ(props[7].m_DefTexture.m_TexDim, kTexDimensionCube);
    EXPECT_EQ(props[7].m_DefTexture.m_TexGenMode, kTexGenCubeReflect);
    EXPECT_EQ(props[8].m_DefTexture.m_DefaultName, "gray");
    // The option block of _Detail says 3D, yet the 2D from the property's declaration stays.
    EXPECT_EQ(props[8].m_DefTexture.m_TexDim, kTexDimension2D) << "the declared dimension holds";
    EXPECT_EQ(props[8].m_DefTexture.m_MatrixName, "_DetailMatrix");
    EXPECT_EQ(props[8].m_DefTexture.m_TexGenMode, kTexGenSphereMap);
}

TEST_F(ShaderParserTest, StateCommandsSetTheirFields)
{
    struct StateCase
    {
        const char* commands;
        std::function<void(const ParserShaderState&)> check;
    };
    // Each entry runs in a pass of its own, starting from default state, so a check sees the
    // defaults plus its commands. Numbers for LOD lose their fraction, 300.7 giving 300. Pass
    // names are stored in upper case.
    const StateCase cases[] = {
        {"ZTest Greater", [](auto& s) { EXPECT_EQ(s.m_ZTest, kFuncGreater); }},
        {"ZTest Off", [](auto& s) { EXPECT_EQ(s.m_ZTest, kFuncDisabled); }},
        {"ZWrite Off", [](auto& s) { EXPECT_FALSE(s.m_ZWrite); }},
        {"Cull Front", [](auto& s) { EXPECT_EQ(s.m_Culling, kCullFront); }},
        {"Cull Off", [](auto& s) { EXPECT_EQ(s.m_Culling, kCullOff); }},
        {"Lighting On SeparateSpecular On AlphaToMask True",
         [](auto& s)
         {
             EXPECT_TRUE(s.m_Lighting);
             EXPECT_TRUE(s.m_SeparateSpecular);
             EXPECT_TRUE(s.m_AlphaToMask);
         }},
        {"ColorMask RGB", [](auto& s) { EXPECT_EQ(s.m_ColorMask, 14); }},
        {"ColorMask Off", [](auto& s) { EXPECT_EQ(s.m_ColorMask, 0); }},
        {"AlphaTest GEqual 0.25",
         [](auto& s)
         {
             EXPECT_EQ(s.m_AlphaTest, kFuncGEqual);
             EXPECT_EQ(s.m_AlphaTestValue.val, 0.25F);
         }},
        {"AlphaTest Less [_Cutoff]",
         [](auto& s) { EXPECT_EQ(s.m_AlphaTestValue.var, FastPropertyName("_Cutoff")); }},
        {"AlphaTest Less 0.5 AlphaTest Off",
         [](auto& s)
         {
             // Off disables the function and leaves the reference value of the earlier command in
             // place.
             EXPECT_EQ(s.m_AlphaTest, kFuncDisabled);
             EXPECT_EQ(s.m_AlphaTestValue.val, 0.5F);
         }},
        {"Blend SrcAlpha OneMinusSrcAlpha",
         [](auto& s)
         {
             // With one pair of factors the alpha factors take the same values; a second pair
             // after a comma sets them apart, as the next case does.
             EXPECT_EQ(s.m_SrcBlend, kBlendSrcAlpha);
             EXPECT_EQ(s.m_DstBlend, kBlendOneMinusSrcAlpha);
             EXPECT_EQ(s.m_SrcBlendAlpha, kBlendSrcAlpha);
             EXPECT_EQ(s.m_DstBlendAlpha, kBlendOneMinusSrcAlpha);
         }},
        {"Blend One One, Zero SrcAlpha",
         [](auto& s)
         {
             EXPECT_EQ(s.m_SrcBlend, kBlendOne);
             EXPECT_EQ(s.m_DstBlend, kBlendOne);
             EXPECT_EQ(s.m_SrcBlendAlpha, kBlendZero);
             EXPECT_EQ(s.m_DstBlendAlpha, kBlendSrcAlpha);
         }},
        {"Blend DstColor Zero Blend Off",
         [](auto& s)
         {
             // Off does not restore what was there before: DstColor and Zero are replaced by One
             // and Zero, for colour and alpha alike.
             EXPECT_EQ(s.m_SrcBlend, kBlendOne);
             EXPECT_EQ(s.m_DstBlendAlpha, kBlendZero);
         }},
        {"BlendOp Sub",
         [](auto& s)
         {
             EXPECT_EQ(s.m_BlendOp, 1);
             EXPECT_EQ(s.m_BlendOpAlpha, 1);
         }},
        {"BlendOp Min, Max",
         [](auto& s)
         {
             EXPECT_EQ(s.m_BlendOp, 3);
             EXPECT_EQ(s.m_BlendOpAlpha, 4);
         }},
        {"Offset -1, -2.5",
         [](auto& s)
         {
             EXPECT_EQ(s.m_OffsetFactor, -1.0F);
             EXPECT_EQ(s.m_OffsetUnits, -2.5F);
         }},
        {"ColorMaterial AmbientAndDiffuse",
         [](auto& s) { EXPECT_EQ(s.m_ColorMaterial, kColorMaterialAmbientAndDiffuse); }},
        {"LOD 300.7", [](auto& s) { EXPECT_EQ(s.m_LOD, 300); }},
        // Counts from numbers stay inside the int range.
        {"LOD 99999999999999999999999", [](auto& s) { EXPECT_EQ(s.m_LOD, INT_MAX); }},
        {"LOD -99999999999999999999999", [](auto& s) { EXPECT_EQ(s.m_LOD, INT_MIN); }},
        {"Name \"Base pass\"", [](auto& s) { EXPECT_EQ(s.m_Name, "BASE PASS"); }},
        {"Color (1, 0.5, 0.25)",
         [](auto& s) { EXPECT_TRUE(IsConstant(s.m_Color, 1, 0.5F, 0.25F, 1)); }},
        {"Color [_Color]",
         [](auto& s)
         {
             // A bracketed name binds the vector as a whole, so its components stay free of names.
             // The next case binds a single component and leaves the whole unbound; IsConstant has
             // to look at both levels for this reason.
             EXPECT_EQ(s.m_Color.var, FastPropertyName("_Color"));
             EXPECT_FALSE(s.m_Color.x.var.IsValid());
         }},
        {"Color (1, [_Green], 0, 1)",
         [](auto& s)
         {
             EXPECT_FALSE(s.m_Color.var.IsValid());
             EXPECT_EQ(s.m_Color.y.var, FastPropertyName("_Green"));
             EXPECT_FALSE(s.m_Color.x.var.IsValid());
             EXPECT_EQ(s.m_Color.x.val, 1.0F);
             EXPECT_FALSE(s.m_Color.z.var.IsValid());
             EXPECT_FALSE(s.m_Color.w.var.IsValid());
         }},
        {"Material { Diffuse (1, 0, 0, 1) Shininess [_Shininess] }",
         [](auto& s)
         {
             EXPECT_TRUE(IsConstant(s.m_Diffuse, 1, 0, 0, 1));
             EXPECT_EQ(s.m_Shininess.var, FastPropertyName("_Shininess"));
             // Ambient was not in the block, so it still has its default of black with alpha 1.
             EXPECT_TRUE(IsConstant(s.m_Ambient, 0, 0, 0, 1));
         }},
        // The scratch copy starts from the state, so a second block keeps the first's values.
        {"Material { Diffuse (1, 0, 0, 1) Emission [_Glow] } Material { Ambient (0, 1, 0) "
         "Specular (0, 0, 1, 1) }",
         [](auto& s)
         {
             EXPECT_TRUE(IsConstant(s.m_Diffuse, 1, 0, 0, 1));
             EXPECT_TRUE(IsConstant(s.m_Ambient, 0, 1, 0, 1));
             EXPECT_TRUE(IsConstant(s.m_Specular, 0, 0, 1, 1));
             EXPECT_EQ(s.m_Emission.var, FastPropertyName("_Glow"));
         }},
        {"Fog { Mode Off }",
         [](auto& s)
         {
             EXPECT_EQ(s.m_FogMode, kFogDisabled);
             // The default fog colour is bound to a property, and turning the mode off does not
             // unbind it.
             EXPECT_EQ(s.m_FogColor.var, FastPropertyName("vektu_FogColor"));
         }},
        {"Fog { Color (1, 1, 1, 1) Density 0.5 Range 2, [_FogEnd] Mode Exp2 }",
         [](auto& s)
         {
             EXPECT_TRUE(IsConstant(s.m_FogColor, 1, 1, 1, 1));
             EXPECT_EQ(s.m_FogDensity.val, 0.5F);
             // Density and start are checked for a name as well as a number, because a constant
             // has to unbind the name that was there. The range mixes both forms, with 2 as a
             // constant start and a property as the end.
             EXPECT_FALSE(s.m_FogDensity.var.IsValid());
             EXPECT_EQ(s.m_FogStart.val, 2.0F);
             EXPECT_FALSE(s.m_FogStart.var.IsValid());
             EXPECT_EQ(s.m_FogEnd.var, FastPropertyName("_FogEnd"));
             EXPECT_EQ(s.m_FogMode, kFogExp2);
         }},
        {"BindChannels { Bind \"Vertex\", vertex Bind \"texcoord\", texcoord1 } BindChannels { "
         "Bind \"tangent\", attr2 }",
         [](auto& s)
         {
             // GetSource is asked for the target. The second BindChannels block adds to the first,
             // so all three bindings remain.
             EXPECT_EQ(s.m_Channels.GetSource(kVertexCompVertex), kShaderChannelVertex);
             EXPECT_EQ(s.m_Channels.GetSource(kVertexCompTexCoord1), kShaderChannelTexCoord0);
             EXPECT_EQ(s.m_Channels.GetSource(static_cast<VertexComponent>(15)),
                       kShaderChannelTangent);
             // The target bits are 1 for vertex, 6 for texcoord1 and 15 for attr2, the numbers the
             // lexer gives for these channel words. The source mask counts in its own numbering:
             // vertex 0, texcoord 3, tangent 5.
             EXPECT_EQ(s.m_Channels.GetTargetMask(), (1u << 1) | (1u << 6) | (1u << 15));
             EXPECT_EQ(s.m_Channels.GetSourceMask(), (1u << 0) | (1u << 3) | (1u << 5));
         }},
    };
    for (const StateCase& test : cases)
    {
        SCOPED_TRACE(test.commands);
        // On a failed parse ParsePass adds a failure and answers a default pass, so the check
        // below still has a valid object to read and the loop goes on.
        const ParserPass& pass = ParsePass(test.commands);
        test.check(pass.m_State);
        EXPECT_FALSE(errors.HasErrors()) << OnlyError();
    }
}

// State is copied inwards when a block opens and dropped when it closes. A command therefore
// reaches what comes after it in the same block: the first pass has depth writes on, the third
// comes after ZWrite Off and has them off. Blend and LOD can be replaced further in, but a tag
// that an outer block has already set cannot.
TEST_F(ShaderParserTest, StateIsInheritedThroughCategoriesSubShadersAndPasses)
{
    parsed = Parse(R"(Shader "I" {
        Category {
            Blend SrcAlpha One
            LOD 150
            Tags { "Queue" = "Transparent" }
            SubShader {
                Tags { "Queue" = "Overlay" RenderKind = Glass }
                Blend SrcAlpha OneMinusSrcAlpha
                Pass { }
                Pass { Blend One One Tags { "Queue" = "Geometry" "PassOnly" = "Yes" } }
                ZWrite Off
                Pass { }
            }
            SubShader { LOD 300 Pass { } }
        }
        SubShader { Pass { } }
    })");
    ASSERT_NE(parsed, nullptr) << OnlyError();
    ASSERT_EQ(parsed->m_SubShaders.size(), 3u);
    // Looked up in lower case although the text says "Queue": tag names ignore case.
    const int queue = GetShaderTagID("queue");
    const int kind = GetShaderTagID("RenderKind");

    // The category set the queue to Transparent first, so the sub-shader's Overlay is ignored.
    // RenderKind is new at this level and is added, written without quotes.
    EXPECT_EQ(SubShader(0).m_Tags.at(queue), GetShaderTagID("Transparent"));
    EXPECT_EQ(SubShader(0).m_Tags.at(kind), GetShaderTagID("Glass"));
    EXPECT_EQ(SubShader(0).m_LOD, 150);
    ASSERT_EQ(SubShader(0).m_Passes.size(), 3u);
    EXPECT_EQ(PassOf(0, 0).m_State.m_DstBlend, kBlendOneMinusSrcAlpha);
    EXPECT_TRUE(PassOf(0, 0).m_State.m_ZWrite);
    EXPECT_EQ(PassOf(0, 1).m_State.m_DstBlend, kBlendOne);
    // The same rule one level down: Geometry loses to the Transparent from the category, while
    // PassOnly is a new tag and stays with the pass.
    EXPECT_EQ(PassOf(0, 1).m_State.m_Tags.at(queue), GetShaderTagID("Transparent"));
    EXPECT_EQ(PassOf(0, 1).m_State.m_Tags.at(GetShaderTagID("PassOnly")), GetShaderTagID("Yes"));
    EXPECT_EQ(PassOf(0, 2).m_State.m_DstBlend, kBlendOneMinusSrcAlpha)
        << "the pass's own blend ended with it";
    EXPECT_FALSE(PassOf(0, 2).m_State.m_ZWrite);
    // Tags travel inwards only, so the one set in the second pass must not appear on its
    // sub-shader.
    EXPECT_EQ(SubShader(0).m_Tags.count(GetShaderTagID("PassOnly")), 0u);

    // The category's own blend applies again, without the first sub-shader's OneMinusSrcAlpha, and
    // depth writes are back on. The LOD of 300 replaces the category's 150.
    EXPECT_EQ(PassOf(1, 0).m_State.m_SrcBlend, kBlendSrcAlpha);
    EXPECT_EQ(PassOf(1, 0).m_State.m_DstBlend, kBlendOne);
    EXPECT_TRUE(PassOf(1, 0).m_State.m_ZWrite);
    EXPECT_EQ(SubShader(1).m_LOD, 300);
    EXPECT_EQ(SubShader(1).m_Tags.at(queue), GetShaderTagID("Transparent"));

    // This sub-shader stands outside the category and gets the defaults: blend One and Zero, no
    // tags, LOD 0.
    EXPECT_EQ(PassOf(2, 0).m_State.m_SrcBlend, kBlendOne);
    EXPECT_EQ(PassOf(2, 0).m_State.m_DstBlend, kBlendZero);
    EXPECT_TRUE(SubShader(2).m_Tags.empty());
    EXPECT_EQ(SubShader(2).m_LOD, 0);
}

TEST_F(ShaderParserTest, TagsOfOneBlockTakeTheLaterValue)
{
    // "A" and "a" are one tag. Inside the first block the later "2" replaces "1", but the second
    // block finds the tag already set and its "3" is dropped.
    parsed = Parse("Shader \"T\" { SubShader { Tags { \"A\" = \"1\" \"a\" = \"2\" } Tags { \"A\" = "
                   "\"3\" } Pass { } } }");
    ASSERT_NE(parsed, nullptr);
    EXPECT_EQ(SubShader(0).m_Tags.at(GetShaderTagID("A")), GetShaderTagID("2"));
}

TEST_F(ShaderParserTest, CombinerExpressionsPackIntoWords)
{
    struct CombineCase
    {
        const char* expression;
        uint32_t color;
        uint32_t alpha;
    };
    // Reading a word by bytes, "texture * primary DOUBLE" gives 0x02010103: scale 2, source
    // texture 1, operation 01, source primary 3. Without a comma both words are equal. After a
    // comma a plain source takes its alpha form, 4 higher, so texture is 5. "one -" adds 8: for
    // "one - previous" in the alpha part that is 8 + 4 = 0x0C. With three sources the middle byte
    // holds the operation in its high bits and a source in its low ones, as 0xA3 for "+" with
    // primary.
    const CombineCase cases[] = {
        {"texture * primary DOUBLE, texture", 0x02010103, 0x01050004},
        {"texture", 0x01010000, 0x01010000},
        {"previous + texture", 0x01000201, 0x01000201},
        {"previous + - texture QUAD", 0x04000301, 0x04000301},
        {"previous - constant", 0x01000402, 0x01000402},
        {"texture dot3 primary", 0x01010603, 0x01010603},
        {"texture dot3rgba primary Double", 0x02010703, 0x02010703},
        {"texture lerp(constant) previous", 0x01018200, 0x01018200},
        {"one - texture * primary", 0x01090103, 0x01090103},
        {"texture alpha * one - primary alpha", 0x0105010F, 0x0105010F},
        {"texture * primary + previous", 0x0101A300, 0x0101A300},
        {"texture * primary + - previous Double", 0x0201C300, 0x0201C300},
        {"texture * constant - primary", 0x0101E203, 0x0101E203},
        {"texture, one - previous * constant", 0x01010000, 0x010C0106},
    };
    for (const CombineCase& test : cases)
    {
        SCOPED_TRACE(test.expression);
        const ParserPass& pass =
            ParsePass(std::string("SetTexture [_MainTex] { Combine ") + test.expression + " }");
        ASSERT_EQ(pass.m_TextureSetup.size(), 1u);
        EXPECT_EQ(pass.m_TextureSetup[0].m_CombColor, test.color);
        EXPECT_EQ(pass.m_TextureSetup[0].m_CombAlpha, test.alpha);
    }
}

TEST_F(ShaderParserTest, TextureStagesInOrderWithTheirOptions)
{
    const ParserPass& pass = ParsePass(
        "SetTexture [_MainTex] SetTexture [_Detail] { constantColor (1, 0, 1, 1) Matrix "
        "[_DetailMatrix] combine constant } SetTexture [_Glow] { ConstantColor [_GlowColor] }");
    ASSERT_EQ(pass.m_TextureSetup.size(), 3u);
    const ParserSetTexture& plain = pass.m_TextureSetup[0];
    EXPECT_EQ(plain.m_TextureName, FastPropertyName("_MainTex"));
    EXPECT_FALSE(plain.m_MatrixName.IsValid());
    // A stage without a block gets the same words as "combine texture, texture" would: texture as
    // 1 in the colour word and as 5 in the alpha word.
    EXPECT_EQ(plain.m_CombColor, 0x01010000u);
    EXPECT_EQ(plain.m_CombAlpha, 0x01050004u);
    EXPECT_FALSE(plain.m_HasConstantColor);

    const ParserSetTexture& detail = pass.m_TextureSetup[1];
    EXPECT_EQ(detail.m_TextureName, FastPropertyName("_Detail"));
    EXPECT_EQ(detail.m_MatrixName, FastPropertyName("_DetailMatrix"));
    EXPECT_TRUE(detail.m_HasConstantColor);
    EXPECT_TRUE(IsConstant(detail.m_ConstantColor, 1, 0, 1, 1));
    EXPECT_EQ(detail.m_CombColor, 0x01020000u);

    EXPECT_EQ(pass.m_TextureSetup[2].m_ConstantColor.var, FastPropertyName("_GlowColor"));
}

TEST_F(ShaderParserTest, GrabAndUsePasses)
{
    parsed = Parse(R"(Shader "G" { SubShader {
        Tags { "Queue" = "Transparent" }
        GrabPass { Tags { "A" = "B" } Name "grab" "_GrabTexture" Tags { "A" = "C" "D" = "E" } }
        UsePass "Other/BASE"
        GrabPass { }
    } })");
    ASSERT_NE(parsed, nullptr) << OnlyError();
    ASSERT_EQ(SubShader(0).m_Passes.size(), 3u);
    // The type is asserted before the cast, since reading the entry as another kind of pass would
    // be undefined behaviour. The three passes keep the order of the text.
    ASSERT_EQ(SubShader(0).m_Passes[0]->m_Type, ParserBasePass::kGrabPass);
    const auto& grab = static_cast<const ParserGrabPass&>(*SubShader(0).m_Passes[0]);
    EXPECT_EQ(grab.m_Name, "GRAB");
    EXPECT_EQ(grab.m_TextureName, "_GrabTexture");
    // Both Tags blocks are merged and the earlier "A" wins over the later "C", which leaves A and
    // D. Queue from the sub-shader is not among them.
    EXPECT_EQ(grab.m_Tags.size(), 2u) << "the state's tags are not the grab pass's";
    EXPECT_EQ(grab.m_Tags.at(GetShaderTagID("A")), GetShaderTagID("B"));
    ASSERT_EQ(SubShader(0).m_Passes[1]->m_Type, ParserBasePass::kUsePass);
    // The use pass keeps its name as written, "Other" included, while the grab pass name above was
    // turned to upper case.
    EXPECT_EQ(static_cast<const ParserUsePass&>(*SubShader(0).m_Passes[1]).m_Name, "Other/BASE");
    const auto& unnamed = static_cast<const ParserGrabPass&>(*SubShader(0).m_Passes[2]);
    EXPECT_TRUE(unnamed.m_TextureName.empty());
    EXPECT_TRUE(unnamed.m_Tags.empty());
}

TEST_F(ShaderParserTest, ProgramsFillTheirSlotsWithTheirSubPrograms)
{
    const ParserPass& pass = ParsePass(R"(
        Program "vp" { SubProgram "opengl " {
            Bind "vertex" vertex Bind "normal" texcoord0
            Float 0 [_X] Vector 1 [_Y] Matrix 2 [_Z] Matrix 3 [_W] 3
            ConstBuffer "Globals" 64 Vector 4 [_InBuffer] Matrix 5 [_MatInBuffer]
            BindCB "Globals" 2
            Keywords { "FOG_ON" "LIGHT_ON" }
            "first" "vertex program"
            SetTexture 3 [_T] 2D SetTexture [_U] Cube
        } SubProgram { "second" } }
        Program "fp" { SubProgram { "fragment program" } })");
    ASSERT_FALSE(errors.HasErrors()) << OnlyError();
    EXPECT_EQ(pass.m_Programs[kShaderNone], nullptr);
    ASSERT_NE(pass.m_Programs[kShaderVertex], nullptr);
    ASSERT_NE(pass.m_Programs[kShaderFragment], nullptr);
    const std::vector<ParserSubProgram*>& vertex = pass.m_Programs[kShaderVertex]->m_SubPrograms;
    ASSERT_EQ(vertex.size(), 2u);
    const ParserSubProgram& sub = *vertex[0];
    // Of two program strings in one sub-program the last is the one kept.
    EXPECT_EQ(sub.m_ProgramString, "vertex program");
    EXPECT_EQ(sub.m_Channels.GetSource(kVertexCompVertex), kShaderChannelVertex);
    EXPECT_EQ(sub.m_Channels.GetSource(kVertexCompTexCoord0), kShaderChannelNormal)
        << "program bindings are not checked";
    // ConstBuffer redirects the parameters that follow it into the buffer. _X and _Y come before
    // and stay in the sub-program's own list, while _InBuffer is found in the buffer. A Float is
    // stored as a vector parameter of dimension 1.
    ASSERT_EQ(sub.m_VectorParams.size(), 2u);
    EXPECT_EQ(sub.m_VectorParams[0].name, "_X");
    EXPECT_EQ(sub.m_VectorParams[0].dimension, 1);
    EXPECT_EQ(sub.m_VectorParams[1].index, 1);
    EXPECT_EQ(sub.m_VectorParams[1].dimension, 4);
    ASSERT_EQ(sub.m_MatrixParams.size(), 2u);
    // A matrix has 4 rows unless a number follows its name, as the 3 behind [_W] does.
    EXPECT_EQ(sub.m_MatrixParams[0].rowCount, 4);
    EXPECT_EQ(sub.m_MatrixParams[1].name, "_W");
    EXPECT_EQ(sub.m_MatrixParams[1].rowCount, 3);
    ASSERT_EQ(sub.m_ConstantBuffers.size(), 1u);
    EXPECT_EQ(sub.m_ConstantBuffers[0].name, "Globals");
    EXPECT_EQ(sub.m_ConstantBuffers[0].size, 64);
    ASSERT_EQ(sub.m_ConstantBuffers[0].vectorParams.size(), 1u);
    EXPECT_EQ(sub.m_ConstantBuffers[0].vectorParams[0].name, "_InBuffer");
    EXPECT_EQ(sub.m_ConstantBuffers[0].matrixParams.size(), 1u);
    ASSERT_EQ(sub.m_ConstantBufferBindings.size(), 1u);
    EXPECT_EQ(sub.m_ConstantBufferBindings[0].index, 2);
    ASSERT_EQ(sub.m_TextureParams.size(), 2u);
    EXPECT_EQ(sub.m_TextureParams[0].index, 3);
    EXPECT_EQ(sub.m_TextureParams[0].dimension, kTexDimension2D);
    EXPECT_EQ(sub.m_TextureParams[1].name, "_U");
    EXPECT_EQ(sub.m_TextureParams[1].index, 1) << "the next index is the count so far";
    EXPECT_EQ(sub.m_TextureParams[1].dimension, kTexDimensionCube);
    EXPECT_EQ(vertex[1]->m_ProgramString, "second");
    EXPECT_EQ(pass.m_Programs[kShaderFragment]->m_SubPrograms[0]->m_ProgramString,
              "fragment program");
}

TEST_F(ShaderParserTest, ProgramTypeErrorsAreRecordedAndParsingGoesOn)
{
    const ParserPass& pass = ParsePass("Program \"fp\" { SubProgram { \"one\" } }\n"
                                       "Program \"fp\" { SubProgram { \"two\" } }\n"
                                       "Program \"xp\" { }");
    ASSERT_NE(parsed, nullptr);
    ASSERT_EQ(errors.GetErrors().size(), 2u);
    auto error = errors.GetErrors().begin();
    EXPECT_EQ(error->message, "Shader program of type 'fp' already exists");
    EXPECT_EQ(error->line, 2);
    ++error;
    EXPECT_EQ(error->message, "Shader program had errors");
    EXPECT_EQ(error->line, 3);
    ASSERT_NE(pass.m_Programs[kShaderFragment], nullptr);
    EXPECT_EQ(pass.m_Programs[kShaderFragment]->m_SubPrograms[0]->m_ProgramString, "two");

    // A program outside a pass is dropped when the next pass starts.
    parsed =
        Parse("Shader \"T\" { SubShader { Program \"vp\" { SubProgram { \"a\" } } Pass { } } }");
    ASSERT_NE(parsed, nullptr);
    EXPECT_EQ(PassOf(0, 0).m_Programs[kShaderVertex], nullptr);
}

// A sub-program may name its renderer; one without a name is kept for each renderer tried here.
// The rest depends on the number: 8 takes "gles ", 0 takes "opengl", kGfxRendererOpenGLES takes
// both, and 5 and 1 take neither.
TEST_F(ShaderParserTest, NamedSubProgramsAreKeptForTheirRenderer)
{
    const char* text = "Shader \"T\" { SubShader { Pass { Program \"vp\" { SubProgram \"gles \" { "
                       "\"a\" } SubProgram \"opengl\" { \"b\" } SubProgram { \"c\" } } } } }";
    struct RendererCase
    {
        GfxDeviceRenderer renderer;
        std::vector<std::string> kept;
    };
    const RendererCase cases[] = {
        {kGfxRendererOpenGLES, {"a", "b", "c"}},
        {8, {"a", "c"}},
        {0, {"b", "c"}},
        {5, {"c"}},
        {1, {"c"}},
    };
    for (const RendererCase& test : cases)
    {
        SCOPED_TRACE(test.renderer);
        parsed = Parse(text, test.renderer);
        ASSERT_NE(parsed, nullptr);
        std::vector<std::string> kept;
        for (const ParserSubProgram* sub : PassOf(0, 0).m_Programs[kShaderVertex]->m_SubPrograms)
            kept.push_back(sub->m_ProgramString);
        EXPECT_EQ(kept, test.kept);
    }
    struct PatternCase
    {
        GfxDeviceRenderer renderer;
        const char* name;
        bool ignored;
    };
    // Names are compared with their trailing blank: for renderer 10 "glesdesktop " is kept and
    // "glesdesktop" is ignored. Renderer 4 keeps even a name that matches no renderer.
    const PatternCase patterns[] = {
        {2, "d3d11", false},       {2, "d3d9", true},      {3, "ps3", false},
        {6, "xbox360", false},     {9, "flash", false},    {10, "glesdesktop ", false},
        {10, "glesdesktop", true}, {4, "anything", false}, {11, "", false},
    };
    for (const PatternCase& test : patterns)
        EXPECT_EQ(ComputeIgnoreCurrentSubProgram(test.renderer, test.name), test.ignored)
            << test.renderer << " " << test.name;
}

TEST_F(ShaderParserTest, ChannelBindingsAreCheckedAtLineZero)
{
    const ParserPass& pass =
        ParsePass("\n\nBindChannels { Bind \"normal\", texcoord0 Bind \"foo\", "
                  "attr3 Bind \"Color\", color Bind \"vertex\", normal }");
    ASSERT_NE(parsed, nullptr) << "binding errors do not stop the parse";
    ASSERT_EQ(errors.GetErrors().size(), 2u);
    EXPECT_EQ(errors.GetErrors().begin()->message, "Invalid channel binding (0 to 3)");
    EXPECT_EQ(errors.GetErrors().begin()->line, 0);
    EXPECT_EQ(std::next(errors.GetErrors().begin())->message, "Invalid channel binding (1 to 5)");
    const ParserBindChannels& channels = pass.m_State.m_Channels;
    // Two of the four bindings are made. The unknown source "foo" is accepted for attr3, which is
    // target 16, so that target bit is set although its source reads back as none.
    EXPECT_EQ(channels.GetTargetMask(), (1u << 16) | (1u << kVertexCompColor))
        << "refused bindings are not made";
    EXPECT_EQ(channels.GetSource(static_cast<VertexComponent>(16)), kShaderChannelNone);
    EXPECT_EQ(channels.GetSourceMask(), 1u << kShaderChannelColor)
        << "an unknown source sets no bit";
}

TEST_F(ShaderParserTest, SyntaxErrorsKeepNothing)
{
    struct ErrorCase
    {
        const char* text;
        int line;
    };
    // State after the last pass or sub-shader does not parse, though the same command between two
    // passes does. State directly inside Shader, a sub-shader without a pass and a texture stage
    // followed by more state are refused too. The line is where the parser stopped: 3 for the
    // closing brace of the empty sub-shader, and 3 for input that ends after two line breaks.
    const ErrorCase cases[] = {
        {"Shader \"T\" { SubShader { Pass { } ZWrite Off } }", 1},
        {"Shader \"T\" { Category { SubShader { Pass { } } ZWrite Off } }", 1},
        {"Shader \"T\" { ZWrite Off SubShader { Pass { } } }", 1},
        {"Shader \"T\" {\n SubShader {\n }\n}", 3},
        {"Shader \"T\" { SubShader { Pass { SetTexture [_A] { } ZWrite Off } } }", 1},
        {"Shader \"T\" { SubShader { Pass { SetTexture [_A] BindChannels { } } } }", 1},
        {"Shader \"T\" { SubShader { Pass {\n\n", 3},
        {"Shader \"T\" { SubShader { Pass { Material { Color (1,1,1,1) } } } }", 1},
        {"Shader \"T\" { Properties { _A (\"a\", Range(0, 1)) = (1, 1, 1, 1) } }", 1},
        {"Shader \"T\" { SubShader { Pass { Combine texture } } }", 1},
        {"Shader \"T\" { \x80 }", 1},
        {"Shader", 1},
        {"", 1},
    };
    for (const ErrorCase& test : cases)
    {
        SCOPED_TRACE(test.text);
        EXPECT_EQ(Parse(test.text), nullptr);
        // OnlyError writes the line only when there is exactly one entry, so with none or several
        // the -1 stays and the line check fails as well.
        int line = -1;
        EXPECT_EQ(OnlyError(&line), "Parse error: syntax error");
        EXPECT_EQ(line, test.line);
    }
}
} // namespace
