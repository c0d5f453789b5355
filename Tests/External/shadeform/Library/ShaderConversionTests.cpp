/*
 * Checks the path from shader text to runtime shaders: default property sheets, render states,
 * texture stages, passes, grab passes and GPU programs, together with the messages left on
 * failure. Most tests go through Load, which converts and post-loads and fails the test on null,
 * while Convert is called directly where null is an expected answer. Some build parser records by
 * hand to reach a single conversion step. The device makes no GPU programs, so sub-shaders that
 * need one are dropped and a later one must take their place.
 */
#include "External/shadeform/Library/properties.h"
#include "External/shadeform/Library/shadertags.h"
#include "External/shadeform/Library/texenv.h"
#include "Runtime/GfxDevice/GfxDeviceObjects.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Tests/External/shadeform/Library/RuntimeShaderTestSupport.h"
#include "Tests/Support/Core/LogCapture.h"

#include <algorithm>
#include <limits>

using namespace ShadeForm;

namespace
{
// Adds nothing to its base; it gives the conversion tests their own suite name.
class ShaderConversionTest : public RuntimeShaderTest
{
};

TEST_F(ShaderConversionTest, TheDefaultSheetHoldsEachDeclaredProperty)
{
    // The list mixes the property kinds and declares _Twice two times, so the order in which
    // defaults are stored can be seen.
    IntShader& shader = Load(OneSubShader("Pass { }", R"(
        _Color ("Tint", Color) = (1, 0.5, 0.25, 0.75)
        _Axis ("Axis", Vector) = (1, 2, 3, 4)
        _Gloss ("Gloss", Float) = 2
        _Cutoff ("Cutoff", Range(0, 1)) = 0.5
        _MainTex ("Base", 2D) = "white" {}
        _Env ("Env", Cube) = "" { TexGen CubeReflect }
        _Placed ("Placed", 2D) = "black" { Matrix [_PlaceMatrix] }
        _Twice ("First", Float) = 1
        _Twice ("Second", Float) = 3)"));
    const PropertySheet& sheet = *shader.GetDefaultProperties();
    const FastPropertyName color("_Color");
    EXPECT_TRUE(sheet.GetColorTag(color));
    EXPECT_EQ(sheet.GetVector(color), Vector4f(1.0F, 0.5F, 0.25F, 0.75F));
    // Colours and plain vectors are stored alike; the mark is what tells them apart.
    EXPECT_FALSE(sheet.GetColorTag(FastPropertyName("_Axis")));
    EXPECT_EQ(sheet.GetVector(FastPropertyName("_Axis")), Vector4f(1.0F, 2.0F, 3.0F, 4.0F));
    EXPECT_EQ(sheet.GetFloat(FastPropertyName("_Gloss")), 2.0F);
    EXPECT_EQ(sheet.GetFloat(FastPropertyName("_Cutoff")), 0.5F) << "a range keeps its default";
    EXPECT_EQ(sheet.GetFloat(FastPropertyName("_Twice")), 3.0F) << "the last declaration wins";

    const TexEnv* mainTex = sheet.GetTexEnv(FastPropertyName("_MainTex"));
    ASSERT_NE(mainTex, nullptr);
    EXPECT_EQ(mainTex->GetDeclaredDimension(), kTexDimension2D);
    // The default texture is kept as a name here, not as a texture.
    EXPECT_EQ(mainTex->GetDefaultTextureName(), FastPropertyName("white"));
    EXPECT_EQ(mainTex->GetTexGen(), kTexGenNone);
    EXPECT_FALSE(mainTex->GetMatrix().var.IsValid());
    EXPECT_NE(sheet.GetTextureProperty(FastPropertyName("_MainTex"))->scaleOffsetValue, nullptr)
        << "the tiling companion exists";

    const TexEnv* env = sheet.GetTexEnv(FastPropertyName("_Env"));
    ASSERT_NE(env, nullptr);
    EXPECT_EQ(env->GetDeclaredDimension(), kTexDimensionCube);
    EXPECT_EQ(env->GetTexGen(), kTexGenCubeReflect);
    EXPECT_FALSE(env->GetDefaultTextureName().IsValid()) << "an empty default names nothing";
    // The bracketed matrix is stored as a reference to a property, to be looked up by name.
    EXPECT_EQ(sheet.GetTexEnv(FastPropertyName("_Placed"))->GetMatrix().var,
              FastPropertyName("_PlaceMatrix"));

    // A material's sheet starts as a copy of the defaults.
    PropertySheet* copy = shader.MakeProperties();
    // The new sheet is separate from the shader's defaults, and the caller must release the
    // reference it receives.
    EXPECT_NE(copy, shader.GetDefaultProperties());
    EXPECT_EQ(copy->GetFloat(FastPropertyName("_Cutoff")), 0.5F);
    EXPECT_TRUE(copy->GetColorTag(color));
    copy->Release();
}

TEST_F(ShaderConversionTest, RenderStatesAreTheDevicesSharedObjects)
{
    // Pairs a pass's text with the state descriptions it should give. A case starts from default
    // descriptions, and the lines after its push_back change the fields its text affects.
    struct Case
    {
        const char* pass;
        GfxBlendState blend;
        GfxDepthState depth;
        GfxRasterState raster;
    };
    std::vector<Case> cases;
    cases.push_back({"", GfxBlendState(), GfxDepthState(), GfxRasterState()});
    // With no ZTest in the text, the depth test is less-or-equal. This is set in each case whose
    // text leaves it out.
    cases.back().depth.depthFunc = kFuncLEqual;
    cases.push_back({"Offset -1.7, -1.7", GfxBlendState(), GfxDepthState(), GfxRasterState()});
    cases.back().depth.depthFunc = kFuncLEqual;
    // The second number of Offset becomes an integer bias, cut toward zero, so -1.7 gives -1. The
    // first is the slope factor and stays a float.
    cases.back().raster.depthBias = -1;
    cases.back().raster.slopeScaledDepthBias = -1.7F;
    cases.push_back(
        {"ZTest Off ZWrite Off Cull Front", GfxBlendState(), GfxDepthState(), GfxRasterState()});
    // ZTest Off gives the disabled function, which is distinct from the Always of a later case.
    cases.back().depth.depthFunc = kFuncDisabled;
    cases.back().depth.depthWrite = false;
    cases.back().raster.cullMode = kCullFront;
    // The later command wins: Blend Off undoes the factors before it, so the expected blend
    // description is the default one.
    cases.push_back({"Blend SrcAlpha OneMinusSrcAlpha Blend Off", GfxBlendState(), GfxDepthState(),
                     GfxRasterState()});
    cases.back().depth.depthFunc = kFuncLEqual;
    cases.push_back({"Blend DstColor Zero ColorMask RGB AlphaTest Greater 0.25 ZTest Always",
                     GfxBlendState(), GfxDepthState(), GfxRasterState()});
    cases.back().blend.srcBlend = kBlendDstColor;
    cases.back().blend.dstBlend = kBlendZero;
    // A single pair of factors serves alpha as well as colour.
    cases.back().blend.srcBlendAlpha = kBlendDstColor;
    cases.back().blend.dstBlendAlpha = kBlendZero;
    // RGB sets three channel bits, 8 + 4 + 2 = 14, and leaves the bit worth 1 clear because alpha
    // is not written.
    cases.back().blend.renderTargetWriteMask = 14;
    cases.back().blend.alphaTest = kFuncGreater;
    cases.back().depth.depthFunc = kFuncAlways;
    cases.push_back({"Offset 0, 5000000000", GfxBlendState(), GfxDepthState(), GfxRasterState()});
    cases.back().depth.depthFunc = kFuncLEqual;
    // 5000000000 does not fit an int, so the bias stops at the largest int and does not wrap. The
    // slope factor of 0 keeps its default.
    cases.back().raster.depthBias = std::numeric_limits<int>::max();

    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pass);
        // The reference stays valid because the converter keeps its shaders until Clear, even
        // while the loop loads more.
        const ShaderState& state = LoadPass(c.pass).GetState();
        // Comparing pointers works because the device must return the same object for equal
        // descriptions. A pass that made its own state object would fail here.
        EXPECT_EQ(state.m_BlendState, device().CreateBlendState(c.blend));
        EXPECT_EQ(state.m_DepthState, device().CreateDepthState(c.depth));
        EXPECT_EQ(state.m_RasterState, device().CreateRasterState(c.raster));
    }
    // The alpha reference value is kept in the pass's state, apart from the comparison function,
    // which is part of the blend description.
    EXPECT_EQ(LoadPass("AlphaTest Greater 0.25").GetState().m_AlphaRef.val, 0.25F);
}

TEST_F(ShaderConversionTest, ValuesKeepTheirConstantsAndPropertyReferences)
{
    // The text mixes constants, whole values taken from a property, and a vector with one
    // component taken from a property.
    const ShaderState& state = LoadPass(R"(
        Color (0.5, 0.25, 1, 1)
        Material { Diffuse [_Color] Ambient (1, [_Level], 0, 1) Shininess [_Shininess] }
        Fog { Mode Exp2 Density 0.5 Color (1, 0, 0, 1) }
        Lighting On SeparateSpecular On ColorMaterial AmbientAndDiffuse)")
                                   .GetState();
    EXPECT_FALSE(state.m_Color.var.IsValid());
    // A constant needs no property sheet, so null can be passed.
    EXPECT_EQ(state.m_Color.Get(nullptr), Vector4f(0.5F, 0.25F, 1.0F, 1.0F));
    EXPECT_EQ(state.m_Diffuse.var, FastPropertyName("_Color"));
    // Just the second component refers to a property, so the vector as a whole has no name. The
    // reference sits on y, while x keeps its constant 1.
    EXPECT_FALSE(state.m_Ambient.var.IsValid());
    EXPECT_EQ(state.m_Ambient.y.var, FastPropertyName("_Level"));
    EXPECT_EQ(state.m_Ambient.x.val, 1.0F);
    EXPECT_EQ(state.m_Shininess.var, FastPropertyName("_Shininess"));
    EXPECT_EQ(state.m_FogMode, kFogExp2);
    EXPECT_EQ(state.m_FogDensity.val, 0.5F);
    EXPECT_FALSE(state.m_FogDensity.var.IsValid());
    EXPECT_EQ(state.m_FogStart.var, FastPropertyName("vektu_FogStart"))
        << "what the text leaves unset refers to the built-in fog values";
    EXPECT_TRUE(state.m_Lighting);
    EXPECT_TRUE(state.m_SeparateSpecular);
    EXPECT_EQ(state.m_ColorMaterial, kColorMaterialAmbientAndDiffuse);
    // With no Fog block the mode stays at -1, which is not one of the fog modes a pass can ask for
    // by name.
    EXPECT_EQ(LoadPass("").GetState().m_FogMode, -1) << "the global fog mode applies";
}

TEST_F(ShaderConversionTest, TextureStagesBecomeBindings)
{
    // The four stages cover separate colour and alpha combiners, a constant from a property, a
    // literal constant, and a stage with no block at all.
    const Pass& pass = LoadPass(R"(
        SetTexture [_MainTex] { Combine texture * primary DOUBLE, texture * primary }
        SetTexture [_Detail] { ConstantColor [_Tint] Matrix [_DetailMatrix] Combine constant }
        SetTexture [_Third] { ConstantColor (0, 0.5, 1, 1) Combine previous }
        SetTexture [_Plain])");
    const std::vector<TextureBinding>& bindings = pass.GetTextureBindings();
    // The stages become bindings in the order of the text. The count is asserted first because the
    // checks below index the vector.
    ASSERT_EQ(bindings.size(), 4u);
    EXPECT_EQ(bindings[0].textureName, FastPropertyName("_MainTex"));
    EXPECT_FALSE(bindings[0].matrixName.IsValid());
    // The part before the comma makes the colour combiner and the part after it the alpha
    // combiner, so DOUBLE affects the colour alone.
    EXPECT_EQ(bindings[0].colorCombiner, 0x02010103u);
    EXPECT_EQ(bindings[0].alphaCombiner, 0x01050107u);
    EXPECT_FALSE(bindings[0].hasConstantColor);

    EXPECT_TRUE(bindings[1].hasConstantColor);
    // The constant keeps the property's name, so its value can follow the property; the next
    // stage's literal is stored as numbers.
    EXPECT_EQ(bindings[1].constantColor.var, FastPropertyName("_Tint"));
    EXPECT_EQ(bindings[1].matrixName, FastPropertyName("_DetailMatrix"));
    EXPECT_TRUE(bindings[2].hasConstantColor);
    EXPECT_EQ(bindings[2].constantColor.Get(nullptr), Vector4f(0.0F, 0.5F, 1.0F, 1.0F));

    EXPECT_EQ(bindings[3].textureName, FastPropertyName("_Plain"));
    EXPECT_EQ(bindings[3].colorCombiner, 0x01010000u) << "a bare stage modulates";
    EXPECT_EQ(bindings[3].alphaCombiner, 0x01050004u);
    EXPECT_NE(pass.GetTextureCombiners(), nullptr) << "made while the shader was linked";
}

TEST_F(ShaderConversionTest, PassesKeepTheirNamesTagsAndChannelBindings)
{
    IntShader& shader = Load(R"(Shader "T" {
        SubShader {
            Tags { "Queue" = "Transparent" }
            LOD 150
            Pass {
                Name "Base"
                Tags { "LightMode" = "Vertex" }
                BindChannels { Bind "Vertex", vertex Bind "Color", color Bind "TexCoord", texcoord1 }
            }
        }
    })");
    // Ends the test here if nothing was kept, since the next line reads sub-shader 0.
    ASSERT_EQ(shader.GetSubShaderCount(), 1) << ErrorText();
    SubShader& subShader = shader.GetSubShader(0);
    EXPECT_EQ(subShader.GetLOD(), 150);
    // Tag names and tag values are both turned into IDs by the same function, so the lookup
    // compares numbers and not strings.
    EXPECT_EQ(subShader.GetTag(GetShaderTagID("Queue")), GetShaderTagID("Transparent"));
    ASSERT_EQ(subShader.GetListedPassCount(), 1);

    const Pass& pass = *subShader.GetPass(0);
    // Pass names are stored in upper case, so "Base" in the text becomes "BASE".
    EXPECT_EQ(pass.GetName(), "BASE");
    EXPECT_EQ(pass.GetPassType(), Pass::kPassNormal);
    EXPECT_EQ(pass.GetTag(GetShaderTagID("LightMode")), GetShaderTagID("Vertex"));
    const ChannelAssigns& channels = pass.GetChannels();
    EXPECT_EQ(channels.GetSourceForTarget(kVertexCompVertex), kShaderChannelVertex);
    EXPECT_EQ(channels.GetSourceForTarget(kVertexCompColor), kShaderChannelColor);
    // "TexCoord" names the first set of the mesh's coordinates and texcoord1 the second texture
    // unit, so source 0 must feed target 1.
    EXPECT_EQ(channels.GetSourceForTarget(kVertexCompTexCoord1), kShaderChannelTexCoord0);
    EXPECT_FALSE(channels.IsDirectlyWired()) << "the first coordinates feed the second unit";
}

TEST_F(ShaderConversionTest, GrabPassesAreBuiltWithTheirTextureNames)
{
    // The record is filled by hand, which tests the pass creation without a parse or a sub-shader
    // around it.
    ParserGrabPass named;
    named.m_Name = "COPY";
    named.m_TextureName = "_Screen";
    named.m_Tags[GetShaderTagID("LightMode")] = GetShaderTagID("Always");
    Pass* pass = Pass::CreateFromParsedPass(named);
    EXPECT_EQ(pass->GetPassType(), Pass::kPassGrab);
    EXPECT_EQ(pass->GetName(), "COPY");
    EXPECT_EQ(pass->GetGrabTextureName(), FastPropertyName("_Screen"));
    EXPECT_EQ(pass->GetTag(GetShaderTagID("LightMode")), GetShaderTagID("Always"));
    // A new pass carries one reference, which belongs to the caller and is given back by Release.
    EXPECT_EQ(pass->GetRefCount(), 1);
    pass->Release();

    Pass* unnamed = Pass::CreateFromParsedPass(ParserGrabPass());
    EXPECT_FALSE(unnamed->GetGrabTextureName().IsValid()) << "the unnamed grab texture";
    unnamed->Release();

    // Without render textures a grab pass cannot run, and its sub-shader gives way.
    RenderTexture::SetEnabled(false);
    // The first sub-shader also has an ordinary pass. It is dropped as a whole all the same, since
    // one pass that cannot run is enough to rule it out.
    IntShader& shader = Load(R"(Shader "T" {
        SubShader { GrabPass { "_Screen" } Pass { Name "BLUR" } }
        SubShader { Pass { Name "PLAIN" } }
    })");
    // Switched on again before the assertions: a failing ASSERT leaves the test at once, and the
    // fixture puts back the device capabilities but not this setting.
    RenderTexture::SetEnabled(true);
    ASSERT_EQ(shader.GetSubShaderCount(), 1);
    EXPECT_EQ(shader.GetSubShader(0).GetPass(0)->GetName(), "PLAIN");
}

TEST_F(ShaderConversionTest, GpuProgramsAreBuiltOfferedAndRefused)
{
    // The pass also has a fixed-function texture stage, but that does not make up for the program
    // it cannot get.
    const std::string text = OneSubShader(R"(
        Pass {
            Program "vp" { SubProgram "gles" { "!!GLES void main() {}" } }
            SetTexture [_MainTex] { Combine texture }
        })");
    // Convert is used because null is the right answer here; Load would report it as a failure.
    EXPECT_EQ(Convert(text), nullptr) << "the only sub-shader needs a program";
    EXPECT_TRUE(HasMessage("No subshaders can run on this graphics card", -1, true)) << ErrorText();

    // The program is built and refused inside the conversion: the pass's state says so.
    ParserPass parsed;
    // Fills the record with the language's default state, which a parse would otherwise supply.
    CreateDefaultShaderState(parsed.m_State);
    parsed.m_Programs[kShaderFragment] = new ParserProgram;
    parsed.m_Programs[kShaderFragment]->m_SubPrograms.push_back(new ParserSubProgram);
    parsed.m_Programs[kShaderFragment]->m_SubPrograms.back()->m_ProgramString = "!!ARBfp1.0";
    Pass* pass = Pass::CreateFromParsedPass(parsed, errors);
    // The state has no program but remembers that one was asked for and refused. Without that mark
    // the pass would look like a fixed-function pass and would wrongly count as supported.
    EXPECT_TRUE(pass->GetState().HasUnsupportedProgram());
    EXPECT_EQ(pass->GetState().GetProgram(kShaderFragment), nullptr);
    EXPECT_FALSE(pass->IsPassSupported(nullptr));
    pass->Release();

    // A fallback sub-shader without programs takes over.
    IntShader& shader = Load(R"(Shader "T" {
        SubShader { Pass { Program "fp" { SubProgram { "ps_2_0 mov oC0, c0" } } } }
        SubShader { Pass { Name "FIXED" } }
    })");
    // Dropped sub-shaders leave no gap, so the surviving second one is found at index 0.
    ASSERT_EQ(shader.GetSubShaderCount(), 1);
    EXPECT_EQ(shader.GetSubShader(0).GetPass(0)->GetName(), "FIXED");
}

TEST_F(ShaderConversionTest, EveryFailureOfTheConversion)
{
    // One shader text with the outcome it must have: whether a shader results, and which entry the
    // error list must hold.
    struct Case
    {
        const char* name;
        const char* text;
        bool converts;
        // The entry the list must hold; null for an empty list.
        const char* message;
        // Faults found in the text carry its line, 1 in these one-line shaders. Those found while
        // building the shader carry -1, or 0 for the fallback case.
        int line;
        bool warning;
    };
    // A UsePass name without both parts is an error, and "/BASE" counts as such since nothing
    // precedes the slash. A well-formed name of a missing shader just drops its sub-shader, which
    // leaves the general warning. Fallback Off silences that warning, so that case gives no shader
    // and an empty list.
    const Case cases[] = {
        {"syntax error", "Shader \"T\" { SubShader { Pass { ZTest } } }", false,
         "Parse error: syntax error", 1, false},
        {"error in the list", "Shader \"T\" { SubShader { Pass { Program \"xx\" { } } } }", false,
         "Shader program had errors", 1, false},
        {"no sub-shader", "Shader \"T\" { }", false, "No subshaders can run on this graphics card",
         -1, true},
        {"no sub-shader, fallback off", "Shader \"T\" { Fallback Off }", false, nullptr, 0, false},
        {"fallback to itself", "Shader \"T\" { SubShader { Pass { } } Fallback \"T\" }", true,
         "can't fallback to the same shader name 'T'", 0, true},
        {"use pass without a slash", "Shader \"T\" { SubShader { UsePass \"BASE\" } }", false,
         "UsePass: unable to separate shader/passname part in 'BASE'", -1, false},
        {"use pass with a leading slash", "Shader \"T\" { SubShader { UsePass \"/BASE\" } }", false,
         "UsePass: unable to separate shader/passname part in '/BASE'", -1, false},
        {"use pass of a missing shader", "Shader \"T\" { SubShader { UsePass \"Gone/BASE\" } }",
         false, "No subshaders can run on this graphics card", -1, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        IntShader* shader = Convert(c.text);
        EXPECT_EQ(shader != nullptr, c.converts) << ErrorText();
        if (c.message == nullptr)
        {
            // No shader and no message: with the fallback switched off, having no sub-shader is
            // accepted silently.
            EXPECT_TRUE(errors.GetErrors().empty()) << ErrorText();
            continue;
        }
        EXPECT_TRUE(HasMessage(c.message, c.line, c.warning)) << ErrorText();
        // The one case that converts names itself as its fallback; the name must have been
        // cleared, or a fallback search would lead back to the same shader.
        EXPECT_TRUE(shader == nullptr || shader->GetFallbackName().empty());
    }
}

TEST_F(ShaderConversionTest, ADroppedUsePassLeavesTheOtherSubShaders)
{
    // Long enough to show that neither the shader part nor the pass part of a UsePass name has to
    // be short.
    const std::string longName(300, 'S');
    for (const std::string& usePass :
         {std::string("Gone/BASE"), std::string("BASE"), longName + "/BASE", "Short/" + longName})
    {
        SCOPED_TRACE(usePass.substr(0, 20));
        // The sub-shader under test stands between two good ones, so dropping it must keep both
        // neighbours and their order.
        IntShader& shader = Load("Shader \"T\" { SubShader { Pass { Name \"FIRST\" } } "
                                 "SubShader { UsePass \"" +
                                 usePass + "\" } SubShader { Pass { Name \"LAST\" } } }");
        ASSERT_EQ(shader.GetSubShaderCount(), 2);
        EXPECT_EQ(shader.GetSubShader(0).GetPass(0)->GetName(), "FIRST");
        EXPECT_EQ(shader.GetSubShader(1).GetPass(0)->GetName(), "LAST");
        // Just "BASE" lacks a slash and is recorded as an error, yet the shader still converts
        // because two sub-shaders remain. The other three names split properly and are merely not
        // found, which is no error.
        const bool separates = usePass != "BASE";
        EXPECT_EQ(errors.HasErrors(), !separates) << ErrorText();
    }
}

TEST_F(ShaderConversionTest, MissingFallbacksAndDependenciesAreNamedOnTheConsole)
{
    // Made before the load, so that messages written during conversion and post-load are captured.
    LogCapture log;
    IntShader& shader = Load(R"(Shader "Mine" {
        SubShader { Pass { } }
        Dependency "BaseMap" = "Mine/Base"
        Dependency "BaseMap" = "Mine/Other"
        Fallback "Elsewhere"
    })");
    // The name is kept although no such shader is found, unlike a fallback to the shader itself,
    // which is cleared.
    EXPECT_EQ(shader.GetFallbackName(), "Elsewhere");
    EXPECT_TRUE(log.Contains("Shader 'Mine': fallback shader 'Elsewhere' not found"))
        << log.Console();
    EXPECT_TRUE(log.Contains("Shader 'Mine': dependency 'BaseMap' shader 'Mine/Base' not found"));
    // Neither the fallback nor the dependencies were found, so nothing is listed as used.
    EXPECT_TRUE(shader.GetUsedShaders().empty());
    ASSERT_NE(shader.GetDependency("BaseMap"), nullptr);
    EXPECT_EQ(*shader.GetDependency("BaseMap"), "Mine/Base") << "the first declaration answers";
    EXPECT_EQ(shader.GetDependency("basemap"), nullptr) << "names compare exactly";
    // A missing fallback or dependency is reported but does not cost the shader its own
    // sub-shader.
    EXPECT_EQ(shader.GetSubShaderCount(), 1);
}

// Groups the tests that build sub-programs from hand-filled parser records; it adds nothing to its
// base.
class SubProgramTest : public RuntimeShaderTest
{
};

TEST_F(SubProgramTest, ParametersComeInDeclarationOrderVectorsFirst)
{
    // The record holds a matrix, two vectors and two textures, so that values and textures can be
    // seen to end up in separate lists.
    ParserSubProgram parsed;
    // The text begins with no marker of a known program kind, which is reported as an error but
    // still gives a sub-program whose parameters can be read.
    parsed.m_ProgramString = "vendor program text";
    parsed.AddMatrixParam(0, "_Placement", 4);
    parsed.AddVectorParam(4, 4, "_Color");
    parsed.AddVectorParam(5, 1, "_Gloss");
    parsed.AddTextureParam(0, "_MainTex", kTexDimension2D);
    parsed.AddTextureParam(1, "_Env", kTexDimensionCube);
    parsed.m_Channels.Bind(kShaderChannelNormal, kVertexCompNormal, false, nullptr);
    SubProgram* subProgram = SubProgram::CreateFromParsedSubProgram(parsed, errors);
    ASSERT_NE(subProgram, nullptr);
    EXPECT_EQ(subProgram->GetGpuProgram(), nullptr) << "this device makes no program";
    // The message quotes the first ten characters of the program text, "vendor pro", followed by
    // dots.
    EXPECT_TRUE(HasMessage("Unrecognized program string: vendor pro ...", -1, false))
        << ErrorText();

    const GpuProgramParameters& params = subProgram->GetParams(kFogDisabled);
    EXPECT_EQ(params.GetStatus(), GpuProgramParameters::kStatusReady);
    // The matrix and the two vectors share one list, 1 + 2 = 3 entries.
    ASSERT_EQ(params.GetValueParams().size(), 3u);
    // Entries are found by name, so their order does not matter here. The count shows that the
    // matrix was really there, since the loop would pass without it.
    int matrices = 0;
    for (const GpuProgramParameters::ValueParameter& value : params.GetValueParams())
    {
        if (value.name == FastPropertyName("_Placement"))
        {
            EXPECT_EQ(value.rows, 4);
            EXPECT_EQ(value.columns, 4) << "matrices have four columns";
            ++matrices;
        }
        if (value.name == FastPropertyName("_Gloss"))
        {
            EXPECT_EQ(value.columns, 1);
        }
    }
    EXPECT_EQ(matrices, 1);
    ASSERT_EQ(params.GetTextureParams().size(), 2u);
    // Textures keep the order in which they were added, so the cube texture comes second.
    EXPECT_EQ(params.GetTextureParams()[1].name, FastPropertyName("_Env"));
    EXPECT_EQ(params.GetTextureParams()[1].dimension, kTexDimensionCube);
    EXPECT_EQ(subProgram->GetChannels().GetSourceForTarget(kVertexCompNormal), kShaderChannelNormal)
        << "the parsed bindings, as the program has none of its own";
    // The sub-program is handed back to the device and not deleted directly.
    GetGfxDevice().DestroySubProgram(subProgram);
}

TEST_F(SubProgramTest, TheFirstConstantBufferAddsItsParameters)
{
    ParserSubProgram parsed;
    parsed.m_ProgramString = "vendor program text";
    // Added before a buffer is named, so this parameter belongs to none. From SetConstBuffer on,
    // parameters go to the buffer named last, which makes the order of these calls part of the
    // test.
    parsed.AddVectorParam(0, 4, "_Loose");
    parsed.SetConstBuffer("First", 64);
    parsed.AddVectorParam(0, 4, "_InFirst");
    parsed.AddMatrixParam(1, "_MatrixInFirst", 3);
    parsed.SetConstBuffer("Second", 16);
    parsed.AddVectorParam(0, 4, "_InSecond");
    SubProgram* subProgram = SubProgram::CreateFromParsedSubProgram(parsed, errors);
    ASSERT_NE(subProgram, nullptr);
    std::vector<FastPropertyName> names;
    for (const GpuProgramParameters::ValueParameter& value :
         subProgram->GetParams(kFogDisabled).GetValueParams())
        names.push_back(value.name);
    // Both lists are sorted because the test is about which names are present, not their order. A
    // missing, extra or repeated name would still make them differ.
    std::sort(names.begin(), names.end());
    std::vector<FastPropertyName> expected = {FastPropertyName("_Loose"),
                                              FastPropertyName("_InFirst"),
                                              FastPropertyName("_MatrixInFirst")};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected) << "only the first buffer is used";
    GetGfxDevice().DestroySubProgram(subProgram);
}

TEST_F(SubProgramTest, ProgramsOfTheKnownKindsAreNotBuilt)
{
    ParserProgram parsed;
    // These texts begin with known markers. They give null without a message, unlike the
    // unrecognised text above, which gives an error and a sub-program.
    for (const char* text : {"!!ARBvp1.0 END", "vs_2_0 dcl_position v0", "!!GLES"})
    {
        parsed.m_SubPrograms.push_back(new ParserSubProgram);
        parsed.m_SubPrograms.back()->m_ProgramString = text;
        EXPECT_EQ(SubProgram::CreateFromParsedSubProgram(*parsed.m_SubPrograms.back(), errors),
                  nullptr)
            << text;
    }
    // The program object is still made from the same record, but with no sub-programs, and so it
    // reports itself as unsupported.
    Program* program = Program::CreateFromParsedProgram(parsed, errors);
    EXPECT_FALSE(program->IsSupported()) << "offered nothing";
    EXPECT_EQ(program->GetSubProgramCount(), 0);
    program->Release();
    // Refusing a known kind is an ordinary outcome on this device, so neither the single
    // sub-programs nor the whole program may leave an entry.
    EXPECT_TRUE(errors.GetErrors().empty()) << ErrorText();
}
} // namespace
