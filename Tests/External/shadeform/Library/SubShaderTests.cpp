/*
 * Checks how sub-shaders are filtered, classified and copied once shader text has been converted.
 * Small helpers write the text of passes, and the fixture turns it into a shader: Convert gives
 * null when nothing usable is left, while Load is used where the text must work. The capability
 * flags decide which passes stay, and the light modes of those passes decide the rendering paths.
 * Copies share the passes by reference count but work out their own counts and path mask.
 */
#include "External/shadeform/Library/shadertags.h"
#include "Tests/External/shadeform/Library/RuntimeShaderTestSupport.h"

#include <string>
#include <vector>

using namespace ShadeForm;

namespace
{
// A pass the device refuses whatever the capabilities: it needs a GPU program.
std::string ProgramPass(const char* name, const char* lightMode)
{
    std::string text = std::string("Pass { Name \"") + name + "\" ";
    // An empty light mode leaves the whole Tags block out, so the pass is untagged rather than
    // tagged with an empty string.
    if (*lightMode != '\0')
        text += std::string("Tags { \"LightMode\" = \"") + lightMode + "\" } ";
    return text + "Program \"vp\" { SubProgram { \"!!GLES\" } } } ";
}

// With no program of its own, such a pass depends on fixed function, which is what the rows
// without that capability use to make it unusable.
std::string PlainPass(const char* name, const char* lightMode = "")
{
    std::string text = std::string("Pass { Name \"") + name + "\" ";
    if (*lightMode != '\0')
        text += std::string("Tags { \"LightMode\" = \"") + lightMode + "\" } ";
    return text + "} ";
}

// Walks the listed passes, which may include shadow passes that the device cannot run, so the
// result can be longer than the valid pass count.
std::vector<std::string> PassNames(const SubShader& subShader)
{
    std::vector<std::string> names;
    for (int i = 0; i < subShader.GetListedPassCount(); ++i)
        names.push_back(subShader.GetPass(i)->GetName());
    return names;
}

class SubShaderTest : public RuntimeShaderTest
{
};

TEST_F(SubShaderTest, UnsupportedPassesDecideWhetherTheSubShaderRuns)
{
    struct Case
    {
        const char* name;
        bool fixedFunction;
        std::string passes;
        bool supported;
        std::vector<std::string> listed;
        // The number expected from GetValidPassCount, which can be lower than the number of names
        // listed.
        int usable;
        bool onlyShadowPasses;
    };
    // What an unusable pass does depends on its light mode: a shadow pass stays listed but
    // uncounted, an RGBM lightmap pass is dropped, and another one refuses the sub-shader. Without
    // fixed function plain passes are dropped instead, and the sub-shader survives just when a
    // shadow pass is left, with a usable count of 0.
    const Case cases[] = {
        {"every pass runs", true, PlainPass("A") + PlainPass("B"), true, {"A", "B"}, 2, false},
        {"an unusable shadow pass stays listed, uncounted",
         true,
         ProgramPass("CASTER", "ShadowCaster") + PlainPass("A"),
         true,
         {"CASTER", "A"},
         1,
         false},
        {"an unusable RGBM lightmap pass is dropped",
         true,
         PlainPass("A") + ProgramPass("RGBM", "vertexlmrgbm"),
         true,
         {"A"},
         1,
         false},
        {"any other unusable pass refuses the sub-shader",
         true,
         PlainPass("A") + ProgramPass("B", "Vertex"),
         false,
         {},
         0,
         false},
        {"without fixed function only shadow passes remain",
         false,
         PlainPass("A") + PlainPass("COLLECTOR", "ShadowCollector"),
         true,
         {"COLLECTOR"},
         0,
         true},
        {"without fixed function nothing remains", false, PlainPass("A"), false, {}, 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Set before the conversion, because that is when the passes are tested against the
        // capabilities.
        gGraphicsCaps.hasFixedFunction = c.fixedFunction;
        IntShader* shader = Convert(OneSubShader(c.passes));
        // The text holds a single sub-shader, so refusing it leaves no shader at all and a null
        // result stands for unsupported. The remaining columns of such a row are not read.
        ASSERT_EQ(shader != nullptr, c.supported) << ErrorText();
        if (shader == nullptr)
            continue;
        const SubShader& subShader = shader->GetSubShader(0);
        EXPECT_EQ(PassNames(subShader), c.listed);
        EXPECT_EQ(subShader.GetValidPassCount(), c.usable);
        EXPECT_EQ(subShader.GetOnlyShadowPassesLeft(), c.onlyShadowPasses);
    }
}

TEST_F(SubShaderTest, CombinersAreMadeOnceWithTheShadersDefaults)
{
    const std::string passes = "Pass { SetTexture [_Env] { Combine texture } }";
    gGraphicsCaps.hasCubeMaps = false;
    EXPECT_EQ(Convert(OneSubShader(passes, "_Env (\"Env\", Cube) = \"\" {}")), nullptr)
        << "the default sheet declares a cube map the device cannot sample";
    // The same text now converts, so the earlier refusal was due to the cube map capability alone.
    gGraphicsCaps.hasCubeMaps = true;
    IntShader& shader = Load(OneSubShader(passes, "_Env (\"Env\", Cube) = \"\" {}"));
    Pass& pass = *shader.GetSubShader(0).GetPass(0);
    const TextureCombinersGLES* combiners = pass.GetTextureCombiners();
    ASSERT_NE(combiners, nullptr);
    EXPECT_TRUE(pass.IsPassSupported(shader.GetDefaultProperties()));
    // Passing no sheet still succeeds because the combiners from the first test of the pass are
    // reused. The pointer comparison below confirms that they are the same object.
    EXPECT_TRUE(pass.IsPassSupported(nullptr)) << "kept, not made again";
    EXPECT_EQ(pass.GetTextureCombiners(), combiners);

    // Each SetTexture stage takes a texture unit, so two stages cannot fit into one.
    gGraphicsCaps.maxTexUnits = 1;
    EXPECT_EQ(Convert(OneSubShader("Pass { SetTexture [_A] SetTexture [_B] }")), nullptr)
        << "more stages than units";
}

TEST_F(SubShaderTest, TheDefaultShaderTextConvertsAsItIs)
{
    const IntShader& shader =
        Load("Shader \"Default\" {\tSubShader { Tags { \"ForceSupported\" = \"True\" } Pass{ Cull "
             "Off SetTexture[_Dummy] { constantColor (1,0,1,1) combine constant }}}\t \n}");
    ASSERT_EQ(shader.GetSubShaderCount(), 1);
    // The text spells the value "True" and the lookup "true"; both give the same id because tag
    // names are matched without case.
    EXPECT_EQ(shader.GetTag(GetShaderTagID("ForceSupported"), true), GetShaderTagID("true"));
    EXPECT_EQ(shader.GetSubShader(0).GetValidPassCount(), 1);
    // The single pass has no light mode, so it serves both vertex lit and forward rendering.
    EXPECT_EQ(shader.GetSubShader(0).GetPathMask(),
              SubShader::kPathVertexLit | SubShader::kPathForward);
    EXPECT_TRUE(errors.GetErrors().empty()) << ErrorText();
}

TEST_F(SubShaderTest, PathMasksFollowTheLightModes)
{
    struct Case
    {
        const char* name;
        std::string passes;
        // A sum of path bits: 1 is vertex lit, 2 lightmapped vertex, 4 forward and 8 deferred. A
        // row of always passes gives 1 + 4 = 5.
        int mask;
        bool forwardAdd;
    };
    // Always passes count for forward just when nothing ties the sub-shader to vertex lighting: a
    // Vertex pass beside them, or lighting switched on, brings 5 down to 1. A forward add pass
    // sets its own flag but no path bit, so alone it leaves the mask at 0.
    const Case cases[] = {
        {"always passes", PlainPass("A") + PlainPass("B", "Always"), 5, false},
        {"a shadow caster alone", PlainPass("A", "ShadowCaster"), 0, false},
        {"always beside vertex", PlainPass("A") + PlainPass("B", "Vertex"), 1, false},
        {"lit without a tag", "Pass { Lighting On }", 1, false},
        {"lightmaps", PlainPass("A", "VertexLM") + PlainPass("B", "VertexLMRGBM"), 2, false},
        {"forward", PlainPass("A", "ForwardBase") + PlainPass("B", "ForwardAdd"), 4, true},
        {"forward add alone", PlainPass("A", "ForwardAdd"), 0, true},
        {"deferred", PlainPass("A", "PrePassBase") + PlainPass("B", "PrePassFinal"), 8, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const IntShader& shader = Load(OneSubShader(c.passes));
        const SubShader& subShader = shader.GetSubShader(0);
        EXPECT_EQ(subShader.GetPathMask(), c.mask);
        EXPECT_EQ(subShader.GetHasForwardAddPass(), c.forwardAdd);
        EXPECT_FALSE(subShader.GetForwardAddSupportsFullShadows()) << "no program supports them";
    }
}

TEST_F(SubShaderTest, CopiesAndNamedPassesShareThePasses)
{
    IntShader& shader = Load(R"(Shader "T" {
        SubShader {
            Tags { "Queue" = "Overlay" }
            LOD 300
            Pass { Name "BASE" }
            Pass { Name "ADD" Tags { "LightMode" = "ForwardAdd" } }
            Pass { Name "BASE" Tags { "LightMode" = "Vertex" } }
        }
    })");
    const SubShader& source = shader.GetSubShader(0);
    Pass* base = source.GetPass(0);
    SubShader* copy = SubShader::CreateFromSubShader(source);
    EXPECT_EQ(copy->GetListedPassCount(), 3);
    EXPECT_EQ(copy->GetValidPassCount(), 3);
    EXPECT_EQ(copy->GetPass(0), base);
    // One reference is the source's and one the copy's, as copying shares the passes instead of
    // cloning them.
    EXPECT_EQ(base->GetRefCount(), 2);
    EXPECT_EQ(copy->GetLOD(), 300);
    EXPECT_EQ(copy->GetTag(GetShaderTagID("Queue")), GetShaderTagID("Overlay"));
    EXPECT_EQ(copy->GetPathMask(), 0) << "until its own post-load";
    EXPECT_FALSE(copy->GetHasForwardAddPass());
    copy->PostLoad();
    EXPECT_EQ(copy->GetPathMask(), source.GetPathMask());

    SubShader named;
    // Both passes called BASE are added, in source order, and the list takes a reference of its
    // own to each, which makes the third one on the first pass.
    source.FindNamedPasses("BASE", named);
    EXPECT_EQ(PassNames(named), (std::vector<std::string>{"BASE", "BASE"}));
    EXPECT_EQ(named.GetValidPassCount(), 2);
    EXPECT_EQ(base->GetRefCount(), 3);
    // No name matches this spelling, and the list keeps its two entries, so a search adds to what
    // is there and does not clear it.
    source.FindNamedPasses("Base", named);
    EXPECT_EQ(named.GetListedPassCount(), 2) << "names compare exactly";

    // The pass goes in front of the others and counts as valid at once, although the copy already
    // lists it further down.
    copy->InsertDefaultPass(source.GetPass(1));
    EXPECT_EQ(PassNames(*copy), (std::vector<std::string>{"ADD", "BASE", "ADD", "BASE"}));
    EXPECT_EQ(copy->GetValidPassCount(), 4);
    // Deleting the copy gives back its references, taking the first pass from 3 to 2: the source
    // and the named list.
    delete copy;
    EXPECT_EQ(base->GetRefCount(), 2) << "the named list still holds it";
}

TEST_F(SubShaderTest, AFallbackCopyIsTestedAndCountedAgain)
{
    IntShader& shader = Load(R"(Shader "T" {
        SubShader { Pass { Name "CASTER" Tags { "LightMode" = "ShadowCaster" }
                           Program "vp" { SubProgram { "!!GLES" } } }
                    Pass { Name "A" } }
    })");
    SubShader& source = shader.GetSubShader(0);
    // Two passes are listed, but the shadow caster needs a program the device refuses, so one is
    // counted.
    EXPECT_EQ(source.GetValidPassCount(), 1);
    SubShader* copy = SubShader::CreateFromSubShader(source);
    EXPECT_EQ(copy->GetValidPassCount(), 2) << "a copy counts every listed pass";
    // Called for its effect as well as its answer: it tests the passes again and brings the copy's
    // count from 2 down to the source's 1.
    EXPECT_TRUE(copy->IsSubShaderSupported(shader.GetDefaultProperties()));
    EXPECT_EQ(copy->GetValidPassCount(), 1);
    delete copy;
}
} // namespace
